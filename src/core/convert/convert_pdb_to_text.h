#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zentrip {

// Converts a waypoint database into waypoint text and offers to open the text
// with `editorCommand`. Returns true when the text file was written.
bool ConvertPdbToText(const std::string& inputPath, const std::string& outputPath,
                      std::string_view creatorCode, const std::string& editorCommand,
                      Platform& platform);

}  // namespace zentrip
