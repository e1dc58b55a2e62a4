#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zentrip {

// What a digit pattern asks for: "0" is a digit always shown, "#" a digit
// shown only when significant, "." the place of the decimal point.
struct DigitPattern {
    std::size_t minIntegerDigits = 0;  // "0"s before the point
    std::size_t requiredDecimals = 0;  // "0"s after the point
    std::size_t decimals = 0;          // "0"s and "#"s after the point
};

// The pattern read once, for formatting many values with it.
constexpr DigitPattern ParseDigitPattern(std::string_view pattern) {
    DigitPattern parsed;
    bool afterPoint = false;
    for (const char c : pattern) {
        if (c == '.') {
            afterPoint = true;
        } else if (afterPoint && (c == '0' || c == '#')) {
            ++parsed.decimals;
            if (c == '0') ++parsed.requiredDecimals;
        } else if (c == '0') {
            ++parsed.minIntegerDigits;
        }
    }
    return parsed;
}

// Appends `value` formatted by `pattern` to `text`, as FormatCoordinate
// writes it.
void AppendFormattedCoordinate(std::string& text, double value, const DigitPattern& pattern);

// The room that PutFormattedCoordinate needs for any double with `pattern`:
// a sign, the 309 integer digits of the largest double or the "0"s the
// pattern asks for, the point, the decimals and one more digit while an
// exact half is rounded.
constexpr std::size_t FormattedCoordinateRoom(const DigitPattern& pattern) {
    constexpr std::size_t kLargestIntegerDigits = 309;
    return 1 + kLargestIntegerDigits + pattern.minIntegerDigits + 1 + pattern.decimals + 1;
}

// Writes `value` formatted by `pattern` at `out`, which has
// FormattedCoordinateRoom(pattern) bytes, as FormatCoordinate writes it;
// returns the end of the text.
char* PutFormattedCoordinate(char* out, double value, const DigitPattern& pattern);

// PutFormattedCoordinate with the coordinate pattern "###0.000000" for a
// finite value below kSmallCoordinateLimit either way, which needs at most
// kSmallCoordinateRoom bytes: the coordinates a database may hold.
inline constexpr double kSmallCoordinateLimit = 1000;
inline constexpr std::size_t kSmallCoordinateRoom = 12;
char* PutSmallCoordinate(char* out, double value);

// `value` formatted by a digit pattern such as "###0.000000" ("0" a digit
// always shown, "#" a digit shown when significant, "." the decimal point),
// always with "." whatever the locale.
std::string FormatCoordinate(double value, std::string_view pattern);

}  // namespace zentrip
