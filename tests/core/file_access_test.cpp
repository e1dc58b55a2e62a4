#include "platform/file_access.h"

#include <gtest/gtest.h>

#include "platform/file_lookup.h"
#include "support/temp_folder.h"

namespace zentrip {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

TEST(ReplaceFileAtomically, WritesANewFileAndReplacesAnOldOneWhole) {
    TempFolder folder;
    const std::string file = folder.File("out.csv");
    ASSERT_FALSE(ReplaceFileAtomically(PathFromUtf8(file), "first"));
    EXPECT_EQ(ReadBytes(file), "first");
    folder.Write("out.csv", std::string(10000, 'x'));
    ASSERT_FALSE(ReplaceFileAtomically(PathFromUtf8(file), std::string("a\0b", 3)));
    EXPECT_EQ(ReadBytes(file), std::string("a\0b", 3));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.csv"});  // no temporary left
}

TEST(ReplaceFileAtomically, RefusesAFolderAndAWriteProtectedFileAndKeepsThem) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "sub");
    const auto error = ReplaceFileAtomically(folder.path() / "sub", "text");
    EXPECT_EQ(error, std::errc::is_a_directory);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "sub"));

    const std::string locked = folder.Write("locked.csv", "old");
    std::filesystem::permissions(PathFromUtf8(locked), std::filesystem::perms::owner_read);
    EXPECT_EQ(ReplaceFileAtomically(PathFromUtf8(locked), "new"), std::errc::permission_denied);
    EXPECT_EQ(ReadBytes(locked), "old");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"locked.csv", "sub"}));
}

TEST(ReplaceFileAtomically, FailsInAMissingFolderWithTheSystemsDescription) {
    TempFolder folder;
    const auto error = ReplaceFileAtomically(folder.path() / "missing" / "out.csv", "text");
    ASSERT_TRUE(error);
    EXPECT_EQ(DescribeError(error), "No such file or directory");
}

TEST(FileReplacement, PutsThePiecesInPlaceOnlyWhenCommitted) {
    TempFolder folder;
    const std::string file = folder.Write("out.pdb", "old");
    {
        FileReplacement replacement(PathFromUtf8(file));
        ASSERT_FALSE(replacement.error());
        EXPECT_FALSE(replacement.Write("first "));
        EXPECT_FALSE(replacement.Write(std::string(3 << 20, 'x')));
        EXPECT_FALSE(replacement.Write(std::string("\0last", 5)));
        EXPECT_EQ(ReadBytes(file), "old");  // nothing shows before the commit
        EXPECT_FALSE(replacement.Commit());
    }
    EXPECT_EQ(ReadBytes(file), "first " + std::string(3 << 20, 'x') + std::string("\0last", 5));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pdb"});
}

TEST(FileReplacement, LeavesTheOldFileAndNoTemporaryWhenNotCommitted) {
    for (const auto kind :
         {FileReplacement::Temporary::Unnamed, FileReplacement::Temporary::Named}) {
        SCOPED_TRACE(kind == FileReplacement::Temporary::Named ? "named" : "unnamed");
        TempFolder folder;
        const std::string file = folder.Write("out.pdb", "old");
        {
            FileReplacement replacement(kind);
            ASSERT_FALSE(replacement.Create(PathFromUtf8(file)));
            EXPECT_FALSE(replacement.Write("new"));
            const std::vector<std::string> names = folder.Names();
#ifdef __linux__
            // Unnamed, the new file is not in the folder at all.
            if (kind == FileReplacement::Temporary::Unnamed) {
                EXPECT_EQ(names, std::vector<std::string>{"out.pdb"});
            }
#endif
            if (kind == FileReplacement::Temporary::Named) {
                ASSERT_EQ(names.size(), 2u);  // the old file and a short hidden one
                EXPECT_LE(names[0].size(), 16u) << names[0];
                EXPECT_EQ(names[0].front(), '.');
            }
        }
        EXPECT_EQ(ReadBytes(file), "old");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pdb"});
        {
            FileReplacement replacement(kind);
            EXPECT_FALSE(replacement.Create(folder.path() / "new.pdb"));
            EXPECT_FALSE(replacement.Write("new"));
            replacement.Abandon();
            EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pdb"});
        }
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pdb"});
    }
}

TEST(FileReplacement, KeepsTheFirstErrorThroughWritesAndCommit) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "sub");
    FileReplacement replacement(folder.path() / "sub");
    EXPECT_EQ(replacement.error(), std::errc::is_a_directory);
    EXPECT_EQ(replacement.Write("text"), std::errc::is_a_directory);
    EXPECT_EQ(replacement.Commit(), std::errc::is_a_directory);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "sub"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"sub"});

    FileReplacement committed(folder.path() / "done.pdb");
    ASSERT_FALSE(committed.Commit());
    EXPECT_TRUE(committed.Write("late"));  // a committed file takes no more bytes
    EXPECT_EQ(ReadBytes(folder.File("done.pdb")), "");
}

TEST(ReadWholeFile, ReadsAllBytesOrSaysWhyNot) {
    TempFolder folder;
    std::string big(300000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile(PathFromUtf8(folder.Write("big", big)), bytes));
    EXPECT_EQ(bytes, big);
    EXPECT_EQ(ReadWholeFile(folder.path() / "none", bytes), std::errc::no_such_file_or_directory);
}

#ifdef __linux__
TEST(ReadWholeFile, ReadsAFileWhoseSizeTheSystemDoesNotKnow) {
    std::string bytes;
    ASSERT_FALSE(ReadWholeFile("/proc/self/status", bytes));  // its size reads as 0
    EXPECT_TRUE(bytes.starts_with("Name:")) << bytes;
}
#endif

TEST(SystemFileLookup, GivesTheBareNameOfARegularFileOnly) {
    TempFolder folder;
    SystemFileLookup lookup;
    const std::string file = folder.Write("Trip \xC3\xA9t\xC3\xA9.pdb", "x");
    EXPECT_EQ(lookup.NameOfFileAt(file), "Trip \xC3\xA9t\xC3\xA9.pdb");
    EXPECT_EQ(lookup.NameOfFileAt(Utf8FromPath(folder.path())), std::nullopt);
    EXPECT_EQ(lookup.NameOfFileAt(""), std::nullopt);
    EXPECT_EQ(lookup.NameOfFileAt(folder.File("none.pdb")), std::nullopt);
    EXPECT_EQ(lookup.NameOfFileAt(std::string("bad\0name", 8)), std::nullopt);
    EXPECT_EQ(lookup.NameOfFileAt(std::string(5000, 'a')), std::nullopt);
}

}  // namespace
}  // namespace zentrip
