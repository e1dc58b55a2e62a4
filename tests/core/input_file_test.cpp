// What the text reader tells the user about inputs it cannot take whole.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "csv/read_report.h"
#include "csv/text_reader.h"
#include "input_bytes.h"
#include "pdb/pdb_file_bytes.h"
#include "pdb/pdb_reader.h"
#include "pdb/pdb_writer.h"
#include "platform/error_text.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "platform/utf8_path.h"
#include "shared_values.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {
namespace {

using testing::ScriptedMessageBoxes;
using testing::TempFolder;

TEST(TextInput, DevicesFoldersAndHugeFilesAreRefusedWithTheirReason) {
    TempFolder folder;
    const std::string huge = folder.Write("huge.csv", "");
    std::filesystem::resize_file(PathFromUtf8(huge), kLargestInput + 1);
    const std::string folderPath = Utf8FromPath(folder.path());
    ScriptedMessageBoxes boxes;
    boxes.Expect(InfoBox("Error opening input file. /dev/zero is not a regular file."))
        .Expect(InfoBox("Error opening input file. " + folderPath + " is not a regular file."))
        .Expect(InfoBox("Error opening input file. The file is larger than 256 MiB."));
    EXPECT_EQ(ReadTextFile("/dev/zero", boxes), kReadFailed);
    EXPECT_EQ(ReadTextFile(folderPath, boxes), kReadFailed);
    EXPECT_EQ(ReadTextFile(huge, boxes), kReadFailed);
    EXPECT_EQ(waypoints::RecordCount(), 0u);
}

TEST(TextInput, APipeIsReadAndAReadErrorIsReportedAsOne) {
    TempFolder folder;
    const std::string fifo = folder.File("pipe.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        const std::string text = "A,1,2\nB,3,4\n";
        if (::write(fd, text.data(), text.size()) < 0) {
        }
        ::close(fd);
    });
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(ReadTextFile(fifo, boxes), kReadOk);
    writer.join();
    EXPECT_EQ(waypoints::RecordCount(), 2u);

#ifdef __linux__
    boxes.Expect(InfoBox("Error reading input file. " +
                         DescribeError(std::make_error_code(std::errc::io_error))));
    EXPECT_EQ(ReadTextFile("/proc/self/mem", boxes), kReadFailed);
#endif
    waypoints::Clear();
}

// A text of `lines` waypoint lines, some pages long.
std::string PagesOfWaypoints(int lines) {
    std::string text;
    for (int n = 1; n <= lines; ++n)
        text += "Waypoint " + std::to_string(n) + ",47.3769,-8.54,Notes of this waypoint\r\n";
    return text;
}

// Another program shortens the file while its mapping is held.
void Shorten(const std::string& path, std::uintmax_t size) {
    std::filesystem::resize_file(PathFromUtf8(path), size);
}

TEST(MappedInput, AFileShortenedWhileHeldReadsZerosAndTellsOfItInsteadOfCrashing) {
    TempFolder folder;
    const std::string text = PagesOfWaypoints(500);
    ASSERT_GT(text.size(), 16384u);
    const std::string path = folder.Write("trip.csv", text);
    InputBytes bytes;
    ASSERT_EQ(ReadInputFile(path, bytes), std::nullopt);
    ASSERT_EQ(bytes.view(), text);
    EXPECT_FALSE(bytes.Cut());
    EXPECT_FALSE(InputCut(bytes.view()));

    Shorten(path, 100);
    EXPECT_EQ(bytes.view().substr(0, 100), text.substr(0, 100));
    EXPECT_EQ(bytes.view().substr(8192), std::string(text.size() - 8192, '\0'));
    EXPECT_TRUE(bytes.Cut());
    EXPECT_TRUE(InputCut(bytes.view()));
    EXPECT_TRUE(InputCut(bytes.view().substr(10, 5)));
    EXPECT_FALSE(InputCut(text));

    // The next file read is whole again.
    const std::string other = folder.Write("other.csv", text);
    InputBytes again;
    ASSERT_EQ(ReadInputFile(other, again), std::nullopt);
    EXPECT_EQ(again.view(), text);
    EXPECT_FALSE(again.Cut());
}

// Each mapping keeps its own guard: taking a slot for a new one changes no
// other, so a mapping held beside it still tells of its cut, and one cut
// later still reads zeros instead of ending the process.
TEST(MappedInput, TwoMappingsHeldAtOnceKeepTheirOwnGuards) {
    TempFolder folder;
    const std::string text = PagesOfWaypoints(500);
    const std::string first = folder.Write("first.csv", text);
    const std::string second = folder.Write("second.csv", text);
    InputBytes firstBytes, secondBytes;
    ASSERT_EQ(ReadInputFile(first, firstBytes), std::nullopt);
    ASSERT_EQ(ReadInputFile(second, secondBytes), std::nullopt);

    Shorten(second, 100);
    EXPECT_EQ(secondBytes.view().substr(8192), std::string(text.size() - 8192, '\0'));
    EXPECT_TRUE(secondBytes.Cut());
    EXPECT_FALSE(firstBytes.Cut());

    // A third mapping takes a slot while both are held.
    const std::string third = folder.Write("third.csv", text);
    InputBytes thirdBytes;
    ASSERT_EQ(ReadInputFile(third, thirdBytes), std::nullopt);
    EXPECT_TRUE(secondBytes.Cut());
    EXPECT_TRUE(InputCut(secondBytes.view()));
    EXPECT_FALSE(firstBytes.Cut());
    EXPECT_FALSE(thirdBytes.Cut());

    Shorten(first, 100);
    EXPECT_EQ(firstBytes.view().substr(8192), std::string(text.size() - 8192, '\0'));
    EXPECT_TRUE(firstBytes.Cut());
    EXPECT_TRUE(InputCut(firstBytes.view().substr(10, 5)));
    EXPECT_EQ(thirdBytes.view(), text);
    EXPECT_FALSE(thirdBytes.Cut());
}

// Small files are read and larger ones mapped: both give the file's bytes,
// and only a mapping can see its file shortened later.
TEST(MappedInput, SmallFilesAreCopiedAndLargerOnesMappedWithTheSameBytes) {
    TempFolder folder;
    const std::string lines = PagesOfWaypoints(1000);
    ASSERT_GT(lines.size(), 3 * kSmallestMappedInput);
    for (const std::size_t size :
         {std::size_t{1}, std::size_t{75}, kSmallestMappedInput - 1, kSmallestMappedInput,
          kSmallestMappedInput + 1, 3 * kSmallestMappedInput}) {
        SCOPED_TRACE(size);
        const std::string text = lines.substr(0, size);
        const std::string path = folder.Write("trip.csv", text);
        InputBytes bytes;
        ASSERT_EQ(ReadInputFile(path, bytes), std::nullopt);
        EXPECT_EQ(bytes.view(), text);
        const bool mapped = size >= kSmallestMappedInput;
        EXPECT_EQ(bytes.Mapped(), mapped);
        Shorten(path, 0);
        // A mapping now reads as zeros; a copy keeps the bytes it read.
        EXPECT_EQ(bytes.view(), mapped ? std::string(size, '\0') : text);
        EXPECT_EQ(bytes.Cut(), mapped);
    }
}

// Pages given back are read again as the file has them; bytes of their own,
// and a mapping's pages once written, are kept with what was written.
TEST(MappedInput, PagesGivenBackReadAsTheFileAndWrittenOnesStayWritten) {
    TempFolder folder;
    const std::string text = PagesOfWaypoints(1000);
    for (const std::size_t size : {kSmallestMappedInput - 1, text.size()}) {
        SCOPED_TRACE(size);
        const std::string path = folder.Write("trip.csv", text.substr(0, size));
        for (const bool written : {false, true}) {
            InputBytes bytes;
            ASSERT_EQ(ReadInputFile(path, bytes), std::nullopt);
            std::string expected = text.substr(0, size);
            if (written) {
                char* writable = bytes.MakeWritable();
                ASSERT_NE(writable, nullptr);
                for (std::size_t at = 0; at < size; at += 1000) writable[at] = expected[at] = '#';
            }
            bytes.ReleasePages(0, size / 2);
            bytes.ReleasePages(size / 3, size);
            EXPECT_EQ(bytes.view(), expected);
        }
        EXPECT_EQ(testing::ReadBytes(path), text.substr(0, size));
    }
}

#ifdef __linux__
// How many of the pages in [begin, begin + bytes) this process has mapped.
std::size_t PagesMapped(const char* begin, std::size_t bytes) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    std::size_t mapped = 0;
    for (std::size_t at = 0; at < bytes; at += page) {
        std::uint64_t entry = 0;
        const auto index = reinterpret_cast<std::uintptr_t>(begin + at) / page;
        EXPECT_EQ(::pread(fd, &entry, sizeof entry, static_cast<off_t>(index * sizeof entry)),
                  static_cast<ssize_t>(sizeof entry));
        mapped += entry >> 63;  // present
    }
    ::close(fd);
    return mapped;
}

// Pages given back stay given back while the pages beside them are read,
// also where the system keeps the file in huge pages (written in one go).
TEST(MappedInput, PagesGivenBackStayOutOfMemoryWhileThoseBesideThemAreRead) {
    if (::access("/proc/self/pagemap", R_OK) != 0) GTEST_SKIP() << "no page map to look at";
    TempFolder folder;
    const std::string text(std::size_t{8} << 20, 'w');
    const std::string path = folder.Write("trip.csv", text);
    InputBytes bytes;
    ASSERT_EQ(ReadInputFile(path, bytes), std::nullopt);
    ASSERT_TRUE(bytes.Mapped());
    // Read as a reader reads, and given back through a huge page, if the
    // system made one of the file's third mebibyte.
    const std::size_t read = (std::size_t{3} << 20) + 12345;
    std::size_t sum = 0;
    for (std::size_t at = 0; at < text.size(); at += 512) {
        if (at == (read + 511) / 512 * 512) bytes.ReleasePages(0, read);
        sum += bytes.data()[at] == 'w';
    }
    EXPECT_EQ(sum, (text.size() + 511) / 512);
    // The system may map a few pages around each one read.
    constexpr std::size_t kAround = 64 << 10;
    EXPECT_EQ(PagesMapped(bytes.data(), read - kAround), 0u);
}
#endif

class CountingReport final : public ReadReport {
  public:
    std::vector<std::string> problems;
    void Problem(ReadMessage message) override { problems.push_back(message.text); }
    void Warning(ReadMessage) override {}
};

// Text held elsewhere, as a benchmark holds its fixture, is read in place:
// the list's lines view the caller's bytes, and letting go of them leaves
// those bytes to their owner.
TEST(BorrowedInput, TheListViewsTheCallersBytesAndLeavesThemToIt) {
    const std::string text = "Alpha,47.376900,8.541700,first\r\nBeta,1.000000,2.000000,second\r\n";
    CountingReport report;
    ASSERT_EQ(ReadTextBytesReporting(InputBytes::Borrowed(text), "held.csv", report), kReadOk);
    EXPECT_TRUE(report.problems.empty());
    ASSERT_EQ(waypoints::LineCount(), 2u);
    const std::string_view first = waypoints::Line(1);
    EXPECT_EQ(first, "Alpha,47.376900,8.541700,first");
    EXPECT_EQ(first.data(), text.data());
    EXPECT_EQ(waypoints::Line(2).data(), text.data() + first.size() + 2);
    waypoints::Clear();
    EXPECT_EQ(text.substr(0, 5), "Alpha");
}

// An input cut while it was read is the input's fault, though the output's
// commit is where it is found.
const std::string kCutMessage =
    "Error reading input file. The input file was shortened by another program while it was "
    "read.";

TEST(MappedInput, TextShortenedWhileReadOrBeforeItsDatabaseIsWrittenMakesNoDatabase) {
    TempFolder folder;
    const std::string text = PagesOfWaypoints(500);
    const std::string path = folder.Write("trip.csv", text);
    const std::string database = folder.File("trip.pdb");
    {
        // Shortened before its lines are read: what the zeros make of them
        // goes no further than the commit, which refuses it.
        InputBytes bytes;
        ASSERT_EQ(ReadInputFile(path, bytes), std::nullopt);
        Shorten(path, 100);
        CountingReport report;
        ASSERT_EQ(ReadTextBytesReporting(std::move(bytes), path, report), kReadOk);
        EXPECT_LT(waypoints::RecordCount(), 500u);
        ScriptedMessageBoxes boxes;
        boxes.Expect(InfoBox(kCutMessage));
        EXPECT_EQ(WritePdbFile(database, G_CreatorId, boxes), kPdbNotWritten);
        EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(database)));
    }
    {
        // Shortened after its lines were read, while their names and notes
        // are still to be written.
        folder.Write("trip.csv", text);
        InputBytes bytes;
        ASSERT_EQ(ReadInputFile(path, bytes), std::nullopt);
        CountingReport report;
        ASSERT_EQ(ReadTextBytesReporting(std::move(bytes), path, report), kReadOk);
        ASSERT_EQ(waypoints::RecordCount(), 500u);
        Shorten(path, 100);
        ScriptedMessageBoxes boxes;
        boxes.Expect(InfoBox(kCutMessage));
        EXPECT_EQ(WritePdbFile(database, G_CreatorId, boxes), kPdbNotWritten);
        EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(database)));
    }
    waypoints::Clear();
}

TEST(MappedInput, ADatabaseShortenedWhileItsTextIsWrittenMakesNoText) {
    TempFolder folder;
    CountingReport report;
    ASSERT_EQ(ReadTextBytesReporting(std::string_view(PagesOfWaypoints(500)), "trip.csv", report),
              kReadOk);
    const std::string path = folder.Write("trip.pdb", PdbFileBytes("trip", G_CreatorId));
    waypoints::Clear();
    InputBytes bytes;
    ASSERT_EQ(ReadInputFile(path, bytes), std::nullopt);
    // The header and the record list stay; the records read as zeros.
    Shorten(path, 8192);
    const std::string text = folder.File("trip.csv");
    ScriptedMessageBoxes boxes;
    boxes.Expect(InfoBox(kCutMessage));
    EXPECT_EQ(ExportPdbBytes(bytes, text, G_CreatorId, boxes, *std::make_unique<FileReplacement>(),
                             nullptr, nullptr),
              kReadFailed);
    EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(text)));
}

}  // namespace
}  // namespace zentrip
#endif
