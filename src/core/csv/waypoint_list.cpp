#include "csv/waypoint_list.h"

#include <cassert>
#include <vector>

namespace zentrip::waypoints {

namespace {

// Entry n of each list is element n - 1.
std::vector<std::string> G_TextLines;
std::vector<std::string> G_WaypointNames;
std::vector<double> G_Latitudes;
std::vector<double> G_Longitudes;
std::vector<std::string> G_WaypointNotes;

template <typename List>
const auto& Entry(const List& list, std::size_t n) {
    assert(n >= 1 && n <= list.size());
    return list[n - 1];
}

}  // namespace

void Clear() {
    G_TextLines.clear();
    G_WaypointNames.clear();
    G_Latitudes.clear();
    G_Longitudes.clear();
    G_WaypointNotes.clear();
}

void AddLine(std::string line) { G_TextLines.push_back(std::move(line)); }
std::size_t LineCount() { return G_TextLines.size(); }
const std::string& Line(std::size_t n) { return Entry(G_TextLines, n); }

void AddRecord(std::string name, double latitude, double longitude, std::string notes) {
    G_WaypointNames.push_back(std::move(name));
    G_Latitudes.push_back(latitude);
    G_Longitudes.push_back(longitude);
    G_WaypointNotes.push_back(std::move(notes));
}

std::size_t RecordCount() { return G_Latitudes.size(); }
const std::string& Name(std::size_t n) { return Entry(G_WaypointNames, n); }
double Latitude(std::size_t n) { return Entry(G_Latitudes, n); }
double Longitude(std::size_t n) { return Entry(G_Longitudes, n); }
const std::string& Notes(std::size_t n) { return Entry(G_WaypointNotes, n); }

void Reserve(std::size_t records) {
    G_TextLines.reserve(records);
    G_WaypointNames.reserve(records);
    G_Latitudes.reserve(records);
    G_Longitudes.reserve(records);
    G_WaypointNotes.reserve(records);
}

}  // namespace zentrip::waypoints

namespace zentrip {

std::string PadField(std::string_view text, int width) {
    const auto size = static_cast<std::size_t>(width);
    // One allocation: blanks of the full width, then the text and its NUL.
    std::string field(size, ' ');
    const std::string_view kept = text.substr(0, size - 1);
    kept.copy(field.data(), kept.size());
    field[kept.size()] = '\0';
    return field;
}

}  // namespace zentrip
