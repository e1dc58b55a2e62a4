/*
 * Tests the conversion of a text file into a PDB file at two levels. A table test hands the
 * conversion fake read and write steps and checks which steps run, with what arguments, and which
 * message box ends the run. The fixture tests then run the real reader and writer on files in a
 * temporary folder and compare the bytes left on disk. In both, the expected boxes are scripted
 * before the conversion is called.
 */
#include "convert/convert_text_to_pdb.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "convert/text_to_pdb_steps.h"
#include "platform/error_text.h"
#include "support/fake_file_lookup.h"
#include "support/fake_launcher.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"

namespace zentrip {
namespace {

using testing::FakeFileLookup;
using testing::FakeLauncher;
using testing::ReadBytes;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;

// The name is the bare file name, without its folder, as the lookup gives it.
Box SuccessBox(const std::string& name) {
    return Box{"PDB file successfully created.\r\nYou can now install " + name +
                   " on your PDA and use it in Zentrip!",
               Buttons::Ok, Icon::None, "Success"};
}

const Box kNotCreatedBox{"PDB file not created", Buttons::Ok, Icon::None, "Error"};

// One row holds what the fake steps return and what must follow from it. A reader result other
// than 0 stops before the writer, and a writer result other than 1 stops before the lookup.
struct StepCase {
    std::int16_t readResult;
    std::int16_t writeResult;
    // Rows that must stop early still carry a name here, so going on by mistake would end in a
    // success and fail the test.
    std::optional<std::string> found;  // what the lookup gives
    bool writes;                       // the writer is called
    bool looksUp;
    std::optional<Box> box;
    bool converted;
};

TEST(ConvertTextToPdb, GoesOnOnlyAfterReadZeroAndWriteOne) {
    const StepCase cases[] = {
        {1, 1, "trip.pdb", false, false, std::nullopt, false},
        {-1, 1, "trip.pdb", false, false, std::nullopt, false},
        {0, 0, "trip.pdb", true, false, std::nullopt, false},
        {0, 2, "trip.pdb", true, false, std::nullopt, false},
        {0, -1, "trip.pdb", true, false, std::nullopt, false},
        {0, 1, "trip.pdb", true, true, SuccessBox("trip.pdb"), true},
        {0, 1, std::nullopt, true, true, kNotCreatedBox, false},
    };
    const std::string input = "C:\\Palm\\trip.csv";
    const std::string output = "C:\\Palm\\backup\\trip.pdb";
    for (const StepCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "read " << c.readResult << ", write " << c.writeResult);
        ScriptedMessageBoxes boxes;
        // Rows without a box script none, because the conversion itself adds no message when a
        // step fails.
        if (c.box) boxes.Expect(*c.box);
        FakeFileLookup files(c.found);
        FakeLauncher launcher;
        Platform platform{boxes, files, launcher};
        std::vector<std::string> reads;
        std::vector<std::string> writes;
        const detail::TextToPdbSteps steps{
            [&](const std::string& path, MessageBoxes&) {
                reads.push_back(path);
                return c.readResult;
            },
            [&](const std::string& path, std::string_view creator, MessageBoxes&) {
                // Path and creator are joined into one string, so a single comparison covers both
                // arguments.
                writes.push_back(path + "|" + std::string(creator));
                return c.writeResult;
            }};

        EXPECT_EQ(detail::ConvertTextToPdb(steps, input, output, "zTrp", platform), c.converted);

        EXPECT_EQ(reads, std::vector<std::string>{input});
        EXPECT_EQ(writes, c.writes ? std::vector<std::string>{output + "|zTrp"}
                                   : std::vector<std::string>{});
        // The lookup must get the full output path, although the success box shows only the name
        // it returns.
        EXPECT_EQ(files.paths,
                  c.looksUp ? std::vector<std::string>{output} : std::vector<std::string>{});
        EXPECT_TRUE(launcher.commandLines.empty());
    }
}

// Real files through the real reader and writer.
class ConvertTextToPdbFiles : public ::testing::Test {
  protected:
    // Members are built in this order, so the platform has to stay last: it is made from the
    // boxes, lookup and launcher above it.
    TempFolder temp;
    ScriptedMessageBoxes boxes;
    SystemFileLookup systemFiles;
    FakeLauncher launcher;
    Platform platform{boxes, systemFiles, launcher};

    std::string Output() {
        std::filesystem::create_directories(temp.path() / "backup");
        return temp.File("backup/trip.pdb");
    }
};

TEST_F(ConvertTextToPdbFiles, ShowsTheBareNameOfTheDatabaseWritten) {
    const std::string input = temp.Write("trip.csv",
                                         "San Francisco CA,37.75,-122.68,Some notes\r\n\r\nCairo "
                                         "Egypt,30 03 N,31 15 W,More notes\n");
    const std::string output = Output();
    boxes.Expect(SuccessBox("trip.pdb"));

    EXPECT_TRUE(ConvertTextToPdb(input, output, "zTrp", platform));

    const std::string file = ReadBytes(output);
    // The blank line between the two places makes no record. Each record adds 304 bytes: 296 of
    // data and 8 ahead of the data. With two records the data starts at 80 + 2 * 8 = 96, the
    // second record at 96 + 296 = 392, and the file ends at 688.
    ASSERT_EQ(file.size(), 80u + 304u * 2);
    // The explicit length keeps the final zero byte in the expected string; built from the literal
    // alone, it would end before that byte.
    EXPECT_EQ(file.substr(0, 5), std::string("trip\0", 5));
    EXPECT_EQ(file.substr(96, 17), std::string("San Francisco CA\0", 17));
    EXPECT_EQ(file.substr(392, 12), std::string("Cairo Egypt\0", 12));
}

TEST_F(ConvertTextToPdbFiles, AFailedReadTouchesNoFile) {
    // An output from an earlier run must survive when the input can't be read.
    const std::string output = temp.Write("trip.pdb", "old");
    boxes.Expect(
        InfoBox("Error opening input file. " +
                DescribeError(std::make_error_code(std::errc::no_such_file_or_directory))));

    EXPECT_FALSE(ConvertTextToPdb(temp.File("missing.csv"), output, "zTrp", platform));

    EXPECT_EQ(ReadBytes(output), "old");
    EXPECT_EQ(temp.Names(), std::vector<std::string>{"trip.pdb"});
}

TEST_F(ConvertTextToPdbFiles, AWriterRefusalIsTheOnlyMessage) {
    // The input line is valid, so the refusal comes from the output suffix alone.
    const std::string input = temp.Write("trip.csv", "A,1,-2,x\n");
    boxes.Expect(InfoBox("Error : Your destination filename must have a '.pdb' suffix."));

    EXPECT_FALSE(ConvertTextToPdb(input, temp.File("trip.txt"), "zTrp", platform));

    EXPECT_EQ(temp.Names(), std::vector<std::string>{"trip.csv"});
}

TEST_F(ConvertTextToPdbFiles, AFileGoneBeforeTheLookupIsNotCreated) {
    const std::string input = temp.Write("trip.csv", "A,1,-2,x\n");
    // This lookup finds nothing even though the real writer has just made the file, which stands
    // for a file that vanishes between the two steps.
    FakeFileLookup gone(std::nullopt);
    Platform goneAfterWriting{boxes, gone, launcher};
    boxes.Expect(kNotCreatedBox);

    EXPECT_FALSE(ConvertTextToPdb(input, Output(), "zTrp", goneAfterWriting));

    // Calling Output() again is harmless, since creating a folder that exists leaves its contents
    // alone. One record gives 80 + 304 = 384 bytes.
    EXPECT_EQ(ReadBytes(Output()).size(), 80u + 304u);  // the writer did write it
}

}  // namespace
}  // namespace zentrip
