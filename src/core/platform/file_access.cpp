#include "platform/file_access.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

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

// A file descriptor that closes itself.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports the outcome (a close can fail on full disks).
    std::error_code Close() { return CloseDescriptor(fd_); }

  private:
    int fd_;
};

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

// Why a file did not open for reading. Windows refuses to open a folder as a
// file with "Permission denied"; that is reported as the folder it is.
std::error_code OpenForReadingError([[maybe_unused]] const std::filesystem::path& path) {
    const std::error_code error = LastError();
#ifdef _WIN32
    std::error_code ignored;
    if (error == std::errc::permission_denied && std::filesystem::is_directory(path, ignored))
        return std::make_error_code(std::errc::is_a_directory);
#endif
    return error;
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

// A destination that exists must be an ordinary file that may be written.
std::error_code CheckReplaceable(const std::filesystem::path& destination) {
    std::error_code error;
    const auto status = std::filesystem::status(destination, error);
    if (error || !std::filesystem::exists(status)) return {};  // nothing to replace
    if (std::filesystem::is_directory(status))
        return std::make_error_code(std::errc::is_a_directory);
    using std::filesystem::perms;
    const perms writable = perms::owner_write | perms::group_write | perms::others_write;
    if ((status.permissions() & writable) == perms::none)
        return std::make_error_code(std::errc::permission_denied);
#ifndef _WIN32
    if (::access(destination.c_str(), W_OK) != 0) return LastError();
#endif
    return {};
}

std::filesystem::path TemporaryPathBeside(const std::filesystem::path& destination,
                                          unsigned attempt) {
    static std::mt19937 generator{std::random_device{}()};
    // A hidden name beside the destination: ".NAME.NUMBER.tmp".
    std::filesystem::path name(".");
    name += destination.filename();
    name += ".";
    name += std::to_string(generator() % 1000000u + attempt);
    name += ".tmp";
    return destination.parent_path() / name;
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

}  // namespace

void PreferLargePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t size) {
#ifdef __linux__
    // Only the whole large pages inside the range can be advised.
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + size) & ~(kLargePage - 1);
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

std::error_code ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
    bytes.clear();
    FileDescriptor file(OpenForReading(path));
    if (!file.valid()) return OpenForReadingError(path);
    // As many bytes as the file is said to hold are read in place...
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error) {
        bytes.reserve(static_cast<std::size_t>(size));
        PreferLargePages(bytes.data(), bytes.capacity());
        bytes.resize(static_cast<std::size_t>(size));
    }
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const long got = ReadSome(file.get(), bytes.data() + filled,
                                  std::min(bytes.size() - filled, kLargestRead));
        if (got < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    // ...and whatever follows (a file that grew, or one of unknown size) is appended.
    char buffer[1 << 16];
    for (;;) {
        const long got = ReadSome(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return {};
}

FileReplacement::FileReplacement(const std::filesystem::path& destination)
    : destination_(destination) {
    error_ = CheckReplaceable(destination);
    if (!error_ && destination.filename().empty())
        error_ = std::make_error_code(std::errc::is_a_directory);
    if (!error_) error_ = CreateTemporary();
}

FileReplacement::~FileReplacement() {
    CloseTemporary();
    RemoveTemporary();
}

std::error_code FileReplacement::Write(std::string_view bytes) {
    if (!error_ && fd_ < 0) error_ = std::make_error_code(std::errc::bad_file_descriptor);
    if (!error_) error_ = WriteAll(fd_, bytes);
    if (error_) return error_;
    StartWritingOut(fd_, written_, bytes.size());
    written_ += bytes.size();
    return error_;
}

std::error_code FileReplacement::Commit() {
    if (!error_ && fd_ < 0) error_ = std::make_error_code(std::errc::bad_file_descriptor);
    if (!error_) error_ = FlushToDisk(fd_);
    const std::error_code closed = CloseTemporary();  // closed before the rename (Windows)
    if (!error_) error_ = closed;
    if (!error_) error_ = RenameOver(temporary_, destination_);
    if (!error_) temporary_.clear();  // it is the destination now
    RemoveTemporary();
    return error_;
}

std::error_code FileReplacement::CreateTemporary() {
    std::error_code error = std::make_error_code(std::errc::file_exists);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        temporary_ = TemporaryPathBeside(destination_, attempt);
        fd_ = CreateExclusively(temporary_);
        if (fd_ >= 0) return {};
        if (errno != EEXIST) {
            error = LastError();
            break;
        }
    }
    temporary_.clear();  // none was made
    return error;
}

std::error_code FileReplacement::CloseTemporary() {
    return CloseDescriptor(fd_);
}

void FileReplacement::RemoveTemporary() {
    if (temporary_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
    temporary_.clear();
}

std::error_code ReplaceFileAtomically(const std::filesystem::path& destination,
                                      std::string_view bytes) {
    FileReplacement file(destination);
    file.Write(bytes);
    return file.Commit();
}

}  // namespace zentrip
