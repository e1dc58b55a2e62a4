#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_output.h"
#include "platform/message_boxes.h"

namespace zentrip {

// Result codes of WritePdbFile.
inline constexpr std::int16_t kPdbWritten = 1;
inline constexpr std::int16_t kPdbNotWritten = 0;

// The number of records of the database written last.
extern std::size_t G_RecordCount;

// Writes the waypoint list as a waypoint database at `path` with the creator
// code `creatorCode`. Returns 1 when the file was written whole, 0 when it was
// refused or failed (after showing why).
std::int16_t WritePdbFile(const std::string& path, std::string_view creatorCode,
                          MessageBoxes& boxes);
// The same, with the file made through `output`.
std::int16_t WritePdbFileThrough(const std::string& path, std::string_view creatorCode,
                                 MessageBoxes& boxes, FileOutput& output);

}  // namespace zentrip
