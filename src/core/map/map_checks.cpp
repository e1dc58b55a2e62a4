/*
 * Finds waypoints whose coordinates are almost certainly wrong and words a warning for each.
 * CheckMapPoints runs CheckMapPoint over a list and stores the index of each point with a problem,
 * so a finding has a meaning only beside the same, unchanged list. MapFindingText puts PlaceText's
 * label in front of the reason.
 */
#include "map/map_checks.h"

#include "map/land_test.h"

namespace zentrip::map {

std::optional<MapProblem> CheckMapPoint(double latitude, double longitude, bool readAsWest) {
    if (latitude == 0 && longitude == 0) return MapProblem::AtZero;
    // The land searches run only when the west rule made the longitude negative. 47.4, -8.5 is in
    // the Atlantic and 47.4, 8.5 in Switzerland, so that point gives EastMeant.
    if (readAsWest && !OnLand(latitude, longitude) && OnLand(latitude, -longitude)) {
        return MapProblem::EastMeant;
    }
    return std::nullopt;
}

std::vector<MapFinding> CheckMapPoints(std::span<const MapPoint> points) {
    std::vector<MapFinding> findings;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (const std::optional<MapProblem> problem =
                CheckMapPoint(points[i].latitude, points[i].longitude, points[i].readAsWest)) {
            findings.push_back({i, *problem});
        }
    }
    return findings;
}

std::string PlaceText(const MapPoint& point) {
    std::string text = point.placeKind == PlaceKind::Line ? "line " : "waypoint ";
    return text.append(std::to_string(point.place)).append(" \"").append(point.name).append("\"");
}

std::string MapFindingText(const MapPoint& point, MapProblem problem) {
    switch (problem) {
        case MapProblem::EastMeant:
            return PlaceText(point).append(
                ": in the sea as read (west); read as east it lies on land: was east meant?");
        case MapProblem::AtZero:
            return PlaceText(point).append(
                " is at 0,0, where a coordinate that could not be read is stored");
    }
    return PlaceText(point);
}

}  // namespace zentrip::map
