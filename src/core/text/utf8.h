#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zentrip {

// Decodes the UTF-8 character at the start of `bytes` (not empty) into `c`;
// returns its length in bytes, or 0 when the sequence there is not
// well-formed (an overlong form, a surrogate, a value above U+10FFFF, a
// stray or missing continuation byte).
std::size_t DecodeUtf8(std::string_view bytes, char32_t& c);

// Appends the character `c` (at most U+10FFFF, no surrogate) in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace zentrip
