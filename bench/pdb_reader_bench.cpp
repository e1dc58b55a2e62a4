// Reading a waypoint database into waypoint text, in process, from a file of
// 1,000, 16,384 and 65,535 waypoints.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "pdb/pdb_reader.h"
#include "platform/file_lookup.h"
#include "platform/utf8_path.h"
#include "shared_values.h"
#include "support/pdb_bytes.h"
#include "support/scratch_folder.h"
#include "support/scripted_message_boxes.h"

namespace {

namespace fs = std::filesystem;

// The fixtures' folder, which lives as long as the benchmark program.
const fs::path& Folder() {
    return zentrip::testing::Scratch();
}

// Makes the fixture on the first call for a count and returns its UTF-8 path. The count is in the
// file name, so sizes never share a file, and a later call for the same count finds the file and
// skips the building.
std::string Database(std::size_t count) {
    const fs::path file = Folder() / ("waypoints" + std::to_string(count) + ".pdb");
    if (!fs::exists(file)) {
        std::vector<std::string> records;
        records.reserve(count);
        // Latitude rises and longitude falls by 0.0001 a step: waypoint 65,535 lies at 51.5535,
        // -128.5535, still within range.
        for (std::size_t k = 1; k <= count; ++k)
            records.push_back(zentrip::testing::RecordBytes(
                "Waypoint " + std::to_string(k), 45.0 + k * 1e-4, -122.0 - k * 1e-4,
                "Notes of waypoint " + std::to_string(k) + ", with a comma"));
        const std::string bytes = zentrip::testing::DatabaseBytes(records);
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before its path is handed out.
        std::ofstream(file, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return zentrip::Utf8FromPath(file);
}

void ReadPdbFileToText(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::string input = Database(count);
    const std::string output = zentrip::Utf8FromPath(Folder() / "out.csv");
    zentrip::testing::ScriptedMessageBoxes boxes(zentrip::testing::Unscripted::Agree);
    zentrip::SystemFileLookup lookup;
    for (auto _ : state) {
        // Set back to zero in each iteration, so that a count left from the one before cannot pass
        // the check below.
        std::size_t records = 0;
        if (zentrip::ReadPdbFile(input, output, zentrip::G_CreatorId, boxes, lookup, &records) !=
                0 ||
            records != count) {
            state.SkipWithError("the conversion failed");
            break;
        }
    }
    // The rate is of database bytes read, not of text written.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(input)));
    state.counters["waypoints/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate);
}

BENCHMARK(ReadPdbFileToText)->Arg(1000)->Arg(16384)->Arg(65535)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
