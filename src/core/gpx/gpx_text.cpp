#include "gpx/gpx_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/ascii_run.h"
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

// ASCII that is no control code: every rule leaves it as it is.
bool IsPrintableAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80;
}

// A byte written as it is: printable ASCII that is no markup.
bool IsPlainForXml(char c) {
    return IsPrintableAscii(c) && c != '&' && c != '<' && c != '>';
}

// The test of printable ASCII on eight bytes at once, for the long notes.
// It gives the high bit of every byte that fails (and may mark bytes above a
// failing one, which does not change whether any failed).
using Word = std::uint64_t;
constexpr Word kOnes = 0x0101010101010101;
constexpr Word kHighBits = 0x8080808080808080;

Word NotPrintableAscii(Word word) {
    // A byte of 0x80 or more has its high bit; one below 0x20 gets it by
    // the subtraction.
    return (word | (word - 0x20 * kOnes)) & kHighBits;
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

// Makes `text` one line, character by character (`byRuns` false) or each
// run between white space appended whole.
void AppendOneLine(std::string& out, std::string_view text, bool byRuns) {
    for (std::size_t i = 0; i < text.size();) {
        if (!IsWhiteSpace(text[i])) {
            if (!byRuns) {
                out += text[i++];
                continue;
            }
            const std::size_t start = i;
            while (i < text.size() && !IsWhiteSpace(text[i])) ++i;
            out.append(text, start, i - start);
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

// The bytes at which a run of XML text stops to go through the table: the
// markup, control codes, 127 (which the table gives back as it is) and
// every byte beyond ASCII.
std::uint64_t XmlRunStops(std::uint64_t word) {
    return byte_words::Unprintable(word) | byte_words::Equal(word, '&') |
           byte_words::Equal(word, '<') | byte_words::Equal(word, '>');
}

// How many bytes from the start of `text` go into XML as they are (or 127,
// which the table gives back as it is), found sixteen at a time where SSE2
// is, else eight.
std::size_t XmlRun(std::string_view text) {
    std::size_t at = 0;
#ifdef ZENTRIP_ASCII_RUN_SSE2
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const auto equal = [block](char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); };
        // Compared as signed bytes, those from 0x80 on are below 0x20 too.
        const __m128i stops =
            _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(block, _mm_set1_epi8(0x20)), equal('&')),
                         _mm_or_si128(equal('<'), equal('>')));
        const auto marks = static_cast<unsigned>(_mm_movemask_epi8(stops));
        if (marks != 0) return at + static_cast<std::size_t>(std::countr_zero(marks));
    }
#endif
    for (; at + 8 <= text.size(); at += 8) {
        const std::uint64_t stops = XmlRunStops(byte_words::LoadInMemoryOrder(text.data() + at));
        if (stops != 0) return at + byte_words::FirstMarkedInMemoryOrder(stops);
    }
    while (at < text.size() && IsPlainForXml(text[at])) ++at;
    return at;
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
        // The byte that stopped the run (127 among them), and those after
        // it that are not plain.
        for (bool stop = true; !text.empty() && (stop || !IsPlainForXml(text.front()));
             text.remove_prefix(1), stop = false) {
            const XmlBytes& xml = table[static_cast<unsigned char>(text.front())];
            std::memcpy(out, xml.bytes, sizeof xml.bytes);
            out += xml.length;
        }
    }
    return out;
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
    if (AllPass(utf8, NotPrintableAscii, IsPrintableAscii)) return {utf8, utf8, false};
    // Any other is made one line a run at a time and converted by the
    // table-driven conversion, into buffers kept from field to field.
    buffers.oneLine.clear();
    AppendOneLine(buffers.oneLine, utf8, true);
    AssignUtf8AsWindows1252(buffers.windows1252, buffers.oneLine);
    const auto marks = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
    return {buffers.oneLine, buffers.windows1252,
            marks(buffers.windows1252) > marks(buffers.oneLine)};
}

FieldText ConvertFieldByCharacter(std::string_view utf8, FieldBuffers& buffers) {
    buffers.oneLine.clear();
    AppendOneLine(buffers.oneLine, utf8, false);
    buffers.windows1252 = windows1252_by_character::FromUtf8(buffers.oneLine);
    const auto marks = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
    return {buffers.oneLine, buffers.windows1252,
            marks(buffers.windows1252) > marks(buffers.oneLine)};
}

}  // namespace zentrip::gpx
