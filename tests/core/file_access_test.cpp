/*
 * Exercises the file layer on real files in temporary folders: replacing a file whole or not at
 * all, committing several replacements together, reading an input within a size limit, and finding
 * a file's bare name. A replacement gets its destination from its constructor or from Create,
 * gathers bytes through Write, and shows them under the destination's name only at Commit;
 * ReplaceFileAtomically does the same job in one call. The tests therefore read the old bytes back
 * before a commit and list the folder afterwards, where a stray temporary would show. Cases that
 * need POSIX modes, links, pipes or devices are compiled only off Windows.
 */
#include "platform/error_text.h"
#include "platform/file_output.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "platform/utf8_path.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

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
    // The old file is far longer than the three bytes that follow, so a replacement that overwrote
    // it in place without truncating would leave a tail of x.
    folder.Write("out.csv", std::string(10000, 'x'));
    // The explicit length keeps the zero byte; built from the literal alone, the string would end
    // after "a".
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
    // This sets the whole mode to owner-read. On POSIX a rename needs write permission on the
    // folder only and would succeed here, so the refusal has to come from a look at the old file's
    // own permissions.
    std::filesystem::permissions(PathFromUtf8(locked), std::filesystem::perms::owner_read);
    EXPECT_EQ(ReplaceFileAtomically(PathFromUtf8(locked), "new"), std::errc::permission_denied);
    EXPECT_EQ(ReadBytes(locked), "old");
    // The vectors are compared by position, so the expected names stand in alphabetical order.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"locked.csv", "sub"}));
}

TEST(ReplaceFileAtomically, FailsInAMissingFolderWithTheSystemsDescription) {
    TempFolder folder;
    // The parent folder is not made on demand: a destination inside a folder that does not exist
    // is an error.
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
        // 3 << 20 is 3,145,728 bytes, so with the 6 before and the 5 after it the committed file
        // must hold 3,145,739 bytes in the order written.
        EXPECT_FALSE(replacement.Write(std::string(3 << 20, 'x')));
        EXPECT_FALSE(replacement.Write(std::string("\0last", 5)));
        EXPECT_EQ(ReadBytes(file), "old");  // nothing shows before the commit
        EXPECT_FALSE(replacement.Commit());
    }
    // Read only after the replacement is destroyed, which shows that its destructor does not undo
    // a commit.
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
            // Given only the kind of temporary, the object has no destination yet; Create supplies
            // it and must come before Write.
            FileReplacement replacement(kind);
            ASSERT_FALSE(replacement.Create(PathFromUtf8(file), Replacing::Agreed));
            EXPECT_FALSE(replacement.Write("new"));
            // Listed while the replacement is still open, because its end removes the temporary
            // that the named case looks for.
            const std::vector<std::string> names = folder.Names();
#ifdef __linux__
            // Unnamed, the new file is not in the folder at all.
            if (kind == FileReplacement::Temporary::Unnamed) {
                EXPECT_EQ(names, std::vector<std::string>{"out.pdb"});
            }
#endif
            if (kind == FileReplacement::Temporary::Named) {
                ASSERT_EQ(names.size(), 2u);  // the old file and a short hidden one
                // A short name of its own, not one derived from the destination, leaves room for
                // destinations that already have the longest legal name. It is names[0] because
                // '.' sorts before the 'o' of out.pdb.
                EXPECT_LE(names[0].size(), 16u) << names[0];
                EXPECT_EQ(names[0].front(), '.');
            }
        }
        // Neither Commit nor Abandon was called, so leaving the scope alone has to discard the new
        // bytes.
        EXPECT_EQ(ReadBytes(file), "old");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pdb"});
        {
            FileReplacement replacement(kind);
            EXPECT_FALSE(replacement.Create(folder.path() / "new.pdb", Replacing::Agreed));
            EXPECT_FALSE(replacement.Write("new"));
            // The folder is checked once while the object still lives, to show that Abandon itself
            // cleans up, and again after the destructor has run on the abandoned object.
            replacement.Abandon();
            EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pdb"});
        }
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pdb"});
    }
}

// A large old file has its cached pages dropped while its replacement is
// made: it stays whole when the replacement is abandoned, and its content
// gives way to the new one only at the commit.
TEST(FileReplacement, KeepsALargeOldFileWholeUntilTheCommitReplacesIt) {
    TempFolder folder;
    std::string old(std::size_t{3} << 20, 'o');
    // Marks the first byte of each 4,096-byte block with the block's number modulo 256: offset
    // 4096 gets 1, and offset 1,048,576 (block 256) gets 0 again. A block lost, zeroed or moved to
    // a neighbour's place then breaks the comparison, which a run of equal letters could hide.
    for (std::size_t at = 0; at < old.size(); at += 4096) old[at] = static_cast<char>(at >> 12);
    const std::string file = folder.Write("out.pdb", old);
    // One MiB shorter than the old file, so leftover old bytes at the end would be noticed.
    const std::string fresh(std::size_t{2} << 20, 'n');
    {
        FileReplacement replacement(PathFromUtf8(file));
        ASSERT_FALSE(replacement.error());
        EXPECT_FALSE(replacement.Write(fresh));
    }
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of content, as
    // EXPECT_EQ would.
    EXPECT_TRUE(ReadBytes(file) == old);
    {
        FileReplacement replacement(PathFromUtf8(file));
        EXPECT_FALSE(replacement.Write(fresh));
        EXPECT_TRUE(ReadBytes(file) == old);
        EXPECT_FALSE(replacement.Commit());
    }
    EXPECT_TRUE(ReadBytes(file) == fresh);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pdb"});
}

TEST(FileReplacement, KeepsTheFirstErrorThroughWritesAndCommit) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "sub");
    // A constructor cannot return an error, so it is kept in the object: error() gives it, and
    // Write and Commit repeat it. A caller may thus skip the checks in between and look only at
    // Commit's result.
    FileReplacement replacement(folder.path() / "sub");
    EXPECT_EQ(replacement.error(), std::errc::is_a_directory);
    EXPECT_EQ(replacement.Write("text"), std::errc::is_a_directory);
    EXPECT_EQ(replacement.Commit(), std::errc::is_a_directory);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "sub"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"sub"});

    FileReplacement committed(folder.path() / "done.pdb");
    // A commit without any write is valid and makes an empty file.
    ASSERT_FALSE(committed.Commit());
    // EXPECT_TRUE on an error code expects a failure here, unlike the EXPECT_FALSE checks for
    // success elsewhere.
    EXPECT_TRUE(committed.Write("late"));  // a committed file takes no more bytes
    EXPECT_EQ(ReadBytes(folder.File("done.pdb")), "");
}

// A group's files are written without a sync of their own and show nothing
// until the group commits them; each then holds its new bytes, a new file
// that another appeared in the place of keeps that one, and no temporary
// stays, in the group's folder or in another.
TEST(ReplacementGroup, PutsEveryFileInPlaceOnlyAtItsCommit) {
    for (const auto kind :
         {FileReplacement::Temporary::Unnamed, FileReplacement::Temporary::Named}) {
        SCOPED_TRACE(kind == FileReplacement::Temporary::Named ? "named" : "unnamed");
        TempFolder folder;
        TempFolder elsewhere;
        folder.Write("old.pdb", "old");
        // One member of the group; its index in the list also gives its content, so the file at
        // index 1 must end up holding "new 1".
        struct Case {
            std::filesystem::path destination;
            Replacing replacing;
            bool appears;  // another file takes the place before the commit
        };
        const std::vector<Case> cases = {
            {folder.path() / "old.pdb", Replacing::Agreed, false},
            {folder.path() / "new.pdb", Replacing::NewOnly, false},
            {folder.path() / "taken.pdb", Replacing::NewOnly, true},
            {elsewhere.path() / "other.csv", Replacing::NewOnly, false},
        };
        // The group is tied to one folder, yet the last case lies in another, so files outside it
        // have to be committed correctly too.
        ReplacementGroup group(folder.path());
        std::vector<std::unique_ptr<FileReplacement>> replacements;
        // Plain pointers for the group, while the vector above owns the objects. They stay valid
        // as that vector grows, because only the unique_ptrs move and not what they point to.
        std::vector<FileReplacement*> files;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            replacements.push_back(std::make_unique<FileReplacement>(kind));
            ASSERT_FALSE(replacements.back()->Create(cases[i].destination, cases[i].replacing));
            ASSERT_FALSE(replacements.back()->Write("new " + std::to_string(i)));
            files.push_back(replacements.back().get());
        }
        // Written after Create has already accepted taken.pdb as new, so the conflict can only be
        // found at the commit.
        folder.Write("taken.pdb", "theirs");
        EXPECT_EQ(ReadBytes(folder.File("old.pdb")), "old");
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "new.pdb"));
        EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "other.csv"));

        // The result has one error per file in the order passed. The refused third file must not
        // stop the fourth, which is still expected in place.
        const std::vector<std::error_code> errors = group.Commit(files);
        ASSERT_EQ(errors.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(Utf8FromPath(cases[i].destination));
            const std::string bytes = ReadBytes(Utf8FromPath(cases[i].destination));
            if (cases[i].appears) {
                EXPECT_EQ(errors[i], FileError::destination_appeared);
                EXPECT_EQ(bytes, "theirs");
            } else {
                EXPECT_FALSE(errors[i]) << errors[i].message();
                EXPECT_EQ(bytes, "new " + std::to_string(i));
            }
        }
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"new.pdb", "old.pdb", "taken.pdb"}));
        EXPECT_EQ(elsewhere.Names(), std::vector<std::string>{"other.csv"});
    }
}

TEST(ReadWholeFile, ReadsAllBytesOrSaysWhyNot) {
    TempFolder folder;
    std::string big(300000, '\0');
    // Since 7 is odd, the low byte of i * 7 runs through all 256 values before it repeats, so zero
    // bytes and line ends are covered as well.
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
    // \xC3\xA9 is é in UTF-8; the escapes end properly because neither 't' nor '.' is a
    // hexadecimal digit.
    const std::string file = folder.Write("Trip \xC3\xA9t\xC3\xA9.pdb", "x");
    EXPECT_EQ(lookup.NameOfFileAt(file), "Trip \xC3\xA9t\xC3\xA9.pdb");
    EXPECT_EQ(lookup.NameOfFileAt(Utf8FromPath(folder.path())), std::nullopt);
    EXPECT_EQ(lookup.NameOfFileAt(""), std::nullopt);
    EXPECT_EQ(lookup.NameOfFileAt(folder.File("none.pdb")), std::nullopt);
    // Eight bytes with a zero in the middle. Passed on as a C string, the path would shrink to
    // "bad" and could match a different file.
    EXPECT_EQ(lookup.NameOfFileAt(std::string("bad\0name", 8)), std::nullopt);
    // Far longer than a file name may be, so the system reports an error instead of a plain "not
    // found"; the lookup has to turn that into nullopt too.
    EXPECT_EQ(lookup.NameOfFileAt(std::string(5000, 'a')), std::nullopt);
}

#ifndef _WIN32
// Gives the permission bits together with setuid, setgid and sticky, without the file type. A
// failed stat gives 0, which equals none of the modes expected below.
mode_t ModeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(ReplaceFileAtomically, FollowsLinksAndKeepsTheOldFilesMode) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "real");
    const std::string target = folder.Write("real/target.csv", "old");
    // The link's text is relative, so it must be resolved against the folder of the link and not
    // the working directory.
    std::filesystem::create_symlink("real/target.csv", folder.path() / "link.csv");
    ASSERT_FALSE(ReplaceFileAtomically(folder.path() / "link.csv", "new"));
    // Renaming a new file onto the link's own path would replace the link itself; that it survives
    // shows the target was the one replaced.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "link.csv"));
    EXPECT_EQ(ReadBytes(target), "new");

    // A dangling link names the file to create, in the link's own folder.
    std::filesystem::create_symlink("real/made.csv", folder.path() / "dangling.csv");
    ASSERT_FALSE(ReplaceFileAtomically(folder.path() / "dangling.csv", "made"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "dangling.csv"));
    EXPECT_EQ(ReadBytes(folder.File("real/made.csv")), "made");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dangling.csv", "link.csv", "real"}));

    // With the common umask of 022 a newly made file would get 0644, which is none of these, so a
    // mode that was not carried over would be noticed.
    for (const mode_t mode : {0600, 0755, 0640}) {
        SCOPED_TRACE(mode);
        const std::string file = folder.Write("kept.pdb", "old");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        ASSERT_FALSE(ReplaceFileAtomically(PathFromUtf8(file), "new"));
        EXPECT_EQ(ReadBytes(file), "new");
        EXPECT_EQ(ModeOf(file), mode);
    }

    // A new file gets what the umask leaves of rw-rw-rw-.
    const mode_t mask = ::umask(027);
    ASSERT_FALSE(ReplaceFileAtomically(folder.path() / "fresh.pdb", "x"));
    ::umask(mask);
    // 0666 without the bits of 027 is 0640: the group loses write, and others lose everything.
    EXPECT_EQ(ModeOf(folder.File("fresh.pdb")), 0640u);
}

TEST(ReplaceFileAtomically, RefusesWhatIsNoRegularFileAndAHardLinkAndLeavesThem) {
    TempFolder folder;
    const std::string fifo = folder.File("pipe.csv");
    // Opening a pipe for writing blocks until a reader comes, so the kind of file has to be
    // checked without such an open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto notRegular = ReplaceFileAtomically(PathFromUtf8(fifo), "x");
    EXPECT_EQ(notRegular, FileError::not_regular_file);
    EXPECT_EQ(DescribeError(notRegular), "It is not a regular file.");
    EXPECT_EQ(std::filesystem::status(PathFromUtf8(fifo)).type(), std::filesystem::file_type::fifo);
    // A device: refused before anything is made beside it.
    EXPECT_EQ(ReplaceFileAtomically("/dev/null", "x"), FileError::not_regular_file);
    // Through a link, the link's target counts.
    std::filesystem::create_symlink("pipe.csv", folder.path() / "to-pipe.csv");
    EXPECT_EQ(ReplaceFileAtomically(folder.path() / "to-pipe.csv", "x"),
              FileError::not_regular_file);

    // Replacing by rename would give this name a new file while other.pdb kept the old bytes,
    // silently parting the two; hence the refusal.
    const std::string shared = folder.Write("shared.pdb", "old");
    std::filesystem::create_hard_link(PathFromUtf8(shared), folder.path() / "other.pdb");
    const auto linked = ReplaceFileAtomically(PathFromUtf8(shared), "new");
    EXPECT_EQ(linked, FileError::hard_linked);
    EXPECT_NE(DescribeError(linked).find("more than one hard link"), std::string::npos);
    EXPECT_EQ(ReadBytes(shared), "old");
    EXPECT_EQ(std::filesystem::hard_link_count(PathFromUtf8(shared)), 2u);
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"other.pdb", "pipe.csv", "shared.pdb", "to-pipe.csv"}));
}

TEST(ReplaceFileAtomically, WritesANameOfTheLongestLegalLength) {
    for (const auto kind :
         {FileReplacement::Temporary::Unnamed, FileReplacement::Temporary::Named}) {
        TempFolder folder;
        // 251 letters and the 4 of ".pdb" make 255 bytes, the usual limit for one name. A
        // temporary named by adding to the destination's name would go over it.
        const std::string name = std::string(251, 'n') + ".pdb";
        ASSERT_EQ(name.size(), 255u);
        folder.Write(name, "old");  // once as a replacement, once new below
        for (const std::string& file : {name, std::string(255, 'm')}) {
            FileReplacement output(kind);
            ASSERT_FALSE(
                WriteWholeFile(output, PathFromUtf8(folder.File(file)), "new", Replacing::Agreed));
            EXPECT_EQ(ReadBytes(folder.File(file)), "new");
        }
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{std::string(255, 'm'), name}));
    }
}

TEST(ReadWholeFile, RefusesDevicesFoldersAndInputsBeyondTheLimit) {
    TempFolder folder;
    std::string bytes;
    // Reading /dev/zero never reaches an end, so the refusal must come before the first read.
    EXPECT_EQ(ReadWholeFile("/dev/zero", bytes), FileError::not_regular_file);
    EXPECT_EQ(ReadWholeFile(folder.path(), bytes), FileError::not_regular_file);

    // A sparse file one byte beyond the limit is refused before it is read.
    const std::string big = folder.Write("big.csv", "");
    std::filesystem::resize_file(PathFromUtf8(big), kLargestInput + 1);
    EXPECT_EQ(ReadWholeFile(PathFromUtf8(big), bytes), FileError::too_large);
    EXPECT_EQ(DescribeError(make_error_code(FileError::too_large)),
              "The file is larger than 256 MiB.");
    std::filesystem::resize_file(PathFromUtf8(big), 1000);
    InputFile exactly;
    // The limit is inclusive: 1,000 bytes pass a limit of 1,000.
    ASSERT_FALSE(exactly.Open(PathFromUtf8(big), 1000));
    EXPECT_FALSE(exactly.ReadAll(bytes));
    // The file was empty before resize_file extended it, and such a stretch reads as zero bytes.
    EXPECT_EQ(bytes, std::string(1000, '\0'));
}

TEST(ReadWholeFile, ReadsAPipeAndStopsOneThatGrowsBeyondTheLimit) {
    // One size exactly at the limit and one a single byte past it. A pipe does not tell its length
    // when opened, so the excess can only be found while reading.
    for (const std::size_t size : {std::size_t{100000}, std::size_t{100001}}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // The writer needs its own thread: a pipe commonly holds less than 100,000 bytes, so
        // writing them all before reading would block for good.
        std::thread writer([&] {
            const std::string bytes(size, 'p');
            std::string_view rest = bytes;
            while (!rest.empty()) {
                // A write may take only part of the bytes, so the rest is offered again until none
                // is left.
                const ssize_t done = ::write(ends[1], rest.data(), rest.size());
                if (done <= 0) break;  // the reader stopped
                rest.remove_prefix(static_cast<std::size_t>(done));
            }
            ::close(ends[1]);
        });
        std::signal(SIGPIPE, SIG_IGN);  // a writer the reader left gets EPIPE instead
        InputFile pipe;
        // /dev/fd/N names an open descriptor as a path, which lets the pipe go through the same
        // Open as an ordinary file.
        const std::string path = "/dev/fd/" + std::to_string(ends[0]);
        std::string bytes;
        std::error_code error = pipe.Open(PathFromUtf8(path), 100000);
        if (!error) error = pipe.ReadAll(bytes);
        ::close(ends[0]);
        // Joined before the checks: the thread uses size and ends by reference, and destroying a
        // thread that is still joinable ends the program.
        writer.join();
        if (size == 100000) {
            EXPECT_FALSE(error);
            EXPECT_EQ(bytes.size(), size);
        } else {
            EXPECT_EQ(error, FileError::too_large);
        }
    }
}
#endif

}  // namespace
}  // namespace zentrip
