// Feeds arbitrary bytes to the database reader as an input file. Besides
// memory and undefined-behaviour errors it stops on broken promises: a
// success must leave exactly one printable line a waypoint, a failure no
// output file at all.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "pdb/pdb_reader.h"
#include "platform/file_access.h"
#include "platform/file_lookup.h"
#include "shared_values.h"
#include "support/answering_message_boxes.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path path = base / ("zentrip-fuzz-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

// One line a waypoint, each of printable bytes and ending in CR LF.
bool IsWaypointText(const std::string& text, std::size_t waypoints) {
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            if (i + 1 >= text.size() || text[i + 1] != '\n') return false;
            ++lines;
            ++i;
        } else if (c < 32 || c > 126) {
            return false;
        }
    }
    return lines == waypoints && (text.empty() || text.back() == '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path input = Folder() / "in.pdb";
    const fs::path output = Folder() / "out.csv";
    {
        std::ofstream file(input, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::error_code ignored;
    fs::remove(output, ignored);

    zentrip::testing::AnsweringMessageBoxes boxes(true);
    zentrip::SystemFileLookup lookup;
    std::size_t waypoints = 0;
    const std::int16_t result =
        zentrip::ReadPdbFile(zentrip::Utf8FromPath(input), zentrip::Utf8FromPath(output),
                             zentrip::G_CreatorId, boxes, lookup, &waypoints);

    std::string text;
    const bool written = !zentrip::ReadWholeFile(output, text);
    if (result == 0 && (!written || !IsWaypointText(text, waypoints) || boxes.count() != 0))
        std::abort();
    if (result == 1 && (written || boxes.count() != 1)) std::abort();
    if (result != 0 && result != 1) std::abort();
    return 0;
}
