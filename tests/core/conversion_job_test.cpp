#include "convert/conversion_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gpx/gpx_reader.h"
#include "platform/file_lookup.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "platform/utf8_path.h"
#include "support/pdb_bytes.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"

namespace zentrip {
namespace {

using testing::DatabaseBytes;
using testing::ReadBytes;
using testing::RecordBytes;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;

// A conversion of files in a scratch folder, its messages told in order.
class ConversionJobTest : public ::testing::Test {
  protected:
    ConversionResult Run(const std::string& input, std::optional<std::string> output,
                         ConversionOptions options = {}, TextDialect dialect = {}) {
        const ConversionJob job{folder.File(input),
                                output ? std::optional(folder.File(*output)) : std::nullopt,
                                input,
                                Direction::Guess,
                                dialect,
                                std::move(options),
                                Telling::Messages};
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

    TempFolder folder;
    ScriptedMessageBoxes boxes;
    SystemFileLookup files;
    std::vector<ConversionMessage> told;
};

TEST_F(ConversionJobTest, TextIntoGpxPassesThroughTheDatabasesFieldsWithAWarningForEachChange) {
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
    };
    EXPECT_EQ(result.messages, expected);
    EXPECT_EQ(told, expected);
    EXPECT_EQ(result.Problems(), 0u);
    EXPECT_EQ(result.Warnings(), 3u);

    const std::string gpx = ReadBytes(folder.File("trip.gpx"));
    EXPECT_NE(gpx.find("<name>trip</name>"), std::string::npos) << gpx;
    EXPECT_NE(gpx.find("<name>North Ridge Lookout Over The </name>"), std::string::npos);
    EXPECT_NE(gpx.find("<cmt>caf\xC3\xA9 ?</cmt>"), std::string::npos);
    EXPECT_NE(gpx.find("<cmt>" + std::string(249, 'n') + "</cmt>"), std::string::npos);
}

TEST_F(ConversionJobTest, ARejectedCoordinateIsStoredAsZeroOnlyWhenLenient) {
    folder.Write("bad.csv", "Camp,north,2\r\n");
    for (const bool lenient : {false, true}) {
        SCOPED_TRACE(lenient ? "lenient" : "strict");
        told.clear();
        const ConversionResult result = Run("bad.csv", "bad.gpx", {lenient, false, {}});
        EXPECT_EQ(result.converted, lenient);
        EXPECT_EQ(Exists("bad.gpx"), lenient);
        ASSERT_EQ(result.messages.size(), 1u);
        EXPECT_EQ(result.messages[0].kind, MessageKind::CoordinateStoredAsZero);
        EXPECT_EQ(result.messages[0].line, 1u);
        EXPECT_EQ(result.messages[0].name, "Camp");
        EXPECT_TRUE(result.messages[0].IsProblem());
        EXPECT_EQ(result.Problems(), 1u);
    }
    EXPECT_NE(ReadBytes(folder.File("bad.gpx")).find("<wpt lat=\"0\" lon=\"-2\">"),
              std::string::npos);
}

TEST_F(ConversionJobTest, TheDialectOfTheJobReadsTheText) {
    folder.Write("semi.csv", "Camp;45,5;-122,25;lake\r\n");
    const ConversionResult result =
        Run("semi.csv", "semi.gpx", {}, TextDialect{Delimiter::Semicolon});
    ASSERT_TRUE(result.converted);
    EXPECT_NE(ReadBytes(folder.File("semi.gpx")).find("<wpt lat=\"45.5\" lon=\"-122.25\">"),
              std::string::npos);
}

TEST_F(ConversionJobTest, GpxIntoTextTellsWhatWasSkipped) {
    if (!CanReadGpx()) GTEST_SKIP() << "this build reads no GPX";
    folder.Write("walk.gpx",
                 "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n"
                 "<wpt lat=\"45.5\" lon=\"-122.25\"><name>Camp</name><desc>lake</desc></wpt>\n"
                 "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>\n</gpx>\n");
    const ConversionResult result = Run("walk.gpx", "walk.csv");
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(result.formats, (ChosenFormats{FormatKind::Gpx, FormatKind::Text}));
    EXPECT_EQ(ReadBytes(folder.File("walk.csv")), "Camp,45.500000,-122.250000,lake\r\n");
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].kind, MessageKind::Skipped);
    EXPECT_EQ(result.messages[0].line, 4u);
    EXPECT_EQ(told, result.messages);
}

TEST_F(ConversionJobTest, ADeclinedQuestionKeepsTheOldFile) {
    folder.Write("trip.csv", "Camp,45.5,-122.25,lake\r\n");
    const std::string old = folder.Write("trip.gpx", "old");
    boxes.Expect(Box{"Destination file trip.gpx already exist!  Overwrite?", Buttons::YesNo,
                     Icon::None, "Confirmation", Answer::No},
                 Answer::No);
    const ConversionResult result = Run("trip.csv", "trip.gpx");
    EXPECT_FALSE(result.converted);
    EXPECT_EQ(ReadBytes(old), "old");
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
    EXPECT_FALSE(text.converted);
    EXPECT_EQ(text.waypoints, 2u);
    EXPECT_EQ(text.Problems(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST_F(ConversionJobTest, AnInputThatDoesNotOpenIsAProblemShownInABox) {
    boxes.Expect(InfoBox("Could not find the input PDB file"));
    const ConversionResult result = Run("missing.pdb", "missing.csv");
    EXPECT_FALSE(result.converted);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].kind, MessageKind::Problem);
    EXPECT_TRUE(told.empty());  // the box told it
    EXPECT_FALSE(Exists("missing.csv"));
}

// Finds no file at the output and then makes one there, as another program
// would just after the question; every other path is looked up on the system.
class FileAppearingAfterTheQuestion final : public FileLookup {
  public:
    FileAppearingAfterTheQuestion(const TempFolder& folder, std::string name)
        : folder_(folder), name_(std::move(name)) {}
    std::optional<std::string> NameOfFileAt(const std::string& path) override {
        if (path != folder_.File(name_)) return system_.NameOfFileAt(path);
        folder_.Write(name_, "theirs");
        ++appeared;
        return std::nullopt;
    }
    bool NonFileAt(const std::string& path) override { return system_.NonFileAt(path); }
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
        folder.Write("trip.pdb", DatabaseBytes({RecordBytes("Camp", 45.5, -122.25, "lake")}));
        FileAppearingAfterTheQuestion files(folder, test.output);
        ScriptedMessageBoxes boxes;
        const std::string appeared = "Destination file " + std::string(test.output) +
                                     " appeared while converting; it was not replaced.";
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
        const ConversionResult result = RunConversion(job, {boxes, files, {}, {}});

        EXPECT_EQ(files.appeared, 1);
        EXPECT_EQ(result.converted, test.agreed);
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
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(NameOf(answer));
        boxes.AnswerNext(Answer::No).Expect(question, answer);
        if (answer == Answer::Yes)
            boxes.Expect(Box{"Destination file trip.pdb already exist!  Overwrite?", Buttons::YesNo,
                             Icon::None, "Confirmation", Answer::No},
                         Answer::Yes);
        const ConversionResult result = RunAsking("trip.csv", "trip.pdb");
        EXPECT_EQ(result.converted, answer == Answer::Yes);
        ASSERT_EQ(result.messages.size(), 1u);
        EXPECT_EQ(result.messages[0], (ConversionMessage{MessageKind::CoordinateStoredAsZero, 3, 0,
                                                         "Bern", "Invalid data : ABC"}));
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
    EXPECT_EQ(result.messages[0].name, longName);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST(KindOfWarning, ToldByTheReadersTexts) {
    struct Case {
        const char* text;
        MessageKind kind;
    };
    const Case cases[] = {
        {"name cut to 29 characters", MessageKind::NameCut},
        {"name \"A very long\" cut to 29 characters", MessageKind::NameCut},
        {"notes cut to 249 characters", MessageKind::NotesCut},
        {"notes \"x\" holds characters that Windows-1252 can not hold; each became \"?\"",
         MessageKind::LetterReplaced},
        {"2 tracks skipped: a PDB file holds waypoints only", MessageKind::Skipped},
        {"1 route skipped (--routes adds their points)", MessageKind::Skipped},
        {"something else", MessageKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KindOfWarning(c.text), c.kind);
    }
}

}  // namespace
}  // namespace zentrip
