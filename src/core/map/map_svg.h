#pragma once

// The map as an SVG document: the sea plain, the land filled, a graticule,
// each waypoint a dot with its name and coordinates as its tooltip
// (<title>), the flagged ones in a second colour, and a legend.

#include <string>

#include "map/map_drawing.h"

namespace zentrip::map {

// The document, UTF-8, kMapPixels wide or high. The plain dots are the
// <circle>s of <g class="waypoints">, the flagged ones those of
// <g class="flagged">.
std::string MapSvg(const MapDrawing& drawing);

}  // namespace zentrip::map
