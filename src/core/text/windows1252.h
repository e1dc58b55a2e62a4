#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zentrip {

// What a UTF-8 file may begin with to say that it is UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// File contents are Windows-1252 bytes, one byte a character; messages and
// paths are UTF-8. These convert between the two. Each copies runs of ASCII
// whole and takes the other characters through tables, in one pass.

// Each byte as its Unicode character in UTF-8. The five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control of the same number, so no byte is lost.
std::string Windows1252ToUtf8(std::string_view bytes);

// The same, appended to `out` (which `bytes` must not lie in).
void AppendWindows1252AsUtf8(std::string& out, std::string_view bytes);

// The same written at `out`, which has room for three bytes a byte of
// `bytes`; returns the end of what it wrote.
char* PutWindows1252AsUtf8(std::string_view bytes, char* out);

// Each UTF-8 character as its Windows-1252 byte, or "?" when the code page
// cannot hold it; an invalid UTF-8 sequence gives one "?" a byte.
std::string Utf8ToWindows1252(std::string_view utf8);

// The same in place: the Windows-1252 text is never longer than its UTF-8.
void Utf8ToWindows1252InPlace(std::string& text);

// `out` made the Windows-1252 of `utf8`, which may be `out` itself or lie in
// it; converted where it lies when it is `out`.
void AssignUtf8AsWindows1252(std::string& out, std::string_view utf8);

// True when every byte of `bytes` is ASCII (below 0x80): text that is the
// same in Windows-1252 and in UTF-8. Many bytes are looked at a time, since
// names, notes and whole files are tested.
bool IsAscii(std::string_view bytes);

// True for the five bytes that Windows-1252 leaves undefined. Inline, as
// readers test byte after byte with it.
constexpr bool IsUndefinedInWindows1252(char byte) {
    switch (static_cast<unsigned char>(byte)) {
        case 0x81:
        case 0x8D:
        case 0x8F:
        case 0x90:
        case 0x9D:
            return true;
        default:
            return false;
    }
}

// True for the bytes of a text: the printable ASCII characters and the
// characters that Windows-1252 defines above them. Control codes, 127 and
// the undefined bytes are none.
bool IsWindows1252TextByte(char byte);

// The text at the start of a fixed-width field: up to its first byte that is
// no text byte (mostly the zero after the text), or the whole field.
std::string_view LeadingText(std::string_view field);

// True when `bytes` is well-formed UTF-8 (no overlongs, surrogates or values
// above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// What a text is, found in one pass: all ASCII, well-formed UTF-8 with
// characters beyond ASCII, or not UTF-8.
enum class Utf8Kind { Ascii, BeyondAscii, Malformed };
Utf8Kind Utf8KindOf(std::string_view bytes);

// The general ways, a character at a time, that the conversions above give
// the same results as; for tests.
namespace windows1252_by_character {
std::string ToUtf8(std::string_view bytes);
std::string FromUtf8(std::string_view utf8);
bool IsValidUtf8(std::string_view bytes);
}  // namespace windows1252_by_character

}  // namespace zentrip
