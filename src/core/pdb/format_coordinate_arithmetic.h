#pragma once

// The wide arithmetic under FormatCoordinate's fast path, in two ways that
// give the same digits: the compiler's 128-bit integer where it has one (GCC
// and Clang on 64-bit targets), and plain C++ that every compiler builds
// (Microsoft's has no 128-bit integer). ZENTRIP_PORTABLE_ARITHMETIC makes the
// program use the plain way even where the other exists, so that way is
// tested on its own.

#include <cstdint>
#include <string>
#include <string_view>

#if defined(__SIZEOF_INT128__) && !defined(ZENTRIP_PORTABLE_ARITHMETIC)
#define ZENTRIP_NATIVE_WIDE_ARITHMETIC 1
#endif

namespace zentrip::wide {

enum class Arithmetic { kNative, kPortable };

#ifdef ZENTRIP_NATIVE_WIDE_ARITHMETIC
inline constexpr bool kHasNative = true;
#else
inline constexpr bool kHasNative = false;
#endif
// The way FormatCoordinate takes.
inline constexpr Arithmetic kDefault = kHasNative ? Arithmetic::kNative : Arithmetic::kPortable;

// An unsigned 128-bit number as two 64-bit words.
struct Uint128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    friend bool operator==(const Uint128&, const Uint128&) = default;
};

// a * b exactly, from the products of their 32-bit halves.
constexpr Uint128 MultiplyPortable(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kHalf = 0xFFFFFFFF;
    const std::uint64_t lowLow = (a & kHalf) * (b & kHalf);
    const std::uint64_t lowHigh = (a & kHalf) * (b >> 32);
    const std::uint64_t highLow = (a >> 32) * (b & kHalf);
    const std::uint64_t highHigh = (a >> 32) * (b >> 32);
    // The middle column: three numbers below 2^32, so no overflow.
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kHalf) + (highLow & kHalf);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & kHalf)};
}

// The low 64 bits of `value` >> `shift`, for any shift from 0 on.
constexpr std::uint64_t ShiftRightPortable(Uint128 value, int shift) {
    if (shift >= 128) return 0;
    if (shift >= 64) return value.high >> (shift - 64);
    if (shift == 0) return value.low;
    return (value.low >> shift) | (value.high << (64 - shift));
}

// mantissa * scale / 2^shift (shift at least 1) rounded to the nearest
// integer, halves up, and cut to 64 bits; the two ways give the same result.
std::uint64_t ScaleDownRounded(std::uint64_t mantissa, std::uint64_t scale, int shift,
                               Arithmetic arithmetic);

// FormatCoordinate (format_coordinate.h) with the given arithmetic; the one
// that FormatCoordinate itself uses is kDefault.
std::string FormatCoordinateWith(double value, std::string_view pattern, Arithmetic arithmetic);

}  // namespace zentrip::wide
