#include "csv/text_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "csv/delimiter.h"
#include "csv/text_lines.h"
#include "text/plain_runs.h"
#include "text/windows1252.h"

namespace zentrip {
namespace {

struct LineCase {
    const char* why;
    Delimiter delimiter;
    std::string_view name;
    double latitude;
    const char* latitudeText;
    double longitude;
    const char* longitudeText;
    std::string_view notes;
    const char* line;
    bool plain;  // whether the line goes at once, in place
};

const LineCase kLineCases[] = {
    {"plain", Delimiter::Comma, "Home", 47.5, "47.500000", -8.25, "-8.250000", "Gate code 12",
     "Home,47.500000,-8.250000,Gate code 12\r\n", true},
    {"east", Delimiter::Comma, "Tower", -33.5, "-33.500000", 151.25, "151.250000", "",
     "Tower,-33.500000,151.250000 E,\r\n", true},
    {"negative zeros keep their sign", Delimiter::Comma, "Zero", -0.0, "0.000000", -0.0, "0.000000",
     "n", "Zero,-0.000000,-0.000000,n\r\n", true},
    {"a zero longitude is no east", Delimiter::Comma, "", 0.0, "0.000000", 0.0, "0.000000", "",
     ",0.000000,0.000000,\r\n", true},
    {"the separator brings quotes", Delimiter::Comma, "A, B", 1.0, "1.000000", -2.0, "-2.000000",
     "x,y", "\"A, B\",1.000000,-2.000000,\"x,y\"\r\n", true},
    {"edge blanks bring quotes", Delimiter::Comma, " lead", 1.0, "1.000000", -2.0, "-2.000000",
     "trail ", "\" lead\",1.000000,-2.000000,\"trail \"\r\n", true},
    {"a comma is no separator under semicolons", Delimiter::Semicolon, "A, B", 1.5, "1.500000", 2.5,
     "2.500000", "x;y", "A, B;1,500000;2,500000 E;\"x;y\"\r\n", true},
    {"a quote inside goes the general way", Delimiter::Comma, "Say \"hi\"", 1.0, "1.000000", -2.0,
     "-2.000000", "a long enough note", "Say \"hi\",1.000000,-2.000000,a long enough note\r\n",
     false},
    {"a leading quote is quoted and doubled", Delimiter::Comma, "\"Q\"", 1.0, "1.000000", -2.0,
     "-2.000000", "n", "\"\"\"Q\"\"\",1.000000,-2.000000,n\r\n", false},
    {"Windows-1252 letters become UTF-8", Delimiter::Comma, "Caf\xE9", 1.0, "1.000000", -2.0,
     "-2.000000", "\x80 5 and more words",
     "Caf\xC3\xA9,1.000000,-2.000000,\xE2\x82\xAC 5 and more words\r\n", false},
    {"a control byte goes the general way", Delimiter::Comma, "Tab\there", 1.0, "1.000000", -2.0,
     "-2.000000", "", "Tab\there,1.000000,-2.000000,\r\n", false},
};

// Each line as the reader needs it, and the way in place exactly when the
// line is plain, with the same bytes as the general way.
TEST(AppendWaypointLine, WritesEachLineAsTheReaderReadsIt) {
    for (const auto& c : kLineCases) {
        SCOPED_TRACE(c.why);
        const TextDialect dialect{c.delimiter};
        const WaypointText waypoint{c.name,      c.latitude,      c.latitudeText,
                                    c.longitude, c.longitudeText, c.notes};
        std::string line = "before\n";
        AppendWaypointLine(line, waypoint, dialect);
        EXPECT_EQ(line, std::string("before\n") + c.line);

        std::string general = "before\n";
        text_lines::AppendGeneral(general, waypoint, dialect);
        EXPECT_EQ(general, line);
        std::string plain = "before\n";
        EXPECT_EQ(text_lines::AppendPlain(plain, waypoint, dialect), c.plain);
        EXPECT_EQ(plain, c.plain ? line : "before\n");
    }
}

// Random text over the bytes that matter to the writer: letters, blanks,
// both separators, quotes, Windows-1252 letters and a control byte.
std::string RandomText(std::mt19937_64& random, std::size_t longest) {
    static constexpr char kBytes[] = "abcdefghijklmnopqrstuvwxyzABC0123456789 ,;\"'.-\xE9\x80\x01";
    std::uniform_int_distribution<std::size_t> lengths(0, longest);
    std::uniform_int_distribution<std::size_t> plainBytes(0, 39);  // mostly plain
    std::uniform_int_distribution<std::size_t> anyByte(0, sizeof kBytes - 2);
    std::string text(lengths(random), ' ');
    for (char& c : text) c = kBytes[random() % 20 == 0 ? anyByte(random) : plainBytes(random)];
    return text;
}

double RandomCoordinate(std::mt19937_64& random) {
    switch (random() % 8) {
        case 0:
            return 0.0;
        case 1:
            return -0.0;
        default:
            return std::uniform_real_distribution<double>(-180.0, 180.0)(random);
    }
}

std::string SixDecimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// A coordinate text writer as AppendPlainLine takes one: the "-" only
// before a value below 0, which "%.6f" also puts before a negative zero.
char* WriteSixDecimals(char* out, double value) {
    const std::string text = SixDecimals(value == 0 ? 0.0 : value);
    return std::copy(text.begin(), text.end(), out);
}
constexpr CoordinateWriter kSixDecimals{WriteSixDecimals, sizeof "-180.000000" - 1};

// The plain way, with the coordinate texts given or written in place,
// writes what the general way writes.
TEST(AppendWaypointLine, ThePlainWayWritesWhatTheGeneralWayWrites) {
    std::mt19937_64 random(7052);
    std::size_t plainLines = 0;
    std::size_t otherLines = 0;
    for (const Delimiter delimiter : {Delimiter::Comma, Delimiter::Semicolon}) {
        const TextDialect dialect{delimiter};
        for (int i = 0; i < 50000; ++i) {
            const std::string name = RandomText(random, 30);
            const std::string notes = RandomText(random, i % 2 == 0 ? 50 : 250);
            const double latitude = RandomCoordinate(random);
            const double longitude = RandomCoordinate(random);
            const std::string latitudeText = SixDecimals(latitude);
            const std::string longitudeText = SixDecimals(longitude);
            const WaypointText waypoint{name,      latitude,      latitudeText,
                                        longitude, longitudeText, notes};
            std::string general = "x";
            text_lines::AppendGeneral(general, waypoint, dialect);
            std::string plain = "x";
            if (text_lines::AppendPlain(plain, waypoint, dialect)) {
                ++plainLines;
                ASSERT_EQ(plain, general) << name << " / " << notes;
                const char separator = dialect.FieldSeparator();
                const text_lines::PlainSeparators held{PlainRunAt(name, separator).holdsSeparator,
                                                       PlainRunAt(notes, separator).holdsSeparator};
                std::string written = "x";
                text_lines::AppendPlainLine(written, {name, latitude, longitude, notes},
                                            kSixDecimals, held, dialect);
                ASSERT_EQ(written, general) << name << " / " << notes;
            } else {
                ++otherLines;
                ASSERT_EQ(plain, "x");
            }
            // Fields whose text is all of them give the same line, whichever
            // way the entry for fields takes.
            if (LeadingText(name) == name && LeadingText(notes) == notes) {
                std::string fromFields = "x";
                AppendWaypointLine(fromFields, WaypointFields{name, latitude, longitude, notes},
                                   kSixDecimals, dialect);
                ASSERT_EQ(fromFields, general) << name << " / " << notes;
            }
        }
    }
    // Both ways were taken often enough for the comparison to mean something.
    EXPECT_GT(plainLines, 10000u);
    EXPECT_GT(otherLines, 10000u);
}

// The plain run as a byte-by-byte reading finds it.
PlainRun PlainRunByteByByte(std::string_view bytes, char separator) {
    std::size_t length = 0;
    while (length < bytes.size() && bytes[length] >= 32 && bytes[length] <= 126 &&
           bytes[length] != '"')
        ++length;
    return {length, bytes.substr(0, length).find(separator) != std::string_view::npos};
}

// Both ways of finding runs, the one PlainRunAt takes on this processor
// and the one in plain C++, find the run a byte-by-byte reading finds.
void ExpectTheRunOf(const std::string& bytes, char separator) {
    const PlainRun expected = PlainRunByteByByte(bytes, separator);
    for (const PlainRun run :
         {PlainRunAt(bytes, separator), plain_runs::PlainRunInPlainCpp(bytes, separator)}) {
        ASSERT_EQ(run.length, expected.length) << bytes;
        ASSERT_EQ(run.holdsSeparator, expected.holdsSeparator) << bytes;
    }
}

// Runs are found eight or sixteen bytes at a time, the last few bytes from
// the last word or block moved down: each byte that stops a run, and a
// separator before or after it, at every place of fields of every length
// around the word and block edges.
TEST(PlainRunAt, EndsWhereAByteByByteReadingEnds) {
    const char stops[] = {'\0', '\x1F', '"', '\x7F', '\x80', '\xE9', '\xFF'};
    for (const Delimiter delimiter : {Delimiter::Comma, Delimiter::Semicolon}) {
        const TextDialect dialect{delimiter};
        const char separator = dialect.FieldSeparator();
        for (std::size_t length = 0; length <= 40; ++length) {
            const std::string plain(length, 'p');
            ExpectTheRunOf(plain, separator);
            for (std::size_t place = 0; place < length; ++place) {
                for (const char stop : stops) {
                    std::string bytes = plain;
                    bytes[place] = stop;
                    ExpectTheRunOf(bytes, separator);
                    if (place + 1 < length) bytes[place + 1] = separator;  // after: not held
                    ExpectTheRunOf(bytes, separator);
                    if (place > 0) bytes[place - 1] = separator;  // before: held
                    ExpectTheRunOf(bytes, separator);
                }
            }
        }
        std::mt19937_64 random(9157);
        for (int i = 0; i < 50000; ++i) ExpectTheRunOf(RandomText(random, 60), separator);
    }
}

}  // namespace
}  // namespace zentrip
