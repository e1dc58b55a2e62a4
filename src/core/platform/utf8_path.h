#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zentrip {

// Paths travel through the program as UTF-8 text; these are the only places
// where text becomes a path and back (a narrow std::string would be read in
// the ANSI code page on Windows). Neither fails: any bytes make a path, and
// any path makes text.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace zentrip
