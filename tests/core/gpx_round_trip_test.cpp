// GPX through the database and back, and the database through GPX and back,
// by the two conversion commands as the window runs them.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "convert/convert_pdb_to_text.h"
#include "convert/convert_text_to_pdb.h"
#include "gpx/gpx_writer.h"
#include "platform/file_lookup.h"
#include "support/fake_launcher.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"

namespace zentrip {
namespace {

using testing::FakeLauncher;
using testing::ReadBytes;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;

// Printable text of up to `longest` characters, XML's own characters included.
std::string Field(std::mt19937& random, std::size_t longest) {
    // The length is drawn first, from 0 to `longest` inclusive, so a field can come out empty.
    // Codes 32 to 126 include the space, so text can also begin or end with blanks, which must
    // survive the trip.
    std::string text(std::uniform_int_distribution<std::size_t>(0, longest)(random), ' ');
    std::uniform_int_distribution<int> printable(32, 126);
    for (char& c : text) c = static_cast<char>(printable(random));
    return text;
}

// A GPX document as the program writes it, of `count` waypoints whose names
// and notes fit their fields and whose coordinates take every digit a double has.
std::string GeneratedGpx(std::uint32_t seed, std::size_t count) {
    // A seed need not give the same document under every standard library, since the distributions
    // are left to the implementation. The tests therefore compare with the generated text, not
    // with stored bytes.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> latitude(-90, 90);
    std::uniform_real_distribution<double> longitude(-180, 180);
    std::string gpx;
    AppendGpxHead(gpx, "trip");
    // Waypoints 0, 5, 10 and so on get an empty note, so a document of one waypoint has no note at
    // all.
    for (std::size_t k = 0; k < count; ++k)
        AppendGpxWaypoint(gpx, Field(random, 29), latitude(random), longitude(random),
                          k % 5 == 0 ? "" : Field(random, 249));
    AppendGpxTail(gpx);
    return gpx;
}

class GpxRoundTrip : public ::testing::Test {
  protected:
    // `changes`: the list of changes below the success text, if any.
    void ToPdb(const std::string& input, const std::string& output,
               const std::string& changes = "") {
        // The box is scripted before the conversion that shows it. Its text names trip.pdb, so
        // `output` must have that file name, in whichever folder.
        boxes.Expect(
            Box{"PDB file successfully created.\r\nYou can now install trip.pdb on your "
                "PDA and use it in Zentrip!" +
                    changes,
                Buttons::Ok, Icon::None, "Success"});
        // A failed ASSERT here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(ConvertTextToPdb(input, output, "zTrp", platform));
    }
    void ToGpx(const std::string& input, const std::string& output,
               const std::string& changes = "") {
        boxes.Expect(Box{"Conversion Successfull.  Would you like to view the file?" + changes,
                         Buttons::YesNo, Icon::None, "Zentrip Converter"},
                     Answer::No);
        ASSERT_TRUE(ConvertPdbToText(input, output, "zTrp", "notepad", platform));
    }

    TempFolder first, second;
    ScriptedMessageBoxes boxes;
    SystemFileLookup files;
    FakeLauncher launcher;
    // Members are initialized in order of declaration, so `platform` must stay below the three
    // objects it is built from.
    Platform platform{boxes, files, launcher};
};

TEST_F(GpxRoundTrip, GpxThroughTheDatabaseComesBackByteForByte) {
    std::uint32_t seed = 1;
    for (const std::size_t count : {0, 1, 2, 300, 5000}) {
        SCOPED_TRACE(count);
        const std::string gpx = GeneratedGpx(seed++, count);
        // New folders for each count keep the outputs of the last round from being there already,
        // which would call for an overwrite question.
        const TempFolder in, out;
        // An input without waypoints is one of the changes listed.
        const auto empty = [count](const std::string& path) {
            // The path is that of the conversion's input: the GPX file on the way in, the database
            // on the way back.
            return count == 0 ? "\r\n\r\nOther changes:\r\n" + path + " holds no waypoints."
                              : std::string();
        };
        ToPdb(in.Write("trip.gpx", gpx), in.File("trip.pdb"), empty(in.File("trip.gpx")));
        ToGpx(in.File("trip.pdb"), out.File("trip.gpx"), empty(in.File("trip.pdb")));
        EXPECT_EQ(ReadBytes(out.File("trip.gpx")), gpx);
    }
}

TEST_F(GpxRoundTrip, TheDatabaseThroughGpxComesBackWithTheSameBytes) {
    const std::string input = first.Write("trip.gpx", GeneratedGpx(7, 1000));
    ToPdb(input, first.File("trip.pdb"));
    // Another name than trip.gpx, which is the input and still lies in this folder.
    ToGpx(first.File("trip.pdb"), first.File("trip-as.gpx"));
    ToPdb(first.File("trip-as.gpx"), second.File("trip.pdb"));
    const std::string bytes = ReadBytes(first.File("trip.pdb"));
    // 304,080 bytes: each waypoint adds 304, however long its name and note are.
    EXPECT_EQ(bytes.size(), 80u + 304u * 1000u);
    EXPECT_EQ(ReadBytes(second.File("trip.pdb")), bytes);
}

TEST_F(GpxRoundTrip, AskingBeforeReplacingAGpxFileAndKeepingItOnNo) {
    ToPdb(first.Write("trip.gpx", GeneratedGpx(3, 3)), first.File("trip.pdb"));
    const std::string old = second.Write("trip.gpx", "old content");
    // The Answer::No inside the Box belongs to the expected box; the one after it is the reply
    // given.
    boxes.Expect(Box{"Destination file trip.gpx already exist!  Overwrite?", Buttons::YesNo,
                     Icon::None, "Confirmation", Answer::No},
                 Answer::No);
    EXPECT_FALSE(ConvertPdbToText(first.File("trip.pdb"), old, "zTrp", "notepad", platform));
    EXPECT_EQ(ReadBytes(old), "old content");
}

TEST_F(GpxRoundTrip, ABrokenGpxFileLeavesTheOldDatabaseAlone) {
    const std::string old = second.Write("trip.pdb", "old database");
    const std::string input = first.Write(
        "trip.gpx",
        "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"91\" lon=\"0\"/></gpx>");
    // The bytes C2 B1 are the plus-minus sign in UTF-8. The literal is split after them because a
    // hex escape would otherwise take in the digits 90. No overwrite question is scripted, though
    // the output exists: the input is refused first.
    boxes.Expect(InfoBox("The GPX file " + input + " can not be converted:\r\n" + input +
                         ":1: lat 91 is beyond \xC2\xB1"
                         "90"));
    EXPECT_FALSE(ConvertTextToPdb(input, old, "zTrp", platform));
    EXPECT_EQ(ReadBytes(old), "old database");
    // The refused conversion must leave no partial or temporary file beside the old database
    // either.
    EXPECT_EQ(second.Names(), std::vector<std::string>{"trip.pdb"});
}

}  // namespace
}  // namespace zentrip
