#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zentrip {

// Paths travel through the program as UTF-8 text; these are the only places
// where text becomes a path and back (a narrow std::string would be read in
// the ANSI code page on Windows).
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// The system's own description of an error, in UTF-8, e.g. "No such file or directory".
std::string DescribeError(std::error_code error);

// Asks the system to back the untouched memory [data, data + size) with
// large pages where it can: filling a buffer of megabytes then costs a few
// page faults instead of one every 4 KiB. A hint only; elsewhere nothing.
void PreferLargePages(void* data, std::size_t size);

// Reads the whole file at `path` into `bytes` with a few large reads.
std::error_code ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// A new content for `destination`, written piece by piece and put in place
// whole or not at all: the pieces go into a temporary file in the
// destination's folder; Commit flushes that to the disk and renames it over
// the destination. Until then, and whenever anything fails, any old
// destination is unchanged; a temporary file that was not committed is
// removed. A destination that is a folder or is write-protected is refused.
class FileReplacement {
  public:
    explicit FileReplacement(const std::filesystem::path& destination);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    // The first error met so far: making the temporary file, writing or committing.
    std::error_code error() const { return error_; }
    // Appends `bytes` to the new content; does nothing after an error. Returns error().
    std::error_code Write(std::string_view bytes);
    // Flushes the new content to the disk and puts it in place of the
    // destination. Returns error(); after a failure the temporary file is gone.
    std::error_code Commit();

  private:
    std::error_code CreateTemporary();
    std::error_code CloseTemporary();
    void RemoveTemporary();

    std::filesystem::path destination_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    std::uintmax_t written_ = 0;  // bytes in the temporary file
    std::error_code error_;
};

// Writes `bytes` as the new content of `destination`, whole or not at all
// (one FileReplacement, written and committed). On failure the error says why.
std::error_code ReplaceFileAtomically(const std::filesystem::path& destination,
                                      std::string_view bytes);

}  // namespace zentrip
