#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zentrip {

// Converts waypoint text into a waypoint database and reports the outcome.
// Returns true when the database was written and found.
bool ConvertTextToPdb(const std::string& inputPath, const std::string& outputPath,
                      std::string_view creatorCode, Platform& platform);

}  // namespace zentrip
