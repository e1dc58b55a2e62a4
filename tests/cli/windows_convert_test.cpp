// zentrip-convert.exe started the way Windows starts programs: from one UTF-16
// command line, without a shell, so that names beyond the ANSI code page and
// with blanks reach it unchanged.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pdb/pdb_layout.h"
#include "platform/file_access.h"
#include "support/temp_folder.h"
#include "support/windows_process.h"

namespace {

namespace fs = std::filesystem;
namespace pdb = zentrip::pdb;
using zentrip::PathFromUtf8;
using zentrip::testing::ReadBytes;
using zentrip::testing::TempFolder;

struct Outcome {
    DWORD status = 0xFFFF;
    std::string out;
    std::string err;
};

class WindowsConvertTest : public ::testing::Test {
  protected:
    // Runs the program on `arguments` (each quoted) with empty standard input
    // and waits for its end.
    Outcome Convert(const std::vector<std::string>& arguments) {
        Outcome run;
        const long status = zentrip::testing::RunWindowsProgram(
            ZENTRIP_CONVERT_EXE, arguments, "", io.Write("stdin.txt", ""), io.File("stdout.txt"),
            io.File("stderr.txt"));
        run.status = static_cast<DWORD>(status);
        run.out = ReadBytes(io.File("stdout.txt"));
        run.err = ReadBytes(io.File("stderr.txt"));
        return run;
    }

    TempFolder work;
    TempFolder io;
};

TEST_F(WindowsConvertTest, ConvertsBothWaysBetweenNamesWithBlanksAndAccents) {
    const std::string folder = work.File("Mes D\xC3\xA9p\xC3\xB4ts");  // Mes Dépôts
    fs::create_directory(PathFromUtf8(folder));
    const std::string text = folder + "\\Voyage \xC3\xA0 Z\xC3\xBCrich.csv";  // Voyage à Zürich
    const std::string database = folder + "\\Voyage \xC3\xA0 Z\xC3\xBCrich.pdb";
    const std::string back = folder + "\\R\xC3\xA9sum\xC3\xA9 du voyage.csv";  // Résumé
    work.Write("Mes D\xC3\xA9p\xC3\xB4ts\\Voyage \xC3\xA0 Z\xC3\xBCrich.csv",
               "Home,45.5,-122.25,Front door\r\nZurich,47 22 N,8 33 E,Lake\r\n");

    const Outcome toPdb = Convert({text, database});
    EXPECT_EQ(toPdb.status, 0u) << toPdb.err;
    // The console streams are text streams: lines end in CR LF.
    EXPECT_EQ(toPdb.out, "Wrote 2 waypoints to " + database + "\r\n");
    EXPECT_EQ(toPdb.err,
              "Success: PDB file successfully created.\r\nYou can now install Voyage \xC3\xA0 "
              "Z\xC3\xBCrich.pdb on your PDA and use it in Zentrip!\r\n");
    EXPECT_EQ(fs::file_size(PathFromUtf8(database)), pdb::FileSize(2));

    const Outcome toText = Convert({database, back});
    EXPECT_EQ(toText.status, 0u) << toText.err;
    EXPECT_EQ(toText.out, "Wrote 2 waypoints to " + back + "\r\n");
    EXPECT_EQ(ReadBytes(back),
              "Home,45.500000,-122.250000,Front door\r\n"
              "Zurich,47.366667,8.550000,Lake\r\n");
    // The names on disk are the intended UTF-16 ones.
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(PathFromUtf8(folder)))
        names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"R\u00E9sum\u00E9 du voyage.csv",
                                                L"Voyage \u00E0 Z\u00FCrich.csv",
                                                L"Voyage \u00E0 Z\u00FCrich.pdb"}));
}

TEST_F(WindowsConvertTest, RefusesAMissingFolderNamingItInUtf8) {
    const std::string text = work.Write("trip.csv", "Home,45.5,-122.25,Front door\r\n");
    const std::string missing = work.File("Dossier \xC3\xA9t\xC3\xA9");  // Dossier été
    const Outcome run = Convert({text, missing + "\\trip.pdb"});
    EXPECT_EQ(run.status, 1u);
    EXPECT_EQ(run.err.find("Zentrip Converter: Error Destination File Path " + missing +
                           " does not exist!  Please enter valid destination path.\r\n"),
              0u)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(work.Names(), std::vector<std::string>{"trip.csv"});
}

}  // namespace
#endif
