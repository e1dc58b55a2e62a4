#include "run_conversions.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "convert/conversion_job.h"
#include "platform/file_lookup.h"
#include "platform/input_file.h"
#include "platform/utf8_path.h"
#include "text/message_text.h"

namespace zentrip::cli {

namespace {

constexpr const char* kProgram = "zentrip-convert: ";
// How standard input is named in messages, as compilers name it.
constexpr const char* kStandardInputName = "<stdin>";
constexpr const char* kStandardOutputName = "standard output";

bool IsStandardStream(std::string_view path) {
    return path == kStandardStream;
}

// One end of a conversion: a file, or standard input or output.
struct End {
    std::string shown;  // as the user named it, for messages
    std::string path;   // absolute, UTF-8; empty for a standard stream
    bool standard() const { return path.empty(); }
};

End EndOf(const std::string& argument) {
    if (IsStandardStream(argument)) return End{kStandardInputName, {}};
    return End{argument, AbsolutePath(argument)};
}

struct Job {
    End input;
    std::optional<End> output;  // none for a check
};

std::string Plural(std::size_t count, const char* one, const char* many) {
    return GroupedCount(count) + " " + (count == 1 ? one : many);
}

zentrip::Direction CoreDirection(Direction direction) {
    switch (direction) {
        case Direction::ToPdb:
            return zentrip::Direction::ToDatabase;
        case Direction::ToText:
            return zentrip::Direction::FromDatabase;
        case Direction::Guess:
            break;
    }
    return zentrip::Direction::Guess;
}

// A path in a message, its control characters escaped.
std::string Shown(const std::string& path) {
    return ShownPath(path);
}

// Prints a message of a conversion as FILE:LINE[:COLUMN]: "NAME": TEXT, in
// one write; whatever came from the file is made safe to print.
void Print(const ConversionMessage& message, const std::string& shown, std::ostream& err) {
    const std::string text = ShownPath(message.text);
    std::string line;
    if (message.line == 0) {
        line = MessageStart(shown, text);
    } else {
        line = kProgram + Shown(shown) + ":" + std::to_string(message.line);
        if (message.column != 0) line += ":" + std::to_string(message.column);
        line += ": ";
    }
    if (!message.name.empty()) line += QuotedText(message.name) + ": ";
    err << line + text + "\n" << std::flush;
}

// Runs `job` in the core: the input read whole, its messages printed as they come.
ConversionResult Run(const CommandLine& line, const Job& job, ConsoleMessageBoxes& boxes,
                     std::ostream& err) {
    boxes.SetPlace(job.input.shown);
    std::optional<std::string> output;
    if (job.output) output = job.output->path;
    const ConversionJob conversion{
        job.input.standard() ? std::string() : job.input.shown,
        output,
        job.input.shown,
        CoreDirection(line.direction),
        TextDialect{line.delimiter, line.longitudes},
        ConversionOptions{line.lenient, line.routes, line.name, line.yes},
        Telling::Messages,
    };
    SystemFileLookup files;
    const ConversionPorts ports{
        boxes, files,
        [&](const ConversionMessage& message) {
            // How the columns are read is shown by a check, and not when quiet.
            if (message.kind == MessageKind::Columns) {
                if (line.action == CommandLine::Action::Check && !line.quiet)
                    err << job.input.shown << ": " << message.text << "\n" << std::flush;
                return;
            }
            Print(message, job.input.shown, err);
        },
        [&](bool atOutput) { boxes.SetPlace(atOutput ? job.output->shown : job.input.shown); }};
    return RunConversion(conversion, ports);
}

bool SameFile(const End& a, const End& b) {
    if (a.standard() || b.standard()) return false;
    std::error_code error;
    return std::filesystem::equivalent(PathFromUtf8(a.path), PathFromUtf8(b.path), error);
}

// Whether the output is the file that standard input reads.
bool ReadsFromOutput(const End& input, const End& output) {
    return input.standard() && !output.standard() && StandardInputIs(PathFromUtf8(output.path));
}

std::string OutputShown(const End& output) {
    return output.standard() ? kStandardOutputName : Shown(output.path);
}

bool RunJob(const CommandLine& line, const Job& job, ConsoleMessageBoxes& boxes,
            std::ostream& err) {
    if (SameFile(job.input, *job.output) || ReadsFromOutput(job.input, *job.output)) {
        err << kProgram << Shown(job.input.shown) << " not converted: it is its own output file\n";
        return false;
    }
    const ConversionResult result = Run(line, job, boxes, err);
    if (!result.converted) {
        err << kProgram << Shown(job.input.shown) << " not converted\n" << std::flush;
        return false;
    }
    if (!line.quiet)
        err << "Wrote " + Plural(result.waypoints, "waypoint", "waypoints") + " to " +
                   OutputShown(*job.output) + "\n"
            << std::flush;
    return true;
}

// --- Checking ----------------------------------------------------------------

bool CheckInput(const CommandLine& line, const Job& job, ConsoleMessageBoxes& boxes,
                std::ostream& err) {
    const ConversionResult result = Run(line, job, boxes, err);
    const std::size_t problems = result.Problems();
    if (!line.quiet) {
        err << Shown(job.input.shown) << ": " << Plural(result.waypoints, "waypoint", "waypoints")
            << ", " << Plural(problems, "problem", "problems");
        if (result.Warnings() != 0) err << ", " << Plural(result.Warnings(), "warning", "warnings");
        err << "\n" << std::flush;
    }
    return problems == 0;
}

int RunChecks(const CommandLine& line, ConsoleMessageBoxes& boxes, std::ostream& err) {
    bool clean = true;
    for (const std::string& path : line.paths)
        clean = CheckInput(line, Job{EndOf(path), std::nullopt}, boxes, err) && clean;
    return clean ? kExitSuccess : kExitFailed;
}

// --- Batches -----------------------------------------------------------------

// What tells two output paths apart: the path itself, or on Windows, whose
// file names ignore letter case, the path in lower case.
std::string OutputKey(const std::string& path) {
#ifdef _WIN32
    std::string key = path;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
#else
    return path;
#endif
}

Job BatchJob(const std::string& folder, const std::string& inputPath, Direction requested) {
    const Direction direction = DirectionFor(requested, inputPath);
    const End input = EndOf(inputPath);
    const std::string name = Utf8FromPath(PathFromUtf8(input.path).filename());
    const std::string output =
        Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(BatchOutputName(name, direction)));
    return Job{input, End{output, output}};
}

// Two inputs that would give one output are refused.
bool OutputsAreDistinct(const std::vector<Job>& jobs, std::ostream& err) {
    std::map<std::string, const Job*> outputs;
    bool distinct = true;
    for (const Job& job : jobs) {
        const auto [earlier, added] = outputs.emplace(OutputKey(job.output->path), &job);
        if (added) continue;
        err << kProgram << Shown(earlier->second->input.shown) << " and " << Shown(job.input.shown)
            << " would both be converted into " << Shown(job.output->path) << "\n";
        distinct = false;
    }
    return distinct;
}

// Whether `output` is the file of `input`: the same path, or the same file
// by device and inode (a link, another spelling of the path).
bool IsTheFileOf(const End& output, const End& input) {
    if (input.standard()) return ReadsFromOutput(input, output);
    const std::string inputPath = Utf8FromPath(PathFromUtf8(input.path).lexically_normal());
    return OutputKey(output.path) == OutputKey(inputPath) || SameFile(input, output);
}

// An output that is also an input would replace it before it is read (or
// after, its own waypoints lost either way): it is refused.
bool OutputsAreNoInputs(const std::vector<Job>& jobs, std::ostream& err) {
    bool none = true;
    for (const Job& job : jobs) {
        for (const Job& other : jobs) {
            if (!IsTheFileOf(*job.output, other.input)) continue;
            err << kProgram << Shown(job.input.shown) << " would be converted into "
                << Shown(job.output->path)
                << (&other == &job ? ", itself\n"
                                   : ", which is the input " + Shown(other.input.shown) + "\n");
            none = false;
        }
    }
    return none;
}

// A batch whose outputs collide with each other or with its inputs is
// refused before anything is written.
bool OutputsAreSafe(const std::vector<Job>& jobs, std::ostream& err) {
    const bool distinct = OutputsAreDistinct(jobs, err);
    const bool noInputs = OutputsAreNoInputs(jobs, err);
    if (distinct && noInputs) return true;
    err << kProgram << "nothing converted\n";
    return false;
}

int RunBatch(const CommandLine& line, ConsoleMessageBoxes& boxes, std::ostream& err) {
    const std::string folder =
        Utf8FromPath(PathFromUtf8(AbsolutePath(*line.outputDir)).lexically_normal());
    std::error_code error;
    if (!std::filesystem::is_directory(PathFromUtf8(folder), error)) {
        err << kProgram << "the output folder " << Shown(folder) << " does not exist\n";
        return kExitFailed;
    }
    std::vector<Job> jobs;
    for (const std::string& inputPath : line.paths)
        jobs.push_back(BatchJob(folder, inputPath, line.direction));
    if (!OutputsAreSafe(jobs, err)) return kExitFailed;
    bool allConverted = true;
    for (const Job& job : jobs) allConverted = RunJob(line, job, boxes, err) && allConverted;
    return allConverted ? kExitSuccess : kExitFailed;
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(path), error);
    return error ? path : Utf8FromPath(absolute);
}

int RunConversions(const CommandLine& line, ConsoleMessageBoxes& boxes, std::ostream& err) {
    if (line.action == CommandLine::Action::Check) return RunChecks(line, boxes, err);
    if (line.outputDir) return RunBatch(line, boxes, err);
    End output = EndOf(line.paths[1]);
    if (output.standard()) output.shown = kStandardOutputName;
    const Job job{EndOf(line.paths[0]), output};
    return RunJob(line, job, boxes, err) ? kExitSuccess : kExitFailed;
}

}  // namespace zentrip::cli
