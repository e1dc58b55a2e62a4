#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentrip {

// UTF-16 text, as a spreadsheet's "Unicode text" export writes it, begins
// with a byte-order mark: FF FE (little-endian) or FE FF (big-endian).
bool StartsWithUtf16ByteOrderMark(std::string_view bytes);

// The text after the byte-order mark of UTF-16 `bytes`, in UTF-8; nothing
// when `bytes` has no such mark. A lone surrogate, and an odd last byte,
// become U+FFFD, so that the result is always well-formed UTF-8.
std::optional<std::string> Utf8FromUtf16Text(std::string_view bytes);

enum class ByteOrder { LittleEndian, BigEndian };

// UTF-16 code units in `order` (no byte-order mark) in UTF-8, as above.
std::string Utf8FromUtf16(std::string_view units, ByteOrder order);

}  // namespace zentrip
