#include "text/plain_runs.h"

#include <bit>
#include <cstdint>

#include "text/byte_words.h"
#include "text/windows1252.h"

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
__m128i BlockAt(const char* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// The bytes of `block` equal to `byte`.
__m128i EqualTo(__m128i block, char byte) {
    return _mm_cmpeq_epi8(block, _mm_set1_epi8(byte));
}

// The bytes of `block` below 32 or above 126 (compared as signed bytes,
// moved down by 128).
__m128i OutsidePrintableAscii(__m128i block) {
    const __m128i moved = _mm_xor_si128(block, _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i below = _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(32 - 128)));
    const __m128i above = _mm_cmpgt_epi8(moved, _mm_set1_epi8(static_cast<char>(126 - 128)));
    return _mm_or_si128(below, above);
}

// One bit a marked byte, in memory order.
unsigned MarksOf(__m128i marked) {
    return static_cast<unsigned>(_mm_movemask_epi8(marked));
}

// The bytes of `block` that IsPlainByte refuses.
unsigned RunStops(__m128i block) {
    return MarksOf(_mm_or_si128(OutsidePrintableAscii(block), EqualTo(block, '"')));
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
        const __m128i block = BlockAt(bytes.data() + from);
        const auto seen = static_cast<unsigned>(at - from);
        unsigned stops = RunStops(block) >> seen;
        const unsigned marked = MarksOf(_mm_cmpeq_epi8(block, separators)) >> seen;
        if (last) stops |= 1u << (bytes.size() - at);
        if (stops != 0) {
            held |= marked & ((stops & (~stops + 1)) - 1);
            return {at + static_cast<std::size_t>(std::countr_zero(stops)), held != 0};
        }
        held |= marked;
    }
}
#endif

// The run from `at` on, byte by byte, to the first byte `isStop` holds.
template <typename IsStop>
std::size_t GoOnFrom(std::string_view bytes, std::size_t at, IsStop isStop) {
    while (at < bytes.size() && !isStop(bytes[at])) ++at;
    return at;
}

// The runs that stop at the first byte `isStop` holds. `wordStops` marks at
// least those bytes of eight (mostly exactly them), from the first of which
// the run goes on byte by byte. The last few bytes of a text of at least
// eight are tested as its last word, the bytes already tested shifted out.
template <typename WordStops, typename IsStop>
std::size_t RunEightAtATime(std::string_view bytes, WordStops wordStops, IsStop isStop) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    std::size_t at = 0;
    for (; at + kWord <= bytes.size(); at += kWord) {
        const std::uint64_t stops = wordStops(byte_words::LoadInMemoryOrder(bytes.data() + at));
        if (stops != 0)
            return GoOnFrom(bytes, at + byte_words::FirstMarkedInMemoryOrder(stops), isStop);
    }
    if (at < bytes.size() && bytes.size() >= kWord) {
        const std::size_t from = bytes.size() - kWord;
        const std::uint64_t stops =
            wordStops(byte_words::LoadInMemoryOrder(bytes.data() + from)) >> (8 * (at - from));
        if (stops == 0) return bytes.size();
        at += byte_words::FirstMarkedInMemoryOrder(stops);
    }
    return GoOnFrom(bytes, at, isStop);
}

// The same with `blockStops` marking exactly the stops of sixteen bytes
// first, where the processor tests as many at once; a text shorter than a
// block goes the way above. A short run, as between the accented letters
// of a name, ends at the first block.
template <typename BlockStops, typename WordStops, typename IsStop>
std::size_t RunSixteenAtATime(std::string_view bytes, [[maybe_unused]] BlockStops blockStops,
                              WordStops wordStops, IsStop isStop) {
    std::size_t at = 0;
#ifdef ZENTRIP_SCAN_SSE2
    constexpr std::size_t kBlock = 16;
    for (; at + kBlock <= bytes.size(); at += kBlock) {
        const unsigned stops = blockStops(BlockAt(bytes.data() + at));
        if (stops != 0) return at + static_cast<std::size_t>(std::countr_zero(stops));
    }
    // The rest of a text of at least a block: its last block, the bytes
    // already tested shifted out.
    if (at < bytes.size() && bytes.size() >= kBlock) {
        const std::size_t from = bytes.size() - kBlock;
        const unsigned stops = blockStops(BlockAt(bytes.data() + from)) >> (at - from);
        return stops == 0 ? bytes.size() : at + static_cast<std::size_t>(std::countr_zero(stops));
    }
#endif
    return at + RunEightAtATime(bytes.substr(at), wordStops, isStop);
}

// The tests of the three runs below, on a block, a word and a byte.
#ifdef ZENTRIP_SCAN_SSE2
unsigned BeyondAscii(__m128i block) {
    return MarksOf(block);
}

// A block of printable ASCII, the usual one, is known by the first test
// alone.
unsigned NotPrintableWindows1252(__m128i block) {
    const unsigned outside = MarksOf(OutsidePrintableAscii(block));
    if (outside == 0) return 0;
    const __m128i moved = _mm_xor_si128(block, _mm_set1_epi8(static_cast<char>(0x80)));
    __m128i marks = _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(32 - 128)));
    for (const char byte : {'\x7F', '\x81', '\x8D', '\x8F', '\x90', '\x9D'})
        marks = _mm_or_si128(marks, EqualTo(block, byte));
    return MarksOf(marks);
}
#endif

std::uint64_t BeyondAscii(std::uint64_t word) {
    return word & byte_words::kHighBits;
}

bool IsBeyondAscii(char byte) {
    return static_cast<unsigned char>(byte) >= 0x80;
}

std::size_t AsciiRunOf(std::string_view bytes, bool sixteenAtATime) {
    const auto word = [](std::uint64_t w) { return BeyondAscii(w); };
#ifdef ZENTRIP_SCAN_SSE2
    if (sixteenAtATime)
        return RunSixteenAtATime(
            bytes, [](__m128i block) { return BeyondAscii(block); }, word, IsBeyondAscii);
#endif
    (void)sixteenAtATime;
    return RunEightAtATime(bytes, word, IsBeyondAscii);
}

std::size_t PrintableWindows1252RunOf(std::string_view bytes, bool sixteenAtATime) {
    // Eight bytes at a time it passes printable ASCII, then goes on byte by
    // byte from the first other byte, mostly the zero that ends a field.
    const auto word = [](std::uint64_t w) { return byte_words::Unprintable(w); };
    const auto isStop = [](char byte) { return !IsWindows1252TextByte(byte); };
#ifdef ZENTRIP_SCAN_SSE2
    if (sixteenAtATime)
        return RunSixteenAtATime(
            bytes, [](__m128i block) { return NotPrintableWindows1252(block); }, word, isStop);
#endif
    (void)sixteenAtATime;
    return RunEightAtATime(bytes, word, isStop);
}

std::size_t PrintableAsciiRunOf(std::string_view bytes, std::string_view stops,
                                bool sixteenAtATime) {
    const auto word = [stops](std::uint64_t w) {
        std::uint64_t marks = byte_words::Unprintable(w);
        for (const char stop : stops)
            marks |= byte_words::Equal(w, static_cast<unsigned char>(stop));
        return marks;
    };
    const auto isStop = [stops](char byte) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 32 || code > 126) return true;
        for (const char stop : stops)
            if (byte == stop) return true;
        return false;
    };
#ifdef ZENTRIP_SCAN_SSE2
    if (sixteenAtATime) {
        const auto block = [stops](__m128i b) {
            __m128i marks = OutsidePrintableAscii(b);
            for (const char stop : stops) marks = _mm_or_si128(marks, EqualTo(b, stop));
            return MarksOf(marks);
        };
        return RunSixteenAtATime(bytes, block, word, isStop);
    }
#endif
    (void)sixteenAtATime;
    return RunEightAtATime(bytes, word, isStop);
}

}  // namespace

PlainRun PlainRunAt(std::string_view bytes, char separator) {
#ifdef ZENTRIP_SCAN_SSE2
    return PlainRunSixteenAtATime(bytes, separator);
#else
    return PlainRunEightAtATime(bytes, separator);
#endif
}

std::size_t AsciiRunLength(std::string_view bytes) {
    return AsciiRunOf(bytes, true);
}

std::size_t PrintableWindows1252RunLength(std::string_view bytes) {
    return PrintableWindows1252RunOf(bytes, true);
}

std::size_t PrintableAsciiRunLength(std::string_view bytes, std::string_view stops) {
    return PrintableAsciiRunOf(bytes, stops, true);
}

namespace plain_runs {

PlainRun PlainRunInPlainCpp(std::string_view bytes, char separator) {
    return PlainRunEightAtATime(bytes, separator);
}

std::size_t AsciiRunInPlainCpp(std::string_view bytes) {
    return AsciiRunOf(bytes, false);
}

std::size_t PrintableWindows1252RunInPlainCpp(std::string_view bytes) {
    return PrintableWindows1252RunOf(bytes, false);
}

std::size_t PrintableAsciiRunInPlainCpp(std::string_view bytes, std::string_view stops) {
    return PrintableAsciiRunOf(bytes, stops, false);
}

}  // namespace plain_runs

}  // namespace zentrip
