#include "text/windows1252.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/byte_words.h"
#include "text/utf8.h"

namespace zentrip {

namespace {

// Unicode code points of the bytes 0x80 … 0x9F; the rest equal their byte.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t CodePointOf(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char32_t{byte};
}

char ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(byte)));
    return out;
}

std::string Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(utf8, c);
        out += length == 0 ? '?' : ByteOf(c);
        utf8.remove_prefix(length == 0 ? 1 : length);
    }
    return out;
}

bool IsAscii(std::string_view bytes) {
    return byte_words::NoneMarked(bytes,
                                  [](std::uint64_t word) { return word & byte_words::kHighBits; });
}

bool IsUndefinedInWindows1252(char byte) {
    const char32_t c = CodePointOf(static_cast<unsigned char>(byte));
    return c >= 0x80 && c <= 0x9F;
}

bool IsWindows1252TextByte(char byte) {
    if (static_cast<unsigned char>(byte) < 0x80) return byte >= 32 && byte <= 126;
    return !IsUndefinedInWindows1252(byte);
}

std::string_view LeadingText(std::string_view field) {
    std::size_t length = 0;
    // Names and notes are mostly printable ASCII, eight bytes of which are
    // passed at once; from the first other byte, mostly the zero that ends
    // the text, it goes byte by byte.
    for (; length + sizeof(std::uint64_t) <= field.size(); length += sizeof(std::uint64_t)) {
        const std::uint64_t marks =
            byte_words::Unprintable(byte_words::LoadInMemoryOrder(field.data() + length));
        if (marks != 0) {
            length += byte_words::FirstMarkedInMemoryOrder(marks);
            break;
        }
    }
    while (length < field.size() && IsWindows1252TextByte(field[length])) ++length;
    return field.substr(0, length);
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

}  // namespace zentrip
