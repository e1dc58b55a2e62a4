#include "waypoints/waypoint_list.h"

#include <cassert>
#include <vector>

#include "platform/file_access.h"
#include "shared_values.h"

namespace zentrip::waypoints {

namespace {

// Texts of any length, back to back, with where each one ends.
struct TextList {
    std::string bytes;
    std::vector<std::size_t> ends;
};

// Texts of one width, back to back.
struct FieldList {
    std::size_t width;
    std::string bytes;

    std::size_t size() const { return bytes.size() / width; }
    // Appends `text` cut or filled up with zero bytes to the width.
    void AddCopy(std::string_view text) {
        const std::string_view kept = text.substr(0, width);
        bytes += kept;
        bytes.append(width - kept.size(), '\0');
    }
    // Appends `text` made fixed-width as PadField makes it.
    void AddPadded(std::string_view text) { AppendPaddedField(bytes, text, width); }
};

// Room for `size` bytes, backed by large pages where the system can: the
// lists of a big file run to megabytes.
void ReserveLarge(std::string& bytes, std::size_t size) {
    bytes.reserve(size);
    PreferLargePages(bytes.data(), bytes.capacity());
}

// Entry n of each list is element n - 1.
TextList G_TextLines;
FieldList G_WaypointNames{G_NameLength, {}};
std::vector<double> G_Latitudes;
std::vector<double> G_Longitudes;
FieldList G_WaypointNotes{G_NotesLength, {}};

template <typename List>
auto Entry(const List& list, std::size_t n) {
    assert(n >= 1 && n <= list.size());
    return list[n - 1];
}

std::string_view Entry(const FieldList& list, std::size_t n) {
    assert(n >= 1 && n <= list.size());
    return std::string_view(list.bytes).substr((n - 1) * list.width, list.width);
}

}  // namespace

void Clear() {
    G_TextLines.bytes.clear();
    G_TextLines.ends.clear();
    G_WaypointNames.bytes.clear();
    G_Latitudes.clear();
    G_Longitudes.clear();
    G_WaypointNotes.bytes.clear();
}

void AddLine(std::string_view line) {
    G_TextLines.bytes += line;
    G_TextLines.ends.push_back(G_TextLines.bytes.size());
}

std::size_t LineCount() {
    return G_TextLines.ends.size();
}

std::string_view Line(std::size_t n) {
    assert(n >= 1 && n <= LineCount());
    const std::size_t start = n == 1 ? 0 : G_TextLines.ends[n - 2];
    return std::string_view(G_TextLines.bytes).substr(start, G_TextLines.ends[n - 1] - start);
}

void AddRecord(std::string_view name, double latitude, double longitude, std::string_view notes) {
    G_WaypointNames.AddCopy(name);
    G_Latitudes.push_back(latitude);
    G_Longitudes.push_back(longitude);
    G_WaypointNotes.AddCopy(notes);
}

void AddPaddedRecord(std::string_view name, double latitude, double longitude,
                     std::string_view notes) {
    G_WaypointNames.AddPadded(name);
    G_Latitudes.push_back(latitude);
    G_Longitudes.push_back(longitude);
    G_WaypointNotes.AddPadded(notes);
}

std::size_t RecordCount() {
    return G_Latitudes.size();
}
std::string_view Name(std::size_t n) {
    return Entry(G_WaypointNames, n);
}
double Latitude(std::size_t n) {
    return Entry(G_Latitudes, n);
}
double Longitude(std::size_t n) {
    return Entry(G_Longitudes, n);
}
std::string_view Notes(std::size_t n) {
    return Entry(G_WaypointNotes, n);
}

void Reserve(std::size_t records, std::size_t lineBytes) {
    ReserveLarge(G_TextLines.bytes, lineBytes);
    G_TextLines.ends.reserve(records);
    ReserveLarge(G_WaypointNames.bytes, records * G_WaypointNames.width);
    G_Latitudes.reserve(records);
    G_Longitudes.reserve(records);
    ReserveLarge(G_WaypointNotes.bytes, records * G_WaypointNotes.width);
}

}  // namespace zentrip::waypoints

namespace zentrip {

std::string PadField(std::string_view text, int width) {
    std::string field;
    field.reserve(static_cast<std::size_t>(width));
    AppendPaddedField(field, text, static_cast<std::size_t>(width));
    return field;
}

void AppendPaddedField(std::string& out, std::string_view text, std::size_t width) {
    // The text and its NUL, then blanks up to the width.
    const std::string_view kept = text.substr(0, width - 1);
    out += kept;
    out += '\0';
    out.append(width - 1 - kept.size(), ' ');
}

}  // namespace zentrip
