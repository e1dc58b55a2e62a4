#include "text/windows1252.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zentrip
