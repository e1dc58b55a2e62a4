#pragma once

// The program's one waypoint list: the lines of the text file being read and
// the four parallel lists of waypoint records made from them. The text reader
// empties and fills it; the database writer reads it. Entries are numbered
// from 1 without gaps, in the order they were added.

#include <cstddef>
#include <string>
#include <string_view>

namespace zentrip::waypoints {

// Empties all five lists.
void Clear();

// Appends a line to G_TextLines under the next number.
void AddLine(std::string line);
std::size_t LineCount();
// Line n, 1 <= n <= LineCount().
const std::string& Line(std::size_t n);

// Appends a record under the next number. Name and notes are fixed-width
// fields already (see PadField).
void AddRecord(std::string name, double latitude, double longitude, std::string notes);
// The number of entries of G_Latitudes.
std::size_t RecordCount();
// Fields of record n, 1 <= n <= RecordCount().
const std::string& Name(std::size_t n);
double Latitude(std::size_t n);
double Longitude(std::size_t n);
const std::string& Notes(std::size_t n);

// Makes room for `records` records, so that filling the list does not reallocate.
void Reserve(std::size_t records);

}  // namespace zentrip::waypoints

namespace zentrip {

// `text` made exactly `width` characters long: the text, one NUL, then blanks
// up to the width; or, for a text of `width` characters or more, its first
// width - 1 characters and a NUL. `width` is at least 1.
std::string PadField(std::string_view text, int width);

}  // namespace zentrip
