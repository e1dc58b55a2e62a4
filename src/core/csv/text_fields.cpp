/*
 * Cuts a waypoint line into fields and turns a field's bytes into the text that is stored or
 * shown. CutField gives views into the line, Unquoted then joins doubled quotes, and InWindows1252
 * converts the result. Both of these return their input when nothing changes and otherwise a view
 * of the caller's scratch string, so the result lasts only while that string is left alone.
 * GainedMarks relies on this to tell whether a text was converted.
 */
#include "csv/text_fields.h"

#include <algorithm>

#include "text/ascii.h"
#include "text/windows1252.h"

namespace zentrip {

Cut CutField(std::string_view line, std::size_t start, char separator) {
    if (start < line.size() && line[start] == '"') {
        for (std::size_t i = start + 1; i < line.size(); ++i) {
            if (line[i] != '"') continue;
            const std::size_t after = i + 1;
            if (after < line.size() && line[after] == '"') {
                i = after;  // a doubled quote
                continue;
            }
            // A closing quote followed by anything but the separator or line end does not close
            // the field, and the search goes on.
            const Field quoted{line.substr(start + 1, i - start - 1), true};
            if (after == line.size()) return {quoted, kLineEnd};
            if (line[after] == separator) return {quoted, after + 1};
        }
    }
    // Also reached when no closing quote was found: `"a"b,c` gives the field `"a"b`, quotes kept,
    // and next 5. After a trailing separator next equals the line's size, and cutting there gives
    // an empty last field.
    const std::size_t end = line.find(separator, start);
    if (end == kLineEnd) return {{line.substr(start), false}, kLineEnd};
    return {{line.substr(start, end - start), false}, end + 1};
}

std::string_view Unquoted(const Field& field, std::string& scratch) {
    if (!field.quoted) return field.text;
    std::string_view text = field.text;
    std::size_t quote = text.find('"');
    if (quote == kLineEnd) return field.text;
    // Each run up to a quote goes whole with the quote; the quote that
    // doubles it is left out.
    scratch.clear();
    scratch.reserve(text.size());
    for (; quote != kLineEnd; quote = text.find('"')) {
        scratch.append(text.substr(0, quote + 1));
        // With `a""b` the first pass appends `a"` and drops three bytes, leaving `b` for the end.
        // A lone quote is kept and drops only itself.
        const bool doubled = quote + 1 < text.size() && text[quote + 1] == '"';
        text.remove_prefix(quote + (doubled ? 2 : 1));
    }
    scratch += text;
    return scratch;
}

bool IsEmptyRow(std::string_view line, char separator) {
    return std::all_of(line.begin(), line.end(),
                       [separator](char c) { return c == ' ' || c == separator; });
}

std::string_view InWindows1252(std::string_view text, Encoding encoding, std::string& scratch) {
    if (encoding == Encoding::Windows1252 || IsAscii(text)) return text;
    AssignUtf8AsWindows1252(scratch, text);
    return scratch;
}

std::string ShownUtf8(const Field& field, Encoding encoding) {
    std::string scratch;
    const std::string_view text = Unquoted(field, scratch);
    return encoding == Encoding::Utf8 ? std::string(text) : Windows1252ToUtf8(text);
}

bool GainedMarks(std::string_view before, std::string_view text) {
    // The same data pointer means no conversion took place. Otherwise the counts are compared,
    // because a "?" the file itself holds is in both texts.
    if (text.data() == before.data() || text.find('?') == std::string_view::npos) return false;
    const auto marks = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
    return marks(text) > marks(before);
}

bool IsCut(std::string_view text, std::size_t width) {
    // The NUL takes one byte of the width: at width 16, 15 bytes fit and 16 are cut.
    return text.size() >= width;
}

}  // namespace zentrip
