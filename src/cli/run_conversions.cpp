#include "run_conversions.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "convert/conversion_job.h"
#include "convert/conversion_map.h"
#include "platform/file_lookup.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "platform/parallel_work.h"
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

// Runs `job` in the core: the input read whole, its messages printed as they
// come. A held output is written whole and left to the caller to put in place.
ConversionResult Run(const CommandLine& line, const Job& job, ConsoleMessageBoxes& boxes,
                     std::ostream& err, bool holdOutput = false) {
    boxes.SetPlace(job.input.shown);
    std::optional<std::string> output;
    if (job.output) output = job.output->path;
    const ConversionJob conversion{
        job.input.standard() ? std::string() : job.input.shown,
        output,
        job.input.shown,
        CoreDirection(line.direction),
        TextDialect{line.delimiter, line.longitudes},
        ConversionOptions{line.lenient, line.routes, line.name, line.yes, line.map.has_value(),
                          holdOutput},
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

// --- The map ------------------------------------------------------------------

End MapEnd(const std::string& argument) {
    if (IsStandardStream(argument)) return End{kStandardOutputName, {}};
    return End{argument, AbsolutePath(argument)};
}

// Writes the map of the waypoints `result` read to --map's file, when the
// input was read whole (and converted).
bool WriteMap(const CommandLine& line, const ConversionResult& result, ConsoleMessageBoxes& boxes,
              std::ostream& err) {
    const End map = MapEnd(*line.map);
    boxes.SetPlace(map.shown);
    SystemFileLookup files;
    std::string why;
    if (!result.converted || !result.map ||
        !WriteMapSvg(*result.map, map.path, boxes, files, line.yes, why)) {
        err << kProgram << Shown(map.shown) << " not written" << (why.empty() ? "" : ": " + why)
            << "\n"
            << std::flush;
        return false;
    }
    if (!line.quiet)
        err << "Wrote a map of " << Plural(result.map->points.size(), "waypoint", "waypoints")
            << " to " << OutputShown(map) << "\n"
            << std::flush;
    return true;
}

// The map would take the place of the input or the output.
bool MapOverwritesEnd(const CommandLine& line, const Job& job, std::ostream& err) {
    if (!line.map) return false;
    const End map = MapEnd(*line.map);
    if (!SameFile(map, job.input) && !(job.output && SameFile(map, *job.output))) return false;
    err << kProgram << Shown(map.shown) << " not written: it is the INPUT or the OUTPUT\n";
    return true;
}

// --- Converting -----------------------------------------------------------------

// Converts `job` unless it is refused first (nothing then); a held output
// is written whole and not yet in place.
std::optional<ConversionResult> Convert(const CommandLine& line, const Job& job,
                                        ConsoleMessageBoxes& boxes, std::ostream& err,
                                        bool holdOutput) {
    if (SameFile(job.input, *job.output) || ReadsFromOutput(job.input, *job.output)) {
        err << kProgram << Shown(job.input.shown) << " not converted: it is its own output file\n";
        return std::nullopt;
    }
    if (MapOverwritesEnd(line, job, err)) return std::nullopt;
    return Run(line, job, boxes, err, holdOutput);
}

// Tells how the conversion of `job` ended, once its output is in place, and
// draws the map; true when it succeeded.
bool TellConverted(const CommandLine& line, const Job& job, const ConversionResult& result,
                   ConsoleMessageBoxes& boxes, std::ostream& err) {
    if (!result.converted) {
        err << kProgram << Shown(job.input.shown) << " not converted\n" << std::flush;
        if (line.map) WriteMap(line, result, boxes, err);
        return false;
    }
    if (!line.quiet)
        err << "Wrote " + Plural(result.waypoints, "waypoint", "waypoints") + " to " +
                   OutputShown(*job.output) + "\n"
            << std::flush;
    return !line.map || WriteMap(line, result, boxes, err);
}

bool RunJob(const CommandLine& line, const Job& job, ConsoleMessageBoxes& boxes,
            std::ostream& err) {
    const std::optional<ConversionResult> result = Convert(line, job, boxes, err, false);
    return result && TellConverted(line, job, *result, boxes, err);
}

// INPUT read whole and drawn on the map, nothing else written.
bool RunMapOnly(const CommandLine& line, const Job& job, ConsoleMessageBoxes& boxes,
                std::ostream& err) {
    if (MapOverwritesEnd(line, job, err)) return false;
    return WriteMap(line, Run(line, job, boxes, err), boxes, err);
}

// --- Several at once ---------------------------------------------------------

// How many conversions or checks of several inputs run at once: as many as
// asked, else one a processor; one while a question may be put to the user,
// who answers one at a time.
std::size_t ThreadsFor(const CommandLine& line, const ConsoleMessageBoxes& boxes) {
    if (boxes.MayAsk()) return 1;
    return line.jobs.value_or(ProcessorCount());
}

// The messages of one of several jobs run at once, gathered to be printed
// whole, in the order of the inputs.
struct Gathered {
    std::ostringstream err;
    std::optional<ConversionResult> result;  // none when refused before converting
};

// Runs work(i, own boxes, own Gathered) for each of `count` jobs on
// `threads` threads: each job has boxes and messages of its own, and its
// conversion keeps to its one thread.
template <typename Work>
std::vector<Gathered> RunGathered(std::size_t count, std::size_t threads,
                                  const ConsoleMessageBoxes& boxes, const Work& work) {
    std::vector<Gathered> gathered(count);
    RunInParallel(count, threads, [&](std::size_t i) {
        const ThreadLimit alone(1);
        const OwnWaypointList list;
        ConsoleMessageBoxes own = boxes.PrintingTo(gathered[i].err);
        work(i, own, gathered[i]);
    });
    return gathered;
}

// --- Checking ----------------------------------------------------------------

bool CheckInput(const CommandLine& line, const Job& job, ConsoleMessageBoxes& boxes,
                std::ostream& err) {
    if (MapOverwritesEnd(line, job, err)) return false;
    const ConversionResult result = Run(line, job, boxes, err);
    const std::size_t problems = result.Problems();
    if (!line.quiet) {
        err << Shown(job.input.shown) << ": " << Plural(result.waypoints, "waypoint", "waypoints")
            << ", " << Plural(problems, "problem", "problems");
        if (result.Warnings() != 0) err << ", " << Plural(result.Warnings(), "warning", "warnings");
        err << "\n" << std::flush;
    }
    if (line.map && !WriteMap(line, result, boxes, err)) return false;
    return problems == 0;
}

// Checks of several inputs run at once, their messages printed whole in the
// order of the inputs; standard input, which may be asked nothing, among them.
bool RunChecksAtOnce(const CommandLine& line, std::size_t threads, const ConsoleMessageBoxes& boxes,
                     std::ostream& err) {
    std::vector<char> clean(line.paths.size(), 0);
    const std::vector<Gathered> gathered = RunGathered(
        line.paths.size(), threads, boxes,
        [&](std::size_t i, ConsoleMessageBoxes& own, Gathered& mine) {
            clean[i] = CheckInput(line, Job{EndOf(line.paths[i]), std::nullopt}, own, mine.err);
        });
    for (const Gathered& checked : gathered) err << checked.err.str() << std::flush;
    return std::ranges::count(clean, 0) == 0;
}

int RunChecks(const CommandLine& line, ConsoleMessageBoxes& boxes, std::ostream& err) {
    const std::size_t threads = ThreadsFor(line, boxes);
    if (threads > 1 && line.paths.size() > 1 && !line.map)
        return RunChecksAtOnce(line, threads, boxes, err) ? kExitSuccess : kExitFailed;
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

// The inputs of a batch by what would make an output one of them: the same
// path, or the same file by device and inode (a link, another spelling of
// the path); each input's file looked up once, so that a large batch
// costs a lookup an input and one an output.
class InputFiles {
  public:
    explicit InputFiles(const std::vector<Job>& jobs) : jobs_(jobs) {
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const End& input = jobs[i].input;
            if (input.standard()) {
                standard_.push_back(i);
                continue;
            }
            byPath_[OutputKey(Utf8FromPath(PathFromUtf8(input.path).lexically_normal()))].push_back(
                i);
            if (const std::optional<FileIdentity> identity = IdentityOfFile(input.path))
                byIdentity_[*identity].push_back(i);
        }
    }

    // The inputs that `output` is the file of, in the order of the jobs.
    std::vector<std::size_t> Of(const End& output) const {
        std::vector<std::size_t> inputs;
        for (const std::size_t i : standard_)
            if (ReadsFromOutput(jobs_[i].input, output)) inputs.push_back(i);
        if (const auto same = byPath_.find(OutputKey(output.path)); same != byPath_.end())
            inputs.insert(inputs.end(), same->second.begin(), same->second.end());
        if (const std::optional<FileIdentity> identity = IdentityOfFile(output.path)) {
            if (const auto same = byIdentity_.find(*identity); same != byIdentity_.end())
                inputs.insert(inputs.end(), same->second.begin(), same->second.end());
        }
        std::ranges::sort(inputs);
        inputs.erase(std::unique(inputs.begin(), inputs.end()), inputs.end());
        return inputs;
    }

  private:
    const std::vector<Job>& jobs_;
    std::vector<std::size_t> standard_;
    std::map<std::string, std::vector<std::size_t>> byPath_;
    std::map<FileIdentity, std::vector<std::size_t>> byIdentity_;
};

// An output that is also an input would replace it before it is read (or
// after, its own waypoints lost either way): it is refused.
bool OutputsAreNoInputs(const std::vector<Job>& jobs, std::ostream& err) {
    const InputFiles inputs(jobs);
    bool none = true;
    for (const Job& job : jobs) {
        for (const std::size_t i : inputs.Of(*job.output)) {
            const Job& other = jobs[i];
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

// At most this many outputs of a batch run at once wait, written, for one
// flush.
constexpr std::size_t kFlushGroup = 64;

// Puts the held outputs of a group's conversions in place together (one
// sync, then each rename), each failure told in its job's messages; their
// folders are flushed after (ReplacementGroup::FlushFolders).
void PlaceGroup(ReplacementGroup& group, std::span<const Job> jobs, std::vector<Gathered>& gathered,
                const ConsoleMessageBoxes& boxes) {
    std::vector<std::size_t> held;  // the jobs whose outputs wait
    std::vector<FileReplacement*> files;
    for (std::size_t i = 0; i < gathered.size(); ++i) {
        if (!gathered[i].result || !gathered[i].result->heldOutput) continue;
        held.push_back(i);
        files.push_back(&gathered[i].result->heldOutput->file);
    }
    const std::vector<std::error_code> errors = group.Place(files);
    for (std::size_t k = 0; k < held.size(); ++k) {
        if (!errors[k]) continue;
        Gathered& job = gathered[held[k]];
        ConsoleMessageBoxes own = boxes.PrintingTo(job.err);
        own.SetPlace(jobs[held[k]].input.shown);
        own.Show(InfoBox(job.result->heldOutput->FailureMessage(errors[k])));
        job.result->converted = false;
    }
}

// A group of a batch's jobs, converted side by side, their outputs held.
struct ConvertedGroup {
    std::span<const Job> jobs;
    std::unique_ptr<ReplacementGroup> flush;
    std::vector<Gathered> gathered;
};

ConvertedGroup ConvertGroup(const CommandLine& line, const std::string& folder,
                            std::span<const Job> jobs, std::size_t threads,
                            const ConsoleMessageBoxes& boxes) {
    // Made first: the flush must know of every output written after it.
    auto flush = std::make_unique<ReplacementGroup>(PathFromUtf8(folder));
    std::vector<Gathered> gathered = RunGathered(
        jobs.size(), threads, boxes, [&](std::size_t i, ConsoleMessageBoxes& own, Gathered& mine) {
            mine.result = Convert(line, jobs[i], own, mine.err, true);
        });
    return ConvertedGroup{jobs, std::move(flush), std::move(gathered)};
}

// Flushes the folders of a group whose outputs were put in place, which
// commits them, and prints each job's messages whole, in order.
bool FinishGroup(const CommandLine& line, ConvertedGroup& group, const ConsoleMessageBoxes& boxes,
                 std::ostream& err) {
    group.flush->FlushFolders();
    bool allConverted = true;
    for (std::size_t i = 0; i < group.jobs.size(); ++i) {
        Gathered& job = group.gathered[i];
        ConsoleMessageBoxes own = boxes.PrintingTo(job.err);
        own.SetPlace(group.jobs[i].input.shown);
        allConverted = job.result &&
                       TellConverted(line, group.jobs[i], *job.result, own, job.err) &&
                       allConverted;
        err << job.err.str() << std::flush;
    }
    return allConverted;
}

// Runs `work` on a thread of its own while the caller goes on; Join waits
// for it and rethrows what it threw.
class Beside {
  public:
    explicit Beside(std::function<void()> work)
        : thread_([this, work = std::move(work)] {
              try {
                  work();
              } catch (...) {
                  failure_ = std::current_exception();
              }
          }) {}

    void Join() {
        thread_.join();
        if (failure_) std::rethrow_exception(failure_);
    }

  private:
    std::exception_ptr failure_;
    std::jthread thread_;  // last, so that it starts after failure_ is made
};

// A batch run `threads` conversions at a time, group by group, three groups
// at once: while one group is synced and put in place, the group before has
// its folders flushed and its messages printed, and the group after is
// converted. The folder flush of one group and the sync of the next then
// wait for the same commit of the file system's journal, where they waited
// for one each.
bool RunBatchAtOnce(const CommandLine& line, const std::string& folder,
                    const std::vector<Job>& jobs, std::size_t threads,
                    const ConsoleMessageBoxes& boxes, std::ostream& err) {
    const auto groupAt = [&](std::size_t first) {
        return std::span(jobs).subspan(first, std::min(kFlushGroup, jobs.size() - first));
    };
    ConvertedGroup current = ConvertGroup(line, folder, groupAt(0), threads, boxes);
    std::optional<ConvertedGroup> placed;  // put in place, its folders not flushed yet
    bool allConverted = true;
    for (std::size_t next = kFlushGroup;; next += kFlushGroup) {
        std::optional<ConvertedGroup> converted;
        std::optional<Beside> converting, finishing;
        if (next < jobs.size())
            converting.emplace(
                [&] { converted = ConvertGroup(line, folder, groupAt(next), threads, boxes); });
        if (placed)
            finishing.emplace(
                [&] { allConverted = FinishGroup(line, *placed, boxes, err) && allConverted; });
        PlaceGroup(*current.flush, current.jobs, current.gathered, boxes);
        if (finishing) finishing->Join();
        if (converting) converting->Join();
        placed = std::move(current);
        if (!converted) break;
        current = std::move(*converted);
    }
    return FinishGroup(line, *placed, boxes, err) && allConverted;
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
    if (const std::size_t threads = ThreadsFor(line, boxes); threads > 1 && jobs.size() > 1)
        return RunBatchAtOnce(line, folder, jobs, threads, boxes, err) ? kExitSuccess : kExitFailed;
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
    if (line.paths.size() == 1)
        return RunMapOnly(line, Job{EndOf(line.paths[0]), std::nullopt}, boxes, err) ? kExitSuccess
                                                                                     : kExitFailed;
    End output = EndOf(line.paths[1]);
    if (output.standard()) output.shown = kStandardOutputName;
    const Job job{EndOf(line.paths[0]), output};
    return RunJob(line, job, boxes, err) ? kExitSuccess : kExitFailed;
}

}  // namespace zentrip::cli
