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

namespace plain_runs {
// PlainRunAt in plain C++, eight bytes at a time, which PlainRunAt is
// where the processor has no sixteen-byte tests.
PlainRun PlainRunInPlainCpp(std::string_view bytes, char separator);
}  // namespace plain_runs

}  // namespace zentrip
