#pragma once

// How many bytes from the start of a text are ASCII (below 0x80): the run
// that every conversion between Windows-1252 and UTF-8 copies as it is.
// Sixteen bytes are tested at once with SSE2, which every x86-64 processor
// has, else eight at once in plain C++; both give the same length.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/byte_words.h"

#if defined(__SSE2__) || defined(_M_X64)
#define ZENTRIP_ASCII_RUN_SSE2 1
#include <emmintrin.h>
#endif

namespace zentrip::ascii_run {

// Eight bytes at a time, then byte by byte.
inline std::size_t InPlainCpp(const char* bytes, std::size_t size) {
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        const std::uint64_t high =
            byte_words::LoadInMemoryOrder(bytes + at) & byte_words::kHighBits;
        if (high != 0) return at + byte_words::FirstMarkedInMemoryOrder(high);
    }
    while (at < size && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
    return at;
}

inline std::size_t Length(const char* bytes, std::size_t size) {
#ifdef ZENTRIP_ASCII_RUN_SSE2
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (high != 0) return at + static_cast<std::size_t>(std::countr_zero(high));
    }
    return at + InPlainCpp(bytes + at, size - at);
#else
    return InPlainCpp(bytes, size);
#endif
}

inline std::size_t Length(std::string_view text) {
    return Length(text.data(), text.size());
}

}  // namespace zentrip::ascii_run
