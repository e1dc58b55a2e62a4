/*
 * Converts UTF-16 bytes to UTF-8. Utf8FromUtf16Text picks the byte order from the mark and passes
 * on the bytes after it; Utf8FromUtf16 then reads two bytes at a time, joins surrogate pairs and
 * puts U+FFFD for what cannot be decoded, so broken input still gives a text.
 */
#include "text/utf16.h"

#include <cstddef>

#include "text/utf8.h"

namespace zentrip {

namespace {

constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

// Needs two bytes from `at` on. The bytes 41 00 give 0x41 in little-endian order and 0x4100 in
// big-endian.
char32_t UnitAt(std::string_view units, std::size_t at, ByteOrder order) {
    const auto first = static_cast<unsigned char>(units[at]);
    const auto second = static_cast<unsigned char>(units[at + 1]);
    return order == ByteOrder::LittleEndian ? char32_t(second << 8 | first)
                                            : char32_t(first << 8 | second);
}

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

bool StartsWithUtf16ByteOrderMark(std::string_view bytes) {
    return bytes.starts_with(kLittleEndianMark) || bytes.starts_with(kBigEndianMark);
}

std::optional<std::string> Utf8FromUtf16Text(std::string_view bytes) {
    if (bytes.starts_with(kLittleEndianMark))
        return Utf8FromUtf16(bytes.substr(kLittleEndianMark.size()), ByteOrder::LittleEndian);
    if (bytes.starts_with(kBigEndianMark))
        return Utf8FromUtf16(bytes.substr(kBigEndianMark.size()), ByteOrder::BigEndian);
    // No mark; a mark with nothing after it gives an empty string instead.
    return std::nullopt;
}

std::string Utf8FromUtf16(std::string_view units, ByteOrder order) {
    std::string out;
    // Text in the Latin alphabets takes no more room in UTF-8 than in UTF-16.
    out.reserve(units.size() / 2 + units.size() / 8);
    std::size_t at = 0;
    for (; at + 2 <= units.size(); at += 2) {
        const char32_t unit = UnitAt(units, at, order);
        if (IsHighSurrogate(unit) && at + 4 <= units.size()) {
            const char32_t low = UnitAt(units, at + 2, order);
            if (IsLowSurrogate(low)) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                // The extra step below passes the second half.
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        // A surrogate without its partner is replaced alone; the unit after it is read in its own
        // right.
        AppendUtf8(out, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kReplacement : unit);
    }
    // An odd byte at the end is half a unit.
    if (at < units.size()) AppendUtf8(out, kReplacement);
    return out;
}

}  // namespace zentrip
