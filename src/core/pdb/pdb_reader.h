#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_lookup.h"
#include "platform/file_output.h"
#include "platform/message_boxes.h"

namespace zentrip {

// Converts the waypoint database at `inputPath` into waypoint text at
// `outputPath`, asking before an existing file is replaced. Returns 0 when the
// text file was written, 1 when the conversion was refused or failed (after
// showing why). When `recordsRead` is given, it receives the number of
// waypoints written.
std::int16_t ReadPdbFile(const std::string& inputPath, const std::string& outputPath,
                         std::string_view creatorCode, MessageBoxes& boxes, FileLookup& files,
                         std::size_t* recordsRead = nullptr);
// The same, with the text file made through `output`.
std::int16_t ReadPdbFileThrough(const std::string& inputPath, const std::string& outputPath,
                                std::string_view creatorCode, MessageBoxes& boxes,
                                FileLookup& files, FileOutput& output,
                                std::size_t* recordsRead = nullptr);

}  // namespace zentrip
