#include "pdb/format_coordinate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace zentrip {

namespace {

// What a digit pattern asks for: "0" is a digit always shown, "#" a digit
// shown only when significant, "." the place of the decimal point.
struct DigitPattern {
    std::size_t minIntegerDigits = 0;  // "0"s before the point
    std::size_t requiredDecimals = 0;  // "0"s after the point
    std::size_t decimals = 0;          // "0"s and "#"s after the point
};

DigitPattern ParsePattern(std::string_view pattern) {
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

// True when `magnitude` lies exactly halfway between two numbers of
// `decimals` places: its exact binary value then has exactly decimals + 1
// decimal places, the last one a 5.
bool IsExactTie(double magnitude, std::size_t decimals) {
    if (magnitude == 0) return false;
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++exponent;
    }
    return exponent == -static_cast<int>(decimals) - 1;
}

// The magnitude in fixed notation with `decimals` places, rounded; never
// depends on the locale.
std::string FixedDigits(double magnitude, std::size_t decimals) {
    const int precision = static_cast<int>(decimals);
    // Halves round away from zero, as people round, not to the even digit.
    if (IsExactTie(magnitude, decimals)) magnitude = std::nextafter(magnitude, HUGE_VAL);
    std::array<char, 64> small;
    auto [end, error] = std::to_chars(small.data(), small.data() + small.size(), magnitude,
                                      std::chars_format::fixed, precision);
    if (error == std::errc()) return std::string(small.data(), end);
    // Very large values have up to 309 integer digits.
    std::string large(320 + decimals, '\0');
    auto result = std::to_chars(large.data(), large.data() + large.size(), magnitude,
                                std::chars_format::fixed, precision);
    large.resize(static_cast<std::size_t>(result.ptr - large.data()));
    return large;
}

// Drops the trailing zeros that only "#" places would show, and the point
// when no decimal is left.
void TrimOptionalDecimals(std::string& digits, const DigitPattern& pattern) {
    const std::size_t point = digits.find('.');
    if (point == std::string::npos) return;
    std::size_t keep = digits.size();
    const std::size_t minimum = point + 1 + pattern.requiredDecimals;
    while (keep > minimum && digits[keep - 1] == '0') --keep;
    if (keep == point + 1) keep = point;
    digits.resize(keep);
}

void FitIntegerDigits(std::string& digits, const DigitPattern& pattern) {
    const std::size_t integerDigits = std::min(digits.find('.'), digits.size());
    if (integerDigits < pattern.minIntegerDigits) {
        digits.insert(0, pattern.minIntegerDigits - integerDigits, '0');
    } else if (pattern.minIntegerDigits == 0 && integerDigits == 1 && digits[0] == '0' &&
               digits.size() > 1) {
        digits.erase(0, 1);  // "#.00" writes 0.5 as ".50"
    }
}

}  // namespace

std::string FormatCoordinate(double value, std::string_view pattern) {
    if (!std::isfinite(value)) {
        std::array<char, 8> text;
        auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() ? std::string(text.data(), end) : std::string();
    }
    const DigitPattern parsed = ParsePattern(pattern);
    std::string digits = FixedDigits(std::fabs(value), parsed.decimals);
    TrimOptionalDecimals(digits, parsed);
    FitIntegerDigits(digits, parsed);
    if (value < 0) digits.insert(0, 1, '-');
    return digits;
}

}  // namespace zentrip
