/*
 * Keeps the waypoint list in memory for the whole process: the lines of text, and the records as
 * four parallel lists of names, latitudes, longitudes and notes. Both ways of adding a record
 * append one element to each of the four, so one number finds all parts of a record. Texts lie
 * back to back in shared buffers, and readers get views into them, which hold only until the next
 * addition, Reserve or Clear.
 */
#include "csv/waypoint_list.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "shared_values.h"

namespace zentrip::waypoints {

namespace {

// Texts of any length, back to back, with where each one ends.
struct TextList {
    std::string bytes;
    // Offset in bytes just past each text, which is also where the next one starts.
    std::vector<std::size_t> ends;
};

// Texts of one width, back to back.
struct FieldList {
    std::size_t width;
    std::string bytes;

    std::size_t size() const { return bytes.size() / width; }
    // Room for one more field at the end, filled by the caller.
    std::span<char> Append() {
        // The span points into bytes, so it must be filled before the next Append, which may move
        // the buffer.
        bytes.resize(bytes.size() + width);
        return std::span<char>(bytes).last(width);
    }
};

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

// Chosen over the template for a FieldList, which has no operator[]; the view spans the full
// width, padding included.
std::string_view Entry(const FieldList& list, std::size_t n) {
    assert(n >= 1 && n <= list.size());
    return std::string_view(list.bytes).substr((n - 1) * list.width, list.width);
}

// `text` cut or filled up with zero bytes to the field's width.
void CopyField(std::string_view text, std::span<char> field) {
    // A text as long as the field or longer leaves no zero byte: "abcdef" in four bytes is "abcd".
    const std::string_view kept = text.substr(0, field.size());
    std::fill(std::copy(kept.begin(), kept.end(), field.begin()), field.end(), '\0');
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
    CopyField(name, G_WaypointNames.Append());
    G_Latitudes.push_back(latitude);
    G_Longitudes.push_back(longitude);
    CopyField(notes, G_WaypointNotes.Append());
}

void AddPaddedRecord(std::string_view name, double latitude, double longitude,
                     std::string_view notes) {
    PadFieldInto(name, G_WaypointNames.Append());
    G_Latitudes.push_back(latitude);
    G_Longitudes.push_back(longitude);
    PadFieldInto(notes, G_WaypointNotes.Append());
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
    G_TextLines.bytes.reserve(lineBytes);
    // Room for one line a record; further lines still fit, as the vector grows.
    G_TextLines.ends.reserve(records);
    G_WaypointNames.bytes.reserve(records * G_WaypointNames.width);
    G_Latitudes.reserve(records);
    G_Longitudes.reserve(records);
    G_WaypointNotes.bytes.reserve(records * G_WaypointNotes.width);
}

}  // namespace zentrip::waypoints

namespace zentrip {

std::string PadField(std::string_view text, int width) {
    std::string field(static_cast<std::size_t>(width), ' ');
    PadFieldInto(text, field);
    return field;
}

void PadFieldInto(std::string_view text, std::span<char> field) {
    // Blanks of the full width, then the text and its NUL over them.
    std::fill(field.begin(), field.end(), ' ');
    // One byte is kept for the NUL, so the field must not be empty. In five bytes "ab" becomes
    // "ab", NUL and two blanks, and "abcdef" becomes "abcd" and NUL.
    const std::string_view kept = text.substr(0, field.size() - 1);
    std::copy(kept.begin(), kept.end(), field.begin());
    field[kept.size()] = '\0';
}

}  // namespace zentrip
