#include "gpx/gpx_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "text/byte_words.h"
#include "text/plain_runs.h"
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

// The markup that XML text holds as entities. It and every byte that is not
// printable ASCII stop a run written as it is.
constexpr std::string_view kMarkup = "&<>";

// A byte written as it is: printable ASCII that is no markup.
bool IsPlainForXml(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 32 && byte <= 126 && kMarkup.find(c) == std::string_view::npos;
}

// Makes `text` one line character by character.
void AppendOneLineByCharacter(std::string& out, std::string_view text) {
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

// Tabs and line breaks, the bytes that make a field more than one line.
std::uint64_t LineBreaksAndTabs(std::uint64_t word) {
    return byte_words::Equal(word, '\t') | byte_words::Equal(word, '\n') |
           byte_words::Equal(word, '\r');
}

// The place of the first tab or line break in `text` from `from` on, eight
// bytes at a time; the size of `text` when there is none.
std::size_t NextLineBreakOrTab(std::string_view text, std::size_t from) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    for (; from + kWord <= text.size(); from += kWord) {
        const std::uint64_t marks =
            LineBreaksAndTabs(byte_words::LoadInMemoryOrder(text.data() + from));
        if (marks != 0) return from + byte_words::FirstMarkedInMemoryOrder(marks);
    }
    while (from < text.size() && !IsLineBreakOrTab(text[from])) ++from;
    return from;
}

// Makes `text` one line as AppendOneLineByCharacter does, copying the text
// between the runs of white space that hold a tab or a line break whole.
// Such a run reaches back over the blanks before its first tab or break
// and on over all the white space after it.
void AppendOneLineByRuns(std::string& out, std::string_view text) {
    std::size_t copied = 0;  // the text before this is made one line
    for (std::size_t at = NextLineBreakOrTab(text, 0); at != text.size();
         at = NextLineBreakOrTab(text, copied)) {
        std::size_t start = at;
        while (start > copied && text[start - 1] == ' ') --start;
        std::size_t end = at;
        while (end < text.size() && IsWhiteSpace(text[end])) ++end;
        out.append(text, copied, start - copied);
        if (start != 0 && end != text.size()) out += ' ';
        copied = end;
    }
    out.append(text, copied);
}

// What each byte becomes in XML text: itself, an entity for the markup, "?"
// for a control code, or its UTF-8 for a byte beyond ASCII.
struct XmlBytes {
    char bytes[5];
    unsigned char length;
};

const std::array<XmlBytes, 256>& XmlBytesOfEachByte() {
    static const std::array<XmlBytes, 256> table = [] {
        std::array<XmlBytes, 256> bytes{};
        for (std::size_t byte = 0; byte < bytes.size(); ++byte) {
            std::string xml;
            AppendXmlTextByCharacter(xml, std::string(1, static_cast<char>(byte)));
            std::memcpy(bytes[byte].bytes, xml.data(), xml.size());
            bytes[byte].length = static_cast<unsigned char>(xml.size());
        }
        return bytes;
    }();
    return table;
}

// Bytes that XML text does not take as their UTF-8: the markup and the
// control codes.
std::uint64_t MarkupOrControl(std::uint64_t word) {
    std::uint64_t marks = byte_words::ControlCode(word);
    for (const char markup : kMarkup)
        marks |= byte_words::Equal(word, static_cast<unsigned char>(markup));
    return marks;
}

// How many bytes from the start of `text` go into XML as they are.
std::size_t XmlRun(std::string_view text) {
    return PrintableAsciiRunLength(text, kMarkup);
}

// Writes the XML text of `text` at `out`, which has room for five bytes
// each (an entity); returns the end of what it wrote.
char* PutXmlText(std::string_view text, char* out) {
    const std::array<XmlBytes, 256>& table = XmlBytesOfEachByte();
    while (!text.empty()) {
        const std::size_t run = XmlRun(text);
        std::memcpy(out, text.data(), run);
        out += run;
        text.remove_prefix(run);
        // The byte that stopped the run, and those after it that are not
        // plain either.
        for (bool stop = true; !text.empty() && (stop || !IsPlainForXml(text.front()));
             text.remove_prefix(1), stop = false) {
            const XmlBytes& xml = table[static_cast<unsigned char>(text.front())];
            std::memcpy(out, xml.bytes, sizeof xml.bytes);
            out += xml.length;
        }
    }
    return out;
}

// The field made one line, `oneLine`, and converted, `windows1252`, and
// whether the conversion put a "?" in place of a character.
FieldText ConvertedField(std::string_view oneLine, std::string_view windows1252) {
    const auto marks = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
    return {oneLine, windows1252, marks(windows1252) > marks(oneLine)};
}

}  // namespace

void AppendXmlText(std::string& out, std::string_view text) {
    // Names and notes are nearly always plain ASCII, which goes in whole; a
    // whole GPX file is mostly these texts. Any other goes a chunk (a whole
    // field) at a time through a buffer: runs of plain bytes copied whole,
    // the rest through a table.
    if (XmlRun(text) == text.size()) {
        out += text;
        return;
    }
    // Accented letters and signs without markup, the most of the rest, are
    // their UTF-8 alone.
    if (byte_words::NoneMarked(text, MarkupOrControl)) {
        AppendWindows1252AsUtf8(out, text);
        return;
    }
    constexpr std::size_t kChunk = 256;
    char buffer[5 * kChunk];
    for (; !text.empty(); text.remove_prefix(std::min(text.size(), kChunk))) {
        const char* end = PutXmlText(text.substr(0, kChunk), buffer);
        out.append(buffer, static_cast<std::size_t>(end - buffer));
    }
}

void AppendXmlTextByCharacter(std::string& out, std::string_view text) {
    for (const char c : windows1252_by_character::ToUtf8(text)) {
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
    // Any other is made one line a run at a time, when it is more than one,
    // and converted by the table-driven conversion, into buffers kept from
    // field to field.
    std::string_view oneLine = utf8;
    if (!byte_words::NoneMarked(utf8, LineBreaksAndTabs)) {
        buffers.oneLine.clear();
        AppendOneLineByRuns(buffers.oneLine, utf8);
        oneLine = buffers.oneLine;
    }
    AssignUtf8AsWindows1252(buffers.windows1252, oneLine);
    return ConvertedField(oneLine, buffers.windows1252);
}

FieldText ConvertFieldByCharacter(std::string_view utf8, FieldBuffers& buffers) {
    buffers.oneLine.clear();
    AppendOneLineByCharacter(buffers.oneLine, utf8);
    buffers.windows1252 = windows1252_by_character::FromUtf8(buffers.oneLine);
    return ConvertedField(buffers.oneLine, buffers.windows1252);
}

}  // namespace zentrip::gpx
