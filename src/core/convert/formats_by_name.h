#pragma once

// Which reader and writer a conversion uses, chosen by the file: GPX for a
// ".gpx" name (and, for inputs, for a file that starts like XML), else the
// waypoint text.

#include <string>
#include <string_view>

#include "pdb/pdb_reader.h"

namespace zentrip {

// The export of a database into `outputPath`: GPX for a name ending in
// ".gpx" in any letter case; nullptr, the waypoint text, otherwise.
const RecordExport* RecordExportFor(std::string_view outputPath);

}  // namespace zentrip
