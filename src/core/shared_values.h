#pragma once

#include <string_view>

namespace zentrip {

// Width of a waypoint name field, in bytes.
inline constexpr int G_NameLength = 30;
// Width of a waypoint notes field, in bytes.
inline constexpr int G_NotesLength = 250;
// Creator code of the handheld application, written into every database and
// demanded of every database read.
inline constexpr std::string_view G_CreatorId = "zTrp";

// Title of every message box that has no title of its own.
inline constexpr std::string_view kApplicationTitle = "Zentrip Converter";

}  // namespace zentrip
