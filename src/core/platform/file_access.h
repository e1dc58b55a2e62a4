#pragma once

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

// Reads the whole file at `path` into `bytes` with a few large reads.
std::error_code ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// Writes `bytes` as the new content of `destination`, whole or not at all:
// into a temporary file in the destination's folder, flushed to the disk,
// then renamed over the destination. On failure the temporary file is gone,
// any old destination is unchanged, and the error says why. A destination
// that is a folder or is write-protected is refused.
std::error_code ReplaceFileAtomically(const std::filesystem::path& destination,
                                      std::string_view bytes);

}  // namespace zentrip
