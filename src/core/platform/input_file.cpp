#include "platform/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/system_file.h"
#include "platform/utf8_path.h"

namespace zentrip {

using namespace system_file;

namespace {

// What may be read: a regular file of at most `limit` bytes, or a pipe.
std::error_code CheckReadable(const FileStatus& status, std::uintmax_t limit) {
    if (IsPipe(status)) return {};
    if (!IsRegular(status)) return FileError::not_regular_file;
    if (static_cast<std::uintmax_t>(status.st_size) > limit) return FileError::too_large;
    return {};
}

// Reads into [buffer, buffer + size) until it is full or the file ends;
// `filled` says how far it got.
std::error_code ReadInto(int fd, char* buffer, std::size_t size, std::size_t& filled) {
    filled = 0;
    while (filled < size) {
        const long got = ReadSome(fd, buffer + filled, std::min(size - filled, kLargestTransfer));
        if (got < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return {};
}

}  // namespace

InputFile::~InputFile() {
    CloseDescriptor(fd_);
}

// The kind of what was opened decides what may be read, and its size what
// a regular file holds.
std::error_code InputFile::Checked(std::uintmax_t limit) {
    FileStatus status{};
    if (StatusOf(fd_, status) != 0) return LastError();
    if (const std::error_code refused = CheckReadable(status, limit)) return refused;
    size_ = IsRegular(status) ? static_cast<std::uintmax_t>(status.st_size) : 0;
    return {};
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
        const std::error_code error = LastError();
        // Windows refuses to open a folder with "Permission denied".
        if (error == std::errc::permission_denied && StatusOf(path, status) == 0 &&
            IsFolder(status))
            return FileError::not_regular_file;
        return error;
    }
    return Checked(limit);
}

std::error_code InputFile::OpenStandardInput(std::uintmax_t limit) {
    CloseDescriptor(fd_);
    limit_ = limit;
    fd_ = DuplicateStandardInput();
    if (fd_ < 0) return LastError();
    return Checked(limit);
}

std::error_code InputFile::ReadAll(std::string& bytes) {
    bytes.clear();
    InputBytes read;
    if (const std::error_code error = ReadAll(read)) return error;
    bytes.assign(read.view());
    return {};
}

// A regular file is mapped whole where it can be; a pipe, a small file or
// a failed mapping is read.
std::error_code InputFile::ReadAll(InputBytes& bytes) {
    bytes.clear();
    if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
    const auto size = static_cast<std::size_t>(size_);
    // As many bytes as the file is said to hold are mapped or read in place...
    if (!Map(bytes) && size != 0) {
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

bool StandardInputIs(const std::filesystem::path& path) {
    FileStatus input{};
    FileStatus file{};
    if (StatusOf(0, input) != 0 || StatusOf(path, file) != 0) return false;
    // Windows fills in no inode: every file there would look alike.
    if (file.st_ino == 0) return false;
    return input.st_dev == file.st_dev && input.st_ino == file.st_ino;
}

}  // namespace zentrip
