#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The warnings of a name or notes text made to fit a waypoint record, as the
// text and GPX readers give them; `what` names the field ("name", or the
// field with its text).

namespace zentrip::waypoints {

inline std::string ReplacedCharactersWarning(std::string_view what) {
    return std::string(what) +
           " holds characters that Windows-1252 can not hold; each became \"?\"";
}

// A text cut to `characters`, the width of its field less its NUL.
inline std::string CutWarning(std::string_view what, std::size_t characters) {
    return std::string(what) + " cut to " + std::to_string(characters) + " characters";
}

}  // namespace zentrip::waypoints
