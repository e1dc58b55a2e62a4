#pragma once

// What a map of waypoints shows, as shapes in map coordinates, for the SVG
// writer and the window to draw alike. Map coordinates are degrees on an
// equirectangular plane: x is the longitude, y the latitude negated, so that
// y grows southwards as on a screen.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "map/map_checks.h"

namespace zentrip::map {

struct MapPosition {
    double x = 0;
    double y = 0;

    friend bool operator==(const MapPosition&, const MapPosition&) = default;
};

struct MapRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const MapRect&, const MapRect&) = default;
};

// A line of the graticule, with its label ("30°N", "8.5°E", "0°").
struct MapLine {
    MapPosition from;
    MapPosition to;
    std::string label;
};

// A waypoint's dot; a flagged one is drawn over the others in the second
// colour.
struct MapDot {
    MapPosition at;
    std::string tooltip;  // "Zürich HB: 47.378177, -8.540192"
    bool flagged = false;
    std::size_t point = 0;  // index into the list the map was made from
};

// The colours of the map, which stay the same whatever the system's style,
// as "#rrggbb".
struct MapColours {
    const char* sea;
    const char* land;
    const char* coast;
    const char* graticule;
    const char* dot;
    const char* flaggedDot;
    const char* dotEdge;
    const char* legendBack;
    const char* legendText;
    const char* highlight;  // the ring round the point chosen in the window
};
inline constexpr MapColours kMapColours = {"#d4e6f1", "#ece3c8", "#8c7b4f", "#5d7a8c", "#1d4ed8",
                                           "#dc2626", "#ffffff", "#ffffff", "#1f2937", "#111827"};

// Sizes in pixels of a map drawn kMapPixels wide (or high, when it is
// higher than wide); the window keeps them at any zoom.
inline constexpr double kMapPixels = 1000;
inline constexpr double kDotRadius = 3;
inline constexpr double kFlaggedDotRadius = 4.5;

struct MapLegendEntry {
    bool flagged = false;  // the dot it shows
    std::string text;
};

struct MapDrawing {
    MapRect view;  // what the map shows at first
    // The land's rings, filled by the even-odd rule (a lake is a hole).
    std::vector<std::vector<MapPosition>> land;
    std::vector<MapLine> graticule;  // across the view, every graticuleStep degrees
    double graticuleStep = 0;
    std::vector<MapDot> dots;  // the plain ones first, then the flagged
    std::vector<MapLegendEntry> legend;
};

MapPosition MapPositionOf(double latitude, double longitude);

// The view for points: the whole world when they span more than 120° of
// longitude or 60° of latitude (or there are none), else their bounding box
// and 10 % of its size more on each side, at least a degree wide and high and
// at least half as wide as high and half as high as wide, within the world.
MapRect MapViewOf(std::span<const MapPoint> points);

// The map of `points`, those of `findings` flagged.
MapDrawing MakeMapDrawing(std::span<const MapPoint> points, std::span<const MapFinding> findings);

// The tooltip of a point: its name and coordinates.
std::string MapTooltip(const MapPoint& point);
// Its coordinates as read, with six decimals: "47.378177, -8.540192".
std::string MapCoordinatesText(const MapPoint& point);

}  // namespace zentrip::map
