#include "gpx/gpx_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/windows1252.h"

namespace zentrip::gpx {

namespace {

bool IsLineBreakOrTab(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

bool IsWhiteSpace(char c) {
    return c == ' ' || IsLineBreakOrTab(c);
}

// ASCII that is no control code: every rule leaves it as it is.
bool IsPrintableAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80;
}

// A byte written as it is: printable ASCII that is no markup.
bool IsPlainForXml(char c) {
    return IsPrintableAscii(c) && c != '&' && c != '<' && c != '>';
}

// The same tests on eight bytes at once, for the long notes. Each gives the
// high bit of every byte that fails (and may mark bytes above a failing
// one, which does not change whether any failed).
using Word = std::uint64_t;
constexpr Word kOnes = 0x0101010101010101;
constexpr Word kHighBits = 0x8080808080808080;

Word NotPrintableAscii(Word word) {
    // A byte of 0x80 or more has its high bit; one below 0x20 gets it by
    // the subtraction.
    return (word | (word - 0x20 * kOnes)) & kHighBits;
}

Word Equal(Word word, char c) {
    const Word x = word ^ (static_cast<unsigned char>(c) * kOnes);
    return (x - kOnes) & ~x & kHighBits;
}

Word NotPlainForXml(Word word) {
    return NotPrintableAscii(word) | Equal(word, '&') | Equal(word, '<') | Equal(word, '>');
}

// True when every byte of `text` passes `byteTest`, tried a word at a time
// with `wordTest`, its equal on eight bytes.
template <typename WordTest, typename ByteTest>
bool AllPass(std::string_view text, WordTest wordTest, ByteTest byteTest) {
    std::size_t i = 0;
    for (; i + sizeof(Word) <= text.size(); i += sizeof(Word)) {
        Word word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (wordTest(word) != 0) return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), byteTest);
}

void AppendOneLine(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (!IsWhiteSpace(text[i])) {
            out += text[i++];
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && IsWhiteSpace(text[i])) ++i;
        const std::string_view run = text.substr(start, i - start);
        if (run.find_first_not_of(' ') == std::string_view::npos)
            out += run;
        else if (start != 0 && i != text.size())
            out += ' ';
    }
}

}  // namespace

void AppendXmlText(std::string& out, std::string_view text) {
    // Names and notes are nearly always plain ASCII, which goes in whole; a
    // whole GPX file is mostly these texts.
    if (AllPass(text, NotPlainForXml, IsPlainForXml)) {
        out += text;
        return;
    }
    AppendXmlTextByCharacter(out, text);
}

void AppendXmlTextByCharacter(std::string& out, std::string_view text) {
    for (const char c : Windows1252ToUtf8(text)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
        }
    }
}

FieldText ConvertField(std::string_view utf8, FieldBuffers& buffers) {
    // A field of printable ASCII (no tab, no line break) is the same text in
    // both code pages and already one line: it is taken where it lies.
    if (AllPass(utf8, NotPrintableAscii, IsPrintableAscii)) return {utf8, utf8, false};
    return ConvertFieldByCharacter(utf8, buffers);
}

FieldText ConvertFieldByCharacter(std::string_view utf8, FieldBuffers& buffers) {
    buffers.oneLine.clear();
    AppendOneLine(buffers.oneLine, utf8);
    buffers.windows1252 = Utf8ToWindows1252(buffers.oneLine);
    const auto marks = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
    return {buffers.oneLine, buffers.windows1252,
            marks(buffers.windows1252) > marks(buffers.oneLine)};
}

}  // namespace zentrip::gpx
