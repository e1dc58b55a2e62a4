/*
 * Runs conversions between text, GPX and waypoint databases on real files in scratch folders, and
 * checks the result, the bytes written and what the user is told. The fixture's Run builds a job
 * and its ports from the fixture's members, so a test writes inputs, scripts the replies of the
 * message boxes, calls Run and compares. Messages are seen twice: in the returned result and in
 * the fixture's told list, which the message port fills. Separate tests cover a file that appears
 * in the middle of a conversion, output held back for a later commit, and how warning texts are
 * sorted into kinds.
 */
#include "convert/conversion_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gpx/gpx_reader.h"
#include "pdb/pdb_layout.h"
#include "platform/error_text.h"
#include "platform/file_lookup.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "platform/utf8_path.h"
#include "support/pdb_bytes.h"
#include "support/read_as_west.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"

namespace zentrip {
namespace {

using testing::DatabaseBytes;
using testing::ReadAsWestText;
using testing::ReadBytes;
using testing::RecordBytes;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;

// A conversion of files in a scratch folder, its messages told in order.
class ConversionJobTest : public ::testing::Test {
  protected:
    // An absent output makes the job a check of the input. The bare file name is passed beside the
    // full path, which is why expected texts say "in.csv" and not the scratch folder's path. The
    // boxes, the lookup and told are the fixture's own, so what one call leaves in them is still
    // there for the next call in the same test.
    ConversionResult Run(const std::string& input, std::optional<std::string> output,
                         ConversionOptions options = {}, TextDialect dialect = {}) {
        const ConversionJob job{folder.File(input),
                                output ? std::optional(folder.File(*output)) : std::nullopt,
                                input,
                                Direction::Guess,
                                dialect,
                                std::move(options),
                                telling};
        // The callback captures this and appends to told, so the ports must not outlive the
        // fixture. The last port stays empty.
        const ConversionPorts ports{
            boxes,
            files,
            [this](const ConversionMessage& message) { told.push_back(message); },
            {}};
        return RunConversion(job, ports);
    }
    bool Exists(const std::string& name) const {
        return std::filesystem::exists(folder.path() / name);
    }

    // Counts the entries directly in the scratch folder; the default-constructed iterator is the
    // end. Tests use it to show that no temporary or partial output stays behind.
    std::size_t Files() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(folder.path()), {}));
    }

    TempFolder folder;
    ScriptedMessageBoxes boxes;
    SystemFileLookup files;
    // Grows with each message sent through the port and is not emptied by Run. A test that runs
    // several conversions has to clear it before comparing it with one result.
    std::vector<ConversionMessage> told;
    // Read when Run builds its job, so a test that loops over both ways sets it before the call. A
    // loop over kTellings ends with Boxes, and a test that goes on in messages must set it back.
    Telling telling = Telling::Messages;
};

constexpr Telling kTellings[] = {Telling::Messages, Telling::Boxes};

// Names the way of telling in trace output, so a failure inside a loop over kTellings says which
// of the two passes broke.
const char* NameOf(Telling telling) {
    return telling == Telling::Boxes ? "the window's boxes" : "messages";
}

TEST_F(ConversionJobTest, TextIntoGpxPassesThroughTheDatabasesFieldsWithAWarningForEachChange) {
    // Longer than the 249 characters that notes may keep, so that the cut shows both in a warning
    // and in the written file.
    const std::string longNotes(260, 'n');
    folder.Write("trip.csv",
                 "Name,Latitude,Longitude,Notes\r\n"
                 "Camp,45.5,-122.25,lake\r\n\r\n"
                 "North Ridge Lookout Over The Valley,46,121.5,caf\xC3\xA9 \xE4\xB8\xAD\r\n"
                 "Pass,47,121," +
                     longNotes + "\r\n");
    const ConversionResult result = Run("trip.csv", "trip.gpx");
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(result.formats, (ChosenFormats{FormatKind::Text, FormatKind::Gpx}));
    EXPECT_EQ(result.waypoints, 3u);
    const std::vector<ConversionMessage> expected = {
        {MessageKind::NameCut, 4, 0, "North Ridge Lookout Over The Valley",
         "name cut to 29 characters"},
        {MessageKind::LetterReplaced, 4, 0, "North Ridge Lookout Over The Valley",
         "notes holds characters that Windows-1252 can not hold; each became \"?\""},
        {MessageKind::NotesCut, 5, 0, "Pass", "notes cut to 249 characters"},
        {MessageKind::ReadAsWest, 0, 0, "",
         ReadAsWestText(
             2, {"line 4 \"North Ridge Lookout Over The Valley\": 121.5", "line 5 \"Pass\": 121"},
             true)},
    };
    EXPECT_EQ(result.messages, expected);
    EXPECT_EQ(told, expected);
    EXPECT_EQ(result.Problems(), 0u);
    EXPECT_EQ(result.Warnings(), 4u);
    EXPECT_EQ(result.readAsWest, (std::vector<WestReading>{{2, 4}, {3, 5}}));

    const std::string gpx = ReadBytes(folder.File("trip.gpx"));
    EXPECT_NE(gpx.find("<name>trip</name>"), std::string::npos) << gpx;
    // The first 29 characters end with the space after "The", and that space is kept.
    EXPECT_NE(gpx.find("<name>North Ridge Lookout Over The </name>"), std::string::npos);
    // Windows-1252 has the accented e, which comes back as UTF-8, but not the Chinese character.
    // Its three UTF-8 bytes become a single question mark, not three.
    EXPECT_NE(gpx.find("<cmt>caf\xC3\xA9 ?</cmt>"), std::string::npos);
    EXPECT_NE(gpx.find("<cmt>" + std::string(249, 'n') + "</cmt>"), std::string::npos);
}

TEST_F(ConversionJobTest, ARejectedCoordinateIsStoredAsZeroOnlyWhenLenient) {
    folder.Write("bad.csv", "Camp,north,2\r\n");
    // Strict has to run first: a bad.gpx left by the lenient run would make the check that the
    // strict run writes no file fail.
    for (const bool lenient : {false, true}) {
        SCOPED_TRACE(lenient ? "lenient" : "strict");
        told.clear();
        const ConversionResult result = Run("bad.csv", "bad.gpx", {lenient, false, {}});
        EXPECT_EQ(result.converted, lenient);
        EXPECT_EQ(Exists("bad.gpx"), lenient);
        ASSERT_EQ(result.messages.size(), 2u);
        // The input gives two messages: "north" is no latitude, and the bare longitude 2 is read
        // as west. The rejected latitude is a problem in both modes; being lenient changes whether
        // the file is written, not how the message counts.
        EXPECT_EQ(result.messages[1].kind, MessageKind::ReadAsWest);
        EXPECT_EQ(result.messages[0].kind, MessageKind::CoordinateStoredAsZero);
        EXPECT_EQ(result.messages[0].line, 1u);
        EXPECT_EQ(result.messages[0].name, "Camp");
        EXPECT_TRUE(result.messages[0].IsProblem());
        EXPECT_EQ(result.Problems(), 1u);
    }
    // Looks at the file of the lenient run, the last in the loop: the rejected latitude became 0,
    // and the longitude 2 became -2 by the reading as west.
    EXPECT_NE(ReadBytes(folder.File("bad.gpx")).find("<wpt lat=\"0\" lon=\"-2\">"),
              std::string::npos);
}

TEST_F(ConversionJobTest, TheDialectOfTheJobReadsTheText) {
    // With the semicolon as delimiter the comma is free to be the decimal mark, so "45,5" is 45.5
    // and not two fields.
    folder.Write("semi.csv", "Camp;45,5;-122,25;lake\r\n");
    const ConversionResult result =
        Run("semi.csv", "semi.gpx", {}, TextDialect{Delimiter::Semicolon});
    ASSERT_TRUE(result.converted);
    EXPECT_NE(ReadBytes(folder.File("semi.gpx")).find("<wpt lat=\"45.5\" lon=\"-122.25\">"),
              std::string::npos);
}

TEST_F(ConversionJobTest, GpxIntoTextTellsWhatWasSkipped) {
    // GPX reading depends on the build, so the test is skipped, not failed, where it is absent.
    if (!CanReadGpx()) GTEST_SKIP() << "this build reads no GPX";
    folder.Write("walk.gpx",
                 "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n"
                 "<wpt lat=\"45.5\" lon=\"-122.25\"><name>Camp</name><desc>lake</desc></wpt>\n"
                 "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>\n</gpx>\n");
    const ConversionResult result = Run("walk.gpx", "walk.csv");
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(result.formats, (ChosenFormats{FormatKind::Gpx, FormatKind::Text}));
    // The text output has no heading row and writes coordinates with six decimals; the waypoint's
    // desc element ends up as the notes.
    EXPECT_EQ(ReadBytes(folder.File("walk.csv")), "Camp,45.500000,-122.250000,lake\r\n");
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].kind, MessageKind::Skipped);
    EXPECT_EQ(result.messages[0].line, 4u);
    EXPECT_EQ(told, result.messages);
}

TEST_F(ConversionJobTest, ADeclinedQuestionKeepsTheOldFile) {
    folder.Write("trip.csv", "Camp,45.5,-122.25,lake\r\n");
    const std::string old = folder.Write("trip.gpx", "old");
    // The answer inside the Box is part of what the shown box must match; the second argument is
    // the reply the script gives. Here both are No, while other tests expect the same box and
    // reply Yes.
    boxes.Expect(Box{"Destination file trip.gpx already exist!  Overwrite?", Buttons::YesNo,
                     Icon::None, "Confirmation", Answer::No},
                 Answer::No);
    const ConversionResult result = Run("trip.csv", "trip.gpx");
    EXPECT_FALSE(result.converted);
    EXPECT_EQ(ReadBytes(old), "old");
}

// A held output is written whole and left for the caller: the old file stays
// until the commit, which gives the bytes a conversion committed by itself
// writes; dropped, it leaves the old file and nothing else.
TEST_F(ConversionJobTest, AHeldOutputReplacesTheOldFileOnlyWhenCommitted) {
    // The second row has a quoted comma and a longitude with its letter, so the comparison of
    // bytes further down also covers quoting and an eastern longitude.
    folder.Write("trip.csv", "Camp,45.5,-122.25,lake\r\nHut,46.25,7.5 E,\"on, the ridge\"\r\n");
    folder.Write("trip.pdb", DatabaseBytes({RecordBytes("Camp", 45.5, -122.25, "lake")}));
    struct Case {
        std::string input;
        std::string output;
        bool database;
    };
    const std::vector<Case> cases = {
        {"trip.csv", "held.pdb", true},
        {"trip.pdb", "held.csv", false},
        {"trip.csv", "held.gpx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " into " + c.output);
        ConversionOptions agreed;
        // The question about an existing file is still scripted for the held runs below, although
        // they copy this option. Agreement given beforehand does not stand in for that question.
        agreed.replaceAgreed = true;
        ASSERT_TRUE(Run(c.input, c.output, agreed).converted);
        // What a conversion that commits by itself writes; a committed held output must match it
        // byte for byte.
        const std::string alone = ReadBytes(folder.File(c.output));
        ConversionOptions held = agreed;
        held.holdOutput = true;
        for (const bool commit : {false, true}) {
            // Puts the old content back for each round, since the run above has just written the
            // output. The question about overwriting needs a file to be there as well.
            folder.Write(c.output, "old");
            boxes.Expect(Box{"Destination file " + c.output + " already exist!  Overwrite?",
                             Buttons::YesNo, Icon::None, "Confirmation", Answer::No},
                         Answer::Yes);
            ConversionResult result = Run(c.input, c.output, held);
            ASSERT_TRUE(result.converted);
            ASSERT_TRUE(result.heldOutput);
            EXPECT_EQ(result.heldOutput->destination, folder.File(c.output));
            EXPECT_EQ(result.heldOutput->database, c.database);
            // Although the user said Yes and the conversion succeeded, the destination has not
            // been touched yet; a held output changes it at the commit and no sooner.
            EXPECT_EQ(ReadBytes(folder.File(c.output)), "old");
            if (commit) {
                ReplacementGroup group(folder.path());
                // Commit takes pointers to the held files and gives back one error code for each;
                // a default one means success. The result goes on owning the file, so it must live
                // until Commit has returned.
                EXPECT_EQ(group.Commit({&result.heldOutput->file}),
                          std::vector<std::error_code>{std::error_code()});
            }
            // Dropping the held output must come after the commit. Without a commit it discards
            // the new bytes and the old file stays; after one, the committed file must survive it.
            result.heldOutput.reset();
            EXPECT_EQ(ReadBytes(folder.File(c.output)), commit ? alone : "old");
        }
        // With the output gone, the two inputs are what should be left. A higher count would mean
        // that a held or committed output had left a temporary file behind.
        std::filesystem::remove(folder.path() / c.output);
        EXPECT_EQ(Files(), 2u);
    }
}

// A held output's failed commit is told in the words its writer would have used.
TEST(HeldOutput, AFailedCommitIsToldInItsWritersWords) {
    struct Case {
        bool database;
        std::error_code error;
        std::string message;
    };
    const std::string path = "/data/trip.out";
    // For a plain error the database flag picks the wording: the database text names the full
    // path, the other names no file. A destination that appeared is told the same way for both,
    // with the bare file name. The system's part of the text comes from DescribeError, as it can
    // differ between platforms.
    const std::vector<Case> cases = {
        {true, std::make_error_code(std::errc::io_error),
         "Error creating file /data/trip.out. " +
             DescribeError(std::make_error_code(std::errc::io_error))},
        {false, std::make_error_code(std::errc::io_error),
         "Error creating output file. " + DescribeError(std::make_error_code(std::errc::io_error))},
        {true, FileError::destination_appeared,
         "Destination file trip.out appeared while converting; it was not replaced."},
        {false, FileError::destination_appeared,
         "Destination file trip.out appeared while converting; it was not replaced."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Only the destination and the flag are filled in: the message needs no held file, and
        // nothing at the path has to exist.
        HeldOutput held;
        held.destination = path;
        held.database = c.database;
        EXPECT_EQ(held.FailureMessage(c.error), c.message);
    }
}

TEST_F(ConversionJobTest, ACheckReadsAndWritesNothing) {
    folder.Write("trip.pdb", DatabaseBytes({RecordBytes("Camp", 45.5, -122.25, "lake"),
                                            RecordBytes("Pass", 47, -121, "")}));
    folder.Write("trip.csv", "Camp,45.5,-122.25,lake\r\nPass,x,1\r\n");
    const ConversionResult database = Run("trip.pdb", std::nullopt);
    EXPECT_TRUE(database.converted);
    EXPECT_EQ(database.formats.input, FormatKind::Database);
    EXPECT_EQ(database.waypoints, 2u);
    const ConversionResult text = Run("trip.csv", std::nullopt);
    // "x" is no latitude, which is a problem, so the check fails; the waypoint still counts, which
    // gives 2. The bare longitude 1 is no second problem, as reading it as west is a warning.
    EXPECT_FALSE(text.converted);
    EXPECT_EQ(text.waypoints, 2u);
    EXPECT_EQ(text.Problems(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST_F(ConversionJobTest, AnInputThatDoesNotOpenIsAProblemShownInABox) {
    // The box is expected although the job tells by messages. A failure to open the input goes to
    // a box in that mode too, and the message port then stays silent so that it is not told twice.
    boxes.Expect(InfoBox("Could not find the input PDB file"));
    const ConversionResult result = Run("missing.pdb", "missing.csv");
    EXPECT_FALSE(result.converted);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].kind, MessageKind::Problem);
    EXPECT_TRUE(told.empty());  // the box told it
    EXPECT_FALSE(Exists("missing.csv"));
}

// A file that is no text is refused by its first bytes with one message,
// the same in a box of the window and on the command line, and nothing is written.
TEST_F(ConversionJobTest, AnInputThatIsNoTextIsNamedForWhatItLooksLike) {
    using namespace std::string_literals;
    const std::string saveAsCsv = " Save it as CSV first.";
    const std::string giveText = " Waypoints are read from text (CSV) or GPX files.";
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    // The s suffix keeps the NUL bytes inside these literals, where a plain C string would end at
    // the first. "\x7F" and "ELF" are separate literals because E is a hex digit and would
    // otherwise be read as part of the escape.
    const std::vector<Case> cases = {
        {"an .xlsx workbook", "PK\x03\x04\x14\0\x06\0[Content_Types].xml"s,
         "in.csv is not a text file: it looks like a spreadsheet workbook (.xlsx, .ods)." +
             saveAsCsv},
        {"an .xls workbook", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0"s,
         "in.csv is not a text file: it looks like an Excel 97-2003 workbook (.xls)." + saveAsCsv},
        {"a PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"s,
         "in.csv is not a text file: it looks like a PDF document." + giveText},
        {"a PNG image", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s,
         "in.csv is not a text file: it looks like a PNG image." + giveText},
        {"NUL bytes after a good line",
         "Camp,45.5,-122.25\r\n\x7F"
         "ELF\x02\x01\x01\0\0"s,
         "in.csv is not a text file: it holds NUL bytes, as programs and other binary files do." +
             giveText},
    };
    for (const Telling way : kTellings) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + NameOf(way));
            telling = way;
            // The name ends in .csv for each case, so the message can depend on nothing but the
            // bytes. The last case opens with a good row: a valid start does not get a file with
            // NUL bytes accepted.
            folder.Write("in.csv", c.bytes);
            boxes.Expect(InfoBox(c.message));
            const ConversionResult result = Run("in.csv", "in.pdb");
            EXPECT_FALSE(result.converted);
            const std::vector<ConversionMessage> expected = {
                {MessageKind::Problem, 0, 0, {}, c.message}};
            EXPECT_EQ(result.messages, expected);
            EXPECT_FALSE(Exists("in.pdb"));
        }
    }
}

// A spreadsheet's "Unicode text" export is read as the same text in UTF-8 is.
TEST_F(ConversionJobTest, Utf16TextIsReadAsTheSameTextInUtf8) {
    // "Zürich;47.37;8.54 E" and the like, with a heading row, in UTF-16.
    const std::u16string text =
        u"Name,Latitude,Longitude,Notes\r\nZ\u00FCrich,47.37,8.54 E,See\r\nBern,46.95,7.44 E,\r\n";
    // Both UTF-16 strings start with their byte order mark, FF FE for little-endian and FE FF for
    // big-endian.
    std::string little = "\xFF\xFE", big = "\xFE\xFF", utf8;
    // Splits each unit into two bytes. The u with umlaut, 0x00FC, becomes FC 00 in the
    // little-endian text and 00 FC in the big-endian one. The characters used here each fit in one
    // unit, so no surrogate pairs arise.
    for (const char16_t unit : text) {
        little += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        big += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    }
    utf8 =
        "Name,Latitude,Longitude,Notes\r\nZ\xC3\xBCrich,47.37,8.54 E,See\r\nBern,46.95,7.44 "
        "E,\r\n";
    folder.Write("utf8.csv", utf8);
    ASSERT_TRUE(Run("utf8.csv", "utf8.pdb").converted);
    const std::string expected = ReadBytes(folder.File("utf8.pdb"));
    for (const Telling way : kTellings) {
        for (const auto& [name, bytes] : {std::pair{"little.csv", little}, {"big.csv", big}}) {
            SCOPED_TRACE(std::string(name) + ", " + NameOf(way));
            telling = way;
            folder.Write(name, bytes);
            // The four passes share one output name. Without the removal, later ones would meet an
            // existing file and ask about overwriting, which is not scripted here.
            std::filesystem::remove(folder.path() / "utf16.pdb");
            const ConversionResult result = Run(name, "utf16.pdb");
            ASSERT_TRUE(result.converted);
            // The longitudes carry an E, so not even the warning about reading as west is due; a
            // message here would point to the decoding.
            EXPECT_TRUE(result.messages.empty());
            EXPECT_EQ(result.waypoints, 2u);
            // The database names differ: each is named after its input.
            const std::string written = ReadBytes(folder.File("utf16.pdb"));
            ASSERT_EQ(written.size(), expected.size());
            // Skips the name field at the start of the database and compares the rest. The sizes
            // are asserted equal first, so a missing or extra record shows up as such.
            EXPECT_EQ(written.substr(pdb::kNameSize), expected.substr(pdb::kNameSize));
        }
    }
}

// An input that gives no waypoint is worth a warning; the output is still
// written, as before.
TEST_F(ConversionJobTest, AnInputWithoutWaypointsIsWrittenWithAWarning) {
    folder.Write("empty.csv", "");
    folder.Write("heading.csv", "Name,Latitude,Longitude\r\n\r\n");
    folder.Write("none.pdb", DatabaseBytes({}));
    folder.Write("tracks.gpx",
                 "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n"
                 "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>\n</gpx>\n");
    struct Case {
        const char* input;
        const char* output;
    };
    // Covers an input of no bytes, one with just a heading, a database of zero records and, where
    // GPX can be read, a file holding nothing but a track.
    std::vector<Case> cases = {
        {"empty.csv", "empty.pdb"}, {"heading.csv", "heading.pdb"}, {"none.pdb", "none.csv"}};
    if (CanReadGpx()) cases.push_back({"tracks.gpx", "tracks.pdb"});
    for (const Telling way : kTellings) {
        for (const Case c : cases) {
            SCOPED_TRACE(std::string(c.input) + ", " + NameOf(way));
            telling = way;
            // The second way of telling writes to the same names, so the file from the first is
            // removed to avoid the question about overwriting.
            std::filesystem::remove(folder.path() / c.output);
            const ConversionResult result = Run(c.input, c.output);
            EXPECT_TRUE(result.converted);
            EXPECT_EQ(result.waypoints, 0u);
            const ConversionMessage expected{
                MessageKind::Other, 0, 0, {}, std::string(c.input) + " holds no waypoints."};
            // A GPX file's skipped tracks come first.
            ASSERT_FALSE(result.messages.empty());
            EXPECT_EQ(result.messages.back(), expected);
            // Every message must count as a warning, the skipped track's included; a problem among
            // them would make the two numbers differ.
            EXPECT_EQ(result.Warnings(), result.messages.size());
            EXPECT_TRUE(Exists(c.output));
        }
    }
    // Without waypoints a database still has its fixed part, while a text file is empty, as no
    // heading is written.
    EXPECT_EQ(ReadBytes(folder.File("empty.pdb")).size(), pdb::FileSize(0));
    EXPECT_EQ(ReadBytes(folder.File("none.csv")), "");
    // A check tells it too.
    telling = Telling::Messages;
    const ConversionResult check = Run("empty.csv", std::nullopt);
    EXPECT_TRUE(check.converted);
    EXPECT_EQ(check.Warnings(), 1u);
}

// A file shorter than a database header is named too short rather than by
// a creator code it cannot hold, whether converted or checked.
TEST_F(ConversionJobTest, ADatabaseShorterThanItsHeaderIsNamedTooShort) {
    const std::string whole = DatabaseBytes({RecordBytes("Camp", 45.5, -122.25, "lake")});
    for (const Telling way : kTellings) {
        // Takes an empty file, one cut midway and one a single byte short of the header, which is
        // the largest size that must still be called too short.
        for (const std::size_t size : {std::size_t{0}, std::size_t{50}, pdb::kHeaderSize - 1}) {
            for (const bool check : {false, true}) {
                if (check && way == Telling::Boxes) continue;  // the window checks nothing
                SCOPED_TRACE(std::to_string(size) + (check ? " bytes, checked, " : " bytes, ") +
                             NameOf(way));
                telling = way;
                folder.Write("short.pdb", whole.substr(0, size));
                const std::string message = "short.pdb is too short to be a waypoint database (" +
                                            std::to_string(size) + " bytes).";
                boxes.Expect(InfoBox(message));
                // The explicit optional is needed because the two branches of the conditional must
                // share a type, which std::nullopt and a string literal do not.
                const ConversionResult result = Run(
                    "short.pdb", check ? std::nullopt : std::optional<std::string>("short.csv"));
                EXPECT_FALSE(result.converted);
                EXPECT_EQ(
                    result.messages,
                    (std::vector<ConversionMessage>{{MessageKind::Problem, 0, 0, {}, message}}));
                EXPECT_EQ(Files(), 1u);
            }
        }
    }
}

// Bytes for a record or more after the last record that the list names may
// be waypoints that a record count too small hides: they are left out as
// before, with a warning.
TEST_F(ConversionJobTest, BytesAfterTheLastRecordWarnThatTheCountMayHideWaypoints) {
    const std::string camp = RecordBytes("Camp", 45.5, -122.25, "lake");
    const std::string one = DatabaseBytes({camp});
    const std::string oneAsText = "Camp,45.500000,-122.250000,lake\r\n";
    // One record named of 101: the other 100 follow it.
    std::string hiding = DatabaseBytes(std::vector<std::string>(101, camp));
    // Changes nothing but the stored count, so the list of 101 entries and the records stay in
    // place and the reader is told of one record.
    testing::PutBigEndian(hiding, pdb::kNumRecordsOffset, 1, pdb::kNumRecordsSize);
    // What is left after the first record's offset and its own length. With records of 296 bytes
    // that is 100 * 296 = 29,600, the figure in the warning expected below.
    const std::size_t hidden = hiding.size() - pdb::RecordOffset(101, 1) - pdb::kRecordSize;
    ASSERT_EQ(hidden, 100 * pdb::kRecordSize);
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> warning;
    };
    // The limit is one whole record: 295 extra bytes pass silently and 296 warn. The extra bytes
    // are zeros in both cases, so it is their number that counts and not what they hold.
    const std::vector<Case> cases = {
        {"nothing after", one, std::nullopt},
        {"less than a record after", one + std::string(pdb::kRecordSize - 1, '\0'), std::nullopt},
        {"a record's worth of zeros after", one + std::string(pdb::kRecordSize, '\0'),
         "296 bytes follow the last waypoint: the record count (1) may hide further waypoints."},
        {"100 records after", hiding,
         "29,600 bytes follow the last waypoint: the record count (1) may hide further "
         "waypoints."},
    };
    for (const Telling way : kTellings) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + NameOf(way));
            telling = way;
            folder.Write("in.pdb", c.bytes);
            std::filesystem::remove(folder.path() / "in.csv");
            const ConversionResult result = Run("in.pdb", "in.csv");
            EXPECT_TRUE(result.converted);
            EXPECT_EQ(result.waypoints, 1u);
            // The hidden records must not slip into the output: even with 100 real ones behind it,
            // the text has the one waypoint the count names.
            EXPECT_EQ(ReadBytes(folder.File("in.csv")), oneAsText);
            std::vector<ConversionMessage> expected;
            if (c.warning) expected.push_back({MessageKind::RecordsHidden, 0, 0, {}, *c.warning});
            EXPECT_EQ(result.messages, expected);
            EXPECT_EQ(result.Warnings(), expected.size());
        }
    }
    telling = Telling::Messages;
    folder.Write("in.pdb", hiding);
    // The passes above that told by messages left theirs in told, which would spoil the comparison
    // with this one result.
    told.clear();
    const ConversionResult check = Run("in.pdb", std::nullopt);
    EXPECT_TRUE(check.converted);
    ASSERT_EQ(check.messages.size(), 1u);
    EXPECT_EQ(check.messages[0].kind, MessageKind::RecordsHidden);
    EXPECT_EQ(told, check.messages);
}

// Finds no file at the output and then makes one there, as another program
// would just after the question; every other path is looked up on the system.
class FileAppearingAfterTheQuestion final : public FileLookup {
  public:
    // Keeps a reference to the folder, which must outlive this object; the name is that of the
    // output inside it.
    FileAppearingAfterTheQuestion(const TempFolder& folder, std::string name)
        : folder_(folder), name_(std::move(name)) {}
    // Writes the file and yet reports that none is there, so the conversion goes on without a
    // question while the file already exists. The path must equal folder.File(name) exactly, so
    // the job has to be given its output in that form.
    std::optional<std::string> NameOfFileAt(const std::string& path) override {
        if (path != folder_.File(name_)) return system_.NameOfFileAt(path);
        folder_.Write(name_, "theirs");
        ++appeared;
        return std::nullopt;
    }
    bool NonFileAt(const std::string& path) override { return system_.NonFileAt(path); }
    // Counts the lookups of the output. The test wants exactly 1, which proves that the file did
    // appear and that the output was not looked up again.
    int appeared = 0;

  private:
    const TempFolder& folder_;
    std::string name_;
    SystemFileLookup system_;
};

// From both front ends and in each direction, a file that appears at the
// output after the question found none is kept and named, and nothing else
// stays; only replacing agreed beforehand (--yes) replaces it.
TEST(ConversionJobRace, AFileThatAppearsAfterTheQuestionIsReplacedOnlyWhenAgreed) {
    struct Case {
        const char* input;
        const char* output;
        Telling telling;
        bool agreed;
    };
    const Case cases[] = {
        {"trip.csv", "out.pdb", Telling::Messages, false},
        {"trip.pdb", "out.csv", Telling::Messages, false},
        {"trip.csv", "out.gpx", Telling::Messages, false},
        {"trip.pdb", "out.csv", Telling::Boxes, false},
        {"trip.csv", "out.gpx", Telling::Boxes, false},
        {"trip.csv", "out.pdb", Telling::Messages, true},
        {"trip.pdb", "out.csv", Telling::Messages, true},
        {"trip.csv", "out.gpx", Telling::Messages, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.input) + " into " + test.output +
                     (test.telling == Telling::Boxes ? " in boxes" : " in messages") +
                     (test.agreed ? ", agreed" : ""));
        TempFolder folder;
        folder.Write("trip.csv", "Camp,45.5,-122.25,lake\r\n");
        // Both inputs are written whichever one the case uses, so that the folder's expected
        // listing is the same three names but for the output.
        folder.Write("trip.pdb", DatabaseBytes({RecordBytes("Camp", 45.5, -122.25, "lake")}));
        FileAppearingAfterTheQuestion files(folder, test.output);
        ScriptedMessageBoxes boxes;
        const std::string appeared = "Destination file " + std::string(test.output) +
                                     " appeared while converting; it was not replaced.";
        // Scripted for both ways of telling: a refused replacement is shown in a box even when the
        // job tells by messages. In the agreed cases no box is scripted, as the file is replaced
        // without a word.
        if (!test.agreed) boxes.Expect(InfoBox(appeared));
        ConversionOptions options;
        options.replaceAgreed = test.agreed;
        const ConversionJob job{folder.File(test.input),
                                folder.File(test.output),
                                test.input,
                                Direction::Guess,
                                {},
                                options,
                                test.telling};
        // No message callback is given, so the test reads the messages from the result.
        const ConversionResult result = RunConversion(job, {boxes, files, {}, {}});

        EXPECT_EQ(files.appeared, 1);
        EXPECT_EQ(result.converted, test.agreed);
        // An exact listing, so a temporary file left by a refused or a finished replacement would
        // fail here.
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{test.output, "trip.csv", "trip.pdb"}));
        if (!test.agreed) {
            EXPECT_EQ(ReadBytes(folder.File(test.output)), "theirs");
            ASSERT_EQ(result.messages.size(), 1u);
            EXPECT_EQ(result.messages[0].text, appeared);
            continue;
        }
        // The same output as a conversion that met no other program.
        TempFolder quiet;
        quiet.Write("trip.csv", ReadBytes(folder.File("trip.csv")));
        quiet.Write("trip.pdb", ReadBytes(folder.File("trip.pdb")));
        SystemFileLookup system;
        // Copies the job and changes just the two paths. The file names stay the same, which
        // matters because a database is named after its input and the bytes are compared.
        ConversionJob alone = job;
        alone.input = quiet.File(test.input);
        alone.output = quiet.File(test.output);
        ASSERT_TRUE(RunConversion(alone, {boxes, system, {}, {}}).converted);
        EXPECT_EQ(ReadBytes(folder.File(test.output)), ReadBytes(quiet.File(test.output)));
    }
}

// The window's way: the readers' boxes ask, and the result learns what they
// showed with its line and waypoint, and the warnings no box shows.
class AskingConversionTest : public ConversionJobTest {
  protected:
    // Differs from Run in fixing the direction to text input, telling by boxes, passing the full
    // path where Run passes the bare name, and giving no message callback. What the boxes did not
    // show can therefore be checked in the result alone.
    ConversionResult RunAsking(const std::string& input, const std::string& output) {
        const ConversionJob job{folder.File(input),
                                folder.File(output),
                                folder.File(input),
                                Direction::FromText,
                                {},
                                {},
                                Telling::Boxes};
        return RunConversion(job, {boxes, files, {}, {}});
    }
};

TEST_F(AskingConversionTest, ARejectedCoordinateIsAskedAboutWithItsLineBeforeAnythingIsWritten) {
    folder.Write("trip.csv", "Camp,45.5,-122.25,lake\r\n\r\nBern,abc,7.44,\r\n");
    const std::string old = folder.Write("trip.pdb", "old");
    const Box question{
        "1 waypoint could not be read completely and would be stored with 0 for what could not "
        "be read. Write the database anyway?\r\nline 3 \"Bern\": Invalid data : ABC",
        Buttons::YesNo, Icon::None, "Confirmation", Answer::No};
    // No has to come first: it leaves the old file in place, which the Yes round then needs for
    // its question about overwriting.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(NameOf(answer));
        // Two boxes come up in either round. For the first just the reply is given, not its text;
        // the second must be the question above and gets the round's answer.
        boxes.AnswerNext(Answer::No).Expect(question, answer);
        // The overwrite question follows only after Yes. Declining to store zeros ends the
        // conversion before the destination comes up, so a third box in the No round would be one
        // too many.
        if (answer == Answer::Yes)
            boxes.Expect(Box{"Destination file trip.pdb already exist!  Overwrite?", Buttons::YesNo,
                             Icon::None, "Confirmation", Answer::No},
                         Answer::Yes);
        const ConversionResult result = RunAsking("trip.csv", "trip.pdb");
        EXPECT_EQ(result.converted, answer == Answer::Yes);
        // Both messages are in the result even when the user declines, so the caller can still
        // point to the rows concerned.
        ASSERT_EQ(result.messages.size(), 2u);
        EXPECT_EQ(result.messages[0], (ConversionMessage{MessageKind::CoordinateStoredAsZero, 3, 0,
                                                         "Bern", "Invalid data : ABC"}));
        // The window's way learns the longitudes read as west as well.
        EXPECT_EQ(result.messages[1],
                  (ConversionMessage{MessageKind::ReadAsWest, 0, 0, "",
                                     ReadAsWestText(1, {"line 3 \"Bern\": 7.44"}, true)}));
        EXPECT_EQ(result.readAsWest, (std::vector<WestReading>{{2, 3}}));
        // On Yes the file holds two records: 78 bytes of header, 2 of padding, and for each record
        // 8 in the list and 296 of data. That is 80 + 2 * 304 = 688 bytes, so Bern was stored
        // despite the rejected latitude.
        if (answer == Answer::No)
            EXPECT_EQ(ReadBytes(old), "old");
        else
            EXPECT_EQ(ReadBytes(old).size(), 78u + 2 + 2 * (8 + 296));
    }
}

TEST_F(AskingConversionTest, TheWarningsNoBoxShowsAreInTheResult) {
    const std::string longName(40, 'N');
    folder.Write("trip.csv", longName + ",45.5,-122.25,lake\r\n");
    const ConversionResult result = RunAsking("trip.csv", "trip.pdb");
    EXPECT_TRUE(result.converted);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].kind, MessageKind::NameCut);
    EXPECT_EQ(result.messages[0].line, 1u);
    // The message keeps the full 40 characters, although 29 are stored, so that the user can find
    // the row in the input.
    EXPECT_EQ(result.messages[0].name, longName);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST(KindOfWarning, ToldByTheReadersTexts) {
    struct Case {
        const char* text;
        MessageKind kind;
    };
    // The kind is worked out from the wording alone, so a change to a reader's text has to keep
    // these matches. Quoted names may stand in the middle, and singular and plural forms both
    // occur. The second text on longitudes ends in "cut to 3", which must not turn it into a cut
    // name or note. Wording that fits nothing gives Other.
    const Case cases[] = {
        {"name cut to 29 characters", MessageKind::NameCut},
        {"name \"A very long\" cut to 29 characters", MessageKind::NameCut},
        {"notes cut to 249 characters", MessageKind::NotesCut},
        {"notes \"x\" holds characters that Windows-1252 can not hold; each became \"?\"",
         MessageKind::LetterReplaced},
        {"2 tracks skipped: a PDB file holds waypoints only", MessageKind::Skipped},
        {"1 route skipped (--routes adds their points)", MessageKind::Skipped},
        {"1 longitude without E or W was read as west: line 1 \"A\": 2. Write E after eastern "
         "longitudes",
         MessageKind::ReadAsWest},
        {"12 longitudes without E or W were read as west: line 1: 1; line 2: 2 cut to 3",
         MessageKind::ReadAsWest},
        {"something else", MessageKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KindOfWarning(c.text), c.kind);
    }
}

}  // namespace
}  // namespace zentrip
