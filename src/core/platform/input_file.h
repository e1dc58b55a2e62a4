#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "input_bytes.h"
#include "platform/error_text.h"

namespace zentrip {

// Regular files smaller than this are read rather than mapped: copying a few
// pages costs less than the system calls that map and unmap them.
inline constexpr std::size_t kSmallestMappedInput = std::size_t{16} << 10;

// An input file read whole: a regular file or a pipe. A regular file of at
// least kSmallestMappedInput bytes is mapped into memory where the system
// can (POSIX): no copy and no zero-filled buffer, and the mapping outlives
// the closed file. Anything else, and a file on Windows, where a mapping
// would keep the file locked, is read into memory of its own.
class InputFile {
  public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Opens `path`. Refuses anything but a regular file or a pipe with
    // FileError::not_regular_file, and a file larger than `limit` with
    // FileError::too_large, before reading; else the system's error.
    std::error_code Open(const std::filesystem::path& path, std::uintmax_t limit = kLargestInput);
    // Opens standard input as Open opens a file, in binary mode; it stays
    // open after this file is closed.
    std::error_code OpenStandardInput(std::uintmax_t limit = kLargestInput);
    // Reads all the rest into `bytes` with a few large reads. Fails with
    // FileError::too_large as soon as more than the limit came, else with
    // the system's error of the read.
    std::error_code ReadAll(std::string& bytes);
    // The same into `bytes`, mapping a regular file where the system can.
    std::error_code ReadAll(InputBytes& bytes);

  private:
    // Maps the whole regular file into `bytes` and moves the read position
    // past it; false, with nothing mapped, where it cannot be mapped.
    bool Map(InputBytes& bytes);
    std::error_code Checked(std::uintmax_t limit);

    int fd_ = -1;
    std::uintmax_t limit_ = kLargestInput;
    std::uintmax_t size_ = 0;  // what a regular file holds; 0 for a pipe
};

// Opens and reads the whole file at `path` into `bytes` (one InputFile).
std::error_code ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// Reads the input file at the UTF-8 `path` whole into `bytes`: nothing on
// success, else the message for the user: "Error opening input file. " and
// why it did not open or was too large, or "Error reading input file. " and
// the system's description.
std::optional<std::string> ReadInputFile(const std::string& path, std::string& bytes);
std::optional<std::string> ReadInputFile(const std::string& path, InputBytes& bytes);
// Reads standard input whole into `bytes` (one InputFile): nothing on
// success, else the message for the user, as ReadInputFile gives it.
std::optional<std::string> ReadStandardInput(std::string& bytes);
std::optional<std::string> ReadStandardInput(InputBytes& bytes);
// The message for an input at the UTF-8 `path` that is not a regular file.
std::string NotAFileMessage(const std::string& path);

// Whether standard input is the file at `path` (the same device and inode),
// so that writing there would destroy what is being read. Where the system
// gives no inode (Windows), false.
bool StandardInputIs(const std::filesystem::path& path);

}  // namespace zentrip
