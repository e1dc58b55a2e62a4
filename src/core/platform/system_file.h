#pragma once

// The system's file calls that the input and the replacement side share,
// one name for each whatever the system: POSIX in system_file_posix.cpp,
// Windows in system_file_windows.cpp. Used inside platform/ only.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace zentrip::system_file {

#ifdef _WIN32
using FileStatus = struct _stat64;
#else
using FileStatus = struct stat;
#endif

// errno as an error code.
std::error_code LastError();

// 0 with `status` filled, else -1 with errno set.
int StatusOf(const std::filesystem::path& path, FileStatus& status);
int StatusOf(int fd, FileStatus& status);
bool IsRegular(const FileStatus& status);
bool IsPipe(const FileStatus& status);
bool IsFolder(const FileStatus& status);
// Whether the file's mode lets anyone at all write it.
bool HasWriteBit(const FileStatus& status);

// Closes `fd` unless it is closed already (-1), leaves it -1, and reports
// the outcome (a close can fail on full disks).
std::error_code CloseDescriptor(int& fd);
// A descriptor for reading `path`, in binary mode; -1 with errno set.
int OpenForReading(const std::filesystem::path& path);
// A copy of standard input's descriptor in binary mode, which may be closed
// without closing standard input; -1 with errno set.
int DuplicateStandardInput();
// Creates a new file that did not exist; -1 with errno set (EEXIST when it did).
int CreateExclusively(const std::filesystem::path& path);

// One read or write of at most `size` bytes: the count done, or -1 with errno set.
long ReadSome(int fd, char* buffer, std::size_t size);
long WriteSome(int fd, const char* bytes, std::size_t size);
// The most one read or write asks for (the Windows runtime counts in 32 bits).
inline constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;
// Moves the read position of `fd` to `offset`; the error, if any.
std::error_code SeekTo(int fd, std::uintmax_t offset);

// Starts writing the `size` bytes at `offset` out to the disk without
// waiting, so that the flush at the end has less left to wait for. A hint only.
void StartWritingOut(int fd, std::uintmax_t offset, std::size_t size);
// Lets the system drop the pages of the file at `path` that it keeps in
// memory and holds unchanged from the disk, which the file keeps: a hint
// only, so that replacing the file later has fewer pages to let go of.
void DropCachedPages(const std::filesystem::path& path);
// Waits until the file's bytes are on the disk; the error, if any.
std::error_code FlushToDisk(int fd);
// Makes a rename in `folder` durable, as far as the file system can.
void FlushFolder(const std::filesystem::path& folder);
// A descriptor of the folder `folder` for SyncFileSystem; -1 where the system
// has no such descriptor, or with errno set.
int OpenFolder(const std::filesystem::path& folder);
// Waits until every file of the file system that holds the open file `fd`
// is on the disk, and reports a failure to write any of them out since `fd`
// was opened; errc::function_not_supported where the system has no such
// call (then each file is flushed by itself).
std::error_code SyncFileSystem(int fd);
// Whether the open files `a` and `b` lie on one file system.
bool OnOneFileSystem(int a, int b);

// Whether the process may write the existing `file` of `status` alone, as
// a replacement needs: the system's error, FileError::hard_linked, or nothing.
std::error_code CheckWritableAlone(const std::filesystem::path& file, const FileStatus& status);
// Gives the new file `fd` the owner, group and mode of the old file of
// `status` where the system has them; fails only when the mode is refused.
std::error_code TakeOver(int fd, const FileStatus& status);
// Stops the file-size limit from killing the process: a write past it then
// fails with EFBIG, which is reported like any other write error.
void IgnoreFileSizeSignal();

// A new file without a name in `folder`: its descriptor, or -1 with errno
// set. `unsupported` tells that the file system (or system) has no unnamed
// files, so that a named one should be made instead.
int CreateUnnamedIn(const std::filesystem::path& folder, bool& unsupported);
// Gives the unnamed file `fd` the name `path`; fails with EEXIST when taken.
std::error_code LinkUnnamed(int fd, const std::filesystem::path& path);
// Renames the closed file `from` to `to`, replacing a file there.
std::error_code RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);
// How RenameNoReplace put the file in place.
enum class Placed { Moved, Linked };
// Gives the closed file `from` the name `to` unless a file is there, which
// it never replaces: it fails with errc::file_exists then. Where the system
// can, the check and the rename are one step (renameat2 RENAME_NOREPLACE,
// or link, which leaves `from` for the caller to remove: Placed::Linked;
// on Windows MoveFileExW without MOVEFILE_REPLACE_EXISTING). A file system
// with neither (FAT, exFAT) is checked just before the rename, so a file
// that appears between the two is replaced.
std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                                Placed& placed);
// Removes the file `path`; the system's error when it stays (ENOENT counts as removed).
std::error_code RemoveFile(const std::filesystem::path& path);

}  // namespace zentrip::system_file
