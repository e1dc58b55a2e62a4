/*
 * Wraps the POSIX file calls behind small functions that work on paths and plain int descriptors.
 * Functions that return an int or a long signal failure with a negative value and leave the cause
 * in errno, so LastError has to be asked before another call changes it; those that return
 * std::error_code have read errno already, and an empty code means success. A new file starts out
 * named through CreateExclusively, or unnamed through CreateUnnamedIn followed by LinkUnnamed;
 * RenameOver and RenameNoReplace move a file to its final name.
 */
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/error_text.h"
#include "platform/system_file.h"

namespace zentrip::system_file {

std::error_code LastError() {
    return std::error_code(errno, std::generic_category());
}

int StatusOf(const std::filesystem::path& path, FileStatus& status) {
    return ::stat(path.c_str(), &status);
}

int StatusOf(int fd, FileStatus& status) {
    return ::fstat(fd, &status);
}

bool IsRegular(const FileStatus& status) {
    return S_ISREG(status.st_mode);
}

bool IsPipe(const FileStatus& status) {
    return S_ISFIFO(status.st_mode);
}

bool IsFolder(const FileStatus& status) {
    return S_ISDIR(status.st_mode);
}

bool HasWriteBit(const FileStatus& status) {
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Sets the caller's variable to -1 even when close fails, so a second call does nothing and cannot
// close an unrelated file that has since received the same number.
std::error_code CloseDescriptor(int& fd) {
    if (fd < 0) return {};
    const int result = ::close(fd);
    fd = -1;
    return result == 0 ? std::error_code() : LastError();
}

int OpenForReading(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int DuplicateStandardInput() {
    return ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
}

int CreateExclusively(const std::filesystem::path& path) {
    // O_EXCL makes an existing name fail with EEXIST, even a dangling symbolic link; the umask
    // takes its bits off 0666.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

long ReadSome(int fd, char* buffer, std::size_t size) {
    return static_cast<long>(::read(fd, buffer, size));
}

long WriteSome(int fd, const char* bytes, std::size_t size) {
    return static_cast<long>(::write(fd, bytes, size));
}

std::error_code SeekTo(int fd, std::uintmax_t offset) {
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? LastError() : std::error_code();
}

void StartWritingOut([[maybe_unused]] int fd, [[maybe_unused]] std::uintmax_t offset,
                     [[maybe_unused]] std::size_t size) {
#ifdef __linux__
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(size),
                      SYNC_FILE_RANGE_WRITE);
#endif
}

void DropCachedPages([[maybe_unused]] const std::filesystem::path& path) {
#ifdef POSIX_FADV_DONTNEED
    int fd = OpenForReading(path);
    if (fd < 0) return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    // The length 0 above means up to the end of the file.
    CloseDescriptor(fd);
#endif
}

std::error_code FlushToDisk(int fd) {
    return ::fsync(fd) == 0 ? std::error_code() : LastError();
}

// The new file is in place whatever this says, and some file systems cannot
// sync a folder, so it is a best effort.
void FlushFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

int OpenFolder(const std::filesystem::path& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

std::error_code SyncFileSystem(int fd) {
#ifdef __linux__
    return ::syncfs(fd) == 0 ? std::error_code() : LastError();
#else
    (void)fd;
    return std::make_error_code(std::errc::function_not_supported);
#endif
}

bool OnOneFileSystem(int a, int b) {
    struct stat first {};
    struct stat second {};
    // A failed fstat, as with the -1 of a folder that could not be opened, counts as not on one
    // file system.
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev;
}

std::error_code CheckWritableAlone(const std::filesystem::path& file, const FileStatus& status) {
    if (::access(file.c_str(), W_OK) != 0) return LastError();
    // Replacing one name of a hard-linked file would leave its other names on the old contents.
    if (status.st_nlink > 1) return FileError::hard_linked;
    return {};
}

// Another owner or group may be refused to the process; the mode never is.
std::error_code TakeOver(int fd, const FileStatus& status) {
    if (::fchown(fd, status.st_uid, status.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), status.st_gid) != 0) {
        // Neither may be set here: the new file stays the process's own.
    }
    // The mode comes after the owner because fchown may clear the set-user-ID and set-group-ID
    // bits. The mask drops the file type: 0100644 becomes 0644.
    if (::fchmod(fd, status.st_mode & 07777) != 0) return LastError();
    return {};
}

void IgnoreFileSizeSignal() {
    // By default this signal ends the process; ignored, a write past the size limit fails with
    // EFBIG instead.
    static const auto ignored = std::signal(SIGXFSZ, SIG_IGN);  // once
    (void)ignored;
}

// On -1, `unsupported` tells a file system that lacks unnamed files from a real failure: EACCES,
// for instance, leaves it false.
int CreateUnnamedIn([[maybe_unused]] const std::filesystem::path& folder, bool& unsupported) {
    unsupported = true;
#if defined(__linux__) && defined(O_TMPFILE)
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        unsupported = false;
        return fd;
    }
    // File systems without unnamed files say so in one of these ways.
    unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
    return -1;
#else
    errno = EOPNOTSUPP;
    return -1;
#endif
}

std::error_code LinkUnnamed([[maybe_unused]] int fd,
                            [[maybe_unused]] const std::filesystem::path& path) {
#if defined(__linux__) && defined(O_TMPFILE)
    // Large enough: 14 characters of prefix, at most 11 for an int and the closing zero make 26.
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    // The /proc entry is itself a symbolic link, so it must be followed to reach the open file. An
    // existing `path` is not replaced but gives EEXIST.
    if (::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return {};
    if (errno != ENOENT) return LastError();
    // Without /proc; the system may allow this one instead.
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return {};
    return LastError();
#else
    return std::make_error_code(std::errc::bad_file_descriptor);  // every file here is named
#endif
}

std::error_code RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return error;
}

namespace {

// Whether a failed link says that the file system has no hard links.
bool NoHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

}  // namespace

// Tries three ways in turn: a rename that refuses an existing target, a hard link, which refuses
// one by itself, and last a check followed by a plain rename.
std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                                Placed& placed) {
    placed = Placed::Moved;
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // File systems without the flag say so with EINVAL, older kernels with ENOSYS.
    if (errno != EINVAL && errno != ENOSYS) return LastError();
#endif
    if (::link(from.c_str(), to.c_str()) == 0) {
        // After a link `from` still exists as a second name of the file; `placed` tells the caller
        // so.
        placed = Placed::Linked;
        return {};
    }
    if (!NoHardLinks(errno)) return LastError();
    struct stat status {};
    // lstat does not follow links, so a dangling symbolic link at `to` also counts as existing.
    if (::lstat(to.c_str(), &status) == 0) return std::make_error_code(std::errc::file_exists);
    return RenameOver(from, to);
}

std::error_code RemoveFile(const std::filesystem::path& path) {
    // A file that is already gone counts as removed.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return LastError();
}

}  // namespace zentrip::system_file
#endif
