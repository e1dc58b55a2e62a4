#pragma once

// The waypoints of the benchmark fixtures, in two shapes: short notes (names
// of 1 to 29 characters, notes of 34 to 46) and long notes (names of 29
// characters, notes of 232 to 248). The text and the database generators and
// the in-process benchmarks all build their files from here, so a shape
// means the same waypoints everywhere. The database is built from bytes, not
// by the program's writer.

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdb/pdb_layout.h"
#include "support/pdb_bytes.h"

namespace zentrip::bench {

enum class Shape { ShortNotes, LongNotes };

// "short" or "long", as the generators take it on their command line.
inline std::optional<Shape> ShapeNamed(std::string_view name) {
    if (name == "short") return Shape::ShortNotes;
    if (name == "long") return Shape::LongNotes;
    return std::nullopt;
}

inline const char* ShapeName(Shape shape) {
    return shape == Shape::ShortNotes ? "short" : "long";
}

struct Waypoint {
    std::string name;
    double latitude = 0;
    double longitude = 0;  // zero or negative, as the text reader stores it
    std::string notes;
};

// `text` repeated (with " and on") and cut to exactly `length` characters.
inline std::string Filled(std::string text, std::size_t length) {
    while (text.size() < length) text += " and on";
    text.resize(length);
    return text;
}

// Degrees spread over the whole range, with six decimals, the same every run.
inline double Spread(std::size_t k, double range, std::size_t factor) {
    const double value =
        static_cast<double>((k * factor) % 2000001) / 2000000.0 * 2 * range - range;
    return std::round(value * 1e6) / 1e6;
}

inline Waypoint MakeWaypoint(Shape shape, std::size_t k) {
    const std::string number = std::to_string(k);
    const bool isShort = shape == Shape::ShortNotes;
    const std::size_t nameLength = isShort ? 1 + (k * 13) % 29 : 29;
    const std::size_t notesLength = isShort ? 34 + k % 13 : 232 + k % 17;
    return {Filled("Waypoint " + number, nameLength), Spread(k, 90, 7919),
            -std::fabs(Spread(k, 180, 104729)),
            Filled("Notes of waypoint " + number + ", with a comma", notesLength)};
}

// Degrees, minutes and seconds with a hemisphere letter, "N 47 22 36.84".
inline std::string DegreesMinutesSeconds(double value, char positive, char negative) {
    const auto hundredths = static_cast<long>(std::lround(std::fabs(value) * 360000));
    char text[40];
    std::snprintf(text, sizeof text, "%c %ld %ld %ld.%02ld", value < 0 ? negative : positive,
                  hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

inline std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Line k of the waypoint text: most coordinates in decimal degrees with six
// decimals (as the program writes them), every fourth line in degrees,
// minutes and seconds; CR LF line ends.
inline std::string TextLine(const Waypoint& waypoint, std::size_t k) {
    const bool sexagesimal = k % 4 == 0;
    const std::string latitude = sexagesimal ? DegreesMinutesSeconds(waypoint.latitude, 'N', 'S')
                                             : Decimal(waypoint.latitude);
    const std::string longitude = sexagesimal ? DegreesMinutesSeconds(waypoint.longitude, 'E', 'W')
                                              : Decimal(waypoint.longitude);
    return waypoint.name + ',' + latitude + ',' + longitude + ',' + waypoint.notes + "\r\n";
}

inline std::string WaypointText(Shape shape, std::size_t count) {
    std::string text;
    for (std::size_t k = 1; k <= count; ++k) text += TextLine(MakeWaypoint(shape, k), k);
    return text;
}

inline std::string WaypointDatabase(Shape shape, std::size_t count) {
    std::vector<std::string> records;
    records.reserve(count);
    for (std::size_t k = 1; k <= count; ++k) {
        const Waypoint waypoint = MakeWaypoint(shape, k);
        records.push_back(testing::RecordBytes(waypoint.name, waypoint.latitude, waypoint.longitude,
                                               waypoint.notes));
    }
    return testing::DatabaseBytes(records);
}

}  // namespace zentrip::bench
