/*
 * Converts waypoint databases built byte by byte and compares the text, the message boxes and the
 * files left in the folder with what is expected. Most tests write the database into a temporary
 * folder and go through ReadPdbFile; expected boxes are queued before the call, in the order in
 * which they must appear. The tests of threads and failing writes call ExportPdbBytes on bytes in
 * memory with an output of their own. Refused input must leave an existing destination as it was
 * and no new file behind.
 */
#include "pdb/pdb_reader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <locale>
#include <optional>
#include <random>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "csv/text_lines.h"
#include "gpx/gpx_writer.h"
#include "pdb/format_coordinate.h"
#include "pdb/pdb_layout.h"
#include "platform/error_text.h"
#include "platform/parallel_work.h"
#include "platform/utf8_path.h"
#include "shared_values.h"
#include "support/delimiter_choice.h"
#include "support/fake_file_lookup.h"
#include "support/faulty_file_output.h"
#include "support/pdb_bytes.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "text/windows1252.h"

namespace zentrip {
namespace {

using testing::DatabaseBytes;
using testing::DatabaseLayout;
using testing::DelimiterChoice;
using testing::DoubleBytes;
using testing::FakeFileLookup;
using testing::PutBigEndian;
using testing::RawRecordBytes;
using testing::ReadBytes;
using testing::RecordBytes;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;

// Takes the creator as the box shows it, with zero bytes dropped and in UTF-8, not as the database
// stores it.
Box CreatorBox(const std::string& shownCreator) {
    return InfoBox(
        "The PDB file was not created by Zentrip and can not be converted.\r\n"
        "The creatorId for this PDB file is " +
        shownCreator + " and the expected creatorId for Zentrip is zTrp");
}

// Waypoints are counted from 1, as in the helpers that give entry and record offsets.
Box EndsBox(int waypoint) {
    return InfoBox(
        "The PDB file is damaged and can not be converted.\r\n"
        "The file ends before the end of waypoint " +
        std::to_string(waypoint) + ".");
}

// The detail is the whole second line of the box, its full stop included.
Box DamagedBox(const std::string& detail) {
    return InfoBox("The PDB file is damaged and can not be converted.\r\n" + detail);
}

// Serves for infinite values as well as for NaN: the message is the same for both.
Box NotANumberBox(int waypoint, const std::string& coordinate) {
    return InfoBox("The PDB file is damaged and can not be converted.\r\nWaypoint " +
                   std::to_string(waypoint) + " has a " + coordinate + " that is not a number.");
}

// The question names the file without its folder, so callers pass "out.csv" although the
// destination is a full path.
Box OverwriteQuestion(const std::string& name) {
    return Box{"Destination file " + name + " already exist!  Overwrite?", Buttons::YesNo,
               Icon::None, "Confirmation", Answer::No};
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder and no
// queued boxes. The lookup asks the real file system; tests that need a file to vanish pass a fake
// one to ReadPdbFile themselves.
class PdbReaderTest : public ::testing::Test {
  protected:
    // Passes the expected creator and the fixture's boxes and lookup. Tests that need another
    // creator or lookup call ReadPdbFile directly.
    std::int16_t Read(const std::string& input, const std::string& output,
                      std::size_t* records = nullptr) {
        return ReadPdbFile(input, output, G_CreatorId, boxes, lookup, records);
    }
    // Reads `database` into out.csv and gives the text, failing the test
    // when the conversion does not succeed.
    std::string Converted(const std::string& database) {
        const std::string output = folder.File("out.csv");
        // Several tests call this many times. Without the removal, the second call would meet its
        // own earlier output and ask whether to overwrite it.
        std::filesystem::remove(PathFromUtf8(output));
        // An EXPECT, because GoogleTest's ASSERT macros work only in functions that return void.
        EXPECT_EQ(Read(folder.Write("in.pdb", database), output), kReadOk);
        return ReadBytes(output);
    }

    TempFolder folder;
    SystemFileLookup lookup;
    ScriptedMessageBoxes boxes;
};

TEST_F(PdbReaderTest, WritesOneLinePerRecordInRecordOrder) {
    // The third record has an empty name and a longitude that rounds to zero but keeps its minus
    // sign: -0.0000004 becomes -0.000000. Only a longitude above zero gets the " E".
    const std::string database =
        DatabaseBytes({RecordBytes("Home", 45.5, -122.25, "Front door, blue"),
                       RecordBytes("Summit", -33.86882, 151.2093, ""),
                       RecordBytes("", 0.0, -0.0000004, "no name")});
    // A value that the conversion cannot give here, so a count that is not written shows up.
    std::size_t records = 99;
    ASSERT_EQ(Read(folder.Write("in.pdb", database), folder.File("out.csv"), &records), kReadOk);
    EXPECT_EQ(ReadBytes(folder.File("out.csv")),
              "Home,45.500000,-122.250000,\"Front door, blue\"\r\n"
              "Summit,-33.868820,151.209300 E,\r\n"
              ",0.000000,-0.000000,no name\r\n");
    EXPECT_EQ(records, 3u);
    // Nothing else lies in the folder, so no working file is left over.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.pdb", "out.csv"}));
}

TEST_F(PdbReaderTest, DecodesTheStoredCoordinateBytes) {
    // The first byte is the most significant. 0x4046800000000000 has exponent 5 and fraction
    // 1.40625, and 1.40625 times 32 is 45. The length 8 is needed because a literal without it
    // would end at the first zero byte.
    const std::string latitude("\x40\x46\x80\x00\x00\x00\x00\x00", 8);
    const std::string longitude("\xC0\x5E\x9A\xD7\x73\x18\xFC\x50", 8);
    // The coordinates go in as the bytes above and not as doubles, so the decoding is checked
    // against fixed bytes.
    EXPECT_EQ(Converted(DatabaseBytes({RawRecordBytes("Point", latitude, longitude, "")})),
              "Point,45.000000,-122.419400,\r\n");
}

TEST_F(PdbReaderTest, ATextFieldEndsAtItsFirstByteThatIsNoWindows1252Character) {
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    // Notes that fill the field leave no room for a zero byte, so the width alone must end them.
    const std::string notes250(pdb::kRecordNotesSize, 'n');
    // A field that starts with an undefined byte is empty, yet its record still gives a line. "~"
    // is 0x7E and stays, while DEL, one higher, ends the text.
    const struct {
        std::string name, notes, line;
    } cases[] = {
        {thirty, "x", thirty + ",1.500000,-2.250000,x\r\n"},
        {"Z\x81rich", "after", "Z,1.500000,-2.250000,after\r\n"},  // undefined in Windows-1252
        {"\x8D\x8F", "a\x90\x9D", ",1.500000,-2.250000,a\r\n"},
        {"Tab\there", "Del\x7Fmore", "Tab,1.500000,-2.250000,Del\r\n"},
        {"Line\r\nbreak", "End~ ok", "Line,1.500000,-2.250000,End~ ok\r\n"},
        {"full notes", notes250, "full notes,1.500000,-2.250000," + notes250 + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A second record shows that each field used up exactly its width.
        EXPECT_EQ(Converted(DatabaseBytes({RecordBytes(c.name, 1.5, -2.25, c.notes),
                                           RecordBytes("next", 3.0, 4.0, "n")})),
                  c.line + "next,3.000000,4.000000 E,n\r\n");
    }
}

// Fields are scanned eight bytes at a time: the byte that ends a field, and
// a Windows-1252 letter before it, are put at every place of a word.
TEST_F(PdbReaderTest, AFieldEndsAtTheSameByteWhereverInAWordThatByteLies) {
    // NUL is built from a count and a character, as a literal "\0" would make an empty string.
    const std::string stops[] = {std::string(1, '\0'), "\x1F", "\x7F", "\x81"};
    // Lengths 0 to 16 put the stop at each place of two words and at the first place of a third.
    for (std::size_t length = 0; length < 17; ++length) {
        for (const std::string& stop : stops) {
            for (const bool letter : {false, true}) {
                std::string kept(length, 'k');
                std::string shown = kept;
                // An empty text has no place for the letter, so that case repeats the plain one.
                if (letter && length > 0) {
                    // The letter is one byte in the field and two in the output, so the shown text
                    // is one byte longer than the kept one.
                    kept[length / 2] = '\xE9';
                    shown = kept.substr(0, length / 2) + "\xC3\xA9" + kept.substr(length / 2 + 1);
                }
                SCOPED_TRACE(::testing::Message() << length << " " << int(stop[0]) << letter);
                // The text behind the stop must not appear in the line. Its blank is 0x20, the
                // lowest byte that may stay in a field, and so the one that a borrow would push
                // below the limit.
                const std::string name = kept + stop + " after";  // a blank borrows from a control
                // Name and notes hold the same bytes, so both field widths are scanned to the same
                // end.
                EXPECT_EQ(Converted(DatabaseBytes({RecordBytes(name, 1.5, -2.25, name)})),
                          shown + ",1.500000,-2.250000," + shown + "\r\n");
            }
        }
    }
}

TEST_F(PdbReaderTest, WritesEachLineSoThatItReadsBackTheSame) {
    // The " E" depends on the value and not on its digits: 1e-9 is written 0.000000 E, while 0.0
    // and -0.0 get none. A field is quoted for the delimiter in it, for a quote at its start or
    // for a blank at either end; a quote in the middle, as in say "hi", needs none. With
    // semicolons the decimal sign is a comma, so "x,y" stays bare and "a;b" is quoted.
    const struct {
        Delimiter delimiter;
        std::string name, notes;
        double latitude, longitude;
        std::string line;
    } cases[] = {
        {Delimiter::Comma, "Cairo", "", 30.05, 31.25, "Cairo,30.050000,31.250000 E,"},
        {Delimiter::Comma, "West", "", -1.5, -2.5, "West,-1.500000,-2.500000,"},
        {Delimiter::Comma, "Zero", "", 0.0, 0.0, "Zero,0.000000,0.000000,"},
        {Delimiter::Comma, "W 0", "", -0.0, -0.0, "W 0,-0.000000,-0.000000,"},
        {Delimiter::Comma, "Tiny", "", 1e-9, 1e-9, "Tiny,0.000000,0.000000 E,"},
        {Delimiter::Comma, "Smith, John", "a, b", 1, -2,
         "\"Smith, John\",1.000000,-2.000000,\"a, b\""},
        {Delimiter::Comma, "\"Q\" A", "say \"hi\"", 1, -2,
         "\"\"\"Q\"\" A\",1.000000,-2.000000,say \"hi\""},
        {Delimiter::Comma, " lead", "trail ", 1, -2, "\" lead\",1.000000,-2.000000,\"trail \""},
        {Delimiter::Comma, "a;b", "x\"y,z", 1, -2, "a;b,1.000000,-2.000000,\"x\"\"y,z\""},
        {Delimiter::Comma, "Z\xFCrich \x80", "\xC5re", 1, -2,
         "Z\xC3\xBCrich \xE2\x82\xAC,1.000000,-2.000000,\xC3\x85re"},
        {Delimiter::Semicolon, "Cairo", "x,y", 30.05, 31.25, "Cairo;30,050000;31,250000 E;x,y"},
        {Delimiter::Semicolon, "a;b", "", -0.0, -122.4194, "\"a;b\";-0,000000;-122,419400;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Converted takes no delimiter, so the choice is held by this object for the length of one
        // case.
        const DelimiterChoice choice(c.delimiter);
        EXPECT_EQ(Converted(DatabaseBytes({RecordBytes(c.name, c.latitude, c.longitude, c.notes)})),
                  c.line + "\r\n");
    }
}

// The eight-byte fast path of the text-field rule passes printable ASCII
// only; each byte at each place of a word ends the name or stays in it as
// the byte-by-byte rule says.
TEST_F(PdbReaderTest, EveryByteAtEveryPlaceKeepsOrEndsTheName) {
    // All the names go into one database, 252 byte values at 17 places, which makes 4,284 records
    // and a single conversion.
    std::vector<std::string> records;
    std::string expected;
    // Zero is left to the test of the stops above.
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        if (c == ',' || c == '"' || c == ' ') continue;  // these bring quotes
        // The rule spelled out for a single byte: at least 32, not DEL, and defined in
        // Windows-1252.
        const bool keeps = byte >= 32 && byte != 127 && !IsUndefinedInWindows1252(c);
        for (std::size_t place = 0; place < 17; ++place) {
            // Eighteen letters, so even at the last place, 16, a letter follows; a byte that ends
            // the name is thereby told from one that is kept.
            std::string name(18, 'n');
            name[place] = c;
            records.push_back(RecordBytes(name, 1, -2, ""));
            // A byte that is kept gives the whole name in UTF-8, one that ends it gives only the
            // letters before it: at place 3, "nnn".
            expected += (keeps ? Windows1252ToUtf8(name) : std::string(place, 'n')) +
                        ",1.000000,-2.000000,\r\n";
        }
    }
    EXPECT_EQ(Converted(DatabaseBytes(records)), expected);
}

// Most records take a way that scans each field once and writes the line
// in place; random records, with any bytes after the text, give the lines
// that the text-field rule and the general line writer give.
TEST_F(PdbReaderTest, RandomRecordsGiveTheLinesOfTheGeneralWay) {
    // The first nine are letters and digits that need no special treatment. The rest bring quotes,
    // take two or three bytes in UTF-8 or end the text.
    static constexpr char kBytes[] = "abcXYZ019 ,;\"~\xE9\x80\x81\x7F\x01";
    // A fixed seed, so a failure comes back with the same records on the next run.
    std::mt19937_64 random(31337);
    const auto field = [&](std::size_t size) {
        std::string bytes(size, '\0');
        const std::size_t length = random() % (size + 1);
        for (std::size_t i = 0; i < size; ++i) {
            // One byte in 16 is drawn from the whole list, the others from the nine plain ones.
            // The size of the array counts its closing zero, so 1 is taken off to keep it out.
            const bool plain = random() % 16 != 0;
            // Past the chosen length about half the bytes are zero and the others are leftovers,
            // which must not reach the line unless no stop comes before them.
            bytes[i] = i >= length && random() % 2 == 0
                           ? '\0'
                           : kBytes[random() % (plain ? 9 : sizeof kBytes - 1)];
        }
        return bytes;
    };
    // The text of a field: up to its first byte that is no Windows-1252 character.
    const auto text = [](const std::string& bytes) {
        // Counts byte by byte, on purpose without the converter's own scan, so that the
        // expectation does not rest on the code under test.
        std::size_t length = 0;
        while (length < bytes.size() && static_cast<unsigned char>(bytes[length]) >= 32 &&
               bytes[length] != '\x7F' && !IsUndefinedInWindows1252(bytes[length]))
            ++length;
        return bytes.substr(0, length);
    };
    for (const Delimiter delimiter : {Delimiter::Comma, Delimiter::Semicolon}) {
        const DelimiterChoice choice(delimiter);
        std::vector<std::string> records;
        std::string expected;
        for (int i = 0; i < 2000; ++i) {
            const std::string name = field(pdb::kRecordNameSize);
            const std::string notes = field(pdb::kRecordNotesSize);
            const double latitude = std::uniform_real_distribution<double>(-90, 90)(random);
            const double longitude = std::uniform_real_distribution<double>(-180, 180)(random);
            records.push_back(RecordBytes(name, latitude, longitude, notes));
            const std::string latitudeText = FormatCoordinate(latitude, "###0.000000");
            const std::string longitudeText = FormatCoordinate(longitude, "###0.000000");
            const std::string nameText = text(name);
            const std::string notesText = text(notes);
            // Builds the expected text with the general writer, line by line in the order in which
            // the records are stored.
            text_lines::AppendGeneral(
                expected, {nameText, latitude, latitudeText, longitude, longitudeText, notesText},
                TextDialect{delimiter});
        }
        EXPECT_EQ(Converted(DatabaseBytes(records)), expected);
    }
}

// Holds what is written, in the order of its writes.
class MemoryOutput final : public FileOutput {
  public:
    // Ignores the path and the replacing choice, so no file is made or asked about. The empty
    // error code here and below reports success.
    std::error_code Create(const std::filesystem::path&, Replacing) override { return {}; }
    std::error_code Write(std::string_view more) override {
        bytes.append(more);
        // Keeping the sizes makes a different split of the same bytes visible.
        writes.push_back(more.size());
        return {};
    }
    std::error_code Sync() override { return {}; }
    std::error_code Commit() override { return {}; }
    // Only notes the call; the bytes written so far stay, so that a failed export can be compared
    // too.
    void Abandon() override { abandoned = true; }
    std::string bytes;
    std::vector<std::size_t> writes;
    bool abandoned = false;
};

// All that one export gives: its result, the output and the size of each
// write, the boxes shown and each record told of, in order.
struct ExportSeen {
    std::int16_t result = 0;
    std::size_t records = 0;
    std::string bytes;
    std::vector<std::size_t> writes;
    bool abandoned = false;
    std::vector<Box> boxes;
    std::vector<std::string> seen;
};

// The bytes are compared whole and shown only by their sizes.
void ExpectSameExport(const ExportSeen& got, const ExportSeen& expected) {
    EXPECT_EQ(got.result, expected.result);
    EXPECT_EQ(got.records, expected.records);
    EXPECT_TRUE(got.bytes == expected.bytes)
        << got.bytes.size() << " bytes against " << expected.bytes.size();
    // The same pieces in the same sizes: the number of threads must not change how the output is
    // split up.
    EXPECT_EQ(got.writes, expected.writes);
    EXPECT_EQ(got.abandoned, expected.abandoned);
    EXPECT_EQ(got.boxes, expected.boxes);
    EXPECT_TRUE(got.seen == expected.seen)
        << got.seen.size() << " records seen against " << expected.seen.size();
}

// Runs one export in memory and gathers all it did, so that runs with different thread counts can
// be compared as plain values.
ExportSeen ExportOn(std::size_t threads, const std::string& database,
                    const RecordExport* recordExport, const TextDialect& dialect) {
    // Limits the conversion threads for this thread until the function returns, which is how the
    // count reaches the export without being an argument.
    const ThreadLimit limit(threads);
    // Boxes are not scripted here, as damaged databases bring different ones. They are declined,
    // collected and compared afterwards.
    ScriptedMessageBoxes boxes(testing::Unscripted::Decline);
    MemoryOutput output;
    ExportSeen got;
    // Appends to a plain vector without a lock, so it relies on being called for one record at a
    // time. The vector's order is the order of the calls.
    const RecordSeen seen = [&got](std::size_t waypoint, std::string_view name, double latitude,
                                   double longitude) {
        got.seen.push_back(std::to_string(waypoint) + " " + std::string(name) + " " +
                           FormatCoordinate(latitude, "0.000000") + " " +
                           FormatCoordinate(longitude, "0.000000"));
    };
    got.result = ExportPdbBytes(database, "out.csv", G_CreatorId, boxes, output, &got.records,
                                recordExport, dialect, Replacing::Agreed, seen);
    got.bytes = output.bytes;
    got.writes = output.writes;
    got.abandoned = output.abandoned;
    got.boxes = boxes.shown();
    return got;
}

// A field of any bytes: mostly text, every byte from 0 to 255 among them
// (those that end the text too), now and then zeros after the text.
std::string AnyBytesField(std::mt19937_64& random, std::size_t size) {
    std::string bytes(size, '\0');
    // The length may be 0, which leaves the field all zeros, or the full size, which leaves no
    // zero at the end.
    const std::size_t length = random() % (size + 1);
    for (std::size_t i = 0; i < length; ++i) {
        const bool plain = random() % 4 != 0;
        bytes[i] =
            plain ? static_cast<char>('a' + random() % 26) : static_cast<char>(random() % 256);
    }
    return bytes;
}

// Large databases are made in chunks on several threads; whatever the
// records hold and wherever a damaged one lies (at either side of a chunk's
// border, first or last), the output, the boxes, the records told of and
// their order are those of one thread, for text in both dialects and for GPX.
TEST_F(PdbReaderTest, AnExportOnSeveralThreadsGivesWhatOneThreadGives) {
    constexpr std::size_t kChunk = kRecordsPerChunk;
    std::mt19937_64 random(2718);
    // Each call goes on with the same generator, so no two databases hold the same records by
    // design, yet each run of the test repeats them.
    const auto records = [&](std::size_t count) {
        std::vector<std::string> made;
        for (std::size_t k = 0; k < count; ++k) {
            const double latitude = std::uniform_real_distribution<double>(-90, 90)(random);
            const double longitude = std::uniform_real_distribution<double>(-180, 180)(random);
            made.push_back(RecordBytes(AnyBytesField(random, pdb::kRecordNameSize), latitude,
                                       longitude, AnyBytesField(random, pdb::kRecordNotesSize)));
        }
        return made;
    };
    // Five full chunks and a last one of three records, so the end does not fall on a border.
    const std::vector<std::string> many = records(5 * kChunk + 3);
    // Each byte from 0 to 255 leads a name once, and each ends a notes field.
    std::vector<std::string> everyByte = records(2 * kChunk + 1);
    // Byte b goes to the start of name b and into the notes of record b + 256. That takes 512
    // records, so two chunks and one record must come to at least that many.
    for (std::size_t byte = 0; byte < 256; ++byte) {
        everyByte[byte].replace(pdb::kRecordNameOffset, 1, 1, static_cast<char>(byte));
        everyByte[byte + 256].replace(pdb::kRecordNotesOffset + 10, 1, 1, static_cast<char>(byte));
    }
    // Works on a copy and overwrites one eight-byte coordinate. The waypoint is counted from 1, so
    // kChunk is the last record of the first chunk and kChunk + 1 the first of the second.
    const auto damagedAt = [&](std::size_t waypoint, double value, std::size_t offset) {
        std::string database = DatabaseBytes(many);
        database.replace(pdb::RecordOffset(many.size(), waypoint) + offset, 8, DoubleBytes(value));
        return database;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The damage is either no number at all or just a number out of range, as 200 and -181 lie
    // beyond 180 degrees. Both kinds must stop the export at the same record for any number of
    // threads.
    const struct {
        const char* what;
        std::string database;
    } cases[] = {
        {"one chunk short of two", DatabaseBytes(records(2 * kChunk - 1))},
        {"two chunks exactly", DatabaseBytes(records(2 * kChunk))},
        {"every byte", DatabaseBytes(everyByte)},
        {"five chunks and three", DatabaseBytes(many)},
        {"first record damaged", damagedAt(1, nan, pdb::kRecordLatitudeOffset)},
        {"last of a chunk damaged", damagedAt(kChunk, 200, pdb::kRecordLongitudeOffset)},
        {"first of a chunk damaged", damagedAt(kChunk + 1, nan, pdb::kRecordLongitudeOffset)},
        {"last of the third damaged", damagedAt(3 * kChunk, -181, pdb::kRecordLatitudeOffset)},
        {"last record damaged", damagedAt(many.size(), nan, pdb::kRecordLatitudeOffset)},
    };
    const RecordExport gpx{AppendGpxHead, AppendGpxWaypoint, AppendGpxTail};
    // Without a RecordExport the export writes delimited text. The GPX row hands in functions for
    // the head, each waypoint and the tail.
    const struct {
        const char* what;
        const RecordExport* recordExport;
        TextDialect dialect;
    } formats[] = {
        {"comma text", nullptr, TextDialect{Delimiter::Comma}},
        {"semicolon text", nullptr, TextDialect{Delimiter::Semicolon, LongitudeRule::Signed}},
        {"GPX", &gpx, TextDialect{}},
    };
    for (const auto& format : formats) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(format.what) + ", " + c.what);
            // One thread gives the reference, so no expected output has to be spelled out for the
            // random records.
            const ExportSeen one = ExportOn(1, c.database, format.recordExport, format.dialect);
            // A successful run must have told of some records; otherwise the comparisons below
            // could agree on nothing. A run that fails may have told of none.
            EXPECT_FALSE(one.seen.empty() && one.result == kReadOk);
            for (const std::size_t threads : {2, 3, 8}) {
                SCOPED_TRACE(std::to_string(threads) + " threads");
                ExpectSameExport(ExportOn(threads, c.database, format.recordExport, format.dialect),
                                 one);
            }
        }
    }
}

// An output that fails part way through fails the same way on any number
// of threads: the same box, nothing committed.
TEST_F(PdbReaderTest, AnOutputThatFailsFailsAlikeOnOneThreadAndOnSeveral) {
    // Eight chunks of records with full notes, to give an output large enough for several writes.
    std::vector<std::string> records;
    for (std::size_t k = 0; k < 8 * kRecordsPerChunk; ++k)
        records.push_back(RecordBytes("Waypoint " + std::to_string(k), 1, -2,
                                      std::string(pdb::kRecordNotesSize, 'n')));
    const std::string database = DatabaseBytes(records);
    const std::string output = folder.File("out.csv");
    // Index 0 holds what one thread did and index 1 what four did.
    std::vector<std::vector<Box>> shown;
    std::vector<std::vector<std::string>> steps;
    for (const std::size_t threads : {1, 4}) {
        const ThreadLimit limit(threads);
        testing::FaultyFileOutput faulty(testing::FileStep::Write,
                                         std::make_error_code(std::errc::no_space_on_device), 2);
        ScriptedMessageBoxes failing(testing::Unscripted::Decline);
        EXPECT_EQ(ExportPdbBytes(database, output, G_CreatorId, failing, faulty), kReadFailed);
        shown.push_back(failing.shown());
        steps.push_back(faulty.steps());
        // A failed write must leave nothing under the destination's name.
        EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(output)));
    }
    // Has to stop the test if it fails, because the next line reads the first box.
    ASSERT_EQ(shown[0].size(), 1u);
    // A match at position 0 means that the text starts so. The system's own description follows
    // and is left open here.
    EXPECT_EQ(shown[0][0].text.rfind("Error creating output file. ", 0), 0u) << shown[0][0].text;
    EXPECT_EQ(shown[1], shown[0]);
    // The same file operations in the same order, so further threads neither add writes after the
    // failure nor skip the clean-up.
    EXPECT_EQ(steps[1], steps[0]);
}

TEST_F(PdbReaderTest, ACreatorOtherThanTheExpectedOneIsRefusedAndNothingIsWritten) {
    // Creators with zero bytes need their length given. "zT\0p" loses its zero and is compared as
    // "zTp", which is not the expected creator although it differs by one letter only.
    const struct {
        std::string creator, shown;
    } cases[] = {
        {"ztrp", "ztrp"},  // letter case counts
        {"zTRP", "zTRP"},
        {std::string("zT\0p", 4), "zTp"},  // a zero byte is left out, the rest still counts
        {std::string("\0\0\0\0", 4), ""},
        {"memo", "memo"},            // another application's database
        {"z\xE9rp", "z\xC3\xA9rp"},  // shown as the character it stands for
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        DatabaseLayout layout;
        layout.creator = c.creator;
        const std::string input =
            folder.Write("in.pdb", DatabaseBytes({RecordBytes("a", 1, 2, "b")}, layout));
        boxes.Expect(CreatorBox(c.shown));
        EXPECT_EQ(Read(input, folder.File("out.csv")), kReadFailed);
        // The refusal comes without an output file, not even an empty one.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.pdb"});
    }
}

// A file shorter than a database header is named too short, whatever its
// first bytes are; one of a whole header goes on to the creator check.
TEST_F(PdbReaderTest, AFileShorterThanAHeaderIsTooShortToBeADatabase) {
    DatabaseLayout memo;
    memo.creator = "memo";
    const std::string full = DatabaseBytes({});
    const std::string other = DatabaseBytes({}, memo);
    // "{in}" marks where the input's path goes, as the folder is known only at run time. One byte
    // is named in the singular. The sizes 67 and 77 stop inside the creator and one byte before
    // the end of the header; with its last byte present, the file gets as far as the creator
    // check.
    const struct {
        std::string bytes;
        Box box;
    } cases[] = {
        {"", InfoBox("{in} is too short to be a waypoint database (0 bytes).")},
        {"\x1B", InfoBox("{in} is too short to be a waypoint database (1 byte).")},
        {full.substr(0, 50), InfoBox("{in} is too short to be a waypoint database (50 bytes).")},
        {full.substr(0, pdb::kCreatorOffset + 3),
         InfoBox("{in} is too short to be a waypoint database (67 bytes).")},
        {full.substr(0, pdb::kHeaderSize - 1),
         InfoBox("{in} is too short to be a waypoint database (77 bytes).")},
        {other.substr(0, pdb::kHeaderSize), CreatorBox("memo")},
    };
    // Taken by value because the box text is changed below.
    for (auto c : cases) {
        SCOPED_TRACE(c.bytes.size());
        const std::string input = folder.Write("in.pdb", c.bytes);
        constexpr std::string_view kInput = "{in}";
        // Only the boxes about short files name the input; the creator box has no mark and stays
        // as it is.
        if (c.box.text.starts_with(kInput)) c.box.text.replace(0, kInput.size(), input);
        boxes.Expect(c.box);
        EXPECT_EQ(Read(input, folder.File("out.csv")), kReadFailed);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.pdb"});
    }
}

TEST_F(PdbReaderTest, ZeroBytesInTheCreatorAreDroppedBeforeTheComparison) {
    DatabaseLayout layout;
    layout.creator = std::string("z\0Tp", 4);
    const std::string input =
        folder.Write("in.pdb", DatabaseBytes({RecordBytes("a", 1, 2, "b")}, layout));
    // Called directly because the expected creator is "zTp" here. The stored "z\0Tp" equals it
    // once the zero is gone, so the file is accepted.
    EXPECT_EQ(ReadPdbFile(input, folder.File("out.csv"), "zTp", boxes, lookup), kReadOk);
    EXPECT_EQ(ReadBytes(folder.File("out.csv")), "a,1.000000,2.000000 E,b\r\n");
}

TEST_F(PdbReaderTest, ADatabaseWithoutRecordsGivesAnEmptyTextFile) {
    const std::string database = DatabaseBytes({});
    // Once with what follows the header in an empty database and once with the header alone: with
    // a count of 0, nothing after it is needed.
    for (const std::size_t size : {database.size(), pdb::kHeaderSize}) {
        SCOPED_TRACE(size);
        std::size_t records = 99;
        // A name for each size, so the second pass does not meet the first one's file and ask
        // about it.
        const std::string output = folder.File("out" + std::to_string(size) + ".csv");
        ASSERT_EQ(Read(folder.Write("in.pdb", database.substr(0, size)), output, &records),
                  kReadOk);
        // Checked apart from the content, since the point is that an empty file is made, not that
        // none is.
        EXPECT_TRUE(std::filesystem::exists(PathFromUtf8(output)));
        EXPECT_EQ(ReadBytes(output), "");
        EXPECT_EQ(records, 0u);
    }
}

TEST_F(PdbReaderTest, TheFirstRecordOffsetIsTheWhole32BitsOfTheFirstEntry) {
    // 40000 does not fit a signed 16-bit number and 70000 no 16-bit number at all. 0x01000100 has
    // bits in the highest byte; its lower half alone would be 256.
    const struct { std::size_t offset; } cases[] = {{40000}, {70000}, {0x01000100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        DatabaseLayout layout;
        layout.firstRecordOffset = c.offset;
        EXPECT_EQ(Converted(DatabaseBytes(
                      {RecordBytes("Far", 10.25, -20.5, "away"), RecordBytes("Farther", 1, 2, "")},
                      layout)),
                  "Far,10.250000,-20.500000,away\r\nFarther,1.000000,2.000000 E,\r\n");
    }
}

TEST_F(PdbReaderTest, ADamagedDatabaseIsRefusedNamingItsFirstBadWaypoint) {
    const std::vector<std::string> three = {
        RecordBytes("one", 1, 2, ""), RecordBytes("two", 3, 4, ""), RecordBytes("three", 5, 6, "")};
    const std::string whole = DatabaseBytes(three);
    // RecordOffset takes the number of records first, because the record list before the data
    // grows with it, and then the waypoint.
    const std::size_t latitudeOf2 = pdb::RecordOffset(3, 2) + pdb::kRecordLatitudeOffset;
    const std::size_t longitudeOf1 = pdb::RecordOffset(3, 1) + pdb::kRecordLongitudeOffset;
    std::string nanIn2 = whole;
    nanIn2.replace(latitudeOf2, 8, DoubleBytes(std::numeric_limits<double>::quiet_NaN()));
    std::string infIn1 = whole;
    infIn1.replace(longitudeOf1, 8, DoubleBytes(-std::numeric_limits<double>::infinity()));
    std::string farOffset = DatabaseBytes({three[0]});
    // The entry starts with the record's offset, four bytes with the highest first. Far past the
    // end, it is reported like a file that was cut short.
    PutBigEndian(farOffset, pdb::EntryOffset(1), 1000000, 4);
    std::string moreThanStored = DatabaseBytes({three[0]});
    // The count says 2 while the file has room for one entry and one record.
    PutBigEndian(moreThanStored, pdb::kNumRecordsOffset, 2, 2);

    // Waypoints are checked in order and the first fault is named. In the last row waypoint 2
    // holds a NaN and the file ends within waypoint 3, so the box speaks of waypoint 2.
    const struct {
        const char* what;
        std::string bytes;
        Box box;
    } cases[] = {
        {"ends in the first entry", whole.substr(0, pdb::EntryOffset(1) + 3), EndsBox(1)},
        {"ends before the first record", whole.substr(0, pdb::RecordOffset(3, 1)), EndsBox(1)},
        {"ends one byte short", whole.substr(0, whole.size() - 1), EndsBox(3)},
        {"ends inside the second record", whole.substr(0, pdb::RecordOffset(3, 2) + 100),
         EndsBox(2)},
        {"offset past the end", farOffset, EndsBox(1)},
        // The second entry would lie where the first record starts.
        {"count above the records stored", moreThanStored,
         DamagedBox("Waypoint 1 starts inside the header or the record list.")},
        {"latitude not a number", nanIn2, NotANumberBox(2, "latitude")},
        {"longitude infinite", infIn1, NotANumberBox(1, "longitude")},
        {"bad number before the cut", nanIn2.substr(0, pdb::RecordOffset(3, 3) + 5),
         NotANumberBox(2, "latitude")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Expect(c.box);
        std::size_t records = 99;
        EXPECT_EQ(Read(folder.Write("in.pdb", c.bytes), folder.File("out.csv"), &records),
                  kReadFailed);
        // A refused file must also reset the caller's count, here from 99 to 0.
        EXPECT_EQ(records, 0u);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.pdb"});
    }
}

TEST_F(PdbReaderTest, AMissingInputIsReportedAndTheDestinationLeftAlone) {
    // The destination exists, yet no overwrite question is queued: the input has to be refused
    // before the user is asked.
    const std::string output = folder.Write("out.csv", "old");
    boxes.Expect(InfoBox("Could not find the input PDB file"));
    EXPECT_EQ(Read(folder.File("none.pdb"), output), kReadFailed);
    // A folder is not a database either, and is not called missing.
    boxes.Expect(InfoBox("Error opening input file. " + Utf8FromPath(folder.path()) +
                         " is not a regular file."));
    EXPECT_EQ(Read(Utf8FromPath(folder.path()), output), kReadFailed);
    EXPECT_EQ(ReadBytes(output), "old");
}

TEST_F(PdbReaderTest, AnInputThatCannotBeOpenedIsReportedWithTheSystemsDescription) {
    // This lookup reports a file that is not on the disk. The check for a missing input passes,
    // and only the opening fails, as for a file deleted in between.
    FakeFileLookup gone = FakeFileLookup::PretendingFileAt(folder.File("gone.pdb"));
    boxes.Expect(InfoBox("Error opening input file. No such file or directory"));
    EXPECT_EQ(
        ReadPdbFile(folder.File("gone.pdb"), folder.File("out.csv"), G_CreatorId, boxes, gone), 1);
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(PdbReaderTest, AnExistingDestinationIsReplacedOnlyAfterYes) {
    const std::string input = folder.Write("in.pdb", DatabaseBytes({RecordBytes("a", 1, 2, "")}));
    const std::string output = folder.Write("out.csv", "old text");

    // No counts as a failed conversion, and the old file keeps its text.
    boxes.Expect(OverwriteQuestion("out.csv"), Answer::No);
    EXPECT_EQ(Read(input, output), kReadFailed);
    EXPECT_EQ(ReadBytes(output), "old text");

    // The same call again with the other answer, so the answer alone makes the difference.
    boxes.Expect(OverwriteQuestion("out.csv"), Answer::Yes);
    EXPECT_EQ(Read(input, output), kReadOk);
    EXPECT_EQ(ReadBytes(output), "a,1.000000,2.000000 E,\r\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.pdb", "out.csv"}));
}

TEST_F(PdbReaderTest, TheOldDestinationSurvivesAConversionThatFailsAfterYes) {
    DatabaseLayout otherApplication;
    otherApplication.creator = "memo";
    const std::string good = DatabaseBytes({RecordBytes("a", 1, 2, "")});
    // One fault in the header and one in the records, as the two are found at different stages of
    // the conversion.
    const struct {
        const char* what;
        std::string bytes;
        Box box;
    } cases[] = {
        {"wrong creator", DatabaseBytes({}, otherApplication), CreatorBox("memo")},
        {"damaged", good.substr(0, good.size() - 10), EndsBox(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string output = folder.Write("out.csv", "keep me");
        // The order matters: the question comes first and the fault is found after it, so the user
        // has already agreed when the conversion fails.
        boxes.Expect(OverwriteQuestion("out.csv"), Answer::Yes).Expect(c.box);
        EXPECT_EQ(Read(folder.Write("in.pdb", c.bytes), output), kReadFailed);
        EXPECT_EQ(ReadBytes(output), "keep me");
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.pdb", "out.csv"}));
    }

    // The third way to fail after a Yes: the input is reported as present but cannot be opened.
    FakeFileLookup gone = FakeFileLookup::PretendingFileAt(folder.File("gone.pdb"));
    const std::string output = folder.Write("out.csv", "keep me");
    boxes.Expect(OverwriteQuestion("out.csv"), Answer::Yes)
        .Expect(InfoBox("Error opening input file. No such file or directory"));
    EXPECT_EQ(ReadPdbFile(folder.File("gone.pdb"), output, G_CreatorId, boxes, gone), kReadFailed);
    EXPECT_EQ(ReadBytes(output), "keep me");
}

TEST_F(PdbReaderTest, ADestinationThatCannotBeWrittenIsReportedAndKept) {
    const std::string input = folder.Write("in.pdb", DatabaseBytes({RecordBytes("a", 1, 2, "")}));

    boxes.Expect(InfoBox("Error creating output file. No such file or directory"));
    EXPECT_EQ(Read(input, folder.File("missing/out.csv")), kReadFailed);

    // A folder as the destination is reported by the system's error alone, with no overwrite
    // question before it.
    std::filesystem::create_directory(folder.path() / "sub");
    boxes.Expect(InfoBox("Error creating output file. Is a directory"));
    EXPECT_EQ(Read(input, folder.File("sub")), kReadFailed);

    const std::string locked = folder.Write("locked.csv", "old");
    // Leaves the owner the right to read and takes away every other, so the file exists and is
    // asked about, but cannot be written.
    std::filesystem::permissions(PathFromUtf8(locked), std::filesystem::perms::owner_read);
    boxes.Expect(OverwriteQuestion("locked.csv"), Answer::Yes)
        .Expect(InfoBox("Error creating output file. Permission denied"));
    EXPECT_EQ(Read(input, locked), kReadFailed);
    EXPECT_EQ(ReadBytes(locked), "old");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.pdb", "locked.csv", "sub"}));
}

TEST_F(PdbReaderTest, CoordinatesKeepThePointUnderADecimalCommaLocale) {
#ifndef _WIN32
    // Copied into a string, since later calls of setlocale may overwrite the text that the pointer
    // refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    // The C++ locale is set besides the C one, so that both streams and C formatting functions
    // would write a comma if the conversion used them unguarded.
    const std::locale previousGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    const std::string text = Converted(DatabaseBytes({RecordBytes("a", 123.5, -0.25, "")}));
    // Restored before the result is checked, so later tests are not run under the German locale.
    // The C locale comes last because setting a named global C++ locale changes it too.
    std::locale::global(previousGlobal);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(text, "a,123.500000,-0.250000,\r\n");
#else
    GTEST_SKIP() << "locale names differ on this system";
#endif
}

// Sets the record offset of entry `k` of `database`.
void SetOffset(std::string& database, std::size_t k, std::size_t offset) {
    // Overwrites only the four offset bytes of the entry, highest first, and leaves the record
    // data where it is. Entries count from 1.
    PutBigEndian(database, pdb::EntryOffset(k) + pdb::kEntryChunkIdOffset, offset, 4);
}

TEST_F(PdbReaderTest, EachRecordIsReadAtTheOffsetItsEntryGives) {
    DatabaseLayout spaced;
    // Leaves unused bytes between the records, so a reader that steps on by the record size would
    // go wrong at the second one.
    spaced.spacing = 7;
    EXPECT_EQ(
        Converted(DatabaseBytes({RecordBytes("one", 1, 2, "a"), RecordBytes("two", 3, 4, ""),
                                 RecordBytes("three", 5, 6, "c")},
                                spaced)),
        "one,1.000000,2.000000 E,a\r\ntwo,3.000000,4.000000 E,\r\nthree,5.000000,6.000000 E,c\r\n");

    // A record may start in the gap after the record list.
    std::string inGap = DatabaseBytes({RecordBytes("gap", 7, 8, "")});
    inGap.erase(pdb::FirstRecordOffset(1) - pdb::kGapSize, pdb::kGapSize);
    // With the gap erased, the record lies that much nearer to the start, so its entry has to be
    // lowered by the same amount.
    SetOffset(inGap, 1, pdb::FirstRecordOffset(1) - pdb::kGapSize);
    EXPECT_EQ(Converted(inGap), "gap,7.000000,8.000000 E,\r\n");

    // Latitudes up to 180, which older versions stored, and the extremes.
    EXPECT_EQ(Converted(DatabaseBytes(
                  {RecordBytes("old", 120, -180, ""), RecordBytes("edge", -180, 180, "")})),
              "old,120.000000,-180.000000,\r\nedge,-180.000000,180.000000 E,\r\n");

    // A count of 0 with fewer bytes after the gap than a record holds.
    EXPECT_EQ(Converted(DatabaseBytes({}) + std::string(pdb::kRecordSize - 1, 'x')), "");
}

TEST_F(PdbReaderTest, ARecordLayoutThatCannotBeTrustedIsRefusedAndTheOldTextKept) {
    const std::vector<std::string> two = {RecordBytes("one", 1, 2, ""),
                                          RecordBytes("two", 3, 4, "")};
    const std::string good = DatabaseBytes(two);
    const std::size_t first = pdb::RecordOffset(2, 1);
    const std::size_t second = pdb::RecordOffset(2, 2);
    // Changes entries only, so the record data stays good and each refusal comes from the offsets.
    auto withOffsets = [&](std::size_t one, std::size_t other) {
        std::string bytes = good;
        SetOffset(bytes, 1, one);
        SetOffset(bytes, 2, other);
        return bytes;
    };
    auto withLatitude = [&](std::size_t k, double value) {
        std::string bytes = good;
        bytes.replace(pdb::RecordOffset(2, k) + pdb::kRecordLatitudeOffset, 8, DoubleBytes(value));
        return bytes;
    };
    std::string longitudeTooFar = good;
    // Waypoint 2 rather than 1, so that the box must name the right one.
    longitudeTooFar.replace(second + pdb::kRecordLongitudeOffset, 8, DoubleBytes(-180.5));
    std::string countZero = good;
    // Both records stay in the file while the header claims none.
    PutBigEndian(countZero, pdb::kNumRecordsOffset, 0, 2);
    const Box insideList = DamagedBox("Waypoint 1 starts inside the header or the record list.");

    // Each offset lies just past a limit. A second record at first + kRecordSize - 1 shares one
    // byte with the first, and one at second + 1 lacks its last byte. Equal and swapped offsets
    // get the same box as the overlap, because each record must start at or after the end of the
    // one before.
    const struct {
        const char* what;
        std::string bytes;
        Box box;
    } cases[] = {
        {"first offset 0", withOffsets(0, second), insideList},
        {"first offset inside the header", withOffsets(40, second), insideList},
        {"first offset inside the record list", withOffsets(pdb::EntryOffset(2), second),
         insideList},
        {"second offset inside the list", withOffsets(first, pdb::EntryOffset(2)),
         DamagedBox("Waypoint 2 starts inside the header or the record list.")},
        {"records that overlap", withOffsets(first, first + pdb::kRecordSize - 1),
         DamagedBox("Waypoint 2 overlaps waypoint 1 or lies before it.")},
        {"the same record twice", withOffsets(first, first),
         DamagedBox("Waypoint 2 overlaps waypoint 1 or lies before it.")},
        {"records out of order", withOffsets(second, first),
         DamagedBox("Waypoint 2 overlaps waypoint 1 or lies before it.")},
        {"less than a record before the end", withOffsets(first, second + 1), EndsBox(2)},
        {"count 0 with records", countZero,
         DamagedBox("Its record count is 0, but records follow the record list.")},
        {"latitude 1e308", withLatitude(1, 1e308),
         DamagedBox("Waypoint 1 has a latitude beyond 180 degrees.")},
        {"latitude just beyond 180", withLatitude(2, 180.000001),
         DamagedBox("Waypoint 2 has a latitude beyond 180 degrees.")},
        {"longitude beyond -180", longitudeTooFar,
         DamagedBox("Waypoint 2 has a longitude beyond 180 degrees.")},
    };
    const std::string output = folder.File("out.csv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so a case that damaged the file cannot affect the next.
        folder.Write("out.csv", "old text");
        // The layout is examined after the question, so even a Yes must not cost the user the old
        // file.
        boxes.Expect(OverwriteQuestion("out.csv"), Answer::Yes).Expect(c.box);
        EXPECT_EQ(Read(folder.Write("in.pdb", c.bytes), output), kReadFailed);
        EXPECT_EQ(ReadBytes(output), "old text");
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.pdb", "out.csv"}));
    }
}

#ifndef _WIN32
TEST_F(PdbReaderTest, AnInputThatIsNoRegularFileIsNamedAsSuchAndAReadErrorAsOne) {
    const std::string fifo = folder.File("pipe.pdb");
    // Opening a pipe with no writer for reading normally waits, so the conversion has to see what
    // it is before it opens it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    boxes.Expect(InfoBox("Error opening input file. " + fifo + " is not a regular file."));
    EXPECT_EQ(Read(fifo, folder.File("out.csv")), kReadFailed);
    boxes.Expect(InfoBox("Error opening input file. /dev/zero is not a regular file."));
    // This device gives zeros without end, so reading it to its end would not finish.
    EXPECT_EQ(Read("/dev/zero", folder.File("out.csv")), kReadFailed);
#ifdef __linux__
    // Reading this regular-looking file at its start fails in the system.
    boxes.Expect(InfoBox("Error reading input file. " +
                         DescribeError(std::make_error_code(std::errc::io_error))));
    EXPECT_EQ(Read("/proc/self/mem", folder.File("out.csv")), kReadFailed);
#endif
    // None of the refused inputs left an output file.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pipe.pdb"});
}

TEST_F(PdbReaderTest, ADestinationThatIsNoRegularFileIsRefusedAndLeftAlone) {
    const std::string input = folder.Write("in.pdb", DatabaseBytes({RecordBytes("a", 1, 2, "")}));
    const std::string fifo = folder.File("out.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Only the refusal is queued and no question: a pipe is not offered for overwriting although
    // something of that name exists.
    boxes.Expect(InfoBox("Error creating file " + fifo + ". It is not a regular file."));
    EXPECT_EQ(Read(input, fifo), kReadFailed);
    // Still a pipe, so it was not replaced by a regular file of the same name.
    EXPECT_EQ(std::filesystem::status(PathFromUtf8(fifo)).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.pdb", "out.csv"}));
}
#endif

}  // namespace
}  // namespace zentrip
