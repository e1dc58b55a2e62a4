#include "pdb/format_coordinate.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>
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
