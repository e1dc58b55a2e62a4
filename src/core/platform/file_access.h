#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_output.h"

namespace zentrip {

// Paths travel through the program as UTF-8 text; these are the only places
// where text becomes a path and back (a narrow std::string would be read in
// the ANSI code page on Windows).
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// The system's own description of an error, in UTF-8, e.g. "No such file or directory".
std::string DescribeError(std::error_code error);

// Errors of the program's own file rules, beside the system's.
enum class FileError {
    not_regular_file = 1,  // a device, a socket, a folder where a file was wanted
    hard_linked,           // a destination that shares its content with other names
    too_large,             // an input beyond kLargestInput
    input_cut,             // an input shortened by another program while it was read
};
const std::error_category& FileErrorCategory();
std::error_code make_error_code(FileError error);

// The most bytes an input is read to: a waypoint file holds far less.
inline constexpr std::uintmax_t kLargestInput = std::uintmax_t{256} << 20;

// Regular files smaller than this are read rather than mapped: copying a few
// pages costs less than the system calls that map and unmap them.
inline constexpr std::size_t kSmallestMappedInput = std::size_t{16} << 10;

// The bytes of an input read whole, read-only. A regular file of at least
// kSmallestMappedInput bytes is mapped into memory where the system can
// (POSIX): no copy and no zero-filled buffer, and the mapping outlives the
// closed file. Anything else, and a file on Windows, where a mapping would
// keep the file locked, is read into memory of its own that is not filled
// first.
//
// A file that another program shortens while it is mapped would end the
// process with SIGBUS at the first byte beyond its new end; instead its
// bytes from that page on read as zeros and Cut() tells of it, so that
// whoever used the bytes refuses the result (FileError::input_cut).
class InputBytes {
  public:
    InputBytes() = default;
    InputBytes(InputBytes&& other) noexcept { *this = std::move(other); }
    InputBytes& operator=(InputBytes&& other) noexcept;
    ~InputBytes() { clear(); }
    // Bytes that the caller keeps, unchanged, for as long as these view them.
    static InputBytes Borrowed(std::string_view bytes);

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }
    // Lets go of the bytes.
    void clear();
    // Whether the mapped file was shortened while its bytes were held.
    bool Cut() const;

  private:
    friend class InputFile;
    // Room for at least `size` bytes of memory of its own, the bytes so far kept.
    void Grow(std::size_t size);
    char* Room() { return buffer_.get() + size_; }

    void* mapping_ = nullptr;  // the mapped file, or nothing
    int guard_ = -1;           // its place among the guarded mappings
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;  // of buffer_
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Whether `bytes` lie in the mapping of an input file that was shortened
// while it was held (see InputBytes::Cut); false for any other bytes.
bool InputCut(std::string_view bytes);

// An input file read whole: a regular file or a pipe.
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
    int fd_ = -1;
    std::uintmax_t limit_ = kLargestInput;
    std::uintmax_t size_ = 0;  // what a regular file holds; 0 for a pipe
};

// Opens and reads the whole file at `path` into `bytes` (one InputFile).
std::error_code ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// Reads the input file at the UTF-8 `path` whole into `bytes`. On failure
// returns the message for the user: "Error opening input file. " and why it
// did not open or was too large, or "Error reading input file. " and the
// system's description.
std::optional<std::string> ReadInputFile(const std::string& path, std::string& bytes);
std::optional<std::string> ReadInputFile(const std::string& path, InputBytes& bytes);
// Reads standard input whole into `bytes` (one InputFile). On failure
// returns the message for the user, as ReadInputFile does.
std::optional<std::string> ReadStandardInput(std::string& bytes);
std::optional<std::string> ReadStandardInput(InputBytes& bytes);
// The message for an input at the UTF-8 `path` that is not a regular file.
std::string NotAFileMessage(const std::string& path);

// The system's output: a new content for a destination, written piece by
// piece into a file of its own in the destination's folder and put in place
// of the destination by Commit. A destination that is a symbolic link is
// followed; one that is not a regular file, is write-protected or has more
// than one hard link is refused. The new file keeps an old file's mode (and
// owner and group where the process may set them).
//
// On Linux the new file has no name until Commit links it in, so a kill at
// any moment before leaves nothing behind. Elsewhere, and on file systems
// without unnamed files, it has a short hidden name that SIGINT, SIGTERM and
// SIGHUP (console control events on Windows) remove before the process ends.
// SIGXFSZ is ignored, so a file-size limit fails a write ("File too large").
class FileReplacement final : public FileOutput {
  public:
    enum class Temporary { Unnamed, Named };
    // `Named` makes every temporary file named, as file systems without
    // unnamed files need it.
    explicit FileReplacement(Temporary kind = Temporary::Unnamed) : kind_(kind) {}
    // Creates the new content for `destination` at once; error() says how it went.
    explicit FileReplacement(const std::filesystem::path& destination);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement() override;

    // The first error met so far: creating, writing, syncing or committing.
    std::error_code error() const { return error_; }
    // Every step does nothing after an error and returns error().
    std::error_code Create(const std::filesystem::path& destination) override;
    std::error_code Write(std::string_view bytes) override;
    std::error_code Sync() override;
    // Syncs first when Sync was not called; after a failure nothing is left.
    std::error_code Commit() override;
    void Abandon() override;

  private:
    std::error_code CreateUnnamed();
    std::error_code CreateNamed();
    std::error_code LinkIntoPlace();
    std::error_code RenameIntoPlace();
    void ForgetTemporary();

    Temporary kind_ = Temporary::Unnamed;
    std::filesystem::path destination_;  // links followed
    std::filesystem::path temporary_;    // the new file's name while it has one
    int fd_ = -1;
    int cleanupSlot_ = -1;  // where the signal handlers find temporary_
    bool replacesOld_ = false;
    bool synced_ = false;
    std::uintmax_t written_ = 0;  // bytes in the new file
    std::error_code error_;
};

// Writes `bytes` as the new content of `destination`, whole or not at all
// (WriteWholeFile through one FileReplacement). On failure the error says why.
std::error_code ReplaceFileAtomically(const std::filesystem::path& destination,
                                      std::string_view bytes);

}  // namespace zentrip

template <>
struct std::is_error_code_enum<zentrip::FileError> : std::true_type {};
