#pragma once

#include <cstdint>
#include <string>

#include "platform/message_boxes.h"
#include "shared_values.h"

namespace zentrip {

// Reads the waypoint text file at `InputTextFile` (UTF-8 path) into the
// waypoint list, one record a waypoint line: blank lines, a heading row and
// empty rows make none. Fields are split at FieldSeparator(). Returns 0 when
// every line was processed, 1 when the file did not open, was refused, or the
// user cancelled.
std::int16_t ReadTextFile(const std::string& InputTextFile, MessageBoxes& boxes);

}  // namespace zentrip
