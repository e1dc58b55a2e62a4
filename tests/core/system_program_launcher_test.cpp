#include "platform/system_program_launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/utf8_path.h"
#include "support/temp_folder.h"

namespace zentrip {
namespace {

#ifndef _WIN32

using testing::ReadBytes;
using testing::TempFolder;

// Waits for a started program to leave its file behind; nothing when it
// never comes. The programs write elsewhere and rename, so a file that is
// there is complete.
std::optional<std::string> WaitForFile(const std::string& path) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (std::filesystem::exists(PathFromUtf8(path))) return ReadBytes(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// A shell snippet that writes each of its arguments in brackets, one a line,
// to `out`.
std::string ArgumentRecorder(const std::string& out) {
    return "sh -c 'for a in \"$0\" \"$@\"; do printf \"[%s]\\n\" \"$a\"; done > " + out +
           ".tmp && mv " + out + ".tmp " + out + "'";
}

// Sets PATH for the length of a test.
class PathSetting {
  public:
    explicit PathSetting(const std::string& path) {
        if (const char* old = std::getenv("PATH")) old_ = old;
        ::setenv("PATH", path.c_str(), 1);
    }
    PathSetting(const PathSetting&) = delete;
    PathSetting& operator=(const PathSetting&) = delete;
    ~PathSetting() {
        if (old_)
            ::setenv("PATH", old_->c_str(), 1);
        else
            ::unsetenv("PATH");
    }

  private:
    std::optional<std::string> old_;
};

// An executable script `name` in `folder` that records its name and
// arguments in `out`.
void WriteFakeProgram(const TempFolder& folder, const std::string& name, const std::string& out) {
    const std::string script = "#!/bin/sh\nprintf '%s\\n' " + name + " \"$@\" > " + out +
                               ".tmp && /bin/mv " + out + ".tmp " + out + "\n";
    const std::string file = folder.Write(name, script);
    std::filesystem::permissions(PathFromUtf8(file), std::filesystem::perms::owner_all);
}

TEST(SystemProgramLauncher, SplitsTheCommandLikeAShellAndPassesThePathAsOneWord) {
    TempFolder folder;
    // No character of the file name is ever run, however it looks.
    const std::string path = "/data/My Waypoints/trip; touch pwned $(id) 'q'.csv";
    const struct {
        std::string words;
        std::string recorded;
    } cases[] = {
        {"a b", "[a]\n[b]\n"},
        {"a\t\t b   c ", "[a]\n[b]\n[c]\n"},
        {"'single $HOME \\n' 'it'\\''s'", "[single $HOME \\n]\n[it's]\n"},
        {"\"two words\" \"say \\\"hi\\\"\" \"back\\\\slash\" \"keep\\n\" \"\\$HOME\"",
         "[two words]\n[say \"hi\"]\n[back\\slash]\n[keep\\n]\n[$HOME]\n"},
        {"back\\ slash \\$HOME \\\\ \\'", "[back slash]\n[$HOME]\n[\\]\n[']\n"},
        {"\"\" '' x\"y\"'z'", "[]\n[]\n[xyz]\n"},
        {"line\\\ncontinued", "[linecontinued]\n"},
        {"*.csv ~ a|b;c", "[*.csv]\n[~]\n[a|b;c]\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        const std::string out = folder.File("args" + std::to_string(++n));
        SystemProgramLauncher launcher;
        ASSERT_TRUE(launcher.Launch(ArgumentRecorder(out) + " " + c.words, path));
        EXPECT_EQ(WaitForFile(out), c.recorded + "[" + path + "]\n");
    }
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(SystemProgramLauncher, ReportsWhatCannotBeStarted) {
    TempFolder folder;
    const std::string out = folder.File("ran");
    const struct {
        std::string command;
    } cases[] = {
        {"zentrip-no-such-editor"},
        {folder.File("missing/editor")},
        {""},
        {"  \t "},
        {"sh -c 'touch " + out + "'\"unclosed"},  // an open quote runs nothing
        {"sh -c 'touch " + out},
    };
    SystemProgramLauncher launcher;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_FALSE(launcher.Launch(c.command, folder.File("trip.csv")));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(out)));
}

TEST(SystemProgramLauncher, NotepadFallsBackToTheDesktopsOpenerOnlyWhenMissing) {
    TempFolder folder;
    const std::string out = folder.File("opened");
    const std::string file = "/data/my trip.csv";
    SystemProgramLauncher launcher;
    {
        std::filesystem::create_directory(folder.path() / "empty");
        PathSetting nothing(Utf8FromPath(folder.path() / "empty"));
        EXPECT_FALSE(launcher.Launch("notepad", file));
    }
    WriteFakeProgram(folder, "xdg-open", out);
    PathSetting onlyOpener(Utf8FromPath(folder.path()));
    ASSERT_TRUE(launcher.Launch("notepad", file));
    EXPECT_EQ(WaitForFile(out), "xdg-open\n" + file + "\n");
    // Any other missing editor is a failure, not a reason to guess.
    EXPECT_FALSE(launcher.Launch("gedit", file));
    EXPECT_FALSE(launcher.Launch("notepad --new", file));

    std::filesystem::remove(PathFromUtf8(out));
    WriteFakeProgram(folder, "notepad", out);
    ASSERT_TRUE(launcher.Launch("notepad", file));
    EXPECT_EQ(WaitForFile(out), "notepad\n" + file + "\n");
}

#ifdef __linux__
TEST(SystemProgramLauncher, LeavesNoZombieBehind) {
    TempFolder folder;
    const std::string out = folder.File("pid");
    SystemProgramLauncher launcher;
    ASSERT_TRUE(launcher.Launch(
        "sh -c 'echo $$ > " + out + ".tmp && mv " + out + ".tmp " + out + "'", "x"));
    const std::optional<std::string> pid = WaitForFile(out);
    ASSERT_TRUE(pid);
    const std::filesystem::path stat = "/proc/" + pid->substr(0, pid->find('\n')) + "/stat";
    bool gone = false;
    for (int attempt = 0; attempt < 1000 && !gone; ++attempt) {
        std::ifstream in(stat);
        std::string number, name, state;
        gone = !(in >> number >> name >> state) || state != "Z";
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the finished program stays a zombie";
}
#endif

// On Windows the launcher passes the line on as it is built; the tests of
// WindowsLauncher in windows_platform_test.cpp start it for real.
#endif

}  // namespace
}  // namespace zentrip
