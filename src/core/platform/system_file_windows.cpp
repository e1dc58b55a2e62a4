/*
 * Provides the same file operations on Windows from two sources with separate error channels.
 * Descriptor functions use the C runtime and report through errno, which LastError reads; renaming
 * and removing call the Windows API, and their codes come from GetLastError in the system
 * category. Operations without a counterpart here do nothing, report success or answer that they
 * are unsupported.
 */
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "platform/system_file.h"

namespace zentrip::system_file {

std::error_code LastError() {
    return std::error_code(errno, std::generic_category());
}

int StatusOf(const std::filesystem::path& path, FileStatus& status) {
    return ::_wstat64(path.c_str(), &status);
}

int StatusOf(int fd, FileStatus& status) {
    return ::_fstat64(fd, &status);
}

bool IsRegular(const FileStatus& status) {
    return (status.st_mode & _S_IFMT) == _S_IFREG;
}

bool IsPipe(const FileStatus& status) {
    return (status.st_mode & _S_IFMT) == _S_IFIFO;
}

bool IsFolder(const FileStatus& status) {
    return (status.st_mode & _S_IFMT) == _S_IFDIR;
}

// Whether the file is not read-only.
bool HasWriteBit(const FileStatus& status) {
    return (status.st_mode & _S_IWRITE) != 0;
}

std::error_code CloseDescriptor(int& fd) {
    if (fd < 0) return {};
    const int result = ::_close(fd);
    fd = -1;
    return result == 0 ? std::error_code() : LastError();
}

int OpenForReading(const std::filesystem::path& path) {
    // Stays -1 when the open fails, which is how callers learn of it. Binary mode keeps the
    // runtime from turning CR LF into LF and from taking Ctrl-Z as the end of the file.
    int fd = -1;
    ::_wsopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, 0);
    return fd;
}

int DuplicateStandardInput() {
    const int fd = ::_dup(0);
    // The mode belongs to the descriptor, so the duplicate needs binary mode set for itself.
    if (fd >= 0) ::_setmode(fd, _O_BINARY);
    return fd;
}

int CreateExclusively(const std::filesystem::path& path) {
    // _O_EXCL refuses an existing name, and _SH_DENYRW keeps others from opening the file until
    // this descriptor is closed.
    int fd = -1;
    ::_wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYRW,
                _S_IREAD | _S_IWRITE);
    return fd;
}

long ReadSome(int fd, char* buffer, std::size_t size) {
    // `size` has to stay within INT_MAX, since the runtime takes an unsigned count and returns an
    // int.
    return ::_read(fd, buffer, static_cast<unsigned>(size));
}

long WriteSome(int fd, const char* bytes, std::size_t size) {
    return ::_write(fd, bytes, static_cast<unsigned>(size));
}

std::error_code SeekTo(int fd, std::uintmax_t offset) {
    return ::_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0 ? LastError()
                                                                       : std::error_code();
}

void StartWritingOut(int, std::uintmax_t, std::size_t) {}

void DropCachedPages(const std::filesystem::path&) {}

std::error_code FlushToDisk(int fd) {
    return ::_commit(fd) == 0 ? std::error_code() : LastError();
}

// Windows has renamed with MOVEFILE_WRITE_THROUGH already.
void FlushFolder(const std::filesystem::path&) {}

// Windows flushes each file by itself.
int OpenFolder(const std::filesystem::path&) {
    return -1;
}

std::error_code SyncFileSystem(int) {
    return std::make_error_code(std::errc::function_not_supported);
}

bool OnOneFileSystem(int, int) {
    // Matches OpenFolder, which has no folder descriptors to compare.
    return false;
}

// Windows keeps no second names that a replacement would split, and the
// write bit is all there is to the file's own permission.
std::error_code CheckWritableAlone(const std::filesystem::path&, const FileStatus&) {
    return {};
}

std::error_code TakeOver(int, const FileStatus&) {
    return {};
}

void IgnoreFileSizeSignal() {}

int CreateUnnamedIn(const std::filesystem::path&, bool& unsupported) {
    // Set on every call, with errno filled in so that LastError still has a cause to give.
    unsupported = true;
    errno = EINVAL;
    return -1;
}

std::error_code LinkUnnamed(int, const std::filesystem::path&) {
    return std::make_error_code(std::errc::bad_file_descriptor);  // every file here is named
}

std::error_code RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails rather than turning into a
    // copy.
    if (::MoveFileExW(from.c_str(), to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
        return {};
    return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}

std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                                Placed& placed) {
    placed = Placed::Moved;
    // Leaving out MOVEFILE_REPLACE_EXISTING is what makes an existing target fail. No hard link is
    // tried, so `placed` remains Moved in every case.
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0) return {};
    const DWORD error = ::GetLastError();
    // Both codes become the portable file_exists, so callers can test for one condition on either
    // system.
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return std::make_error_code(std::errc::file_exists);
    return std::error_code(static_cast<int>(error), std::system_category());
}

std::error_code RemoveFile(const std::filesystem::path& path) {
    if (::DeleteFileW(path.c_str()) != 0) return {};
    const DWORD error = ::GetLastError();
    // Only a missing file counts as removed already; a missing folder gives ERROR_PATH_NOT_FOUND
    // and is reported.
    if (error == ERROR_FILE_NOT_FOUND) return {};
    return std::error_code(static_cast<int>(error), std::system_category());
}

}  // namespace zentrip::system_file
#endif
