#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Blanks, letter case and counts of ASCII, the same whatever the locale.

namespace zentrip {

// `text` without the blanks (spaces) at either end.
constexpr std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// `text` without any of `characters` at either end.
constexpr std::string_view Trim(std::string_view text, std::string_view characters) {
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

// How many times `byte` stands in `text`, each found by string_view::find,
// which is memchr: it leaps over the bytes between many at a time.
inline std::size_t CountOf(std::string_view text, char byte) {
    std::size_t count = 0;
    for (std::size_t at = text.find(byte); at != std::string_view::npos;
         at = text.find(byte, at + 1))
        ++count;
    return count;
}

// An ASCII capital as its small letter; any other byte as it is.
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` with each ASCII capital made small.
inline std::string AsciiLowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

}  // namespace zentrip
