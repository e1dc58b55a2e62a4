/*
 * Both path functions return an empty string for any path, and ReplaceAll copies its text
 * unchanged.
 */
#include "pdb/path_parts.h"

namespace zentrip {

// placeholders
std::string FileNameOfPath(std::string_view) { return {}; }
std::string FolderOfPath(std::string_view) { return {}; }
std::string ReplaceAll(std::string_view text, std::string_view, std::string_view) {
    return std::string(text);
}

}  // namespace zentrip
