#pragma once

#include "csv/longitude_rule.h"

namespace zentrip::testing {

// Sets the program-wide longitude rule for one scope and puts West, the
// program's default, back at its end.
class LongitudeChoice {
  public:
    explicit LongitudeChoice(LongitudeRule rule) { G_Longitudes = rule; }
    LongitudeChoice(const LongitudeChoice&) = delete;
    LongitudeChoice& operator=(const LongitudeChoice&) = delete;
    ~LongitudeChoice() { G_Longitudes = LongitudeRule::West; }
};

}  // namespace zentrip::testing
