#include "pdb/format_coordinate.h"

#include "pdb/format_coordinate_arithmetic.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <random>
#include <string>

namespace zentrip {
namespace {

struct CoordinateCase {
    double value;
    const char* text;
};
constexpr CoordinateCase kCoordinateCases[] = {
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

TEST(FormatCoordinate, WritesTheCoordinatePatternWithSixDecimals) {
    for (const auto& c : kCoordinateCases) {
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

// `value` with six decimals from its exact decimal value (no double has
// more than 1074 decimal places), which tells an exact half, rounded away
// from zero; every other value is rounded correctly.
std::string ExactlyRounded(double value) {
    std::array<char, 1500> exact;
    const auto exactEnd = std::to_chars(exact.data(), exact.data() + exact.size(), value,
                                        std::chars_format::fixed, 1074)
                              .ptr;
    const std::string digits(exact.data(), exactEnd);
    const std::size_t seventh = digits.find('.') + 7;
    const bool half =
        digits[seventh] == '5' && digits.find_first_not_of('0', seventh + 1) == std::string::npos;
    if (half) return AwayFromZero(digits.substr(0, seventh));
    std::array<char, 400> correct;
    const auto end = std::to_chars(correct.data(), correct.data() + correct.size(), value,
                                   std::chars_format::fixed, 6)
                         .ptr;
    return std::string(correct.data(), end);
}

TEST(FormatCoordinate, AgreesWithTheExactDecimalValueAcrossMagnitudes) {
    std::mt19937_64 random(20031004);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double scales[] = {1e-9, 1e-6, 1e-3, 1, 90, 180, 999.9999999, 1e6, 1e12, 1e17, 1e30};
    for (const double scale : scales) {
        for (int i = 0; i < 2000; ++i) {
            const double value = unit(random) * scale;
            ASSERT_EQ(FormatCoordinate(value, "###0.000000"), ExactlyRounded(value)) << value;
        }
    }
    // Where the whole part gains a digit, or would, and where coordinates
    // below 1000 give way to larger numbers.
    for (const double edge :
         {9.9999995, 9.99999949, 99.9999995, 99.99999951, 999.9999995, 999.9999994, 999.99999999,
          1000.0, 1000.0000005, 0.0000005, 5e-7, 4.9999999e-7, 1e-300, 179.9999999999}) {
        for (const double value :
             {edge, -edge, std::nextafter(edge, 0.0), std::nextafter(edge, 2000.0)})
            EXPECT_EQ(FormatCoordinate(value, "###0.000000"), ExactlyRounded(value)) << value;
    }
}

struct PatternCase {
    double value;
    const char* pattern;
    const char* text;
};
constexpr PatternCase kPatternCases[] = {
    {5.25, "000.00", "005.25"},  // "0" digits are always shown
    {1234.5, "00.0", "1234.5"},
    {0.5, "#.00", ".50"},  // "#" digits only when significant
    {12.5, "#.00", "12.50"},
    {2.5, "0", "3"},  // no decimals: rounded, no point
    {-2.5, "#0", "-3"},
    {1.5, "0.0##", "1.5"},  // optional decimals drop their zeros
    {1.23456, "0.0##", "1.235"},
    {3.0, "0.##", "3"},
    // One "0" before the point and only "0"s after it: the digits as they are.
    {-0.5, "0.00", "-0.50"},
    {-0.0, "0.0", "0.0"},
    {99.995, "#0.00", "100.00"},
    {0.25, "0", "0"},
    {1e20, "0.0", "100000000000000000000.0"},
};

TEST(FormatCoordinate, FollowsOtherDigitPatterns) {
    for (const auto& c : kPatternCases) {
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

// The arithmetic under the fast path, in the plain C++ way that every
// compiler takes and, where the compiler has one, its own 128-bit integer.

TEST(WideArithmetic, MultipliesSixtyFourBitNumbersExactly) {
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    const struct {
        std::uint64_t a, b;
        wide::Uint128 product;
    } cases[] = {
        {0, kMax, {0, 0}},
        {1, kMax, {0, kMax}},
        {kMax, kMax, {kMax - 1, 1}},  // (2^64 - 1)^2 = 2^128 - 2^65 + 1
        {std::uint64_t{1} << 32, std::uint64_t{1} << 32, {1, 0}},  // the carry into the high word
        {0xFFFFFFFF, 0xFFFFFFFF, {0, 0xFFFFFFFE00000001}},
        {0x1FFFFFFFFFFFFF, 10000000000, {0x4A817C, 0x7FFFFFFDABF41C00}},  // the fast path's largest
        {0x123456789ABCDEF0, 0x0FEDCBA987654321, {0x0121FA00AD77D742, 0x2236D88FE5618CF0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " * " << c.b);
        EXPECT_EQ(wide::MultiplyPortable(c.a, c.b), c.product);
    }
}

TEST(WideArithmetic, ShiftsAcrossTheWordBoundary) {
    const wide::Uint128 value{0x8000000000000001, 0x0000000000000003};
    EXPECT_EQ(wide::ShiftRightPortable(value, 0), 3u);
    EXPECT_EQ(wide::ShiftRightPortable(value, 1), 0x8000000000000001u);
    EXPECT_EQ(wide::ShiftRightPortable(value, 63), 0x0000000000000002u);
    EXPECT_EQ(wide::ShiftRightPortable(value, 64), 0x8000000000000001u);
    EXPECT_EQ(wide::ShiftRightPortable(value, 127), 1u);
    EXPECT_EQ(wide::ShiftRightPortable(value, 128), 0u);
}

TEST(WideArithmetic, BothWaysScaleAndRoundAlike) {
    if (!wide::kHasNative) GTEST_SKIP() << "this compiler has no 128-bit integer";
    std::mt19937_64 random(4711);
    std::uniform_int_distribution<int> shifts(1, 140);
    for (int i = 0; i < 200000; ++i) {
        // Whole 64-bit words, beyond what the formatting asks of them.
        const std::uint64_t mantissa = random() >> (i % 64);
        const std::uint64_t scale = random() >> (i / 64 % 64);
        const int shift = shifts(random);
        ASSERT_EQ(wide::ScaleDownRounded(mantissa, scale, shift, wide::Arithmetic::kPortable),
                  wide::ScaleDownRounded(mantissa, scale, shift, wide::Arithmetic::kNative))
            << std::hex << mantissa << " * " << scale << " >> " << std::dec << shift;
    }
}

constexpr wide::Arithmetic kBothWays[] = {wide::Arithmetic::kNative, wide::Arithmetic::kPortable};

TEST(WideArithmetic, BothWaysWriteTheFormattingTables) {
    for (const wide::Arithmetic arithmetic : kBothWays) {
        SCOPED_TRACE(arithmetic == wide::Arithmetic::kNative ? "native" : "portable");
        for (const auto& c : kCoordinateCases) {
            SCOPED_TRACE(c.value);
            EXPECT_EQ(wide::FormatCoordinateWith(c.value, "###0.000000", arithmetic), c.text);
        }
        for (const auto& c : kPatternCases) {
            SCOPED_TRACE(c.pattern);
            EXPECT_EQ(wide::FormatCoordinateWith(c.value, c.pattern, arithmetic), c.text);
        }
    }
}

TEST(WideArithmetic, BothWaysWriteTheSameTextForRandomDoubles) {
    if (!wide::kHasNative) GTEST_SKIP() << "this compiler has no 128-bit integer";
    // Every number of decimals the fast path takes, and one beyond it.
    const char* const patterns[] = {"0",          "0.0",         "#.00",         "0.000",
                                    "0.0000",     "0.00000",     "###0.000000",  "0.0000000",
                                    "0.00000000", "0.000000000", "0.0000000000", "0.00000000000"};
    std::mt19937_64 random(19840101);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponents(-40, 20);
    for (int i = 0; i < 300000; ++i) {
        // Half of them spread over the magnitudes coordinates and the fast
        // path's limits meet, half any bit pattern at all.
        const double value = i % 2 == 0 ? unit(random) * std::pow(10.0, exponents(random))
                                        : std::bit_cast<double>(random());
        const char* pattern = patterns[i % std::size(patterns)];
        ASSERT_EQ(wide::FormatCoordinateWith(value, pattern, wide::Arithmetic::kPortable),
                  wide::FormatCoordinateWith(value, pattern, wide::Arithmetic::kNative))
            << value << " as " << pattern;
    }
}

}  // namespace
}  // namespace zentrip

namespace zentrip {
namespace {

// The pattern read once and the text appended give what FormatCoordinate
// gives, after whatever the text held already.
TEST(AppendFormattedCoordinate, AppendsWhatFormatCoordinateGives) {
    std::string text = "x";
    std::string expected = "x";
    for (const auto& c : kPatternCases) {
        AppendFormattedCoordinate(text, c.value, ParseDigitPattern(c.pattern));
        expected += FormatCoordinate(c.value, c.pattern);
        text += ';';
        expected += ';';
    }
    std::mt19937_64 random(14);
    std::uniform_real_distribution<double> degrees(-180.0, 180.0);
    constexpr DigitPattern kSixDecimals = ParseDigitPattern("###0.000000");
    for (int i = 0; i < 2000; ++i) {
        const double value = degrees(random);
        AppendFormattedCoordinate(text, value, kSixDecimals);
        expected += FormatCoordinate(value, "###0.000000");
    }
    EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace zentrip

namespace zentrip {
namespace {

std::string PutText(double value, const DigitPattern& pattern) {
    std::string room(FormattedCoordinateRoom(pattern), '\0');
    const char* end = PutFormattedCoordinate(room.data(), value, pattern);
    return room.substr(0, static_cast<std::size_t>(end - room.data()));
}

// Written in place, the digits are the ones FormatCoordinate gives, for
// the coordinate pattern (which takes the way in place) and any other.
TEST(PutFormattedCoordinate, WritesWhatFormatCoordinateGives) {
    constexpr DigitPattern kSixDecimals = ParseDigitPattern("###0.000000");
    for (const auto& c : kCoordinateCases) EXPECT_EQ(PutText(c.value, kSixDecimals), c.text);
    for (const auto& c : kPatternCases)
        EXPECT_EQ(PutText(c.value, ParseDigitPattern(c.pattern)), c.text) << c.pattern;
    const double edges[] = {std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            0.0000005,  // next to a half of the last place
                            -179.9999995,
                            0.0078125,  // an exact half, 2^-7
                            1e18,
                            -1e17};
    for (const double value : edges)
        EXPECT_EQ(PutText(value, kSixDecimals), FormatCoordinate(value, "###0.000000")) << value;
    // Many decimals: the largest double with them fills the whole room.
    const char* const manyDecimals = "0.0000000000000000000000000000000000000000";
    EXPECT_EQ(PutText(std::numeric_limits<double>::max(), ParseDigitPattern(manyDecimals)),
              FormatCoordinate(std::numeric_limits<double>::max(), manyDecimals));

    std::mt19937_64 random(20240606);
    std::uniform_real_distribution<double> degrees(-180.0, 180.0);
    for (int i = 0; i < 200000; ++i) {
        // Coordinates, and every bit pattern at all in between.
        const double value = i % 4 == 3 ? std::bit_cast<double>(random()) : degrees(random);
        ASSERT_EQ(PutText(value, kSixDecimals), FormatCoordinate(value, "###0.000000")) << value;
    }
}

std::string PutSmallText(double value) {
    std::array<char, kSmallCoordinateRoom> room;
    const char* end = PutSmallCoordinate(room.data(), value);
    return std::string(room.data(), static_cast<std::size_t>(end - room.data()));
}

// The way for the coordinates a database holds writes what FormatCoordinate
// writes, within its room, for every value below 1000 either way.
TEST(PutSmallCoordinate, WritesWhatFormatCoordinateGives) {
    for (const auto& c : kCoordinateCases) {
        if (std::fabs(c.value) < kSmallCoordinateLimit) {
            EXPECT_EQ(PutSmallText(c.value), c.text);
        }
    }
    for (const double value :
         {0.0, -0.0, 1e-300, -1e-9, 0.0000005, -0.0000005, 9.9999995, 99.9999995, 999.9999995,
          999.9999999, -999.9999999, 179.9999995, -180.0, 180.0, 0.0078125})
        EXPECT_EQ(PutSmallText(value), FormatCoordinate(value, "###0.000000")) << value;
    std::mt19937_64 random(1003);
    std::uniform_real_distribution<double> degrees(-1000.0, 1000.0);
    std::uniform_real_distribution<double> small(-1.0, 1.0);
    for (int i = 0; i < 200000; ++i) {
        const double value = i % 2 == 0 ? degrees(random) : small(random);
        ASSERT_EQ(PutSmallText(value), FormatCoordinate(value, "###0.000000")) << value;
    }
}

}  // namespace
}  // namespace zentrip
