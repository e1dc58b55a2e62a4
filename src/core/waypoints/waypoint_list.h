#pragma once

// The program's one waypoint list: the lines of the text file being read and
// the four parallel lists of waypoint records made from them. The text reader
// empties and fills it; the database writer reads it. Entries are numbered
// from 1 without gaps, in the order they were added.
//
// Each list keeps its texts back to back in one buffer, so that filling it
// costs a few allocations rather than one a text. The views that Line, Name
// and Notes return stay valid until the next change to the list.

#include <cstddef>
#include <string>
#include <string_view>

namespace zentrip::waypoints {

// Empties all five lists.
void Clear();

// Appends a line to G_TextLines under the next number.
void AddLine(std::string_view line);
std::size_t LineCount();
// Line n, 1 <= n <= LineCount().
std::string_view Line(std::size_t n);

// Appends a record under the next number. Name and notes are fixed-width
// fields already (see PadField); a longer one is cut to the width, a shorter
// one filled up with zero bytes.
void AddRecord(std::string_view name, double latitude, double longitude, std::string_view notes);
// Appends a record whose name and notes are the texts `name` and `notes`
// made fixed-width as PadField makes them, padded straight into the list.
void AddPaddedRecord(std::string_view name, double latitude, double longitude,
                     std::string_view notes);
// The number of entries of G_Latitudes.
std::size_t RecordCount();
// Fields of record n, 1 <= n <= RecordCount(); the name is G_NameLength
// bytes, the notes G_NotesLength.
std::string_view Name(std::size_t n);
double Latitude(std::size_t n);
double Longitude(std::size_t n);
std::string_view Notes(std::size_t n);

// Makes room for `records` records and lines, and for `lineBytes` bytes of
// line text, so that filling the list does not reallocate.
void Reserve(std::size_t records, std::size_t lineBytes = 0);

}  // namespace zentrip::waypoints

namespace zentrip {

// `text` made exactly `width` characters long: the text, one NUL, then blanks
// up to the width; or, for a text of `width` characters or more, its first
// width - 1 characters and a NUL. `width` is at least 1.
std::string PadField(std::string_view text, int width);

// Appends PadField(text, width) to `out` without making the field apart.
void AppendPaddedField(std::string& out, std::string_view text, std::size_t width);

}  // namespace zentrip
