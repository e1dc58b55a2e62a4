// No file is replaced without a Yes, even in a race: a destination that was
// not there when the question would have been asked is put in place by a
// step that fails if a file has appeared meanwhile, and that file is kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include "pdb/pdb_reader.h"
#include "pdb/pdb_writer.h"
#include "platform/error_text.h"
#include "platform/file_lookup.h"
#include "platform/file_replacement.h"
#include "platform/utf8_path.h"
#include "shared_values.h"
#include "support/faulty_file_output.h"
#include "support/pdb_bytes.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {
namespace {

using testing::AppearingFileOutput;
using testing::DatabaseBytes;
using testing::ReadBytes;
using testing::RecordBytes;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;
using Temporary = FileReplacement::Temporary;

const Temporary kKinds[] = {Temporary::Unnamed, Temporary::Named};

const char* NameOf(Temporary kind) {
    return kind == Temporary::Named ? "named" : "unnamed";
}

Box AppearedBox(const std::string& name) {
    return InfoBox("Destination file " + name + " appeared while converting; it was not replaced.");
}

TEST(ReplaceRace, ANewFileIsNotPutOverOneThatAppearedAndNothingOfItStays) {
    for (const Temporary kind : kKinds) {
        SCOPED_TRACE(NameOf(kind));
        TempFolder folder;
        AppearingFileOutput output("theirs", kind);
        const std::string path = folder.File("out.csv");
        EXPECT_EQ(WriteWholeFile(output, PathFromUtf8(path), "ours", Replacing::NewOnly),
                  FileError::destination_appeared);
        EXPECT_EQ(ReadBytes(path), "theirs");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.csv"});
        EXPECT_TRUE(output.LeftBehind().empty());
    }
}

TEST(ReplaceRace, AFileThatIsThereAlreadyIsRefusedAtOnceUnlessReplacingWasAgreed) {
    for (const Temporary kind : kKinds) {
        SCOPED_TRACE(NameOf(kind));
        TempFolder folder;
        const std::string path = folder.Write("out.pdb", "theirs");
        FileReplacement refused(kind);
        EXPECT_EQ(refused.Create(PathFromUtf8(path), Replacing::NewOnly),
                  FileError::destination_appeared);
        EXPECT_EQ(refused.Commit(), FileError::destination_appeared);
        EXPECT_EQ(ReadBytes(path), "theirs");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pdb"});

        // Agreed, whatever is there at the commit is replaced.
        AppearingFileOutput agreed("theirs again", kind);
        EXPECT_FALSE(WriteWholeFile(agreed, PathFromUtf8(path), "ours", Replacing::Agreed));
        EXPECT_EQ(ReadBytes(path), "ours");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pdb"});
    }
}

// Both directions, with no file at the output when it was looked for: the
// conversion fails with the message, and the file that appeared is kept.
TEST(ReplaceRace, BothDirectionsKeepAFileThatAppearedAfterTheQuestion) {
    waypoints::Clear();
    waypoints::AddPaddedRecord("a", 1, -2, "n");
    for (const Temporary kind : kKinds) {
        SCOPED_TRACE(NameOf(kind));
        TempFolder folder;
        const std::string input =
            folder.Write("in.pdb", DatabaseBytes({RecordBytes("a", 1, 2, "")}));
        const std::string text = folder.File("out.csv");
        const std::string database = folder.File("out.pdb");
        AppearingFileOutput toText("their text", kind);
        AppearingFileOutput toPdb("their database", kind);
        SystemFileLookup lookup;
        ScriptedMessageBoxes boxes;
        boxes.Expect(AppearedBox("out.csv")).Expect(AppearedBox("out.pdb"));
        EXPECT_EQ(ReadPdbFileThrough(input, text, G_CreatorId, boxes, lookup, toText), kReadFailed);
        EXPECT_EQ(WritePdbFileThrough(database, G_CreatorId, boxes, toPdb, Replacing::NewOnly),
                  kPdbNotWritten);
        EXPECT_EQ(ReadBytes(text), "their text");
        EXPECT_EQ(ReadBytes(database), "their database");
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.pdb", "out.csv", "out.pdb"}));
    }
    waypoints::Clear();
}

// After a Yes the question's file is replaced, and so is whatever took its
// place before the commit.
TEST(ReplaceRace, AYesReplacesWhateverIsThereAtTheCommit) {
    TempFolder folder;
    const std::string input = folder.Write("in.pdb", DatabaseBytes({RecordBytes("a", 1, 2, "")}));
    const std::string text = folder.Write("out.csv", "asked about");
    AppearingFileOutput output("their text");
    SystemFileLookup lookup;
    ScriptedMessageBoxes boxes;
    boxes.Expect(Box{"Destination file out.csv already exist!  Overwrite?", Buttons::YesNo,
                     Icon::None, "Confirmation", Answer::No},
                 Answer::Yes);
    EXPECT_EQ(ReadPdbFileThrough(input, text, G_CreatorId, boxes, lookup, output), kReadOk);
    // The same text as a conversion that met no other program.
    const std::string alone = folder.File("alone.csv");
    ASSERT_EQ(ReadPdbFile(input, alone, G_CreatorId, boxes, lookup), kReadOk);
    EXPECT_EQ(ReadBytes(text), ReadBytes(alone));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"alone.csv", "in.pdb", "out.csv"}));
}

#ifdef __linux__
// Makes `folder` append-only (chattr +a) for its lifetime: files may be made
// in it but neither removed nor renamed. Needs the right to set the flag and
// a file system that has it; ok() says whether it took.
class AppendOnly {
  public:
    explicit AppendOnly(const std::filesystem::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        ok_ = fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags_) == 0 && Set(flags_ | FS_APPEND_FL);
    }
    ~AppendOnly() {
        if (ok_) Set(flags_);
        if (fd_ >= 0) ::close(fd_);
    }
    AppendOnly(const AppendOnly&) = delete;
    AppendOnly& operator=(const AppendOnly&) = delete;
    bool ok() const { return ok_; }

  private:
    bool Set(int flags) { return ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0; }

    int fd_;
    int flags_ = 0;
    bool ok_ = false;
};

// The hidden files in `folder`.
std::vector<std::string> HiddenNames(const TempFolder& folder) {
    std::vector<std::string> hidden;
    for (const std::string& name : folder.Names())
        if (name.starts_with(".zt")) hidden.push_back(name);
    return hidden;
}

// A folder that lets the new file be made but not renamed over the old one
// nor removed: the old file stays, and the message names the file that the
// system kept.
TEST(LeftBehind, AFolderThatKeepsTheTemporaryFileHasItNamedInTheMessage) {
    waypoints::Clear();
    waypoints::AddPaddedRecord("a", 1, -2, "n");
    for (const Temporary kind : kKinds) {
        SCOPED_TRACE(NameOf(kind));
        TempFolder folder;
        const std::string path = folder.Write("out.pdb", "old");
        std::vector<Box> shown;
        {
            const AppendOnly appendOnly(folder.path());
            if (!appendOnly.ok()) GTEST_SKIP() << "no append-only folders here";
            FileReplacement output(kind);
            ScriptedMessageBoxes boxes;
            boxes.AnswerNext(Answer::Ok);
            EXPECT_EQ(WritePdbFileThrough(path, G_CreatorId, boxes, output, Replacing::Agreed),
                      kPdbNotWritten);
            shown = boxes.shown();
        }
        EXPECT_EQ(ReadBytes(path), "old");
        const std::vector<std::string> hidden = HiddenNames(folder);
        ASSERT_EQ(hidden.size(), 1u);
        const std::string kept = folder.File(hidden.front());
        EXPECT_EQ(ReadBytes(kept).size(), 80u + 304u);  // the whole new file
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front(),
                  InfoBox("Error creating file " + path + ". " +
                          DescribeError(std::make_error_code(std::errc::operation_not_permitted)) +
                          ". The temporary file " + kept +
                          " stays behind: the system did not let it be removed."));
    }
    waypoints::Clear();
}
#endif

#ifndef _WIN32
// How a child process's output ended, as its exit status.
enum ChildEnd { kWrote = 0, kAppeared = 3, kOtherError = 4 };

// Starts a process that waits until the pipe `start` closes, then writes
// `bytes` as a new file at `path`.
pid_t StartWriter(const int (&start)[2], Temporary kind, const std::string& path,
                  const std::string& bytes) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::close(start[1]);  // else the pipe never closes
    char go;
    while (::read(start[0], &go, 1) > 0) {
    }
    FileReplacement output(kind);
    const std::error_code error =
        WriteWholeFile(output, PathFromUtf8(path), bytes, Replacing::NewOnly);
    ::_exit(!error ? kWrote : error == FileError::destination_appeared ? kAppeared : kOtherError);
}

int ExitOf(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Two processes started together into one new output: one writes it, the
// other finds it there and leaves it, every time.
TEST(ReplaceRace, OfTwoProcessesIntoOneNewFileExactlyOneWritesIt) {
    for (const Temporary kind : kKinds) {
        SCOPED_TRACE(NameOf(kind));
        TempFolder folder;
        for (int run = 0; run < 25; ++run) {
            SCOPED_TRACE(run);
            const std::string path = folder.File("out" + std::to_string(run) + ".pdb");
            int start[2];
            ASSERT_EQ(::pipe(start), 0);
            const pid_t first = StartWriter(start, kind, path, "first");
            const pid_t second = StartWriter(start, kind, path, "second");
            ::close(start[0]);
            ::close(start[1]);  // both go
            const int firstEnd = ExitOf(first);
            const int secondEnd = ExitOf(second);
            const std::vector<int> ends = {firstEnd, secondEnd};
            EXPECT_TRUE(ends == std::vector<int>({kWrote, kAppeared}) ||
                        ends == std::vector<int>({kAppeared, kWrote}))
                << firstEnd << " " << secondEnd;
            EXPECT_EQ(ReadBytes(path), firstEnd == kWrote ? "first" : "second");
        }
        std::vector<std::string> expected;
        for (int run = 0; run < 25; ++run) expected.push_back("out" + std::to_string(run) + ".pdb");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder.Names(), expected);
    }
}
#endif

}  // namespace
}  // namespace zentrip
