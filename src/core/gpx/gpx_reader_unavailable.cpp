// GPX reading of a build without expat: every GPX input is refused.
#include "waypoints/waypoint_list.h"
#include "gpx/gpx_reader.h"

namespace zentrip {

bool CanReadGpx() {
    return false;
}

std::string GpxReadingNote() {
    return "GPX reading: left out of this build (no expat); GPX writing: yes";
}

GpxReadReport ReadGpxWaypoints(std::istream&, const std::string& path, bool) {
    waypoints::Clear();
    return GpxReadReport{{SourceMessage{path, 0, 0,
                                        "this build of Zentrip Converter can not read GPX files "
                                        "(it was built without the XML parser expat)"}},
                         {}};
}

}  // namespace zentrip
