// Kills, interruptions and file-size limits in the middle of a conversion of
// 65,535 waypoints, each in a child process: afterwards the folder holds the
// old file or the new one, whole, and nothing else.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pdb/pdb_file_bytes.h"
#include "pdb/pdb_layout.h"
#include "pdb/pdb_reader.h"
#include "pdb/pdb_writer.h"
#include "platform/file_lookup.h"
#include "platform/file_output.h"
#include "platform/file_replacement.h"
#include "shared_values.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using Temporary = FileReplacement::Temporary;

constexpr const char* kOld = "old database";

void FillLargestList() {
    waypoints::Clear();
    waypoints::Reserve(pdb::kMaxRecords);
    for (std::size_t k = 1; k <= pdb::kMaxRecords; ++k)
        waypoints::AddPaddedRecord("Waypoint " + std::to_string(k), 45.5, -122.25, "notes");
}

// Has every box in the child answered and its text sent to the parent.
void PipeEveryBox(testing::ScriptedMessageBoxes& boxes, int fd) {
    boxes.Observe([fd](const Box& box) {
        const std::string line = box.text + "\n";
        if (::write(fd, line.data(), line.size()) < 0) std::_Exit(99);
    });
}

// The system's output, which tells the parent when `step` is done and then
// waits there for the signal.
class PausingFileOutput final : public FileOutput {
  public:
    enum class Step { Created, Written, Synced };
    PausingFileOutput(Temporary kind, Step step, int ready)
        : real_(kind), step_(step), ready_(ready) {}
    std::error_code Create(const std::filesystem::path& destination, Replacing replacing) override {
        const auto error = real_.Create(destination, replacing);
        PauseAfter(Step::Created);
        return error;
    }
    std::error_code Write(std::string_view bytes) override {
        const auto error = real_.Write(bytes);
        PauseAfter(Step::Written);
        return error;
    }
    std::error_code Sync() override {
        const auto error = real_.Sync();
        PauseAfter(Step::Synced);
        return error;
    }
    std::error_code Commit() override { return real_.Commit(); }
    void Abandon() override { real_.Abandon(); }

  private:
    void PauseAfter(Step step) {
        if (step != step_) return;
        if (::write(ready_, "r", 1) != 1) std::_Exit(98);
        for (;;) ::pause();
    }
    FileReplacement real_;
    Step step_;
    int ready_;
};

// A child process that runs `body` and exits with its result; the parent
// holds the reading end of the child's message pipe.
struct Child {
    pid_t pid = -1;
    int messages = -1;

    template <typename Body>
    static Child Start(Body body) {
        int ends[2];
        if (::pipe(ends) != 0) return {};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            std::_Exit(body(ends[1]));
        }
        ::close(ends[1]);
        return Child{pid, ends[0]};
    }
    // Waits until the child reported a byte (or ended).
    bool WaitUntilReady() const {
        char byte;
        return ::read(messages, &byte, 1) == 1;
    }
    // Everything the child wrote until it ended.
    std::string Rest() const {
        std::string text;
        char buffer[512];
        for (ssize_t got; (got = ::read(messages, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }
    int Wait() const {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(messages);
        return status;
    }
};

const char* NameOf(Temporary kind) {
    return kind == Temporary::Named ? "named" : "unnamed";
}

class SignalTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { FillLargestList(); }
    static void TearDownTestSuite() { waypoints::Clear(); }

    void SetUp() override { path = folder.Write("trip.pdb", kOld); }
    // The folder holds the old database or the whole new one, nothing else.
    void ExpectOldOrNew() const {
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"trip.pdb"});
        const std::string bytes = ReadBytes(path);
        if (bytes != kOld) {
            EXPECT_EQ(bytes.size(), pdb::FileSize(pdb::kMaxRecords));
        }
    }

    TempFolder folder;
    std::string path;
};

TEST_F(SignalTest, AKillOrInterruptionAtAChosenStepLeavesTheOldFileAlone) {
    using Step = PausingFileOutput::Step;
    struct Case {
        Temporary kind;
        int signal;
    };
    // A named temporary file cannot outlive SIGKILL's cleanup; those cases are not listed.
    const std::vector<Case> cases = {
        {Temporary::Unnamed, SIGKILL}, {Temporary::Unnamed, SIGINT}, {Temporary::Unnamed, SIGTERM},
        {Temporary::Named, SIGINT},    {Temporary::Named, SIGTERM},  {Temporary::Named, SIGHUP},
    };
    for (const Case& c : cases) {
        for (const Step step : {Step::Created, Step::Written, Step::Synced}) {
            SCOPED_TRACE(std::string(NameOf(c.kind)) + ", signal " + std::to_string(c.signal) +
                         ", step " + std::to_string(static_cast<int>(step)));
            const std::string destination = path;
            const Child child = Child::Start([&](int fd) {
                PausingFileOutput output(c.kind, step, fd);
                testing::ScriptedMessageBoxes boxes(testing::Unscripted::Agree);
                PipeEveryBox(boxes, fd);
                return static_cast<int>(
                    WritePdbFileThrough(destination, G_CreatorId, boxes, output));
            });
            ASSERT_TRUE(child.WaitUntilReady());
            ::kill(child.pid, c.signal);
            const int status = child.Wait();
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
            EXPECT_EQ(ReadBytes(path), kOld);
            EXPECT_EQ(folder.Names(), std::vector<std::string>{"trip.pdb"});
        }
    }
}

TEST_F(SignalTest, KillsAtRandomMomentsLeaveTheOldOrTheNewFileOnly) {
    std::mt19937 random{std::random_device{}()};
    for (int run = 0; run < 12; ++run) {
        const Temporary kind = run % 2 == 0 ? Temporary::Unnamed : Temporary::Named;
        const int signal = kind == Temporary::Unnamed ? SIGKILL : SIGINT;
        SCOPED_TRACE(std::string(NameOf(kind)) + " run " + std::to_string(run));
        const std::string destination = path;
        const Child child = Child::Start([&](int fd) {
            FileReplacement output(kind);
            testing::ScriptedMessageBoxes boxes(testing::Unscripted::Agree);
            PipeEveryBox(boxes, fd);
            return static_cast<int>(WritePdbFileThrough(destination, G_CreatorId, boxes, output));
        });
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        ::kill(child.pid, signal);
        child.Wait();
        // A SIGKILL in the one instant between linking the unnamed file to
        // its hidden name and renaming it over the old file leaves that
        // complete copy beside it, as the README says; nothing else may stay.
        for (const std::string& name : folder.Names()) {
            if (name == "trip.pdb" || !name.starts_with(".zt") || !name.ends_with(".tmp")) continue;
            EXPECT_EQ(signal, SIGKILL) << name;
            EXPECT_EQ(ReadBytes(folder.File(name)).size(), pdb::FileSize(pdb::kMaxRecords)) << name;
            std::filesystem::remove(folder.File(name));
        }
        ExpectOldOrNew();
    }
}

TEST_F(SignalTest, AFileSizeLimitGivesTheUsualMessageInBothDirections) {
    const std::string destination = path;
    const Child toPdb = Child::Start([&](int fd) {
        const rlimit limit{100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        testing::ScriptedMessageBoxes boxes(testing::Unscripted::Agree);
        PipeEveryBox(boxes, fd);
        return static_cast<int>(WritePdbFile(destination, G_CreatorId, boxes));
    });
    EXPECT_EQ(toPdb.Rest(), "Error creating file " + path + ". File too large\n");
    const int status = toPdb.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;  // result 0
    EXPECT_EQ(ReadBytes(path), kOld);

    const std::string input = folder.Write("in.pdb", PdbFileBytes("in", G_CreatorId));
    const std::string text = folder.Write("out.csv", "old text");
    const Child toText = Child::Start([&](int fd) {
        const rlimit limit{100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        testing::ScriptedMessageBoxes boxes(testing::Unscripted::Agree);
        PipeEveryBox(boxes, fd);
        SystemFileLookup lookup;
        return static_cast<int>(ReadPdbFile(input, text, G_CreatorId, boxes, lookup));
    });
    EXPECT_EQ(toText.Rest(),
              "Destination file out.csv already exist!  Overwrite?\n"
              "Error creating output file. File too large\n");
    const int textStatus = toText.Wait();
    EXPECT_TRUE(WIFEXITED(textStatus) && WEXITSTATUS(textStatus) == 1) << textStatus;
    EXPECT_EQ(ReadBytes(text), "old text");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.pdb", "out.csv", "trip.pdb"}));
}

}  // namespace
}  // namespace zentrip
#endif
