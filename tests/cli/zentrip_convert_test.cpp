// Runs the real zentrip-convert with its streams redirected to files: through
// the shell on POSIX, started directly from a UTF-16 command line on Windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "gpx/gpx_reader.h"
#include "pdb/pdb_layout.h"
#include "platform/utf8_path.h"
#include "support/generated_databases.h"
#include "support/read_as_west.h"
#include "support/svg_dots.h"
#include "support/temp_folder.h"
#include "support/windows_process.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// What the program puts between a folder and a file name in the paths it shows.
#ifdef _WIN32
constexpr const char* kSeparator = "\\";
#else
constexpr const char* kSeparator = "/";
#endif

}  // namespace

namespace {

using zentrip::testing::DotTitles;
using zentrip::testing::ReadAsWestText;
using zentrip::testing::ReadBytes;
using zentrip::testing::TempFolder;
namespace pdb = zentrip::pdb;

using Arguments = std::vector<std::string>;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    std::string data;  // standard output byte for byte, for conversions to it
};

// The program's console output with each line ending in "\n": on Windows the
// console streams are text streams, and every "\n" reaches the file as CR LF.
std::string ConsoleText(std::string bytes) {
#ifdef _WIN32
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
    return text;
#else
    return bytes;
#endif
}

#ifndef _WIN32
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Runs `command` in the shell and returns the program's exit status.
int RunInShell(const std::string& command) {
    return std::system(command.c_str());
}

int ExitStatus(int raw) {
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
#endif

// --- A waypoint database built byte by byte ------------------------------

struct Waypoint {
    std::string name;
    double latitude;
    double longitude;
    std::string notes;
};

void PutBigEndian(std::string& bytes, std::size_t offset, std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * (size - 1 - i))) & 0xFF);
}

std::string WaypointDatabase(const std::vector<Waypoint>& waypoints) {
    const std::size_t n = waypoints.size();
    std::string bytes(pdb::FileSize(n), '\0');
    bytes.replace(pdb::kNameOffset, 4, "trip");
    bytes.replace(pdb::kTypeOffset, 4, "DATA");
    bytes.replace(pdb::kCreatorOffset, 4, "zTrp");
    PutBigEndian(bytes, pdb::kNumRecordsOffset, n, 2);
    for (std::size_t k = 1; k <= n; ++k) {
        const Waypoint& waypoint = waypoints[k - 1];
        const std::size_t record = pdb::RecordOffset(n, k);
        PutBigEndian(bytes, pdb::EntryOffset(k) + pdb::kEntryChunkIdOffset, record, 4);
        bytes.replace(record + pdb::kRecordNameOffset, waypoint.name.size(), waypoint.name);
        PutBigEndian(bytes, record + pdb::kRecordLatitudeOffset,
                     std::bit_cast<std::uint64_t>(waypoint.latitude), 8);
        PutBigEndian(bytes, record + pdb::kRecordLongitudeOffset,
                     std::bit_cast<std::uint64_t>(waypoint.longitude), 8);
        bytes.replace(record + pdb::kRecordNotesOffset, waypoint.notes.size(), waypoint.notes);
    }
    return bytes;
}

const std::vector<Waypoint> kTwoWaypoints = {{"Home", 45.0, -122.4194, "Front door"},
                                             {"Summit", -33.5, 18.25, "Cairn, then left"}};
constexpr std::string_view kTwoWaypointsText =
    "Home,45.000000,-122.419400,Front door\r\n"
    "Summit,-33.500000,18.250000 E,\"Cairn, then left\"\r\n";

// --- The fixture -------------------------------------------------------------

class ZentripConvertTest : public ::testing::Test {
  protected:
    // Runs the program in the current folder, or in `folder` when given, with
    // `typed` as its standard input (a file, so never a terminal).
    Outcome Convert(const Arguments& arguments, const std::string& folder = "",
                    std::string_view typed = "") {
        const std::string in = io.Write("stdin.txt", typed);
        const std::string out = io.File("stdout.txt");
        const std::string err = io.File("stderr.txt");
        Outcome run;
#ifdef _WIN32
        // Started directly: cmd.exe under Wine now and then fails to find the program.
        run.status = static_cast<int>(zentrip::testing::RunWindowsProgram(
            ZENTRIP_CONVERT_EXE, arguments, folder, in, out, err));
#else
        std::string command = Quoted(ZENTRIP_CONVERT_EXE);
        for (const std::string& argument : arguments) command += " " + Quoted(argument);
        command += " <" + Quoted(in) + " >" + Quoted(out) + " 2>" + Quoted(err);
        if (!folder.empty()) command = "cd " + Quoted(folder) + " && " + command;
        run.status = ExitStatus(RunInShell(command));
#endif
        run.data = ReadBytes(out);
        run.out = ConsoleText(run.data);
        run.err = ConsoleText(ReadBytes(err));
        return run;
    }

    TempFolder work;  // the files being converted
    TempFolder io;    // the runs' standard streams
};

std::string ProjectVersion() {
    const std::string cmake = ReadBytes(std::string(ZENTRIP_SOURCE_DIR) + "/CMakeLists.txt");
    std::smatch match;
    const std::regex project(R"(project\(ZentripConverter VERSION ([0-9.]+))");
    return std::regex_search(cmake, match, project) ? match[1].str() : "no version found";
}

std::size_t LinesIn(std::string_view text) {
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// A usage error is told in one line, then the way to the help, as GNU
// programs do: the help itself would push the error off the screen.
TEST_F(ZentripConvertTest, UsageErrorsExitWithTwoInOneLineAndAHint) {
    const std::string csv = work.Write("a.csv", "A,1,2\n");
    const std::string pdbFile = work.File("a.pdb");
    const std::string folder = zentrip::Utf8FromPath(work.path());
    struct Case {
        Arguments arguments;
        std::string complaint;
    };
    const std::vector<Case> cases = {
        {{}, "INPUT and OUTPUT are both needed"},
        {{csv}, "INPUT and OUTPUT are both needed"},
        {{csv, pdbFile, work.File("b.pdb")}, "more than INPUT and OUTPUT given"},
        {{"--to-pdb", "--to-text", csv, pdbFile}, "--to-pdb and --to-text exclude each other"},
        {{"--frobnicate", csv, pdbFile}, "unknown option '--frobnicate'"},
        {{"-y", csv, pdbFile}, "unknown option '-y'"},
        // What the user typed is shown, its control characters as escapes.
        {{"--bo\x1B[2Jgus\x07", csv, pdbFile}, "unknown option '--bo\\x1B[2Jgus\\x07'"},
        {{csv, "--output-dir"}, "--output-dir needs a folder"},
        {{"--output-dir=", csv}, "--output-dir needs a folder"},
        {{"--output-dir", folder}, "no INPUT to convert"},
        {{"--output-dir", folder, "--output-dir", folder, csv}, "--output-dir given twice"},
        {{"", pdbFile}, "an empty path names no file"},
        {{"--name", "A", csv, pdbFile}, "--name is for a database written to standard output"},
        {{"--name", "A", "--name", "B", csv, "-"}, "--name given twice"},
        {{"--name=", csv, "-"}, "--name needs a database name"},
        {{"--check"}, "no INPUT to check"},
        {{"--check", "--output-dir", folder, csv},
         "--check writes nothing; --output-dir has no use"},
        {{"--check", "-", "-"}, "standard input (-) can be read only once"},
        {{"--output-dir", folder, "-"}, "standard input (-) has no file name"},
        {{"--map", work.File("m.svg"), "--output-dir", folder, csv},
         "--map draws one INPUT, not a batch"},
        {{"--check", "--map", work.File("m.svg"), csv, csv}, "--map draws one INPUT, not several"},
        {{"--map", work.File("m.svg"), csv, pdbFile, work.File("b.pdb")},
         "--map draws one INPUT, not several"},
        {{"--map", "-", csv, "-"}, "--map - and OUTPUT - would both write to standard output"},
        {{csv, "--map"}, "--map needs an SVG file"},
        {{"--map=", csv}, "--map needs an SVG file"},
        {{"--map", work.File("m.svg")}, "no INPUT to draw on the map"},
        {{"--map", work.File("m.svg"), "--map=n.svg", csv}, "--map given twice"},
        {{"--name", "A", "--map", work.File("m.svg"), csv},
         "--name is for a database written to standard output"},
        {{"-j", "0", "--output-dir", folder, csv}, "--jobs takes a number of at least 1, not '0'"},
        {{"--jobs=0", "--output-dir", folder, csv}, "--jobs takes a number of at least 1, not '0'"},
        {{"-jx", "--output-dir", folder, csv}, "--jobs takes a number of at least 1, not 'x'"},
        {{"-j", "x", "--output-dir", folder, csv}, "--jobs takes a number of at least 1, not 'x'"},
        {{"--jobs=-2", "--output-dir", folder, csv},
         "--jobs takes a number of at least 1, not '-2'"},
        {{"-j", "4x", "--output-dir", folder, csv},
         "--jobs takes a number of at least 1, not '4x'"},
        {{"-j", "99999999999999999999999", "--output-dir", folder, csv},
         "--jobs takes a number of at least 1, not '99999999999999999999999'"},
        {{"--output-dir", folder, csv, "-j"}, "--jobs needs a number of conversions"},
        {{"--output-dir", folder, csv, "--jobs"}, "--jobs needs a number of conversions"},
        {{"--jobs=", "--output-dir", folder, csv}, "--jobs needs a number of conversions"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) shown += " [" + argument + "]";
        SCOPED_TRACE("arguments:" + shown);
        const Outcome run = Convert(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.starts_with("zentrip-convert: " + c.complaint)) << run.err;
        EXPECT_TRUE(run.err.ends_with("\nTry 'zentrip-convert --help' for more information.\n"))
            << run.err;
        EXPECT_EQ(LinesIn(run.err), 2u) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(work.Names(), std::vector<std::string>{"a.csv"});
    }
}

TEST_F(ZentripConvertTest, HelpAndVersionGoToStandardOutput) {
    for (const std::string help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const Outcome run = Convert({"--to-pdb", help});  // wins over the missing paths
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(
            run.out.starts_with("Usage: zentrip-convert [OPTION]... INPUT OUTPUT\n"
                                "       zentrip-convert [OPTION]... --map FILE.svg INPUT [OUTPUT]\n"
                                "       zentrip-convert [OPTION]... --output-dir DIR INPUT...\n"
                                "       zentrip-convert --check [OPTION]... INPUT...\n"))
            << run.out;
        EXPECT_TRUE(
            run.out.ends_with("Exit status:\n"
                              "  0  success: every file converted, or every file "
                              "checked without an error\n"
                              "  1  a conversion was refused or failed, or a check "
                              "found errors\n"
                              "  2  a usage error\n"))
            << run.out;
        EXPECT_EQ(run.err, "");
    }
    const Outcome version = Convert({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out,
              "zentrip-convert " + ProjectVersion() + "\n" + zentrip::GpxReadingNote() + "\n");
    EXPECT_EQ(version.err, "");
}

TEST_F(ZentripConvertTest, ConvertsTheBundledExampleBothWays) {
    const std::string example = std::string(ZENTRIP_SOURCE_DIR) + "/data/example.csv";
    const std::string database = work.File("example.pdb");
    const std::string text = work.File("example.csv");

    const Outcome toPdb = Convert({example, database});
    EXPECT_EQ(toPdb.status, 0) << toPdb.err;
    // One line of progress on standard error in place of the success box.
    EXPECT_EQ(toPdb.out, "");
    EXPECT_EQ(toPdb.err, "Wrote 12 waypoints to " + database + "\n");
    EXPECT_EQ(ReadBytes(database).size(), pdb::FileSize(12));

    const Outcome toText = Convert({database, text});
    EXPECT_EQ(toText.status, 0) << toText.err;
    EXPECT_EQ(toText.out, "");
    EXPECT_EQ(toText.err, "Wrote 12 waypoints to " + text + "\n");
    const std::string lines = ReadBytes(text);
    EXPECT_EQ(LinesIn(lines), 12u);
    EXPECT_TRUE(
        lines.starts_with("San Francisco CA,37.750000,-122.680000,Some notes\r\n"
                          "Cairo Egypt,30.050000,"))
        << lines;
}

TEST_F(ZentripConvertTest, DatabaseToTextMakesRelativePathsAbsolute) {
    work.Write("trip.pdb", WaypointDatabase(kTwoWaypoints));
    const Outcome run = Convert({"trip.pdb", "trip.csv"}, zentrip::Utf8FromPath(work.path()));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string written =
        zentrip::Utf8FromPath(std::filesystem::canonical(work.path()) / "trip.csv");
    EXPECT_EQ(run.err, "Wrote 2 waypoints to " + written + "\n");
    EXPECT_EQ(ReadBytes(work.File("trip.csv")), kTwoWaypointsText);
}

// A text file shows which way the program went: as a database it lacks the
// creator code; as text it converts, but the writer wants a ".pdb" output.
TEST_F(ZentripConvertTest, DirectionFollowsTheOptionOrElseTheInputSuffix) {
    constexpr std::string_view toText = ": The PDB file was not created by Zentrip";
    constexpr std::string_view toPdb =
        ": Error : Your destination filename must have a '.pdb' suffix.";
    struct Case {
        std::string option;
        std::string input;
        std::string_view reader;
    };
    const std::vector<Case> cases = {
        {"", "trip.pdb", toText},
        {"", "TRIP.PDB", toText},
        {"", "trip.Pdb", toText},
        {"", "trip.pdb.csv", toPdb},
        {"", "trippdb", toPdb},
        {"", "trip.txt", toPdb},
        {"--to-text", "trip.csv", toText},
        {"--to-pdb", "trip.pdb", toPdb},
    };
    // Text of a header's length at least, which a database reader names by its
    // creator; west by its sign, so that it brings no warning before the
    // reader's message.
    std::string text;
    for (int line = 0; line < 20; ++line) text += "A,1,-2\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " " + c.input);
        const std::string input = work.Write(c.input, text);
        Arguments arguments = {input, work.File("out.x")};
        if (!c.option.empty()) arguments.insert(arguments.begin(), c.option);
        const Outcome run = Convert(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.starts_with("zentrip-convert: " + input + std::string(c.reader)))
            << run.err;
        EXPECT_NE(run.err.find("zentrip-convert: " + input + " not converted\n"),
                  std::string::npos);
        EXPECT_EQ(run.out, "");
        std::filesystem::remove(zentrip::PathFromUtf8(input));
    }
}

// Both directions ask before replacing an existing output; without a
// terminal the answer is No, and --yes replaces.
TEST_F(ZentripConvertTest, ExistingOutputIsReplacedOnlyWithYes) {
    const std::string database = work.Write("trip.pdb", WaypointDatabase(kTwoWaypoints));
    const std::string text = work.Write("new.csv", std::string(kTwoWaypointsText));
    struct Case {
        std::string input;
        std::string output;
        std::string written;  // what --yes puts in place of the old file
    };
    const std::vector<Case> cases = {
        {database, work.File("old.csv"), std::string(kTwoWaypointsText)},
        {text, work.File("old.pdb"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        work.Write(zentrip::Utf8FromPath(zentrip::PathFromUtf8(c.output).filename()), "old\r\n");
        const std::string name = zentrip::Utf8FromPath(zentrip::PathFromUtf8(c.output).filename());
        const std::string question = "zentrip-convert: " + c.output + ": Destination file " + name +
                                     " already exist!  Overwrite?\n";

        const Outcome noTerminal = Convert({c.input, c.output});
        EXPECT_EQ(noTerminal.status, 1);
        EXPECT_EQ(noTerminal.err, question +
                                      "Answer (y/n): n (no terminal to ask; --yes replaces)\n" +
                                      "zentrip-convert: " + c.input + " not converted\n");
        EXPECT_EQ(noTerminal.out, "");
        EXPECT_EQ(ReadBytes(c.output), "old\r\n");

        const Outcome yes = Convert({"--yes", c.input, c.output});
        EXPECT_EQ(yes.status, 0) << yes.err;
        EXPECT_EQ(yes.err, question + "Answer (y/n): y (--yes)\n" + "Wrote 2 waypoints to " +
                               c.output + "\n");
        EXPECT_EQ(yes.out, "");
        const std::string replaced = ReadBytes(c.output);
        EXPECT_EQ(c.written.empty() ? std::to_string(replaced.size()) : replaced,
                  c.written.empty() ? std::to_string(pdb::FileSize(2)) : c.written);

        // Quiet, the question that --yes answers is not shown at all; the
        // one that nobody answers is a problem, and shown.
        work.Write(zentrip::Utf8FromPath(zentrip::PathFromUtf8(c.output).filename()), "old\r\n");
        const Outcome quietYes = Convert({"-q", "--yes", c.input, c.output});
        EXPECT_EQ(quietYes.status, 0) << quietYes.err;
        EXPECT_EQ(quietYes.err, "");
        EXPECT_NE(ReadBytes(c.output), "old\r\n");
        work.Write(zentrip::Utf8FromPath(zentrip::PathFromUtf8(c.output).filename()), "old\r\n");
        const Outcome quietNo = Convert({"--quiet", c.input, c.output});
        EXPECT_EQ(quietNo.status, 1);
        EXPECT_EQ(quietNo.err, noTerminal.err);
        EXPECT_EQ(ReadBytes(c.output), "old\r\n");
    }
}

// A text with an error asks nothing: it is refused before the question.
TEST_F(ZentripConvertTest, TextWithAnErrorIsRefusedBeforeTheQuestion) {
    const std::string input = work.Write("trip.csv", "Nowhere\nA,1,2\n");
    const std::string output = work.Write("trip.pdb", "old");
    const Outcome run = Convert({"--yes", input, output});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.find("Overwrite?"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(output), "old");
}

TEST_F(ZentripConvertTest, RefusesToConvertAFileOntoItself) {
    const std::string bytes = WaypointDatabase(kTwoWaypoints);
    const std::string database = work.Write("trip.pdb", bytes);
    const Outcome run = Convert({"--yes", "--to-text", database, database});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "zentrip-convert: " + database + " not converted: it is its own output file\n");
    EXPECT_EQ(ReadBytes(database), bytes);
}

TEST_F(ZentripConvertTest, BatchConvertsEachInputIntoTheFolderAndGoesOnAfterAFailure) {
    TempFolder sources;
    const std::string bad = sources.Write("bad.csv", "no comma here\n");
    const std::string missing = sources.File("missing.csv");
    const std::string a = sources.Write("a.csv", "A,1,2\n");
    const std::string dotted = sources.Write("my.trip.2024.csv", "B,1,2\nC,3,4\n");
    const std::string utf8 = sources.Write("Zürich.csv", "Zurich,47 22 N,8 33 E,Lake\n");
    const std::string database = sources.Write("db.PDB", WaypointDatabase(kTwoWaypoints));
    const std::string folder = zentrip::Utf8FromPath(work.path());

    const Outcome run = Convert({"--output-dir", folder, bad, missing, a, dotted, utf8, database});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(work.Names(),
              (std::vector<std::string>{"Zürich.pdb", "a.pdb", "db.csv", "my.trip.2024.pdb"}));
    EXPECT_EQ(run.out, "");
    // Each text with bare longitudes gets its own warning before its output.
    EXPECT_NE(run.err.find("zentrip-convert: " + a + ": " + ReadAsWestText(1, {"line 1 \"A\": 2"}) +
                           "\n" + "Wrote 1 waypoint to " + work.File("a.pdb") + "\n" +
                           "zentrip-convert: " + dotted + ": " +
                           ReadAsWestText(2, {"line 1 \"B\": 2", "line 2 \"C\": 4"}) + "\n" +
                           "Wrote 2 waypoints to " + work.File("my.trip.2024.pdb") + "\n" +
                           "Wrote 1 waypoint to " + work.File("Zürich.pdb") + "\n" +
                           "Wrote 2 waypoints to " + work.File("db.csv") + "\n"),
              std::string::npos)
        << run.err;
    for (const std::string& failed : {bad, missing}) {
        EXPECT_NE(run.err.find("zentrip-convert: " + failed + " not converted\n"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(ReadBytes(work.File("db.csv")), kTwoWaypointsText);

    // A name without "." gives just the new suffix.
    TempFolder texts;
    const std::string bare = sources.Write("backup", WaypointDatabase(kTwoWaypoints));
    const Outcome toText =
        Convert({"--to-text", "--output-dir", zentrip::Utf8FromPath(texts.path()), bare});
    EXPECT_EQ(toText.status, 0) << toText.err;
    EXPECT_EQ(texts.Names(), std::vector<std::string>{"backup.csv"});
}

#ifndef _WIN32
// Outside Windows "\" is an ordinary character of a name: in an output's
// name, in an input's, both ways and in a batch.
TEST_F(ZentripConvertTest, ABackslashIsPartOfANameOutsideWindows) {
    work.Write("small.csv", "A,1,2\n");
    const std::string folder = zentrip::Utf8FromPath(work.path());
    const Outcome toPdb = Convert({"small.csv", "b\\.pdb"}, folder);
    EXPECT_EQ(toPdb.status, 0) << toPdb.err;
    const Outcome toText = Convert({"b\\.pdb", "c\\.csv"}, folder);
    EXPECT_EQ(toText.status, 0) << toText.err;
    EXPECT_EQ(ReadBytes(work.File("b\\.pdb")).size(), 80u + 304u);
    EXPECT_EQ(ReadBytes(work.File("c\\.csv")).substr(0, 2), "A,");

    TempFolder sources;
    const std::string input = sources.Write("in\\x.csv", "A,1,2\n");
    TempFolder batch;
    const Outcome run = Convert({"--output-dir", zentrip::Utf8FromPath(batch.path()), input});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(batch.Names(), std::vector<std::string>{"in\\x.pdb"});
    EXPECT_EQ(work.Names(), (std::vector<std::string>{"b\\.pdb", "c\\.csv", "small.csv"}));
}
#endif

#ifndef _WIN32
// Two conversions started together into one new output, without --yes and
// without a terminal: the answer to the question is No, so exactly one of
// them writes the output and the other leaves it, every time.
TEST_F(ZentripConvertTest, OfTwoRunsIntoOneNewOutputWithoutYesExactlyOneWritesIt) {
    work.Write("a.csv", "A,1,2\n");
    work.Write("b.csv", "B,3,4\nC,5,6\n");
    const std::string folder = zentrip::Utf8FromPath(work.path());
    const std::string program = Quoted(ZENTRIP_CONVERT_EXE);
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        const std::string output = "out" + std::to_string(run) + ".pdb";
        // Each run's exit status goes to a file of its own.
        const std::string both = "cd " + Quoted(folder) + " || exit 9; { " + program + " a.csv " +
                                 output + " </dev/null >/dev/null 2>&1; echo $? >a.status; } & " +
                                 "{ " + program + " b.csv " + output +
                                 " </dev/null >/dev/null 2>&1; echo $? >b.status; } & wait";
        ASSERT_EQ(ExitStatus(RunInShell(both)), 0);
        const std::string a = ReadBytes(work.File("a.status"));
        const std::string b = ReadBytes(work.File("b.status"));
        EXPECT_TRUE((a == "0\n" && b == "1\n") || (a == "1\n" && b == "0\n")) << a << b;
        const std::size_t records = a == "0\n" ? 1 : 2;
        EXPECT_EQ(ReadBytes(work.File(output)).size(), 80 + 304 * records);
    }
}
#endif

// Two inputs of one output name would replace each other's output: the
// batch is refused before anything is written.
TEST_F(ZentripConvertTest, BatchOfTwoInputsForOneOutputWritesNothing) {
    TempFolder sources;
    const std::string a = sources.Write("a.csv", "A,1,2\n");
    const std::string twin = sources.Write("a.txt", "Twin,3,4\n");
    const std::string b = sources.Write("b.csv", "B,1,2\n");
    const Outcome run = Convert({"--output-dir", zentrip::Utf8FromPath(work.path()), b, a, twin});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zentrip-convert: " + a + " and " + twin + " would both be converted into " +
                           work.File("a.pdb") + "\n" + "zentrip-convert: nothing converted\n");
    EXPECT_TRUE(work.Names().empty());
}

// An output that is also an input of the batch, by its path or as the same
// file under another name, would replace waypoints not yet read: the batch
// is refused before anything is written.
TEST_F(ZentripConvertTest, BatchWhoseOutputIsOneOfItsInputsWritesNothing) {
    const std::string database = WaypointDatabase(kTwoWaypoints);
    work.Write("x.pdb", database);
    work.Write("x.csv", "Own,1,2\n");
    const std::string dir = zentrip::Utf8FromPath(work.path());
    const Outcome run = Convert({"--yes", "--output-dir", ".", "x.pdb", "x.csv"}, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zentrip-convert: x.pdb would be converted into " + dir + kSeparator +
                           "x.csv, which is the input x.csv\n"
                           "zentrip-convert: x.csv would be converted into " +
                           dir + kSeparator + "x.pdb, which is the input x.pdb\n" +
                           "zentrip-convert: nothing converted\n");
    EXPECT_EQ(ReadBytes(work.File("x.pdb")), database);
    EXPECT_EQ(ReadBytes(work.File("x.csv")), "Own,1,2\n");

#ifndef _WIN32
    // The same file under another name: out/trip.csv is a link to the input notes.csv.
    TempFolder out;
    const std::string notes = work.Write("notes.csv", "Kept,1,2\n");
    std::filesystem::create_hard_link(zentrip::PathFromUtf8(notes), out.path() / "trip.csv");
    const std::string trip = work.Write("trip.pdb", database);
    const std::string outDir = zentrip::Utf8FromPath(out.path());
    const Outcome linked = Convert({"--yes", "--output-dir", outDir, trip, notes});
    EXPECT_EQ(linked.status, 1);
    EXPECT_EQ(linked.err, "zentrip-convert: " + trip + " would be converted into " + outDir +
                              "/trip.csv, which is the input " + notes + "\n" +
                              "zentrip-convert: nothing converted\n");
    EXPECT_EQ(ReadBytes(notes), "Kept,1,2\n");
    EXPECT_EQ(out.Names(), std::vector<std::string>{"trip.csv"});
#endif
}

// Standard input read from the output file would be destroyed by the output.
TEST_F(ZentripConvertTest, StandardInputThatIsTheOutputFileIsRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows gives standard input no inode to compare";
#else
    const std::string database = WaypointDatabase(kTwoWaypoints);
    // Convert reads standard input from io's stdin.txt: it is the output here.
    const std::string output = io.File("stdin.txt");
    const Outcome run = Convert({"--yes", "--to-text", "-", output}, "", database);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zentrip-convert: <stdin> not converted: it is its own output file\n");
    EXPECT_EQ(ReadBytes(output), database);
#endif
}

TEST_F(ZentripConvertTest, BatchIntoAMissingFolderConvertsNothing) {
    const std::string input = work.Write("a.csv", "A,1,2\n");
    const std::string folder = work.File("absent");
    const Outcome run = Convert({"--output-dir", folder, input});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zentrip-convert: the output folder " + folder + " does not exist\n");
    EXPECT_EQ(work.Names(), std::vector<std::string>{"a.csv"});
}

// --- Batches side by side ------------------------------------------------------

// The inputs of a batch that crosses the groups of outputs flushed together:
// good texts, texts with warnings (a name cut, a letter replaced, a
// longitude read as west), one whose error refuses it, one that cannot be
// read, a database and a GPX file. Their paths, in order.
std::vector<std::string> MixedBatch(const TempFolder& sources) {
    std::vector<std::string> inputs;
    for (int k = 1; k <= 150; ++k) {
        const std::string name = "p" + std::to_string(k);
        std::string text = "Point " + std::to_string(k) + ",45." + std::to_string(k) +
                           ",-122.25,notes " + std::to_string(k) + "\r\n";
        if (k % 7 == 0) text += "A name far longer than a database keeps,1,2 E,x\r\n";
        if (k % 11 == 0) text += "Łódź,51.75,19.45 E,\"quoted, with a comma\"\r\n";
        if (k % 13 == 0) text += "Bare,10,20,west it is\r\n";
        if (k == 40) text += "a line without any delimiter\r\n";
        inputs.push_back(sources.Write(name + ".csv", text));
    }
    inputs.insert(inputs.begin() + 70, sources.File("missing.csv"));
    inputs.insert(inputs.begin() + 3, sources.Write("trip.pdb", WaypointDatabase(kTwoWaypoints)));
    inputs.push_back(
        sources.Write("walk.gpx",
                      "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\">"
                      "<wpt lat=\"47.5\" lon=\"8.25\"><name>Gate</name></wpt></gpx>\n"));
    return inputs;
}

// `text` with every `from` made `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The files of `folder` by name, each with its bytes.
std::vector<std::pair<std::string, std::string>> FilesIn(const TempFolder& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : folder.Names())
        files.emplace_back(name, ReadBytes(folder.File(name)));
    return files;
}

// A batch run side by side writes the same bytes and prints the same
// messages, in the order of the inputs, with the same exit status as one
// run a conversion at a time: into an empty folder, over the outputs of
// before with --yes and without (no terminal: each is kept), quietly, and
// for a check of the same inputs.
TEST_F(ZentripConvertTest, ABatchSideBySideWritesAndTellsWhatOneAtATimeDoes) {
    TempFolder sources;
    const std::vector<std::string> inputs = MixedBatch(sources);
    TempFolder oneFolder;
    TempFolder manyFolder;
    const std::string one = zentrip::Utf8FromPath(oneFolder.path());
    const std::string many = zentrip::Utf8FromPath(manyFolder.path());
    struct Case {
        std::string name;
        Arguments options;
        bool check;
    };
    const std::vector<Case> cases = {
        {"into an empty folder", {"--yes"}, false},
        {"over the outputs of before", {"--yes"}, false},
        {"over them without --yes", {}, false},
        {"quietly", {"--quiet", "--yes"}, false},
        {"a check", {"--check"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&](const std::string& jobs, const std::string& folder) {
            Arguments arguments = c.options;
            arguments.insert(arguments.end(), {"-j", jobs});
            if (!c.check) arguments.insert(arguments.end(), {"--output-dir", folder});
            arguments.insert(arguments.end(), inputs.begin(), inputs.end());
            Outcome outcome = Convert(arguments);
            outcome.err = Replaced(outcome.err, folder, "OUT");
            return outcome;
        };
        const Outcome alone = run("1", one);
        const Outcome atOnce = run("8", many);
        EXPECT_EQ(atOnce.status, alone.status);
        EXPECT_EQ(alone.status, 1);  // the refused input and the missing one
        EXPECT_EQ(atOnce.err, alone.err);
        EXPECT_EQ(atOnce.out, "");
        EXPECT_EQ(FilesIn(manyFolder), FilesIn(oneFolder));
        if (c.options.empty() || c.check) continue;
        EXPECT_EQ(manyFolder.Names().size(), inputs.size() - 2);
        if (c.name != cases.front().name) continue;
        EXPECT_NE(atOnce.err.find("Wrote 1 waypoint to OUT" + std::string(kSeparator) +
                                  "p150.pdb\nWrote 1 waypoint to OUT" + kSeparator + "walk.pdb\n"),
                  std::string::npos)
            << atOnce.err;
    }
    EXPECT_NE(ReadBytes(many + kSeparator + "p7.pdb").find("A name far longer than a"),
              std::string::npos);
}

// -j takes its count as GNU programs take one, in each of their spellings.
TEST_F(ZentripConvertTest, TheCountOfConversionsAtOnceIsTakenInEverySpelling) {
    const std::string a = work.Write("a.csv", "A,1,2 E\n");
    const std::string b = work.Write("b.csv", "B,3,4 E\n");
    for (const Arguments& spelling :
         std::vector<Arguments>{{"-j", "2"}, {"-j2"}, {"--jobs=2"}, {"--jobs", "2"}, {"-j", "1"}}) {
        SCOPED_TRACE(spelling.front());
        TempFolder out;
        Arguments arguments = spelling;
        arguments.insert(arguments.end(),
                         {"--output-dir", zentrip::Utf8FromPath(out.path()), a, b});
        const Outcome run = Convert(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "Wrote 1 waypoint to " + out.File("a.pdb") + "\nWrote 1 waypoint to " +
                               out.File("b.pdb") + "\n");
        EXPECT_EQ(out.Names(), (std::vector<std::string>{"a.pdb", "b.pdb"}));
    }
}

#ifndef _WIN32
// Starts the program with its standard streams on /dev/null.
pid_t StartConvert(const Arguments& arguments) {
    std::vector<char*> argv{const_cast<char*>(ZENTRIP_CONVERT_EXE)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int nowhere = open("/dev/null", O_RDWR);
        for (int stream = 0; stream <= 2; ++stream) dup2(nowhere, stream);
        execv(ZENTRIP_CONVERT_EXE, argv.data());
        _exit(127);
    }
    return child;
}
#endif

// A batch side by side killed at any moment, or interrupted, leaves each
// output the old file or the whole new one; the one thing that may stay
// beside them is what the README names: after SIGKILL, a hidden complete
// copy of a new file that was between its two names.
TEST_F(ZentripConvertTest, KillsDuringABatchSideBySideLeaveEachOutputOldOrWhole) {
#ifdef _WIN32
    GTEST_SKIP() << "kills a POSIX child process";
#else
    TempFolder sources;
    Arguments inputs;
    std::string text;
    for (int line = 1; line <= 200; ++line)
        text += "Waypoint " + std::to_string(line) + ",N 45.5,W 122.25,notes of the waypoint\r\n";
    for (int k = 1; k <= 240; ++k)
        inputs.push_back(sources.Write("w" + std::to_string(k) + ".csv", text));
    TempFolder referenceFolder;
    Arguments first = {"--yes", "-j", "8", "--output-dir",
                       zentrip::Utf8FromPath(referenceFolder.path())};
    first.insert(first.end(), inputs.begin(), inputs.end());
    ASSERT_EQ(Convert(first).status, 0);
    // Each database is named after its file.
    std::set<std::string> converted;
    for (const std::string& name : referenceFolder.Names())
        converted.insert(ReadBytes(referenceFolder.File(name)));
    ASSERT_EQ(converted.size(), 240u);
    ASSERT_EQ(converted.begin()->size(), pdb::FileSize(200));

    TempFolder out;
    Arguments batch = {"--yes", "-j", "8", "--output-dir", zentrip::Utf8FromPath(out.path())};
    batch.insert(batch.end(), inputs.begin(), inputs.end());
    std::mt19937 random{std::random_device{}()};
    for (int round = 0; round < 10; ++round) {
        const int signal = round % 3 == 2 ? SIGTERM : SIGKILL;
        SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(signal));
        for (int k = 1; k <= 240; ++k)
            out.Write("w" + std::to_string(k) + ".pdb", "old " + std::to_string(k));
        const pid_t child = StartConvert(batch);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 300000));
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        std::size_t outputs = 0;
        for (const std::string& name : out.Names()) {
            SCOPED_TRACE(name);
            const std::string bytes = ReadBytes(out.File(name));
            if (name.starts_with(".zt") && name.ends_with(".tmp")) {
                EXPECT_EQ(signal, SIGKILL);
                EXPECT_TRUE(converted.contains(bytes));
                std::filesystem::remove(out.path() / name);
                continue;
            }
            ++outputs;
            const std::string old = "old " + name.substr(1, name.size() - 5);
            EXPECT_TRUE(bytes == old || bytes == ReadBytes(referenceFolder.File(name)))
                << bytes.substr(0, 40);
        }
        EXPECT_EQ(outputs, 240u);
    }
#endif
}

// --- A user at a terminal ------------------------------------------------------

#ifndef _WIN32
struct TerminalRun {
    int status = -1;
    std::string screen;  // everything the terminal showed, CRs removed
};

// Runs the program on a pseudo-terminal on which the user types `typed`;
// nothing when the system has no pseudo-terminal to give.
std::optional<TerminalRun> RunAtTerminal(const Arguments& arguments, const std::string& typed) {
    std::vector<char*> argv{const_cast<char*>(ZENTRIP_CONVERT_EXE)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        execv(ZENTRIP_CONVERT_EXE, argv.data());
        _exit(127);
    }
    if (child < 0) return std::nullopt;
    TerminalRun run;
    // The user types once the question is on the screen, so that the
    // terminal's echo of the answer cannot land inside the question.
    bool answered = false;
    char buffer[4096];
    for (;;) {
        if (!answered && run.screen.find("Answer (") != std::string::npos) {
            EXPECT_EQ(write(terminal, typed.data(), typed.size()),
                      static_cast<ssize_t>(typed.size()));
            answered = true;
        }
        pollfd ready{terminal, POLLIN, 0};
        // A guard against a program that waits for more input than typed.
        if (poll(&ready, 1, 30000) <= 0) {
            ADD_FAILURE() << "the program hangs at the terminal:\n" << run.screen;
            kill(child, SIGKILL);
            break;
        }
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // EIO once the program has ended
        for (ssize_t i = 0; i < got; ++i)
            if (buffer[i] != '\r') run.screen += buffer[i];
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    close(terminal);
    run.status = ExitStatus(raw);
    return run;
}
#endif

TEST_F(ZentripConvertTest, UserAtTerminalAnswersTheQuestion) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a POSIX pseudo-terminal";
#else
    const std::string database = work.Write("trip.pdb", WaypointDatabase(kTwoWaypoints));
    const std::string text = work.File("trip.csv");
    const std::string question = "zentrip-convert: " + text +
                                 ": Destination file trip.csv already exist!  Overwrite?\n"
                                 "Answer (y/n): ";
    struct Case {
        std::string typed;
        int prompts;  // an answer that is neither yes nor no is asked again
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"y\n", 1, true},    {"No\n", 1, false}, {"perhaps\nYES\n", 2, true},
        {" n \n", 1, false}, {"\n", 1, false},  // an empty answer is the default, No
        {"", 1, false},                         // the end of the input counts as No
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed: " + c.typed);
        work.Write("trip.csv", "old text\r\n");
        const std::optional<TerminalRun> ran =
            RunAtTerminal({database, text}, c.typed + (c.typed.empty() ? "\x04" : ""));
        if (!ran) GTEST_SKIP() << "no pseudo-terminal available";
        const TerminalRun& run = *ran;
        EXPECT_EQ(run.status, c.replaced ? 0 : 1) << run.screen;
        EXPECT_NE(run.screen.find(question), std::string::npos) << run.screen;
        std::size_t prompts = 0;
        for (std::size_t at = run.screen.find("Answer (y/n): "); at != std::string::npos;
             at = run.screen.find("Answer (y/n): ", at + 1))
            ++prompts;
        EXPECT_EQ(prompts, static_cast<std::size_t>(c.prompts)) << run.screen;
        EXPECT_EQ(ReadBytes(text), c.replaced ? std::string(kTwoWaypointsText) : "old text\r\n");
    }
#endif
}

// At a terminal without --yes a batch asks its questions one at a time, in
// the order of the inputs, whatever -j says: each answer goes to its own
// question, and each conversion ends before the next question.
TEST_F(ZentripConvertTest, ABatchAtATerminalAsksOneQuestionAtATime) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a POSIX pseudo-terminal";
#else
    TempFolder sources;
    TempFolder out;
    Arguments arguments = {"-j", "8", "--output-dir", zentrip::Utf8FromPath(out.path())};
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    for (const std::string& name : names) {
        arguments.push_back(sources.Write(name + ".pdb", WaypointDatabase(kTwoWaypoints)));
        out.Write(name + ".csv", "old text\r\n");
    }
    const std::optional<TerminalRun> ran = RunAtTerminal(arguments, "y\nn\nn\ny\n");
    if (!ran) GTEST_SKIP() << "no pseudo-terminal available";
    EXPECT_EQ(ran->status, 1) << ran->screen;
    // Question, answer and outcome of each input follow one another on the screen.
    std::size_t at = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool yes = i == 0 || i == 3;
        const std::string file = out.File(names[i] + ".csv");
        for (const std::string& shown :
             {"zentrip-convert: " + file + ": Destination file " + names[i] +
                  ".csv already exist!  Overwrite?\nAnswer (y/n): ",
              yes ? "Wrote 2 waypoints to " + file + "\n"
                  : "zentrip-convert: " + sources.File(names[i] + ".pdb") + " not converted\n"}) {
            const std::size_t found = ran->screen.find(shown, at);
            ASSERT_NE(found, std::string::npos) << shown << "\nafter " << at << " of\n"
                                                << ran->screen;
            at = found + shown.size();
        }
        EXPECT_EQ(ReadBytes(file), yes ? std::string(kTwoWaypointsText) : "old text\r\n");
    }
#endif
}

// A box's text reaches the terminal only made safe: what came from the file
// in it is shown with escapes, whichever reader wrote the message.
TEST_F(ZentripConvertTest, MessagesCarryNoControlCharacterFromTheFile) {
    std::string bytes = WaypointDatabase(kTwoWaypoints);
    bytes.replace(pdb::kCreatorOffset, 4, "\x1B[2J");
    const std::string database = work.Write("other.pdb", bytes);
    const Outcome run = Convert({database, work.File("other.csv")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("The creatorId for this PDB file is \\x1B[2J and the expected"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
    EXPECT_EQ(work.Names(), std::vector<std::string>{"other.pdb"});
}

// Each input that is not waypoint text as the user meant it gets one plain
// message naming the file, and its exit status.
TEST_F(ZentripConvertTest, InputsAreRecognisedForWhatTheyAre) {
    using namespace std::string_literals;
    const std::string saveAsCsv = " Save it as CSV first.\n";
    const std::string giveText = " Waypoints are read from text (CSV) or GPX files.\n";
    std::string utf16 = "\xFF\xFE";
    for (const char c : "Zurich,47.37,8.54 E\r\nBern,46.95,7.44 E\r\n"s) utf16 += {c, '\0'};
    utf16.resize(utf16.size() - 2);  // the string's own NUL
    const std::string dir = zentrip::Utf8FromPath(work.path());
    struct Case {
        std::string input;
        std::string bytes;
        std::string output;
        int status;
        std::string err;
        std::size_t written;  // the size of the output left, 0 for none
    };
    const std::vector<Case> cases = {
        {"book.csv", "PK\x03\x04\x14\0\x06\0"s, "out.pdb", 1,
         "zentrip-convert: book.csv is not a text file: it looks like a spreadsheet workbook "
         "(.xlsx, .ods)." +
             saveAsCsv + "zentrip-convert: book.csv not converted\n",
         0},
        {"old.csv", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0"s, "out.pdb", 1,
         "zentrip-convert: old.csv is not a text file: it looks like an Excel 97-2003 workbook "
         "(.xls)." +
             saveAsCsv + "zentrip-convert: old.csv not converted\n",
         0},
        {"doc.csv", "%PDF-1.4\n"s, "out.pdb", 1,
         "zentrip-convert: doc.csv is not a text file: it looks like a PDF document." + giveText +
             "zentrip-convert: doc.csv not converted\n",
         0},
        {"image.csv", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "out.pdb", 1,
         "zentrip-convert: image.csv is not a text file: it looks like a PNG image." + giveText +
             "zentrip-convert: image.csv not converted\n",
         0},
        {"program.csv",
         "\x7F"
         "ELF\x02\x01\x01\0\0\0"s,
         "out.pdb", 1,
         "zentrip-convert: program.csv is not a text file: it holds NUL bytes, as programs and "
         "other binary files do." +
             giveText + "zentrip-convert: program.csv not converted\n",
         0},
        {"unicode.txt", utf16, "out.pdb", 0,
         "Wrote 2 waypoints to " + dir + kSeparator + "out.pdb\n", pdb::FileSize(2)},
        {"empty.csv", "", "out.pdb", 0,
         "zentrip-convert: empty.csv holds no waypoints.\nWrote 0 waypoints to " + dir +
             kSeparator + "out.pdb\n",
         pdb::FileSize(0)},
        {"short.pdb", WaypointDatabase(kTwoWaypoints).substr(0, 50), "out.csv", 1,
         "zentrip-convert: short.pdb is too short to be a waypoint database (50 bytes).\n"
         "zentrip-convert: short.pdb not converted\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        work.Write(c.input, c.bytes);
        const Outcome run = Convert({c.input, c.output}, dir);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::filesystem::exists(work.path() / c.output), c.written != 0);
        if (c.written != 0) {
            EXPECT_EQ(ReadBytes(work.File(c.output)).size(), c.written);
        }
        std::filesystem::remove(work.path() / c.output);
    }
    const Outcome check = Convert({"--check", "empty.csv", "short.pdb", "unicode.txt"}, dir);
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.err,
              "zentrip-convert: empty.csv holds no waypoints.\n"
              "empty.csv: 0 waypoints, 0 problems, 1 warning\n"
              "zentrip-convert: short.pdb is too short to be a waypoint database (50 bytes).\n"
              "short.pdb: 0 waypoints, 1 problem\n"
              "unicode.txt: 2 waypoints, 0 problems\n");
}

// No message carries a control character or more than 60 characters of what
// the file holds, however long the name or value, and each stays short.
TEST_F(ZentripConvertTest, MessagesQuoteTheFilesTextSafelyAndBriefly) {
    const std::string dir = zentrip::Utf8FromPath(work.path());
    // Past the first 4 KiB, where a NUL no longer marks the file as binary.
    std::string controls;
    while (controls.size() < 4096) controls += "Camp,45.5,-122.25,lake\n";
    controls += std::string("Bad\x1B]0;owned\x07\0name", 18) + ",x,-2\n";
    work.Write("controls.csv", controls);
    work.Write("longname.csv", std::string(100 << 10, 'N') + ",1,-2\n");
    work.Write("longvalue.csv", "A," + std::string(1 << 20, '1') + "x,-2\n");
    struct Case {
        std::string input;
        int status;
        std::string shows;  // a part of the messages
    };
    const std::vector<Case> cases = {
        {"controls.csv", 1, "\"Bad\\x1B]0;owned\\x07\\x00name\": Invalid data : X"},
        {"longname.csv", 0,
         "\"" + std::string(60, 'N') +
             "\xE2\x80\xA6\" (102,400 characters): name cut to 29 "
             "characters\n"},
        {"longvalue.csv", 1,
         "Invalid data : " + std::string(60, '1') + "\xE2\x80\xA6 (1,048,577 characters)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Outcome run = Convert({c.input, "out.pdb"}, dir);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.shows), std::string::npos) << run.err;
        EXPECT_FALSE(std::any_of(run.err.begin(), run.err.end(), [](char ch) {
            const auto byte = static_cast<unsigned char>(ch);
            return (byte < 32 && byte != '\n') || byte == 127;
        })) << run.err;
        for (std::size_t start = 0; start < run.err.size();) {
            const std::size_t end = run.err.find('\n', start);
            EXPECT_LT(end - start, 200u) << run.err.substr(start, 300);
            start = end + 1;
        }
        std::filesystem::remove(work.path() / "out.pdb");
    }
}

// Bytes for a record or more after the last record that a database's list
// names may be waypoints its count hides: they are left out, as before,
// with a warning, which a check counts.
TEST_F(ZentripConvertTest, RecordsTheCountMayHideGetAWarning) {
    std::string hiding = WaypointDatabase(std::vector<Waypoint>(101, kTwoWaypoints[0]));
    PutBigEndian(hiding, pdb::kNumRecordsOffset, 1, 2);
    const std::string dir = zentrip::Utf8FromPath(work.path());
    work.Write("hiding.pdb", hiding);
    const std::string warning =
        "zentrip-convert: hiding.pdb: 29,600 bytes follow the last waypoint: the record count (1) "
        "may hide further waypoints.\n";
    const Outcome run = Convert({"hiding.pdb", "hiding.csv"}, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, warning + "Wrote 1 waypoint to " + dir + kSeparator + "hiding.csv\n");
    EXPECT_EQ(ReadBytes(work.File("hiding.csv")), "Home,45.000000,-122.419400,Front door\r\n");
    const Outcome check = Convert({"--check", "hiding.pdb"}, dir);
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.err, warning + "hiding.pdb: 1 waypoint, 0 problems, 1 warning\n");
}

// A file read with the wrong delimiter gets its errors, one for each line,
// and then one line that names the delimiter to choose; a quoted decimal
// comma under the comma is read.
TEST_F(ZentripConvertTest, ErrorsOfTheOtherDelimiterEndWithAHint) {
    const std::string dir = zentrip::Utf8FromPath(work.path());
    work.Write("semi.csv", "Koeln;50.94;6.95 E\nBonn;50.7;7.1 E\n");
    work.Write("comma.csv", "Koeln,50.94,6.95 E\n");
    work.Write("lonely.csv", "A,1,-2\nLonely\n");
    work.Write("decimal.csv", "Zurich,\"47,378177\",\"8,540192 E\",See\n");
    const auto lineProblem = [](const std::string& file, int line) {
        return "zentrip-convert: " + file + ":" + std::to_string(line) + ": Problem in line " +
               std::to_string(line) + " of source data file " + file +
               ".  Please make sure that you selected to correct delimiter in the options "
               "setting.\n";
    };
    struct Case {
        Arguments arguments;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"semi.csv", "out.pdb"},
         1,
         lineProblem("semi.csv", 1) + lineProblem("semi.csv", 2) +
             "zentrip-convert: semi.csv: The lines hold \";\" but no \",\": choose --delimiter "
             "semicolon (Options \xE2\x86\x92 Delimiter).\n"
             "zentrip-convert: semi.csv not converted\n"},
        {{"--delimiter", "semicolon", "comma.csv", "out.pdb"},
         1,
         lineProblem("comma.csv", 1) +
             "zentrip-convert: comma.csv: The lines hold \",\" but no \";\": choose --delimiter "
             "comma (Options \xE2\x86\x92 Delimiter).\n"
             "zentrip-convert: comma.csv not converted\n"},
        {{"--check", "semi.csv"},
         1,
         lineProblem("semi.csv", 1) + lineProblem("semi.csv", 2) +
             "zentrip-convert: semi.csv: The lines hold \";\" but no \",\": choose --delimiter "
             "semicolon (Options \xE2\x86\x92 Delimiter).\n"
             "semi.csv: 2 waypoints, 2 problems\n"},
        // The whole line is no longitude to complain of as well.
        {{"--check", "lonely.csv"},
         1,
         lineProblem("lonely.csv", 2) + "lonely.csv: 2 waypoints, 1 problem\n"},
        {{"decimal.csv", "out.gpx"}, 0, "Wrote 1 waypoint to " + dir + kSeparator + "out.gpx\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[c.arguments.size() - 2]);
        const Outcome run = Convert(c.arguments, dir);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(work.Names(), (std::vector<std::string>{"comma.csv", "decimal.csv", "lonely.csv",
                                                      "out.gpx", "semi.csv"}));
    EXPECT_NE(ReadBytes(work.File("out.gpx")).find("<wpt lat=\"47.378177\" lon=\"8.540192\">"),
              std::string::npos);
}

// Counts of 1,000 or more in the program's own texts are grouped.
TEST_F(ZentripConvertTest, CountsInTheProgramsTextsAreGrouped) {
    std::string text;
    for (int k = 0; k < 1204; ++k) text += "W" + std::to_string(k) + ",1,-2\n";
    const std::string dir = zentrip::Utf8FromPath(work.path());
    work.Write("many.csv", text);
    const Outcome run = Convert({"many.csv", "many.pdb"}, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "Wrote 1,204 waypoints to " + dir + kSeparator + "many.pdb\n");
    const Outcome check = Convert({"--check", "many.pdb"}, dir);
    EXPECT_EQ(check.err, "many.pdb: 1,204 waypoints, 0 problems\n");
}

// A database is never written to a terminal, where its bytes would be
// noise or escape sequences; it is refused before anything is read. Text
// may go there.
TEST_F(ZentripConvertTest, NoDatabaseIsWrittenToATerminal) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a POSIX pseudo-terminal";
#else
    const std::string text = work.Write("trip.csv", std::string(kTwoWaypointsText));
    const std::string database = work.Write("trip.pdb", WaypointDatabase(kTwoWaypoints));
    const std::string refusal =
        "zentrip-convert: a waypoint database is binary; give an OUTPUT file or redirect "
        "standard output\n";
    struct Case {
        Arguments arguments;
        int status;
        std::string screen;
    };
    const std::vector<Case> cases = {
        {{text, "-"}, 1, refusal},
        {{"--name", "Trip", text, "-"}, 1, refusal},
        // Refused before standard input, the terminal, is read.
        {{"--to-pdb", "-", "-"}, 1, refusal},
        {{"--to-text", database, "-"},
         0,
         "Home,45.000000,-122.419400,Front door\n"
         "Summit,-33.500000,18.250000 E,\"Cairn, then left\"\n"
         "Wrote 2 waypoints to standard output\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const std::optional<TerminalRun> ran = RunAtTerminal(c.arguments, "");
        if (!ran) GTEST_SKIP() << "no pseudo-terminal available";
        EXPECT_EQ(ran->status, c.status);
        EXPECT_EQ(ran->screen, c.screen);
    }
    EXPECT_EQ(work.Names(), (std::vector<std::string>{"trip.csv", "trip.pdb"}));
#endif
}

// Databases this program wrote, taken to text and back by the program under
// the same file names, give the same bytes, with either delimiter and under
// the same --longitudes either way.
TEST_F(ZentripConvertTest, DatabasesThroughTextComeBackByteForByte) {
    std::mt19937 random(20240612);
    const std::pair<std::string, std::string> choices[] = {
        {"comma", "west"}, {"semicolon", "west"}, {"comma", "signed"}, {"semicolon", "signed"}};
    for (const auto& [delimiter, longitudes] : choices) {
        SCOPED_TRACE(delimiter + ", " + longitudes);
        TempFolder databases, texts, back;
        std::vector<std::string> names, originals;
        Arguments toText = {"--to-text",
                            "--delimiter",
                            delimiter,
                            "--longitudes",
                            longitudes,
                            "--output-dir",
                            zentrip::Utf8FromPath(texts.path())};
        for (int k = 0; k < 150; ++k) {
            names.push_back("case" + std::to_string(k));
            originals.push_back(zentrip::testing::GeneratedDatabase(random, names.back()));
            toText.push_back(databases.Write(names.back() + ".pdb", originals.back()));
        }
        ASSERT_EQ(Convert(toText).status, 0);
        Arguments toPdb = {"--to-pdb", "--delimiter=" + delimiter, "--longitudes=" + longitudes,
                           "--output-dir", zentrip::Utf8FromPath(back.path())};
        for (const std::string& name : names) toPdb.push_back(texts.File(name + ".csv"));
        const Outcome run = Convert(toPdb);
        ASSERT_EQ(run.status, 0) << run.err;
        // No problem and no warning but the map's of a generated point at
        // 0,0: only the lines of progress.
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("zentrip-convert: ")) continue;
            EXPECT_TRUE(
                line.ends_with(": is at 0,0, where a coordinate that could not be read "
                               "is stored"))
                << line;
        }
        for (std::size_t k = 0; k < names.size(); ++k) {
            SCOPED_TRACE(names[k]);
            ASSERT_EQ(ReadBytes(back.File(names[k] + ".pdb")), originals[k])
                << ReadBytes(texts.File(names[k] + ".csv"));
        }
    }
}

TEST_F(ZentripConvertTest, TheDelimiterOptionChoosesTheTextsSeparators) {
    const std::string text = "Home;47,5;8,25 E;Lake, shore\n";
    const std::string input = work.Write("semi.csv", text);
    const Outcome toPdb = Convert({"--delimiter", "semicolon", input, work.File("semi.pdb")});
    ASSERT_EQ(toPdb.status, 0) << toPdb.err;
    const Outcome back = Convert(
        {"--delimiter=semicolon", "--to-text", work.File("semi.pdb"), work.File("back.csv")});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(ReadBytes(work.File("back.csv")), "Home;47,500000;8,250000 E;Lake, shore\r\n");
    // The comma, the default, writes the same waypoint with points.
    const Outcome comma = Convert({"--to-text", work.File("semi.pdb"), work.File("comma.csv")});
    ASSERT_EQ(comma.status, 0) << comma.err;
    EXPECT_EQ(ReadBytes(work.File("comma.csv")), "Home,47.500000,8.250000 E,\"Lake, shore\"\r\n");

    const struct {
        Arguments arguments;
        std::string complaint;
    } usage[] = {
        {{"--delimiter", "tab", input, work.File("x.pdb")},
         "--delimiter takes comma or semicolon, not 'tab'"},
        {{"--delimiter=Comma", input, work.File("x.pdb")},
         "--delimiter takes comma or semicolon, not 'Comma'"},
        {{input, work.File("x.pdb"), "--delimiter"}, "--delimiter needs comma or semicolon"},
    };
    for (const auto& c : usage) {
        SCOPED_TRACE(c.complaint);
        const Outcome run = Convert(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("zentrip-convert: " + c.complaint), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(zentrip::PathFromUtf8(work.File("x.pdb"))));
}

// A spreadsheet of signed degrees, as maps and GPS give them: the default
// reads its bare longitudes as west and says so in one warning a file, exit
// status and all else unchanged; --longitudes signed keeps both places east.
TEST_F(ZentripConvertTest, TheLongitudesOptionChoosesTheSideOfABareLongitude) {
    const std::string input = work.Write("trip.csv",
                                         "Name,Latitude,Longitude\r\n"
                                         "Z\xC3\xBCrich HB,47.378177,8.540192\r\n"
                                         "Sydney,-33.8568,151.2153\r\n");
    const std::string warning = "zentrip-convert: " + input + ": " +
                                ReadAsWestText(2, {"line 2 \"Z\xC3\xBCrich HB\": 8.540192",
                                                   "line 3 \"Sydney\": 151.2153"}) +
                                "\n";
    // Both read as west lie in the sea, and on land read as east.
    const std::string eastMeant =
        ": in the sea as read (west); read as east it lies on land: was "
        "east meant?\n";
    const std::string onTheMap = "zentrip-convert: " + input + ":2: \"Z\xC3\xBCrich HB\"" +
                                 eastMeant + "zentrip-convert: " + input + ":3: \"Sydney\"" +
                                 eastMeant;
    const std::string database = work.File("trip.pdb");
    const auto backAsText = [&](const std::string& longitudes) {
        const std::string text = work.File("back.csv");
        std::filesystem::remove(zentrip::PathFromUtf8(text));
        const Outcome run = Convert({"--longitudes", longitudes, database, text});
        EXPECT_EQ(run.status, 0) << run.err;
        return ReadBytes(text);
    };

    const Outcome west = Convert({input, database});
    EXPECT_EQ(west.status, 0);
    EXPECT_EQ(west.err, warning + onTheMap + "Wrote 2 waypoints to " + database + "\n");
    EXPECT_EQ(backAsText("west"),
              "Z\xC3\xBCrich HB,47.378177,-8.540192,\r\nSydney,-33.856800,-151.215300,\r\n");
    const Outcome check = Convert({"--check", input});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.err, warning + onTheMap + input + ": 2 waypoints, 0 problems, 3 warnings\n");
    const Outcome explicitWest = Convert({"--check", "--longitudes=west", input});
    EXPECT_EQ(explicitWest.err, check.err);

    std::filesystem::remove(zentrip::PathFromUtf8(database));
    const Outcome signedRun = Convert({"--longitudes", "signed", input, database});
    EXPECT_EQ(signedRun.status, 0);
    EXPECT_EQ(signedRun.err, "Wrote 2 waypoints to " + database + "\n");
    EXPECT_EQ(backAsText("signed"),
              "Z\xC3\xBCrich HB,47.378177,8.540192,\r\nSydney,-33.856800,151.215300,\r\n");
    EXPECT_EQ(backAsText("west"),
              "Z\xC3\xBCrich HB,47.378177,8.540192 E,\r\nSydney,-33.856800,151.215300 E,\r\n");
    const Outcome signedCheck = Convert({"--check", "--longitudes=signed", input});
    EXPECT_EQ(signedCheck.status, 0);
    EXPECT_EQ(signedCheck.err, input + ": 2 waypoints, 0 problems\n");

    const struct {
        Arguments arguments;
        std::string complaint;
    } usage[] = {
        {{"--longitudes", "east", input, work.File("x.pdb")},
         "--longitudes takes west or signed, not 'east'"},
        {{"--longitudes=West", input, work.File("x.pdb")},
         "--longitudes takes west or signed, not 'West'"},
        {{input, work.File("x.pdb"), "--longitudes"}, "--longitudes needs west or signed"},
    };
    for (const auto& c : usage) {
        SCOPED_TRACE(c.complaint);
        const Outcome run = Convert(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("zentrip-convert: " + c.complaint + "\n"), std::string::npos)
            << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(zentrip::PathFromUtf8(work.File("x.pdb"))));
}

// A map export and a GPS export, read by the columns their headings name.
TEST_F(ZentripConvertTest, ReadsASheetByTheColumnsItsHeadingNames) {
    const std::string data = std::string(ZENTRIP_SOURCE_DIR) + "/tests/data/";
    const Outcome map = Convert({data + "columns_map_export_wkt_utf8.csv", work.File("map.pdb")});
    ASSERT_EQ(map.status, 0) << map.err;
    const Outcome back = Convert({"--to-text", work.File("map.pdb"), work.File("map.csv")});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(ReadBytes(work.File("map.csv")),
              "Z\xC3\xBCrich HB,47.378177,8.540192 E,Hauptbahnhof\r\n"
              "Big Ben,51.500700,-0.124600,\"Westminster, London\"\r\n");

    const std::string gpsExport = data + "columns_gps_export_utf8.csv";
    const Outcome gps = Convert({gpsExport, work.File("gps.pdb")});
    ASSERT_EQ(gps.status, 0) << gps.err;
    EXPECT_NE(
        gps.err.find("zentrip-convert: " + gpsExport + ": ignored columns: \"ele\", \"time\"\n"),
        std::string::npos)
        << gps.err;
}

// A check names how the heading's columns are read, once, and not as a
// warning; --quiet leaves that line out. A classic heading gets none.
TEST_F(ZentripConvertTest, ACheckNamesTheColumnsItReadsByTheirHeading) {
    const std::string gpsExport =
        std::string(ZENTRIP_SOURCE_DIR) + "/tests/data/columns_gps_export_utf8.csv";
    const Outcome check = Convert({"--check", gpsExport});
    EXPECT_EQ(check.status, 0) << check.err;
    const std::string mapping = gpsExport +
                                ": columns: name = \"name\", latitude = \"lat\", longitude = "
                                "\"lon\"; ignored: \"ele\", \"time\"\n";
    EXPECT_NE(check.err.find(mapping), std::string::npos) << check.err;
    // The ignored columns, the bare longitudes and the two points they put
    // in the sea are warnings; the columns' line is none.
    EXPECT_NE(check.err.find("2 longitudes without E or W were read as west"), std::string::npos)
        << check.err;
    EXPECT_NE(check.err.find(": 2 waypoints, 0 problems, 4 warnings\n"), std::string::npos)
        << check.err;

    const Outcome quiet = Convert({"--check", "--quiet", gpsExport});
    EXPECT_EQ(quiet.err.find("columns: name"), std::string::npos) << quiet.err;

    work.Write("classic.csv", "Name,Latitude,Longitude,Notes\r\nCamp,45.5,-122.25,lake\r\n");
    const Outcome classic = Convert({"--check", work.File("classic.csv")});
    EXPECT_EQ(classic.err.find("columns:"), std::string::npos) << classic.err;
}

}  // namespace

// --- Scripts: exit statuses, standard output and standard error ----------------

namespace {

// `text` with every "{dir}/" made `folder` and the system's separator.
std::string InFolder(std::string text, const std::string& folder) {
#ifdef _WIN32
    const std::string prefix = folder + "\\";
#else
    const std::string prefix = folder + "/";
#endif
    constexpr std::string_view kPlaceholder = "{dir}/";
    for (std::size_t at; (at = text.find(kPlaceholder)) != std::string::npos;)
        text.replace(at, kPlaceholder.size(), prefix);
    return text;
}

// The database name at the start of a database's bytes.
std::string DatabaseNameIn(const std::string& bytes) {
    return bytes.substr(pdb::kNameOffset, bytes.find('\0', pdb::kNameOffset) - pdb::kNameOffset);
}

}  // namespace

TEST_F(ZentripConvertTest, ScriptsGetExitStatusesDataAndMessagesApart) {
    const std::string good =
        "Name,Latitude,Longitude,Notes\r\n\r\nZurich,47 22 N,8 33 E,Lake\r\n"
        "Bad Ragaz,47.0,9.5,Spa\r\n";
    work.Write("good.csv", good);
    work.Write("coord.csv", "A,1,2\n\nBad Ragaz,4x.5,9.5,Spa\n");
    work.Write("nodelim.csv", "A,1,2\n\n\n12\n");
    work.Write("long.csv", "\"A very long waypoint name, too\",1,2\n");
    work.Write("trip.pdb", WaypointDatabase(kTwoWaypoints));
    work.Write("damaged.pdb", WaypointDatabase(kTwoWaypoints).substr(0, 100));
    const std::string gpx =
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
        "<wpt lat=\"46.5\" lon=\"7.5\"><name>Alp</name></wpt>\n</gpx>\n";
    work.Write("good.gpx", gpx);
    work.Write(
        "bad.gpx",
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n<wpt lat=\"91\" lon=\"1\"/>\n</gpx>\n");
    const std::string lineProblem =
        "zentrip-convert: nodelim.csv:4: Problem in line 2 of source data file nodelim.csv.  "
        "Please make sure that you selected to correct delimiter in the options setting.\n";
    const std::string badCoordinate =
        "zentrip-convert: coord.csv:3: \"Bad Ragaz\": Invalid data : 4X.5\n";
    const std::string cutName =
        "zentrip-convert: long.csv:1: \"A very long waypoint name, too\": name cut to 29 "
        "characters\n";
    const std::string badGpx =
        "zentrip-convert: bad.gpx:3: lat 91 is beyond \xC2\xB1"
        "90\n";
    // The bare longitudes of the texts, each file's one warning.
    const auto readAsWest = [](const std::string& shown, std::size_t count,
                               const std::vector<std::string>& examples) {
        return "zentrip-convert: " + shown + ": " + ReadAsWestText(count, examples) + "\n";
    };
    // Bad Ragaz read as west lies in the sea, and on land read as east.
    const auto westOfGood = [&](const std::string& shown) {
        return readAsWest(shown, 1, {"line 4 \"Bad Ragaz\": 9.5"}) + "zentrip-convert: " + shown +
               ":4: \"Bad Ragaz\": in the sea as read (west); read as east it lies on land: was "
               "east meant?\n";
    };
    const std::string westOfCoord =
        readAsWest("coord.csv", 2, {"line 1 \"A\": 2", "line 3 \"Bad Ragaz\": 9.5"});
    const std::string westOfNodelim =
        readAsWest("nodelim.csv", 2, {"line 1 \"A\": 2", "line 4: 12"});
    const std::string westOfLong =
        readAsWest("long.csv", 1, {"line 1 \"A very long waypoint name, too\": 2"});
    constexpr std::string_view kDatabase = "database:";  // out: a database of that name

    struct Case {
        std::string what;
        Arguments arguments;
        std::string typed;  // standard input: the bytes of this file of `work`, if named
        int status;
        std::string out;
        std::string err;
        std::string written;  // the output file left behind, if any
    };
    const std::vector<Case> cases = {
        {"strict: a bad coordinate writes nothing",
         {"coord.csv", "out.pdb"},
         "",
         1,
         "",
         badCoordinate + "zentrip-convert: coord.csv not converted\n",
         ""},
        {"a missing database gets the window's message",
         {"missing.pdb", "out.csv"},
         "",
         1,
         "",
         "zentrip-convert: missing.pdb: Could not find the input PDB file\n"
         "zentrip-convert: missing.pdb not converted\n",
         ""},
        {"lenient: a bad coordinate is stored as 0",
         {"--lenient", "coord.csv", "out.pdb"},
         "",
         0,
         "",
         badCoordinate + westOfCoord + "Wrote 2 waypoints to {dir}/out.pdb\n",
         "out.pdb"},
        {"strict: a line without a delimiter writes nothing",
         {"nodelim.csv", "out.pdb"},
         "",
         1,
         "",
         lineProblem + "zentrip-convert: nodelim.csv not converted\n",
         ""},
        {"lenient: a line without a delimiter is kept",
         {"--lenient", "nodelim.csv", "out.pdb"},
         "",
         0,
         "",
         lineProblem + westOfNodelim + "Wrote 2 waypoints to {dir}/out.pdb\n",
         "out.pdb"},
        {"a cut name is a warning",
         {"long.csv", "out.pdb"},
         "",
         0,
         "",
         cutName + westOfLong + "Wrote 1 waypoint to {dir}/out.pdb\n",
         "out.pdb"},
        {"GPX errors name file, line and reason",
         {"bad.gpx", "out.pdb"},
         "",
         1,
         "",
         badGpx + "zentrip-convert: bad.gpx not converted\n",
         ""},
        {"--quiet leaves out the progress, not the warnings",
         {"--quiet", "good.csv", "out.pdb"},
         "",
         0,
         "",
         westOfGood("good.csv"),
         "out.pdb"},
        {"--check of a file without problems: its bare longitude is one warning, the map's "
         "finding another",
         {"--check", "good.csv"},
         "",
         0,
         "",
         westOfGood("good.csv") + "good.csv: 2 waypoints, 0 problems, 2 warnings\n",
         ""},
        {"--check of files in both directions and GPX",
         {"--check", "coord.csv", "long.csv", "trip.pdb", "good.gpx"},
         "",
         1,
         "",
         badCoordinate + westOfCoord + "coord.csv: 2 waypoints, 1 problem, 1 warning\n" + cutName +
             westOfLong + "long.csv: 1 waypoint, 0 problems, 2 warnings\n" +
             "trip.pdb: 2 waypoints, 0 problems\n" + "good.gpx: 1 waypoint, 0 problems\n",
         ""},
        {"--check of a damaged database",
         {"--check", "damaged.pdb"},
         "",
         1,
         "",
         "zentrip-convert: damaged.pdb: The PDB file is damaged and can not be converted.\n"
         "The file ends before the end of waypoint 1.\n"
         "damaged.pdb: 0 waypoints, 1 problem\n",
         ""},
        {"--check of broken GPX",
         {"--check", "bad.gpx"},
         "",
         1,
         "",
         badGpx + "bad.gpx: 0 waypoints, 1 problem\n",
         ""},
        {"--check --quiet prints only problems and warnings",
         {"--check", "--quiet", "coord.csv", "good.csv"},
         "",
         1,
         "",
         badCoordinate + westOfCoord + westOfGood("good.csv"),
         ""},
        {"--check of standard input",
         {"--check", "-"},
         "trip.pdb",
         0,
         "",
         "<stdin>: 2 waypoints, 0 problems\n",
         ""},
        {"text on standard input to a database on standard output",
         {"-", "-"},
         "good.csv",
         0,
         std::string(kDatabase) + "Waypoints",
         westOfGood("<stdin>") + "Wrote 2 waypoints to standard output\n",
         ""},
        {"--name names the database on standard output",
         {"--name", "Alps", "-", "-"},
         "good.csv",
         0,
         std::string(kDatabase) + "Alps",
         westOfGood("<stdin>") + "Wrote 2 waypoints to standard output\n",
         ""},
        {"a file to standard output takes the file's name",
         {"good.csv", "-"},
         "",
         0,
         std::string(kDatabase) + "good",
         westOfGood("good.csv") + "Wrote 2 waypoints to standard output\n",
         ""},
        {"GPX on standard input, known by its first bytes",
         {"-", "-"},
         "good.gpx",
         0,
         std::string(kDatabase) + "Waypoints",
         "Wrote 1 waypoint to standard output\n",
         ""},
        {"a database on standard input, known by its first bytes",
         {"-", "-"},
         "trip.pdb",
         0,
         std::string(kTwoWaypointsText),
         "Wrote 2 waypoints to standard output\n",
         ""},
        {"a database on standard input to a file",
         {"-", "back.csv"},
         "trip.pdb",
         0,
         "",
         "Wrote 2 waypoints to {dir}/back.csv\n",
         "back.csv"},
        {"a database to standard output",
         {"trip.pdb", "-"},
         "",
         0,
         std::string(kTwoWaypointsText),
         "Wrote 2 waypoints to standard output\n",
         ""},
        {"--to-text reads standard input as a database",
         {"--to-text", "-", "-"},
         "good.csv",
         1,
         "",
         "zentrip-convert: <stdin>: The PDB file was not created by Zentrip and can not be "
         "converted.\nThe creatorId for this PDB file is  and the expected creatorId for Zentrip "
         "is zTrp\nzentrip-convert: <stdin> not converted\n",
         ""},
        {"strict on standard input: nothing on standard output",
         {"-", "-"},
         "coord.csv",
         1,
         "",
         "zentrip-convert: <stdin>:3: \"Bad Ragaz\": Invalid data : 4X.5\n"
         "zentrip-convert: <stdin> not converted\n",
         ""},
    };
    const std::string folder = zentrip::Utf8FromPath(std::filesystem::canonical(work.path()));
    // A build without expat reads no GPX; its refusal is tested in the core.
    const auto readsGpx = [](const Case& c) {
        return c.typed.ends_with(".gpx") ||
               std::any_of(c.arguments.begin(), c.arguments.end(),
                           [](const std::string& argument) { return argument.ends_with(".gpx"); });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (readsGpx(c) && !zentrip::CanReadGpx()) continue;
        const std::string typed = c.typed.empty() ? "" : ReadBytes(work.File(c.typed));
        const Outcome run = Convert(c.arguments, folder, typed);
        EXPECT_EQ(run.status, c.status);
        if (c.out.starts_with(kDatabase)) {
            EXPECT_EQ(DatabaseNameIn(run.data), c.out.substr(kDatabase.size()));
            EXPECT_EQ(run.data.substr(pdb::kCreatorOffset, 4), "zTrp");
        } else {
            EXPECT_EQ(run.data, c.out);
        }
        if (c.err.find("not converted") != std::string::npos) {
            // Problems may be followed by the lines of the rest of the file.
            EXPECT_TRUE(
                run.err.starts_with(InFolder(c.err.substr(0, c.err.find('\n') + 1), folder)))
                << run.err;
            EXPECT_TRUE(run.err.ends_with(c.err.substr(c.err.rfind('\n', c.err.size() - 2) + 1)))
                << run.err;
        } else {
            EXPECT_EQ(run.err, InFolder(c.err, folder));
        }
        for (const std::string output : {"out.pdb", "back.csv"}) {
            EXPECT_EQ(std::filesystem::exists(zentrip::PathFromUtf8(work.File(output))),
                      output == c.written)
                << output;
            std::filesystem::remove(zentrip::PathFromUtf8(work.File(output)));
        }
    }
}

#ifndef _WIN32
// Standard input and output through real pipes, both ways: a database made on
// standard output is read back from standard input.
TEST_F(ZentripConvertTest, PipesCarryTextAndDatabasesBothWays) {
    work.Write("trip.csv", std::string(kTwoWaypointsText));
    const std::string program = Quoted(ZENTRIP_CONVERT_EXE);
    const std::string folder = Quoted(zentrip::Utf8FromPath(work.path()));
    const std::string command = "cd " + folder + " && cat trip.csv | " + program + " -q - - | " +
                                program + " -q - - | " + program + " -q - back.pdb 2>err.txt";
    EXPECT_EQ(ExitStatus(RunInShell(command)), 0);
    EXPECT_EQ(ReadBytes(work.File("err.txt")), "");
    // text -> database -> text -> database: the same waypoints as directly.
    ASSERT_EQ(Convert({"-q", work.File("trip.csv"), work.File("direct.pdb")}).status, 0);
    std::string piped = ReadBytes(work.File("back.pdb"));
    std::string direct = ReadBytes(work.File("direct.pdb"));
    // The database names differ: "back" and "direct".
    piped.replace(0, pdb::kNameOffset + 32, "");
    direct.replace(0, pdb::kNameOffset + 32, "");
    EXPECT_EQ(piped, direct);

    // A failing stage writes nothing into the pipe, and the status says so.
    const std::string failing = work.Write(
        "failing.sh", "cd " + folder + " && printf 'A,x,2\\n' | " + program +
                          " - - 2>/dev/null | wc -c >count.txt; exit ${PIPESTATUS[1]}\n");
    EXPECT_EQ(ExitStatus(RunInShell("bash " + Quoted(failing))), 1);
    EXPECT_EQ(ReadBytes(work.File("count.txt")), "0\n");
}
#endif

// --- Text and GPX into each other, by the output's suffix ----------------------

namespace {

// Lines joined with CR LF, as the GPX writer ends them.
std::string CrLfLines(const std::vector<std::string_view>& lines) {
    std::string text;
    for (std::string_view line : lines) text.append(line).append("\r\n");
    return text;
}

// A second waypoint with a name and notes that a database cannot hold as they are.
constexpr std::string_view kLongNameText =
    "Camp,45.5,-122.25,By the lake\r\n"
    "North Ridge Lookout Over The Valley,46,121.5,caf\xC3\xA9 \xE4\xB8\xAD\r\n";
// The same waypoints as they come out of a database.
constexpr std::string_view kLongNameTextBack =
    "Camp,45.500000,-122.250000,By the lake\r\n"
    "\"North Ridge Lookout Over The \",46.000000,-121.500000,caf\xC3\xA9 ?\r\n";

std::string LongNameGpx(std::string_view databaseName) {
    const std::string name = "    <name>" + std::string(databaseName) + "</name>";
    return CrLfLines({
        R"(<?xml version="1.0" encoding="UTF-8"?>)",
        R"(<gpx version="1.1" creator="Zentrip Converter" xmlns="http://www.topografix.com/GPX/1/1">)",
        "  <metadata>",
        name,
        "  </metadata>",
        R"(  <wpt lat="45.5" lon="-122.25">)",
        "    <name>Camp</name>",
        "    <cmt>By the lake</cmt>",
        "    <desc>By the lake</desc>",
        "  </wpt>",
        R"(  <wpt lat="46" lon="-121.5">)",
        "    <name>North Ridge Lookout Over The </name>",
        "    <cmt>caf\xC3\xA9 ?</cmt>",
        "    <desc>caf\xC3\xA9 ?</desc>",
        "  </wpt>",
        "</gpx>",
    });
}

}  // namespace

TEST_F(ZentripConvertTest, TextAndGpxConvertIntoEachOtherByTheOutputsSuffix) {
    const std::string gpx = LongNameGpx("places");
    struct Case {
        std::string title;
        Arguments arguments;
        std::string typed;     // standard input
        std::string output;    // the file written, in work
        std::string expected;  // its bytes
        std::string shown;     // how the messages name the input
    };
    const std::vector<Case> cases = {
        {"text to GPX", {"places.csv", "out.gpx"}, "", "out.gpx", gpx, "places.csv"},
        {"GPX to text",
         {"places.gpx", "out.csv"},
         "",
         "out.csv",
         std::string(kLongNameTextBack),
         "places.gpx"},
        {"GPX to .txt",
         {"places.gpx", "OUT.TXT"},
         "",
         "OUT.TXT",
         std::string(kLongNameTextBack),
         "places.gpx"},
        {"--to-text: GPX by the suffix",
         {"--to-text", "places.csv", "out.gpx"},
         "",
         "",
         "",
         "places.csv"},
        {"standard input to GPX",
         {"-", "out.gpx"},
         std::string(kLongNameText),
         "out.gpx",
         LongNameGpx("Waypoints"),
         "<stdin>"},
        {"GPX on standard input to text",
         {"-", "out.csv"},
         gpx,
         "out.csv",
         std::string(kLongNameTextBack),
         "<stdin>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const bool readsGpx = c.typed == gpx || c.arguments.front() == "places.gpx";
        if (readsGpx && !zentrip::CanReadGpx()) continue;
        work.Write("places.csv", kLongNameText);
        work.Write("places.gpx", gpx);
        const Outcome run = Convert(c.arguments, zentrip::Utf8FromPath(work.path()), c.typed);
        if (c.output.empty()) {
            // --to-text reads a database: text is refused for its header.
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("The PDB file was not created by Zentrip"), std::string::npos)
                << run.err;
            EXPECT_FALSE(std::filesystem::exists(work.path() / "out.gpx"));
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadBytes(work.File(c.output)), c.expected);
        EXPECT_EQ(run.out, "");
        if (c.shown.ends_with(".gpx") || c.typed == gpx) {
            EXPECT_NE(run.err.find("Wrote 2 waypoints to "), std::string::npos) << run.err;
        } else {
            // The warnings of a conversion into a database, with the text's lines.
            EXPECT_NE(run.err.find("zentrip-convert: " + c.shown +
                                   ":2: \"North Ridge Lookout Over The Valley\": name cut to 29 "
                                   "characters\n"),
                      std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find("zentrip-convert: " + c.shown +
                                   ":2: \"North Ridge Lookout Over The Valley\": notes holds "
                                   "characters that Windows-1252 can not hold; each became "
                                   "\"?\"\n"),
                      std::string::npos)
                << run.err;
        }
        std::filesystem::remove(work.path() / c.output);
    }
}

// A GPX or text output whose old file is kept is asked about first, and a
// failed read leaves no output behind.
TEST_F(ZentripConvertTest, TextToGpxAsksBeforeReplacingAndWritesNothingAfterAnError) {
    work.Write("places.csv", kLongNameText);
    const std::string old = work.Write("out.gpx", "old");
    const std::string folder = zentrip::Utf8FromPath(work.path());
    Outcome run = Convert({"places.csv", "out.gpx"}, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadBytes(old), "old");
    EXPECT_NE(run.err.find("already exist!  Overwrite?"), std::string::npos) << run.err;
    run = Convert({"--yes", "places.csv", "out.gpx"}, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(old), LongNameGpx("places"));

    work.Write("bad.csv", "A,north,2\r\n");
    run = Convert({"bad.csv", "bad.gpx"}, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("zentrip-convert: bad.csv:1: \"A\": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("zentrip-convert: bad.csv not converted\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(work.path() / "bad.gpx"));
}

// --- The map -------------------------------------------------------------------

namespace {

// Zürich and Sydney with their hemispheres written, and a point at 0,0.
constexpr std::string_view kMappedText =
    "Name,Latitude,Longitude,Notes\n"
    "Zurich HB,N 47.378177,E 8.540192,station\n"
    "Sydney,S 33.8568,E 151.2153,opera\n"
    "Null Island,0,0,lost\n";
constexpr std::string_view kAtZeroWarning =
    "is at 0,0, where a coordinate that could not be read is stored";

// The map of kMappedText: one dot a waypoint, the one at 0,0 flagged.
void ExpectTheMappedWaypoints(const std::string& svg) {
    EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 100);
    EXPECT_TRUE(svg.ends_with("</svg>\n"))
        << svg.substr(svg.size() - std::min<std::size_t>(100, svg.size()));
    EXPECT_EQ(DotTitles(svg, "waypoints"),
              (std::vector<std::string>{"Zurich HB: 47.378177, 8.540192",
                                        "Sydney: -33.856800, 151.215300"}));
    EXPECT_EQ(DotTitles(svg, "flagged"),
              std::vector<std::string>{"Null Island: 0.000000, 0.000000"});
}

#ifndef _WIN32
// Whether `svg` is well-formed XML, by xmllint when it is installed.
void ExpectWellFormed(const std::string& path) {
    if (RunInShell("command -v xmllint >/dev/null 2>&1") != 0) return;
    EXPECT_EQ(ExitStatus(RunInShell("xmllint --noout " + Quoted(path))), 0) << path;
}
#else
void ExpectWellFormed(const std::string&) {}
#endif

}  // namespace

// The map of one INPUT, alone, beside a conversion, from a database and with
// a check: the same dots, the point at 0,0 warned about with its place.
TEST_F(ZentripConvertTest, DrawsTheMapOfOneInputAloneBesideAConversionAndWithACheck) {
    const std::string text = work.Write("trip.csv", kMappedText);
    const std::string database = work.File("trip.pdb");
    ASSERT_EQ(Convert({text, database}).status, 0);
    const std::string lineWarning =
        "zentrip-convert: " + text + ":4: \"Null Island\": " + std::string(kAtZeroWarning) + "\n";
    const std::string databaseWarning = "zentrip-convert: " + database +
                                        ": waypoint 3 \"Null Island\" " +
                                        std::string(kAtZeroWarning) + "\n";
    const std::string map = work.File("trip.svg");
    const std::string wrote = "Wrote a map of 3 waypoints to " + map + "\n";
    struct Case {
        Arguments arguments;
        std::string err;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {{"--map", map, text}, lineWarning + wrote, {"trip.csv", "trip.pdb", "trip.svg"}},
        {{"--map=" + map, text, work.File("again.pdb")},
         lineWarning + "Wrote 3 waypoints to " + work.File("again.pdb") + "\n" + wrote,
         {"again.pdb", "trip.csv", "trip.pdb", "trip.svg"}},
        {{database, "--map", map}, databaseWarning + wrote, {"trip.csv", "trip.pdb", "trip.svg"}},
        {{"--check", "--map", map, text},
         lineWarning + text + ": 3 waypoints, 0 problems, 1 warning\n" + wrote,
         {"trip.csv", "trip.pdb", "trip.svg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        std::filesystem::remove(zentrip::PathFromUtf8(map));
        std::filesystem::remove(zentrip::PathFromUtf8(work.File("again.pdb")));
        const Outcome run = Convert(c.arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(work.Names(), c.files);
        ExpectTheMappedWaypoints(ReadBytes(map));
        ExpectWellFormed(map);
    }
    // Quiet, only the warning is left.
    const Outcome quiet = Convert({"-q", "--yes", "--map", map, text});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, lineWarning);
}

// "--map -" writes the SVG alone to standard output; text refused by an
// error and a damaged database give no map.
TEST_F(ZentripConvertTest, MapGoesToStandardOutputAndNoneComesOfARefusedInput) {
    const std::string text = work.Write("trip.csv", kMappedText);
    const Outcome out = Convert({"--map", "-", text});
    EXPECT_EQ(out.status, 0) << out.err;
    ExpectTheMappedWaypoints(out.data);
    EXPECT_TRUE(out.err.ends_with("Wrote a map of 3 waypoints to standard output\n")) << out.err;
    EXPECT_EQ(work.Names(), std::vector<std::string>{"trip.csv"});

    const std::string bad =
        work.Write("bad.csv", "Zurich HB,N 47.378177,E 8.540192\nOops,N 91,E 1\n");
    std::string damaged = WaypointDatabase(kTwoWaypoints);
    damaged.resize(damaged.size() - 10);
    const std::string cut = work.Write("cut.pdb", damaged);
    const std::string map = work.File("bad.svg");
    for (const Arguments& arguments :
         {Arguments{"--map", map, bad}, Arguments{"--map", map, bad, work.File("bad.pdb")},
          Arguments{"--check", "--map", map, bad}, Arguments{"--map", map, cut},
          Arguments{"--map", map, cut, work.File("cut.csv")}}) {
        SCOPED_TRACE(arguments.back());
        const Outcome run = Convert(arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(run.err.ends_with("zentrip-convert: " + map + " not written\n")) << run.err;
        EXPECT_EQ(work.Names(), (std::vector<std::string>{"bad.csv", "cut.pdb", "trip.csv"}));
    }
}

// An existing map is replaced as an OUTPUT is: after the question, only on Yes.
TEST_F(ZentripConvertTest, AnExistingMapIsReplacedOnlyWithYes) {
    const std::string text = work.Write("trip.csv", kMappedText);
    const std::string map = work.Write("trip.svg", "old\n");
    const std::string question =
        "zentrip-convert: " + map + ": Destination file trip.svg already exist!  Overwrite?\n";
    const Outcome no = Convert({"--map", map, text});
    EXPECT_EQ(no.status, 1);
    EXPECT_TRUE(no.err.ends_with(question +
                                 "Answer (y/n): n (no terminal to ask; --yes replaces)\n"
                                 "zentrip-convert: " +
                                 map + " not written\n"))
        << no.err;
    EXPECT_EQ(ReadBytes(map), "old\n");

    const Outcome yes = Convert({"--yes", "--map", map, text});
    EXPECT_EQ(yes.status, 0) << yes.err;
    EXPECT_TRUE(yes.err.ends_with(
        question + "Answer (y/n): y (--yes)\nWrote a map of 3 waypoints to " + map + "\n"))
        << yes.err;
    ExpectTheMappedWaypoints(ReadBytes(map));
    EXPECT_EQ(work.Names(), (std::vector<std::string>{"trip.csv", "trip.svg"}));

    // Nor does a map take the place of its INPUT.
    const Outcome onto = Convert({"--yes", "--map", text, text});
    EXPECT_EQ(onto.status, 1);
    EXPECT_EQ(ReadBytes(text), kMappedText);
}

// The spreadsheet of signed degrees under the west rule: both points are in
// the sea as read and on land read as east, so both are warned about and
// flagged on the map; with E written, or under --longitudes signed, neither.
TEST_F(ZentripConvertTest, TheMapFlagsEasternLongitudesReadAsWest) {
    const std::string sheet = work.Write("sheet.csv",
                                         "Name,Latitude,Longitude\n"
                                         "Zurich HB,47.378177,8.540192\n"
                                         "Sydney,-33.8568,151.2153\n");
    const std::string marked = work.Write("marked.csv",
                                          "Zurich HB,N 47.378177,E 8.540192\n"
                                          "Sydney,S 33.8568,E 151.2153\n");
    const std::string eastMeant =
        "in the sea as read (west); read as east it lies on land: was east meant?\n";
    const Outcome west = Convert({"--check", "--map", "-", sheet});
    EXPECT_EQ(west.status, 0) << west.err;
    EXPECT_NE(west.err.find(sheet + ":2: \"Zurich HB\": " + eastMeant), std::string::npos)
        << west.err;
    EXPECT_NE(west.err.find(sheet + ":3: \"Sydney\": " + eastMeant), std::string::npos) << west.err;
    EXPECT_TRUE(DotTitles(west.data, "waypoints").empty());
    EXPECT_EQ(DotTitles(west.data, "flagged"),
              (std::vector<std::string>{"Zurich HB: 47.378177, -8.540192",
                                        "Sydney: -33.856800, -151.215300"}));

    for (const Arguments& clean :
         {Arguments{"--check", "--map", "-", marked},
          Arguments{"--check", "--longitudes", "signed", "--map", "-", sheet}}) {
        SCOPED_TRACE(clean.back());
        const Outcome run = Convert(clean);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("zentrip-convert: "), std::string::npos) << run.err;
        EXPECT_TRUE(run.err.find(": 2 waypoints, 0 problems\n") != std::string::npos) << run.err;
        EXPECT_EQ(DotTitles(run.data, "waypoints"),
                  (std::vector<std::string>{"Zurich HB: 47.378177, 8.540192",
                                            "Sydney: -33.856800, 151.215300"}));
        EXPECT_TRUE(DotTitles(run.data, "flagged").empty());
    }
}
