/*
 * Checks how field values, paths and counts are turned into text for messages: control bytes
 * become escapes, long text is cut after 60 characters and its full length is added. One table
 * drives both QuotedText and ShownText, with the second expectation derived from the first, so the
 * two are held to the same rules. Windows-1252 bytes and paths have functions of their own with
 * tests of their own. The counting and digit grouping behind the length note are also tested
 * alone. Expected text beyond ASCII is spelled in UTF-8 bytes.
 */
#include "text/message_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zentrip {
namespace {

using namespace std::string_literals;

// U+2026 in UTF-8: three bytes, but one character to a reader, put where text is cut.
const std::string kEllipsis = "\xE2\x80\xA6";
// U+00FC in UTF-8. Its two bytes make a limit counted in bytes differ from one counted in
// characters.
const std::string kUmlaut = "\xC3\xBC";

// Appends whole strings, since std::string(n, c) can repeat a single byte only and would split a
// two-byte character.
std::string Repeated(std::string_view text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// The input is a std::string, not a C string, so that the NUL row keeps all three bytes of
// "a\0b"s.
struct ShownCase {
    const char* what;
    std::string text;
    std::string shown;  // by QuotedText
};

TEST(MessageText, QuotedTextEscapesWhatATerminalWouldObey) {
    // In the row with 59 letters and two escape bytes, the first escape is character 60 and is
    // shown as \x1B, while the second is character 61 and falls to the cut.
    const std::vector<ShownCase> cases = {
        {"plain", "Zurich", "\"Zurich\""},
        {"empty", "", "\"\""},
        {"letters beyond ASCII", "Z\xC3\xBCrich \xE6\x9D\xB1", "\"Z\xC3\xBCrich \xE6\x9D\xB1\""},
        {"tab, line feed, carriage return", "a\tb\nc\rd", "\"a\\tb\\nc\\rd\""},
        {"escape sequence and bell", "\x1B[2J\x07", "\"\\x1B[2J\\x07\""},
        {"NUL", "a\0b"s, "\"a\\x00b\""},
        {"DEL", "a\x7F", "\"a\\x7F\""},
        {"C1 controls", "\xC2\x85 \xC2\x9B \xC2\x80", "\"\\u0085 \\u009B \\u0080\""},
        {"a byte that is no UTF-8", "Z\xFCrich", "\"Z\\xFCrich\""},
        {"a lone continuation byte", "a\x85", "\"a\\x85\""},
        {"an overlong slash", "\xC0\xAF", "\"\\xC0\\xAF\""},
        {"a surrogate", "\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},
        {"a character cut short", "a\xE2\x82", "\"a\\xE2\\x82\""},
        {"the backslash itself stays", "C:\\data", "\"C:\\data\""},
        {"exactly 60 characters", std::string(60, 'N'), "\"" + std::string(60, 'N') + "\""},
        {"61 characters", std::string(61, 'N'),
         "\"" + std::string(60, 'N') + kEllipsis + "\" (61 characters)"},
        {"60 characters of two bytes each are not cut", Repeated(kUmlaut, 60),
         "\"" + Repeated(kUmlaut, 60) + "\""},
        {"escapes count as the one character they show", std::string(59, 'N') + "\x1B\x1B",
         "\"" + std::string(59, 'N') + "\\x1B" + kEllipsis + "\" (61 characters)"},
        {"the length counts characters, not bytes", std::string(30, 'a') + Repeated(kUmlaut, 1200),
         "\"" + std::string(30, 'a') + Repeated(kUmlaut, 30) + kEllipsis + "\" (1,230 characters)"},
        {"each bad byte counts one", std::string(60, 'a') + "\xFF\xFE",
         "\"" + std::string(60, 'a') + kEllipsis + "\" (62 characters)"},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QuotedText(c.text), c.shown);
        // Unquoted, the same text without the two quotes.
        std::string unquoted = c.shown;
        unquoted.erase(0, 1);
        // The closing quote is searched from the back because a length note may follow it, as in
        // "NNN…" (61 characters). For the empty text, one quote is left after the first erase and
        // this removes it.
        unquoted.erase(unquoted.rfind('"'), 1);
        EXPECT_EQ(ShownText(c.text), unquoted);
    }
}

// Whatever a field holds, the message shows no control byte and at most 60
// characters of it, and stays short however long the field is.
TEST(MessageText, AHugeFieldGivesAShortMessage) {
    const std::string name(100 * 1024, 'N');
    const std::string value(1024 * 1024, '7');
    const std::string nameMessage =
        "file.csv:2: " + QuotedText(name) + ": name cut to 29 characters";
    const std::string valueMessage = "file.csv:2: Invalid data : " + ShownText(value);
    EXPECT_EQ(nameMessage, "file.csv:2: \"" + std::string(60, 'N') + kEllipsis +
                               "\" (102,400 characters): name cut to 29 characters");
    EXPECT_EQ(valueMessage, "file.csv:2: Invalid data : " + std::string(60, '7') + kEllipsis +
                                " (1,048,576 characters)");
    for (const std::string& message : {nameMessage, valueMessage}) {
        // The name message takes 125 bytes: 12 of prefix, 60 letters, 3 for the ellipsis, and the
        // rest quotes, length and ending.
        EXPECT_LT(message.size(), 200u);
        // Without the cast, the ellipsis bytes would be negative where char is signed, and fail
        // the comparison.
        for (const char c : message) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
    }
    // Control characters all the way: each shown as its escape, still cut after 60.
    const std::string hostile(1024 * 1024, '\x1B');
    const std::string shown = QuotedText(hostile);
    // Sixty escapes of four bytes make 240; quotes, ellipsis and length note bring it to 268.
    EXPECT_LT(shown.size(), 300u);
    EXPECT_EQ(shown.find('\x1B'), std::string::npos);
    EXPECT_TRUE(shown.ends_with(kEllipsis + "\" (1,048,576 characters)")) << shown;
}

TEST(MessageText, Windows1252TextIsShownOneByteACharacter) {
    EXPECT_EQ(ShownWindows1252Text("Z\xFCrich \x80"), "Z\xC3\xBCrich \xE2\x82\xAC");
    // The bytes Windows-1252 leaves undefined are C1 controls.
    EXPECT_EQ(ShownWindows1252Text("4\x81\x1B"), "4\\u0081\\x1B");
    // Sixty input bytes become 120 bytes of UTF-8 and still are not cut: the limit counts
    // characters of the input.
    EXPECT_EQ(ShownWindows1252Text(std::string(60, '\xFC')), Repeated(kUmlaut, 60));
    EXPECT_EQ(ShownWindows1252Text(std::string(61, '\xFC')),
              Repeated(kUmlaut, 60) + kEllipsis + " (61 characters)");
    EXPECT_EQ(ShownWindows1252Text(std::string(200 * 1024, '4')),
              std::string(60, '4') + kEllipsis + " (204,800 characters)");
}

TEST(MessageText, PathsAreEscapedButNeverCut) {
    // 112 characters, well past the 60 at which a field would be cut.
    const std::string folder = "/home/user/" + std::string(100, 'd') + "/";
    EXPECT_EQ(ShownPath(folder + "trip.csv"), folder + "trip.csv");
    EXPECT_EQ(ShownPath("C:\\Users\\Z\xC3\xBC\\a\tb\x1B.csv"),
              "C:\\Users\\Z\xC3\xBC\\a\\tb\\x1B.csv");
    // FF is no UTF-8 and is shown as a byte; C2 85 is a well-formed U+0085 and is shown as a code
    // point.
    EXPECT_EQ(ShownPath("bad\xFF\xC2\x85.csv"), "bad\\xFF\\u0085.csv");
    EXPECT_EQ(ShownPath(""), "");
}

TEST(MessageText, CharacterCountCountsEachBadByteAsOne) {
    EXPECT_EQ(CharacterCount(""), 0u);
    EXPECT_EQ(CharacterCount("abc"), 3u);
    EXPECT_EQ(CharacterCount("Z\xC3\xBCrich \xF0\x9F\x98\x80"), 8u);
    // FF counts one, and the two bytes of the character cut short count one each.
    EXPECT_EQ(CharacterCount("\xFF\xE2\x82"), 3u);
}

TEST(MessageText, CountsAreGroupedByThousands) {
    const struct {
        std::size_t count;
        const char* grouped;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1204, "1,204"},
        {65535, "65,535"},
        {100000, "100,000"},
        {104857600, "104,857,600"},
        {1000000000000, "1,000,000,000,000"},
    };
    for (const auto& c : cases) EXPECT_EQ(GroupedCount(c.count), c.grouped);
}

}  // namespace
}  // namespace zentrip
