#pragma once

// How the text reader takes a waypoint line apart: its fields, cut at the
// delimiter by the quoted-field rule, and what a field gives as a name,
// notes or longitude. Shared by the reading of the classic layout and the
// reading by the columns a heading names. The side of a longitude is the
// dialect's rule (csv/longitude_rule.h).

#include <cstddef>
#include <string>
#include <string_view>

#include "csv/coordinate_parser.h"

namespace zentrip {

// A field as it stands in the line: a quoted one without its quotes, its
// doubled quotes not yet read as one.
struct Field {
    std::string_view text;
    bool quoted = false;
};

// A field, and where the next one starts: kLineEnd when it runs to the end
// of the line.
struct Cut {
    Field field;
    std::size_t next;
};

inline constexpr auto kLineEnd = std::string_view::npos;

// The field that starts at `start`. One that begins with a quote runs to the
// next quote that is not doubled and is followed by the separator or the end
// of the line; without such a quote it is an ordinary field, which runs to
// the next separator.
Cut CutField(std::string_view line, std::size_t start, char separator);

// The field's text, a quoted field's doubled quotes read as one.
std::string_view Unquoted(const Field& field, std::string& scratch);

// A spreadsheet's empty row (",,,"): nothing but blanks and separators.
bool IsEmptyRow(std::string_view line, char separator);

// `text` in Windows-1252, as the waypoint list holds names and notes; text
// that is so already is given back itself.
std::string_view InWindows1252(std::string_view text, Encoding encoding, std::string& scratch);

// A field's text as the file has it, in UTF-8, for messages.
std::string ShownUtf8(const Field& field, Encoding encoding);

// Whether making `text` (Windows-1252) of `before` single-byte put a "?" in
// place of a character; a text that is still `before` itself gained none.
bool GainedMarks(std::string_view before, std::string_view text);

// Whether a field `width` bytes wide, its NUL among them, cuts `text`.
bool IsCut(std::string_view text, std::size_t width);

}  // namespace zentrip
