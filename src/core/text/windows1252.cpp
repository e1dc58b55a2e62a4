#include "text/windows1252.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/plain_runs.h"
#include "text/utf8.h"

namespace zentrip {

namespace {

// Unicode code points of the bytes 0x80 … 0x9F; the rest equal their byte.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t CodePointOf(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char32_t{byte};
}

constexpr char ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

// The UTF-8 of a byte beyond ASCII: two or three bytes. All three are
// copied and the length taken, which costs less than a copy of its length.
struct Utf8Bytes {
    char bytes[3];
    unsigned char length;
};

constexpr std::array<Utf8Bytes, 128> MakeUtf8OfHighBytes() {
    std::array<Utf8Bytes, 128> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const char32_t c = CodePointOf(static_cast<unsigned char>(0x80 + i));
        if (c < 0x800) {
            table[i] = {
                {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0}, 2};
        } else {
            table[i] = {
                {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F))},
                3};
        }
    }
    return table;
}

constexpr std::array<Utf8Bytes, 128> kUtf8OfHighBytes = MakeUtf8OfHighBytes();

// The Windows-1252 byte of each two-byte UTF-8 character (U+0080 …
// U+07FF), by its lead byte less 0xC2 and the low six bits of the second.
constexpr std::size_t kTwoByteLeads = 0xDF - 0xC2 + 1;

constexpr std::array<char, kTwoByteLeads * 64> MakeBytesOfTwoByteCharacters() {
    std::array<char, kTwoByteLeads * 64> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = ByteOf(static_cast<char32_t>(((0xC2 + i / 64) & 0x1F) << 6 | (i % 64)));
    return table;
}

constexpr std::array<char, kTwoByteLeads* 64> kBytesOfTwoByteCharacters =
    MakeBytesOfTwoByteCharacters();

// The Windows-1252 bytes of the general punctuation U+2000 … U+203F
// (dashes, quotes, dagger, bullet, ellipsis, per mille, angle quotes).
constexpr char32_t kPunctuation = 0x2000;

constexpr std::array<char, 64> MakeBytesOfPunctuation() {
    std::array<char, 64> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = ByteOf(kPunctuation + static_cast<char32_t>(i));
    return table;
}

constexpr std::array<char, 64> kBytesOfPunctuation = MakeBytesOfPunctuation();

// Of the characters from U+0800 on that the code page holds, all but these
// two are general punctuation.
constexpr char ByteOfThreeByteCharacter(char32_t c) {
    if (c >= kPunctuation && c < kPunctuation + 64) return kBytesOfPunctuation[c - kPunctuation];
    if (c == 0x20AC) return '\x80';  // euro sign
    if (c == 0x2122) return '\x99';  // trade mark sign
    return '?';
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The character of the UTF-8 sequence whose lead byte, beyond ASCII, is at
// `in` with `left` bytes from there on: its Windows-1252 byte and its
// length. A sequence that is not well-formed is one byte long, the only
// length a lead beyond ASCII never has.
struct Decoded {
    char byte;
    std::size_t length;
};

Decoded DecodeBeyondAscii(const unsigned char* in, std::size_t left) {
    constexpr Decoded kMalformed{'?', 1};
    const unsigned lead = in[0];
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !IsContinuation(in[1])) return kMalformed;
        return {kBytesOfTwoByteCharacters[(lead - 0xC2) * 64 + (in[1] & 0x3F)], 2};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !IsContinuation(in[1]) || !IsContinuation(in[2])) return kMalformed;
        const char32_t c = (lead & 0x0F) << 12 | (in[1] & 0x3Fu) << 6 | (in[2] & 0x3Fu);
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return kMalformed;
        return {ByteOfThreeByteCharacter(c), 3};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !IsContinuation(in[1]) || !IsContinuation(in[2]) || !IsContinuation(in[3]))
            return kMalformed;
        const char32_t c =
            (lead & 0x07) << 18 | (in[1] & 0x3Fu) << 12 | (in[2] & 0x3Fu) << 6 | (in[3] & 0x3Fu);
        if (c < 0x10000 || c > 0x10FFFF) return kMalformed;
        return {'?', 4};  // nothing beyond U+FFFF is in the code page
    }
    return kMalformed;
}

const unsigned char* Unsigned(const char* bytes) {
    return reinterpret_cast<const unsigned char*>(bytes);
}

}  // namespace

char* PutWindows1252AsUtf8(std::string_view bytes, char* out) {
    const char* in = bytes.data();
    const char* const end = in + bytes.size();
    while (in != end) {
        while (in != end && static_cast<unsigned char>(*in) >= 0x80) {
            const Utf8Bytes& utf8 = kUtf8OfHighBytes[static_cast<unsigned char>(*in++) - 0x80];
            std::memcpy(out, utf8.bytes, sizeof utf8.bytes);
            out += utf8.length;
        }
        const std::size_t run = AsciiRunLength({in, static_cast<std::size_t>(end - in)});
        std::memcpy(out, in, run);
        in += run;
        out += run;
    }
    return out;
}

namespace {

// Writes the Windows-1252 of the UTF-8 [in, end) at `out`, which is `in`
// itself or room of end - in bytes apart from it; returns the end of what
// it wrote. Each character takes at least the one byte it gives, so
// writing never overtakes reading.
char* PutUtf8AsWindows1252(const char* in, const char* end, char* out) {
    while (in != end) {
        const std::size_t run = AsciiRunLength({in, static_cast<std::size_t>(end - in)});
        if (out != in) std::memmove(out, in, run);
        in += run;
        out += run;
        while (in != end && static_cast<unsigned char>(*in) >= 0x80) {
            const Decoded decoded =
                DecodeBeyondAscii(Unsigned(in), static_cast<std::size_t>(end - in));
            *out++ = decoded.byte;
            in += decoded.length;
        }
    }
    return out;
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    AppendWindows1252AsUtf8(out, bytes);
    return out;
}

void AppendWindows1252AsUtf8(std::string& out, std::string_view bytes) {
    // A chunk holds a whole name or notes field. One of ASCII goes as it
    // is; another is converted into a buffer on the stack and appended at
    // once, which costs less than appending each run and touches no bytes
    // of `out` twice.
    constexpr std::size_t kChunk = 256;
    char buffer[3 * kChunk];
    while (!bytes.empty()) {
        const std::string_view chunk = bytes.substr(0, kChunk);
        const std::size_t run = AsciiRunLength(chunk);
        if (run == chunk.size()) {
            out += chunk;
        } else {
            std::memcpy(buffer, chunk.data(), run);
            const char* end = PutWindows1252AsUtf8(chunk.substr(run), buffer + run);
            out.append(buffer, static_cast<std::size_t>(end - buffer));
        }
        bytes.remove_prefix(chunk.size());
    }
}

std::string Utf8ToWindows1252(std::string_view utf8) {
    std::string out(utf8);
    Utf8ToWindows1252InPlace(out);
    return out;
}

void Utf8ToWindows1252InPlace(std::string& text) {
    const char* end = PutUtf8AsWindows1252(text.data(), text.data() + text.size(), text.data());
    text.resize(static_cast<std::size_t>(end - text.data()));
}

void AssignUtf8AsWindows1252(std::string& out, std::string_view utf8) {
    if (utf8.data() != out.data() || utf8.size() != out.size()) out.assign(utf8);
    Utf8ToWindows1252InPlace(out);
}

bool IsValidUtf8(std::string_view bytes) {
    return Utf8KindOf(bytes) != Utf8Kind::Malformed;
}

Utf8Kind Utf8KindOf(std::string_view bytes) {
    Utf8Kind kind = Utf8Kind::Ascii;
    const char* in = bytes.data();
    const char* const end = in + bytes.size();
    while (in != end) {
        in += AsciiRunLength({in, static_cast<std::size_t>(end - in)});
        while (in != end && static_cast<unsigned char>(*in) >= 0x80) {
            const std::size_t length =
                DecodeBeyondAscii(Unsigned(in), static_cast<std::size_t>(end - in)).length;
            if (length == 1) return Utf8Kind::Malformed;
            kind = Utf8Kind::BeyondAscii;
            in += length;
        }
    }
    return kind;
}

bool IsAscii(std::string_view bytes) {
    // The run ends at the first byte beyond ASCII, so a name or notes that
    // is converted after is not looked at whole twice.
    return AsciiRunLength(bytes) == bytes.size();
}

bool IsWindows1252TextByte(char byte) {
    if (static_cast<unsigned char>(byte) < 0x80) return byte >= 32 && byte <= 126;
    return !IsUndefinedInWindows1252(byte);
}

std::string_view LeadingText(std::string_view field) {
    return field.substr(0, PrintableWindows1252RunLength(field));
}

namespace windows1252_by_character {

std::string ToUtf8(std::string_view bytes) {
    std::string out;
    for (const char byte : bytes) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(byte)));
    return out;
}

std::string FromUtf8(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(utf8, c);
        out += length == 0 ? '?' : ByteOf(c);
        utf8.remove_prefix(length == 0 ? 1 : length);
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(bytes, c);
        if (length == 0) return false;
        bytes.remove_prefix(length);
    }
    return true;
}

}  // namespace windows1252_by_character

}  // namespace zentrip
