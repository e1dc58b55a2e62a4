#pragma once

#include "csv/delimiter.h"

namespace zentrip::testing {

// Sets the program-wide delimiter for one scope and puts the comma, the
// program's default, back at its end.
class DelimiterChoice {
  public:
    explicit DelimiterChoice(Delimiter delimiter) { G_Delimiter = delimiter; }
    DelimiterChoice(const DelimiterChoice&) = delete;
    DelimiterChoice& operator=(const DelimiterChoice&) = delete;
    ~DelimiterChoice() { G_Delimiter = Delimiter::Comma; }
};

}  // namespace zentrip::testing
