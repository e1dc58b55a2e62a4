#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "csv/text_dialect.h"

namespace zentrip {

// One waypoint as the text writer takes it: name and notes in Windows-1252,
// each coordinate as its value and as its text with six decimals and ".".
struct WaypointText {
    std::string_view name;
    double latitude;
    std::string_view latitudeText;
    double longitude;
    std::string_view longitudeText;
    std::string_view notes;
};

// Appends the waypoint's line, in UTF-8, to `text`: name, latitude,
// longitude and notes with the dialect's field separator between them and CR
// LF at the end, written so that the text reader gives the same waypoint
// back. Numbers take its decimal separator; a longitude above 0 is followed
// by " E" under the West longitude rule and stands bare under Signed, and a
// negative zero keeps its "-". A name or notes that holds the
// field separator, begins with a quote, or begins or ends with a blank is
// quoted, its quotes doubled.
void AppendWaypointLine(std::string& text, const WaypointText& waypoint,
                        const TextDialect& dialect);

// Writes the text of a coordinate, six decimals and ".", with a "-" for a
// value below 0, at `out`, in at most `room` bytes; returns its end.
struct CoordinateWriter {
    char* (*write)(char* out, double value);
    std::size_t room;
};

// A waypoint as fixed-width fields hold it: the name and the notes are the
// Windows-1252 text at the start of each field (see LeadingText), the
// coordinates values that a CoordinateWriter writes.
struct WaypointFields {
    std::string_view nameField;
    double latitude;
    double longitude;
    std::string_view notesField;
};

// AppendWaypointLine of a waypoint in fields, the coordinates written by
// `writer` straight into the line. The usual fields, plain text that needs
// no conversion, are scanned once each.
void AppendWaypointLine(std::string& text, const WaypointFields& waypoint,
                        const CoordinateWriter& writer, const TextDialect& dialect);

}  // namespace zentrip
