#include "run_conversions.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "convert/formats_by_name.h"
#include "csv/read_report.h"
#include "csv/text_reader.h"
#include "gpx/gpx_files.h"
#include "gpx/gpx_reader.h"
#include "input_bytes.h"
#include "paths/paths.h"
#include "pdb/pdb_layout.h"
#include "pdb/pdb_reader.h"
#include "pdb/pdb_writer.h"
#include "platform/file_lookup.h"
#include "platform/file_output.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "platform/standard_output.h"
#include "platform/utf8_path.h"
#include "shared_values.h"
#include "waypoints/waypoint_list.h"

namespace zentrip::cli {

namespace {

constexpr const char* kProgram = "zentrip-convert: ";
// How standard input is named in messages, as compilers name it.
constexpr const char* kStandardInputName = "<stdin>";
// The database name when neither --name nor an input file name gives one.
constexpr const char* kDefaultDatabaseName = "Waypoints";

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
    Direction direction;
};

// --- Progress and problems -------------------------------------------------

std::string Plural(std::size_t count, const char* one, const char* many) {
    return GroupedCount(count) + " " + (count == 1 ? one : many);
}

// Prints the text reader's problems and warnings as FILE:LINE: "NAME": TEXT
// and counts them.
class ConsoleReport final : public ReadReport {
  public:
    ConsoleReport(const std::string& shown, std::ostream& err) : shown_(shown), err_(err) {}

    void Problem(ReadMessage message) override {
        ++problems;
        Print(message);
    }
    void Warning(ReadMessage message) override {
        ++warnings;
        Print(message);
    }

    std::size_t problems = 0;
    std::size_t warnings = 0;

  private:
    void Print(const ReadMessage& message) {
        err_ << kProgram << shown_;
        if (message.line != 0) err_ << ":" << message.line;
        err_ << ": ";
        if (!message.name.empty()) err_ << "\"" << message.name << "\": ";
        err_ << message.text << "\n" << std::flush;
    }

    const std::string& shown_;
    std::ostream& err_;
};

// What reading an input found.
struct Outcome {
    bool read = false;  // the waypoints (or the database) could be read
    std::size_t waypoints = 0;
    std::size_t problems = 0;
    std::size_t warnings = 0;
};

// Counts the boxes of the readers and writers that take no answer: each is a problem.
class CountingBoxes final : public MessageBoxes {
  public:
    explicit CountingBoxes(MessageBoxes& boxes) : boxes_(boxes) {}
    Answer Show(const Box& box) override {
        if (box.buttons == Buttons::Ok) ++shown;
        return boxes_.Show(box);
    }
    std::size_t shown = 0;

  private:
    MessageBoxes& boxes_;
};

// A check's output: everything is made and nothing kept.
class DiscardedOutput final : public FileOutput {
  public:
    std::error_code Create(const std::filesystem::path&, Replacing) override { return {}; }
    std::error_code Write(std::string_view) override { return {}; }
    std::error_code Sync() override { return {}; }
    std::error_code Commit() override { return {}; }
    void Abandon() override {}
};

// A stream over bytes already in memory, for the GPX reader.
class BytesBuffer final : public std::streambuf {
  public:
    // The stream only reads: the bytes are never written through it.
    explicit BytesBuffer(std::string_view bytes) {
        char* first = const_cast<char*>(bytes.data());
        setg(first, first, first + bytes.size());
    }
};

// --- Reading ---------------------------------------------------------------

std::optional<std::string> ReadBytesOf(const End& input, Direction direction, InputBytes& bytes) {
    if (input.standard()) return ReadStandardInput(bytes);
    // A database that is not there gets the message the window gives.
    SystemFileLookup files;
    if (direction == Direction::ToText && !files.NameOfFileAt(input.path) &&
        !files.NonFileAt(input.path))
        return "Could not find the input PDB file";
    return ReadInputFile(input.shown, bytes);
}

// A database has its type and the creator code at their offsets.
bool LooksLikeDatabase(std::string_view bytes) {
    const std::string_view type(pdb::kType.data(), pdb::kType.size());
    return bytes.size() >= pdb::kCreatorOffset + pdb::kCreatorSize &&
           bytes.substr(pdb::kTypeOffset, type.size()) == type &&
           bytes.substr(pdb::kCreatorOffset, pdb::kCreatorSize) == G_CreatorId;
}

// The direction of a job whose input is standard input: the one requested,
// else the one the output's suffix names, else the one the input's first
// bytes show.
Direction StandardInputDirection(Direction requested, const std::optional<End>& output,
                                 std::string_view bytes) {
    if (requested != Direction::Guess) return requested;
    if (output && !output->standard()) {
        if (HasPdbSuffix(output->path)) return Direction::ToPdb;
        for (const std::string_view text : {".csv", ".txt", ".gpx"})
            if (EndsWithInAnyCase(output->path, text)) return Direction::ToText;
    }
    return LooksLikeDatabase(bytes) ? Direction::ToText : Direction::ToPdb;
}

void PrintGpxMessages(const std::vector<SourceMessage>& messages, std::ostream& err) {
    for (const SourceMessage& message : messages) err << kProgram << message.Text() << "\n";
    err << std::flush;
}

// Reads GPX or waypoint text into the waypoint list.
// Text goes to the waypoint list, which holds its bytes from then on.
Outcome ReadWaypoints(const Job& job, InputBytes& bytes, const CommandLine& line,
                      std::ostream& err) {
    Outcome outcome;
    if (HasGpxSuffix(job.input.shown) || StartsLikeGpx(bytes)) {
        BytesBuffer buffer(bytes);
        std::istream in(&buffer);
        const GpxReadReport report = ReadGpxWaypoints(in, job.input.shown, line.routes);
        PrintGpxMessages(report.errors, err);
        PrintGpxMessages(report.warnings, err);
        outcome = {report.errors.empty(), waypoints::RecordCount(), report.errors.size(),
                   report.warnings.size()};
        return outcome;
    }
    ConsoleReport report(job.input.shown, err);
    const bool processed =
        ReadTextBytesReporting(std::move(bytes), job.input.shown, report) == kReadOk;
    outcome = {processed && (report.problems == 0 || line.lenient), waypoints::RecordCount(),
               report.problems, report.warnings};
    return outcome;
}

// --- Converting --------------------------------------------------------------

// The database name for standard output: --name, else the input's file name
// up to its first ".", else kDefaultDatabaseName.
std::string StreamDatabaseName(const CommandLine& line, const End& input) {
    if (line.name) return *line.name;
    if (input.standard()) return kDefaultDatabaseName;
    const std::string file = Utf8FromPath(PathFromUtf8(input.path).filename());
    const std::string stem = file.substr(0, file.find('.'));
    return stem.empty() ? kDefaultDatabaseName : stem;
}

// Asks before an output file is replaced; nothing after a No. --yes counts
// as a Yes to whatever is at the output when it is committed.
std::optional<Replacing> MayReplace(const CommandLine& line, const End& output,
                                    ConsoleMessageBoxes& boxes) {
    if (output.standard()) return Replacing::Agreed;
    SystemFileLookup files;
    boxes.SetPlace(output.shown);
    const std::optional<Replacing> replacing = AskToReplace(output.path, boxes, files);
    if (replacing && line.yes) return Replacing::Agreed;
    return replacing;
}

bool WriteDatabase(const CommandLine& line, const Job& job, MessageBoxes& boxes,
                   Replacing replacing) {
    if (job.output->standard()) {
        StandardOutput output;
        return WriteNamedPdbThrough(StreamDatabaseName(line, job.input), G_CreatorId, boxes,
                                    output) == 1;
    }
    FileReplacement output;
    return WritePdbFileThrough(job.output->path, G_CreatorId, boxes, output, replacing) == 1;
}

// Text or GPX into a database: read, then ask before replacing, then write.
bool ConvertToPdb(const CommandLine& line, const Job& job, InputBytes& bytes,
                  ConsoleMessageBoxes& boxes, std::ostream& err, std::size_t& written) {
    const Outcome outcome = ReadWaypoints(job, bytes, line, err);
    if (!outcome.read) return false;
    const std::optional<Replacing> replacing = MayReplace(line, *job.output, boxes);
    if (!replacing) return false;
    boxes.SetPlace(job.input.shown);
    if (!WriteDatabase(line, job, boxes, *replacing)) return false;
    written = outcome.waypoints;
    return true;
}

// A database into text or GPX: ask before replacing, then decode and write.
bool ConvertToText(const CommandLine& line, const Job& job, std::string_view bytes,
                   ConsoleMessageBoxes& boxes, std::size_t& written) {
    const std::optional<Replacing> replacing = MayReplace(line, *job.output, boxes);
    if (!replacing) return false;
    boxes.SetPlace(job.input.shown);
    const std::string outputPath = job.output->standard() ? std::string() : job.output->path;
    const RecordExport* format = RecordExportFor(outputPath);
    if (job.output->standard()) {
        StandardOutput output;
        return ExportPdbBytes(bytes, outputPath, G_CreatorId, boxes, output, &written, format) ==
               kReadOk;
    }
    FileReplacement output;
    return ExportPdbBytes(bytes, outputPath, G_CreatorId, boxes, output, &written, format,
                          *replacing) == kReadOk;
}

bool SameFile(const End& a, const End& b) {
    if (a.standard() || b.standard()) return false;
    std::error_code error;
    return std::filesystem::equivalent(PathFromUtf8(a.path), PathFromUtf8(b.path), error);
}

std::string OutputShown(const End& output) {
    return output.standard() ? "standard output" : output.path;
}

bool RunJob(const CommandLine& line, Job job, ConsoleMessageBoxes& boxes, std::ostream& err) {
    boxes.SetPlace(job.input.shown);
    if (SameFile(job.input, *job.output)) {
        err << kProgram << job.input.shown << " not converted: it is its own output file\n";
        return false;
    }
    InputBytes bytes;
    if (const auto failed = ReadBytesOf(job.input, job.direction, bytes)) {
        boxes.Show(InfoBox(*failed));
        err << kProgram << job.input.shown << " not converted\n";
        return false;
    }
    if (job.input.standard())
        job.direction = StandardInputDirection(line.direction, job.output, bytes);
    std::size_t written = 0;
    const bool converted = job.direction == Direction::ToText
                               ? ConvertToText(line, job, bytes, boxes, written)
                               : ConvertToPdb(line, job, bytes, boxes, err, written);
    if (!converted) {
        err << kProgram << job.input.shown << " not converted\n" << std::flush;
        return false;
    }
    if (!line.quiet)
        err << "Wrote " + Plural(written, "waypoint", "waypoints") + " to " +
                   OutputShown(*job.output) + "\n"
            << std::flush;
    return true;
}

// --- Checking ----------------------------------------------------------------

Outcome CheckDatabase(std::string_view bytes, MessageBoxes& boxes) {
    CountingBoxes counting(boxes);
    DiscardedOutput nowhere;
    Outcome outcome;
    outcome.read =
        ExportPdbBytes(bytes, {}, G_CreatorId, counting, nowhere, &outcome.waypoints) == kReadOk;
    outcome.problems = counting.shown;
    return outcome;
}

bool CheckInput(const CommandLine& line, Job job, ConsoleMessageBoxes& boxes, std::ostream& err) {
    boxes.SetPlace(job.input.shown);
    InputBytes bytes;
    Outcome outcome;
    if (const auto failed = ReadBytesOf(job.input, job.direction, bytes)) {
        boxes.Show(InfoBox(*failed));
        outcome.problems = 1;
    } else {
        if (job.input.standard())
            job.direction = StandardInputDirection(line.direction, std::nullopt, bytes);
        outcome = job.direction == Direction::ToText ? CheckDatabase(bytes, boxes)
                                                     : ReadWaypoints(job, bytes, line, err);
    }
    if (!line.quiet) {
        err << job.input.shown << ": " << Plural(outcome.waypoints, "waypoint", "waypoints") << ", "
            << Plural(outcome.problems, "problem", "problems");
        if (outcome.warnings != 0) err << ", " << Plural(outcome.warnings, "warning", "warnings");
        err << "\n" << std::flush;
    }
    return outcome.problems == 0;
}

int RunChecks(const CommandLine& line, ConsoleMessageBoxes& boxes, std::ostream& err) {
    bool clean = true;
    for (const std::string& path : line.paths) {
        const Job job{EndOf(path), std::nullopt, DirectionFor(line.direction, path)};
        clean = CheckInput(line, job, boxes, err) && clean;
    }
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
    return Job{input, End{output, output}, direction};
}

// Two inputs that would give one output are refused before anything is written.
bool OutputsAreDistinct(const std::vector<Job>& jobs, std::ostream& err) {
    std::map<std::string, const Job*> outputs;
    bool distinct = true;
    for (const Job& job : jobs) {
        const auto [earlier, added] = outputs.emplace(OutputKey(job.output->path), &job);
        if (added) continue;
        err << kProgram << earlier->second->input.shown << " and " << job.input.shown
            << " would both be converted into " << job.output->path << "\n";
        distinct = false;
    }
    if (!distinct) err << kProgram << "nothing converted\n";
    return distinct;
}

int RunBatch(const CommandLine& line, ConsoleMessageBoxes& boxes, std::ostream& err) {
    const std::string folder =
        Utf8FromPath(PathFromUtf8(AbsolutePath(*line.outputDir)).lexically_normal());
    std::error_code error;
    if (!std::filesystem::is_directory(PathFromUtf8(folder), error)) {
        err << kProgram << "the output folder " << folder << " does not exist\n";
        return kExitFailed;
    }
    std::vector<Job> jobs;
    for (const std::string& inputPath : line.paths)
        jobs.push_back(BatchJob(folder, inputPath, line.direction));
    if (!OutputsAreDistinct(jobs, err)) return kExitFailed;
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

std::string GroupedCount(std::size_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

int RunConversions(const CommandLine& line, ConsoleMessageBoxes& boxes, std::ostream& err) {
    G_Delimiter = line.delimiter;
    if (line.action == CommandLine::Action::Check) return RunChecks(line, boxes, err);
    if (line.outputDir) return RunBatch(line, boxes, err);
    End output = EndOf(line.paths[1]);
    if (output.standard()) output.shown = "standard output";
    const Job job{EndOf(line.paths[0]), output, DirectionFor(line.direction, line.paths[0])};
    return RunJob(line, job, boxes, err) ? kExitSuccess : kExitFailed;
}

}  // namespace zentrip::cli
