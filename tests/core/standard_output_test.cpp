#include "platform/standard_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/file_output.h"
#include "support/temp_folder.h"

namespace zentrip {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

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

    const std::string bytes("a\r\nb\0c\n", 7);
    EXPECT_FALSE(WriteWholeFile(output, "ignored.pdb", bytes, Replacing::Agreed));
    EXPECT_EQ(ReadBytes(path), bytes);
}

#ifndef _WIN32
TEST(StandardOutput, ReportsAStreamThatCannotBeWritten) {
    const std::unique_ptr<std::FILE, FileCloser> full(std::fopen("/dev/full", "wb"));
    if (!full) GTEST_SKIP() << "no /dev/full";
    StandardOutput output(full.get());
    EXPECT_TRUE(WriteWholeFile(output, "ignored", std::string(1 << 16, 'x'), Replacing::Agreed));
}
#endif

}  // namespace
}  // namespace zentrip
