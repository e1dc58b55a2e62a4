#include "map/land_outline.h"

#include <cstdint>
#include <iterator>

namespace zentrip::map {
namespace {

// kLandVertices and kLandRingEnds (one past each ring's last vertex), made
// at build time from data/map/ne_110m_land.geojson.
#include "land_outline_table.inc"

}  // namespace

std::size_t LandRingCount() {
    return std::size(kLandRingEnds);
}

std::span<const LandVertex> LandRing(std::size_t i) {
    const std::size_t begin = i == 0 ? 0 : kLandRingEnds[i - 1];
    return std::span<const LandVertex>(kLandVertices).subspan(begin, kLandRingEnds[i] - begin);
}

std::span<const LandVertex> LandVertices() {
    return kLandVertices;
}

}  // namespace zentrip::map
