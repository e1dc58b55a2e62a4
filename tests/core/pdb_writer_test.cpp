/*
 * Writes databases into temporary folders with WritePdbFile and compares what lands on disk with
 * bytes spelled out in hex or worked out by formula. The writer takes its records from the current
 * waypoint list, not from a parameter, so a test fills that list through FillList or FillNumbered
 * before the call, then reads the file back. The layout expected throughout is a 78-byte header, 8
 * bytes per record-list entry, a 2-byte gap and 296 bytes per record, so n records make 80 + 304n
 * bytes. The failure tests instead check that an existing file keeps its bytes and that the folder
 * gains no other file.
 */
#include "pdb/pdb_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/error_text.h"
#include "platform/utf8_path.h"
#include "shared_values.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "waypoints/waypoint_list.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <csignal>
#endif

namespace zentrip {
namespace {

using testing::ReadBytes;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: as a signed char, 8D would be negative and its shifted value
    // would index before the digits. Here it gives 8 and 13, so "8D".
    for (const unsigned char byte : bytes) {
        // The blank goes between bytes and never after the last, because the result is compared
        // with hand-written strings for equality.
        if (!out.empty()) out += ' ';
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

// `count` times the hex byte `byte`, e.g. Repeat("20", 3) is "20 20 20".
std::string Repeat(std::string_view byte, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += ' ';
        out += byte;
    }
    return out;
}

struct Waypoint {
    std::string name;
    double latitude;
    double longitude;
    std::string notes;
};

// Replaces the whole current list, so nothing from an earlier test or case is carried over. Names
// and notes go through PadField here, as the writer's tests expect fields already brought to full
// length.
void FillList(const std::vector<Waypoint>& list) {
    waypoints::Clear();
    for (const Waypoint& w : list)
        waypoints::AddRecord(PadField(w.name, G_NameLength), w.latitude, w.longitude,
                             PadField(w.notes, G_NotesLength));
}

// Records named W1, W2, ...
void FillNumbered(std::size_t count) {
    waypoints::Clear();
    waypoints::Reserve(count);
    // Numbering from 1 gives each record its own name and a latitude equal to its number, so a
    // record that is lost, doubled or swapped shows up. The latitude is only a marker and runs far
    // past 90.
    for (std::size_t k = 1; k <= count; ++k)
        waypoints::AddRecord(PadField("W" + std::to_string(k), G_NameLength), 1.0 * k, -2.0,
                             PadField("", G_NotesLength));
}

// Every regular file below `folder`, as generic relative paths.
std::vector<std::string> FilesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            // The relative name is computed from the two paths alone, which makes the result
            // independent of where the temporary folder lies.
            std::string name = Utf8FromPath(entry.path().lexically_relative(folder));
#ifdef _WIN32
            // Done for Windows only: elsewhere a backslash can belong to a file's name, and some
            // path cases below rely on seeing it unchanged.
            std::replace(name.begin(), name.end(), '\\', '/');
#endif
            files.push_back(name);
        }
    // Directory iteration has no specified order, so the names are sorted to compare equal from
    // run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string Expand(std::string text, const std::string& folder) {
    // Each search starts again at the front, so `folder` must not itself contain "{T}", or the
    // loop would not end.
    for (std::size_t at = text.find("{T}"); at != std::string::npos; at = text.find("{T}"))
        text.replace(at, 3, folder);
    return text;
}

// One path and its outcome. Each row sets either `message`, for a refusal, or `created` together
// with `databaseName`, for a written file; the test takes its branch from which of them is null.
struct PathCase {
    const char* path;                  // {T} stands for the temporary folder
    std::vector<const char*> folders;  // made before the call
    const char* message;               // the refusal shown, or nullptr
    const char* created;               // the file written, relative to {T}
    // The expected name before it is filled with NULs to 16 bytes. It ends at the first dot of the
    // file's name, so "my.trip.pdb" gives "my", and is cut to 15 bytes, so "Grand Canyon Trails
    // West" gives "Grand Canyon Tr". The two UTF-8 bytes C3 BC become the single byte FC.
    const char* databaseName;
};

const char* const kSuffixMessage = "Error : Your destination filename must have a '.pdb' suffix.";

TEST(WritePdbFile, ChecksThePathAndWritesWhereItPoints) {
    // Taken from the system's own error text, since the wording differs between platforms. The
    // message built from it below must outlive `cases`, whose rows keep only its c_str() pointer.
    const std::string isFolder = DescribeError(std::make_error_code(std::errc::is_a_directory));
#ifdef _WIN32
    const std::string backupFolderMessage = "Error creating file {T}/Backup.pdb\\. " + isFolder;
#else
    const std::string backupFolderMessage = "Error creating file {T}/Backup.pdb/. " + isFolder;
#endif
    // The rows with "\" are Windows's: elsewhere "\" is part of a name.
    const PathCase cases[] = {
        {"{T}/Waypoints/my.trip.pdb", {"Waypoints"}, nullptr, "Waypoints/my.trip.pdb", "my"},
        {"{T}/Waypoints/.pdb", {"Waypoints"}, nullptr, "Waypoints/.pdb", ""},
        {"{T}/trip.pdb/trip.pdb", {"trip.pdb"}, nullptr, "trip.pdb/trip.pdb", "trip"},
        {"{T}/Wegpunkte/Z\xC3\xBCrich.pdb",
         {"Wegpunkte"},
         nullptr,
         "Wegpunkte/Z\xC3\xBCrich.pdb",
         "Z\xFCrich"},
        {"trip.pdb",
         {},
         "Error Destination File Path  does not exist!  Please enter valid destination path.",
         nullptr,
         nullptr},
#ifdef _WIN32
        {"{T}/Waypoints\\Trip.PDB", {"Waypoints"}, nullptr, "Waypoints/Trip.PDB", "Trip"},
        {"{T}/Waypoints\\Grand Canyon Trails West.pdb",
         {"Waypoints"},
         nullptr,
         "Waypoints/Grand Canyon Trails West.pdb",
         "Grand Canyon Tr"},
        {"{T}/Waypoints\\trip.pdb.txt", {"Waypoints"}, nullptr, "Waypoints/trip.pdb.txt", "trip"},
        {"{T}/Backup.pdb\\trip", {"Backup.pdb"}, nullptr, "Backup.pdb/trip", ""},
        {"{T}\\trip.pdb", {}, nullptr, "trip.pdb", "trip"},
        {"{T}/Waypoints\\trip.txt", {"Waypoints"}, kSuffixMessage, nullptr, nullptr},
        {"{T}/Waypoints\\", {"Waypoints"}, kSuffixMessage, nullptr, nullptr},
        {"{T}/Missing\\trip.pdb",
         {},
         "Error Destination File Path {T}/Missing does not exist!  Please enter valid destination "
         "path.",
         nullptr,
         nullptr},
        {"{T}/Backup.pdb\\", {"Backup.pdb"}, backupFolderMessage.c_str(), nullptr, nullptr},
#else
        {"{T}/Waypoints/Trip.PDB", {"Waypoints"}, nullptr, "Waypoints/Trip.PDB", "Trip"},
        {"{T}/Waypoints/Grand Canyon Trails West.pdb",
         {"Waypoints"},
         nullptr,
         "Waypoints/Grand Canyon Trails West.pdb",
         "Grand Canyon Tr"},
        {"{T}/Waypoints/trip.pdb.txt", {"Waypoints"}, nullptr, "Waypoints/trip.pdb.txt", "trip"},
        {"{T}/Backup.pdb/trip", {"Backup.pdb"}, nullptr, "Backup.pdb/trip", ""},
        {"{T}/Waypoints/trip.txt", {"Waypoints"}, kSuffixMessage, nullptr, nullptr},
        {"{T}/Waypoints/", {"Waypoints"}, kSuffixMessage, nullptr, nullptr},
        {"{T}/Missing/trip.pdb",
         {},
         "Error Destination File Path {T}/Missing does not exist!  Please enter valid destination "
         "path.",
         nullptr,
         nullptr},
        {"{T}/Backup.pdb/", {"Backup.pdb"}, backupFolderMessage.c_str(), nullptr, nullptr},
        // "\" is part of the file's name, and of its database name.
        {"{T}/b\\.pdb", {}, nullptr, "b\\.pdb", "b\\"},
        {"{T}/Waypoints\\Trip.PDB",
         {"Waypoints"},
         nullptr,
         "Waypoints\\Trip.PDB",
         "Waypoints\\Trip"},
        {"{T}/Missing\\trip.pdb", {}, nullptr, "Missing\\trip.pdb", "Missing\\trip"},
#endif
    };
    // Filled once for all rows: every written file must hold these two records, so the writer has
    // to leave the list in place after a call.
    FillList({{"A", 45.5, -122.25, "n"}, {"B", 0, 0, ""}});
    const std::filesystem::path currentFolder = std::filesystem::current_path();
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        // A new folder for each row, so that FilesBelow sees only what this one call made.
        TempFolder temp;
        const std::string root = Utf8FromPath(temp.path());
        for (const char* folder : c.folders)
            std::filesystem::create_directory(temp.path() / folder);
        const std::string path = Expand(c.path, root);
        // A marker value that no row would produce: a refusal must leave 99 standing, while a
        // written file must set the count to 2.
        G_RecordCount = 99;
        ScriptedMessageBoxes boxes;
        if (c.message) boxes.Expect(InfoBox(Expand(c.message, root)));

        EXPECT_EQ(WritePdbFile(path, "zTrp", boxes), c.message ? kPdbNotWritten : kPdbWritten);

        // Checked after refusals too: the writer must not leave the process in another current
        // folder, which would change the meaning of later relative paths.
        EXPECT_EQ(std::filesystem::current_path(), currentFolder);
        if (!c.created) {
            EXPECT_EQ(FilesBelow(temp.path()), std::vector<std::string>{});
            EXPECT_EQ(G_RecordCount, 99u);
            continue;
        }
        EXPECT_EQ(FilesBelow(temp.path()), std::vector<std::string>{c.created});
        EXPECT_EQ(G_RecordCount, 2u);
        const std::string file = ReadBytes(root + "/" + c.created);
        // Stops here on a wrong size, before the comparison of the name fields. Two records make
        // 80 + 608 = 688 bytes.
        ASSERT_EQ(file.size(), 80u + 304u * 2);
        std::string name(c.databaseName);
        // Fills the rest with NULs. As the expected names have at most 15 bytes, at least one NUL
        // ends each of them; the header holds the field twice in a row, at offsets 0 and 16.
        name.resize(16, '\0');
        EXPECT_EQ(Hex(file.substr(0, 32)), Hex(name + name));
    }
}

TEST(WritePdbFile, RefusesAFolderThatIsAFile) {
    TempFolder temp;
    const std::string notFolder = temp.Write("notes.txt", "keep");
    ScriptedMessageBoxes boxes;
    boxes.Expect(InfoBox("Error Destination File Path " + notFolder +
                         " does not exist!  Please enter valid destination path."));
    // An empty list is no obstacle in itself, as the "no records" layout case shows, so the
    // refusal here comes from the path.
    FillList({});
    EXPECT_EQ(WritePdbFile(notFolder + "/trip.pdb", "zTrp", boxes), kPdbNotWritten);
    EXPECT_EQ(FilesBelow(temp.path()), std::vector<std::string>{"notes.txt"});
}

struct LayoutCase {
    const char* label;
    std::vector<Waypoint> list;
    std::string bytes;  // the whole file in hex
};

// These 32 bytes fill offsets 32 to 63, between the two name fields and the creator. The trailing
// blank lets the next hex piece be appended directly; kTripName ends in one for the same reason.
const std::string kHeaderTail =  // attributes up to the type, for every file
    "00 08 00 00 BB A4 E3 81 BB A4 E3 92 00 00 00 00 "
    "00 00 00 10 00 00 00 00 00 00 00 00 44 41 54 41 ";
const std::string kTripName = "54 72 69 70 " + Repeat("00", 12) + " ";

TEST(WritePdbFile, LaysOutSmallFilesByteForByte) {
    // After the creator come 8 zero bytes and the 2-byte count, which ends the header at 78. With
    // one record, the entry and gap end at 88, hence the offset 00 00 00 58. With two, the records
    // start at 96 and 96 + 296 = 392, hence 60 and 01 88. A text field holds its text, a NUL and
    // then blanks: "Hi" takes 3 bytes and 247 blanks make up the 250.
    const LayoutCase cases[] = {
        {"no records",
         {},
         kTripName + kTripName + kHeaderTail + "7A 54 72 70 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"one record",
         {{"A", 45.5, -122.25, "Hi"}},
         kTripName + kTripName + kHeaderTail + "7A 54 72 70 00 00 00 00 00 00 00 00 00 01 " +
             "00 00 00 58 40 8D 70 01 00 00 " +  // entry and gap
             "41 00 " + Repeat("20", 28) + " 40 46 C0 00 00 00 00 00 C0 5E 90 00 00 00 00 00 " +
             "48 69 00 " + Repeat("20", 247)},
        {"two records",
         {{"Home", 0, 0, ""}, {std::string(40, 'N'), -1, 2, std::string(300, 'x')}},
         // The first 96 bytes of the two-record example database named Trip.
         std::string("54 72 69 70 00 00 00 00 00 00 00 00 00 00 00 00 "
                     "54 72 69 70 00 00 00 00 00 00 00 00 00 00 00 00 "
                     "00 08 00 00 BB A4 E3 81 BB A4 E3 92 00 00 00 00 "
                     "00 00 00 10 00 00 00 00 00 00 00 00 44 41 54 41 "
                     "7A 54 72 70 00 00 00 00 00 00 00 00 00 02 00 00 "
                     "00 60 40 8D 70 01 00 00 01 88 40 8D 70 02 00 00 ") +
             // record 1 at 96
             "48 6F 6D 65 00 " + Repeat("20", 25) + " " + Repeat("00", 16) + " 00 " +
             Repeat("20", 249) + " " +
             // record 2 at 392: name and notes cut before their NUL
             Repeat("4E", 29) + " 00 BF F0 00 00 00 00 00 00 40 00 00 00 00 00 00 00 " +
             Repeat("78", 249) + " 00"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder temp;
        FillList(c.list);
        ScriptedMessageBoxes boxes;
        ASSERT_EQ(WritePdbFile(temp.File("Trip.pdb"), "zTrp", boxes), kPdbWritten);
        EXPECT_EQ(Hex(ReadBytes(temp.File("Trip.pdb"))), c.bytes);
    }
}

// Reads eight bytes, highest first, whatever the byte order of the machine: 40 46 C0 followed by
// five zero bytes gives 45.5. The caller must make sure that `offset` lies within the file, since
// substr throws beyond its end.
double DoubleAt(const std::string& file, std::size_t offset) {
    std::uint64_t bits = 0;
    for (const unsigned char byte : file.substr(offset, 8)) bits = bits << 8 | byte;
    return std::bit_cast<double>(bits);
}

// Checks that `file` is the database of FillNumbered(count): each record
// whole where the layout puts it, and nothing after the last.
void ExpectNumberedRecords(const std::string& file, std::size_t count) {
    // Comes first because the offsets below are valid only for this size. A failed ASSERT leaves
    // this helper alone, and the calling test goes on.
    ASSERT_EQ(file.size(), 80 + 304 * count);
    const std::string noNotes = PadField("", 250);
    for (std::size_t k = 1; k <= count; ++k) {
        // Header and gap, then all entries, then the records before this one: for count 2 and k 2
        // that is 80 + 16 + 296 = 392. Within a record the name is at 0, the latitude at 30, the
        // longitude at 38 and the notes at 46.
        const std::size_t start = 80 + 8 * count + 296 * (k - 1);
        ASSERT_EQ(file.substr(start, 30), PadField("W" + std::to_string(k), 30)) << k;
        ASSERT_EQ(DoubleAt(file, start + 30), 1.0 * k) << k;
        ASSERT_EQ(DoubleAt(file, start + 38), -2.0) << k;
        ASSERT_EQ(file.substr(start + 46, 250), noNotes) << k;
    }
}

struct Entry {
    // Counted from 1, as in the names W1, W2 and so on, so entry k lies at 78 + 8 * (k - 1).
    std::size_t k;
    const char* bytes;  // the record-list entry in hex
};

struct CountCase {
    std::size_t records;
    std::size_t size;
    // The header's two count bytes, highest first: 300 records give 01 2C.
    const char* numRecords;
    std::vector<Entry> entries;
};

TEST(WritePdbFile, PointsEveryEntryAtItsRecordBeyond32767Bytes) {
    // With 108 records the last one starts at 944 + 107 * 296 = 32,616, still below 32,767; with
    // 109 it starts at 952 + 108 * 296 = 32,920, past it. The row of 300 also covers the entry's
    // second half, which grows by one per record and must carry from 70 FF to 71 00 at record 256.
    // 65,535 is the largest count that two bytes hold.
    const CountCase cases[] = {
        {108, 32912, "00 6C", {{1, "00 00 03 B0 40 8D 70 01"}, {108, "00 00 7F 68 40 8D 70 6C"}}},
        {109, 33216, "00 6D", {{1, "00 00 03 B8 40 8D 70 01"}, {109, "00 00 80 98 40 8D 70 6D"}}},
        {300,
         91280,
         "01 2C",
         {{255, "00 01 2F 60 40 8D 70 FF"},
          {256, "00 01 30 88 40 8D 71 00"},
          {300, "00 01 63 68 40 8D 71 2C"}}},
        {65535,
         19922720,
         "FF FF",
         {{1, "00 08 00 48 40 8D 70 01"}, {65535, "01 2F FD F8 40 8E 6F FF"}}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.records);
        TempFolder temp;
        FillNumbered(c.records);
        ScriptedMessageBoxes boxes;
        ASSERT_EQ(WritePdbFile(temp.File("big.pdb"), "zTrp", boxes), kPdbWritten);
        EXPECT_EQ(G_RecordCount, c.records);
        const std::string file = ReadBytes(temp.File("big.pdb"));
        ASSERT_EQ(file.size(), c.size);
        EXPECT_EQ(Hex(file.substr(76, 2)), c.numRecords);
        for (const Entry& e : c.entries) {
            const std::string entry = file.substr(78 + 8 * (e.k - 1), 8);
            EXPECT_EQ(Hex(entry), e.bytes) << "entry " << e.k;
            std::size_t start = 0;
            // Follows the offset as a reader of the database would, rather than computing it, so
            // the entry and the place of the record are checked against each other.
            for (const unsigned char byte : entry.substr(0, 4)) start = start * 256 + byte;
            // An offset pointing outside the file fails here, before substr could throw on it.
            ASSERT_LE(start + 296, file.size());
            EXPECT_EQ(file.substr(start, 30), PadField("W" + std::to_string(e.k), 30))
                << "record " << e.k;
            EXPECT_EQ(DoubleAt(file, start + 30), 1.0 * e.k) << "latitude " << e.k;
        }
    }
}

// Enough records that the file goes out in several pieces: each record lies
// whole where its entry points, with nothing lost or doubled at a piece's edge.
TEST(WritePdbFile, WritesEveryRecordOfALargeListWhereItsEntryPoints) {
    const std::size_t count = 10000;  // about 3 MB
    TempFolder temp;
    FillNumbered(count);
    ScriptedMessageBoxes boxes;
    ASSERT_EQ(WritePdbFile(temp.File("big.pdb"), "zTrp", boxes), kPdbWritten);
    const std::string file = ReadBytes(temp.File("big.pdb"));
    ASSERT_EQ(file.size(), 80 + 304 * count);
    const std::string noNotes = PadField("", 250);
    for (std::size_t k = 1; k <= count; ++k) {
        SCOPED_TRACE(k);
        const std::size_t start = 80 + 8 * count + 296 * (k - 1);
        // The offset read from the entry is compared with the one computed from the layout, so a
        // mistake in either the record list or the position of the records is caught.
        std::size_t pointed = 0;
        for (const unsigned char byte : file.substr(78 + 8 * (k - 1), 4))
            pointed = pointed * 256 + byte;
        ASSERT_EQ(pointed, start);
        ASSERT_EQ(file.substr(start, 30), PadField("W" + std::to_string(k), 30));
        ASSERT_EQ(DoubleAt(file, start + 30), 1.0 * k);
        ASSERT_EQ(DoubleAt(file, start + 38), -2.0);
        ASSERT_EQ(file.substr(start + 46, 250), noNotes);
    }
}

// A conversion with a list of its own, as one of a parallel batch has,
// writes that list's records, though other threads help to make the file.
TEST(WritePdbFile, WritesTheListOfTheThreadThatConverts) {
    const std::size_t count = 3000;  // several pieces
    TempFolder temp;
    waypoints::Clear();
    waypoints::AddRecord("program's", 0, 0, "");
    // The lambda may use `temp` and `count` by reference because the thread is joined within the
    // same statement, before either goes away or the file is read.
    std::thread([&] {
        // Must exist before FillNumbered, whose Clear and AddRecord calls are meant for this
        // thread's list, and stay until the write is done.
        const waypoints::ThreadList own;
        FillNumbered(count);
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(WritePdbFile(temp.File("own.pdb"), "zTrp", boxes), kPdbWritten);
    }).join();
    // The single record added before the thread began is still alone, so neither the filling nor
    // the conversion touched the program's list.
    EXPECT_EQ(waypoints::RecordCount(), 1u);
    ExpectNumberedRecords(ReadBytes(temp.File("own.pdb")), count);
}

// Lists whose records, or record list, end just short of, at and just past
// the edges of the pieces the file is made and written in: each record lies
// whole at its place, the last one included, and nothing follows.
TEST(WritePdbFile, PutsEveryRecordInPlaceWhateverTheCount) {
    TempFolder temp;
    ScriptedMessageBoxes boxes;
    // 862 records make 262,128 bytes, 16 short of 256 KiB, and 863 go past it; 1,724 and 1,725 do
    // the same around 512 KiB. With 32,758 the record list and gap end at exactly 80 + 262,064 =
    // 262,144 bytes, and one more entry crosses that edge.
    for (const std::size_t count :
         {1u, 2u, 862u, 863u, 1724u, 1725u, 3543u, 3544u, 32758u, 32759u}) {
        SCOPED_TRACE(count);
        FillNumbered(count);
        // The same path serves every count, so from the second round on each write also replaces
        // the file of the round before.
        ASSERT_EQ(WritePdbFile(temp.File("batch.pdb"), "zTrp", boxes), kPdbWritten);
        ExpectNumberedRecords(ReadBytes(temp.File("batch.pdb")), count);
    }
}

TEST(WritePdbFile, ReplacesALongerFileToItsExactSize) {
    TempFolder temp;
    // Far longer than the 992 bytes of three records, so old bytes left at the end would show in
    // both the size and the search for 'x', a letter the new content does not contain.
    const std::string path = temp.Write("trip.pdb", std::string(100000, 'x'));
    FillNumbered(3);
    ScriptedMessageBoxes boxes;
    ASSERT_EQ(WritePdbFile(path, "zTrp", boxes), kPdbWritten);
    const std::string file = ReadBytes(path);
    EXPECT_EQ(file.size(), 80u + 304u * 3);
    EXPECT_EQ(file.find('x'), std::string::npos);
    // Also shows that no temporary file stays beside the finished one.
    EXPECT_EQ(temp.Names(), std::vector<std::string>{"trip.pdb"});
}

// An old database that a failed write must leave as it was.
class WritePdbFileFailure : public ::testing::Test {
  protected:
    // Members are initialized in the order they are declared, and the initializer of `path` writes
    // `old` into `temp`, so it must come last. The fixture is built anew for each test, which
    // therefore starts with the old file in place.
    TempFolder temp;
    const std::string old = "old database";
    const std::string path = temp.Write("trip.pdb", old);

    // Comparing the folder's names as well as the bytes catches a half-made file left next to the
    // old one.
    void ExpectOldFileKept() {
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(temp.Names(), std::vector<std::string>{"trip.pdb"});
    }
};

TEST_F(WritePdbFileFailure, RefusesMoreRecordsThanTheHeaderCounts) {
    // One more than two bytes can count: 65,536 would wrap to 0 in the header, so the writer has
    // to refuse before it touches the old file.
    FillNumbered(65536);
    ScriptedMessageBoxes boxes;
    boxes.Expect(InfoBox(
        "Error : 65,536 waypoints are too many for one PDB file, which holds at most 65,535. No "
        "file was written."));
    EXPECT_EQ(WritePdbFile(path, "zTrp", boxes), kPdbNotWritten);
    ExpectOldFileKept();
}

TEST_F(WritePdbFileFailure, KeepsAWriteProtectedFile) {
    // This replaces all permission bits, leaving the file readable by its owner only. On POSIX
    // systems renaming a new file over it needs rights on the folder, not on the file, so the
    // rename alone would not bring about the refusal expected here.
    std::filesystem::permissions(PathFromUtf8(path), std::filesystem::perms::owner_read);
    FillNumbered(1);
    ScriptedMessageBoxes boxes;
    boxes.Expect(InfoBox("Error creating file " + path + ". " +
                         DescribeError(std::make_error_code(std::errc::permission_denied))));
    EXPECT_EQ(WritePdbFile(path, "zTrp", boxes), kPdbNotWritten);
    ExpectOldFileKept();
}

#ifndef _WIN32
// Lets the process write files of at most `bytes` bytes, failing beyond
// instead of being killed.
void LimitFileSize(rlim_t bytes) {
    // The default action of SIGXFSZ ends the process; with the signal ignored, a write past the
    // limit returns an error that the writer can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Sets the soft and the hard limit together, and for the whole process, so this belongs in a
    // child process and not in the test program itself.
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

#endif

TEST_F(WritePdbFileFailure, KeepsTheOldFileWhenTheDiskRefusesTheBytes) {
#ifndef _WIN32
    FillNumbered(10);  // 3,120 bytes, more than the child may write
    // The statement runs in a child process, which keeps the size limit away from the other tests.
    // The child leaves through _Exit, which runs no destructors, so its copy of the fixture does
    // not remove the folder the parent inspects afterwards. The writer's result becomes the exit
    // code, and the pattern's anchors allow exactly one box.
    EXPECT_EXIT(
        {
            LimitFileSize(1000);
            // The child prints every box, since it cannot report otherwise.
            ScriptedMessageBoxes boxes(testing::Unscripted::Decline);
            boxes.Observe([](const Box& box) {
                // Text and title are printed between brackets with a bar, the form the pattern
                // below matches against the child's stderr.
                std::fprintf(stderr, "[%s|%s]\n", box.text.c_str(), box.title.c_str());
            });
            std::_Exit(WritePdbFile(path, "zTrp", boxes));
        },
        ::testing::ExitedWithCode(kPdbNotWritten),
        "^\\[Error creating file [^|]*/trip\\.pdb\\. File too large\\|Zentrip Converter\\]\n$");
    ExpectOldFileKept();
#else
    GTEST_SKIP() << "RLIMIT_FSIZE is POSIX";
#endif
}

}  // namespace
}  // namespace zentrip
