#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zentrip {

// The window's "Text to PDB": converts waypoint text or GPX (by its suffix or
// first bytes) into a waypoint database and reports the outcome. Returns true
// when the database was written and found. An output ending in ".gpx" is
// written as GPX instead, after asking before an old file is replaced, and
// the user is offered to view it with `editorCommand`.
bool ConvertTextToPdb(const std::string& inputPath, const std::string& outputPath,
                      std::string_view creatorCode, const std::string& editorCommand,
                      Platform& platform);
// The same with the editor "notepad".
bool ConvertTextToPdb(const std::string& inputPath, const std::string& outputPath,
                      std::string_view creatorCode, Platform& platform);

}  // namespace zentrip
