// Any file content is read without a fault, and the waypoint list it leaves
// is consistent: records in step with the lines, fields at their widths.
// Read again with the quiet way of making records off, and in small pieces
// side by side, it gives the same result, records and boxes.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "csv/text_reader.h"
#include "csv/text_reader_paths.h"
#include "platform/utf8_path.h"
#include "shared_values.h"
#include "support/quiet_records_off.h"
#include "support/scratch_folder.h"
#include "support/scripted_message_boxes.h"
#include "waypoints/waypoint_list.h"

namespace {

const std::filesystem::path& InputPath() {
    static const std::filesystem::path path = zentrip::testing::Scratch() / "in.csv";
    return path;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

// The result, the records with the bits of their coordinates, and the boxes
// of one reading.
struct Reading {
    std::int16_t result = 0;
    std::vector<std::string> records;
    std::vector<zentrip::Box> boxes;
    friend bool operator==(const Reading&, const Reading&) = default;
};

// Sizes of 2 and 3 modulo 4 are read with the semicolon, and sizes of 4 to 7
// modulo 8 with signed longitudes.
zentrip::TextDialect DialectFor(std::size_t size) {
    return {size % 4 >= 2 ? zentrip::Delimiter::Semicolon : zentrip::Delimiter::Comma,
            size % 8 >= 4 ? zentrip::LongitudeRule::Signed : zentrip::LongitudeRule::West};
}

// Reads the input, answering as `size` says: odd sizes answer Cancel and No,
// so both ways through the boxes are taken.
Reading ReadInput(std::size_t size) {
    namespace waypoints = zentrip::waypoints;
    zentrip::testing::ScriptedMessageBoxes boxes(size % 2 == 0
                                                     ? zentrip::testing::Unscripted::Agree
                                                     : zentrip::testing::Unscripted::Decline);
    Reading reading;
    reading.result =
        zentrip::ReadTextFile(zentrip::Utf8FromPath(InputPath()), boxes, DialectFor(size));
    for (std::size_t n = 1; n <= waypoints::RecordCount(); ++n)
        reading.records.push_back(
            waypoints::Name(n) + waypoints::Notes(n) +
            std::to_string(std::bit_cast<std::uint64_t>(waypoints::Latitude(n))) + "|" +
            std::to_string(std::bit_cast<std::uint64_t>(waypoints::Longitude(n))));
    reading.boxes = boxes.shown();
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        Check(static_cast<bool>(out));
    }
    Reading general;
    {
        const zentrip::testing::QuietRecordsOff off;
        general = ReadInput(size);
    }
    Reading inPieces;
    {
        namespace text_reading = zentrip::text_reading;
        const text_reading::Pieces before = text_reading::ReadingInPieces();
        text_reading::SetReadingInPieces({0, 1 + size % 64});
        inPieces = ReadInput(size);
        text_reading::SetReadingInPieces(before);
    }
    Check(inPieces == general);
    const Reading reading = ReadInput(size);
    Check(reading == general);
    const std::int16_t result = reading.result;

    namespace waypoints = zentrip::waypoints;
    Check(result == 0 || result == 1);
    Check(waypoints::RecordCount() <= waypoints::LineCount());
    const char emptyRow[] = {DialectFor(size).FieldSeparator(), ' ', '\0'};
    std::size_t emptyRows = 0;
    for (std::size_t n = 1; n <= waypoints::LineCount(); ++n) {
        const std::string_view line = waypoints::Line(n);
        Check(!line.empty() && line.front() != ' ' && line.back() != ' ');
        Check(line.find_first_of("\r\n") == std::string_view::npos);
        if (line.find_first_not_of(emptyRow) == std::string_view::npos) ++emptyRows;
    }
    // Every line makes a record but empty rows and a heading row at the top.
    if (result == 0) {
        const std::size_t kept = waypoints::LineCount() - emptyRows;
        Check(waypoints::RecordCount() <= kept && waypoints::RecordCount() + 1 >= kept);
    }
    for (std::size_t n = 1; n <= waypoints::RecordCount(); ++n) {
        Check(waypoints::Name(n).size() == zentrip::G_NameLength);
        Check(waypoints::Notes(n).size() == zentrip::G_NotesLength);
        Check(std::isfinite(waypoints::Latitude(n)) && std::isfinite(waypoints::Longitude(n)));
    }
    return 0;
}
