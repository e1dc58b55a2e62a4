/*
 * Escapes and shortens text for messages. ShownText and QuotedText go through Shown, which has
 * AppendEscaped copy the first characters and leaves the rest to CharacterCount. ShownPath escapes
 * the same way without a cut, and ShownWindows1252Text converts to UTF-8 first. AppendCharacter
 * and CharacterCount must step alike over broken UTF-8, or the length given for a cut text would
 * be wrong.
 */
#include "text/message_text.h"

#include <array>

#include "text/utf8.h"
#include "text/windows1252.h"

namespace zentrip {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

void AppendHex(std::string& out, std::string_view prefix, unsigned value, int digits) {
    static constexpr std::array<char, 16> kDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                     '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    out += prefix;
    // The highest digit goes first: 0x85 with 4 digits is shifted by 12, 8, 4 and 0 and gives
    // 0085. Bits above the digits asked for are dropped.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

void AppendControl(std::string& out, char32_t c) {
    switch (c) {
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            AppendHex(out, "\\x", static_cast<unsigned>(c), 2);
    }
}

// Appends the character at the start of `text` (not empty), escaped as
// needed; returns the bytes it took.
std::size_t AppendCharacter(std::string& out, std::string_view text) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(text, c);
    // No character starts here: taking one byte keeps the caller's loop moving and lets the next
    // byte be tried afresh.
    if (length == 0) {
        AppendHex(out, "\\x", static_cast<unsigned char>(text[0]), 2);
        return 1;
    }
    if (c < 0x20 || c == 0x7F) {
        AppendControl(out, c);
    } else if (c >= 0x80 && c <= 0x9F) {
        AppendHex(out, "\\u", static_cast<unsigned>(c), 4);
    } else {
        out += text.substr(0, length);
    }
    return length;
}

// Appends at most `limit` characters of `text`, escaped; returns the bytes taken.
std::size_t AppendEscaped(std::string& out, std::string_view text, std::size_t limit) {
    std::size_t taken = 0;
    for (std::size_t shown = 0; shown < limit && taken < text.size(); ++shown)
        taken += AppendCharacter(out, text.substr(taken));
    return taken;
}

std::string CharactersNote(std::size_t characters) {
    return " (" + GroupedCount(characters) + " characters)";
}

// The shown part of `text` with its end: the closing quote (when quoted),
// then for a cut text "…" before it and the length after it.
std::string Shown(std::string_view text, std::string_view quote) {
    std::string out(quote);
    const std::size_t taken = AppendEscaped(out, text, kShownCharacters);
    // A text of exactly kShownCharacters ends here, uncut.
    if (taken == text.size()) return out += quote;
    // The limit ended the loop, so exactly kShownCharacters were taken: of 100 characters, 60 are
    // shown and 40 counted here.
    const std::size_t characters = kShownCharacters + CharacterCount(text.substr(taken));
    out += kEllipsis;
    out += quote;
    return out += CharactersNote(characters);
}

}  // namespace

std::string ShownText(std::string_view text) {
    return Shown(text, "");
}

std::string QuotedText(std::string_view text) {
    return Shown(text, "\"");
}

std::string ShownWindows1252Text(std::string_view bytes) {
    if (bytes.size() <= kShownCharacters) return ShownText(Windows1252ToUtf8(bytes));
    std::string out;
    AppendEscaped(out, Windows1252ToUtf8(bytes.substr(0, kShownCharacters)), kShownCharacters);
    out += kEllipsis;
    return out += CharactersNote(bytes.size());
}

std::string ShownPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    // A character takes at least one byte, so a limit of the size in bytes cannot cut the path.
    AppendEscaped(out, path, path.size());
    return out;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text.substr(at), c);
        at += length == 0 ? 1 : length;
    }
    return characters;
}

std::string GroupedCount(std::size_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The digits still to come number digits.size() - i: in 1204 the comma goes in at i = 1,
        // with 3 left. Without the test of i, 204 would become ,204.
        if (i != 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace zentrip
