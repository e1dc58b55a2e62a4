#pragma once

// The command line of zentrip-convert: what the user asked for, parsed from
// the UTF-8 arguments, and the rules that turn an input into its conversion.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "csv/delimiter.h"
#include "csv/text_dialect.h"

namespace zentrip::cli {

// Exit statuses.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailed = 1;  // a conversion failed or a check found errors
inline constexpr int kExitUsage = 2;

enum class Direction { Guess, ToPdb, ToText };

// The path that stands for standard input (as INPUT) or standard output (as OUTPUT).
inline constexpr std::string_view kStandardStream = "-";

struct CommandLine {
    enum class Action { Convert, Check, Help, Version };
    Action action = Action::Convert;
    Direction direction = Direction::Guess;
    // Answers Yes to replacing an existing output, and to nothing else.
    bool yes = false;
    // Goes on past the text's errors as the window does (Retry, zeros stored).
    bool lenient = false;
    // Prints only problems and warnings.
    bool quiet = false;
    // The name of a database written to standard output.
    std::optional<std::string> name;
    // Of the waypoint text read and written; --delimiter comma|semicolon.
    Delimiter delimiter = Delimiter::Comma;
    // The side of a longitude without E or W; --longitudes west|signed.
    LongitudeRule longitudes = LongitudeRule::West;
    // A GPX input adds the points of its routes after its waypoints.
    bool routes = false;
    // Where the SVG map of the one INPUT's waypoints goes ("-": standard
    // output); with it, INPUT alone is read and drawn without an OUTPUT.
    std::optional<std::string> map;
    // Set for a batch: every path is an input, converted into this folder.
    std::optional<std::string> outputDir;
    // How many conversions of a batch run at once (-j, --jobs); when none
    // is given, one a processor.
    std::optional<std::size_t> jobs;
    // INPUT OUTPUT (or INPUT alone with a map), or the inputs of a batch or a check.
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
// name without its last suffix (a leading "." starts none), then ".pdb" or
// ".csv".
std::string BatchOutputName(std::string_view inputFileName, Direction direction);

// The help text, ending in a newline.
std::string UsageText();

// A usage error as GNU programs give it, two lines that end in a newline:
// "zentrip-convert: MESSAGE" and the hint to --help.
std::string UsageErrorText(const UsageError& error);

// Whether the command line alone shows that a database is to be written to
// standard output: INPUT converted into OUTPUT -, with --to-pdb or from an
// INPUT file whose name makes a database. (For INPUT -, without --to-pdb,
// only the bytes read show which way it goes.)
bool WritesDatabaseToStandardOutput(const CommandLine& line);

// Why a database is not written to standard output at a terminal.
inline constexpr std::string_view kDatabaseToTerminal =
    "a waypoint database is binary; give an OUTPUT file or redirect standard output";

}  // namespace zentrip::cli
