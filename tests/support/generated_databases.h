#pragma once

// Waypoint databases made at random, as the program writes them: names and
// notes of any character Windows-1252 defines, with commas, semicolons,
// quotes and blanks at either end; coordinates of at most six decimals, east
// and west, the limits and negative zeros.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "pdb/pdb_file_bytes.h"
#include "shared_values.h"
#include "text/windows1252.h"
#include "waypoints/waypoint_list.h"

namespace zentrip::testing {

inline int Below(std::mt19937& random, int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random);
}

// Any character Windows-1252 defines from the blank on; one in four is a
// comma, a semicolon, a quote or a blank.
inline char TextCharacter(std::mt19937& random) {
    constexpr std::string_view kSpecial = ",;\" ";
    if (Below(random, 4) == 0) return kSpecial[static_cast<std::size_t>(Below(random, 4))];
    for (;;) {
        const auto c = static_cast<char>(32 + Below(random, 256 - 32));
        if (c != '\x7F' && !IsUndefinedInWindows1252(c)) return c;
    }
}

// A text of at most `longest` characters, now and then starting with a
// quote or a blank, or ending with a blank.
inline std::string GeneratedText(std::mt19937& random, int longest) {
    std::string text(static_cast<std::size_t>(Below(random, longest + 1)), ' ');
    for (char& c : text) c = TextCharacter(random);
    if (text.empty()) return text;
    switch (Below(random, 6)) {
        case 0:
            text.front() = '"';
            break;
        case 1:
            text.front() = ' ';
            break;
        case 2:
            text.back() = ' ';
            break;
        default:
            break;
    }
    return text;
}

// Degrees of at most six decimals within ±`limit`.
inline double GeneratedDegrees(std::mt19937& random, int limit) {
    const std::int64_t millionths = std::int64_t{limit} * 1000000;
    switch (Below(random, 10)) {
        case 0:
            return -0.0;
        case 1:
            return 0.0;
        case 2:
            return Below(random, 2) ? limit : -limit;
        case 3:  // close to zero
            return static_cast<double>(Below(random, 2001) - 1000) / 1e6;
        case 4:  // fewer decimals
            return static_cast<double>(Below(random, 2 * limit * 100 + 1) - limit * 100) / 100;
        default:
            return static_cast<double>(std::uniform_int_distribution<std::int64_t>(
                       -millionths, millionths)(random)) /
                   1e6;
    }
}

// The bytes of a database named `databaseName` of 1 to `most` generated
// waypoints, as WritePdbFile writes them. Fills the waypoint list.
inline std::string GeneratedDatabase(std::mt19937& random, std::string_view databaseName,
                                     int most = 8) {
    waypoints::Clear();
    const int count = 1 + Below(random, most);
    for (int k = 0; k < count; ++k) {
        const std::string name = GeneratedText(random, G_NameLength - 1);
        const double latitude = GeneratedDegrees(random, 90);
        const double longitude = GeneratedDegrees(random, 180);
        const std::string notes = GeneratedText(random, G_NotesLength - 1);
        waypoints::AddPaddedRecord(name, latitude, longitude, notes);
    }
    return PdbFileBytes(databaseName, G_CreatorId);
}

}  // namespace zentrip::testing
