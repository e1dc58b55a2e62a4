/*
 * Picks the GPX export by the output path's suffix; nullptr stands for waypoint text, which needs
 * none.
 */
#include "convert/formats_by_name.h"

#include "gpx/gpx_files.h"
#include "gpx/gpx_writer.h"
#include "paths/paths.h"

namespace zentrip {

namespace {

constexpr RecordExport kGpxExport{AppendGpxHead, AppendGpxWaypoint, AppendGpxTail};

}  // namespace

const RecordExport* RecordExportFor(std::string_view outputPath) {
    return HasGpxSuffix(outputPath) ? &kGpxExport : nullptr;
}

}  // namespace zentrip
