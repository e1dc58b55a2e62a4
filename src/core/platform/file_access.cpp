#include "platform/file_access.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <utility>

#include "platform/temporary_cleanup.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <iterator>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zentrip {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    std::u8string text(utf8.size(), u8'\0');
    for (std::size_t i = 0; i < utf8.size(); ++i) text[i] = static_cast<char8_t>(utf8[i]);
#ifdef _WIN32
    // A bare drive such as "C:", the folder of C:\trip.pdb, is the drive's top
    // folder; the C runtime under std::filesystem finds nothing at "C:" itself.
    const char8_t drive = text.size() == 2 && text[1] == u8':' ? text[0] : u8'\0';
    if ((drive >= u8'A' && drive <= u8'Z') || (drive >= u8'a' && drive <= u8'z')) text += u8'\\';
#endif
    return std::filesystem::path(text);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#ifdef _WIN32
namespace {

std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int wideSize = static_cast<int>(wide.size());
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, text.data(), size, nullptr,
                              nullptr);
    return text;
}

// The system's text for a Windows error code, in the user's language, without
// the line break that ends it; empty when the system has none.
std::string SystemMessage(DWORD code) {
    wchar_t buffer[512];
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                         0, buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    std::wstring_view text(buffer, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.remove_suffix(1);
    return Utf8FromWide(text);
}

}  // namespace

// Windows error codes get the system's own text; C runtime (errno) codes the
// runtime's, which is plain ASCII.
std::string DescribeError(std::error_code error) {
    if (error.category() == std::system_category()) {
        std::string text = SystemMessage(static_cast<DWORD>(error.value()));
        if (!text.empty()) return text;
    }
    return error.message();
}
#else
std::string DescribeError(std::error_code error) {
    return error.message();
}
#endif

namespace {

std::error_code LastError() {
    return std::error_code(errno, std::generic_category());
}

class FileErrorCategoryImpl final : public std::error_category {
  public:
    const char* name() const noexcept override { return "zentrip file"; }
    std::string message(int value) const override {
        switch (static_cast<FileError>(value)) {
            case FileError::not_regular_file:
                return "It is not a regular file.";
            case FileError::hard_linked:
                return "It has more than one hard link, which a new file in its place would "
                       "split.";
            case FileError::too_large:
                return "The file is larger than 256 MiB.";
            case FileError::input_cut:
                return "The input file was shortened by another program while it was read.";
        }
        return "Unknown file error";
    }
};

// Closes `fd` unless it is closed already (-1), leaves it -1, and reports
// the outcome (a close can fail on full disks).
std::error_code CloseDescriptor(int& fd) {
    if (fd < 0) return {};
#ifdef _WIN32
    const int result = ::_close(fd);
#else
    const int result = ::close(fd);
#endif
    fd = -1;
    return result == 0 ? std::error_code() : LastError();
}

#ifdef _WIN32
using FileStatus = struct _stat64;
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
#else
using FileStatus = struct stat;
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
// Whether anyone at all may write the file.
bool HasWriteBit(const FileStatus& status) {
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}
#endif

int OpenForReading(const std::filesystem::path& path) {
#ifdef _WIN32
    int fd = -1;
    ::_wsopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, 0);
    return fd;
#else
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
}

// Creates a new file that did not exist; fails rather than open an old one.
int CreateExclusively(const std::filesystem::path& path) {
#ifdef _WIN32
    int fd = -1;
    ::_wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYRW,
                _S_IREAD | _S_IWRITE);
    return fd;
#else
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

// What may be read: a regular file of at most `limit` bytes, or a pipe.
std::error_code CheckReadable(const FileStatus& status, std::uintmax_t limit) {
    if (IsPipe(status)) return {};
    if (!IsRegular(status)) return FileError::not_regular_file;
    if (static_cast<std::uintmax_t>(status.st_size) > limit) return FileError::too_large;
    return {};
}

// The most one read asks for (the Windows runtime counts in 32 bits).
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

long ReadSome(int fd, char* buffer, std::size_t size) {
#ifdef _WIN32
    return ::_read(fd, buffer, static_cast<unsigned>(size));
#else
    return static_cast<long>(::read(fd, buffer, size));
#endif
}

long WriteSome(int fd, const char* bytes, std::size_t size) {
#ifdef _WIN32
    return ::_write(fd, bytes, static_cast<unsigned>(size));
#else
    return static_cast<long>(::write(fd, bytes, size));
#endif
}

// Reads into [buffer, buffer + size) until it is full or the file ends;
// `filled` says how far it got.
std::error_code ReadInto(int fd, char* buffer, std::size_t size, std::size_t& filled) {
    filled = 0;
    while (filled < size) {
        const long got = ReadSome(fd, buffer + filled, std::min(size - filled, kLargestRead));
        if (got < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return {};
}

std::error_code WriteAll(int fd, std::string_view bytes) {
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    while (!bytes.empty()) {
        const long written = WriteSome(fd, bytes.data(), std::min(bytes.size(), kChunk));
        if (written < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Starts writing the `size` bytes at `offset` out to the disk without
// waiting, so that the flush at the end has less left to wait for. A hint only.
void StartWritingOut([[maybe_unused]] int fd, [[maybe_unused]] std::uintmax_t offset,
                     [[maybe_unused]] std::size_t size) {
#ifdef __linux__
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(size),
                      SYNC_FILE_RANGE_WRITE);
#endif
}

std::error_code FlushToDisk(int fd) {
#ifdef _WIN32
    return ::_commit(fd) == 0 ? std::error_code() : LastError();
#else
    return ::fsync(fd) == 0 ? std::error_code() : LastError();
#endif
}

// Makes a rename in `folder` durable. The new file is in place whatever this
// says, and some file systems cannot sync a folder, so it is a best effort.
// Windows has renamed with MOVEFILE_WRITE_THROUGH already.
void FlushFolder([[maybe_unused]] const std::filesystem::path& folder) {
#ifndef _WIN32
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#endif
}

// The folder that holds `file`; "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// The file that `path` finally names, following symbolic links (a link's
// relative target counts from the link's folder). A dangling link gives the
// file it names, which does not exist.
std::error_code FollowLinks(std::filesystem::path& path) {
    constexpr int kMostLinks = 40;  // as the system allows
    for (int link = 0; link < kMostLinks; ++link) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return {};
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) return error;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

// What an existing destination hands on to its replacement.
struct OldFile {
    bool exists = false;
    FileStatus status{};
};

// A destination that exists must be a regular file that may be written and
// that no other name shares.
std::error_code CheckReplaceable(const std::filesystem::path& destination, OldFile& old) {
    if (StatusOf(destination, old.status) != 0) return {};  // nothing to replace
    old.exists = true;
    if (IsFolder(old.status)) return std::make_error_code(std::errc::is_a_directory);
    if (!IsRegular(old.status)) return FileError::not_regular_file;
    if (!HasWriteBit(old.status)) return std::make_error_code(std::errc::permission_denied);
#ifndef _WIN32
    if (::access(destination.c_str(), W_OK) != 0) return LastError();
    if (old.status.st_nlink > 1) return FileError::hard_linked;
#endif
    return {};
}

// Gives the new file the old one's owner, group and mode. Another owner or
// group may be refused to the process; the mode never is.
std::error_code TakeOver([[maybe_unused]] int fd, [[maybe_unused]] const OldFile& old) {
#ifndef _WIN32
    if (!old.exists) return {};
    if (::fchown(fd, old.status.st_uid, old.status.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), old.status.st_gid) != 0) {
        // Neither may be set here: the new file stays the process's own.
    }
    if (::fchmod(fd, old.status.st_mode & 07777) != 0) return LastError();
#endif
    return {};
}

// Stops the file-size limit from killing the process: a write past it then
// fails with EFBIG, which is reported like any other write error.
void IgnoreFileSizeSignal() {
#ifndef _WIN32
    static const auto ignored = std::signal(SIGXFSZ, SIG_IGN);  // once
    (void)ignored;
#endif
}

// A short hidden name in `folder`, at most 16 bytes, so that a destination
// name of any legal length still has room beside it.
std::filesystem::path TemporaryNameIn(const std::filesystem::path& folder) {
    // A small generator: its state is one word, where std::mt19937's would
    // be 5 KiB to fill at the first name; a name taken is tried again anyway.
    static std::minstd_rand generator{std::random_device{}()};
    char name[17];
    std::snprintf(name, sizeof name, ".zt%08x.tmp", static_cast<unsigned>(generator()));
    return folder / name;
}

std::error_code RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
    if (::MoveFileExW(from.c_str(), to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
        return {};
    return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
#else
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return error;
#endif
}

#if defined(__linux__) && defined(O_TMPFILE)
// Gives the unnamed file `fd` the name `path`; fails with EEXIST when taken.
std::error_code LinkUnnamed(int fd, const std::filesystem::path& path) {
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return {};
    if (errno != ENOENT) return LastError();
    // Without /proc; the system may allow this one instead.
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return {};
    return LastError();
}
#endif

}  // namespace

const std::error_category& FileErrorCategory() {
    static const FileErrorCategoryImpl category;
    return category;
}

std::error_code make_error_code(FileError error) {
    return std::error_code(static_cast<int>(error), FileErrorCategory());
}

#ifndef _WIN32
namespace {

// The mappings of input files that SIGBUS must not end the process for: a
// few at a time, kept in lock-free slots that the signal handler reads.
struct GuardedMapping {
    std::atomic<const char*> begin{nullptr};
    std::atomic<std::size_t> size{0};
    std::atomic<bool> cut{false};
};
constexpr int kGuardedMappings = 8;
GuardedMapping G_Guarded[kGuardedMappings];
struct sigaction G_PreviousBusAction;

// A fault in a guarded mapping (its file shortened) maps zero pages over the
// rest of it, so that the read in progress and all after it find zeros, and
// marks it cut. mmap is a plain system call on Linux and safe here, though
// POSIX does not list it. Any other SIGBUS takes its previous course.
void OnBusError(int signal, siginfo_t* info, void*) {
    const auto* address = static_cast<const char*>(info->si_addr);
    for (GuardedMapping& guarded : G_Guarded) {
        const char* begin = guarded.begin.load();
        const std::size_t size = guarded.size.load();
        if (!begin || address < begin || address >= begin + size) continue;
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t from = static_cast<std::size_t>(address - begin) / page * page;
        void* at = const_cast<char*>(begin + from);
        if (::mmap(at, size - from, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
            MAP_FAILED)
            break;
        guarded.cut.store(true);
        return;
    }
    // Returning retries the access, which now takes the previous action.
    ::sigaction(signal, &G_PreviousBusAction, nullptr);
}

void InstallBusHandler() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &G_PreviousBusAction) == 0;
    }();
    (void)installed;
}

// A free slot for the mapping, or -1 when all are taken (the file is then read).
int Guard(const void* mapping, std::size_t size) {
    InstallBusHandler();
    for (int i = 0; i < kGuardedMappings; ++i) {
        const char* expected = nullptr;
        GuardedMapping& guarded = G_Guarded[i];
        guarded.size.store(0);
        guarded.cut.store(false);
        if (guarded.begin.compare_exchange_strong(expected, static_cast<const char*>(mapping))) {
            guarded.size.store(size);
            return i;
        }
    }
    return -1;
}

void Unguard(int slot) {
    G_Guarded[slot].size.store(0);
    G_Guarded[slot].begin.store(nullptr);
}

}  // namespace
#endif

bool InputCut(std::string_view bytes) {
#ifndef _WIN32
    const std::less_equal<const char*> notAfter;
    for (const GuardedMapping& guarded : G_Guarded) {
        const char* begin = guarded.begin.load();
        if (begin && notAfter(begin, bytes.data()) &&
            notAfter(bytes.data() + bytes.size(), begin + guarded.size.load()))
            return guarded.cut.load();
    }
#endif
    (void)bytes;
    return false;
}

bool InputBytes::Cut() const {
#ifndef _WIN32
    return guard_ >= 0 && G_Guarded[guard_].cut.load();
#else
    return false;
#endif
}

InputBytes InputBytes::Borrowed(std::string_view bytes) {
    InputBytes borrowed;
    borrowed.data_ = bytes.data();
    borrowed.size_ = bytes.size();
    return borrowed;
}

InputBytes& InputBytes::operator=(InputBytes&& other) noexcept {
    if (this == &other) return *this;
    clear();
    mapping_ = std::exchange(other.mapping_, nullptr);
    guard_ = std::exchange(other.guard_, -1);
    buffer_ = std::move(other.buffer_);
    capacity_ = std::exchange(other.capacity_, 0);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    return *this;
}

void InputBytes::clear() {
#ifndef _WIN32
    if (mapping_) ::munmap(mapping_, size_);
    if (guard_ >= 0) Unguard(guard_);
#endif
    mapping_ = nullptr;
    guard_ = -1;
    buffer_.reset();
    capacity_ = 0;
    data_ = nullptr;
    size_ = 0;
}

void InputBytes::Grow(std::size_t size) {
    if (!mapping_ && size <= capacity_) return;
    const std::size_t capacity = std::max(size, 2 * capacity_);
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ != 0) std::memcpy(buffer.get(), data_, size_);
    const std::size_t kept = size_;
    clear();  // a mapping becomes memory of its own
    buffer_ = std::move(buffer);
    capacity_ = capacity;
    data_ = buffer_.get();
    size_ = kept;
}

InputFile::~InputFile() {
    CloseDescriptor(fd_);
}

// The kind is checked before the open, so that opening a device has no
// effect, and again on what was opened.
std::error_code InputFile::Open(const std::filesystem::path& path, std::uintmax_t limit) {
    CloseDescriptor(fd_);
    limit_ = limit;
    FileStatus status{};
    if (StatusOf(path, status) == 0)
        if (const std::error_code refused = CheckReadable(status, limit)) return refused;
    fd_ = OpenForReading(path);
    if (fd_ < 0) {
#ifdef _WIN32
        // Windows refuses to open a folder with "Permission denied".
        if (errno == EACCES && StatusOf(path, status) == 0 && IsFolder(status))
            return FileError::not_regular_file;
#endif
        return LastError();
    }
    if (StatusOf(fd_, status) != 0) return LastError();
    if (const std::error_code refused = CheckReadable(status, limit)) return refused;
    size_ = IsRegular(status) ? static_cast<std::uintmax_t>(status.st_size) : 0;
    return {};
}

std::error_code InputFile::OpenStandardInput(std::uintmax_t limit) {
    CloseDescriptor(fd_);
    limit_ = limit;
    // A copy of the descriptor, so that closing this file leaves standard input open.
#ifdef _WIN32
    fd_ = ::_dup(0);
    if (fd_ >= 0) ::_setmode(fd_, _O_BINARY);
#else
    fd_ = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
#endif
    if (fd_ < 0) return LastError();
    FileStatus status{};
    if (StatusOf(fd_, status) != 0) return LastError();
    if (const std::error_code refused = CheckReadable(status, limit)) return refused;
    size_ = IsRegular(status) ? static_cast<std::uintmax_t>(status.st_size) : 0;
    return {};
}

std::error_code InputFile::ReadAll(std::string& bytes) {
    bytes.clear();
    InputBytes read;
    if (const std::error_code error = ReadAll(read)) return error;
    bytes.assign(read.view());
    return {};
}

// A regular file is mapped whole, its pages mapped at once rather than
// fault by fault; a pipe, a small file or a failed mapping is read.
std::error_code InputFile::ReadAll(InputBytes& bytes) {
    bytes.clear();
    if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
    const auto size = static_cast<std::size_t>(size_);
#ifndef _WIN32
#ifdef MAP_POPULATE
    constexpr int kMapping = MAP_PRIVATE | MAP_POPULATE;
#else
    constexpr int kMapping = MAP_PRIVATE;
#endif
    if (size >= kSmallestMappedInput) {
        void* mapping = ::mmap(nullptr, size, PROT_READ, kMapping, fd_, 0);
        const int guard = mapping == MAP_FAILED ? -1 : Guard(mapping, size);
        if (mapping != MAP_FAILED && guard < 0) ::munmap(mapping, size);
        if (guard >= 0) {
            bytes.mapping_ = mapping;
            bytes.guard_ = guard;
            bytes.data_ = static_cast<const char*>(mapping);
            bytes.size_ = size;
            if (::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0) return LastError();
        }
    }
#endif
    // As many bytes as the file is said to hold are read in place...
    if (!bytes.mapping_ && size != 0) {
        bytes.Grow(size);
        std::size_t filled = 0;
        if (const std::error_code error = ReadInto(fd_, bytes.Room(), size, filled)) return error;
        bytes.size_ = filled;
    }
    // ...and whatever follows (a file that grew, or a pipe) is appended, up to the limit.
    char buffer[1 << 16];
    for (;;) {
        std::size_t got = 0;
        if (const std::error_code error = ReadInto(fd_, buffer, sizeof buffer, got)) return error;
        if (got == 0) return {};
        if (bytes.size_ + got > limit_) return FileError::too_large;
        bytes.Grow(bytes.size_ + got);
        std::memcpy(bytes.Room(), buffer, got);
        bytes.size_ += got;
    }
}

std::error_code ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
    bytes.clear();
    InputFile file;
    if (const std::error_code error = file.Open(path)) return error;
    return file.ReadAll(bytes);
}

std::string NotAFileMessage(const std::string& path) {
    return "Error opening input file. " + path + " is not a regular file.";
}

namespace {

template <typename Bytes>
std::optional<std::string> ReadStandardInputInto(Bytes& bytes) {
    bytes.clear();
    InputFile file;
    std::error_code error = file.OpenStandardInput();
    if (error == FileError::not_regular_file)
        return "Error opening standard input. It is not a regular file or a pipe.";
    if (error) return "Error opening standard input. " + DescribeError(error);
    error = file.ReadAll(bytes);
    if (error) return "Error reading standard input. " + DescribeError(error);
    return std::nullopt;
}

template <typename Bytes>
std::optional<std::string> ReadInputFileInto(const std::string& path, Bytes& bytes) {
    bytes.clear();
    InputFile file;
    std::error_code error;
    try {
        error = file.Open(PathFromUtf8(path));
    } catch (const std::system_error& exception) {
        error = exception.code();  // a path the system cannot represent
    }
    if (error == FileError::not_regular_file) return NotAFileMessage(path);
    if (error) return "Error opening input file. " + DescribeError(error);
    error = file.ReadAll(bytes);
    if (error == FileError::too_large) return "Error opening input file. " + DescribeError(error);
    if (error) return "Error reading input file. " + DescribeError(error);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadStandardInput(std::string& bytes) {
    return ReadStandardInputInto(bytes);
}

std::optional<std::string> ReadStandardInput(InputBytes& bytes) {
    return ReadStandardInputInto(bytes);
}

std::optional<std::string> ReadInputFile(const std::string& path, std::string& bytes) {
    return ReadInputFileInto(path, bytes);
}

std::optional<std::string> ReadInputFile(const std::string& path, InputBytes& bytes) {
    return ReadInputFileInto(path, bytes);
}

FileReplacement::FileReplacement(const std::filesystem::path& destination) {
    Create(destination);
}

FileReplacement::~FileReplacement() {
    Abandon();
}

std::error_code FileReplacement::Create(const std::filesystem::path& destination) {
    if (error_) return error_;
    if (fd_ >= 0) return error_ = std::make_error_code(std::errc::device_or_resource_busy);
    destination_ = destination;
    error_ = FollowLinks(destination_);
    if (!error_ && destination_.filename().empty())
        error_ = std::make_error_code(std::errc::is_a_directory);
    OldFile old;
    if (!error_) error_ = CheckReplaceable(destination_, old);
    if (error_) return error_;
    replacesOld_ = old.exists;
    IgnoreFileSizeSignal();
    error_ = kind_ == Temporary::Unnamed ? CreateUnnamed() : CreateNamed();
    if (!error_) error_ = TakeOver(fd_, old);
    if (error_) Abandon();
    return error_;
}

std::error_code FileReplacement::Write(std::string_view bytes) {
    if (!error_ && fd_ < 0) error_ = std::make_error_code(std::errc::bad_file_descriptor);
    if (!error_) error_ = WriteAll(fd_, bytes);
    if (error_) return error_;
    StartWritingOut(fd_, written_, bytes.size());
    written_ += bytes.size();
    synced_ = false;
    return error_;
}

std::error_code FileReplacement::Sync() {
    if (!error_ && fd_ < 0) error_ = std::make_error_code(std::errc::bad_file_descriptor);
    if (!error_) error_ = FlushToDisk(fd_);
    if (!error_) synced_ = true;
    return error_;
}

std::error_code FileReplacement::Commit() {
    if (!error_ && !synced_) Sync();
    if (!error_) error_ = temporary_.empty() ? LinkIntoPlace() : RenameIntoPlace();
    if (!error_) FlushFolder(FolderOf(destination_));
    Abandon();
    return error_;
}

void FileReplacement::Abandon() {
    CloseDescriptor(fd_);
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
    ForgetTemporary();
}

std::error_code FileReplacement::CreateUnnamed() {
#if defined(__linux__) && defined(O_TMPFILE)
    fd_ = ::open(FolderOf(destination_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) return {};
    // File systems without unnamed files say so in one of these ways.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return LastError();
#endif
    return CreateNamed();
}

std::error_code FileReplacement::CreateNamed() {
    const std::filesystem::path folder = FolderOf(destination_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path name = TemporaryNameIn(folder);
        const cleanup::SignalsHeld held;  // until the new file is on the list
        fd_ = CreateExclusively(name);
        if (fd_ >= 0) {
            temporary_ = name;
            cleanupSlot_ = cleanup::Register(temporary_, fd_);
            return {};
        }
        if (errno != EEXIST) return LastError();
    }
    return std::make_error_code(std::errc::file_exists);
}

// An unnamed file takes the destination's name at once when there is no old
// file; otherwise it gets a short name and is renamed over the old one.
std::error_code FileReplacement::LinkIntoPlace() {
#if defined(__linux__) && defined(O_TMPFILE)
    if (!replacesOld_) {
        const std::error_code error = LinkUnnamed(fd_, destination_);
        if (error != std::errc::file_exists) return error;  // linked, or failed
    }
    const std::filesystem::path folder = FolderOf(destination_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path name = TemporaryNameIn(folder);
        const cleanup::SignalsHeld held;  // until the name is on the list
        const std::error_code error = LinkUnnamed(fd_, name);
        if (error == std::errc::file_exists) continue;
        if (error) return error;
        temporary_ = name;
        cleanupSlot_ = cleanup::Register(temporary_, -1);
        return RenameIntoPlace();
    }
    return std::make_error_code(std::errc::file_exists);
#else
    return std::make_error_code(std::errc::bad_file_descriptor);  // every file here is named
#endif
}

std::error_code FileReplacement::RenameIntoPlace() {
    // Windows renames only closed files.
    if (const std::error_code error = CloseDescriptor(fd_)) return error;
    if (const std::error_code error = RenameOver(temporary_, destination_)) return error;
    ForgetTemporary();  // it is the destination now
    return {};
}

void FileReplacement::ForgetTemporary() {
    cleanup::Unregister(cleanupSlot_);
    cleanupSlot_ = -1;
    temporary_.clear();
}

std::error_code ReplaceFileAtomically(const std::filesystem::path& destination,
                                      std::string_view bytes) {
    FileReplacement file;
    return WriteWholeFile(file, destination, bytes);
}

}  // namespace zentrip
