#pragma once

#include <ostream>

#include "command_line.h"
#include "platform/message_boxes.h"

namespace zentrip::cli {

// Carries out the conversions of `line` (action Convert): one INPUT into its
// OUTPUT, or each input of a batch into the output folder. The conversions'
// boxes go to `boxes`; one line a written file goes to `out`; the program's
// own complaints go to `err`. Returns the exit status: 0 when every
// conversion succeeded, 1 otherwise.
int RunConversions(const CommandLine& line, MessageBoxes& boxes, std::ostream& out,
                   std::ostream& err);

// `path` made absolute against the current folder (UTF-8 in and out).
std::string AbsolutePath(const std::string& path);

}  // namespace zentrip::cli
