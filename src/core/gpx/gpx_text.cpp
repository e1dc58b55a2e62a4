#include "gpx/gpx_text.h"

#include <algorithm>
#include <cstdint>

#include "text/byte_words.h"
#include "text/windows1252.h"

namespace zentrip::gpx {

namespace {

bool IsLineBreakOrTab(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

bool IsWhiteSpace(char c) {
    return c == ' ' || IsLineBreakOrTab(c);
}

// Bytes that a rule may change: control codes and every byte beyond ASCII;
// 127, which none changes, goes the way by character too.
std::uint64_t NotPrintableAscii(std::uint64_t word) {
    return byte_words::Unprintable(word);
}

// Bytes that are not written as they are: those and the markup.
std::uint64_t NotPlainForXml(std::uint64_t word) {
    return byte_words::Unprintable(word) | byte_words::Equal(word, '&') |
           byte_words::Equal(word, '<') | byte_words::Equal(word, '>');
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
    if (byte_words::NoneMarked(text, NotPlainForXml)) {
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
    if (byte_words::NoneMarked(utf8, NotPrintableAscii)) return {utf8, utf8, false};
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
