#include "pdb/format_coordinate.h"

namespace zentrip {

std::string FormatCoordinate(double, std::string_view) { return {}; }  // placeholder

}  // namespace zentrip
