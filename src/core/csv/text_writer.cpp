#include "csv/text_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "csv/delimiter.h"
#include "text/byte_words.h"

// x86-64 processors all have SSE2, which tests sixteen bytes at once; other
// processors test eight at a time in plain C++. Both give the same runs.
#if defined(__SSE2__) || defined(_M_X64)
#define ZENTRIP_SCAN_SSE2 1
#include <emmintrin.h>
#endif
#include "text/windows1252.h"

namespace zentrip {

namespace {

// Appends Windows-1252 `text` as UTF-8; ASCII, the usual case, as it is.
void AppendUtf8(std::string& out, std::string_view text) {
    AppendWindows1252AsUtf8(out, text);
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
char* PutCoordinate(char* out, double value, CoordinateTextWriter writer, char decimal) {
    if (std::signbit(value) && !(value < 0)) *out++ = '-';
    char* end = writer(out, value);
    PutDecimal(out, end, decimal);
    return end;
}

// Writes the part of the line between name and notes at `out`: the
// separators and the two coordinates, their texts as given or written by a
// CoordinateTextWriter; returns its end.
template <typename CoordinateText>
char* PutCoordinates(char* out, double latitude, const CoordinateText& latitudeText,
                     double longitude, const CoordinateText& longitudeText, char separator) {
    const char decimal = DecimalSeparator();
    *out++ = separator;
    out = PutCoordinate(out, latitude, latitudeText, decimal);
    *out++ = separator;
    out = PutCoordinate(out, longitude, longitudeText, decimal);
    // The reader takes a bare positive longitude as west.
    if (longitude > 0) out = std::copy(kEast.begin(), kEast.end(), out);
    *out++ = separator;
    return out;
}

char* PutCoordinates(char* out, const WaypointText& waypoint, char separator) {
    return PutCoordinates(out, waypoint.latitude, waypoint.latitudeText, waypoint.longitude,
                          waypoint.longitudeText, separator);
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

PlainField HowPlainFieldGoes(std::string_view field, bool holdsSeparator) {
    if (field.empty()) return PlainField::kAsItIs;
    const bool quoted = holdsSeparator || field.front() == ' ' || field.back() == ' ';
    return quoted ? PlainField::kInQuotes : PlainField::kAsItIs;
}

PlainRun PlainRunByteByByte(std::string_view bytes, char separator) {
    PlainRun run;
    for (; run.length < bytes.size() && IsPlainByte(bytes[run.length]); ++run.length)
        run.holdsSeparator |= bytes[run.length] == separator;
    return run;
}

// The bytes that end a plain run: any that IsPlainByte refuses.
std::uint64_t RunStops(std::uint64_t word) {
    return byte_words::Unprintable(word) | byte_words::Equal(word, '"');
}

// Eight bytes at a time. The last word of a field that is no whole number
// of words is its last eight bytes moved down past those already tested,
// with zeros after them that stop the run at the end.
PlainRun PlainRunEightAtATime(std::string_view bytes, char separator) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    if (bytes.size() < kWord) return PlainRunByteByByte(bytes, separator);
    std::uint64_t held = 0;
    for (std::size_t at = 0; at < bytes.size(); at += kWord) {
        const bool last = at + kWord > bytes.size();
        std::uint64_t word =
            byte_words::LoadInMemoryOrder(bytes.data() + (last ? bytes.size() - kWord : at));
        if (last) word >>= 8 * (at + kWord - bytes.size());
        const std::uint64_t stops = RunStops(word);
        const std::uint64_t marked = byte_words::Equal(word, static_cast<unsigned char>(separator));
        if (stops != 0) {
            held |= marked & byte_words::BeforeFirstMarkedInMemoryOrder(stops);
            return {at + byte_words::FirstMarkedInMemoryOrder(stops), held != 0};
        }
        held |= marked;
    }
    return {bytes.size(), held != 0};
}

#ifdef ZENTRIP_SCAN_SSE2
// The bytes of `block` that IsPlainByte refuses, one bit a byte in memory
// order: below 32 or above 126 (compared as signed bytes, moved down by
// 128), and the quote.
unsigned RunStops(__m128i block) {
    const __m128i moved = _mm_xor_si128(block, _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i below = _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(32 - 128)));
    const __m128i above = _mm_cmpgt_epi8(moved, _mm_set1_epi8(static_cast<char>(126 - 128)));
    const __m128i quote = _mm_cmpeq_epi8(block, _mm_set1_epi8('"'));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(below, above), quote)));
}

// Sixteen bytes at a time; the last block is the last sixteen bytes less
// those already tested, with a stop put after them.
PlainRun PlainRunSixteenAtATime(std::string_view bytes, char separator) {
    constexpr std::size_t kBlock = 16;
    if (bytes.size() < kBlock) return PlainRunEightAtATime(bytes, separator);
    const __m128i separators = _mm_set1_epi8(separator);
    unsigned held = 0;
    for (std::size_t at = 0;; at += kBlock) {
        const bool last = at + kBlock >= bytes.size();
        const std::size_t from = last ? bytes.size() - kBlock : at;
        const __m128i block =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + from));
        const auto seen = static_cast<unsigned>(at - from);
        unsigned stops = RunStops(block) >> seen;
        const unsigned marked =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, separators))) >> seen;
        if (last) stops |= 1u << (bytes.size() - at);
        if (stops != 0) {
            held |= marked & ((stops & (~stops + 1)) - 1);
            return {at + static_cast<std::size_t>(std::countr_zero(stops)), held != 0};
        }
        held |= marked;
    }
}
#endif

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
    if (name.length != waypoint.name.size() || notes.length != waypoint.notes.size()) return false;
    AppendPlainLine(text, waypoint, {name.holdsSeparator, notes.holdsSeparator});
    return true;
}

PlainRun PlainRunInPlainCpp(std::string_view bytes) {
    return PlainRunEightAtATime(bytes, FieldSeparator());
}

}  // namespace text_lines

PlainRun PlainRunAt(std::string_view bytes) {
#ifdef ZENTRIP_SCAN_SSE2
    return PlainRunSixteenAtATime(bytes, FieldSeparator());
#else
    return PlainRunEightAtATime(bytes, FieldSeparator());
#endif
}

namespace {

// A plain line at once: room made for the longest it can be, the fields
// written in place, then the room cut to what was written.
template <typename CoordinateText>
void AppendPlainLineWith(std::string& text, std::string_view name, double latitude,
                         const CoordinateText& latitudeText, double longitude,
                         const CoordinateText& longitudeText, std::string_view notes,
                         std::size_t coordinatesRoom, PlainSeparators held) {
    const char separator = FieldSeparator();
    const PlainField nameGoes = HowPlainFieldGoes(name, held.inName);
    const PlainField notesGoes = HowPlainFieldGoes(notes, held.inNotes);
    const std::size_t start = text.size();
    text.resize(start + name.size() + coordinatesRoom + notes.size() + 2 * kPlainFieldExtras +
                kLineEnd.size());
    char* out = PutPlainField(text.data() + start, name, nameGoes);
    out = PutCoordinates(out, latitude, latitudeText, longitude, longitudeText, separator);
    out = PutPlainField(out, notes, notesGoes);
    out = std::copy(kLineEnd.begin(), kLineEnd.end(), out);
    text.resize(static_cast<std::size_t>(out - text.data()));
}

}  // namespace

void AppendPlainLine(std::string& text, const WaypointText& waypoint, PlainSeparators held) {
    AppendPlainLineWith(text, waypoint.name, waypoint.latitude, waypoint.latitudeText,
                        waypoint.longitude, waypoint.longitudeText, waypoint.notes,
                        CoordinatesRoom(waypoint), held);
}

void AppendPlainLine(std::string& text, const WaypointValues& waypoint, CoordinateTextWriter writer,
                     PlainSeparators held) {
    AppendPlainLineWith(text, waypoint.name, waypoint.latitude, writer, waypoint.longitude, writer,
                        waypoint.notes, 2 * kCoordinateTextRoom + kCoordinatesExtras, held);
}

void AppendWaypointLine(std::string& text, const WaypointText& waypoint) {
    // Most lines have nothing to quote or convert and go at once, written in
    // place; the others take the general way, field by field.
    if (!text_lines::AppendPlain(text, waypoint)) text_lines::AppendGeneral(text, waypoint);
}

}  // namespace zentrip
