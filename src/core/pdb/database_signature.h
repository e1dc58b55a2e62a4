#pragma once

#include <string_view>

namespace zentrip {

// True when `bytes`, the start of a file, hold the waypoint database's type
// and `creatorCode` at their places in the header.
bool StartsLikeDatabase(std::string_view bytes, std::string_view creatorCode);

}  // namespace zentrip
