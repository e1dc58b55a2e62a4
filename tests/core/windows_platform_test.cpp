// Windows behaviour of the core on real files: drive letters and both kinds of
// separator, names beyond ASCII, CR LF text, system error texts and the
// editor launch.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "convert/convert_pdb_to_text.h"
#include "convert/convert_text_to_pdb.h"
#include "paths/paths.h"
#include "pdb/pdb_layout.h"
#include "pdb/pdb_writer.h"
#include "platform/error_text.h"
#include "platform/file_lookup.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "platform/system_program_launcher.h"
#include "platform/utf8_path.h"
#include "shared_values.h"
#include "support/fake_launcher.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "text/windows1252.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {
namespace {

namespace fs = std::filesystem;
using testing::FakeLauncher;
using testing::ReadBytes;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;

void FillOneWaypoint() {
    waypoints::Clear();
    waypoints::AddRecord(PadField("Home", G_NameLength), 45.5, -122.25,
                         PadField("Front door", G_NotesLength));
}

// The 16 name bytes of the database file at `path`, up to the first zero.
std::string DatabaseNameOf(const fs::path& path) {
    std::string bytes;
    if (ReadWholeFile(path, bytes) || bytes.size() < pdb::kNameHalfSize) return "(unreadable)";
    return std::string(bytes.c_str());
}

// Removes what a test made at fixed places of drive C, also when it fails.
struct RemovedAtEnd {
    std::vector<fs::path> paths;
    ~RemovedAtEnd() {
        std::error_code ignored;
        for (const fs::path& path : paths) fs::remove_all(path, ignored);
    }
};

// On Windows both "\" and "/" separate folders.
TEST(WindowsPaths, PathsSplitAtTheLastSeparatorOfEitherKind) {
    struct PathCase {
        const char* path;
        const char* fileName;
        const char* folder;
    };
    const PathCase cases[] = {
        {R"(C:\Waypoints\Trip.PDB)", "Trip.PDB", R"(C:\Waypoints)"},
        {R"(C:/Palm\backup/trip.pdb)", "trip.pdb", R"(C:/Palm\backup)"},
        {R"(C:\trip.pdb)", "trip.pdb", "C:"},
        {R"(C:\trip.pdb\trip.pdb)", "trip.pdb", R"(C:\trip.pdb)"},
        {R"(C:\Backup.pdb\)", "", R"(C:\Backup.pdb)"},
        {R"(\trip.pdb)", "trip.pdb", ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNameOfPath(c.path), c.fileName);
        EXPECT_EQ(FolderOfPath(c.path), c.folder);
    }
    EXPECT_TRUE(IsPathSeparator('\\'));
    EXPECT_TRUE(IsPathSeparator('/'));
    EXPECT_EQ(PathInFolder("docs\\", "trip.pdb"), "docs\\trip.pdb");
}

TEST(WindowsPaths, DriveLetterPathsAreSplitCheckedAndWrittenWhereTheyPoint) {
    RemovedAtEnd made{{L"C:\\Waypoints", L"C:\\trip.pdb"}};
    fs::create_directory(L"C:\\Waypoints");
    struct Case {
        std::string path;
        std::string fileName;
        std::string folder;
        std::wstring created;  // empty: refused with `refusal`
        std::string databaseName;
        std::string refusal;
    };
    const Case cases[] = {
        {"C:\\Waypoints\\Trip.PDB", "Trip.PDB", "C:\\Waypoints", L"C:\\Waypoints\\Trip.PDB", "Trip",
         ""},
        {"C:\\trip.pdb", "trip.pdb", "C:", L"C:\\trip.pdb", "trip", ""},
        {"C:/Waypoints/trip.pdb", "trip.pdb", "C:/Waypoints", L"C:\\Waypoints\\trip.pdb", "trip",
         ""},
        {"C:\\Missing\\trip.pdb", "trip.pdb", "C:\\Missing", L"", "",
         "Error Destination File Path C:\\Missing does not exist!  Please enter valid "
         "destination path."},
    };
    FillOneWaypoint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNameOfPath(c.path), c.fileName);
        EXPECT_EQ(FolderOfPath(c.path), c.folder);
        std::error_code ignored;
        if (!c.created.empty()) fs::remove(c.created, ignored);

        ScriptedMessageBoxes boxes;
        if (!c.refusal.empty()) boxes.Expect(InfoBox(c.refusal));
        EXPECT_EQ(WritePdbFile(c.path, "zTrp", boxes), c.refusal.empty() ? 1 : 0);
        if (c.created.empty()) continue;
        ASSERT_TRUE(fs::is_regular_file(c.created));
        EXPECT_EQ(fs::file_size(c.created), pdb::FileSize(1));
        EXPECT_EQ(DatabaseNameOf(c.created), c.databaseName);
        EXPECT_EQ(SystemFileLookup().NameOfFileAt(c.path), c.fileName);
    }
    EXPECT_FALSE(fs::exists(L"C:\\Missing"));
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(L"C:\\Waypoints"))
        names.push_back(entry.path().filename().native());
    EXPECT_EQ(names, std::vector<std::wstring>{L"trip.pdb"});  // and no temporary file
}

// A folder and files whose names hold a blank and letters beyond ASCII, both
// directions through the conversion commands; the text comes back with the
// CR LF line ends exactly as written.
TEST(WindowsPaths, NamesWithABlankAndAccentedLettersSurviveBothDirections) {
    TempFolder temp;
    const std::string folder = temp.File("Mes D\xC3\xA9p\xC3\xB4ts");  // Mes Dépôts
    fs::create_directory(PathFromUtf8(folder));
    const std::string text = folder + "\\Voyage \xC3\xA0 Z\xC3\xBCrich.csv";  // Voyage à Zürich
    const std::string database = folder + "\\Voyage \xC3\xA0 Z\xC3\xBCrich.pdb";
    const std::string back = folder + "\\R\xC3\xA9sum\xC3\xA9.csv";  // Résumé
    temp.Write("Mes D\xC3\xA9p\xC3\xB4ts\\Voyage \xC3\xA0 Z\xC3\xBCrich.csv",
               "Home,45.5,-122.25,Front door\r\nZurich,47 22 N,8 33 E,Lake\n");

    ScriptedMessageBoxes boxes;
    SystemFileLookup files;
    FakeLauncher launcher;
    Platform platform{boxes, files, launcher};
    boxes.Expect(
        Box{"PDB file successfully created.\r\nYou can now install Voyage \xC3\xA0 "
            "Z\xC3\xBCrich.pdb on your PDA and use it in Zentrip!",
            Buttons::Ok, Icon::None, "Success"});
    EXPECT_TRUE(ConvertTextToPdb(text, database, G_CreatorId, platform));
    boxes.Expect(Box{"Conversion Successfull.  Would you like to view the file?", Buttons::YesNo,
                     Icon::None, "Zentrip Converter"},
                 Answer::Yes);
    EXPECT_TRUE(ConvertPdbToText(database, back, G_CreatorId, "notepad", platform));

    // The names on disk are the intended UTF-16 ones, not their UTF-8 bytes
    // read in the ANSI code page.
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(PathFromUtf8(folder)))
        names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"R\u00E9sum\u00E9.csv", L"Voyage \u00E0 Z\u00FCrich.csv",
                                         L"Voyage \u00E0 Z\u00FCrich.pdb"}));
    EXPECT_EQ(ReadBytes(back),
              "Home,45.500000,-122.250000,Front door\r\n"
              "Zurich,47.366667,8.550000 E,Lake\r\n");
    EXPECT_EQ(launcher.commandLines, std::vector<std::string>{"notepad " + back});
    // The lookup gives the name as the folder stores it, whatever case was typed.
    EXPECT_EQ(files.NameOfFileAt(folder + "\\VOYAGE \xC3\xA0 Z\xC3\xBCRICH.PDB"),
              "Voyage \xC3\xA0 Z\xC3\xBCrich.pdb");
}

// Windows names its locales differently; under German regional settings the
// decimal separator is a comma, and the text keeps its points both ways.
TEST(WindowsLocale, TextKeepsItsDecimalPointsUnderGermanRegionalSettings) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "German_Germany.1252"), nullptr);
    const std::string separator = std::localeconv()->decimal_point;
    TempFolder temp;
    const std::string text =
        temp.Write("trip.csv", "Home,45.5,-122.25,x\r\nPeak,-0.125,7 30 E,\r\n");
    ScriptedMessageBoxes boxes;
    SystemFileLookup files;
    FakeLauncher launcher;
    Platform platform{boxes, files, launcher};
    boxes.Expect(
        Box{"PDB file successfully created.\r\nYou can now install trip.pdb on your PDA "
            "and use it in Zentrip!",
            Buttons::Ok, Icon::None, "Success"});
    const bool toPdb = ConvertTextToPdb(text, temp.File("trip.pdb"), G_CreatorId, platform);
    boxes.Expect(Box{"Conversion Successfull.  Would you like to view the file?", Buttons::YesNo,
                     Icon::None, "Zentrip Converter"},
                 Answer::No);
    const bool toText = ConvertPdbToText(temp.File("trip.pdb"), temp.File("back.csv"), G_CreatorId,
                                         "notepad", platform);
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(separator, ",");
    EXPECT_TRUE(toPdb);
    EXPECT_TRUE(toText);
    EXPECT_EQ(ReadBytes(temp.File("back.csv")),
              "Home,45.500000,-122.250000,x\r\nPeak,-0.125000,7.500000 E,\r\n");
}

TEST(WindowsFileAccess, FailuresAreExplainedInTheSystemsWordsAndKeepTheOldFile) {
    TempFolder temp;
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(temp.path(), bytes), FileError::not_regular_file);

    // Windows renames nothing over a file that another program holds open.
    const std::string path = temp.Write("trip.csv", "old");
    const HANDLE held = ::CreateFileW(PathFromUtf8(path).c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::error_code error = ReplaceFileAtomically(PathFromUtf8(path), "new");
    ::CloseHandle(held);
    ASSERT_TRUE(error);
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(temp.Names(), std::vector<std::string>{"trip.csv"});

    for (const std::error_code& code :
         {error, std::error_code(ERROR_ACCESS_DENIED, std::system_category()),
          std::make_error_code(std::errc::no_such_file_or_directory)}) {
        SCOPED_TRACE(code.message());
        const std::string text = DescribeError(code);
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(IsValidUtf8(text)) << text;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_NE(text.back(), ' ');
    }
}

// Waits until `predicate` holds, at most a generous while; the launch under
// test returns before the program it started has done its work.
template <typename Predicate>
bool Eventually(Predicate predicate) {
    for (int i = 0; i < 600; ++i) {
        if (predicate()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return predicate();
}

TEST(WindowsLauncher, StartsTheCommandLineAsBuiltWithoutWaiting) {
    TempFolder temp;
    const std::string file = temp.File("\xC3\xA9t\xC3\xA9.txt");  // été.txt, no blank: unquoted
    SystemProgramLauncher launcher;
    ASSERT_TRUE(launcher.Launch("cmd /c echo x>", file));
    EXPECT_TRUE(Eventually([&] { return ReadBytes(file) == "x\r\n"; })) << ReadBytes(file);
    // The program may still hold the file for a moment after writing it.
    EXPECT_TRUE(Eventually([&] {
        std::error_code error;
        return fs::remove(PathFromUtf8(file), error);
    }));

    EXPECT_FALSE(launcher.Launch("zentrip-no-such-editor", file));
    EXPECT_FALSE(launcher.Launch("cmd /c echo \xFF>", file));  // not UTF-8
    EXPECT_FALSE(launcher.Launch(std::string("cmd\0 /c", 7), file));
}

}  // namespace
}  // namespace zentrip
#endif
