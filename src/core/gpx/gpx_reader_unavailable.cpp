// GPX reading of a build without expat: every GPX input is refused.
#include "gpx/gpx_reader.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {

// The stream, whole-bytes and pieces readers all end in Refused, which empties the waypoint list
// and returns a single error, so callers handle this build through the same report as a failed
// read.
bool CanReadGpx() {
    return false;
}

std::string GpxReadingNote() {
    return "GPX reading: left out of this build (no expat); GPX writing: yes";
}

namespace {

GpxReadReport Refused(const std::string& path) {
    // Keeps the promise that the list is empty on errors; otherwise waypoints from an earlier read
    // would remain.
    waypoints::Clear();
    // The errors must not be empty, as that would mean the waypoints were read; the warnings are.
    return GpxReadReport{{SourceMessage{path, 0, 0,
                                        "this build of Zentrip Converter can not read GPX files "
                                        "(it was built without the XML parser expat)"}},
                         {}};
}

}  // namespace

GpxReadReport ReadGpxWaypoints(std::istream&, const std::string& path, bool) {
    return Refused(path);
}

GpxReadReport ReadGpxWaypoints(const InputBytes&, const std::string& path, bool) {
    return Refused(path);
}

// The piece size has no effect, since no bytes are read.
GpxReadReport ReadGpxWaypointsInPieces(const InputBytes&, const std::string& path, bool,
                                       std::size_t) {
    return Refused(path);
}

}  // namespace zentrip
