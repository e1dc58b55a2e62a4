// The database writer in process: building the bytes alone (no disk), the
// whole WritePdbFile with its durable replace, and both conversions over
// files, at 1,000, 16,384 and 65,535 waypoints, so that the growth shows.
// The writer counts the database bytes it makes; the conversions count their
// text bytes, read by text to PDB and written by PDB to text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "convert/convert_text_to_pdb.h"
#include "pdb/pdb_file_bytes.h"
#include "pdb/pdb_layout.h"
#include "pdb/pdb_reader.h"
#include "pdb/pdb_writer.h"
#include "platform/file_replacement.h"
#include "platform/utf8_path.h"
#include "shared_values.h"
#include "support/fake_launcher.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "waypoints/waypoint_list.h"

namespace {

using namespace zentrip;

// Fills the one waypoint list of the process, which PdbFileBytes and WritePdbFile work from, as
// neither is passed any waypoints. Clearing comes first because the benchmarks run one after
// another in the same process, and the records of the last one would otherwise be added to.
void FillList(std::int64_t count) {
    waypoints::Clear();
    waypoints::Reserve(static_cast<std::size_t>(count));
    for (std::int64_t k = 1; k <= count; ++k)
        waypoints::AddRecord(PadField("Waypoint " + std::to_string(k), G_NameLength),
                             37.0 + k * 1e-6, -122.68,
                             PadField("Trailhead, parking", G_NotesLength));
}

// The count is the N of the growth fit, which only BuildPdbBytes asks for with Complexity.
void SetCounters(benchmark::State& state, std::int64_t count, std::uintmax_t bytes) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.SetComplexityN(count);
}

// Worked out from the record count by the layout, so it needs no file; FileSize below asks the
// disk.
std::uintmax_t DatabaseSize(std::int64_t count) {
    return pdb::FileSize(static_cast<std::size_t>(count));
}

std::uintmax_t FileSize(const std::string& path) {
    return std::filesystem::file_size(PathFromUtf8(path));
}

// The string is made and freed inside the loop, so its allocation is part of the figure.
void BuildPdbBytes(benchmark::State& state) {
    FillList(state.range(0));
    for (auto _ : state) {
        std::string bytes = PdbFileBytes("Trip", G_CreatorId);
        benchmark::DoNotOptimize(bytes.data());
    }
    SetCounters(state, state.range(0), DatabaseSize(state.range(0)));
}

// The path stays the same throughout, so from the second iteration on the writer replaces an
// existing database.
void WritePdbFileToDisk(benchmark::State& state) {
    FillList(state.range(0));
    const zentrip::testing::TempFolder folder;
    const std::string path = folder.File("trip.pdb");
    zentrip::testing::ScriptedMessageBoxes boxes(zentrip::testing::Unscripted::Agree);
    for (auto _ : state) {
        // Success is 1 here, while ReadPdbFile further down returns 0 for it.
        if (WritePdbFile(path, G_CreatorId, boxes) != 1) {
            state.SkipWithError("the database was not written");
            break;
        }
    }
    SetCounters(state, state.range(0), DatabaseSize(state.range(0)));
}

// Writes the list as waypoint text, the way a user's file would look.
void WriteWaypointText(const std::string& path, std::int64_t count) {
    std::string text;
    // The number is appended as decimal digits, not added: 5 gives 37.5 and 65535 gives 37.65535,
    // so latitudes stay between 37 and 38. The comma in the notes is left unquoted, as the notes
    // are the rest of the line.
    for (std::int64_t k = 1; k <= count; ++k)
        text += "Waypoint " + std::to_string(k) + ",37." + std::to_string(k) +
                ",-122.68,Trailhead, parking\r\n";
    if (ReplaceFileAtomically(PathFromUtf8(path), text))
        throw std::runtime_error("cannot write " + path);
}

// The text is written once, before the timed loop, and only the conversion is repeated. FillList
// is not called, since the waypoints come from the file.
void TextToPdb(benchmark::State& state) {
    const zentrip::testing::TempFolder folder;
    const std::string input = folder.File("trip.csv");
    WriteWaypointText(input, state.range(0));
    zentrip::testing::ScriptedMessageBoxes boxes(zentrip::testing::Unscripted::Agree);
    SystemFileLookup files;
    zentrip::testing::FakeLauncher launcher;
    Platform platform{boxes, files, launcher};
    for (auto _ : state) {
        if (!ConvertTextToPdb(input, folder.File("trip.pdb"), G_CreatorId, platform)) {
            state.SkipWithError("the database was not written");
            break;
        }
    }
    SetCounters(state, state.range(0), FileSize(input));
}

// The list must be filled before WritePdbFile makes the input from it. Both steps happen once,
// outside the timing, so the loop measures ReadPdbFile alone.
void PdbToText(benchmark::State& state) {
    FillList(state.range(0));
    const zentrip::testing::TempFolder folder;
    const std::string input = folder.File("trip.pdb");
    zentrip::testing::ScriptedMessageBoxes boxes(
        zentrip::testing::Unscripted::Agree);  // agrees to replace the text of the run before
    SystemFileLookup files;
    if (WritePdbFile(input, G_CreatorId, boxes) != 1) {
        state.SkipWithError("the database was not written");
        return;
    }
    const std::string output = folder.File("trip.csv");
    for (auto _ : state) {
        if (ReadPdbFile(input, output, G_CreatorId, boxes, files) != 0) {
            state.SkipWithError("the text was not written");
            break;
        }
    }
    // The text exists only once the loop has run, so its size is taken here.
    SetCounters(state, state.range(0), FileSize(output));
}

void WaypointCounts(benchmark::internal::Benchmark* bench) {
    bench->Arg(1000)->Arg(16384)->Arg(65535)->Unit(benchmark::kMillisecond);
}

// Pure computation, so it keeps the default CPU time; the three below work on files and use the
// wall clock, since waiting for the disk takes no CPU time.
BENCHMARK(BuildPdbBytes)->Apply(WaypointCounts)->Complexity(benchmark::oN);
BENCHMARK(WritePdbFileToDisk)->Apply(WaypointCounts)->UseRealTime();
BENCHMARK(TextToPdb)->Apply(WaypointCounts)->UseRealTime();
BENCHMARK(PdbToText)->Apply(WaypointCounts)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
