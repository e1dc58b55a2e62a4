// The text reader with a report: each problem and warning with its physical
// line and waypoint name, and the same records that the window keeps after
// Retry.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "csv/read_report.h"
#include "csv/text_reader.h"
#include "shared_values.h"
#include "support/temp_folder.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {
namespace {

using testing::TempFolder;

struct Reported {
    std::vector<ReadMessage> problems;
    std::vector<ReadMessage> warnings;
};

class RecordingReport final : public ReadReport {
  public:
    void Problem(ReadMessage message) override { reported.problems.push_back(std::move(message)); }
    void Warning(ReadMessage message) override { reported.warnings.push_back(std::move(message)); }
    Reported reported;
};

// Answers Retry, or No to the offer of examples, and keeps each box's message
// as the report words it.
class RetryingBoxes final : public MessageBoxes {
  public:
    Answer Show(const Box& box) override {
        std::string text = box.text;
        constexpr std::string_view offer = ". Do you want to see examples of valid inputs?";
        if (text.ends_with(offer)) text.resize(text.size() - offer.size());
        texts.push_back(text);
        return DecliningAnswer(box.buttons) == Answer::Cancel ? Answer::Retry : Answer::No;
    }
    std::vector<std::string> texts;
};

std::string LineProblem(std::size_t n, const std::string& path) {
    return "Problem in line " + std::to_string(n) + " of source data file " + path +
           ".  Please make sure that you selected to correct delimiter in the options setting.";
}

struct Snapshot {
    std::vector<std::string> names;
    std::vector<double> latitudes;
    std::vector<double> longitudes;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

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
    const std::string longName(31, 'L');
    const std::string longNotes(260, 'n');
    struct Case {
        std::string what;
        std::string bytes;
        std::vector<ReadMessage> problems;  // texts with "{path}" for the path
        std::vector<ReadMessage> warnings;
    };
    const std::vector<Case> cases = {
        {"clean", "Name,Latitude,Longitude,Notes\r\nA,1,2\r\n", {}, {}},
        {"blank lines count in the physical line, not in the box's",
         "\n\nA,1,2\n\n12\n",
         {{5, "", "{line 2}"}},
         {}},
        {"a rejected latitude names the waypoint",
         "A,1,2\r\nBad Ragaz,4x.5,9.5,Spa\r\n",
         {{2, "Bad Ragaz", "Invalid data : 4X.5"}},
         {}},
        {"a latitude beyond 90 and a blank longitude",
         "P,91,\n",
         {{1, "P", "Value for DEG may not exceed 90"}, {1, "P", "Blank input not allowed"}},
         {}},
        {"a quoted name is shown unquoted",
         "\"Smith, \"\"J\"\"\",1.5 x,2\n",
         {{1, "Smith, \"J\"", "No data allowed after ddd.ddd"}},
         {}},
        {"a Windows-1252 name is shown in UTF-8",
         "K\xF6ln,1,x\n",
         {{1, "K\xC3\xB6ln", "Invalid data : X"}},
         {}},
        {"cut name and notes",
         longName + ",1,2," + longNotes + "\n",
         {},
         {{1, longName, "name cut to 29 characters"},
          {1, longName, "notes cut to 249 characters"}}},
        {"a character Windows-1252 cannot hold",
         "Snow \xE2\x98\x83,1,2\n",
         {},
         {{1, "Snow \xE2\x98\x83",
           "name holds characters that Windows-1252 can not hold; each became \"?\""}}},
        {"a question mark of the file's own is no warning", "Where?,1,2,\xC3\xA9?\n", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.Write("trip.csv", c.bytes);
        RecordingReport report;
        EXPECT_EQ(ReadTextFileReporting(path, report), kReadOk);
        std::vector<ReadMessage> problems = c.problems;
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
    const Snapshot window = ListNow();

    RecordingReport report;
    ASSERT_EQ(ReadTextFileReporting(path, report), kReadOk);
    EXPECT_EQ(ListNow(), window);
    std::vector<std::string> texts;
    for (const ReadMessage& problem : report.reported.problems) texts.push_back(problem.text);
    EXPECT_EQ(texts, boxes.texts);
    EXPECT_EQ(texts.size(), 4u);
}

TEST(TextReaderReport, FileProblemsHaveNoLine) {
    TempFolder folder;
    RecordingReport report;
    EXPECT_EQ(ReadTextFileReporting(folder.File("missing.csv"), report), kReadFailed);
    ASSERT_EQ(report.reported.problems.size(), 1u);
    EXPECT_EQ(report.reported.problems[0].line, 0u);
    EXPECT_TRUE(report.reported.problems[0].text.starts_with("Error opening input file. "));
    EXPECT_EQ(waypoints::RecordCount(), 0u);
}

TEST(TextReaderReport, BytesAlreadyReadGiveWhatTheFileGives) {
    TempFolder folder;
    const std::string bytes = "\xEF\xBB\xBFZ\xC3\xBCrich,47 22 N,8 33 E,See\r\nX,y,1\r\n";
    const std::string path = folder.Write("trip.csv", bytes);
    RecordingReport fromFile;
    ASSERT_EQ(ReadTextFileReporting(path, fromFile), kReadOk);
    const Snapshot file = ListNow();
    RecordingReport fromBytes;
    ASSERT_EQ(ReadTextBytesReporting(bytes, path, fromBytes), kReadOk);
    EXPECT_EQ(ListNow(), file);
    EXPECT_EQ(fromBytes.reported.problems, fromFile.reported.problems);
    EXPECT_EQ(fromBytes.reported.problems.size(), 1u);
}

// Records of the usual lines are made in the pass that finds the lines, the
// rest after it: whatever the mix, every line gives in its file the records
// and messages it gives alone, in the file's order.
TEST(TextReaderReport, EachLineGivesInItsFileWhatItGivesAlone) {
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
    struct Alone {
        std::vector<ReadMessage> messages;  // problems, then warnings
        std::vector<std::string> records;   // each record's fields, told apart
    };
    const auto read = [](const std::string& bytes) {
        RecordingReport report;
        EXPECT_EQ(ReadTextBytesReporting(bytes, "trip.csv", report), kReadOk);
        Alone got{report.reported.problems, {}};
        got.messages.insert(got.messages.end(), report.reported.warnings.begin(),
                            report.reported.warnings.end());
        for (std::size_t n = 1; n <= waypoints::RecordCount(); ++n)
            got.records.push_back(
                waypoints::Name(n) + "|" + std::to_string(waypoints::Latitude(n)) + "|" +
                std::to_string(waypoints::Longitude(n)) + "|" + waypoints::Notes(n));
        return got;
    };
    std::vector<Alone> alone;
    for (const std::string& line : lines) alone.push_back(read(line + "\n"));

    std::mt19937 random(14);
    for (int file = 0; file < 300; ++file) {
        const auto count = std::uniform_int_distribution<std::size_t>(1, 12)(random);
        const std::string end = file % 2 == 0 ? "\n" : "\r\n";
        std::string bytes;
        Alone expected;
        std::vector<ReadMessage> warnings;
        for (std::size_t physical = 1; physical <= count; ++physical) {
            const std::size_t pick =
                std::uniform_int_distribution<std::size_t>(0, lines.size() - 1)(random);
            bytes += lines[pick] + end;
            for (ReadMessage message : alone[pick].messages) {
                message.line = physical;
                const std::string first = LineProblem(1, "trip.csv");
                if (message.text == first) message.text = LineProblem(physical, "trip.csv");
                const bool problem =
                    !message.text.ends_with("characters") && !message.text.ends_with("\"?\"");
                (problem ? expected.messages : warnings).push_back(message);
            }
            expected.records.insert(expected.records.end(), alone[pick].records.begin(),
                                    alone[pick].records.end());
        }
        expected.messages.insert(expected.messages.end(), warnings.begin(), warnings.end());
        SCOPED_TRACE(bytes);
        const Alone got = read(bytes);
        EXPECT_EQ(got.records, expected.records);
        EXPECT_EQ(got.messages, expected.messages);
    }
}

}  // namespace
}  // namespace zentrip
