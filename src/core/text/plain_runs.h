#pragma once

#include <cstddef>
#include <string_view>

namespace zentrip {

// The run of plain bytes, printable ASCII but the quote (the same in
// Windows-1252 and in UTF-8), at the start of some bytes: its length, and
// whether it holds `separator`, a byte of that kind.
struct PlainRun {
    std::size_t length = 0;
    bool holdsSeparator = false;
};

// The longest run of plain bytes at the start of `bytes`, sixteen bytes at
// a time where the processor tests as many at once.
PlainRun PlainRunAt(std::string_view bytes, char separator);

// How many bytes from the start of `bytes` are ASCII (below 0x80): the run
// that the conversions between Windows-1252 and UTF-8 copy as it is.
std::size_t AsciiRunLength(std::string_view bytes);

// How many bytes from the start of `bytes` are printable characters:
// printable ASCII (32 ... 126) and every byte from 0x80 on that Windows-1252
// defines.
std::size_t PrintableWindows1252RunLength(std::string_view bytes);

// How many bytes from the start of `bytes` are printable ASCII (32 ... 126)
// and none of the few bytes of `stops` (such as the markup of XML).
std::size_t PrintableAsciiRunLength(std::string_view bytes, std::string_view stops);

namespace plain_runs {
// The runs above in plain C++, eight bytes at a time, which they are where
// the processor has no sixteen-byte tests.
PlainRun PlainRunInPlainCpp(std::string_view bytes, char separator);
std::size_t AsciiRunInPlainCpp(std::string_view bytes);
std::size_t PrintableWindows1252RunInPlainCpp(std::string_view bytes);
std::size_t PrintableAsciiRunInPlainCpp(std::string_view bytes, std::string_view stops);
}  // namespace plain_runs

}  // namespace zentrip
