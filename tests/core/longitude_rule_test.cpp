// The side of a longitude without E or W: the two rules in every notation,
// under both delimiters and through both ways of reading a line; the warning
// of longitudes read as west and the waypoints it names; the text written
// under each rule.

#include "csv/longitude_rule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "csv/read_report.h"
#include "csv/text_reader.h"
#include "csv/text_writer.h"
#include "support/quiet_records_off.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {

// It stands in the enclosing namespace, not in the unnamed one below, because GoogleTest finds a
// printer by argument-dependent lookup. Without it a failed comparison of two lists would show raw
// bytes instead of waypoint and line numbers.
std::ostream& operator<<(std::ostream& out, const WestReading& reading) {
    return out << "{waypoint " << reading.waypoint << ", line " << reading.line << "}";
}

namespace {

// Stands in for a caller's report and keeps what the reader sends, so that a test can look at it
// after the read. Problems and warnings pile up in the order they come, while ReadAsWest replaces
// the whole list; if it isn't called, the list stays empty.
class RecordingReport final : public ReadReport {
  public:
    void Problem(ReadMessage message) override { problems.push_back(std::move(message)); }
    void Warning(ReadMessage message) override { warnings.push_back(std::move(message)); }
    void ReadAsWest(std::vector<WestReading> readings) override {
        readAsWest = std::move(readings);
    }
    std::vector<ReadMessage> problems;
    std::vector<ReadMessage> warnings;
    std::vector<WestReading> readAsWest;
};

// Reads the bytes as if they came from a file of that name and returns what was reported. The
// waypoints themselves land in the global list behind waypoints::, which each read fills anew, so
// a test must look at them before its next Read. A failed status is recorded without ending the
// test, and the report still comes back.
RecordingReport Read(const std::string& bytes, const TextDialect& dialect) {
    RecordingReport report;
    EXPECT_EQ(ReadTextBytesReporting(bytes, "trip.csv", report, dialect), kReadOk);
    return report;
}

// Takes the longitudes from whatever the last Read left in the global list. Record numbers start
// at 1, hence the loop up to and including the count.
std::vector<double> Longitudes() {
    std::vector<double> longitudes;
    for (std::size_t n = 1; n <= waypoints::RecordCount(); ++n)
        longitudes.push_back(waypoints::Longitude(n));
    return longitudes;
}

// `text` with "," for "." under the semicolon's decimal comma.
std::string InDialect(std::string text, Delimiter delimiter) {
    // Each point in the text is replaced, so pass a single coordinate and not a whole line. Under
    // the comma delimiter the point stays, because a decimal comma would split the field there.
    if (delimiter == Delimiter::Semicolon) std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// Runs each notation through both delimiters, both rules, both ways of reading and both layouts:
// 20 notations make 320 reads. Each read must give one waypoint with the right value and sign, and
// a warning exactly when the west rule moved it.
TEST(LongitudeRule, ReadsEachNotationUnderEitherRule) {
    // 8° 32' 25" is 8 + 0.53333 + 0.00694, about 8.540278 degrees, and 8° 32.418' is 8 + 0.5403 =
    // 8.5403. The two differ, so a reader that mixed up seconds and decimal minutes would be
    // noticed.
    constexpr double kDms = 8 + 32.0 / 60 + 25.0 / 3600;
    constexpr double kDm = 8 + 32.418 / 60;
    // The two values differ only where the text has neither E, W nor a sign and is not zero. An
    // explicit plus counts as a side: "+8.5" stays east under both rules, while a bare "8.5" would
    // go west under West.
    struct Case {
        std::string longitude;  // with "." as its decimal point; Windows-1252
        double west;            // under West
        double signedValue;     // under Signed
    };
    const std::vector<Case> cases = {
        {"8.540192", -8.540192, 8.540192},
        {"-151.2153", -151.2153, -151.2153},
        {"0", 0.0, 0.0},
        {"-0.000000", -0.0, -0.0},
        {"E 8.5", 8.5, 8.5},
        {"8.5 E", 8.5, 8.5},
        {"8.5e", 8.5, 8.5},
        {"W 8.5", -8.5, -8.5},
        {"8.5 w", -8.5, -8.5},
        {"+8.5", 8.5, 8.5},
        {"-8.5", -8.5, -8.5},
        {"N 8.5", -8.5, 8.5},  // a latitude's letter names no side of a longitude
        {"8 32 25", -kDms, kDms},
        {"8 32 25 E", kDms, kDms},
        {"W 8 32 25", -kDms, -kDms},
        {"-8 32 25", -kDms, -kDms},
        {"8 32.418", -kDm, kDm},
        {"8\xB0 32.418'", -kDm, kDm},
        {"8\xB0 32.418' E", kDm, kDm},
        {"8\xB0 32' 25\" W", -kDms, -kDms},
    };
    for (const Delimiter delimiter : {Delimiter::Comma, Delimiter::Semicolon}) {
        const char separator = TextDialect{delimiter}.FieldSeparator();
        const std::string sep(1, separator);
        for (const LongitudeRule rule : {LongitudeRule::West, LongitudeRule::Signed}) {
            for (const bool quiet : {true, false}) {
                for (const Case& c : cases) {
                    const std::string longitude = InDialect(c.longitude, delimiter);
                    // The classic layout, and the columns a heading names.
                    for (const std::string& bytes :
                         {"A" + sep + "1" + sep + longitude + "\n",
                          "lat" + sep + "lon" + sep + "name\n1" + sep + longitude + sep + "A\n"}) {
                        SCOPED_TRACE(bytes + (rule == LongitudeRule::West ? "West" : "Signed") +
                                     (quiet ? "" : ", every record the general way"));
                        // The guard is built only for the passes that switch quiet records off.
                        // Holding it in an optional outside the if keeps it alive over the Read
                        // below, until this pass of the loop ends.
                        std::optional<testing::QuietRecordsOff> off;
                        if (!quiet) off.emplace();
                        const RecordingReport report = Read(bytes, {delimiter, rule});
                        const double expected =
                            rule == LongitudeRule::West ? c.west : c.signedValue;
                        ASSERT_EQ(waypoints::RecordCount(), 1u);
                        EXPECT_DOUBLE_EQ(waypoints::Longitude(1), expected);
                        // The comparison above takes 0.0 and -0.0 as equal, so the sign bit is
                        // checked on its own. It shows that West leaves a bare "0" at plain zero
                        // and that "-0.000000" keeps its minus.
                        EXPECT_EQ(std::signbit(waypoints::Longitude(1)), std::signbit(expected));
                        EXPECT_TRUE(report.problems.empty());
                        // A longitude counts as moved when the rules disagree about it. For
                        // "8.540192" the values -8.540192 and 8.540192 differ, so one warning is
                        // due; for "0" they are equal, so the read must stay silent although no
                        // letter was given.
                        const bool movedWest =
                            rule == LongitudeRule::West && c.west != c.signedValue;
                        EXPECT_EQ(report.warnings.size(), movedWest ? 1u : 0u);
                        const std::size_t line = bytes.starts_with("lat") ? 2 : 1;
                        const std::vector<WestReading> readAsWest =
                            movedWest ? std::vector<WestReading>{{1, line}}
                                      : std::vector<WestReading>{};
                        EXPECT_EQ(report.readAsWest, readAsWest);
                    }
                }
            }
        }
    }
}

// Compares the warning word for word, since it is what the user sees. It gives the total, then up
// to three longitudes with line, name and text, then an ellipsis if there are more, then the
// advice. A closing sentence follows when the file also has longitudes with a minus sign.
TEST(LongitudeRule, TheWarningShowsTheFirstThreeAndTellsWhatToDo) {
    struct Case {
        std::string what;
        std::string bytes;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"one bare longitude", "A,1,5\n",
         "1 longitude without E or W was read as west: line 1 \"A\": 5. Write E after eastern "
         "longitudes, or choose signed longitudes (Options \xE2\x86\x92 Longitudes without E or "
         "W, --longitudes signed)."},
        {"only bare positive longitudes, more than three",
         "Name,Latitude,Longitude\r\n\r\nZ\xC3\xBCrich HB,47.378177,8.540192\r\n"
         "Bern,46.948,7.4474\r\n,1,2\r\nK\xC3\xB6ln,50.9413,6.9583\r\n"
         "Cairo,30 03 N,31 15 E\r\nGraz,47.07,15.44\r\n",
         "5 longitudes without E or W were read as west: line 3 \"Z\xC3\xBCrich HB\": 8.540192; "
         "line 4 \"Bern\": 7.4474; line 5: 2; \xE2\x80\xA6. Write E after eastern longitudes, or "
         "choose signed longitudes (Options \xE2\x86\x92 Longitudes without E or W, --longitudes "
         "signed)."},
        {"a mixed file: also minus signs, so probably signed",
         "Name,Latitude,Longitude\nZ\xC3\xBCrich HB,47.378177,8.540192\n"
         "Sydney,-33.8568,151.2153\nSan Francisco CA,37.75,-122.68\n",
         "2 longitudes without E or W were read as west: line 2 \"Z\xC3\xBCrich HB\": 8.540192; "
         "line 3 \"Sydney\": 151.2153. Write E after eastern longitudes, or choose signed "
         "longitudes (Options \xE2\x86\x92 Longitudes without E or W, --longitudes signed). This "
         "file also has longitudes with a minus sign, so it is probably signed."},
        {"the minus sign before the first bare longitude counts too; blanks are not shown",
         "A,1,-2\nB,1,  3 \n",
         "1 longitude without E or W was read as west: line 2 \"B\": 3. Write E after eastern "
         "longitudes, or choose signed longitudes (Options \xE2\x86\x92 Longitudes without E or "
         "W, --longitudes signed). This file also has longitudes with a minus sign, so it is "
         "probably signed."},
        {"a west longitude by its letter is no sign of signed text", "A,1,W 2\nB,1,3\nC,1,-4 W\n",
         "1 longitude without E or W was read as west: line 2 \"B\": 3. Write E after eastern "
         "longitudes, or choose signed longitudes (Options \xE2\x86\x92 Longitudes without E or "
         "W, --longitudes signed)."},
        {"a Windows-1252 file and a quoted cell, shown in UTF-8 as the file has them",
         "lat;lon;name\n47,1;\"8\xB0 32,418'\";K\xF6ln\n",
         "1 longitude without E or W was read as west: line 2 \"K\xC3\xB6ln\": 8\xC2\xB0 "
         "32,418'. Write E after eastern longitudes, or choose signed longitudes (Options "
         "\xE2\x86\x92 Longitudes without E or W, --longitudes signed)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The delimiter is guessed from the text, so a new case for the comma must not contain a
        // semicolon anywhere, not even in a name.
        const Delimiter delimiter =
            c.bytes.find(';') != std::string::npos ? Delimiter::Semicolon : Delimiter::Comma;
        const RecordingReport report = Read(c.bytes, {delimiter, LongitudeRule::West});
        // Ends the test when there is no warning, or more than one, before the lines below index
        // the list.
        ASSERT_EQ(report.warnings.size(), 1u);
        // The whole message is compared, so its first two fields must be 0 and empty as well: the
        // warning is about the file and not tied to one line.
        EXPECT_EQ(report.warnings[0], (ReadMessage{0, "", c.warning}));
        EXPECT_TRUE(IsReadAsWestWarning(report.warnings[0].text));
        // Signed, the same file is read without a warning.
        EXPECT_TRUE(Read(c.bytes, {delimiter, LongitudeRule::Signed}).warnings.empty());
    }
}

TEST(LongitudeRule, NamesEachWaypointMovedWestByItsNumberAndLine) {
    const std::string bytes =
        "Name,Lat,Lon\n\nA,1,2 E\n,,,\nB,1,3\nC,1,-4\n  \nD,1,5\nE,1,6\nF,1,7\n";
    // The default dialect is comma and West, as the longitudes expected below show. A's letter and
    // C's minus sign keep those two out of the list.
    const RecordingReport west = Read(bytes, {});
    EXPECT_EQ(west.readAsWest, (std::vector<WestReading>{{2, 5}, {4, 8}, {5, 9}, {6, 10}}));
    EXPECT_EQ(Longitudes(), (std::vector<double>{2, -3, -4, -5, -6, -7}));

    const RecordingReport signedRead = Read(bytes, {Delimiter::Comma, LongitudeRule::Signed});
    EXPECT_TRUE(signedRead.readAsWest.empty());
    EXPECT_EQ(Longitudes(), (std::vector<double>{2, 3, -4, 5, 6, 7}));
}

// The same bytes are read twice, so the rule alone decides the side. Under Signed nothing may be
// reported, since there the bare numbers mean just what they say.
TEST(LongitudeRule, TheSpreadsheetOfZurichAndSydneyIsEastOnlyWhenSigned) {
    const std::string sheet =
        "Name,Latitude,Longitude\r\nZ\xC3\xBCrich HB,47.378177,8.540192\r\n"
        "Sydney,-33.8568,151.2153\r\n";
    Read(sheet, {});
    EXPECT_EQ(Longitudes(), (std::vector<double>{-8.540192, -151.2153}));
    const RecordingReport report = Read(sheet, {Delimiter::Comma, LongitudeRule::Signed});
    EXPECT_EQ(Longitudes(), (std::vector<double>{8.540192, 151.2153}));
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_TRUE(report.problems.empty());
}

// Writes each longitude under a rule and reads the line back under the same one. The number must
// return unchanged and without a warning, which under West needs the E after eastern longitudes.
TEST(LongitudeRule, TheWriterMarksEastOnlyUnderWestAndTheReaderTakesItBack) {
    struct Case {
        double longitude;
        // The longitude as text, handed to the writer beside the number. For -0.0 it has no minus
        // sign, yet the line must have one, so the sign has to come from the number.
        const char* text;
        const char* west;        // the line under West
        const char* signedLine;  // under Signed
    };
    const Case cases[] = {
        {8.540192, "8.540192", "A,1.000000,8.540192 E,\r\n", "A,1.000000,8.540192,\r\n"},
        {-151.2153, "-151.215300", "A,1.000000,-151.215300,\r\n", "A,1.000000,-151.215300,\r\n"},
        {0.0, "0.000000", "A,1.000000,0.000000,\r\n", "A,1.000000,0.000000,\r\n"},
        {-0.0, "0.000000", "A,1.000000,-0.000000,\r\n", "A,1.000000,-0.000000,\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const LongitudeRule rule : {LongitudeRule::West, LongitudeRule::Signed}) {
            const TextDialect dialect{Delimiter::Comma, rule};
            // The writer appends, so each pass needs a fresh string; otherwise a second waypoint
            // would be read back.
            std::string line;
            AppendWaypointLine(line, {"A", 1.0, "1.000000", c.longitude, c.text, ""}, dialect);
            EXPECT_EQ(line, rule == LongitudeRule::West ? c.west : c.signedLine);
            const RecordingReport report = Read(line, dialect);
            EXPECT_TRUE(report.warnings.empty());
            ASSERT_EQ(waypoints::RecordCount(), 1u);
            // Exact equality is right here, because the values have at most six decimals and the
            // text has six. Zero and minus zero would still pass as equal, hence the check of the
            // sign bit after it.
            EXPECT_EQ(waypoints::Longitude(1), c.longitude);
            EXPECT_EQ(std::signbit(waypoints::Longitude(1)), std::signbit(c.longitude));
        }
    }
    // Text written under Signed and read under West moves east to west, and says so.
    std::string line;
    // Under Signed the line carries a bare 8.540192. Read with the default dialect it turns into
    // -8.540192, and the warning is the only hint that writer and reader used different rules.
    AppendWaypointLine(line, {"A", 1.0, "1.000000", 8.540192, "8.540192", ""},
                       {Delimiter::Comma, LongitudeRule::Signed});
    const RecordingReport report = Read(line, {});
    EXPECT_EQ(Longitudes(), std::vector<double>{-8.540192});
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_TRUE(report.warnings[0].text.starts_with(
        "1 longitude without E or W was read as west: line 1 \"A\": 8.540192."));
}

}  // namespace
}  // namespace zentrip
