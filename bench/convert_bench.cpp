// Both conversions in process at 65,535 waypoints of each fixture shape
// (under the shape's delimiter):
// text to PDB counts the bytes of text read, PDB to text the bytes of text
// written. TextToPdb and PdbToText convert input already in memory into an
// output that only counts its bytes, so no file and no copy by the kernel
// is in the figure; the *ViaFiles rows run the whole conversion command on
// files in /dev/shm where there is one (a RAM file system, so syncing costs
// nothing), else in the temporary folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "convert/convert_pdb_to_text.h"
#include "convert/convert_text_to_pdb.h"
#include "convert/format_table.h"
#include "csv/delimiter.h"
#include "csv/read_report.h"
#include "csv/text_reader.h"
#include "input_bytes.h"
#include "pdb/pdb_reader.h"
#include "pdb/pdb_writer.h"
#include "platform/file_lookup.h"
#include "platform/file_output.h"
#include "platform/utf8_path.h"
#include "shared_values.h"
#include "support/fake_launcher.h"
#include "support/scratch_folder.h"
#include "support/scripted_message_boxes.h"
#include "tools/waypoint_shapes.h"

namespace {

namespace fs = std::filesystem;
using namespace zentrip;

constexpr std::size_t kWaypoints = 65535;

const fs::path& Folder() {
    return zentrip::testing::Scratch();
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

// Reads and writes text with the delimiter of the shape's text, as the
// user's choice that the conversion commands take their dialect from.
void UseDelimiterOf(bench::Shape shape) {
    G_Delimiter = bench::SeparatorOf(shape) == ';' ? Delimiter::Semicolon : Delimiter::Comma;
}

// An output that keeps nothing of what it is given but its size.
class CountingOutput final : public FileOutput {
  public:
    std::uintmax_t bytes = 0;
    std::error_code Create(const fs::path&, Replacing) override {
        bytes = 0;
        return {};
    }
    std::error_code Write(std::string_view more) override {
        bytes += more.size();
        benchmark::DoNotOptimize(more.data());
        return {};
    }
    std::error_code Sync() override { return {}; }
    std::error_code Commit() override { return {}; }
    void Abandon() override {}
};

// Fails the benchmark at the reader's first problem: the fixtures have none.
class NoProblems final : public ReadReport {
  public:
    bool met = false;
    void Problem(ReadMessage) override { met = true; }
    void Warning(ReadMessage) override { met = true; }
};

void TextToPdb(benchmark::State& state, bench::Shape shape) {
    UseDelimiterOf(shape);
    const std::string input = bench::WaypointText(shape, kWaypoints);
    const std::string output = Utf8FromPath(Folder() / "out.pdb");
    zentrip::testing::ScriptedMessageBoxes boxes(zentrip::testing::Unscripted::Agree);
    CountingOutput database;
    for (auto _ : state) {
        NoProblems report;
        if (ReadTextBytesReporting(InputBytes::Borrowed(input), "fixture.csv", report) != kReadOk ||
            report.met ||
            WritePdbFileThrough(output, G_CreatorId, boxes, database) != kPdbWritten) {
            state.SkipWithError("the database was not made");
            return;
        }
    }
    SetCounters(state, input.size());
}

void PdbToText(benchmark::State& state, bench::Shape shape) {
    UseDelimiterOf(shape);
    const std::string input = bench::WaypointDatabase(shape, kWaypoints);
    const std::string output = Utf8FromPath(Folder() / "out.csv");
    zentrip::testing::ScriptedMessageBoxes boxes(zentrip::testing::Unscripted::Agree);
    CountingOutput text;
    for (auto _ : state) {
        if (ExportPdbBytes(input, output, G_CreatorId, boxes, text, nullptr,
                           RecordExportFor(output)) != kReadOk) {
            state.SkipWithError("the text was not made");
            return;
        }
    }
    SetCounters(state, text.bytes);
}

void TextToPdbViaFiles(benchmark::State& state, bench::Shape shape) {
    UseDelimiterOf(shape);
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

void PdbToTextViaFiles(benchmark::State& state, bench::Shape shape) {
    UseDelimiterOf(shape);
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
    for (const bench::Shape shape : bench::kShapes) {
        const std::string suffix = std::string("/") + bench::ShapeName(shape) + "_notes/65535";
        benchmark::RegisterBenchmark(("TextToPdb" + suffix).c_str(), TextToPdb, shape)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("PdbToText" + suffix).c_str(), PdbToText, shape)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("TextToPdbViaFiles" + suffix).c_str(), TextToPdbViaFiles,
                                     shape)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("PdbToTextViaFiles" + suffix).c_str(), PdbToTextViaFiles,
                                     shape)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
