#include "pdb/format_coordinate.h"

#include "pdb/format_coordinate_arithmetic.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <system_error>

namespace zentrip {

namespace {

// A finite, positive double as mantissa * 2^exponent, both exact.
struct BinaryValue {
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

BinaryValue Decompose(double magnitude) {
    constexpr int kMantissaBits = 52;
    constexpr int kExponentBias = 1023 + kMantissaBits;
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>(bits >> kMantissaBits);
    BinaryValue value;
    value.mantissa = bits & ((std::uint64_t{1} << kMantissaBits) - 1);
    if (biased != 0) value.mantissa |= std::uint64_t{1} << kMantissaBits;
    value.exponent = (biased == 0 ? 1 : biased) - kExponentBias;  // subnormals share 2^-1074
    return value;
}

// True when `magnitude` lies exactly halfway between two numbers of
// `decimals` places: its exact binary value then ends in 2^-(decimals + 1),
// that is it has exactly decimals + 1 decimal places, the last one a 5.
bool IsExactTie(double magnitude, std::size_t decimals) {
    const BinaryValue value = Decompose(magnitude);
    if (value.mantissa == 0) return false;
    return value.exponent + std::countr_zero(value.mantissa) == -static_cast<int>(decimals) - 1;
}

// Up to 309 integer digits for the largest doubles, a point and the decimals.
constexpr std::size_t kSmallBuffer = 352;

constexpr std::uint64_t kPowersOfTen[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000};
constexpr std::size_t kMaxFastDecimals = std::size(kPowersOfTen) - 1;
constexpr std::size_t kCoordinateDecimals = 6;

// The magnitudes below which the fast path's integers stay below 10^18,
// for each number of places: 1e18 / 10^decimals, divided once here.
constexpr std::array<double, std::size(kPowersOfTen)> kFastLimits = [] {
    std::array<double, std::size(kPowersOfTen)> limits{};
    for (std::size_t decimals = 0; decimals < limits.size(); ++decimals)
        limits[decimals] = 1e18 / static_cast<double>(kPowersOfTen[decimals]);
    return limits;
}();

// A number of 10^-decimals units as its whole part and its fraction.
struct PointSplit {
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0;
};

// The coordinate pattern's six places divide by a constant, which the
// compiler makes a multiplication instead of a division of tens of cycles;
// any other number of places takes the division.
PointSplit SplitAtPoint(std::uint64_t units, std::size_t decimals) {
    if (decimals == kCoordinateDecimals) {
        constexpr std::uint64_t kUnit = kPowersOfTen[kCoordinateDecimals];
        return {units / kUnit, units % kUnit};
    }
    return {units / kPowersOfTen[decimals], units % kPowersOfTen[decimals]};
}

// "00" to "99", for writing digits two at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

// Writes `fraction` (below 10^places) as exactly `places` digits at `out`,
// leading zeros included, the last two first.
inline void PutFractionDigits(char* out, std::uint64_t fraction, std::size_t places) {
    for (; places >= 2; places -= 2, fraction /= 100)
        std::memcpy(out + places - 2, &kDigitPairs[2 * (fraction % 100)], 2);
    if (places == 1) out[0] = static_cast<char>('0' + fraction);
}

// The coordinate pattern's six places as a constant, so that the loop
// unrolls; any other number of places loops.
void PutFraction(char* out, std::uint64_t fraction, std::size_t places) {
    if (places == kCoordinateDecimals) {
        PutFractionDigits(out, fraction, kCoordinateDecimals);
        return;
    }
    PutFractionDigits(out, fraction, places);
}

// The usual case, exactly and quickly: magnitude = mantissa * 2^-shift, so
// magnitude * 10^decimals rounded is an integer division with the remainder
// telling the rounding; halves round away from zero, as people round.
// Returns the end, or nullptr when the magnitude needs the general way.
template <wide::Arithmetic arithmetic>
char* FixedDigitsFast(char* first, char* last, double magnitude, std::size_t decimals) {
    if (decimals > kMaxFastDecimals || !(magnitude < kFastLimits[decimals])) return nullptr;
    const BinaryValue value = Decompose(magnitude);
    const int shift = -value.exponent;
    if (shift < 1) return nullptr;  // a whole number of 2^52 or more
    const std::uint64_t rounded =
        wide::ScaleDownRounded(value.mantissa, kPowersOfTen[decimals], shift, arithmetic);
    const PointSplit split = SplitAtPoint(rounded, decimals);
    auto [end, error] = std::to_chars(first, last, split.whole);
    if (error != std::errc() || decimals == 0) return error == std::errc() ? end : nullptr;
    if (static_cast<std::size_t>(last - end) < decimals + 1) return nullptr;
    *end++ = '.';
    PutFraction(end, split.fraction, decimals);
    return end + decimals;
}

// Coordinates lie within 180 degrees: below 1000, the coordinate pattern's
// whole part has at most four digits (999.9999996 rounds to 1000). Their
// digits are written without to_chars, loops or branches on their number:
// each pair is found from the whole part or the fraction directly rather
// than one after another, and the four whole places go out as one word
// without their leading zeros. It gives the digits FixedDigitsFast gives,
// which the tests hold against the exact decimal value of each double.
constexpr double kSmallMagnitude = kSmallCoordinateLimit;
constexpr std::size_t kSmallDigits = 4 + 1 + kCoordinateDecimals;  // the room it needs
static_assert(1 + kSmallDigits <= kSmallCoordinateRoom);

std::uint16_t PairOf(std::uint32_t value) {
    std::uint16_t pair;
    std::memcpy(&pair, &kDigitPairs[2 * value], sizeof pair);
    return pair;
}

void PutPair(char* out, std::uint32_t value) {
    const std::uint16_t pair = PairOf(value);
    std::memcpy(out, &pair, sizeof pair);
}

// Writes the four places of `whole` (below 10000) at `out` as one word, its
// `leadingZeros` dropped and as many bytes after them left to be written over.
void PutFourPlaces(char* out, std::uint32_t whole, std::size_t leadingZeros) {
    const std::uint32_t high = PairOf(whole / 100);
    const std::uint32_t low = PairOf(whole % 100);
    std::uint32_t word;
    if constexpr (std::endian::native == std::endian::little) {
        word = (high | low << 16) >> (8 * leadingZeros);
    } else {
        word = (high << 16 | low) << (8 * leadingZeros);
    }
    std::memcpy(out, &word, sizeof word);
}

template <wide::Arithmetic arithmetic>
char* SixPlacesOfSmallMagnitude(char* first, double magnitude) {
    const BinaryValue value = Decompose(magnitude);
    const std::uint64_t units = wide::ScaleDownRounded(
        value.mantissa, kPowersOfTen[kCoordinateDecimals], -value.exponent, arithmetic);
    const auto whole = static_cast<std::uint32_t>(units / kPowersOfTen[kCoordinateDecimals]);
    const auto fraction = static_cast<std::uint32_t>(units % kPowersOfTen[kCoordinateDecimals]);
    const std::size_t leadingZeros = static_cast<std::size_t>(whole < 1000) +
                                     static_cast<std::size_t>(whole < 100) +
                                     static_cast<std::size_t>(whole < 10);
    PutFourPlaces(first, whole, leadingZeros);
    char* point = first + 4 - leadingZeros;
    *point = '.';
    PutPair(point + 1, fraction / 10000);
    PutPair(point + 3, fraction / 100 % 100);
    PutPair(point + 5, fraction % 100);
    return point + 1 + kCoordinateDecimals;
}

// Drops the final 5 of the digits [first, end) and rounds the rest up,
// carrying over nines; returns the new end. A carry out of the first digit
// moves everything one place on, into the room the 5 leaves.
char* DropHalfRoundingUp(char* first, char* end) {
    --end;
    if (end != first && end[-1] == '.') --end;
    char* digit = end;
    while (digit != first) {
        --digit;
        if (*digit == '.') continue;
        if (*digit != '9') {
            ++*digit;
            return end;
        }
        *digit = '0';
    }
    std::copy_backward(first, end, end + 1);  // 99.99|5 becomes 100.00
    *first = '1';
    return end + 1;
}

// Writes the magnitude rounded to `decimals` places into [first, last);
// returns the end, or nullptr when it does not fit.
template <wide::Arithmetic arithmetic>
char* FixedDigits(char* first, char* last, double magnitude, std::size_t decimals) {
    if (decimals == kCoordinateDecimals && magnitude < kSmallMagnitude &&
        static_cast<std::size_t>(last - first) >= kSmallDigits)
        return SixPlacesOfSmallMagnitude<arithmetic>(first, magnitude);
    if (char* end = FixedDigitsFast<arithmetic>(first, last, magnitude, decimals)) return end;
    // An exact half has exactly one more decimal place, a 5, which rounds
    // away from zero here too rather than to the even digit.
    const bool half = IsExactTie(magnitude, decimals);
    const auto [end, error] = std::to_chars(first, last, magnitude, std::chars_format::fixed,
                                            static_cast<int>(decimals + (half ? 1 : 0)));
    if (error != std::errc()) return nullptr;
    return half ? DropHalfRoundingUp(first, end) : end;
}

// Shapes the fixed digits [first, end) as the pattern asks and appends them,
// after the sign, to `text`.
void ShapeDigits(const char* first, const char* end, bool negative, const DigitPattern& pattern,
                 std::string& text) {
    const char* point = first;
    while (point != end && *point != '.') ++point;
    // Trailing zeros that only "#" places would show go, and the point with
    // the last of them.
    if (point != end) {
        const char* minimum = point + 1 + pattern.requiredDecimals;
        while (end > minimum && end[-1] == '0') --end;
        if (end == point + 1) end = point;
    }
    const auto integerDigits = static_cast<std::size_t>(point - first);
    if (pattern.minIntegerDigits == 0 && integerDigits == 1 && *first == '0' && end != point)
        ++first;  // "#.00" writes 0.5 as ".50"

    if (negative) text += '-';
    if (integerDigits < pattern.minIntegerDigits)
        text.append(pattern.minIntegerDigits - integerDigits, '0');
    text.append(first, end);
}

// A pattern of one "0" before the point and only "0"s after it, as the
// coordinate pattern is, shows the fixed digits as they are: ShapeDigits
// would neither drop nor add one.
bool ShowsFixedDigits(const DigitPattern& pattern) {
    return pattern.minIntegerDigits == 1 && pattern.requiredDecimals == pattern.decimals;
}

template <wide::Arithmetic arithmetic>
void AppendWith(std::string& text, double value, const DigitPattern& pattern) {
    std::array<char, kSmallBuffer> small;
    if (!std::isfinite(value)) {
        const auto [end, error] = std::to_chars(small.data(), small.data() + small.size(), value);
        text.append(small.data(), end);
        return;
    }
    const double magnitude = std::fabs(value);
    if (const char* end = FixedDigits<arithmetic>(small.data(), small.data() + small.size(),
                                                  magnitude, pattern.decimals)) {
        if (ShowsFixedDigits(pattern)) {
            if (value < 0) text += '-';
            text.append(small.data(), static_cast<std::size_t>(end - small.data()));
            return;
        }
        ShapeDigits(small.data(), end, value < 0, pattern, text);
        return;
    }
    // A pattern with very many decimal places.
    std::string large(kSmallBuffer + pattern.decimals, '\0');
    const char* end = FixedDigits<arithmetic>(large.data(), large.data() + large.size(), magnitude,
                                              pattern.decimals);
    ShapeDigits(large.data(), end, value < 0, pattern, text);
}

// AppendWith in place. The coordinate pattern's digits go straight to
// `out`, where the sign leaves them, as AppendWith would append them; any
// other pattern or value is appended to a string and copied.
template <wide::Arithmetic arithmetic>
char* PutWith(char* out, double value, const DigitPattern& pattern) {
    if (std::isfinite(value) && ShowsFixedDigits(pattern)) {
        char* digits = value < 0 ? out + 1 : out;
        char* last = out + FormattedCoordinateRoom(pattern);
        if (char* end = FixedDigits<arithmetic>(digits, last, std::fabs(value), pattern.decimals)) {
            if (value < 0) *out = '-';
            return end;
        }
    }
    std::string text;
    AppendWith<arithmetic>(text, value, pattern);
    return std::copy(text.begin(), text.end(), out);
}

template <wide::Arithmetic arithmetic>
std::string FormatWith(double value, std::string_view pattern) {
    std::string text;
    AppendWith<arithmetic>(text, value, ParseDigitPattern(pattern));
    return text;
}

}  // namespace

std::string FormatCoordinate(double value, std::string_view pattern) {
    return FormatWith<wide::kDefault>(value, pattern);
}

void AppendFormattedCoordinate(std::string& text, double value, const DigitPattern& pattern) {
    AppendWith<wide::kDefault>(text, value, pattern);
}

char* PutFormattedCoordinate(char* out, double value, const DigitPattern& pattern) {
    return PutWith<wide::kDefault>(out, value, pattern);
}

char* PutSmallCoordinate(char* out, double value) {
    if (value < 0) *out++ = '-';
    return SixPlacesOfSmallMagnitude<wide::kDefault>(out, std::fabs(value));
}

namespace wide {

std::uint64_t ScaleDownRounded(std::uint64_t mantissa, std::uint64_t scale, int shift,
                               Arithmetic arithmetic) {
    if (shift >= 128) return 0;  // the product has at most 128 bits
#ifdef ZENTRIP_NATIVE_WIDE_ARITHMETIC
    if (arithmetic == Arithmetic::kNative) {
        // GCC's and Clang's own 128-bit integer; __extension__ keeps
        // -Wpedantic quiet about it.
        __extension__ typedef unsigned __int128 Native;
        const Native scaled = Native{mantissa} * scale;
        const auto rounded = static_cast<std::uint64_t>(scaled >> shift);
        return rounded + static_cast<std::uint64_t>((scaled >> (shift - 1)) & 1);
    }
#endif
    (void)arithmetic;  // without a native way, both ask for the portable one
    const Uint128 scaled = MultiplyPortable(mantissa, scale);
    const std::uint64_t rounded = ShiftRightPortable(scaled, shift);
    return rounded + (ShiftRightPortable(scaled, shift - 1) & 1);  // the first dropped bit a half
}

std::string FormatCoordinateWith(double value, std::string_view pattern, Arithmetic arithmetic) {
    return arithmetic == Arithmetic::kNative ? FormatWith<Arithmetic::kNative>(value, pattern)
                                             : FormatWith<Arithmetic::kPortable>(value, pattern);
}

}  // namespace wide

}  // namespace zentrip
