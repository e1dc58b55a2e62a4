#pragma once

// Tests on the eight bytes of a 64-bit word at once, for scanning names,
// notes and lines faster than byte by byte. Each test is exact for every
// byte (no carry or borrow crosses from one byte into the next) and marks
// the bytes that pass by their high bit, leaving every other bit clear.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zentrip::byte_words {

inline constexpr std::uint64_t kHighBits = 0x8080808080808080;
inline constexpr std::uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7F;

// `byte` in each of the eight places.
constexpr std::uint64_t Repeated(unsigned char byte) {
    return std::uint64_t{0x0101010101010101} * byte;
}

// The eight bytes at `bytes`, in memory order.
inline std::uint64_t Load(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The eight bytes at `bytes` as a number whose lowest byte is the first in
// memory, whatever the machine's order, so that shifts move along memory.
inline std::uint64_t LoadInMemoryOrder(const char* bytes) {
    std::uint64_t word = Load(bytes);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i, word >>= 8) swapped = (swapped << 8) | (word & 0xFF);
        word = swapped;
    }
    return word;
}

// Bytes outside the printable ASCII characters 32 ... 126: control codes,
// 127 and every byte from 128 on.
constexpr std::uint64_t Unprintable(std::uint64_t word) {
    const std::uint64_t low = word & kLowSevenBits;
    const std::uint64_t atLeast32 = low + Repeated(128 - 32);
    const std::uint64_t is127 = low + Repeated(1);
    return (word | ~atLeast32 | is127) & kHighBits;
}

// Bytes below 32: the control codes.
constexpr std::uint64_t ControlCode(std::uint64_t word) {
    const std::uint64_t atLeast32 = (word & kLowSevenBits) + Repeated(128 - 32);
    return ~(word | atLeast32) & kHighBits;
}

// Bytes equal to `byte`.
constexpr std::uint64_t Equal(std::uint64_t word, unsigned char byte) {
    const std::uint64_t difference = word ^ Repeated(byte);
    const std::uint64_t lowDiffers = (difference & kLowSevenBits) + kLowSevenBits;
    return ~(difference | lowDiffers) & kHighBits;
}

// The marks of the bytes before the first that `marks` marks (not 0), in a
// word loaded in memory order.
constexpr std::uint64_t BeforeFirstMarkedInMemoryOrder(std::uint64_t marks) {
    return (marks & (~marks + 1)) - 1;
}

// The place of the first byte that `marks` marks (not 0), in a word loaded
// in memory order.
constexpr std::size_t FirstMarkedInMemoryOrder(std::uint64_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks) / 8);
}

// Whether `marks`, one of the tests above or several joined by "|", marks no
// byte of `bytes`: eight at a time, every word looked at (a branch a word
// costs more than it saves on names, notes and whole files alike), and the
// last few bytes one at a time through the same test.
template <typename Marks>
bool NoneMarked(std::string_view bytes, Marks marks) {
    std::uint64_t marked = 0;
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t))
        marked |= marks(Load(bytes.data() + at));
    for (; at < bytes.size(); ++at)
        marked |= marks(Repeated(static_cast<unsigned char>(bytes[at])));
    return marked == 0;
}

}  // namespace zentrip::byte_words
