#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Program-wide shared values, fixed at build time and read by every part.

namespace zentrip {

// Width of a waypoint name field, in bytes.
inline constexpr int G_NameLength = 30;
// Width of a waypoint notes field, in bytes.
inline constexpr int G_NotesLength = 250;
// Creator code of the handheld application, written into every database and
// demanded of every database read.
inline constexpr std::string_view G_CreatorId = "zTrp";

// The most waypoints one conversion carries: a database counts its records in
// 16 bits, and every reader stops at this many so that what it reads fits.
inline constexpr std::size_t kMaxWaypoints = 65535;

// The largest latitude north or south, and the largest coordinate either
// way, in degrees.
inline constexpr double kMaxLatitude = 90;
inline constexpr double kMaxCoordinate = 180;

// Result codes of the routines that read a file into the waypoint list or
// into text: ReadTextFile, ReadPdbFile, ReadGpxFile.
inline constexpr std::int16_t kReadOk = 0;
inline constexpr std::int16_t kReadFailed = 1;

// Title of every message box that has no title of its own.
inline constexpr std::string_view kApplicationTitle = "Zentrip Converter";

}  // namespace zentrip
