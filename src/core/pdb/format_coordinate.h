#pragma once

#include <string>
#include <string_view>

namespace zentrip {

// `value` formatted by a digit pattern such as "###0.000000" ("0" a digit
// always shown, "#" a digit shown when significant, "." the decimal point),
// always with "." whatever the locale.
std::string FormatCoordinate(double value, std::string_view pattern);

}  // namespace zentrip
