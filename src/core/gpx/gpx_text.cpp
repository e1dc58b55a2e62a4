#include "gpx/gpx_text.h"

#include <algorithm>

#include "text/windows1252.h"

namespace zentrip::gpx {

namespace {

bool IsLineBreakOrTab(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

bool IsWhiteSpace(char c) {
    return c == ' ' || IsLineBreakOrTab(c);
}

bool IsAscii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

// A byte written as it is: ASCII that is neither markup nor a control code.
bool IsPlainForXml(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && c != '&' && c != '<' && c != '>';
}

// A byte of a field that every rule leaves as it is.
bool IsPlainInField(char c) {
    return IsAscii(c) && !IsLineBreakOrTab(c);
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
    if (std::all_of(text.begin(), text.end(), IsPlainForXml)) {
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
    // A field of ASCII without tabs or line breaks is the same text in both
    // code pages and already one line: it is taken where it lies, with no copy.
    if (std::all_of(utf8.begin(), utf8.end(), IsPlainInField)) return {utf8, utf8, false};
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
