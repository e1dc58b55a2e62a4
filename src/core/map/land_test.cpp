#include "map/land_test.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "map/land_outline.h"

namespace zentrip::map {
namespace {

// The index is a grid of one-degree cells. Each cell knows whether its
// centre is on land and holds every outline edge that comes within the
// margin of it, so a point is tested against a few edges of its own cell:
// the edges crossed on the way from the centre flip the centre's answer,
// and the nearest edge tells whether a point at sea is near the land.
constexpr int kColumns = 360;
constexpr int kRows = 180;
constexpr double kKmPerDegree = 111.195;  // along a meridian, on a sphere of 6371 km
constexpr double kMarginDegrees = kLandMarginKm / kKmPerDegree;

struct Edge {
    float x0, y0, x1, y1;  // longitude, latitude of both ends
};

struct LandIndex {
    std::vector<std::uint8_t> centreOnLand;  // a cell's centre is inside the land
    std::vector<std::uint32_t> firstEdge;    // cell c's edges are [firstEdge[c], firstEdge[c + 1])
    std::vector<Edge> edges;
};

int CellOf(int row, int column) {
    return row * kColumns + column;
}
double CentreLongitude(int column) {
    return -180 + column + 0.5;
}
double CentreLatitude(int row) {
    return -90 + row + 0.5;
}

// The margin in degrees of longitude for a row: wider towards the poles,
// where a degree of longitude is short.
double LongitudeMargin(int row) {
    const double nearestPole = std::max(std::abs(-90.0 + row), std::abs(-90.0 + row + 1));
    const double shrink = std::cos(std::min(nearestPole, 89.9) * std::numbers::pi / 180);
    return std::min(180.0, kMarginDegrees / shrink);
}

// Calls visit(cell, edge) for every cell the edge comes within the margin
// of, the edge moved by a whole turn where it reaches round the 180th
// meridian.
template <typename Visit>
void ForCellsNear(const Edge& edge, Visit visit) {
    const double south = std::min(edge.y0, edge.y1) - kMarginDegrees;
    const double north = std::max(edge.y0, edge.y1) + kMarginDegrees;
    const int firstRow = std::max(0, static_cast<int>(std::floor(south + 90)));
    const int lastRow = std::min(kRows - 1, static_cast<int>(std::floor(north + 90)));
    for (int row = firstRow; row <= lastRow; ++row) {
        const double margin = LongitudeMargin(row);
        const int first = static_cast<int>(std::floor(std::min(edge.x0, edge.x1) - margin + 180));
        const int last =
            std::min(first + kColumns - 1,
                     static_cast<int>(std::floor(std::max(edge.x0, edge.x1) + margin + 180)));
        for (int k = first; k <= last; ++k) {
            const int turns = static_cast<int>(std::floor(static_cast<double>(k) / kColumns));
            const float shift = static_cast<float>(-360 * turns);
            visit(CellOf(row, k - turns * kColumns),
                  Edge{edge.x0 + shift, edge.y0, edge.x1 + shift, edge.y1});
        }
    }
}

template <typename Visit>
void ForEachOutlineEdge(Visit visit) {
    for (std::size_t ring = 0; ring < LandRingCount(); ++ring) {
        const std::span<const LandVertex> vertices = LandRing(ring);
        for (std::size_t i = 1; i < vertices.size(); ++i) {
            visit(Edge{vertices[i - 1].longitude, vertices[i - 1].latitude, vertices[i].longitude,
                       vertices[i].latitude});
        }
    }
}

void FillEdges(LandIndex& index) {
    std::vector<std::uint32_t> counts(kRows * kColumns + 1, 0);
    ForEachOutlineEdge([&](const Edge& edge) {
        ForCellsNear(edge, [&](int cell, const Edge&) { ++counts[cell + 1]; });
    });
    for (std::size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
    index.firstEdge = counts;
    index.edges.resize(counts.back());
    ForEachOutlineEdge([&](const Edge& edge) {
        ForCellsNear(edge,
                     [&](int cell, const Edge& moved) { index.edges[counts[cell]++] = moved; });
    });
}

// Each row's centres by one scan along its middle latitude: the outline's
// crossings of that latitude, west of a centre, are odd in number for a
// centre on land.
void FillCentres(LandIndex& index) {
    index.centreOnLand.assign(kRows * kColumns, 0);
    std::vector<double> crossings;
    for (int row = 0; row < kRows; ++row) {
        const double y = CentreLatitude(row);
        crossings.clear();
        ForEachOutlineEdge([&](const Edge& e) {
            if ((e.y0 > y) != (e.y1 > y)) {
                crossings.push_back(e.x0 + (y - e.y0) / (e.y1 - e.y0) * (e.x1 - e.x0));
            }
        });
        std::sort(crossings.begin(), crossings.end());
        std::size_t west = 0;
        for (int column = 0; column < kColumns; ++column) {
            const double x = CentreLongitude(column);
            while (west < crossings.size() && crossings[west] < x) ++west;
            index.centreOnLand[CellOf(row, column)] = west % 2;
        }
    }
}

LandIndex MakeIndex() {
    LandIndex index;
    FillCentres(index);
    FillEdges(index);
    return index;
}

const LandIndex& Index() {
    static const LandIndex index = MakeIndex();
    return index;
}

double Cross(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Whether the way from (cx, cy) to (px, py) crosses the edge; an end of the
// edge on the way counts as lying to its right, so that the two edges
// meeting there count once together.
bool Crosses(const Edge& e, double cx, double cy, double px, double py) {
    const bool firstLeft = Cross(cx, cy, px, py, e.x0, e.y0) > 0;
    const bool secondLeft = Cross(cx, cy, px, py, e.x1, e.y1) > 0;
    if (firstLeft == secondLeft) return false;
    const bool centreLeft = Cross(e.x0, e.y0, e.x1, e.y1, cx, cy) > 0;
    const bool pointLeft = Cross(e.x0, e.y0, e.x1, e.y1, px, py) > 0;
    return centreLeft != pointLeft;
}

// The square of the distance in km from the point to the edge, on a plane
// that is true to scale at the point.
double SquaredKmTo(const Edge& e, double latitude, double longitude, double kmPerLongitude) {
    const double ax = (e.x0 - longitude) * kmPerLongitude;
    const double ay = (e.y0 - latitude) * kKmPerDegree;
    const double bx = (e.x1 - longitude) * kmPerLongitude;
    const double by = (e.y1 - latitude) * kKmPerDegree;
    const double dx = bx - ax;
    const double dy = by - ay;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0) : 0.0;
    const double x = ax + t * dx;
    const double y = ay + t * dy;
    return x * x + y * y;
}

double WrappedLongitude(double longitude) {
    if (longitude >= -180 && longitude <= 180) return longitude;
    const double wrapped = std::fmod(longitude + 180, 360.0);
    return (wrapped < 0 ? wrapped + 360 : wrapped) - 180;
}

}  // namespace

void PrepareLandTest() {
    Index();
}

bool OnLand(double latitude, double longitude) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) return false;
    latitude = std::clamp(latitude, -90.0, 90.0);
    longitude = WrappedLongitude(longitude);
    const int row = std::min(kRows - 1, static_cast<int>(latitude + 90));
    const int column = std::min(kColumns - 1, static_cast<int>(longitude + 180));
    const LandIndex& index = Index();
    const int cell = CellOf(row, column);
    const std::span<const Edge> edges(index.edges.data() + index.firstEdge[cell],
                                      index.edges.data() + index.firstEdge[cell + 1]);
    bool inside = index.centreOnLand[cell] != 0;
    const double cx = CentreLongitude(column);
    const double cy = CentreLatitude(row);
    for (const Edge& edge : edges) {
        if (Crosses(edge, cx, cy, longitude, latitude)) inside = !inside;
    }
    if (inside) return true;
    const double kmPerLongitude = kKmPerDegree * std::cos(latitude * std::numbers::pi / 180);
    constexpr double kMarginSquared = kLandMarginKm * kLandMarginKm;
    return std::any_of(edges.begin(), edges.end(), [&](const Edge& edge) {
        return SquaredKmTo(edge, latitude, longitude, kmPerLongitude) <= kMarginSquared;
    });
}

}  // namespace zentrip::map
