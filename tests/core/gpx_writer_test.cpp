/*
 * Checks the text that coordinates take in a GPX document and the exact bytes of the document
 * around them. Coordinate texts are held against hand-written ones, against std::to_chars, and
 * against the value that std::from_chars reads back from them. The document tests append to a
 * single string in the order head, waypoints, tail and look at the result as a whole. Texts go in
 * as Windows-1252 and are expected as escaped UTF-8.
 */
#include "gpx/gpx_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace zentrip {
namespace {

// Small and large values must be written out in full where a shorter text would need an exponent,
// and negative zero keeps its sign.
TEST(GpxCoordinate, IsTheShortestPlainDecimalThatReadsBack) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {45, "45"},
        {-122.25, "-122.25"},
        {0.1, "0.1"},
        {0, "0"},
        {-0.0, "-0"},
        {1e-7, "0.0000001"},
        {37.819833333333335, "37.819833333333335"},
        {-179.99999999999997, "-179.99999999999997"},
        {1e21, "1000000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(GpxCoordinate(c.value), c.text);
}

// Parses in fixed format, which does not take an exponent: reading "1e5" would stop at the "e".
// The check on ptr therefore fails for anything left over after the number.
double ReadBack(const std::string& text) {
    double value = 0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return value;
}

// The shortest fixed text that std::to_chars finds, by its own search.
std::string ShortestByToChars(double value) {
    // The smallest denormal, 5e-324, takes 326 characters in this form, so the buffer has ample
    // room and result.ec needs no look.
    char text[1100];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    // std::to_chars writes no closing NUL, so the end of the text comes from result.ptr.
    return std::string(text, result.ptr);
}

// Coordinates of six decimals and fewer, as databases hold them, their
// neighbouring doubles, and the limits: the text is to_chars' own.
TEST(GpxCoordinate, IsToCharsShortestTextForWholeMillionthsAndTheirNeighbours) {
    std::mt19937_64 random(1000000);
    std::vector<double> values = {0.0,        -0.0,        1e-6,   -1e-6,   5e-7,
                                  999.999999, -999.999999, 1000.0, -1000.0, 999.9999995,
                                  180.0,      -90.0,       0.1,    0.3};
    for (int i = 0; i < 20000; ++i) {
        // The remainder is cast to a signed type before the subtraction, which would wrap around
        // if it were unsigned. The result runs from -1000000000 to 1000000000, so value lies
        // between -1000 and 1000.
        const auto millionths = static_cast<std::int64_t>(random() % 2000000001) - 1000000000;
        const double value = static_cast<double>(millionths) / 1e6;
        const int places = static_cast<int>(random() % 7);
        // With places = 2, 12.345678 becomes 1234.5678, then 1235, then 12.35.
        const double rounded = std::round(value * std::pow(10, places)) / std::pow(10, places);
        // The targets 2000 and -2000 lie outside the range of the values, so each call steps one
        // double up or down.
        values.insert(values.end(), {value, rounded, std::nextafter(value, 2000.0),
                                     std::nextafter(value, -2000.0)});
    }
    for (const double value : values)
        ASSERT_EQ(GpxCoordinate(value), ShortestByToChars(value)) << ShortestByToChars(value);
}

TEST(GpxCoordinate, EveryDoubleComesBackExactlyWithoutAnExponent) {
    std::mt19937_64 random(20240501);
    const double extremes[] = {std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max(), -90.0, 180.0};
    for (const double value : extremes) {
        const std::string text = GpxCoordinate(value);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        EXPECT_EQ(ReadBack(text), value) << text;
    }
    for (int i = 0; i < 20000; ++i) {
        // Coordinates of every degree value, and random bit patterns from
        // 2^-123 to 2^7, whose fixed text runs to over a hundred places.
        constexpr std::uint64_t kExponentBits = 0x7FFull << 52;
        // A biased exponent of 900 to 1030 stands for 900 - 1023 = -123 up to 7. It never reaches
        // 2047, the exponent of infinities and NaNs, and a NaN would not compare equal to itself.
        const std::uint64_t exponent = (900 + random() % 131) << 52;
        // Only the exponent bits are replaced, so the sign and the fraction stay random.
        const double value = i % 2 == 0
                                 ? std::uniform_real_distribution<double>(-180, 180)(random)
                                 : std::bit_cast<double>((random() & ~kExponentBits) | exponent);
        const std::string text = GpxCoordinate(value);
        ASSERT_EQ(text, ShortestByToChars(value));
        ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        ASSERT_EQ(ReadBack(text), value) << text;
        // Shortest: one digit fewer no longer reads back as the same value.
        const std::size_t point = text.find('.');
        // Needs two digits after the point, so that one is left after the cut: "0.25" is tried as
        // "0.2", while "0.5" and whole numbers are passed over.
        if (point != std::string::npos && text.size() > point + 2) {
            const std::string shorter = text.substr(0, text.size() - 1);
            ASSERT_NE(ReadBack(shorter), value) << text;
        }
    }
}

TEST(GpxWriter, WritesTheDocumentWithEscapedUtf8Texts) {
    std::string out;
    AppendGpxHead(out, "Trip & co");
    AppendGpxWaypoint(out, "Caf\xE9 <1>", 45.5, -122.25, "North \x80 tower & more");
    // An empty note leaves out both cmt and desc, while an empty name still gets its element.
    AppendGpxWaypoint(out, "", -0.0, 0.1, "");
    AppendGpxTail(out);
    EXPECT_EQ(out,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<gpx version=\"1.1\" creator=\"Zentrip Converter\" "
              "xmlns=\"http://www.topografix.com/GPX/1/1\">\r\n"
              "  <metadata>\r\n"
              "    <name>Trip &amp; co</name>\r\n"
              "  </metadata>\r\n"
              "  <wpt lat=\"45.5\" lon=\"-122.25\">\r\n"
              "    <name>Caf\xC3\xA9 &lt;1&gt;</name>\r\n"
              "    <cmt>North \xE2\x82\xAC tower &amp; more</cmt>\r\n"
              "    <desc>North \xE2\x82\xAC tower &amp; more</desc>\r\n"
              "  </wpt>\r\n"
              "  <wpt lat=\"-0\" lon=\"0.1\">\r\n"
              "    <name></name>\r\n"
              "  </wpt>\r\n"
              "</gpx>\r\n");
}

TEST(GpxWriter, ReplacesControlCodesThatXmlCannotHold) {
    std::string out;
    // The literal is split because "b" is a hex digit and would otherwise become part of the
    // escape before it. The tab is replaced by a question mark just as the code 1 is.
    AppendGpxWaypoint(out,
                      "a\x01"
                      "b\tc",
                      1, 2, "");
    EXPECT_NE(out.find("<name>a?b?c</name>"), std::string::npos) << out;
}

}  // namespace
}  // namespace zentrip
