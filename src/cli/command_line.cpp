/*
 * Turns the argument strings into a CommandLine, or into the first UsageError met. This goes in
 * two stages: a loop over the arguments hands each option's value to a small setter that judges
 * the value alone, and then CheckPaths judges the combination of options and paths. The second
 * stage has to wait for the end of the loop because options may stand after the paths they affect.
 * Paths stay plain strings throughout, and whether a file exists is not asked here. The remaining
 * functions derive a direction, an output name or a message from what was parsed.
 */
#include "command_line.h"

#include <algorithm>
#include <charconv>

#include "paths/paths.h"
#include "text/message_text.h"

namespace zentrip::cli {

namespace {

// The options that take a value have their names here because the parser needs both the text, to
// compare, and its length, to cut the value out of "--name=VALUE". Options without a value are
// spelled out where they are compared.
constexpr std::string_view kOutputDirOption = "--output-dir";
constexpr std::string_view kDelimiterOption = "--delimiter";
constexpr std::string_view kNameOption = "--name";
constexpr std::string_view kMapOption = "--map";
constexpr std::string_view kLongitudesOption = "--longitudes";
constexpr std::string_view kJobsOption = "--jobs";
constexpr std::string_view kJobsShortOption = "-j";
// Used both when nothing follows --jobs or -j and when the value is empty, as in "--jobs=".
constexpr const char* kJobsNeeded = "--jobs needs a number of conversions to run at once";

// Records a direction option; a second, different one is an error.
std::optional<UsageError> SetDirection(CommandLine& line, Direction direction) {
    // Guess doubles as "none given yet", so "--to-pdb --to-pdb" passes while "--to-pdb --to-text"
    // fails.
    if (line.direction != Direction::Guess && line.direction != direction)
        return UsageError{"--to-pdb and --to-text exclude each other"};
    line.direction = direction;
    return std::nullopt;
}

// The optional tells "not given" from "given", which is how a repeat is noticed. An empty value
// comes from "--output-dir=" or an empty argument; refusing it means that a folder, once set, is
// never the empty string.
std::optional<UsageError> SetOutputDir(CommandLine& line, std::string dir) {
    if (line.outputDir) return UsageError{"--output-dir given twice"};
    if (dir.empty()) return UsageError{"--output-dir needs a folder"};
    line.outputDir = std::move(dir);
    return std::nullopt;
}

// Names are matched exactly, so "Comma" is refused. The field has a default and no "not given"
// state, so a repeated --delimiter is no error and the last one counts, unlike --output-dir,
// --name and --map.
std::optional<UsageError> SetDelimiter(CommandLine& line, std::string_view name) {
    if (name == "comma") {
        line.delimiter = Delimiter::Comma;
    } else if (name == "semicolon") {
        line.delimiter = Delimiter::Semicolon;
    } else {
        return UsageError{"--delimiter takes comma or semicolon, not '" + ShownText(name) + "'"};
    }
    return std::nullopt;
}

// Works as SetDelimiter does: exact names, and the last of several counts.
std::optional<UsageError> SetLongitudes(CommandLine& line, std::string_view name) {
    if (name == "west") {
        line.longitudes = LongitudeRule::West;
    } else if (name == "signed") {
        line.longitudes = LongitudeRule::Signed;
    } else {
        return UsageError{"--longitudes takes west or signed, not '" + ShownText(name) + "'"};
    }
    return std::nullopt;
}

std::optional<UsageError> SetName(CommandLine& line, std::string name) {
    if (line.name) return UsageError{"--name given twice"};
    if (name.empty()) return UsageError{"--name needs a database name"};
    line.name = std::move(name);
    return std::nullopt;
}

// A path of "-" is accepted here as standard output; CheckMap later compares it with OUTPUT.
std::optional<UsageError> SetMap(CommandLine& line, std::string path) {
    if (line.map) return UsageError{"--map given twice"};
    if (path.empty()) return UsageError{"--map needs an SVG file"};
    line.map = std::move(path);
    return std::nullopt;
}

// A count of at least 1 in decimal digits, nothing else.
std::optional<UsageError> SetJobs(CommandLine& line, std::string_view count) {
    // Tested first to give the message about a missing number; from_chars would refuse an empty
    // text too, but the user would then read "not ''".
    if (count.empty()) return UsageError{kJobsNeeded};
    std::size_t jobs = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), jobs);
    // from_chars takes neither a leading blank nor a sign for an unsigned type, and reports a
    // number too large for size_t as an error. It stops without an error at the first character
    // that is no digit, so the end must be compared as well: "4x" yields 4 with end at the "x" and
    // is refused.
    if (error != std::errc() || end != count.data() + count.size() || jobs == 0)
        return UsageError{"--jobs takes a number of at least 1, not '" + ShownText(count) + "'"};
    line.jobs = jobs;
    return std::nullopt;
}

// A function rather than a bare comparison so that std::any_of in CheckPaths can take it as its
// predicate.
bool IsStandardStream(std::string_view path) {
    return path == kStandardStream;
}

// A map shows the waypoints of one input; it shares standard output with nothing.
std::optional<UsageError> CheckMap(const CommandLine& line) {
    if (!line.map) return std::nullopt;
    if (line.outputDir) return UsageError{"--map draws one INPUT, not a batch"};
    // A check has no OUTPUT, so a second path is already a second INPUT; a conversion may have
    // INPUT and OUTPUT. Having no path at all passes here and is refused later by CheckCheckPaths
    // or CheckPaths, each with its own message.
    if (line.paths.size() > (line.action == CommandLine::Action::Check ? 1 : 2))
        return UsageError{"--map draws one INPUT, not several"};
    // Two paths can only mean a conversion at this point, as a check with two was refused above,
    // so paths[1] is the OUTPUT.
    if (IsStandardStream(*line.map) && line.paths.size() == 2 && IsStandardStream(line.paths[1]))
        return UsageError{"--map - and OUTPUT - would both write to standard output"};
    return std::nullopt;
}

std::optional<UsageError> CheckCheckPaths(const CommandLine& line) {
    if (line.outputDir) return UsageError{"--check writes nothing; --output-dir has no use"};
    if (line.name) return UsageError{"--check writes nothing; --name has no use"};
    if (line.paths.empty()) return UsageError{"no INPUT to check"};
    // Whichever input came first would use up the stream and leave nothing for the second. One "-"
    // among several files is fine.
    if (std::count(line.paths.begin(), line.paths.end(), kStandardStream) > 1)
        return UsageError{"standard input (-) can be read only once"};
    return std::nullopt;
}

// Picks the rules by the kind of run, in this order: check, batch, map alone, then INPUT to
// OUTPUT. Each branch returns, so the later ones may take for granted that the earlier kinds are
// ruled out.
std::optional<UsageError> CheckPaths(const CommandLine& line) {
    for (const std::string& path : line.paths)
        if (path.empty()) return UsageError{"an empty path names no file"};
    // Comes before the branches because a map can go with a check, a conversion or a lone INPUT. A
    // map combined with --output-dir is refused here, so the batch branch need not consider one.
    if (std::optional<UsageError> error = CheckMap(line)) return error;
    if (line.action == CommandLine::Action::Check) return CheckCheckPaths(line);
    if (line.outputDir) {
        // A batch names each output after its input's file name, and "-" has none. With no paths
        // any_of is false, and the missing INPUT is reported further down.
        if (std::any_of(line.paths.begin(), line.paths.end(), IsStandardStream))
            return UsageError{"standard input (-) has no file name to convert into the folder"};
        if (line.name) return UsageError{"--name is for a database written to standard output"};
        if (line.paths.empty()) return UsageError{"no INPUT to convert into the output folder"};
        return std::nullopt;
    }
    // With a map and two paths this is skipped, and the ordinary INPUT and OUTPUT rules below
    // apply.
    if (line.map && line.paths.size() <= 1) {
        if (line.paths.empty()) return UsageError{"no INPUT to draw on the map"};
        if (line.name) return UsageError{"--name is for a database written to standard output"};
        return std::nullopt;
    }
    if (line.paths.size() < 2) return UsageError{"INPUT and OUTPUT are both needed"};
    if (line.paths.size() > 2)
        return UsageError{"more than INPUT and OUTPUT given (use --output-dir for several inputs)"};
    // The two size tests above leave exactly two paths, so paths[1] exists.
    if (line.name && !IsStandardStream(line.paths[1]))
        return UsageError{"--name is for a database written to standard output"};
    return std::nullopt;
}

}  // namespace

// Works from left to right and stops at the first error or at --help or --version, so "--help
// --bogus" shows the help while "--bogus --help" is a usage error. A failure arrives either as a
// direct return, when an option's value is missing, or through `error`, which is looked at once at
// the end of each round.
std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::optional<UsageError> error;
        // Must come before the option tests: after "--" even "--yes" is a path, and so is a second
        // "--". An empty argument lands here too, since it does not start with "-", and CheckPaths
        // refuses it.
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            line.paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            line.action = CommandLine::Action::Help;
            // Returning at once skips CheckPaths, so help and version need no INPUT.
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
        } else if (argument == "--check") {
            line.action = CommandLine::Action::Check;
        } else if (argument == "--lenient") {
            line.lenient = true;
        } else if (argument == "--quiet" || argument == "-q") {
            line.quiet = true;
        } else if (argument == kNameOption) {
            if (i + 1 == arguments.size()) return UsageError{"--name needs a database name"};
            // The next argument is taken as the value whatever it looks like, and ++i keeps the
            // loop from reading it again: "--name --yes" names the database "--yes" and does not
            // set `yes`.
            error = SetName(line, arguments[++i]);
        } else if (argument.starts_with(std::string(kNameOption) + "=")) {
            // The 1 is for the "=": in "--name=Alps" the name takes 6 characters, so the value
            // starts at 7. For "--name=" that position is the end of the string, which substr
            // allows, and SetName refuses the empty result.
            error = SetName(line, argument.substr(kNameOption.size() + 1));
        } else if (argument == kMapOption) {
            if (i + 1 == arguments.size()) return UsageError{"--map needs an SVG file"};
            error = SetMap(line, arguments[++i]);
        } else if (argument.starts_with(std::string(kMapOption) + "=")) {
            error = SetMap(line, argument.substr(kMapOption.size() + 1));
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
        } else if (argument == kJobsOption || argument == kJobsShortOption) {
            if (i + 1 == arguments.size()) return UsageError{kJobsNeeded};
            error = SetJobs(line, arguments[++i]);
        } else if (argument.starts_with(std::string(kJobsOption) + "=")) {
            error = SetJobs(line, std::string_view(argument).substr(kJobsOption.size() + 1));
        } else if (argument.starts_with(kJobsShortOption)) {
            // A bare "-j" was taken above, so here the number is attached: "-j4" gives "4". "-j=4"
            // gives "=4", which SetJobs refuses.
            error = SetJobs(line, std::string_view(argument).substr(kJobsShortOption.size()));
        } else if (argument == kLongitudesOption) {
            if (i + 1 == arguments.size()) return UsageError{"--longitudes needs west or signed"};
            error = SetLongitudes(line, arguments[++i]);
        } else if (argument.starts_with(std::string(kLongitudesOption) + "=")) {
            error = SetLongitudes(line,
                                  std::string_view(argument).substr(kLongitudesOption.size() + 1));
        } else {
            // Short options cannot be joined, so "-qh" ends here as well.
            error = UsageError{"unknown option '" + ShownText(argument) + "'"};
        }
        if (error) return *error;
    }
    if (std::optional<UsageError> error = CheckPaths(line)) return *error;
    return line;
}

Direction DirectionFor(Direction requested, std::string_view inputPath) {
    // A requested direction outranks the name: with --to-pdb even an input ending in .pdb gives
    // ToPdb.
    if (requested != Direction::Guess) return requested;
    return HasPdbSuffix(inputPath) ? Direction::ToText : Direction::ToPdb;
}

// The direction should already be settled by DirectionFor, as anything but ToText, Guess included,
// gives ".pdb". Different inputs can share a result: "a.txt" and "a.gpx" both become "a.pdb", so
// names from here are not unique within a batch.
std::string BatchOutputName(std::string_view inputFileName, Direction direction) {
    std::string name = WithoutLastSuffix(inputFileName);
    name += direction == Direction::ToText ? ".csv" : ".pdb";
    return name;
}

std::string UsageErrorText(const UsageError& error) {
    return "zentrip-convert: " + error.message +
           "\nTry 'zentrip-convert --help' for more information.\n";
}

bool WritesDatabaseToStandardOutput(const CommandLine& line) {
    // Also guards the indexing below: a map drawn without an OUTPUT is a Convert with a single
    // path.
    if (line.action != CommandLine::Action::Convert || line.outputDir || line.paths.size() != 2)
        return false;
    const std::string& input = line.paths[0];
    if (!IsStandardStream(line.paths[1])) return false;
    // Standard input must be settled before DirectionFor is asked, which would treat "-" as a file
    // name without .pdb and answer ToPdb even when no direction was given.
    if (IsStandardStream(input)) return line.direction == Direction::ToPdb;
    return DirectionFor(line.direction, input) == Direction::ToPdb;
}

// One string literal joined from adjacent pieces, so each line needs its own "\n". Option names,
// defaults and exit statuses are written out again here rather than built from the constants, so a
// change to the parser or to the kExit values has to be repeated in this text.
std::string UsageText() {
    return "Usage: zentrip-convert [OPTION]... INPUT OUTPUT\n"
           "       zentrip-convert [OPTION]... --map FILE.svg INPUT [OUTPUT]\n"
           "       zentrip-convert [OPTION]... --output-dir DIR INPUT...\n"
           "       zentrip-convert --check [OPTION]... INPUT...\n"
           "\n"
           "Converts waypoint text, GPX and Zentrip! waypoint databases (.pdb) into one\n"
           "another. An INPUT ending in .gpx, or starting like XML, is read as GPX. The\n"
           "OUTPUT's suffix gives its format: .pdb a database, .gpx GPX 1.1, .csv or .txt\n"
           "waypoint text; text and GPX pass through a database's fields on the way. A\n"
           "path of - is standard input (as INPUT) or standard output (as OUTPUT).\n"
           "\n"
           "  --to-pdb          convert waypoint text or GPX into a database\n"
           "  --to-text         convert a database into waypoint text, or GPX for an\n"
           "                    OUTPUT ending in .gpx\n"
           "                    (without either, an INPUT ending in .pdb becomes text or\n"
           "                    GPX, and any other INPUT what the OUTPUT's suffix names, a\n"
           "                    database for any other suffix; for INPUT -, a database\n"
           "                    becomes text or GPX unless the OUTPUT ends in .pdb)\n"
           "  --check           read and check each INPUT, print every problem, write nothing\n"
           "  --lenient         go on past errors in the text as the window does: a line\n"
           "                    without a delimiter is kept, a bad coordinate becomes 0\n"
           "  --yes             replace an existing OUTPUT without asking\n"
           "  --name NAME       the database name of a database written to standard output\n"
           "                    (else the INPUT's file name up to its first \".\", or\n"
           "                    \"Waypoints\")\n"
           "  --delimiter D     the waypoint text's fields are separated by D: comma (with\n"
           "                    \".\" in numbers, the default) or semicolon (with \",\" in\n"
           "                    numbers, as spreadsheets write under most European locales)\n"
           "  --longitudes L    how waypoint text gives a longitude without E or W: west\n"
           "                    (a positive one is west, the default) or signed (positive\n"
           "                    is east, as maps and GPS give them); text is written so\n"
           "                    that it reads back the same under the same L\n"
           "  --map FILE.svg    also write an SVG map of the INPUT's waypoints to FILE.svg\n"
           "                    (- for standard output), without an OUTPUT or beside it,\n"
           "                    or with --check of one INPUT; replaced as an OUTPUT is\n"
           "  --routes          read the points of a GPX input's routes too, after its\n"
           "                    waypoints\n"
           "  --output-dir DIR  convert each INPUT into DIR, named after the INPUT's file\n"
           "                    name without its last suffix, followed by .pdb or .csv\n"
           "  -j, --jobs=N      run N conversions of a batch (or checks) at once, one a\n"
           "                    processor by default; one at a time while a question\n"
           "                    may be asked at the terminal\n"
           "  -q, --quiet       print only problems and warnings\n"
           "  -h, --help        show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "Problems and warnings go to standard error as FILE:LINE: \"NAME\": MESSAGE; data\n"
           "goes only to standard output. By default any error in the text stops the\n"
           "conversion and nothing is written. Replacing an existing OUTPUT is asked at a\n"
           "terminal; without one (or when INPUT is -) the answer is No unless --yes.\n"
           "\n"
           "Every conversion and check warns of a waypoint that is almost certainly in\n"
           "the wrong place: a longitude read as west for want of E or W whose point lies\n"
           "in the sea while east it would lie on land, and a point at exactly 0,0, where\n"
           "a coordinate that could not be read is stored. The map marks these in a\n"
           "second colour.\n"
           "\n"
           "Coordinates may be written as N 12.3456 (ddd.dddd), E 12 23.56 (dd mm.mm),\n"
           "S 12 23 56.15 (dd mm ss) or -12.2345 (dd.dddd). A longitude without E or W\n"
           "counts as west, or under --longitudes signed as east when positive.\n"
           "\n"
           "Exit status:\n"
           "  0  success: every file converted, or every file checked without an error\n"
           "  1  a conversion was refused or failed, or a check found errors\n"
           "  2  a usage error\n";
}

}  // namespace zentrip::cli
