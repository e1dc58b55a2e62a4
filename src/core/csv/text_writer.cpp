#include "csv/text_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "csv/text_lines.h"
#include "text/plain_runs.h"
#include "text/windows1252.h"

namespace zentrip {

namespace {

// Appends Windows-1252 `text` as UTF-8; ASCII, the usual case, as it is.
void AppendUtf8(std::string& out, std::string_view text) {
    AppendWindows1252AsUtf8(out, text);
}

// The reader trims each line and splits it at the separator, and a field
// that begins with a quote may be read as quoted: such texts go in quotes.
bool NeedsQuotes(std::string_view text, char separator) {
    if (text.empty()) return false;
    return text.front() == '"' || text.front() == ' ' || text.back() == ' ' ||
           text.find(separator) != std::string_view::npos;
}

void AppendTextField(std::string& out, std::string_view text, char separator) {
    if (!NeedsQuotes(text, separator)) {
        AppendUtf8(out, text);
        return;
    }
    out += '"';
    for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
        AppendUtf8(out, text.substr(0, quote + 1));
        out += '"';
        text.remove_prefix(quote + 1);
    }
    AppendUtf8(out, text);
    out += '"';
}

// The most that PutCoordinates writes besides the two coordinate texts: a
// sign before each, three separators and " E".
constexpr std::size_t kCoordinatesExtras = 2 + 3 + 2;
constexpr std::string_view kEast = " E";
constexpr std::string_view kLineEnd = "\r\n";

// The decimal point of the coordinate text [first, end) as `decimal`.
void PutDecimal(char* first, char* end, char decimal) {
    if (decimal == '.') return;
    if (void* point = std::memchr(first, '.', static_cast<std::size_t>(end - first)))
        *static_cast<char*>(point) = decimal;
}

char* PutCoordinate(char* out, double value, std::string_view formatted, char decimal) {
    // "-0.000000" reads back as a negative zero; "0.000000" would not.
    if (std::signbit(value) && !formatted.starts_with('-')) *out++ = '-';
    std::memcpy(out, formatted.data(), formatted.size());
    PutDecimal(out, out + formatted.size(), decimal);
    return out + formatted.size();
}

// The same with the text written in place by `writer`, which writes a "-"
// before the digits of a value below 0.
char* PutCoordinate(char* out, double value, const CoordinateWriter& writer, char decimal) {
    if (std::signbit(value) && !(value < 0)) *out++ = '-';
    char* end = writer.write(out, value);
    PutDecimal(out, end, decimal);
    return end;
}

// Writes the part of the line between name and notes at `out`: the
// separators and the two coordinates, their texts as given or written by a
// CoordinateWriter; returns its end.
template <typename CoordinateText>
char* PutCoordinates(char* out, double latitude, const CoordinateText& latitudeText,
                     double longitude, const CoordinateText& longitudeText,
                     const TextDialect& dialect) {
    const char separator = dialect.FieldSeparator();
    const char decimal = dialect.DecimalSeparator();
    *out++ = separator;
    out = PutCoordinate(out, latitude, latitudeText, decimal);
    *out++ = separator;
    out = PutCoordinate(out, longitude, longitudeText, decimal);
    // The West rule reads a bare positive longitude as west.
    if (longitude > 0 && dialect.longitudes == LongitudeRule::West)
        out = std::copy(kEast.begin(), kEast.end(), out);
    *out++ = separator;
    return out;
}

char* PutCoordinates(char* out, const WaypointText& waypoint, const TextDialect& dialect) {
    return PutCoordinates(out, waypoint.latitude, waypoint.latitudeText, waypoint.longitude,
                          waypoint.longitudeText, dialect);
}

std::size_t CoordinatesRoom(const WaypointText& waypoint) {
    return waypoint.latitudeText.size() + waypoint.longitudeText.size() + kCoordinatesExtras;
}

void AppendCoordinates(std::string& text, const WaypointText& waypoint,
                       const TextDialect& dialect) {
    const std::size_t start = text.size();
    text.resize(start + CoordinatesRoom(waypoint));
    const char* end = PutCoordinates(text.data() + start, waypoint, dialect);
    text.resize(static_cast<std::size_t>(end - text.data()));
}

// The most bytes a text field takes in a line: three a byte in UTF-8 (a
// doubled quote takes two) and the two quotes around it.
std::size_t TextFieldRoom(std::string_view text) {
    return 3 * text.size() + 2;
}

// AppendTextField written at `out`, which has TextFieldRoom(text) bytes;
// returns its end.
char* PutTextField(char* out, std::string_view text, char separator) {
    if (!NeedsQuotes(text, separator)) return PutWindows1252AsUtf8(text, out);
    *out++ = '"';
    for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
        out = PutWindows1252AsUtf8(text.substr(0, quote + 1), out);
        *out++ = '"';
        text.remove_prefix(quote + 1);
    }
    out = PutWindows1252AsUtf8(text, out);
    *out++ = '"';
    return out;
}

// How a plain field goes into a line: as it is, or in quotes when
// NeedsQuotes asks for them.
enum class PlainField { kAsItIs, kInQuotes };

PlainField HowPlainFieldGoes(std::string_view field, bool holdsSeparator) {
    if (field.empty()) return PlainField::kAsItIs;
    const bool quoted = holdsSeparator || field.front() == ' ' || field.back() == ' ';
    return quoted ? PlainField::kInQuotes : PlainField::kAsItIs;
}

// Writes a plain field at `out` as HowPlainFieldGoes found it must go;
// returns its end.
char* PutPlainField(char* out, std::string_view field, PlainField how) {
    if (how == PlainField::kInQuotes) *out++ = '"';
    std::memcpy(out, field.data(), field.size());
    out += field.size();
    if (how == PlainField::kInQuotes) *out++ = '"';
    return out;
}

// The most a plain field adds to its bytes: its two quotes.
constexpr std::size_t kPlainFieldExtras = 2;

// A plain line at once: room made for the longest it can be, the fields
// written in place, then the room cut to what was written.
template <typename CoordinateText>
void AppendPlainLineWith(std::string& text, std::string_view name, double latitude,
                         const CoordinateText& latitudeText, double longitude,
                         const CoordinateText& longitudeText, std::string_view notes,
                         std::size_t coordinatesRoom, text_lines::PlainSeparators held,
                         const TextDialect& dialect) {
    const PlainField nameGoes = HowPlainFieldGoes(name, held.inName);
    const PlainField notesGoes = HowPlainFieldGoes(notes, held.inNotes);
    const std::size_t start = text.size();
    text.resize(start + name.size() + coordinatesRoom + notes.size() + 2 * kPlainFieldExtras +
                kLineEnd.size());
    char* out = PutPlainField(text.data() + start, name, nameGoes);
    out = PutCoordinates(out, latitude, latitudeText, longitude, longitudeText, dialect);
    out = PutPlainField(out, notes, notesGoes);
    out = std::copy(kLineEnd.begin(), kLineEnd.end(), out);
    text.resize(static_cast<std::size_t>(out - text.data()));
}

// Whether the text at the start of `field` is the plain run at its start:
// the run ends at a byte that ends the text (mostly the zero after it) or
// at the field's end. Such is the usual field, which is scanned once.
bool IsPlainField(std::string_view field, const PlainRun& run) {
    return run.length == field.size() || !IsWindows1252TextByte(field[run.length]);
}

// The text at the start of `field` (see LeadingText), of which PlainRunAt
// found `run`: the scan goes on from the run's end.
std::string_view TextAfterRun(std::string_view field, const PlainRun& run) {
    return field.substr(0, run.length + PrintableWindows1252RunLength(field.substr(run.length)));
}

// The line AppendGeneral gives for name and notes of any text, written in
// place at once: room made for the longest it can be, the fields converted
// and quoted into it, then the room cut to what was written.
void AppendConvertedLine(std::string& text, const text_lines::PlainValues& waypoint,
                         const CoordinateWriter& writer, const TextDialect& dialect) {
    const char separator = dialect.FieldSeparator();
    const std::size_t start = text.size();
    text.resize(start + TextFieldRoom(waypoint.name) + 2 * writer.room + kCoordinatesExtras +
                TextFieldRoom(waypoint.notes) + kLineEnd.size());
    char* out = PutTextField(text.data() + start, waypoint.name, separator);
    out = PutCoordinates(out, waypoint.latitude, writer, waypoint.longitude, writer, dialect);
    out = PutTextField(out, waypoint.notes, separator);
    out = std::copy(kLineEnd.begin(), kLineEnd.end(), out);
    text.resize(static_cast<std::size_t>(out - text.data()));
}

}  // namespace

namespace text_lines {

void AppendGeneral(std::string& text, const WaypointText& waypoint, const TextDialect& dialect) {
    const char separator = dialect.FieldSeparator();
    AppendTextField(text, waypoint.name, separator);
    AppendCoordinates(text, waypoint, dialect);
    AppendTextField(text, waypoint.notes, separator);
    text += kLineEnd;
}

bool AppendPlain(std::string& text, const WaypointText& waypoint, const TextDialect& dialect) {
    const char separator = dialect.FieldSeparator();
    const PlainRun name = PlainRunAt(waypoint.name, separator);
    const PlainRun notes = PlainRunAt(waypoint.notes, separator);
    if (name.length != waypoint.name.size() || notes.length != waypoint.notes.size()) return false;
    AppendPlainLineWith(text, waypoint.name, waypoint.latitude, waypoint.latitudeText,
                        waypoint.longitude, waypoint.longitudeText, waypoint.notes,
                        CoordinatesRoom(waypoint), {name.holdsSeparator, notes.holdsSeparator},
                        dialect);
    return true;
}

void AppendPlainLine(std::string& text, const PlainValues& waypoint, const CoordinateWriter& writer,
                     PlainSeparators held, const TextDialect& dialect) {
    AppendPlainLineWith(text, waypoint.name, waypoint.latitude, writer, waypoint.longitude, writer,
                        waypoint.notes, 2 * writer.room + kCoordinatesExtras, held, dialect);
}

}  // namespace text_lines

void AppendWaypointLine(std::string& text, const WaypointText& waypoint,
                        const TextDialect& dialect) {
    // Most lines have nothing to quote or convert and go at once, written in
    // place; the others take the general way, field by field.
    if (!text_lines::AppendPlain(text, waypoint, dialect))
        text_lines::AppendGeneral(text, waypoint, dialect);
}

void AppendWaypointLine(std::string& text, const WaypointFields& waypoint,
                        const CoordinateWriter& writer, const TextDialect& dialect) {
    const char separator = dialect.FieldSeparator();
    const PlainRun name = PlainRunAt(waypoint.nameField, separator);
    const PlainRun notes = PlainRunAt(waypoint.notesField, separator);
    if (IsPlainField(waypoint.nameField, name) && IsPlainField(waypoint.notesField, notes)) {
        text_lines::AppendPlainLine(
            text,
            {waypoint.nameField.substr(0, name.length), waypoint.latitude, waypoint.longitude,
             waypoint.notesField.substr(0, notes.length)},
            writer, {name.holdsSeparator, notes.holdsSeparator}, dialect);
        return;
    }
    AppendConvertedLine(text,
                        {TextAfterRun(waypoint.nameField, name), waypoint.latitude,
                         waypoint.longitude, TextAfterRun(waypoint.notesField, notes)},
                        writer, dialect);
}

}  // namespace zentrip
