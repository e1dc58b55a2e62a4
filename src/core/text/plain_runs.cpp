#include "text/plain_runs.h"

#include <bit>
#include <cstdint>

#include "text/byte_words.h"

// x86-64 processors all have SSE2, which tests sixteen bytes at once; other
// processors test eight at a time in plain C++. Both give the same runs.
#if defined(__SSE2__) || defined(_M_X64)
#define ZENTRIP_SCAN_SSE2 1
#include <emmintrin.h>
#endif

namespace zentrip {

namespace {

// A byte that a plain run may hold.
bool IsPlainByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 32 && byte <= 126 && c != '"';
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

}  // namespace

PlainRun PlainRunAt(std::string_view bytes, char separator) {
#ifdef ZENTRIP_SCAN_SSE2
    return PlainRunSixteenAtATime(bytes, separator);
#else
    return PlainRunEightAtATime(bytes, separator);
#endif
}

namespace plain_runs {

PlainRun PlainRunInPlainCpp(std::string_view bytes, char separator) {
    return PlainRunEightAtATime(bytes, separator);
}

}  // namespace plain_runs

}  // namespace zentrip
