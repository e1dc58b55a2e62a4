// The fields of a waypoint line: a quoted field's doubled quotes read as one.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "csv/text_fields.h"

namespace zentrip {
namespace {

// A quoted field's text as read a byte at a time: each byte kept, and the
// quote after a quote left out.
std::string UnquotedByteByByte(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
    }
    return out;
}

TEST(Unquoted, ReadsDoubledQuotesAsOne) {
    struct Case {
        std::string text, unquoted;
    };
    const Case cases[] = {
        {"", ""},         {"plain", "plain"}, {"say \"\"hi\"\"", "say \"hi\""},
        {"\"\"", "\""},   {"\"\"\"", "\"\""}, {"\"\"\"\"", "\"\""},
        {"a\"b", "a\"b"}, {"end\"", "end\""}, {"\"\"start", "\"start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string scratch = "left over";
        EXPECT_EQ(Unquoted({c.text, true}, scratch), c.unquoted);
        // A field without quotes around it keeps its quotes as they are.
        EXPECT_EQ(Unquoted({c.text, false}, scratch), c.text);
    }
}

// Over generated texts of quotes, letters and separators, by runs as a byte
// at a time; the scratch text is used again from field to field.
TEST(Unquoted, GivesWhatAByteByByteReadingGives) {
    std::mt19937_64 random(1252);
    std::string scratch;
    for (int i = 0; i < 20000; ++i) {
        std::string text(random() % 24, ' ');
        for (char& c : text) c = "\"\"a,;\xE9"[random() % 6];
        SCOPED_TRACE(text);
        ASSERT_EQ(Unquoted({text, true}, scratch), UnquotedByteByByte(text));
    }
}

}  // namespace
}  // namespace zentrip
