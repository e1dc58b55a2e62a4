#include "gpx/gpx_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zentrip::gpx {
namespace {

// Texts that take the fast paths, texts that just miss them, and every byte
// alone, at either end of a plain text and at each place of its first words.
std::vector<std::string> Samples() {
    std::vector<std::string> texts = {
        "",
        "Waypoint 1",
        "Notes of waypoint 1, with a comma and on and on",
        "  blanks  alone  ",
        "Trip & co",
        "<1>",
        "a\tb",
        "line\r\nbreak",
        "\n  pretty printed  \n",
        "Caf\xC3\xA9",
        "Caf\xE9",
        "North \xE2\x82\xAC tower",
        "\xF0\x9F\x98\x80 smile",
        "del\x7F",
        "bell\x07",
        "?already?",
        std::string(300, 'x'),
        std::string(300, 'x') + "\xC3\xA9",
    };
    for (int byte = 0; byte < 256; ++byte) {
        const std::string c(1, static_cast<char>(byte));
        texts.push_back(c);
        texts.push_back("plain text of some length " + c);
        texts.push_back(c + "plain text of some length");
        // At every place in two words, which the fast paths read whole.
        for (std::size_t at = 0; at < 16; ++at) {
            std::string text(19, 'w');
            text[at] = c[0];
            texts.push_back(text);
        }
    }
    // Blanks, tabs and line breaks together at every place of a text that
    // is longer than a word, at either end of it and in its middle.
    for (const char* space : {" \n ", "  \t", "\r\n  ", "\t\t", " \n\n \n", "   "}) {
        for (std::size_t at = 0; at <= 20; ++at) {
            std::string text(20, 'w');
            text.insert(at, space);
            texts.push_back(text);
            texts.push_back(text + "\xC3\xA9");
        }
    }
    // Random texts, mostly plain, with a rare byte of any value.
    std::mt19937 random(20240611);
    for (int i = 0; i < 2000; ++i) {
        std::string text(random() % 40, ' ');
        for (char& c : text)
            c = static_cast<char>(random() % 16 == 0 ? random() % 256 : 0x20 + random() % 0x5F);
        texts.push_back(text);
    }
    // Long texts dense in markup, control codes, 127, letters beyond ASCII
    // and UTF-8, across the chunks that texts are converted in.
    static constexpr const char* kPieces[] = {
        "&",    "<",    ">",        "\x7F",         "\t", "\r\n", "\x01",
        "\xE9", "\x80", "\xC3\xA9", "\xE2\x80\x9C", " ",  "  "};
    for (int i = 0; i < 300; ++i) {
        std::string text;
        for (std::size_t length = random() % 700; text.size() < length;)
            text += random() % 3 == 0 ? kPieces[random() % std::size(kPieces)]
                                      : std::string(random() % 20, 'p');
        texts.push_back(text);
    }
    // Long texts of letters and signs beyond ASCII without markup, as
    // people's names and notes are, now and then with one byte of any value.
    for (int i = 0; i < 300; ++i) {
        std::string text(random() % 700, ' ');
        for (char& c : text)
            c = random() % 4 == 0 ? static_cast<char>(0x80 + random() % 0x80)
                                  : "Letters and digits 0123456789, at least"[random() % 40];
        if (i % 2 == 0 && !text.empty())
            text[random() % text.size()] = static_cast<char>(random() % 256);
        texts.push_back(text);
    }
    return texts;
}

std::string Shown(const std::string& text) {
    std::string shown;
    for (const char c : text) shown += std::to_string(static_cast<unsigned char>(c)) + " ";
    return shown;
}

TEST(GpxText, XmlTextIsTheSameWithAndWithoutTheFastPath) {
    for (const std::string& text : Samples()) {
        std::string fast = "<name>";
        std::string general = "<name>";
        AppendXmlText(fast, text);
        AppendXmlTextByCharacter(general, text);
        ASSERT_EQ(fast, general) << Shown(text);
    }
}

TEST(GpxText, FieldTextIsTheSameWithAndWithoutTheFastPath) {
    FieldBuffers fastBuffers, generalBuffers;
    for (const std::string& text : Samples()) {
        const FieldText fast = ConvertField(text, fastBuffers);
        const FieldText general = ConvertFieldByCharacter(text, generalBuffers);
        ASSERT_EQ(fast.oneLine, general.oneLine) << Shown(text);
        ASSERT_EQ(fast.windows1252, general.windows1252) << Shown(text);
        ASSERT_EQ(fast.replaced, general.replaced) << Shown(text);
    }
}

TEST(GpxText, WritesWindows1252AsEscapedUtf8) {
    const struct {
        std::string text;
        std::string xml;
    } cases[] = {
        {"plain", "plain"},
        {"Trip & co <1>", "Trip &amp; co &lt;1&gt;"},
        {"Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"a\x01"
         "b\tc",
         "a?b?c"},
        {"\"quoted\" 'too'", "\"quoted\" 'too'"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendXmlText(out, c.text);
        EXPECT_EQ(out, c.xml) << c.text;
    }
}

TEST(GpxText, ReadsAFieldAsOneLineOfWindows1252) {
    const struct {
        std::string utf8;
        std::string oneLine;
        std::string windows1252;
        bool replaced;
    } cases[] = {
        {"Waypoint 1", "Waypoint 1", "Waypoint 1", false},
        {"  two  blanks  ", "  two  blanks  ", "  two  blanks  ", false},
        {"\n    Pretty\n    printed\t text\n  ", "Pretty printed text", "Pretty printed text",
         false},
        {"Gen\xC3\xA8ve \xE2\x82\xAC", "Gen\xC3\xA8ve \xE2\x82\xAC", "Gen\xE8ve \x80", false},
        {"smile \xF0\x9F\x98\x80?", "smile \xF0\x9F\x98\x80?", "smile ??", true},
        {"asked?", "asked?", "asked?", false},
    };
    FieldBuffers buffers;
    for (const auto& c : cases) {
        const FieldText text = ConvertField(c.utf8, buffers);
        EXPECT_EQ(text.oneLine, c.oneLine) << c.utf8;
        EXPECT_EQ(text.windows1252, c.windows1252) << c.utf8;
        EXPECT_EQ(text.replaced, c.replaced) << c.utf8;
    }
}

}  // namespace
}  // namespace zentrip::gpx
