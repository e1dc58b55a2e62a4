/*
 * Checks how a conversion picks its input and output formats, from the lookup of one format's row
 * up to the choice for a whole command. The first two tests take a row by its kind and try its
 * first-bytes check and its export function. The last one gives a direction, two paths and the
 * input's bytes to ChooseFormats and compares the pair it returns, input format first. The sample
 * inputs below are shared and constant, so the tests can run in any order.
 */
#include "convert/format_table.h"

#include <gtest/gtest.h>

#include <string>

#include "support/pdb_bytes.h"

namespace zentrip {
namespace {

using testing::DatabaseBytes;
using testing::RecordBytes;

const std::string kDatabaseBytes = DatabaseBytes({RecordBytes("Trip", 45.5, -122.25, "camp")});
const std::string kTextBytes = "Trip,45.5,-122.25,camp\r\n";
const std::string kGpxBytes = "<?xml version=\"1.0\"?><gpx/>";

using enum FormatKind;

// Recognition is not exclusive: the text row accepts database bytes too, so a match there does not
// rule out a database.
TEST(FormatTable, EachRowRecognisesItsOwnFirstBytes) {
    struct Case {
        FormatKind kind;
        std::string bytes;
        bool recognised;
    };
    // Differs from the good database in its creator alone. The replacement must be kCreatorSize
    // characters long, or the bytes behind it would shift.
    std::string otherCreator = kDatabaseBytes;
    otherCreator.replace(pdb::kCreatorOffset, pdb::kCreatorSize, "abcd");
    // The two shortened databases mark the boundary: bytes that end right after the creator are
    // enough, bytes that end three characters into it are refused.
    const Case cases[] = {
        {Text, kTextBytes, true},
        {Text, kDatabaseBytes, true},  // the text reader says what it cannot read
        {Gpx, kGpxBytes, true},
        {Gpx, "\xEF\xBB\xBF<gpx version=\"1.1\">", true},
        {Gpx, kTextBytes, false},
        {Database, kDatabaseBytes, true},
        {Database, kDatabaseBytes.substr(0, pdb::kCreatorOffset + pdb::kCreatorSize), true},
        {Database, kDatabaseBytes.substr(0, pdb::kCreatorOffset + 3), false},
        {Database, otherCreator, false},
        {Database, kTextBytes, false},
    };
    // Stops the test when a row is added or removed, so that the cases above get updated with the
    // table.
    ASSERT_EQ(Formats().size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FormatOf(c.kind).name) + ": " + c.bytes.substr(0, 20));
        EXPECT_EQ(FormatOf(c.kind).kind, c.kind);
        EXPECT_EQ(FormatOf(c.kind).recognises(c.bytes), c.recognised);
    }
}

TEST(FormatTable, TextAndGpxAreWrittenByExportingADatabase) {
    EXPECT_EQ(FormatOf(Text).exportAs, nullptr);
    // Must stop the test on null: if both sides of the next comparison were null, it would pass
    // without proving anything.
    ASSERT_NE(FormatOf(Gpx).exportAs, nullptr);
    // The suffix is matched whatever its case, and the last one counts: "trip.gpx.txt" below gets
    // no export.
    EXPECT_EQ(RecordExportFor("C:\\trip.GPX"), FormatOf(Gpx).exportAs);
    EXPECT_EQ(RecordExportFor("trip.csv"), nullptr);
    EXPECT_EQ(RecordExportFor("trip.gpx.txt"), nullptr);
}

TEST(ChooseFormats, TakesTheDirectionThenThePathsThenTheFirstBytes) {
    struct Case {
        Direction direction;
        std::string input;  // empty: standard input
        std::string bytes;
        std::string output;  // empty: standard output
        ChosenFormats chosen;
    };
    // With Guess, a .gpx or .pdb input path outranks the bytes, while GPX bytes outrank a .csv
    // path. On standard input a .pdb output means text is read, even if the bytes are a database.
    // ToDatabase ignores the output path, and FromDatabase the input's path and bytes; FromText
    // still tells GPX from text, and writes a database unless the output ends in .gpx.
    const Case cases[] = {
        // The paths tell.
        {Direction::Guess, "trip.csv", kTextBytes, "trip.gpx", {Text, Gpx}},
        {Direction::Guess, "trip.csv", kTextBytes, "trip.pdb", {Text, Database}},
        {Direction::Guess, "trip.txt", kTextBytes, "TRIP.CSV", {Text, Text}},
        {Direction::Guess, "trip.gpx", kGpxBytes, "trip.csv", {Gpx, Text}},
        {Direction::Guess, "trip.GPX", kTextBytes, "trip.txt", {Gpx, Text}},
        {Direction::Guess, "trip.csv", kGpxBytes, "trip.pdb", {Gpx, Database}},
        {Direction::Guess, "trip.pdb", kDatabaseBytes, "trip.gpx", {Database, Gpx}},
        {Direction::Guess, "trip.Pdb", kTextBytes, "trip.csv", {Database, Text}},
        // An output no row claims keeps the older rules.
        {Direction::Guess, "trip.csv", kTextBytes, "trip.out", {Text, Database}},
        {Direction::Guess, "trip.pdb", kDatabaseBytes, "trip.out", {Database, Text}},
        {Direction::Guess, "trip.pdb", kDatabaseBytes, "copy.pdb", {Database, Text}},
        {Direction::Guess, "trip.csv", kTextBytes, "", {Text, Database}},
        // Standard input by the output's suffix, else by its bytes.
        {Direction::Guess, "", kTextBytes, "x.gpx", {Text, Gpx}},
        {Direction::Guess, "", kGpxBytes, "x.csv", {Gpx, Text}},
        {Direction::Guess, "", kDatabaseBytes, "x.gpx", {Database, Gpx}},
        {Direction::Guess, "", kDatabaseBytes, "x.pdb", {Text, Database}},
        {Direction::Guess, "", kDatabaseBytes, "", {Database, Text}},
        {Direction::Guess, "", kTextBytes, "", {Text, Database}},
        {Direction::Guess, "", kGpxBytes, "", {Gpx, Database}},
        // A direction asked for.
        {Direction::ToDatabase, "trip.pdb", kDatabaseBytes, "trip.gpx", {Text, Database}},
        {Direction::ToDatabase, "trip.gpx", kGpxBytes, "trip.csv", {Gpx, Database}},
        {Direction::FromDatabase, "trip.csv", kTextBytes, "trip.gpx", {Database, Gpx}},
        {Direction::FromDatabase, "trip.csv", kTextBytes, "trip.pdb", {Database, Text}},
        {Direction::FromDatabase, "", kTextBytes, "", {Database, Text}},
        {Direction::FromText, "trip.csv", kTextBytes, "trip.Gpx", {Text, Gpx}},
        {Direction::FromText, "trip.csv", kTextBytes, "trip.csv", {Text, Database}},
        {Direction::FromText, "trip.gpx", kGpxBytes, "trip.pdb", {Gpx, Database}},
    };
    for (const Case& c : cases) {
        // Empty quotes in the trace stand for standard input or output.
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.direction) << " '" << c.input
                                          << "' -> '" << c.output << "'");
        EXPECT_EQ(ChooseFormats(c.direction, c.input, c.bytes, c.output), c.chosen);
    }
}

}  // namespace
}  // namespace zentrip
