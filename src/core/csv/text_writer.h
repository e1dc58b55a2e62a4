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
// back. Numbers take its decimal separator; a longitude above 0 is followed by " E",
// and a negative zero keeps its "-". A name or notes that holds the field
// separator, begins with a quote, or begins or ends with a blank is quoted,
// its quotes doubled.
void AppendWaypointLine(std::string& text, const WaypointText& waypoint,
                        const TextDialect& dialect);

// The run of plain bytes, printable ASCII but the quote (the same in
// Windows-1252 and in UTF-8), at the start of some bytes: its length, and
// whether it holds the field separator.
struct PlainRun {
    std::size_t length = 0;
    bool holdsSeparator = false;
};

// The longest run of plain bytes at the start of `bytes`.
PlainRun PlainRunAt(std::string_view bytes, char separator);

// Whether the name and the notes of a plain line hold the field separator.
struct PlainSeparators {
    bool inName = false;
    bool inNotes = false;
};

// Appends the line AppendWaypointLine gives for a waypoint whose name and
// notes are plain runs (PlainRunAt gave each whole), written in place at
// once; `held` says what PlainRunAt found of the separator in each.
void AppendPlainLine(std::string& text, const WaypointText& waypoint, PlainSeparators held,
                     const TextDialect& dialect);

// Writes the text of a coordinate, six decimals and ".", with a "-" for a
// value below 0, at `out`, in at most kCoordinateTextRoom bytes; returns its
// end.
using CoordinateTextWriter = char* (*)(char* out, double value);
inline constexpr std::size_t kCoordinateTextRoom = 12;

// A waypoint whose coordinates a CoordinateTextWriter writes.
struct WaypointValues {
    std::string_view name;
    double latitude;
    double longitude;
    std::string_view notes;
};

// AppendPlainLine with the coordinates written by `writer` straight into
// the line, for a writer that formats them itself.
void AppendPlainLine(std::string& text, const WaypointValues& waypoint, CoordinateTextWriter writer,
                     PlainSeparators held, const TextDialect& dialect);

// The two ways AppendWaypointLine takes, which give the same line.
namespace text_lines {
// Field by field, for any waypoint.
void AppendGeneral(std::string& text, const WaypointText& waypoint, const TextDialect& dialect);
// The usual line at once, written in place: a name and notes of printable
// ASCII without a quote, which need no conversion and at most a quote at
// either end. Returns false, with `text` as it was, for any other line.
bool AppendPlain(std::string& text, const WaypointText& waypoint, const TextDialect& dialect);
// PlainRunAt in plain C++, eight bytes at a time, which PlainRunAt is
// where the processor has no sixteen-byte tests.
PlainRun PlainRunInPlainCpp(std::string_view bytes, char separator);
}  // namespace text_lines

}  // namespace zentrip
