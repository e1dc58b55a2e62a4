#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "convert/convert_text_to_pdb.h"
#include "csv/text_reader.h"
#include "pdb/pdb_reader.h"
#include "pdb/pdb_writer.h"
#include "support/delimiter_choice.h"
#include "support/fake_launcher.h"
#include "support/generated_databases.h"
#include "support/longitude_choice.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"

namespace zentrip {
namespace {

using testing::DelimiterChoice;
using testing::FakeLauncher;
using testing::LongitudeChoice;
using testing::ReadBytes;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;

// "-12.345678" for -12345678 millionths, as the text export writes it.
std::string Degrees(std::int64_t millionths) {
    const std::int64_t magnitude = millionths < 0 ? -millionths : millionths;
    std::string fraction = std::to_string(magnitude % 1000000);
    fraction.insert(0, 6 - fraction.size(), '0');
    return (millionths < 0 ? "-" : "") + std::to_string(magnitude / 1000000) + "." + fraction;
}

// Printable text of up to `longest` characters, with commas only where
// `commas` allows, that neither starts nor ends with a blank (lines are
// trimmed) nor starts with a quote (it would be read as quoted).
std::string Field(std::mt19937& random, std::size_t longest, bool commas) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, longest)(random), ' ');
    std::uniform_int_distribution<int> printable(32, 126);
    for (char& c : text) {
        do c = static_cast<char>(printable(random));
        while (c == ',' && !commas);
    }
    if (!text.empty() && (text.front() == ' ' || text.front() == '"')) text.front() = 'a';
    if (!text.empty() && text.back() == ' ') text.back() = 'z';
    return text;
}

// A name or notes as the text export writes it: quoted, its quotes doubled,
// when it holds a comma or begins or ends with a blank.
std::string Exported(const std::string& text) {
    const bool quoted = text.find(',') != std::string::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) return text;
    std::string out = "\"";
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

struct Generated {
    std::string input;      // the waypoint text
    std::string expected;   // the text the database converts back into
    bool namesCut = false;  // a name longer than its field holds
};

// Waypoint lines with names and notes beyond their field widths, commas in
// the notes, both line ends, blank lines and every latitude sign.
Generated Generate(std::uint32_t seed, std::size_t count) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int64_t> latitude(-90000000, 90000000);
    std::uniform_int_distribution<std::int64_t> longitude(-180000000, 0);
    Generated g;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string name = Field(random, 40, false);
        const std::string lat = Degrees(latitude(random));
        const std::string lon = Degrees(longitude(random));
        const std::string notes = Field(random, 300, true);
        g.input += name + "," + lat + "," + lon + "," + notes + (k % 2 ? "\n" : "\r\n");
        if (k % 7 == 3) g.input += "  \r\n";
        g.namesCut = g.namesCut || name.size() > 29;
        g.expected += Exported(name.substr(0, 29)) + "," + lat + "," + lon + "," +
                      Exported(notes.substr(0, 249)) + "\r\n";
    }
    return g;
}

TEST(RoundTrip, TextThroughTheDatabaseComesBackAsWritten) {
    const std::size_t counts[] = {0, 1, 2, 108, 109, 300, 5000};
    std::uint32_t seed = 1;
    for (const std::size_t count : counts) {
        SCOPED_TRACE(count);
        const Generated g = Generate(seed++, count);
        TempFolder temp;
        ScriptedMessageBoxes boxes;
        SystemFileLookup files;
        FakeLauncher launcher;
        Platform platform{boxes, files, launcher};
        const std::string input = temp.Write("trip.csv", g.input);
        // The success box, and after it the names and notes cut on the way.
        boxes.AnswerNext(Answer::Ok);
        ASSERT_TRUE(ConvertTextToPdb(input, temp.File("trip.pdb"), "zTrp", platform));
        ASSERT_EQ(boxes.count(), 1u);
        const Box& success = boxes.shown().front();
        EXPECT_EQ(success.title, "Success");
        EXPECT_EQ(success.buttons, Buttons::Ok);
        const std::string created =
            "PDB file successfully created.\r\nYou can now install trip.pdb on your "
            "PDA and use it in Zentrip!";
        EXPECT_EQ(success.text.substr(0, created.size()), created);
        EXPECT_EQ(
            success.text.find("\r\n\r\nNames cut to 29 characters:\r\nline ") != std::string::npos,
            g.namesCut)
            << success.text;
        EXPECT_EQ(ReadBytes(temp.File("trip.pdb")).size(), 80 + 304 * count);

        std::size_t records = 0;
        ASSERT_EQ(ReadPdbFile(temp.File("trip.pdb"), temp.File("back.csv"), "zTrp", boxes, files,
                              &records),
                  0);
        EXPECT_EQ(records, count);
        EXPECT_EQ(ReadBytes(temp.File("back.csv")), g.expected);
    }
}

// A database this program wrote, taken to text and back under the same file
// name, gives the same bytes, with either delimiter and under the same
// longitude rule either way.
TEST(RoundTrip, ADatabaseThroughTextComesBackByteForByte) {
    struct Choice {
        Delimiter delimiter;
        LongitudeRule rule;
    };
    std::mt19937 random(20240611);
    for (const Choice c : {Choice{Delimiter::Comma, LongitudeRule::West},
                           Choice{Delimiter::Semicolon, LongitudeRule::West},
                           Choice{Delimiter::Comma, LongitudeRule::Signed},
                           Choice{Delimiter::Semicolon, LongitudeRule::Signed}}) {
        const DelimiterChoice choice(c.delimiter);
        const LongitudeChoice longitudes(c.rule);
        for (int k = 0; k < 200; ++k) {
            SCOPED_TRACE("delimiter " + std::to_string(static_cast<int>(c.delimiter)) + ", rule " +
                         std::to_string(static_cast<int>(c.rule)) + ", case " + std::to_string(k));
            const std::string database = testing::GeneratedDatabase(random, "trip");
            TempFolder there;
            TempFolder back;
            ScriptedMessageBoxes boxes;  // no box at all
            SystemFileLookup files;
            const std::string text = there.File("trip.csv");
            ASSERT_EQ(ReadPdbFile(there.Write("trip.pdb", database), text, "zTrp", boxes, files),
                      0);
            ASSERT_EQ(ReadTextFile(text, boxes), kReadOk);
            ASSERT_EQ(WritePdbFile(back.File("trip.pdb"), "zTrp", boxes), kPdbWritten);
            ASSERT_EQ(ReadBytes(back.File("trip.pdb")), database) << ReadBytes(text);
        }
    }
}

}  // namespace
}  // namespace zentrip
