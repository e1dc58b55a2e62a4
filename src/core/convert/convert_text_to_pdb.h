#pragma once

#include <string>
#include <string_view>

#include "gpx/gpx_reader.h"
#include "platform/platform.h"

namespace zentrip {

// Converts waypoint text into a waypoint database and reports the outcome.
// Returns true when the database was written and found. A GPX input (see
// IsGpxInput) is read as GPX.
bool ConvertTextToPdb(const std::string& inputPath, const std::string& outputPath,
                      std::string_view creatorCode, Platform& platform);
// ConvertTextToPdb with the options of a GPX input.
bool ConvertTextToPdbWith(const std::string& inputPath, const std::string& outputPath,
                          std::string_view creatorCode, Platform& platform,
                          const GpxReadOptions& gpx);

}  // namespace zentrip
