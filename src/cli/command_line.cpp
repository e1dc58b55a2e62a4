#include "command_line.h"

#include "paths/paths.h"

namespace zentrip::cli {

namespace {

constexpr std::string_view kOutputDirOption = "--output-dir";
constexpr std::string_view kDelimiterOption = "--delimiter";

// Records a direction option; a second, different one is an error.
std::optional<UsageError> SetDirection(CommandLine& line, Direction direction) {
    if (line.direction != Direction::Guess && line.direction != direction)
        return UsageError{"--to-pdb and --to-text exclude each other"};
    line.direction = direction;
    return std::nullopt;
}

std::optional<UsageError> SetOutputDir(CommandLine& line, std::string dir) {
    if (line.outputDir) return UsageError{"--output-dir given twice"};
    if (dir.empty()) return UsageError{"--output-dir needs a folder"};
    line.outputDir = std::move(dir);
    return std::nullopt;
}

std::optional<UsageError> SetDelimiter(CommandLine& line, std::string_view name) {
    if (name == "comma") {
        line.delimiter = Delimiter::Comma;
    } else if (name == "semicolon") {
        line.delimiter = Delimiter::Semicolon;
    } else {
        return UsageError{"--delimiter takes comma or semicolon, not '" + std::string(name) + "'"};
    }
    return std::nullopt;
}

std::optional<UsageError> CheckPaths(const CommandLine& line) {
    for (const std::string& path : line.paths)
        if (path.empty()) return UsageError{"an empty path names no file"};
    if (line.outputDir) {
        if (line.paths.empty()) return UsageError{"no INPUT to convert into the output folder"};
        return std::nullopt;
    }
    if (line.paths.size() < 2) return UsageError{"INPUT and OUTPUT are both needed"};
    if (line.paths.size() > 2)
        return UsageError{"more than INPUT and OUTPUT given (use --output-dir for several inputs)"};
    return std::nullopt;
}

}  // namespace

std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::optional<UsageError> error;
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            line.paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (argument == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (argument == "--to-pdb") {
            error = SetDirection(line, Direction::ToPdb);
        } else if (argument == "--to-text") {
            error = SetDirection(line, Direction::ToText);
        } else if (argument == "--yes") {
            line.yes = true;
        } else if (argument == "--routes") {
            line.routes = true;
        } else if (argument == kOutputDirOption) {
            if (i + 1 == arguments.size()) return UsageError{"--output-dir needs a folder"};
            error = SetOutputDir(line, arguments[++i]);
        } else if (argument.starts_with(std::string(kOutputDirOption) + "=")) {
            error = SetOutputDir(line, argument.substr(kOutputDirOption.size() + 1));
        } else if (argument == kDelimiterOption) {
            if (i + 1 == arguments.size())
                return UsageError{"--delimiter needs comma or semicolon"};
            error = SetDelimiter(line, arguments[++i]);
        } else if (argument.starts_with(std::string(kDelimiterOption) + "=")) {
            error =
                SetDelimiter(line, std::string_view(argument).substr(kDelimiterOption.size() + 1));
        } else {
            error = UsageError{"unknown option '" + argument + "'"};
        }
        if (error) return *error;
    }
    if (std::optional<UsageError> error = CheckPaths(line)) return *error;
    return line;
}

Direction DirectionFor(Direction requested, std::string_view inputPath) {
    if (requested != Direction::Guess) return requested;
    return HasPdbSuffix(inputPath) ? Direction::ToText : Direction::ToPdb;
}

std::string BatchOutputName(std::string_view inputFileName, Direction direction) {
    std::string name = CutAfterFirstFullStop(inputFileName);
    name += direction == Direction::ToText ? "csv" : "pdb";
    return name;
}

std::string UsageText() {
    return "Usage: zentrip-convert [--to-pdb | --to-text] [--yes] INPUT OUTPUT\n"
           "       zentrip-convert [--to-pdb | --to-text] [--yes] --output-dir DIR INPUT...\n"
           "       (both also take --routes)\n"
           "\n"
           "Converts waypoint text or GPX into a Zentrip! waypoint database (.pdb) and back.\n"
           "An INPUT ending in .gpx, or starting like XML, is read as GPX; an OUTPUT\n"
           "ending in .gpx is written as GPX 1.1.\n"
           "\n"
           "  --to-pdb          convert waypoint text into a database\n"
           "  --to-text         convert a database into waypoint text\n"
           "                    (without either, an INPUT ending in .pdb becomes text\n"
           "                    and any other INPUT a database)\n"
           "  --yes             answer Yes (or Retry) to every question\n"
           "  --delimiter D     the waypoint text's fields are separated by D: comma (with\n"
           "                    \".\" in numbers, the default) or semicolon (with \",\" in\n"
           "                    numbers, as spreadsheets write under most European locales)\n"
           "  --routes          read the points of a GPX input's routes too, after its\n"
           "                    waypoints\n"
           "  --output-dir DIR  convert each INPUT into DIR, named after the INPUT's file\n"
           "                    name up to its first \".\" followed by pdb or csv\n"
           "  -h, --help        show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "Messages and questions go to standard error. Questions are asked when a\n"
           "terminal is there to answer them, and are answered No (or Cancel) otherwise.\n"
           "Exit status: 0 on success, 1 when a conversion was refused or failed,\n"
           "2 on a usage error.\n";
}

}  // namespace zentrip::cli
