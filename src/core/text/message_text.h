#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zentrip {

// The user's text in a message, made safe to print on a terminal or in a
// box: a character below 32, or 127, is shown as an escape (\t, \n, \r, else
// \x1B), a C1 control as \u0085 and a byte that is no part of a UTF-8
// character as \x85. Only the program's own text is printed as it is.

// At most this many characters of a name, value or line from a file are shown.
inline constexpr std::size_t kShownCharacters = 60;

// `text` (UTF-8) escaped; longer than kShownCharacters, it is cut after them
// with "…" and followed by its length: NNNN… (1,048,576 characters). Only the
// characters shown are copied, the rest only counted.
std::string ShownText(std::string_view text);

// ShownText in double quotes, the length after the closing quote:
// "NNNN…" (104,857,600 characters).
std::string QuotedText(std::string_view text);

// ShownText of Windows-1252 text, one byte a character.
std::string ShownWindows1252Text(std::string_view bytes);

// A path (UTF-8) with the same escapes, never cut: a message names the file whole.
std::string ShownPath(std::string_view path);

// The characters of `text` (UTF-8), a byte that is no part of one counting as one.
std::size_t CharacterCount(std::string_view text);

// `count` in decimal with "," between groups of three digits ("1,204"), as
// every count and size in a message is written.
std::string GroupedCount(std::size_t count);

}  // namespace zentrip
