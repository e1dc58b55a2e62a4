// zentrip-convert.exe started the way Windows starts programs: from one UTF-16
// command line, without a shell, so that names beyond the ANSI code page and
// with blanks reach it unchanged; and its resources read the way Explorer
// reads them.
#ifdef _WIN32
#include <windows.h>
#include <winver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "pdb/pdb_layout.h"
#include "platform/utf8_path.h"
#include "support/temp_folder.h"
#include "support/windows_process.h"

namespace {

namespace fs = std::filesystem;
namespace pdb = zentrip::pdb;
using zentrip::PathFromUtf8;
using zentrip::Utf8FromPath;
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
    // Progress goes to standard error; standard output is for data only.
    EXPECT_EQ(toPdb.out, "");
    EXPECT_EQ(toPdb.err, "Wrote 2 waypoints to " + database + "\r\n");
    EXPECT_EQ(fs::file_size(PathFromUtf8(database)), pdb::FileSize(2));

    const Outcome toText = Convert({database, back});
    EXPECT_EQ(toText.status, 0u) << toText.err;
    EXPECT_EQ(toText.out, "");
    EXPECT_EQ(toText.err, "Wrote 2 waypoints to " + back + "\r\n");
    EXPECT_EQ(ReadBytes(back),
              "Home,45.500000,-122.250000,Front door\r\n"
              "Zurich,47.366667,8.550000 E,Lake\r\n");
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
    EXPECT_EQ(run.err.find("zentrip-convert: " + text + ": Error Destination File Path " + missing +
                           " does not exist!  Please enter valid destination path.\r\n"),
              0u)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(work.Names(), std::vector<std::string>{"trip.csv"});
}

// A program whose resources are checked: its path, what Explorer shows as
// its description and original name, and the number of the icon group that
// Explorer shows (NSIS gives the setup program's icon the number 103).
struct Program {
    std::string name;  // of the test
    std::string path;
    std::string description;
    std::string originalName;
    WORD iconGroup = 1;
};

std::ostream& operator<<(std::ostream& out, const Program& program) {
    return out << program.path;
}

// The setup program that CPack made in ZENTRIP_SETUP_FOLDER, the only one there.
std::string SetupProgram() {
    std::vector<std::string> found;
    std::error_code missing;  // before CPack has run, when the tests are listed
    for (const auto& entry : fs::directory_iterator(PathFromUtf8(ZENTRIP_SETUP_FOLDER), missing)) {
        const std::string name = Utf8FromPath(entry.path().filename().native());
        if (name.starts_with("zentrip-converter-") && name.ends_with(".exe"))
            found.push_back(Utf8FromPath(entry.path().native()));
    }
    if (found.size() != 1) return "(no single setup program in " ZENTRIP_SETUP_FOLDER ")";
    return found.front();
}

// The programs built from this project, which carry its manifest.
std::vector<Program> OurPrograms() {
    std::vector<Program> programs{{"command_line", ZENTRIP_CONVERT_EXE,
                                   "Zentrip Converter command line", "zentrip-convert.exe"}};
#ifdef ZENTRIP_CONVERTER_EXE
    programs.push_back(
        {"window", ZENTRIP_CONVERTER_EXE, "Zentrip Converter", "zentrip-converter.exe"});
#endif
    return programs;
}

// Those and the setup program, which carry the icon and the version.
std::vector<Program> ProgramsWithResources() {
    std::vector<Program> programs = OurPrograms();
#ifdef ZENTRIP_SETUP_FOLDER
    const std::string setup = SetupProgram();
    programs.push_back({"setup", setup, "Zentrip Converter setup",
                        Utf8FromPath(PathFromUtf8(setup).filename().native()), 103});
#endif
    return programs;
}

class WindowsResources : public ::testing::TestWithParam<Program> {
  protected:
    // The program as Windows names it.
    std::wstring Path() const { return PathFromUtf8(GetParam().path).make_preferred().native(); }
};
class WindowsManifest : public WindowsResources {};

struct ModuleCloser {
    void operator()(HMODULE module) const { ::FreeLibrary(module); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleCloser>;

Module ResourcesOf(const std::wstring& path) {
    return Module(::LoadLibraryExW(path.c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

// The bytes of a resource, empty when there is none.
std::string_view ResourceBytes(HMODULE module, WORD id, LPCWSTR type) {
    const HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (resource == nullptr) return {};
    const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(module, resource)));
    return {bytes, ::SizeofResource(module, resource)};
}

// An icon group resource (GRPICONDIR): a 6-byte header whose last 16-bit
// word counts the images, then 14 bytes for each image: width and height
// (0 for 256), colours, reserved, planes, bits per pixel, the image's size in
// bytes (32-bit) at 8 and its RT_ICON resource number (16-bit) at 12.
constexpr std::size_t kIconGroupHeaderBytes = 6;
constexpr std::size_t kIconGroupCountAt = 4;
constexpr std::size_t kIconEntryBytes = 14;
constexpr std::size_t kIconEntryImageBytesAt = 8;
constexpr std::size_t kIconEntryIdAt = 12;

std::uint32_t LittleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count; i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

TEST_P(WindowsResources, TheProgramCarriesTheApplicationIconAtEverySize) {
    const Module module = ResourcesOf(Path());
    ASSERT_TRUE(module) << "cannot open " << GetParam().path << ": error " << ::GetLastError();
    // The first icon group, the one Explorer shows.
    const HRSRC group =
        ::FindResourceW(module.get(), MAKEINTRESOURCEW(GetParam().iconGroup), RT_GROUP_ICON);
    ASSERT_NE(group, nullptr) << "no icon";
    const auto* bytes =
        static_cast<const unsigned char*>(::LockResource(::LoadResource(module.get(), group)));
    const DWORD size = ::SizeofResource(module.get(), group);
    ASSERT_GE(size, kIconGroupHeaderBytes);
    const std::size_t count = LittleEndian(bytes + kIconGroupCountAt, 2);
    ASSERT_EQ(size, kIconGroupHeaderBytes + count * kIconEntryBytes);

    std::vector<int> sizes;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* entry = bytes + kIconGroupHeaderBytes + i * kIconEntryBytes;
        const int width = entry[0] == 0 ? 256 : entry[0];
        const int height = entry[1] == 0 ? 256 : entry[1];
        EXPECT_EQ(width, height);
        sizes.push_back(width);
        // Each image the group names is there, as large as the group says.
        const auto id = static_cast<WORD>(LittleEndian(entry + kIconEntryIdAt, 2));
        const HRSRC image = ::FindResourceW(module.get(), MAKEINTRESOURCEW(id), RT_ICON);
        ASSERT_NE(image, nullptr) << "icon image " << id << " is missing";
        EXPECT_EQ(::SizeofResource(module.get(), image),
                  LittleEndian(entry + kIconEntryImageBytesAt, 4));
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 256}));
}

// What the application manifest asks of Windows, each as its manifest says it.
TEST_P(WindowsManifest, TheProgramCarriesItsApplicationManifest) {
    const Module module = ResourcesOf(Path());
    ASSERT_TRUE(module) << "cannot open " << GetParam().path << ": error " << ::GetLastError();
    // The manifest that Windows reads when it starts a program.
    const std::string manifest(ResourceBytes(module.get(), 1, RT_MANIFEST));
    ASSERT_FALSE(manifest.empty()) << "no application manifest";
    for (const std::string& wanted : std::vector<std::string>{
             ">true</longPathAware>",
             ">UTF-8</activeCodePage>",
             ">PerMonitorV2</dpiAwareness>",
             ">true/pm</dpiAware>",
             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // 10 and 11
             "<requestedExecutionLevel level=\"asInvoker\"",
             "<description>" + GetParam().description + "</description>",
         })
        EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted << " is missing";
    // Only one manifest: the linker adds none of its own.
    EXPECT_TRUE(ResourceBytes(module.get(), 2, RT_MANIFEST).empty());
}

// One text of the program's version information, in US English and Unicode.
std::string VersionText(std::vector<unsigned char>& info, const std::wstring& name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = L"\\StringFileInfo\\040904B0\\" + name;
    if (!::VerQueryValueW(info.data(), query.c_str(), &value, &length) || length == 0)
        return "(missing)";
    return Utf8FromPath(std::wstring(static_cast<const wchar_t*>(value), length - 1));
}

TEST_P(WindowsResources, TheProgramCarriesTheProjectVersion) {
    const std::wstring program = Path();
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version information in " << GetParam().path;
    std::vector<unsigned char> info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(program.c_str(), 0, size, info.data()));

    // The numbers that Windows compares, as major.minor.patch.0.
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", &value, &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    for (const auto& [high, low] :
         {std::pair{fixed->dwFileVersionMS, fixed->dwFileVersionLS},
          std::pair{fixed->dwProductVersionMS, fixed->dwProductVersionLS}}) {
        EXPECT_EQ(std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
                      std::to_string(HIWORD(low)),
                  ZENTRIP_VERSION);
        EXPECT_EQ(LOWORD(low), 0);
    }
    // The texts that Explorer's properties show.
    EXPECT_EQ(VersionText(info, L"FileVersion"), ZENTRIP_VERSION);
    EXPECT_EQ(VersionText(info, L"ProductVersion"), ZENTRIP_VERSION);
    EXPECT_EQ(VersionText(info, L"ProductName"), "Zentrip Converter");
    EXPECT_EQ(VersionText(info, L"FileDescription"), GetParam().description);
    EXPECT_EQ(VersionText(info, L"OriginalFilename"), GetParam().originalName);
    EXPECT_EQ(VersionText(info, L"CompanyName"), "Zentrip Converter developers");
    EXPECT_EQ(VersionText(info, L"LegalCopyright"), ZENTRIP_COPYRIGHT);
}

std::string TestName(const ::testing::TestParamInfo<Program>& info) {
    return info.param.name;
}
INSTANTIATE_TEST_SUITE_P(Programs, WindowsResources, ::testing::ValuesIn(ProgramsWithResources()),
                         TestName);
INSTANTIATE_TEST_SUITE_P(Programs, WindowsManifest, ::testing::ValuesIn(OurPrograms()), TestName);

}  // namespace
#endif
