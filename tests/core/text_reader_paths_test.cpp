// The text reader makes the records of usual lines a quiet way and those of
// the others the general way; over generated files both make the same
// records, problems, warnings and boxes.

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "csv/read_report.h"
#include "csv/text_reader.h"
#include "csv/text_reader_paths.h"
#include "platform/input_file.h"
#include "shared_values.h"
#include "support/quiet_records_off.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "text/windows1252.h"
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

// Reads texts as `pieces` says while it lives.
class PiecesSetting {
  public:
    explicit PiecesSetting(text_reading::Pieces pieces) : before_(text_reading::ReadingInPieces()) {
        text_reading::SetReadingInPieces(pieces);
    }
    PiecesSetting(const PiecesSetting&) = delete;
    PiecesSetting& operator=(const PiecesSetting&) = delete;
    ~PiecesSetting() { text_reading::SetReadingInPieces(before_); }

  private:
    text_reading::Pieces before_;
};

// Every text read in pieces of `bytes` bytes, or none.
text_reading::Pieces PiecesOf(std::size_t bytes) {
    return {0, bytes};
}
constexpr text_reading::Pieces kOnePass{SIZE_MAX, 1};

// The readings of `file` that must all agree: from bytes the list copies
// and from a file it holds (where names and notes are converted in place),
// through a report and through boxes answered by `answer`.
std::vector<Reading> Readings(const std::string& file, const TextDialect& dialect,
                              TempFolder& folder, Unscripted answer) {
    const std::string path = folder.Write("in.csv", file);
    RecordingReport report;
    Reading fromFile;
    fromFile.result = ReadTextFileReporting(path, report, dialect);
    fromFile.records = Records();
    fromFile.messages = std::move(report.messages);
    return {ReadReporting(file, dialect), fromFile, ReadWithBoxes(path, dialect, answer)};
}

// Files whose lines fall at the borders of small pieces in every way: the
// generated ones, and some whose first line that is not blank is a heading
// row or could be one, after blank lines that fill whole pieces.
std::vector<std::string> FilesForPieces(std::mt19937_64& random, char separator) {
    const std::string s(1, separator);
    std::vector<std::string> files = {
        "\n\n\r\n   \nName" + s + "Latitude" + s + "Longitude" + s + "Notes\nA" + s + "1" + s +
            "2\n",
        "\n\n\n\nZ\xC3\xBCrich" + s + s + s + "\xC3\xA9t\xC3\xA9\nB" + s + "3" + s + "4\n",
        "\r\n\r\n\"Caf\xC3\xA9 \"\"x\"\"\"" + s + "N 47 22" + s + "8 32 E" + s + "\"q\"\"d\"\r\n",
        "A" + s + "1" + s + "2\nno delimiter here\nZ\xC3\xBCrich" + s + "5" + s + "6" + s +
            "n\xC3\xB6te\nC" + s + "abc" + s + "7\n\xC3\x84" + s + "8" + s + "9\n",
        // Carriage returns inside quotes: the line kept without them and its
        // name and notes converted take more than the line's own bytes.
        "\"A\r\xC3\xA9\"" + s + "1" + s + "2" + s + "\"n\r\xC3\xB6\xC3\xB6\"\n\"B\r\r\"" + s + "3" +
            s + "4\n",
    };
    for (int i = 0; i < 150; ++i) files.push_back(GeneratedFile(random, separator));
    return files;
}

// A large text is read in pieces side by side, each line's record made
// quietly where it can be, and stored in order: the records, messages in
// their order, boxes and answers are those of reading it in one pass,
// whichever lines fall at the pieces' borders.
TEST(TextReaderPaths, PiecesReadSideBySideReadAsOnePass) {
    TempFolder folder;
    std::mt19937_64 random(20261226);
    for (const Delimiter delimiter : {Delimiter::Comma, Delimiter::Semicolon}) {
        const TextDialect dialect{delimiter};
        const std::vector<std::string> files = FilesForPieces(random, dialect.FieldSeparator());
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i]);
            const Unscripted answer = i % 2 == 0 ? Unscripted::Agree : Unscripted::Decline;
            std::vector<Reading> onePass;
            {
                const PiecesSetting serial(kOnePass);
                onePass = Readings(files[i], dialect, folder, answer);
            }
            for (const std::size_t bytes : {1, 9, 40, 4096}) {
                SCOPED_TRACE(bytes);
                const PiecesSetting pieces(PiecesOf(bytes));
                ASSERT_EQ(Readings(files[i], dialect, folder, answer), onePass);
            }
        }
    }
}

// `count` lines that each make a record, line `unusual` (from 1) with a
// coordinate the quiet way leaves to the general one, then `empty` empty
// rows.
std::string ManyLines(std::size_t count, std::size_t unusual, std::size_t empty) {
    std::string file;
    for (std::size_t k = 1; k <= count; ++k)
        file += "W\xC3\xA4 " + std::to_string(k) + (k == unusual ? ",abc" : ",1.5") +
                ",-2.25,n\xC3\xB6tes\n";
    for (std::size_t k = 0; k < empty; ++k) file += ",,,\n";
    return file;
}

// Around the most waypoints a database holds, a file read in pieces is
// refused or read as in one pass, whether or not a line before the limit
// stops the quiet way.
TEST(TextReaderPaths, PiecesReadAsOnePassAroundTheMostWaypoints) {
    TempFolder folder;
    const std::size_t most = kMaxWaypoints;
    const struct {
        std::size_t count, unusual, empty;
    } cases[] = {{most, 0, 3}, {most + 1, 0, 0}, {most + 1, 17, 0}, {most, most / 2, 2}};
    for (const auto& c : cases) {
        const std::string file = ManyLines(c.count, c.unusual, c.empty);
        SCOPED_TRACE(std::to_string(c.count) + " " + std::to_string(c.unusual));
        std::vector<Reading> onePass;
        {
            const PiecesSetting serial(kOnePass);
            onePass = Readings(file, {}, folder, Unscripted::Agree);
        }
        const PiecesSetting pieces(PiecesOf(64 << 10));
        const std::vector<Reading> inPieces = Readings(file, {}, folder, Unscripted::Agree);
        ASSERT_EQ(inPieces, onePass);
        // The cases are what they say: refused beyond the limit, else read whole.
        EXPECT_EQ(inPieces[0].records.size(), c.count > most ? 0u : c.count);
    }
}

// `text` quoted, its quotes doubled.
std::string QuotedField(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

// Every character of Windows-1252, in UTF-8, in names and notes, quoted or
// not, and random texts of them, in a file large enough to be mapped and of
// lines long enough (notes padded out) to be converted where they stand, or,
// read in pieces, into copies with the pages read given back: read from the
// file, they give what bytes the list copies give, and the file keeps its
// bytes.
TEST(TextReaderPaths, NamesAndNotesConvertedInPlaceAreThoseOfCopies) {
    std::vector<std::string> letters;
    for (int byte = 0x20; byte <= 0xFF; ++byte)
        if (byte != 0x7F && !IsUndefinedInWindows1252(static_cast<char>(byte)))
            letters.push_back(Windows1252ToUtf8(std::string(1, static_cast<char>(byte))));
    std::mt19937_64 random(1252);
    const std::string padding(170, 'p');
    std::string file;
    for (const std::string& letter : letters)
        file += QuotedField("N" + letter + letter) + ",47.5,-8.25," +
                QuotedField("notes " + letter + " and " + letter + padding) + "\n" +
                (letter == "," || letter == "\"" ? "x" : "\xC3\x84" + letter) + ",1,2," + letter +
                "\r\n";
    for (int k = 0; k < 400; ++k) {
        std::string name, notes;
        for (std::size_t i = random() % 12; i > 0; --i) name += Pick(random, letters);
        for (std::size_t i = random() % 60; i > 0; --i) notes += Pick(random, letters);
        file += QuotedField(name) + ",-1.5,2.5," + QuotedField(notes + padding) + "\n";
    }
    ASSERT_GE(file.size(), kSmallestMappedInput);
    ASSERT_GE(file.size() / (2 * letters.size() + 400), 160u);  // long lines
    TempFolder folder;
    for (const std::size_t bytes : {SIZE_MAX, std::size_t{1} << 12, std::size_t{1} << 15}) {
        const PiecesSetting pieces({bytes == SIZE_MAX ? SIZE_MAX : 0, bytes});
        const std::vector<Reading> readings = Readings(file, {}, folder, Unscripted::Agree);
        EXPECT_EQ(readings[1], readings[0]);
        EXPECT_EQ(readings[2].records, readings[0].records);
        EXPECT_EQ(readings[0].records.size(), 2 * letters.size() + 400);
        EXPECT_EQ(testing::ReadBytes(folder.File("in.csv")), file);
    }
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
