/*
 * Checks how 16-bit integers and doubles are turned into big-endian bytes and back. Doubles go two
 * ways: through the shared G_DoubleBytes slots, which WriteDoubleBigEndian fills and BytesToDouble
 * reads, or as a whole word straight to and from memory. The last test holds the two ways against
 * each other bit by bit.
 */
#include "pdb/double_bytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zentrip {
namespace {

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a negative char would give a negative index into the digits. Byte
    // 0x4F, for example, gives 4 and then F.
    for (unsigned char byte : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

TEST(SwapInt16, ExchangesTheTwoBytes) {
    EXPECT_EQ(SwapInt16(0x0188), static_cast<std::int16_t>(0x8801));
    // 0x8801 has its top bit set, so the swapped value is negative as a signed 16-bit number.
    EXPECT_LT(SwapInt16(0x0188), 0);
    EXPECT_EQ(SwapInt16(2), 0x0200);
    EXPECT_EQ(SwapInt16(-1), -1);
    EXPECT_EQ(SwapInt16(SwapInt16(-12345)), -12345);
}

struct DoubleCase {
    double value;
    const char* bytes;
    // GoogleTest finds this function by its name and prints the value instead of the raw bytes of
    // the struct.
    friend void PrintTo(const DoubleCase& c, std::ostream* out) { *out << c.value; }
};

class DoubleEncoding : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleEncoding, WritesMostSignificantByteFirstAndReadsBack) {
    // The leading character shows that the bytes are appended and the existing text is kept.
    std::string file = "x";
    WriteDoubleBigEndian(file, GetParam().value);
    EXPECT_EQ(Hex(file.substr(1)), GetParam().bytes);
    // This takes no argument: it reads the slots that the write above has just filled, so no other
    // write may come between.
    const double written = BytesToDouble();
    // The sign is compared separately because -0.0 == 0.0 holds.
    EXPECT_EQ(std::signbit(written), std::signbit(GetParam().value));
    EXPECT_EQ(written, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Examples, DoubleEncoding,
                         ::testing::Values(DoubleCase{45.5, "40 46 C0 00 00 00 00 00"},
                                           DoubleCase{-122.25, "C0 5E 90 00 00 00 00 00"},
                                           DoubleCase{0.0, "00 00 00 00 00 00 00 00"},
                                           DoubleCase{-0.0, "80 00 00 00 00 00 00 00"},
                                           DoubleCase{45.0, "40 46 80 00 00 00 00 00"},
                                           DoubleCase{-122.4194, "C0 5E 9A D7 73 18 FC 50"}));

TEST(BytesToDouble, ReturnsAnyBitPatternUnchanged) {
    G_DoubleBytes = {0x7F, 0xF8, 0, 0, 0, 0, 0, 1};
    // A NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(BytesToDouble()));
    G_DoubleBytes = {0xFF, 0xF0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(BytesToDouble(), -INFINITY);
}

}  // namespace
}  // namespace zentrip

namespace zentrip {
namespace {

// The whole-word ways give the bytes and values that the slots give, for
// the examples and for a sample of bit patterns of every kind.
TEST(DoubleWords, AgreeWithTheSlots) {
    // Both zeros, ordinary values, a NaN, negative infinity, the smallest subnormal, and a pattern
    // of eight different bytes that would reveal any wrong order.
    std::vector<std::uint64_t> patterns = {0,
                                           0x8000000000000000,
                                           0x4046C00000000000,
                                           0xC05E9AD77318FC50,
                                           0x7FF8000000000001,
                                           0xFFF0000000000000,
                                           0x0000000000000001,
                                           0x0123456789ABCDEF};
    // The fixed seed gives the same patterns on each run, so a failure can be repeated.
    std::mt19937_64 random(14);
    for (int i = 0; i < 1000; ++i) patterns.push_back(random());
    for (const std::uint64_t bits : patterns) {
        SCOPED_TRACE(bits);
        const double value = std::bit_cast<double>(bits);
        std::string slots;
        WriteDoubleBigEndian(slots, value);
        // The word is written through a bare pointer, so the string must already have its eight
        // bytes.
        std::string word(8, '\0');
        PutDoubleBigEndian(word.data(), value);
        EXPECT_EQ(Hex(word), Hex(slots));
        // Comparing bits rather than doubles lets NaN patterns match and tells the two zeros
        // apart.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(DoubleFromBigEndian(slots.data())), bits);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(BytesToDouble()), bits);
    }
}

}  // namespace
}  // namespace zentrip
