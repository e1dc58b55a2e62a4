#pragma once

// The command line of zentrip-convert: what the user asked for, parsed from
// the UTF-8 arguments, and the rules that turn an input into its conversion.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "csv/delimiter.h"

namespace zentrip::cli {

// Exit statuses.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailed = 1;  // a conversion was refused or failed
inline constexpr int kExitUsage = 2;

enum class Direction { Guess, ToPdb, ToText };

struct CommandLine {
    enum class Action { Convert, Help, Version };
    Action action = Action::Convert;
    Direction direction = Direction::Guess;
    bool yes = false;
    // Of the waypoint text read and written; --delimiter comma|semicolon.
    Delimiter delimiter = Delimiter::Comma;
    // A GPX input adds the points of its routes after its waypoints.
    bool routes = false;
    // Set for a batch: every path is an input, converted into this folder.
    std::optional<std::string> outputDir;
    // INPUT OUTPUT, or the batch's inputs.
    std::vector<std::string> paths;
};

struct UsageError {
    std::string message;
};

// Parses the arguments after the program name. Options may stand anywhere;
// "--" makes every later argument a path.
std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& arguments);

// The direction for `inputPath`: the one requested, or, when none was, text
// for a path ending in ".pdb" in any letter case and a database otherwise.
Direction DirectionFor(Direction requested, std::string_view inputPath);

// The name a batch gives the output of an input named `inputFileName`: the
// name up to and including its first "." (nothing when it has none) and then
// "pdb" or "csv".
std::string BatchOutputName(std::string_view inputFileName, Direction direction);

// The help text, ending in a newline.
std::string UsageText();

}  // namespace zentrip::cli
