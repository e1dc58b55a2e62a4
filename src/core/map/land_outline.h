#pragma once

// The world's land as the Natural Earth 1:110m polygons draw it, compiled
// into the program: rings of longitude, latitude vertices, each closed (its
// last vertex repeats its first). A point is on land when an odd number of
// rings surround it, so a lake ring (the Caspian) is a hole in its continent.

#include <cstddef>
#include <span>

namespace zentrip::map {

struct LandVertex {
    float longitude;
    float latitude;
};

std::size_t LandRingCount();
// Ring i, 0 <= i < LandRingCount().
std::span<const LandVertex> LandRing(std::size_t i);
// Every ring's vertices, one ring after the other.
std::span<const LandVertex> LandVertices();

}  // namespace zentrip::map
