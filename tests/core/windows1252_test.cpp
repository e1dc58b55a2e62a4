#include "text/windows1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace zentrip {
namespace {

TEST(Windows1252, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    const std::string utf8 = Windows1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToWindows1252(utf8), all);
}

TEST(Windows1252, ConvertsTheLettersBetweenTheTwoForms) {
    EXPECT_EQ(Windows1252ToUtf8("Z\xFCrich \x80"), "Z\xC3\xBCrich \xE2\x82\xAC");
    EXPECT_EQ(Utf8ToWindows1252("Z\xC3\xBCrich \xE2\x82\xAC \xC5\x93"), "Z\xFCrich \x80 \x9C");
}

TEST(Windows1252, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
    // Greek alpha, a CJK character, an emoji, then a lone continuation byte.
    EXPECT_EQ(Utf8ToWindows1252("a\xCE\xB1"
                                "b\xE4\xB8\xAD"
                                "c\xF0\x9F\x98\x80"
                                "d\x80"),
              "a?b?c?d?");
}

TEST(Utf8Validation, RefusesMalformedSequences) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("plain ascii"));
    EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF"));   // U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong "/"
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xC3"));              // cut short
    EXPECT_FALSE(IsValidUtf8("Z\xFCrich"));         // Windows-1252 text
}

// IsAscii, eight bytes at a time, says what a test of each byte says,
// wherever in the text the first byte beyond ASCII stands.
TEST(Ascii, TheWordWiseTestAgreesWithTheByteWiseOne) {
    const auto byteWise = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    for (const std::string text :
         {"", "a", "Zurich", "Z\xFCrich", "\x80", "1234567\xFF", "12345678\xFF", "123456789\x80",
          "\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(IsAscii(text), byteWise(text));
    }
    std::mt19937 random(1252);
    std::uniform_int_distribution<int> length(0, 40), position(0, 39), byte(0x80, 0xFF);
    for (int i = 0; i < 2000; ++i) {
        std::string text(static_cast<std::size_t>(length(random)), 'a');
        if (!text.empty() && i % 2 == 0)
            text[static_cast<std::size_t>(position(random)) % text.size()] =
                static_cast<char>(byte(random));
        SCOPED_TRACE(text);
        EXPECT_EQ(IsAscii(text), byteWise(text));
    }
}

}  // namespace
}  // namespace zentrip
