#include "pdb/path_parts.h"

namespace zentrip {

namespace {

constexpr std::string_view kSeparators = "\\/";

}  // namespace

std::string FileNameOfPath(std::string_view path) {
    const std::string unified = ReplaceAll(path, "/", "\\");
    const std::size_t last = unified.rfind('\\');
    return last == std::string::npos ? unified : unified.substr(last + 1);
}

std::string FolderOfPath(std::string_view path) {
    const std::size_t last = path.find_last_of(kSeparators);
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last));
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
    // One pass gives the same text as searching again from the start after
    // each replacement, because the replacement never holds the character.
    if (find.size() != 1) return std::string(text);
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c == find.front())
            result += replacement;
        else
            result += c;
    }
    return result;
}

}  // namespace zentrip
