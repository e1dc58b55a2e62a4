// What the text reader tells the user about inputs it cannot take whole.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "csv/text_reader.h"
#include "platform/file_access.h"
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

}  // namespace
}  // namespace zentrip
#endif
