#pragma once

// The checks of a list of waypoints against the map: a point that is
// almost certainly in the wrong place, each named by its line (or, for a
// database, its waypoint number) and its name.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zentrip::map {

// What a point's number counts: the lines of a text file or the records of
// a database.
enum class PlaceKind { Line, Waypoint };

struct MapPoint {
    double latitude = 0;    // degrees, negative for south
    double longitude = 0;   // degrees, negative for west, as read
    std::size_t place = 0;  // its line or waypoint number
    PlaceKind placeKind = PlaceKind::Line;
    std::string name;  // UTF-8
    // The longitude was written bare and positive, and the rule that such a
    // longitude counts as west made it negative.
    bool readAsWest = false;
};

enum class MapProblem {
    // Read as west the point is in the sea; read as east it is on land.
    EastMeant,
    // At exactly 0,0, where a coordinate that could not be read is stored.
    AtZero,
};

struct MapFinding {
    std::size_t point;  // index into the checked list
    MapProblem problem;

    friend bool operator==(const MapFinding&, const MapFinding&) = default;
};

// The problem of one point, for a reader that checks each waypoint as it
// decodes it, without keeping a list.
std::optional<MapProblem> CheckMapPoint(double latitude, double longitude, bool readAsWest);

// The findings for `points`, in their order; at most one a point.
std::vector<MapFinding> CheckMapPoints(std::span<const MapPoint> points);

// The warning for a finding: `line 3 "Zürich HB": in the sea as read
// (west); read as east it lies on land: was east meant?`.
std::string MapFindingText(const MapPoint& point, MapProblem problem);

// `line 3 "Zürich HB"`, or `waypoint 3 "Zürich HB"` for a database.
std::string PlaceText(const MapPoint& point);

}  // namespace zentrip::map
