// Turns arbitrary bytes into a waypoint list, writes it as a database over
// an old file, with one step of the file output failing when the first byte
// says so, and stops on broken promises: a success must leave a database
// whose records read back as the list, a failure the old file and one
// message; either way nothing else in the folder.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "pdb/pdb_layout.h"
#include "pdb/pdb_writer.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "platform/utf8_path.h"
#include "shared_values.h"
#include "support/faulty_file_output.h"
#include "support/scratch_folder.h"
#include "support/scripted_message_boxes.h"
#include "waypoints/waypoint_list.h"

namespace {

namespace fs = std::filesystem;
using zentrip::testing::FileStep;

void Check(bool condition) {
    if (!condition) std::abort();
}

// Takes `size` bytes from the front of `rest`, or what is left.
std::string_view Take(std::string_view& rest, std::size_t size) {
    const std::string_view part = rest.substr(0, size);
    rest.remove_prefix(part.size());
    return part;
}

double DoubleFrom(std::string_view bytes) {
    char eight[8] = {};
    std::memcpy(eight, bytes.data(), bytes.size());
    return std::bit_cast<double>(eight);
}

// Records of: a name length byte, the name, two doubles, a notes length byte, the notes.
void FillList(std::string_view rest) {
    namespace waypoints = zentrip::waypoints;
    waypoints::Clear();
    while (!rest.empty()) {
        const std::string_view name = Take(rest, static_cast<std::uint8_t>(Take(rest, 1)[0]) % 40);
        const double latitude = DoubleFrom(Take(rest, 8));
        const double longitude = DoubleFrom(Take(rest, 8));
        const std::size_t notesSize =
            rest.empty() ? 0 : static_cast<std::uint8_t>(Take(rest, 1)[0]);
        waypoints::AddPaddedRecord(name, latitude, longitude, Take(rest, notesSize));
    }
}

std::uint64_t BitsAt(const std::string& file, std::size_t offset) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i)
        bits = bits << 8 | static_cast<std::uint8_t>(file[offset + i]);
    return bits;
}

// The database holds the list's records at the offsets its entries give.
bool HoldsTheList(const std::string& file) {
    namespace waypoints = zentrip::waypoints;
    using namespace zentrip::pdb;
    const std::size_t count = waypoints::RecordCount();
    if (file.size() != FileSize(count)) return false;
    for (std::size_t k = 1; k <= count; ++k) {
        const std::size_t record = RecordOffset(count, k);
        if (file.compare(record + kRecordNameOffset, kRecordNameSize, waypoints::Name(k)) != 0 ||
            file.compare(record + kRecordNotesOffset, kRecordNotesSize, waypoints::Notes(k)) != 0 ||
            BitsAt(file, record + kRecordLatitudeOffset) !=
                std::bit_cast<std::uint64_t>(waypoints::Latitude(k)) ||
            BitsAt(file, record + kRecordLongitudeOffset) !=
                std::bit_cast<std::uint64_t>(waypoints::Longitude(k)))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto control = static_cast<std::uint8_t>(Take(bytes, 1)[0]);
    // Mostly no fault; else one of the four steps, at its first or second call.
    const FileStep step = control % 8 < 4 ? static_cast<FileStep>(control % 8) : FileStep::None;
    const int nth = 1 + (control >> 3) % 2;
    FillList(bytes);

    const fs::path path = zentrip::testing::Scratch() / "trip.pdb";
    const std::string old = "old database";
    zentrip::ReplaceFileAtomically(path, old);
    zentrip::testing::FaultyFileOutput output(
        step, std::make_error_code(std::errc::no_space_on_device), nth);
    zentrip::testing::ScriptedMessageBoxes boxes(zentrip::testing::Unscripted::Agree);
    const std::int16_t result = zentrip::WritePdbFileThrough(zentrip::Utf8FromPath(path),
                                                             zentrip::G_CreatorId, boxes, output);

    std::string written;
    zentrip::ReadWholeFile(path, written);
    Check(result == 0 || result == 1);
    if (result == 1) Check(HoldsTheList(written) && boxes.count() == 0);
    if (result == 0) Check(written == old && boxes.count() == 1);
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(zentrip::testing::Scratch())) {
        (void)entry;
        ++entries;
    }
    Check(entries == 1);
    return 0;
}
