// Both conversions in process, without the disk, at 65,535 waypoints of each
// fixture shape: text to PDB counts the bytes of text read, PDB to text the
// bytes of text written. The files live in /dev/shm where there is one (a
// RAM file system, so syncing costs nothing), else in the temporary folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "convert/convert_pdb_to_text.h"
#include "convert/convert_text_to_pdb.h"
#include "platform/file_access.h"
#include "platform/file_lookup.h"
#include "shared_values.h"
#include "support/fake_launcher.h"
#include "support/scripted_message_boxes.h"
#include "tools/waypoint_shapes.h"

namespace {

namespace fs = std::filesystem;
using namespace zentrip;

constexpr std::size_t kWaypoints = 65535;

fs::path MemoryFolder() {
    std::error_code error;
    if (fs::is_directory("/dev/shm", error)) return "/dev/shm";
    return fs::temp_directory_path();
}

// A folder of its own that lives as long as the benchmark program.
const fs::path& Folder() {
    static const struct Holder {
        fs::path path =
            MemoryFolder() / ("zentrip-convert-bench-" + std::to_string(std::random_device{}()));
        Holder() { fs::create_directories(path); }
        ~Holder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } holder;
    return holder.path;
}

std::string Fixture(const std::string& name, const std::string& bytes) {
    const fs::path file = Folder() / name;
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Utf8FromPath(file);
}

void SetCounters(benchmark::State& state, std::uintmax_t textBytes) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(textBytes));
    state.counters["waypoints/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kWaypoints), benchmark::Counter::kIsRate);
}

void TextToPdb(benchmark::State& state, bench::Shape shape) {
    const std::string input = Fixture(std::string(bench::ShapeName(shape)) + ".csv",
                                      bench::WaypointText(shape, kWaypoints));
    const std::string output = Utf8FromPath(Folder() / "out.pdb");
    zentrip::testing::ScriptedMessageBoxes boxes(zentrip::testing::Unscripted::Agree);
    SystemFileLookup files;
    zentrip::testing::FakeLauncher launcher;
    Platform platform{boxes, files, launcher};
    for (auto _ : state) {
        if (!ConvertTextToPdb(input, output, G_CreatorId, platform)) {
            state.SkipWithError("the database was not written");
            return;
        }
    }
    SetCounters(state, fs::file_size(PathFromUtf8(input)));
}

void PdbToText(benchmark::State& state, bench::Shape shape) {
    const std::string input = Fixture(std::string(bench::ShapeName(shape)) + ".pdb",
                                      bench::WaypointDatabase(shape, kWaypoints));
    const std::string output = Utf8FromPath(Folder() / "out.csv");
    zentrip::testing::ScriptedMessageBoxes boxes(
        zentrip::testing::Unscripted::Agree);  // agrees to replace the text of the run before
    SystemFileLookup files;
    zentrip::testing::FakeLauncher launcher;
    Platform platform{boxes, files, launcher};
    for (auto _ : state) {
        if (!ConvertPdbToText(input, output, G_CreatorId, "editor", platform)) {
            state.SkipWithError("the text was not written");
            return;
        }
        launcher.commandLines.clear();
    }
    SetCounters(state, fs::file_size(PathFromUtf8(output)));
}

const bool kRegistered = [] {
    for (const bench::Shape shape : {bench::Shape::ShortNotes, bench::Shape::LongNotes}) {
        const std::string suffix = std::string("/") + bench::ShapeName(shape) + "_notes/65535";
        benchmark::RegisterBenchmark(("TextToPdb" + suffix).c_str(), TextToPdb, shape)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("PdbToText" + suffix).c_str(), PdbToText, shape)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
