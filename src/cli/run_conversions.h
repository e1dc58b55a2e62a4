#pragma once

#include <ostream>
#include <string>

#include "command_line.h"
#include "console_message_boxes.h"

namespace zentrip::cli {

// Carries out the conversions of `line` (action Convert): one INPUT into its
// OUTPUT, or each input of a batch into the output folder; or, for action
// Check, reads and checks each input and writes nothing. The readers' and
// writers' boxes go to `boxes`; every problem, warning and line of progress
// goes to `err`, so that standard output carries only data. Returns the exit
// status: 0 when every conversion succeeded or every check found no error,
// 1 otherwise.
int RunConversions(const CommandLine& line, ConsoleMessageBoxes& boxes, std::ostream& err);

// `path` made absolute against the current folder (UTF-8 in and out).
std::string AbsolutePath(const std::string& path);

}  // namespace zentrip::cli
