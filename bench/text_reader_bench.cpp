// ReadTextFile over generated waypoint files: bytes a second, and the cost
// set against the number of lines (it should grow in proportion).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "csv/text_reader.h"
#include "platform/utf8_path.h"
#include "support/scripted_message_boxes.h"
#include "waypoints/waypoint_list.h"

namespace {

// About 48 bytes a line, all three coordinate forms, some notes with commas.
std::string WaypointText(std::int64_t lines) {
    std::string text;
    for (std::int64_t n = 1; n <= lines; ++n) {
        const std::string number = std::to_string(n % 100000);
        switch (n % 3) {
            case 0:
                text += "WP" + number + ",37.75" + number + ",-122.68,Notes on this place\r\n";
                break;
            case 1:
                text += "Cairo " + number + ",30 03 N,31 15 E,More notes, and more\r\n";
                break;
            default:
                text += "Peak" + number + ",S 12 23 56.15,W 3 4 5,Summit cairn\r\n";
                break;
        }
    }
    return text;
}

class WaypointFile {
  public:
    explicit WaypointFile(std::int64_t lines)
        : path_(std::filesystem::temp_directory_path() /
                ("text_reader_bench-" + std::to_string(lines) + ".csv")) {
        const std::string text = WaypointText(lines);
        size_ = text.size();
        std::ofstream(path_, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    WaypointFile(const WaypointFile&) = delete;
    WaypointFile& operator=(const WaypointFile&) = delete;
    ~WaypointFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    std::string path() const { return zentrip::Utf8FromPath(path_); }
    std::size_t size() const { return size_; }

  private:
    std::filesystem::path path_;
    std::size_t size_ = 0;
};

void ReadTextFile(benchmark::State& state) {
    const std::int64_t lines = state.range(0);
    const WaypointFile file(lines);
    zentrip::testing::ScriptedMessageBoxes boxes(zentrip::testing::Unscripted::Agree);
    for (auto _ : state) {
        if (zentrip::ReadTextFile(file.path(), boxes) != 0 ||
            zentrip::waypoints::RecordCount() != static_cast<std::size_t>(lines)) {
            state.SkipWithError("the generated file was not read whole");
            break;
        }
    }
    if (boxes.count() != 0) state.SkipWithError("the generated file showed a box");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
    state.SetComplexityN(lines);
    state.counters["file_bytes"] = static_cast<double>(file.size());
}

BENCHMARK(ReadTextFile)
    ->Arg(16384)
    ->Arg(65535)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
