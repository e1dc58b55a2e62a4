#include "platform/file_lookup.h"

#include <filesystem>
#include <system_error>

#include "platform/utf8_path.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace zentrip {

namespace {

#ifdef _WIN32
// The name under which the folder stores the file: Windows finds "TRIP.PDB"
// and "trip.pdb." for a file trip.pdb, and the user is shown the file's own
// name. Wildcards would make the lookup a search, so they name no file.
std::optional<std::string> StoredName(const std::filesystem::path& file) {
    if (file.native().find_first_of(L"*?") != std::wstring::npos) return std::nullopt;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(file.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    ::FindClose(search);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
    return Utf8FromPath(std::filesystem::path(found.cFileName));
}
#else
std::optional<std::string> StoredName(const std::filesystem::path& file) {
    return Utf8FromPath(file.filename());
}
#endif

#ifdef _WIN32
std::optional<FileIdentity> IdentityAt(const std::filesystem::path& file) {
    const HANDLE handle =
        ::CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
    ::CloseHandle(handle);
    if (!known) return std::nullopt;
    return FileIdentity{
        information.dwVolumeSerialNumber,
        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}
#else
std::optional<FileIdentity> IdentityAt(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}
#endif

}  // namespace

std::optional<FileIdentity> IdentityOfFile(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    try {
        return IdentityAt(PathFromUtf8(path));
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::string> SystemFileLookup::NameOfFileAt(const std::string& path) {
    // A zero byte would cut the path short and name another file.
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    try {
        const std::filesystem::path file = PathFromUtf8(path);
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error) || error) return std::nullopt;
        return StoredName(file);
    } catch (...) {
        // A path the system cannot even represent names no file.
        return std::nullopt;
    }
}

bool SystemFileLookup::NonFileAt(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    try {
        std::error_code error;
        const auto status = std::filesystem::status(PathFromUtf8(path), error);
        return !error && std::filesystem::exists(status) &&
               !std::filesystem::is_regular_file(status);
    } catch (...) {
        return false;
    }
}

}  // namespace zentrip
