// The text reader makes the records of usual lines a quiet way and those of
// the others the general way; over generated files both make the same
// records, problems, warnings and boxes.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "csv/read_report.h"
#include "csv/text_reader.h"
#include "csv/text_reader_paths.h"
#include "support/quiet_records_off.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {
namespace {

using testing::QuietRecordsOff;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;
using testing::Unscripted;

class RecordingReport final : public ReadReport {
  public:
    void Problem(ReadMessage message) override { messages.push_back(std::move(message)); }
    void Warning(ReadMessage message) override {
        message.text = "warning: " + message.text;
        messages.push_back(std::move(message));
    }
    std::vector<ReadMessage> messages;
};

// What a reading left: its result, each record with the bits of its
// coordinates (a negative zero is no zero), and what it told.
struct Reading {
    std::int16_t result = 0;
    std::vector<std::string> records;
    std::vector<ReadMessage> messages;
    std::vector<Box> boxes;
    friend bool operator==(const Reading&, const Reading&) = default;
};

std::vector<std::string> Records() {
    std::vector<std::string> records;
    for (std::size_t n = 1; n <= waypoints::RecordCount(); ++n)
        records.push_back(waypoints::Name(n) + "|" +
                          std::to_string(std::bit_cast<std::uint64_t>(waypoints::Latitude(n))) +
                          "|" +
                          std::to_string(std::bit_cast<std::uint64_t>(waypoints::Longitude(n))) +
                          "|" + waypoints::Notes(n));
    return records;
}

Reading ReadReporting(const std::string& bytes, const TextDialect& dialect) {
    RecordingReport report;
    Reading reading;
    reading.result = ReadTextBytesReporting(std::string_view(bytes), "in.csv", report, dialect);
    reading.records = Records();
    reading.messages = std::move(report.messages);
    return reading;
}

// Through the boxes, answering Retry and Yes or Cancel and No by `answer`.
Reading ReadWithBoxes(const std::string& path, const TextDialect& dialect, Unscripted answer) {
    ScriptedMessageBoxes boxes(answer);
    Reading reading;
    reading.result = ReadTextFile(path, boxes, dialect);
    reading.records = Records();
    reading.boxes = boxes.shown();
    return reading;
}

// Fields of every kind the two ways tell apart: usual coordinates and
// others, rejected ones, marks, quotes, separators of both dialects, names
// and notes too long to keep, and characters beyond ASCII in either code.
const std::vector<std::string> kNames = {
    "Home",
    "Z\xC3\xBCrich",
    "Z\xFCrich",
    std::string(40, 'n'),
    "",
    "\"Quoted, name\"",
    " padded ",
    "a;b",
    "\"say \"\"hi\"\"\"",
    "\xE2\x82\xAC",
    "\xE4\xB8\xAD",
    std::string(29, 'm'),
};
const std::vector<std::string> kCoordinates = {
    "47.3769",
    "-8.54",
    "N 47 22 36.84",
    "8 32 W",
    "12,5",
    "abc",
    "91",
    "-90.5",
    "180.1",
    "47\xB0 22'",
    "E 31 15",
    "+31.25",
    "",
    "1e5",
    "12 60",
    "0",
    "-0",
    "\"47.5\"",
    "S 12 30,5",
    "123456789012345678",
    "N 90 0 1",
    "w 0",
    "47\xC2\xB0 22.5' N",
    "\"8 32' 10\"\" E\"",
    "31 15 E'",
};
const std::vector<std::string> kNotes = {
    "",           "note",  std::string(300, 'x'), std::string(249, 'y'), "\xE9t\xE9",
    "\"q\"\"d\"", "a,b;c", "\xC3\xA9t\xC3\xA9",   "\xF0\x9F\x98\x80",
};

template <typename T>
const T& Pick(std::mt19937_64& random, const std::vector<T>& from) {
    return from[random() % from.size()];
}

std::string GeneratedLine(std::mt19937_64& random, char separator) {
    switch (random() % 12) {
        case 0:
            return "";
        case 1:
            return std::string(3, separator);
        case 2:
            return "Name" + std::string(1, separator) + "Latitude" + separator + "Longitude";
        default:
            break;
    }
    const std::string fields[] = {Pick(random, kNames), Pick(random, kCoordinates),
                                  Pick(random, kCoordinates), Pick(random, kNotes),
                                  Pick(random, kNotes)};
    const std::size_t count = 1 + random() % 5;
    std::string line = random() % 8 == 0 ? "  " : "";
    for (std::size_t i = 0; i < count; ++i)
        line += (i > 0 ? std::string(1, separator) : "") + fields[i];
    return line;
}

std::string GeneratedFile(std::mt19937_64& random, char separator) {
    std::string file = random() % 6 == 0 ? "\xEF\xBB\xBF" : "";
    const std::size_t lines = random() % 24;
    for (std::size_t i = 0; i < lines; ++i)
        file += GeneratedLine(random, separator) + (random() % 3 == 0 ? "\r\n" : "\n");
    return file;
}

TEST(TextReaderPaths, TheQuietAndTheGeneralWayReadGeneratedFilesAlike) {
    TempFolder folder;
    const std::string path = folder.Write("in.csv", "");
    std::mt19937_64 random(20261225);
    std::size_t withRecords = 0;
    for (const Delimiter delimiter : {Delimiter::Comma, Delimiter::Semicolon}) {
        const TextDialect dialect{delimiter};
        for (int i = 0; i < 600; ++i) {
            const std::string file = GeneratedFile(random, dialect.FieldSeparator());
            SCOPED_TRACE(file);
            const Reading quiet = ReadReporting(file, dialect);
            Reading general;
            {
                const QuietRecordsOff off;
                general = ReadReporting(file, dialect);
            }
            ASSERT_EQ(quiet, general);
            if (!quiet.records.empty()) ++withRecords;

            folder.Write("in.csv", file);
            const Unscripted answer = i % 2 == 0 ? Unscripted::Agree : Unscripted::Decline;
            const Reading quietBoxes = ReadWithBoxes(path, dialect, answer);
            Reading generalBoxes;
            {
                const QuietRecordsOff off;
                generalBoxes = ReadWithBoxes(path, dialect, answer);
            }
            ASSERT_EQ(quietBoxes, generalBoxes);
        }
    }
    // The files were varied enough for the comparison to mean something.
    EXPECT_GT(withRecords, 800u);
}

// The switch is a test's alone: it is on unless a test turns it off.
TEST(TextReaderPaths, TheQuietWayIsOnOutsideATestThatTurnsItOff) {
    EXPECT_TRUE(text_reading::QuietRecordsOn());
    {
        const QuietRecordsOff off;
        EXPECT_FALSE(text_reading::QuietRecordsOn());
    }
    EXPECT_TRUE(text_reading::QuietRecordsOn());
}

}  // namespace
}  // namespace zentrip
