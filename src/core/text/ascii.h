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

// How many times `byte` stands in `text`. Counted a block at a time into
// a one-byte sum, which compilers turn into compares of many bytes at once
// at their usual optimisation: a block of 240 bytes is whole vectors of any
// width, so it needs no scalar loop after them, and too few to overflow the
// sum. Finding each byte with memchr cost a call each: for short lines (GPX
// has a line for each field) that took five times as long.
inline std::size_t CountOf(std::string_view text, char byte) {
    constexpr std::size_t kBlock = 240;
    std::size_t count = 0;
    std::size_t at = 0;
    for (; text.size() - at >= kBlock; at += kBlock) {
        unsigned char inBlock = 0;
        for (std::size_t i = 0; i < kBlock; ++i) inBlock += text[at + i] == byte ? 1 : 0;
        count += inBlock;
    }
    for (; at < text.size(); ++at) count += text[at] == byte ? 1 : 0;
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
