/*
 * Checks what follows a database being turned into text: the question whether to view the file,
 * the editor's command line, and the result when a step fails or is declined. The fixture writes a
 * one-waypoint database to a temporary folder, and its helper runs the conversion with scripted
 * message boxes and a fake launcher that records command lines. Expected boxes have to be scripted
 * before the conversion runs, since it asks them along the way.
 */
#include "convert/convert_pdb_to_text.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_lookup.h"
#include "platform/program_launcher.h"
#include "platform/utf8_path.h"
#include "shared_values.h"
#include "support/fake_launcher.h"
#include "support/pdb_bytes.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"

namespace zentrip {
namespace {

using testing::DatabaseBytes;
using testing::FakeLauncher;
using testing::ReadBytes;
using testing::RecordBytes;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;

const Box kViewQuestion{"Conversion Successfull.  Would you like to view the file?", Buttons::YesNo,
                        Icon::None, "Zentrip Converter"};
// Coordinates come out with six decimals, so 45.5 reads 45.500000, and the line ends in CR LF.
const char kTripText[] = "Trip,45.500000,-122.250000,camp\r\n";

class ConvertPdbToTextTest : public ::testing::Test {
  protected:
    ConvertPdbToTextTest() {
        // The output path goes through this folder, whose name has a blank, so the tests see the
        // path reach the command line unquoted.
        std::filesystem::create_directory(folder.path() / "My Waypoints");
        input =
            folder.Write("trip.pdb", DatabaseBytes({RecordBytes("Trip", 45.5, -122.25, "camp")}));
        output = folder.File("My Waypoints/trip.csv");
    }
    bool Convert(const std::string& editor, FakeLauncher& launcher) {
        Platform platform{boxes, lookup, launcher};
        return ConvertPdbToText(input, output, G_CreatorId, editor, platform);
    }

    TempFolder folder;
    SystemFileLookup lookup;
    ScriptedMessageBoxes boxes;
    std::string input, output;
};

TEST(EditorCommandLine, JoinsCommandAndPathWithOneBlankUnchanged) {
    EXPECT_EQ(EditorCommandLine("notepad", "C:\\My Waypoints\\trip.csv"),
              "notepad C:\\My Waypoints\\trip.csv");
    // The command's own trailing blank is kept and the joining one added, which makes two.
    EXPECT_EQ(EditorCommandLine("notepad ", "C:\\trip.csv"), "notepad  C:\\trip.csv");
    EXPECT_EQ(EditorCommandLine(" \"C:\\Program Files\\Ed\\ed.exe\"", "a b.csv"),
              " \"C:\\Program Files\\Ed\\ed.exe\" a b.csv");
}

TEST_F(ConvertPdbToTextTest, AfterYesTheEditorIsStartedOnTheOutputPath) {
    const struct {
        std::string editor;
    } cases[] = {{"notepad"}, {"my editor "}};  // a trailing blank gives two blanks
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor);
        // The text left by the previous round would bring up the overwrite question, which is not
        // scripted here.
        std::filesystem::remove(PathFromUtf8(output));
        FakeLauncher launcher;
        boxes.Expect(kViewQuestion, Answer::Yes);
        EXPECT_TRUE(Convert(c.editor, launcher));
        EXPECT_EQ(launcher.commandLines, std::vector<std::string>{c.editor + " " + output});
        EXPECT_EQ(ReadBytes(output), kTripText);
    }
}

TEST_F(ConvertPdbToTextTest, AnsweringNoLaunchesNothingAndKeepsTheText) {
    FakeLauncher launcher;
    boxes.Expect(kViewQuestion, Answer::No);
    EXPECT_TRUE(Convert("notepad", launcher));
    EXPECT_TRUE(launcher.commandLines.empty());
    EXPECT_EQ(ReadBytes(output), kTripText);
}

TEST_F(ConvertPdbToTextTest, AnEditorThatCannotStartIsNamedExactly) {
    FakeLauncher failing(false);
    // The editor's name is quoted with its trailing blank, hence the gap before the full stop.
    boxes.Expect(kViewQuestion, Answer::Yes)
        .Expect(InfoBox("Error : Program can not open text file with no such editor .\r\n"
                        "You need to select a different editor in Options/Select editor"));
    // The text is already written by then, so a failed launch still counts as a successful
    // conversion.
    EXPECT_TRUE(Convert("no such editor ", failing));
    EXPECT_EQ(failing.commandLines.size(), 1u);
    EXPECT_EQ(ReadBytes(output), kTripText);
}

TEST_F(ConvertPdbToTextTest, AFailedOrDeclinedConversionShowsNothingMore) {
    FakeLauncher launcher;
    input = folder.File("none.pdb");
    boxes.Expect(InfoBox("Could not find the input PDB file"));
    EXPECT_FALSE(Convert("notepad", launcher));

    // The database is empty, yet the overwrite question is the only box scripted: declining ends
    // the conversion with no word about the input.
    input = folder.Write("trip.pdb", "");
    folder.Write("My Waypoints/trip.csv", "old");
    // The No inside the box belongs to the question as shown; the one after it is the user's
    // reply.
    boxes.Expect(Box{"Destination file trip.csv already exist!  Overwrite?", Buttons::YesNo,
                     Icon::None, "Confirmation", Answer::No},
                 Answer::No);
    EXPECT_FALSE(Convert("notepad", launcher));
    EXPECT_TRUE(launcher.commandLines.empty());
    EXPECT_EQ(ReadBytes(output), "old");
}

}  // namespace
}  // namespace zentrip
