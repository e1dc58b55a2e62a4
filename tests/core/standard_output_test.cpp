/*
 * Drives StandardOutput over streams the tests open themselves, so the bytes that arrive can be
 * read back from a file. The calls follow the order Create, Write, then Commit or Abandon, and a
 * false result means success throughout. IsTerminal is asked about a plain file, a device, a pipe
 * and a pseudo-terminal.
 */
#include "platform/standard_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/file_output.h"
#include "support/temp_folder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace zentrip {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Nothing reaches the stream before Commit, so an abandoned content leaves
// it untouched; a committed one arrives whole, byte for byte.
TEST(StandardOutput, WritesOnlyACommittedContent) {
    TempFolder folder;
    const std::string path = folder.File("stream");
    const std::unique_ptr<std::FILE, FileCloser> stream(std::fopen(path.c_str(), "wb"));
    ASSERT_TRUE(stream);
    StandardOutput output(stream.get());

    ASSERT_FALSE(output.Create("ignored.pdb", Replacing::Agreed));
    ASSERT_FALSE(output.Write("lost"));
    output.Abandon();
    ASSERT_FALSE(output.Commit());
    EXPECT_EQ(ReadBytes(path), "");

    // The length is given because the text holds a zero byte, where a plain C string would end
    // after four characters.
    const std::string bytes("a\r\nb\0c\n", 7);
    EXPECT_FALSE(WriteWholeFile(output, "ignored.pdb", bytes, Replacing::Agreed));
    // The stream is still open here, so the bytes show in the file only if committing also flushed
    // them.
    EXPECT_EQ(ReadBytes(path), bytes);
}

#ifndef _WIN32
TEST(StandardOutput, ReportsAStreamThatCannotBeWritten) {
    const std::unique_ptr<std::FILE, FileCloser> full(std::fopen("/dev/full", "wb"));
    if (!full) GTEST_SKIP() << "no /dev/full";
    StandardOutput output(full.get());
    // Opening /dev/full succeeds and only writing to it fails, so the error has to come back from
    // the write or the flush.
    EXPECT_TRUE(WriteWholeFile(output, "ignored", std::string(1 << 16, 'x'), Replacing::Agreed));
}

// A file, a pipe and /dev/null are no terminal; the far end of a
// pseudo-terminal is one.
TEST(StandardOutput, TellsATerminalFromAFileOrAPipe) {
    TempFolder folder;
    const std::string path = folder.File("stream");
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    ASSERT_TRUE(file);
    EXPECT_FALSE(IsTerminal(file.get()));
    const std::unique_ptr<std::FILE, FileCloser> null(std::fopen("/dev/null", "wb"));
    ASSERT_TRUE(null);
    EXPECT_FALSE(IsTerminal(null.get()));
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    const std::unique_ptr<std::FILE, FileCloser> pipeEnd(fdopen(ends[1], "wb"));
    ASSERT_TRUE(pipeEnd);
    EXPECT_FALSE(IsTerminal(pipeEnd.get()));

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) GTEST_SKIP() << "no pseudo-terminal available";
    // The far end can be opened only after grantpt and unlockpt.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int far = open(ptsname(master), O_WRONLY | O_NOCTTY);
    ASSERT_GE(far, 0);
    const std::unique_ptr<std::FILE, FileCloser> terminal(fdopen(far, "wb"));
    ASSERT_TRUE(terminal);
    EXPECT_TRUE(IsTerminal(terminal.get()));
    // No FILE owns this descriptor, and closing it earlier would hang up the far end before
    // IsTerminal asks about it.
    close(master);
}
#endif

}  // namespace
}  // namespace zentrip
