#pragma once

#include <string>
#include <string_view>

namespace zentrip {

// The text after the path's last "\" or "/"; all of it when there is none,
// empty when the path ends in a separator.
std::string FileNameOfPath(std::string_view path);

// The text before the path's last "\" or "/", separators inside it as typed;
// empty when there is none.
std::string FolderOfPath(std::string_view path);

// `text` with every `find` character replaced by `replacement`, which must not
// contain it.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);

}  // namespace zentrip
