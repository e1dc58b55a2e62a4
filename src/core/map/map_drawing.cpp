/*
 * Turns waypoints and their findings into shapes in degrees, ready to be scaled and drawn.
 * MakeMapDrawing chooses the view first, because the graticule's step and lines follow from it;
 * the land is copied whole and not cut to the view. North is the smaller y throughout, so the top
 * of a view is its northern edge negated. Nothing is kept between calls.
 */
#include "map/map_drawing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "map/land_outline.h"

namespace zentrip::map {
namespace {

constexpr MapRect kWorld = {-180, -90, 360, 180};
constexpr double kWholeWorldLongitudes = 120;
constexpr double kWholeWorldLatitudes = 60;
constexpr double kViewGrowth = 0.10;  // on each side
constexpr double kSmallestView = 1;
// The graticule's steps in degrees, widest first; a map takes the widest
// that draws at least kGraticuleLines lines across it.
constexpr std::array kGraticuleSteps = {30.0, 10.0, 5.0, 2.0, 1.0, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01};
constexpr double kGraticuleLines = 4;

// Grows [low, low + size] about its middle to `size`, kept within
// [least, least + room].
void Widen(double& low, double& size, double wanted, double least, double room) {
    if (size >= wanted) return;
    // Uses the old size, so it must come before the size is changed.
    low -= (wanted - size) / 2;
    size = std::min(wanted, room);
    // A range that sticks out is pushed back in, not cut: longitudes 170 to 180 grown to 12
    // degrees would run from 169 to 181, and become 168 to 180. The size is limited to the room
    // above, since std::clamp needs its lower bound not to exceed its upper one.
    low = std::clamp(low, least, least + room - size);
}

// Goes by the longer side. A view 10 degrees wide gives 10 / 5 = 2 lines, too few, then 10 / 2 =
// 5, so the step is 2; the whole world gets 30.
double GraticuleStep(const MapRect& view) {
    const double across = std::max(view.width, view.height);
    for (const double step : kGraticuleSteps) {
        if (across / step >= kGraticuleLines) return step;
    }
    return kGraticuleSteps.back();
}

// "30°N", "8.5°E", "0°": a graticule line's degrees, shortest.
std::string DegreesLabel(double degrees, char positive, char negative) {
    std::array<char, 32> digits;
    // Anything within 1e-9 of zero becomes a plain 0, which is printed without a letter for its
    // side.
    const double magnitude = std::abs(degrees) < 1e-9 ? 0.0 : std::abs(degrees);
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude);
    std::string label(digits.data(), result.ptr);
    label.append("\xc2\xb0");  // the degree sign in UTF-8
    if (magnitude != 0) label.push_back(degrees > 0 ? positive : negative);
    return label;
}

// Meridians come first, then parallels, each running the full length of the view. With a left edge
// at -12 and a step of 5, k starts at ceil(-2.4) = -2, so the first meridian is at -10. A line
// exactly on an edge is included.
std::vector<MapLine> GraticuleOf(const MapRect& view, double step) {
    std::vector<MapLine> lines;
    const double right = view.left + view.width;
    const double bottom = view.top + view.height;
    // Counted in whole steps, so that a line falls on a round number.
    for (double k = std::ceil(view.left / step); k * step <= right; ++k) {
        lines.push_back(
            {{k * step, view.top}, {k * step, bottom}, DegreesLabel(k * step, 'E', 'W')});
    }
    for (double k = std::ceil(view.top / step); k * step <= bottom; ++k) {
        // The label takes the latitude back from the negated y: the line at y = -30 reads 30°N.
        lines.push_back(
            {{view.left, k * step}, {right, k * step}, DegreesLabel(-k * step, 'N', 'S')});
    }
    return lines;
}

std::vector<std::vector<MapPosition>> LandOf() {
    std::vector<std::vector<MapPosition>> land(LandRingCount());
    for (std::size_t i = 0; i < land.size(); ++i) {
        for (const LandVertex& vertex : LandRing(i)) {
            land[i].push_back(MapPositionOf(vertex.latitude, vertex.longitude));
        }
    }
    return land;
}

void AppendDegrees(std::string& text, double degrees) {
    std::array<char, 32> digits;
    // std::to_chars ignores the locale, so the decimal sign is a point on every system.
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), degrees,
                                      std::chars_format::fixed, 6);
    text.append(digits.data(), result.ptr);
}

}  // namespace

MapPosition MapPositionOf(double latitude, double longitude) {
    return {longitude, -latitude};
}

MapRect MapViewOf(std::span<const MapPoint> points) {
    if (points.empty()) return kWorld;
    const auto [south, north] = std::minmax_element(
        points.begin(), points.end(),
        [](const MapPoint& a, const MapPoint& b) { return a.latitude < b.latitude; });
    const auto [west, east] = std::minmax_element(
        points.begin(), points.end(),
        [](const MapPoint& a, const MapPoint& b) { return a.longitude < b.longitude; });
    // The span is taken on the flat map, not round the world: points at 179 and -179 are 358
    // degrees apart here and give the whole world.
    const double longitudes = east->longitude - west->longitude;
    const double latitudes = north->latitude - south->latitude;
    // Written as a negated test so that a span that is not a number, which fails both comparisons,
    // also gives the whole world.
    if (!(longitudes <= kWholeWorldLongitudes && latitudes <= kWholeWorldLatitudes)) return kWorld;
    MapRect view = {west->longitude, -north->latitude, longitudes, latitudes};
    Widen(view.left, view.width, longitudes * (1 + 2 * kViewGrowth), kWorld.left, kWorld.width);
    Widen(view.top, view.height, latitudes * (1 + 2 * kViewGrowth), kWorld.top, kWorld.height);
    // The margins must be in place before the sides are compared. Points spanning 20 by 2 degrees
    // grow to 24 by 2.4, and the height is then raised to 12. A single point ends with a view of 1
    // by 1 degree. Raising the height last cannot make the width too small again, as it rises only
    // to half the width or to the smallest view.
    Widen(view.left, view.width, std::max(kSmallestView, view.height / 2), kWorld.left,
          kWorld.width);
    Widen(view.top, view.height, std::max(kSmallestView, view.width / 2), kWorld.top,
          kWorld.height);
    return view;
}

std::string MapCoordinatesText(const MapPoint& point) {
    std::string text;
    AppendDegrees(text, point.latitude);
    text.append(", ");
    AppendDegrees(text, point.longitude);
    return text;
}

std::string MapTooltip(const MapPoint& point) {
    return std::string(point.name).append(": ").append(MapCoordinatesText(point));
}

MapDrawing MakeMapDrawing(std::span<const MapPoint> points, std::span<const MapFinding> findings) {
    MapDrawing drawing;
    drawing.view = MapViewOf(points);
    drawing.land = LandOf();
    drawing.graticuleStep = GraticuleStep(drawing.view);
    drawing.graticule = GraticuleOf(drawing.view, drawing.graticuleStep);
    std::vector<bool> flagged(points.size(), false);
    // at() throws for an index outside the list, so the findings must have been made from these
    // same points. Two findings for one point still give one dot.
    for (const MapFinding& finding : findings) flagged.at(finding.point) = true;
    drawing.dots.reserve(points.size());
    // Two passes put the flagged dots last, so that they are drawn on top. Each dot carries its
    // index i, because its place in the dots no longer matches the list.
    for (const bool drawFlagged : {false, true}) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (flagged[i] != drawFlagged) continue;
            drawing.dots.push_back({MapPositionOf(points[i].latitude, points[i].longitude),
                                    MapTooltip(points[i]), drawFlagged, i});
        }
    }
    drawing.legend.push_back({false, "Waypoint"});
    if (!findings.empty()) {
        drawing.legend.push_back({true, "Probably in the wrong place (see the warnings)"});
    }
    return drawing;
}

}  // namespace zentrip::map
