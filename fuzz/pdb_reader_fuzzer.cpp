// Feeds arbitrary bytes to the database reader as an input file. Besides
// memory and undefined-behaviour errors it stops on broken promises: a
// success must leave exactly one printable line a waypoint, a failure no
// output file at all; and each line shows the coordinates of the record
// that its record-list entry points at.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pdb/format_coordinate.h"
#include "pdb/pdb_layout.h"
#include "pdb/pdb_reader.h"
#include "platform/file_lookup.h"
#include "platform/input_file.h"
#include "platform/utf8_path.h"
#include "shared_values.h"
#include "support/scratch_folder.h"
#include "support/scripted_message_boxes.h"
#include "text/windows1252.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    return zentrip::testing::Scratch();
}

// The coordinates of the record that entry `k` of `file` points at, as the
// text must show them; the reader only succeeds when the entry and the
// record lie within the file.
std::string CoordinatesOf(const std::string& file, std::size_t k) {
    using namespace zentrip::pdb;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < 4; ++i)
        offset =
            offset << 8 | static_cast<std::uint8_t>(file[EntryOffset(k) + kEntryChunkIdOffset + i]);
    auto value = [&](std::size_t field) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < kDoubleSize; ++i)
            bits = bits << 8 | static_cast<std::uint8_t>(file[offset + field + i]);
        return std::bit_cast<double>(bits);
    };
    // Six decimals, a sign for every negative value, a negative zero
    // included, and " E" after an eastern longitude.
    auto text = [](double coordinate) {
        const std::string digits = zentrip::FormatCoordinate(coordinate, "###0.000000");
        return std::signbit(coordinate) && !digits.starts_with('-') ? "-" + digits : digits;
    };
    const double longitude = value(kRecordLongitudeOffset);
    return "," + text(value(kRecordLatitudeOffset)) + "," + text(longitude) +
           (longitude > 0 ? " E," : ",");
}

// Line k of the text holds the coordinates of record k.
bool ShowsTheRecords(const std::string& file, const std::string& text, std::size_t waypoints) {
    std::size_t start = 0;
    for (std::size_t k = 1; k <= waypoints; ++k) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) return false;
        if (text.substr(start, end - start).find(CoordinatesOf(file, k)) == std::string::npos)
            return false;
        start = end + 2;
    }
    return start == text.size();
}

// One line a waypoint, in UTF-8 without control characters, each ending in CR LF.
bool IsWaypointText(const std::string& text, std::size_t waypoints) {
    if (!zentrip::IsValidUtf8(text)) return false;
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            if (i + 1 >= text.size() || text[i + 1] != '\n') return false;
            ++lines;
            ++i;
        } else if (c < 32 || c == 127) {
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

    zentrip::testing::ScriptedMessageBoxes boxes(zentrip::testing::Unscripted::Agree);
    zentrip::SystemFileLookup lookup;
    std::size_t waypoints = 0;
    const std::int16_t result =
        zentrip::ReadPdbFile(zentrip::Utf8FromPath(input), zentrip::Utf8FromPath(output),
                             zentrip::G_CreatorId, boxes, lookup, &waypoints);

    std::string text;
    const bool written = !zentrip::ReadWholeFile(output, text);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (result == 0 && (!written || !IsWaypointText(text, waypoints) || boxes.count() != 0 ||
                        !ShowsTheRecords(bytes, text, waypoints)))
        std::abort();
    if (result == 1 && (written || boxes.count() != 1)) std::abort();
    if (result != 0 && result != 1) std::abort();
    return 0;
}
