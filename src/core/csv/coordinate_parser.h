#pragma once

#include <string>
#include <string_view>

#include "platform/message_boxes.h"

namespace zentrip {

// The coordinate in `text` in signed degrees: decimal degrees, degrees and
// decimal minutes, or degrees, minutes and seconds, with an optional
// hemisphere letter or sign. A text it rejects is reported through
// ShowInputFormatHelp and gives 0.
double ParseCoordinate(std::string_view text, MessageBoxes& boxes);

// Shows `message` with the offer of examples, and the examples on Yes.
void ShowInputFormatHelp(const std::string& message, MessageBoxes& boxes);

}  // namespace zentrip
