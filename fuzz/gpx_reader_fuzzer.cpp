// Any bytes are read as GPX without a fault, and the waypoint list they
// leave is consistent: empty after errors, fields at their widths, every
// coordinate within its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "gpx/gpx_reader.h"
#include "shared_values.h"
#include "waypoints/waypoint_list.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    // Odd sizes read the routes too, so both ways through them are taken.
    const zentrip::GpxReadReport report = zentrip::ReadGpxWaypoints(in, "fuzz.gpx", size % 2 == 1);

    namespace waypoints = zentrip::waypoints;
    if (!report.errors.empty()) Check(waypoints::RecordCount() == 0);
    for (const zentrip::SourceMessage& message : report.errors) Check(!message.Text().empty());
    for (std::size_t n = 1; n <= waypoints::RecordCount(); ++n) {
        Check(waypoints::Name(n).size() == zentrip::G_NameLength);
        Check(waypoints::Notes(n).size() == zentrip::G_NotesLength);
        Check(std::abs(waypoints::Latitude(n)) <= 90 && std::abs(waypoints::Longitude(n)) <= 180);
    }
    return 0;
}
