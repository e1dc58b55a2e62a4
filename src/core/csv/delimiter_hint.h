#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "csv/delimiter.h"

namespace zentrip {

// Watches the lines in which reading with one delimiter found errors: when
// most of them hold the other delimiter and not this one, the file was most
// likely written with the other, and the errors end with a hint to choose it.
class DelimiterHint {
  public:
    explicit DelimiterHint(Delimiter used) : used_(used) {}

    // Counts `line` (its text as read, without its line end), a line in
    // which reading found one error or more; each such line once.
    void LineWithErrors(std::string_view line);

    // The hint, when most of the lines counted hold only the other
    // delimiter: "The lines hold ";" but no ",": choose --delimiter
    // semicolon (Options → Delimiter)." (and the reverse); else nothing.
    std::optional<std::string> Text() const;

  private:
    Delimiter used_;
    std::size_t lines_ = 0;
    std::size_t otherOnly_ = 0;  // lines that hold the other delimiter and not this one
};

}  // namespace zentrip
