// Every step of making an output file fails in turn, in both directions:
// the user sees why, the result says failure, the old file is untouched and
// nothing else is left in the folder.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "pdb/pdb_reader.h"
#include "pdb/pdb_writer.h"
#include "platform/error_text.h"
#include "platform/file_lookup.h"
#include "shared_values.h"
#include "support/faulty_file_output.h"
#include "support/pdb_bytes.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {
namespace {

using testing::DatabaseBytes;
using testing::FaultyFileOutput;
using testing::FileStep;
using testing::ReadBytes;
using testing::RecordBytes;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;

const std::error_code kDiskFull = std::make_error_code(std::errc::no_space_on_device);
const std::error_code kIoError = std::make_error_code(std::errc::io_error);

struct FaultCase {
    FileStep step;
    int nth;  // which call of the step fails
    std::error_code error;
    std::vector<std::string> steps;  // the steps called, in order
};

// The writer hands its bytes over a quarter of a megabyte at a time; 1,000
// waypoints make two pieces, so the second write can fail too.
const std::vector<FaultCase> kWriterCases = {
    {FileStep::Create, 1, kDiskFull, {"create", "abandon"}},
    {FileStep::Write, 1, kDiskFull, {"create", "write", "abandon"}},
    {FileStep::Write, 2, kIoError, {"create", "write", "write", "abandon"}},
    {FileStep::Sync, 1, kIoError, {"create", "write", "write", "sync", "abandon"}},
    {FileStep::Commit, 1, kDiskFull, {"create", "write", "write", "sync", "commit", "abandon"}},
};

const std::vector<FaultCase> kReaderCases = {
    {FileStep::Create, 1, kDiskFull, {"create", "abandon"}},
    {FileStep::Write, 1, kDiskFull, {"create", "write", "abandon"}},
    {FileStep::Sync, 1, kIoError, {"create", "write", "sync", "abandon"}},
    {FileStep::Commit, 1, kIoError, {"create", "write", "sync", "commit", "abandon"}},
};

TEST(FileOutputFaults, TextToPdbKeepsTheOldDatabaseWhicheverStepFails) {
    waypoints::Clear();
    for (std::size_t k = 1; k <= 1000; ++k)
        waypoints::AddPaddedRecord("P" + std::to_string(k), 1, -2, "");
    for (const FaultCase& c : kWriterCases) {
        SCOPED_TRACE(std::string(testing::NameOf(c.step)) + " #" + std::to_string(c.nth));
        TempFolder folder;
        const std::string path = folder.Write("trip.pdb", "old database");
        FaultyFileOutput output(c.step, c.error, c.nth);
        ScriptedMessageBoxes boxes;
        boxes.Expect(InfoBox("Error creating file " + path + ". " + DescribeError(c.error)));
        EXPECT_EQ(WritePdbFileThrough(path, G_CreatorId, boxes, output), kPdbNotWritten);
        EXPECT_EQ(output.steps(), c.steps);
        EXPECT_EQ(ReadBytes(path), "old database");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"trip.pdb"});
    }
    waypoints::Clear();
}

// Converts `database` to a text over an older one through an output that
// fails as `c` says, agreeing to replace it: the result is failure, `why`
// is shown, the steps are those of `c`, and the folder is as it was.
void ExpectTheOldTextKept(const std::string& database, const FaultCase& c, const Box& why) {
    TempFolder folder;
    const std::string input = folder.Write("in.pdb", database);
    const std::string output = folder.Write("out.csv", "old text");
    FaultyFileOutput file(c.step, c.error, c.nth);
    SystemFileLookup lookup;
    ScriptedMessageBoxes boxes;
    boxes
        .Expect(Box{"Destination file out.csv already exist!  Overwrite?", Buttons::YesNo,
                    Icon::None, "Confirmation", Answer::No},
                Answer::Yes)
        .Expect(why);
    EXPECT_EQ(ReadPdbFileThrough(input, output, G_CreatorId, boxes, lookup, file), kReadFailed);
    EXPECT_EQ(file.steps(), c.steps);
    EXPECT_EQ(ReadBytes(output), "old text");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.pdb", "out.csv"}));
}

TEST(FileOutputFaults, PdbToTextKeepsTheOldTextWhicheverStepFails) {
    for (const FaultCase& c : kReaderCases) {
        SCOPED_TRACE(testing::NameOf(c.step));
        ExpectTheOldTextKept(DatabaseBytes({RecordBytes("a", 1, 2, "")}), c,
                             InfoBox("Error creating output file. " + DescribeError(c.error)));
    }
}

// Coordinates are checked while the text is written: one that may not be
// shown, past the first piece written, stops the text there and the new
// file is abandoned. The damage is named whether or not a step of the
// output failed before it was met, as when the whole database was checked
// first.
TEST(FileOutputFaults, ADamagedRecordIsNamedAndNoTextKeptWhereverItLies) {
    std::vector<std::string> records;
    for (int k = 1; k <= 6000; ++k)
        records.push_back(RecordBytes("P" + std::to_string(k), 1, -2, std::string(200, 'n')));
    records[4999] = RecordBytes("Bad", std::numeric_limits<double>::quiet_NaN(), -2, "");
    const std::vector<FaultCase> cases = {
        {FileStep::None, 1, {}, {"create", "write", "abandon"}},
        {FileStep::Create, 1, kDiskFull, {"create", "abandon"}},
        {FileStep::Write, 1, kIoError, {"create", "write", "abandon"}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(testing::NameOf(c.step));
        ExpectTheOldTextKept(DatabaseBytes(records), c,
                             InfoBox("The PDB file is damaged and can not be converted.\r\n"
                                     "Waypoint 5000 has a latitude that is not a number."));
    }
}

TEST(FileOutputFaults, WithoutAFaultBothDirectionsGoThroughEveryStepOnce) {
    TempFolder folder;
    waypoints::Clear();
    waypoints::AddPaddedRecord("a", 1, -2, "n");
    FaultyFileOutput toPdb(FileStep::None, {});
    ScriptedMessageBoxes boxes;
    const std::string database = folder.File("trip.pdb");
    EXPECT_EQ(WritePdbFileThrough(database, G_CreatorId, boxes, toPdb), kPdbWritten);
    EXPECT_EQ(toPdb.steps(), (std::vector<std::string>{"create", "write", "sync", "commit"}));
    waypoints::Clear();

    FaultyFileOutput toText(FileStep::None, {});
    SystemFileLookup lookup;
    EXPECT_EQ(
        ReadPdbFileThrough(database, folder.File("out.csv"), G_CreatorId, boxes, lookup, toText),
        0);
    EXPECT_EQ(toText.steps(), (std::vector<std::string>{"create", "write", "sync", "commit"}));
    EXPECT_EQ(ReadBytes(folder.File("out.csv")), "a,1.000000,-2.000000,n\r\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.csv", "trip.pdb"}));
}

}  // namespace
}  // namespace zentrip
