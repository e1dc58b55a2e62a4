#include "csv/text_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "csv/delimiter.h"
#include "text/byte_words.h"
#include "text/windows1252.h"

namespace zentrip {

namespace {

// Appends Windows-1252 `text` as UTF-8; ASCII, the usual case, as it is.
void AppendUtf8(std::string& out, std::string_view text) {
    if (IsAscii(text)) {
        out += text;
    } else {
        out += Windows1252ToUtf8(text);
    }
}

// The reader trims each line and splits it at the separator, and a field
// that begins with a quote may be read as quoted: such texts go in quotes.
bool NeedsQuotes(std::string_view text) {
    if (text.empty()) return false;
    return text.front() == '"' || text.front() == ' ' || text.back() == ' ' ||
           text.find(FieldSeparator()) != std::string_view::npos;
}

void AppendTextField(std::string& out, std::string_view text) {
    if (!NeedsQuotes(text)) {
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

char* PutCoordinate(char* out, double value, std::string_view formatted, char decimal) {
    // "-0.000000" reads back as a negative zero; "0.000000" would not.
    if (std::signbit(value) && !formatted.starts_with('-')) *out++ = '-';
    std::memcpy(out, formatted.data(), formatted.size());
    if (decimal != '.') {
        if (void* point = std::memchr(out, '.', formatted.size()))
            *static_cast<char*>(point) = decimal;
    }
    return out + formatted.size();
}

// Writes the part of the line between name and notes at `out`: the
// separators and the two coordinates; returns its end.
char* PutCoordinates(char* out, const WaypointText& waypoint, char separator) {
    const char decimal = DecimalSeparator();
    *out++ = separator;
    out = PutCoordinate(out, waypoint.latitude, waypoint.latitudeText, decimal);
    *out++ = separator;
    out = PutCoordinate(out, waypoint.longitude, waypoint.longitudeText, decimal);
    // The reader takes a bare positive longitude as west.
    if (waypoint.longitude > 0) out = std::copy(kEast.begin(), kEast.end(), out);
    *out++ = separator;
    return out;
}

std::size_t CoordinatesRoom(const WaypointText& waypoint) {
    return waypoint.latitudeText.size() + waypoint.longitudeText.size() + kCoordinatesExtras;
}

void AppendCoordinates(std::string& text, const WaypointText& waypoint, char separator) {
    const std::size_t start = text.size();
    text.resize(start + CoordinatesRoom(waypoint));
    const char* end = PutCoordinates(text.data() + start, waypoint, separator);
    text.resize(static_cast<std::size_t>(end - text.data()));
}

// A byte that a plain field may hold: printable ASCII but for the quote,
// the same in Windows-1252 and in UTF-8.
bool IsPlainByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 32 && byte <= 126 && c != '"';
}

// How a plain field goes into a line: as it is, or in quotes when
// NeedsQuotes asks for them.
enum class PlainField { kAsItIs, kInQuotes };

PlainField HowPlainFieldGoes(const PlainRun& field) {
    if (field.text.empty()) return PlainField::kAsItIs;
    const bool quoted =
        field.holdsSeparator || field.text.front() == ' ' || field.text.back() == ' ';
    return quoted ? PlainField::kInQuotes : PlainField::kAsItIs;
}

// The bytes that end a plain run: any that IsPlainByte refuses.
std::uint64_t RunStops(std::uint64_t word) {
    return byte_words::Unprintable(word) | byte_words::Equal(word, '"');
}

PlainRun PlainRunByteByByte(std::string_view bytes, char separator) {
    std::size_t length = 0;
    bool separators = false;
    for (; length < bytes.size() && IsPlainByte(bytes[length]); ++length)
        separators |= bytes[length] == separator;
    return {bytes.substr(0, length), separators};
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

}  // namespace

namespace text_lines {

void AppendGeneral(std::string& text, const WaypointText& waypoint) {
    const char separator = FieldSeparator();
    AppendTextField(text, waypoint.name);
    AppendCoordinates(text, waypoint, separator);
    AppendTextField(text, waypoint.notes);
    text += kLineEnd;
}

bool AppendPlain(std::string& text, const WaypointText& waypoint) {
    const PlainRun name = PlainRunAt(waypoint.name);
    const PlainRun notes = PlainRunAt(waypoint.notes);
    if (name.text.size() != waypoint.name.size() || notes.text.size() != waypoint.notes.size())
        return false;
    AppendPlainLine(text, waypoint, {name.holdsSeparator, notes.holdsSeparator});
    return true;
}

}  // namespace text_lines

PlainRun PlainRunAt(std::string_view bytes) {
    const char separator = FieldSeparator();
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    if (bytes.size() < kWord) return PlainRunByteByByte(bytes, separator);
    std::uint64_t separators = 0;
    // The run so far, ended in `word` (bytes from `at` on) or going on.
    const auto endsIn = [&](std::uint64_t word, std::size_t at) -> std::optional<PlainRun> {
        const std::uint64_t stops = RunStops(word);
        const std::uint64_t marked = byte_words::Equal(word, static_cast<unsigned char>(separator));
        if (stops == 0) {
            separators |= marked;
            return std::nullopt;
        }
        separators |= marked & byte_words::BeforeFirstMarkedInMemoryOrder(stops);
        return PlainRun{bytes.substr(0, at + byte_words::FirstMarkedInMemoryOrder(stops)),
                        separators != 0};
    };
    std::size_t at = 0;
    for (; at + kWord <= bytes.size(); at += kWord)
        if (auto run = endsIn(byte_words::LoadInMemoryOrder(bytes.data() + at), at)) return *run;
    // The last few bytes are the end of the last eight moved down, with
    // zeros after them that stop the run at the end.
    if (at < bytes.size()) {
        const std::uint64_t last =
            byte_words::LoadInMemoryOrder(bytes.data() + bytes.size() - kWord);
        if (auto run = endsIn(last >> (8 * (at + kWord - bytes.size())), at)) return *run;
    }
    return {bytes, separators != 0};
}

void AppendPlainLine(std::string& text, const WaypointText& waypoint, PlainSeparators held) {
    const char separator = FieldSeparator();
    const PlainField name = HowPlainFieldGoes({waypoint.name, held.inName});
    const PlainField notes = HowPlainFieldGoes({waypoint.notes, held.inNotes});
    const std::size_t start = text.size();
    text.resize(start + waypoint.name.size() + CoordinatesRoom(waypoint) + waypoint.notes.size() +
                2 * kPlainFieldExtras + kLineEnd.size());
    char* out = PutPlainField(text.data() + start, waypoint.name, name);
    out = PutCoordinates(out, waypoint, separator);
    out = PutPlainField(out, waypoint.notes, notes);
    out = std::copy(kLineEnd.begin(), kLineEnd.end(), out);
    text.resize(static_cast<std::size_t>(out - text.data()));
}

void AppendWaypointLine(std::string& text, const WaypointText& waypoint) {
    // Most lines have nothing to quote or convert and go at once, written in
    // place; the others take the general way, field by field.
    if (!text_lines::AppendPlain(text, waypoint)) text_lines::AppendGeneral(text, waypoint);
}

}  // namespace zentrip
