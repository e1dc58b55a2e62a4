#pragma once

// The ways the line writer takes (see text_writer.h), which give the same
// lines; for the writer and its tests.

#include <string>

#include "csv/text_writer.h"

namespace zentrip::text_lines {

// Whether the name and the notes of a plain line hold the field separator.
struct PlainSeparators {
    bool inName = false;
    bool inNotes = false;
};

// A waypoint whose name and notes are plain runs (PlainRunAt gave each
// whole) and whose coordinates a CoordinateWriter writes.
struct PlainValues {
    std::string_view name;
    double latitude;
    double longitude;
    std::string_view notes;
};

// Field by field, for any waypoint.
void AppendGeneral(std::string& text, const WaypointText& waypoint, const TextDialect& dialect);
// The usual line at once, written in place: a name and notes of printable
// ASCII without a quote, which need no conversion and at most a quote at
// either end. Returns false, with `text` as it was, for any other line.
bool AppendPlain(std::string& text, const WaypointText& waypoint, const TextDialect& dialect);
// The line AppendGeneral gives for plain values, written in place at once
// with the coordinates written by `writer`; `held` says what PlainRunAt
// found of the separator in each.
void AppendPlainLine(std::string& text, const PlainValues& waypoint, const CoordinateWriter& writer,
                     PlainSeparators held, const TextDialect& dialect);

}  // namespace zentrip::text_lines
