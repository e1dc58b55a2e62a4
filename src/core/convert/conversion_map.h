#pragma once

// The waypoints a conversion read, as a map shows them, with what the checks
// against the map found among them; written as an SVG map, and kept for the
// window's map of its last conversion.

#include <string>
#include <vector>

#include "map/map_checks.h"
#include "platform/file_lookup.h"
#include "platform/message_boxes.h"

namespace zentrip {

struct ConversionMap {
    std::vector<map::MapPoint> points;      // in the order read
    std::vector<map::MapFinding> findings;  // into points, in their order
};

// Writes the SVG map of `map` as the new content of the file at `path`
// (UTF-8), asking first, as before any output is replaced, when a file is
// there; an empty path is standard output. With `replaceAgreed` (--yes)
// whatever is there at the end is replaced, else only what was asked about.
// True when it was written; else `why` says what failed, or stays empty
// when the user kept the old file.
bool WriteMapSvg(const ConversionMap& map, const std::string& path, MessageBoxes& boxes,
                 FileLookup& files, bool replaceAgreed, std::string& why);

// The map of the last conversion of the window's commands that read its
// waypoints whole; no points before any.
const ConversionMap& LastConversionMap();
void KeepAsLastConversionMap(ConversionMap map);

}  // namespace zentrip
