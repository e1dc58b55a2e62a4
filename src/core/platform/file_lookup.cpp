#include "platform/file_lookup.h"

#include <filesystem>
#include <system_error>

#include "platform/file_access.h"

namespace zentrip {

std::optional<std::string> SystemFileLookup::NameOfFileAt(const std::string& path) {
    if (path.empty()) return std::nullopt;
    try {
        const std::filesystem::path file = PathFromUtf8(path);
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error) || error) return std::nullopt;
        return Utf8FromPath(file.filename());
    } catch (...) {
        // A path the system cannot even represent names no file.
        return std::nullopt;
    }
}

}  // namespace zentrip
