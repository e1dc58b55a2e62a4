#include "gpx/plain_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zentrip::gpx {
namespace {

// Writes down every call, text as one piece between calls of other kinds.
class Recorder final : public PlainXmlHandler {
  public:
    void Start(std::string_view space, std::string_view local, const char** attributes,
               std::size_t line) override {
        calls += "<" + (space.empty() ? "" : "{" + std::string(space) + "}") + std::string(local);
        for (const char** a = attributes; *a; a += 2)
            calls += " " + std::string(a[0]) + "=" + std::string(a[1]);
        calls += " @" + std::to_string(line) + ">";
    }
    void End() override { calls += "</>"; }
    bool WantsText() const override { return true; }
    void Text(std::string_view text) override { calls += "[" + std::string(text) + "]"; }
    bool Stopped() const override { return false; }

    std::string calls;
};

std::string Scanned(std::string_view content, bool closesRoot = true) {
    const NamespaceBinding bindings[] = {{"", "urn:gpx"}, {"x", "urn:x"}};
    Recorder recorder;
    if (!ScanPlainXml(content, 3, "gpx", bindings, closesRoot, recorder, nullptr))
        return "not plain";
    return recorder.calls;
}

// Plain content gives expat's calls: names in the namespaces the root
// declares, references replaced, CR LF and a lone CR each one line feed,
// lines counted from the one given, blanks in tags.
TEST(PlainXml, CallsTheHandlersAsExpatWould) {
    EXPECT_EQ(Scanned("\n<wpt lat=\"1\" lon='2'>\r\n<name>A &amp; B &#x20AC;&#65;\r\nC\rD</name >"
                      "<e\n/><x:e a='b'></x:e></wpt>\n</gpx>\n"),
              "[\n]<{urn:gpx}wpt lat=1 lon=2 @4>[\n]<{urn:gpx}name @5>[A ][&][ B ][\xE2\x82\xAC][A]"
              "[\nC][\n][D]</><{urn:gpx}e @7></><{urn:x}e a=b @8></></>[\n]</>");
    EXPECT_EQ(Scanned("<wpt lat=\"1\" lon=\"2\"/>\n", false),
              "<{urn:gpx}wpt lat=1 lon=2 @3></>[\n]");
}

// What the scan leaves to expat: markup of other kinds, namespaces, names
// and values it does not take, anything not well-formed, and content that
// does not end as the caller says.
TEST(PlainXml, LeavesAllElseToExpat) {
    for (const std::string_view content : {"<!-- c --></gpx>",
                                           "<![CDATA[x]]></gpx>",
                                           "<?pi?></gpx>",
                                           "<y:a/></gpx>",
                                           "<x:/></gpx>",
                                           "<x:a:b/></gpx>",
                                           "<x:a></a></gpx>",
                                           "<xml:a/></gpx>",
                                           "<a xmlns:y=\"u\"/></gpx>",
                                           "<a xmlns=\"u\"/></gpx>",
                                           "<a x:b=\"u\"/></gpx>",
                                           "<\xC3\xA4/></gpx>",
                                           "<a b=\"&amp;\"/></gpx>",
                                           "<a b=\"\t\"/></gpx>",
                                           "<a b=\"<\"/></gpx>",
                                           "<a b=\"1\" b=\"2\"/></gpx>",
                                           "<a b=\"1\"c=\"2\"/></gpx>",
                                           "<a b=1/></gpx>",
                                           "<a></b></gpx>",
                                           "<a></gpx>",
                                           "< a/></gpx>",
                                           "&nope;</gpx>",
                                           "&#0;</gpx>",
                                           "&#xFFFE;</gpx>",
                                           "]]></gpx>",
                                           "\x01</gpx>",
                                           "\xC3</gpx>",
                                           "\xEF\xBF\xBF</gpx>",
                                           "\xED\xA0\x80</gpx>",
                                           "</gpx>x",
                                           "</gpx><!-- c -->",
                                           "",
                                           "<a>"}) {
        EXPECT_EQ(Scanned(content), "not plain") << content;
    }
    EXPECT_EQ(Scanned("</gpx>", false), "not plain");
}

}  // namespace
}  // namespace zentrip::gpx
