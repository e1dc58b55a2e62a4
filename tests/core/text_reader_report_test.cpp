// The text reader with a report: each problem and warning with its physical
// line and waypoint name, and the same records that the window keeps after
// Retry.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "csv/longitude_rule.h"
#include "csv/read_report.h"
#include "csv/text_reader.h"
#include "shared_values.h"
#include "support/read_as_west.h"
#include "support/temp_folder.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {
namespace {

using testing::ReadAsWestText;
using testing::TempFolder;

// Keeps each kind of callback in its own list, so a test sees the order within problems or within
// warnings, but not how the two kinds were interleaved.
struct Reported {
    std::vector<ReadMessage> problems;
    std::vector<ReadMessage> warnings;
    std::vector<ReadMessage> hints;
    std::vector<WestReading> readAsWest;
};

// Collects what one read reports. Nothing clears the lists, so the tests make a new object for
// each read; a reused one would still hold the messages of the read before.
class RecordingReport final : public ReadReport {
  public:
    void Problem(ReadMessage message) override { reported.problems.push_back(std::move(message)); }
    void Warning(ReadMessage message) override { reported.warnings.push_back(std::move(message)); }
    void Hint(ReadMessage message) override { reported.hints.push_back(std::move(message)); }
    // Replaces the list where the other callbacks append: the readings arrive together in one
    // vector, and a second call would discard the first.
    void ReadAsWest(std::vector<WestReading> readings) override {
        reported.readAsWest = std::move(readings);
    }
    Reported reported;
};

// Answers Retry, or No to the offer of examples, and keeps each box's message
// as the report words it.
class RetryingBoxes final : public MessageBoxes {
  public:
    // A box whose declining answer is Cancel gets Retry, so the reader keeps the line and goes on;
    // any other box gets No. The text is stored first, in the order the boxes appear.
    Answer Show(const Box& box) override {
        std::string text = box.text;
        constexpr std::string_view offer = ". Do you want to see examples of valid inputs?";
        // Removes the offer with its leading full stop, so "Invalid data : 4X. Do you want to see
        // examples of valid inputs?" becomes "Invalid data : 4X", the wording a report uses. A
        // text without that ending is kept whole.
        if (text.ends_with(offer)) text.resize(text.size() - offer.size());
        texts.push_back(text);
        return DecliningAnswer(box.buttons) == Answer::Cancel ? Answer::Retry : Answer::No;
    }
    std::vector<std::string> texts;
};

// Here n counts the lines that are not blank, as the box does. It can be smaller than the physical
// line in ReadMessage, so the two must not be exchanged.
std::string LineProblem(std::size_t n, const std::string& path) {
    return "Problem in line " + std::to_string(n) + " of source data file " + path +
           ".  Please make sure that you selected to correct delimiter in the options setting.";
}

// A copy of the list that outlives the next read. Coordinates are compared with plain ==, without
// tolerance, and notes are not part of the comparison.
struct Snapshot {
    std::vector<std::string> names;
    std::vector<double> latitudes;
    std::vector<double> longitudes;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Records are numbered from 1 to RecordCount() inclusive. Every read fills the same list, so the
// copy has to be taken before the next read starts.
Snapshot ListNow() {
    Snapshot list;
    for (std::size_t n = 1; n <= waypoints::RecordCount(); ++n) {
        list.names.emplace_back(waypoints::Name(n));
        list.latitudes.push_back(waypoints::Latitude(n));
        list.longitudes.push_back(waypoints::Longitude(n));
    }
    return list;
}

TEST(TextReaderReport, NamesEachProblemAndWarningWithItsPhysicalLineAndWaypoint) {
    TempFolder folder;
    // Both lengths lie over the limits of 29 and 249 characters, so each gives a warning. The
    // messages still name the waypoint by its full 31 characters.
    const std::string longName(31, 'L');
    const std::string longNotes(260, 'n');
    struct Case {
        std::string what;
        std::string bytes;
        std::vector<ReadMessage> problems;  // texts with "{path}" for the path
        std::vector<ReadMessage> warnings;
    };
    const std::vector<Case> cases = {
        {"clean", "Name,Latitude,Longitude,Notes\r\nA,1,-2\r\n", {}, {}},
        {"blank lines count in the physical line, not in the box's",
         "\n\nA,1,2\n\n12\n",
         {{5, "", "{line 2}"}},
         {{0, "", ReadAsWestText(2, {"line 3 \"A\": 2", "line 5: 12"})}}},
        {"a rejected latitude names the waypoint",
         "A,1,2\r\nBad Ragaz,4x.5,9.5,Spa\r\n",
         {{2, "Bad Ragaz", "Invalid data : 4X.5"}},
         {{0, "", ReadAsWestText(2, {"line 1 \"A\": 2", "line 2 \"Bad Ragaz\": 9.5"})}}},
        {"a latitude beyond 90 and a blank longitude",
         "P,91,\n",
         {{1, "P", "Value for DEG may not exceed 90"}, {1, "P", "Blank input not allowed"}},
         {}},
        {"a quoted name is shown unquoted",
         "\"Smith, \"\"J\"\"\",1.5 x,2\n",
         {{1, "Smith, \"J\"", "No data allowed after ddd.ddd"}},
         {{0, "", ReadAsWestText(1, {"line 1 \"Smith, \"J\"\": 2"})}}},
        {"a Windows-1252 name is shown in UTF-8",
         "K\xF6ln,1,x\n",
         {{1, "K\xC3\xB6ln", "Invalid data : X"}},
         {}},
        {"cut name and notes",
         longName + ",1,2," + longNotes + "\n",
         {},
         {{1, longName, "name cut to 29 characters"},
          {1, longName, "notes cut to 249 characters"},
          {0, "", ReadAsWestText(1, {"line 1 \"" + longName + "\": 2"})}}},
        {"a character Windows-1252 cannot hold",
         "Snow \xE2\x98\x83,1,2\n",
         {},
         {{1, "Snow \xE2\x98\x83",
           "name holds characters that Windows-1252 can not hold; each became \"?\""},
          {0, "", ReadAsWestText(1, {"line 1 \"Snow \xE2\x98\x83\": 2"})}}},
        {"a question mark of the file's own is no warning", "Where?,1,-2,\xC3\xA9?\n", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.Write("trip.csv", c.bytes);
        RecordingReport report;
        // Problems do not stop a read with a report: even the cases with rejected coordinates must
        // return kReadOk.
        EXPECT_EQ(ReadTextFileReporting(path, report), kReadOk);
        std::vector<ReadMessage> problems = c.problems;
        // The text holds the path, which is known only once the file is written, so the
        // placeholder is replaced here, in a copy because the cases are const.
        for (ReadMessage& problem : problems)
            if (problem.text == "{line 2}") problem.text = LineProblem(2, path);
        EXPECT_EQ(report.reported.problems, problems);
        EXPECT_EQ(report.reported.warnings, c.warnings);
    }
}

// With a report the reader goes on as after Retry: the same records and the
// same messages as the boxes the window shows.
TEST(TextReaderReport, KeepsWhatTheWindowKeepsAfterRetry) {
    TempFolder folder;
    const std::string path =
        folder.Write("trip.csv", "A,1,2\nLonely\nB,4x,5,notes\n\nC,91,W 3\nD,1,E 2\n");
    RetryingBoxes boxes;
    ASSERT_EQ(ReadTextFile(path, boxes), kReadOk);
    // Taken before the second read, which fills the same list again; without the copy the
    // comparison would set the list against itself.
    const Snapshot window = ListNow();

    RecordingReport report;
    ASSERT_EQ(ReadTextFileReporting(path, report), kReadOk);
    EXPECT_EQ(ListNow(), window);
    std::vector<std::string> texts;
    for (const ReadMessage& problem : report.reported.problems) texts.push_back(problem.text);
    // The line without a delimiter has its one problem: the window's second
    // box, for the whole line read as a longitude, tells nothing more.
    ASSERT_EQ(boxes.texts.size(), 4u);
    EXPECT_EQ(boxes.texts[1], "Invalid data : LONELY");
    std::vector<std::string> expected = boxes.texts;
    // Leaves the line problem of "Lonely", the invalid 4X and the latitude over 90, which are the
    // three problems the report must hold in this order.
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(texts, expected);
}

// A quoted coordinate with one comma between digits, as spreadsheets under
// European locales write it with the comma delimiter, has a decimal comma;
// any other field is read as before.
TEST(TextReaderReport, AQuotedCoordinateUnderTheCommaMayHaveADecimalComma) {
    struct Case {
        const char* what;
        std::string line;
        double latitude;
        double longitude;
        std::size_t problems;
    };
    // The comma counts as decimal only when it is the single one and has a digit on each side.
    // "46,9,5", "46," and ",46" fail that, so each gives one problem and a latitude of 0, while
    // the longitude 7 is still read, as west, giving -7.
    const std::vector<Case> cases = {
        {"both quoted", "Zurich,\"47,378177\",\"8,540192 E\",See", 47.378177, 8.540192, 0},
        {"negative, with a hemisphere", "Rio,\"-22,9\",\"W 43,2\"", -22.9, -43.2, 0},
        {"the latitude only", "Bern,\"46,95\",7.44 E", 46.95, 7.44, 0},
        {"a point stays a point", "Bern,\"46.95\",\"7.44 E\"", 46.95, 7.44, 0},
        {"two commas", "Odd,\"46,9,5\",7", 0, -7, 1},
        {"no digit after the comma", "Odd,\"46,\",7", 0, -7, 1},
        {"no digit before the comma", "Odd,\",46\",7", 0, -7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingReport report;
        // Reads from memory without writing a file; the name passed along is the one that line
        // problems quote.
        ASSERT_EQ(ReadTextBytesReporting(c.line + "\r\n", "in.csv", report), kReadOk);
        EXPECT_EQ(report.reported.problems.size(), c.problems);
        ASSERT_EQ(waypoints::RecordCount(), 1u);
        EXPECT_DOUBLE_EQ(waypoints::Latitude(1), c.latitude);
        EXPECT_DOUBLE_EQ(waypoints::Longitude(1), c.longitude);
    }
    // Under the semicolon a quoted field has its decimal comma anyway; an
    // unquoted "47,5" under the comma is two fields, as before.
    RecordingReport semicolon;
    // The semicolon is passed as a dialect for this read alone, while the calls that leave the
    // argument out split at commas.
    ASSERT_EQ(ReadTextBytesReporting("A;\"47,5\";\"8,5 E\"\r\n", "in.csv", semicolon,
                                     TextDialect{Delimiter::Semicolon}),
              kReadOk);
    EXPECT_TRUE(semicolon.reported.problems.empty());
    EXPECT_DOUBLE_EQ(waypoints::Latitude(1), 47.5);
    RecordingReport unquoted;
    // Splits into A, 47 and 5: the 5 becomes the longitude and, naming no hemisphere, is stored as
    // -5.
    ASSERT_EQ(ReadTextBytesReporting("A,47,5\r\n", "in.csv", unquoted), kReadOk);
    EXPECT_DOUBLE_EQ(waypoints::Latitude(1), 47);
    EXPECT_DOUBLE_EQ(waypoints::Longitude(1), -5);
}

// When most lines with problems hold the other delimiter and not this one,
// the problems end with one hint to choose it; otherwise there is none.
TEST(TextReaderReport, ProblemsOfTheOtherDelimiterEndWithAHint) {
    const std::string toSemicolon =
        "The lines hold \";\" but no \",\": choose --delimiter semicolon (Options \xE2\x86\x92 "
        "Delimiter).";
    const std::string toComma =
        "The lines hold \",\" but no \";\": choose --delimiter comma (Options \xE2\x86\x92 "
        "Delimiter).";
    struct Case {
        const char* what;
        Delimiter delimiter;
        std::string bytes;
        std::size_t problems;
        std::vector<std::string> hints;
    };
    // The hint depends on the lines with problems, not on all lines. In the first case all three
    // hold only semicolons, so it is given. Among "A;1;2", "B,4x,5" and "C,5y,4" only one of three
    // does, which is not most. With the single bad line "B,4x,5" the chosen comma is present, so
    // the delimiter is not to blame.
    const std::vector<Case> cases = {
        {"semicolons read with the comma",
         Delimiter::Comma,
         "Koeln;50.94;6.95 E;Dom\nBonn;50.7;7.1 E\nAachen;50.77;6.08 E\n",
         3,
         {toSemicolon}},
        {"commas read with the semicolon", Delimiter::Semicolon, "A,1,2\nB,3,4\n", 2, {toComma}},
        {"a bad coordinate among commas", Delimiter::Comma, "A,1,2\nB,4x,5\nC,3,4\n", 1, {}},
        {"one line of semicolons among bad commas",
         Delimiter::Comma,
         "A;1;2\nB,4x,5\nC,5y,4\n",
         3,
         {}},
        {"no problem", Delimiter::Semicolon, "A;1;2\n", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingReport report;
        ASSERT_EQ(ReadTextBytesReporting(c.bytes, "in.csv", report, TextDialect{c.delimiter}),
                  kReadOk);
        // A line without the delimiter counts as one problem, although its text is no valid
        // longitude either: three such lines give 3, not 6.
        EXPECT_EQ(report.reported.problems.size(), c.problems);
        std::vector<std::string> hints;
        for (const ReadMessage& hint : report.reported.hints) {
            EXPECT_EQ(hint.line, 0u);
            hints.push_back(hint.text);
        }
        EXPECT_EQ(hints, c.hints);
    }
}

TEST(TextReaderReport, FileProblemsHaveNoLine) {
    TempFolder folder;
    RecordingReport report;
    EXPECT_EQ(ReadTextFileReporting(folder.File("missing.csv"), report), kReadFailed);
    ASSERT_EQ(report.reported.problems.size(), 1u);
    EXPECT_EQ(report.reported.problems[0].line, 0u);
    // Only the beginning is compared, because the reason that follows comes from the system and
    // differs between platforms.
    EXPECT_TRUE(report.reported.problems[0].text.starts_with("Error opening input file. "));
    EXPECT_EQ(waypoints::RecordCount(), 0u);
}

TEST(TextReaderReport, BytesAlreadyReadGiveWhatTheFileGives) {
    TempFolder folder;
    // Starts with a byte-order mark and holds a name in UTF-8, so both ways of reading must decode
    // alike. The latitude y in the second line gives the one problem.
    const std::string bytes = "\xEF\xBB\xBFZ\xC3\xBCrich,47 22 N,8 33 E,See\r\nX,y,1\r\n";
    const std::string path = folder.Write("trip.csv", bytes);
    RecordingReport fromFile;
    ASSERT_EQ(ReadTextFileReporting(path, fromFile), kReadOk);
    const Snapshot file = ListNow();
    RecordingReport fromBytes;
    // Gets the path of the file, so that a message quoting it would have the same text in both
    // reads.
    ASSERT_EQ(ReadTextBytesReporting(bytes, path, fromBytes), kReadOk);
    EXPECT_EQ(ListNow(), file);
    EXPECT_EQ(fromBytes.reported.problems, fromFile.reported.problems);
    // Two empty lists would also compare equal; the count makes sure that there was a problem to
    // compare.
    EXPECT_EQ(fromBytes.reported.problems.size(), 1u);
}

// Records of the usual lines are made in the pass that finds the lines, the
// rest after it: whatever the mix, every line gives in its file the records
// and messages it gives alone, in the file's order.
TEST(TextReaderReport, EachLineGivesInItsFileWhatItGivesAlone) {
    // Mixes plain lines with quoted, cut, rejected and empty ones. None may be a heading row: a
    // heading is recognized only as the first line, so alone it would give something else than in
    // the middle of a file.
    const std::vector<std::string> lines = {
        "A,1,2,x",
        "B,-47.376900,8.5,n",
        "C,S 87 8 56.98,W 104 35 42.43,y",
        "E,1,E 2",
        "\"Q \"\"x\"\"\",1,2,\"n\"\"o\"",
        "G,1,2\rz",
        "Lonely",
        "D,4x,5",
        "H,91,2",
        "J,1",
        ",,,",
        std::string(31, 'L') + ",1,2",
        "K,1,2," + std::string(260, 'n'),
        "Snow \xE2\x98\x83,1,2",
    };
    // The outcome of one read in a form that can be joined: the expectation for a file is put
    // together from the Alone of each of its lines.
    struct Alone {
        std::vector<ReadMessage> messages;  // problems, then warnings
        std::vector<std::string> records;   // each record's fields, told apart
        // The longitudes read as west, which the file's one warning counts.
        std::vector<WestReading> readAsWest;
        std::string readAsWestCount;  // how that warning begins
    };
    // Reads the bytes as one file and copies the list into strings before the next read replaces
    // it. Unlike Snapshot, a record here includes its notes.
    const auto read = [](const std::string& bytes) {
        RecordingReport report;
        EXPECT_EQ(ReadTextBytesReporting(bytes, "trip.csv", report), kReadOk);
        Alone got{report.reported.problems, {}, report.reported.readAsWest, {}};
        for (const ReadMessage& warning : report.reported.warnings) {
            // The read-as-west warning covers the whole file, so it cannot be joined line by line.
            // It is taken out and only its start is kept, which for two such longitudes is "2".
            if (warning.line == 0 && IsReadAsWestWarning(warning.text))
                got.readAsWestCount = warning.text.substr(0, warning.text.find(" long"));
            else
                got.messages.push_back(warning);
        }
        for (std::size_t n = 1; n <= waypoints::RecordCount(); ++n)
            got.records.push_back(
                waypoints::Name(n) + "|" + std::to_string(waypoints::Latitude(n)) + "|" +
                std::to_string(waypoints::Longitude(n)) + "|" + waypoints::Notes(n));
        return got;
    };
    std::vector<Alone> alone;
    // Keeps the results at the same index as the lines, so that one random pick finds both.
    for (const std::string& line : lines) alone.push_back(read(line + "\n"));

    // The fixed seed gives the same sequence of numbers on every run, so a failing file comes up
    // again.
    std::mt19937 random(14);
    for (int file = 0; file < 300; ++file) {
        const auto count = std::uniform_int_distribution<std::size_t>(1, 12)(random);
        // Alternates the two line ends from file to file, though the results alone were all read
        // with "\n".
        const std::string end = file % 2 == 0 ? "\n" : "\r\n";
        std::string bytes;
        Alone expected;
        std::vector<ReadMessage> warnings;
        for (std::size_t physical = 1; physical <= count; ++physical) {
            // Picks may repeat, so a file can hold the same line several times, each with its own
            // line number.
            const std::size_t pick =
                std::uniform_int_distribution<std::size_t>(0, lines.size() - 1)(random);
            bytes += lines[pick] + end;
            // Iterates by value: the line number is changed below, and alone[pick] must stay as it
            // is for later picks.
            for (ReadMessage message : alone[pick].messages) {
                message.line = physical;
                const std::string first = LineProblem(1, "trip.csv");
                if (message.text == first) message.text = LineProblem(physical, "trip.csv");
                // Tells warnings by their endings, "characters" for a cut name or notes and "?" in
                // quotes for replaced characters, since Alone keeps both kinds in one list.
                const bool problem =
                    !message.text.ends_with("characters") && !message.text.ends_with("\"?\"");
                (problem ? expected.messages : warnings).push_back(message);
            }
            for (WestReading reading : alone[pick].readAsWest) {
                // Shifts the waypoint by the records of the lines before: after three records,
                // waypoint 1 becomes 4. This must happen before the records of this line are added
                // below.
                reading.waypoint += expected.records.size();
                reading.line = physical;
                expected.readAsWest.push_back(reading);
            }
            expected.records.insert(expected.records.end(), alone[pick].records.begin(),
                                    alone[pick].records.end());
        }
        // Puts all warnings of the file behind all its problems, the order in which the lambda
        // fills messages.
        expected.messages.insert(expected.messages.end(), warnings.begin(), warnings.end());
        // Without a longitude read as west the file gives no such warning, so the expected start
        // stays empty instead of "0".
        if (!expected.readAsWest.empty())
            expected.readAsWestCount = std::to_string(expected.readAsWest.size());
        SCOPED_TRACE(bytes);
        const Alone got = read(bytes);
        EXPECT_EQ(got.records, expected.records);
        EXPECT_EQ(got.messages, expected.messages);
        EXPECT_EQ(got.readAsWest, expected.readAsWest);
        EXPECT_EQ(got.readAsWestCount, expected.readAsWestCount);
    }
}

}  // namespace
}  // namespace zentrip
