#include "run_conversions.h"

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "convert/convert_text_to_pdb.h"
#include "csv/delimiter.h"
#include "convert/formats_by_name.h"
#include "waypoints/waypoint_list.h"
#include "pdb/pdb_reader.h"
#include "platform/file_access.h"
#include "platform/file_lookup.h"
#include "platform/platform.h"
#include "platform/program_launcher.h"
#include "shared_values.h"

namespace zentrip::cli {

namespace {

constexpr const char* kProgram = "zentrip-convert: ";

// The command line never opens an editor.
class NoProgramLauncher final : public ProgramLauncher {
  public:
    bool Launch(const std::string&, const std::string&) override { return false; }
};

struct Job {
    std::string input;   // absolute, UTF-8
    std::string output;  // absolute, UTF-8
    Direction direction;
    bool routes = false;
};

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(PathFromUtf8(a), PathFromUtf8(b), error);
}

// Runs the conversion; on success returns true and the waypoints written.
bool Convert(const Job& job, Platform& platform, std::size_t& waypoints) {
    if (job.direction == Direction::ToText) {
        return ReadPdbFile(job.input, job.output, G_CreatorId, platform.boxes, platform.files,
                           &waypoints, RecordExportFor(job.output)) == 0;
    }
    const GpxReadOptions gpx{job.routes, nullptr};
    if (!ConvertTextToPdbWith(job.input, job.output, G_CreatorId, platform, gpx)) return false;
    waypoints = waypoints::RecordCount();
    return true;
}

bool RunJob(const Job& job, Platform& platform, std::ostream& out, std::ostream& err) {
    if (SameFile(job.input, job.output)) {
        err << kProgram << job.input << " not converted: it is its own output file\n";
        return false;
    }
    std::size_t waypoints = 0;
    if (!Convert(job, platform, waypoints)) {
        err << kProgram << job.input << " not converted\n";
        return false;
    }
    out << "Wrote " << waypoints << (waypoints == 1 ? " waypoint" : " waypoints") << " to "
        << job.output << "\n"
        << std::flush;
    return true;
}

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

Job SingleJob(const CommandLine& line) {
    return Job{AbsolutePath(line.paths[0]), AbsolutePath(line.paths[1]),
               DirectionFor(line.direction, line.paths[0]), line.routes};
}

Job BatchJob(const std::string& folder, const std::string& inputPath, Direction requested,
             bool routes) {
    const Direction direction = DirectionFor(requested, inputPath);
    const std::string input = AbsolutePath(inputPath);
    const std::string name = Utf8FromPath(PathFromUtf8(input).filename());
    const std::string output =
        Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(BatchOutputName(name, direction)));
    return Job{input, output, direction, routes};
}

int RunBatch(const CommandLine& line, Platform& platform, std::ostream& out, std::ostream& err) {
    const std::string folder = AbsolutePath(*line.outputDir);
    std::error_code error;
    if (!std::filesystem::is_directory(PathFromUtf8(folder), error)) {
        err << kProgram << "the output folder " << folder << " does not exist\n";
        return kExitFailed;
    }
    bool allConverted = true;
    std::set<std::string> outputs;
    for (const std::string& inputPath : line.paths) {
        const Job job = BatchJob(folder, inputPath, line.direction, line.routes);
        // Two inputs of one name would silently replace each other's output.
        if (!outputs.insert(OutputKey(job.output)).second) {
            err << kProgram << job.input << " not converted: " << job.output
                << " is the output of an earlier input\n";
            allConverted = false;
            continue;
        }
        allConverted = RunJob(job, platform, out, err) && allConverted;
    }
    return allConverted ? kExitSuccess : kExitFailed;
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(path), error);
    return error ? path : Utf8FromPath(absolute);
}

int RunConversions(const CommandLine& line, MessageBoxes& boxes, std::ostream& out,
                   std::ostream& err) {
    SystemFileLookup files;
    NoProgramLauncher launcher;
    Platform platform{boxes, files, launcher};
    G_Delimiter = line.delimiter;
    if (line.outputDir) return RunBatch(line, platform, out, err);
    return RunJob(SingleJob(line), platform, out, err) ? kExitSuccess : kExitFailed;
}

}  // namespace zentrip::cli
