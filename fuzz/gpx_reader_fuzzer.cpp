// Any bytes are read as GPX without a fault, and the waypoint list they
// leave is consistent: empty after errors, fields at their widths, every
// coordinate within its range. The same bytes in memory, cut into small
// pieces read side by side, give the same waypoints and messages.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "gpx/gpx_reader.h"
#include "input_bytes.h"
#include "platform/parallel_work.h"
#include "shared_values.h"
#include "waypoints/waypoint_list.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

using Record = std::tuple<std::string, double, double, std::string>;

std::vector<Record> ListedRecords() {
    namespace waypoints = zentrip::waypoints;
    std::vector<Record> records;
    for (std::size_t n = 1; n <= waypoints::RecordCount(); ++n)
        records.emplace_back(waypoints::Name(n), waypoints::Latitude(n), waypoints::Longitude(n),
                             waypoints::Notes(n));
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    // Odd sizes read the routes too, so both ways through them are taken.
    const bool routes = size % 2 == 1;
    const zentrip::GpxReadReport report = zentrip::ReadGpxWaypoints(in, "fuzz.gpx", routes);

    namespace waypoints = zentrip::waypoints;
    if (!report.errors.empty()) Check(waypoints::RecordCount() == 0);
    for (const zentrip::SourceMessage& message : report.errors) Check(!message.Text().empty());
    for (std::size_t n = 1; n <= waypoints::RecordCount(); ++n) {
        Check(waypoints::Name(n).size() == zentrip::G_NameLength);
        Check(waypoints::Notes(n).size() == zentrip::G_NotesLength);
        Check(std::abs(waypoints::Latitude(n)) <= 90 && std::abs(waypoints::Longitude(n)) <= 180);
    }

    const std::vector<Record> records = ListedRecords();
    const zentrip::ThreadLimit threads(4);
    const zentrip::GpxReadReport pieces = zentrip::ReadGpxWaypointsInPieces(
        zentrip::InputBytes::Borrowed(bytes), "fuzz.gpx", routes, 1 + size % 61);
    Check(pieces.errors == report.errors);
    Check(pieces.warnings == report.warnings);
    Check(ListedRecords() == records);
    return 0;
}
