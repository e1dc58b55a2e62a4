#include "pdb/format_coordinate.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <clocale>
#include <limits>
#include <locale>
#include <random>
#include <string>

namespace zentrip {
namespace {

TEST(FormatCoordinate, WritesTheCoordinatePatternWithSixDecimals) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {45.0, "45.000000"},
        {-122.4194, "-122.419400"},
        {0.0, "0.000000"},
        {-0.0, "0.000000"},           // zero carries no sign
        {-0.0000004, "-0.000000"},    // a negative value keeps its sign
        {0.25, "0.250000"},           // at least one digit before the point
        {179.9999996, "180.000000"},  // rounding carries into the integer part
        {45.0078125, "45.007813"},    // an exact half rounds away from zero
        {-45.0078125, "-45.007813"},
        {45.0078124, "45.007812"},
        {1234567.5, "1234567.500000"},  // no digit grouping
        {1e20, "100000000000000000000.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatCoordinate(c.value, "###0.000000"), c.text);
    }
    // The largest double has 309 integer digits, all of them written.
    const std::string largest = FormatCoordinate(std::numeric_limits<double>::max(), "###0.000000");
    EXPECT_EQ(largest.size(), 309u + 7u);
    EXPECT_EQ(largest.substr(0, 6), "179769");
    EXPECT_EQ(largest.substr(309), ".000000");
}

// The cut digits of an exact half, one unit of the last place further from zero.
std::string AwayFromZero(std::string digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '.' || digits[i] == '-') continue;
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    digits.insert(digits[0] == '-' ? 1 : 0, "1");
    return digits;
}

TEST(FormatCoordinate, AgreesWithTheExactDecimalValueAcrossMagnitudes) {
    std::mt19937_64 random(20031004);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double scales[] = {1e-9, 1e-6, 1e-3, 1, 90, 180, 1e6, 1e12, 1e17, 1e30};
    for (const double scale : scales) {
        for (int i = 0; i < 2000; ++i) {
            const double value = unit(random) * scale;
            // The exact decimal value of the double (no double has more than
            // 1074 decimal places) tells an exact half, which rounds away
            // from zero; every other value is rounded correctly.
            std::array<char, 1500> exact;
            const auto exactEnd = std::to_chars(exact.data(), exact.data() + exact.size(), value,
                                                std::chars_format::fixed, 1074)
                                      .ptr;
            const std::string digits(exact.data(), exactEnd);
            const std::size_t seventh = digits.find('.') + 7;
            const bool half = digits[seventh] == '5' &&
                              digits.find_first_not_of('0', seventh + 1) == std::string::npos;
            std::array<char, 400> correct;
            const auto end = std::to_chars(correct.data(), correct.data() + correct.size(), value,
                                           std::chars_format::fixed, 6)
                                 .ptr;
            std::string expected(correct.data(), end);
            if (half) expected = AwayFromZero(digits.substr(0, seventh));
            ASSERT_EQ(FormatCoordinate(value, "###0.000000"), expected) << value;
        }
    }
}

TEST(FormatCoordinate, FollowsOtherDigitPatterns) {
    const struct {
        double value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {5.25, "000.00", "005.25"},                          // "0" digits are always shown
        {1234.5, "00.0", "1234.5"},  {0.5, "#.00", ".50"},   // "#" digits only when significant
        {12.5, "#.00", "12.50"},     {2.5, "0", "3"},        // no decimals: rounded, no point
        {-2.5, "#0", "-3"},          {1.5, "0.0##", "1.5"},  // optional decimals drop their zeros
        {1.23456, "0.0##", "1.235"}, {3.0, "0.##", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatCoordinate(c.value, c.pattern), c.text);
    }
}

TEST(FormatCoordinate, NumbersThatAreNotFiniteGiveAWord) {
    EXPECT_EQ(FormatCoordinate(std::numeric_limits<double>::quiet_NaN(), "###0.000000"), "nan");
    EXPECT_EQ(FormatCoordinate(-std::numeric_limits<double>::infinity(), "###0.000000"), "-inf");
}

TEST(FormatCoordinate, KeepsThePointUnderADecimalCommaLocale) {
#ifndef _WIN32
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const std::locale previousGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    const std::string text = FormatCoordinate(-1234.5, "###0.000000");
    std::locale::global(previousGlobal);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(text, "-1234.500000");
#else
    GTEST_SKIP() << "locale names differ on this system";
#endif
}

}  // namespace
}  // namespace zentrip
