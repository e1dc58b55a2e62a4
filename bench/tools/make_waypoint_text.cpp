// Writes the waypoint text of N waypoints of one shape for the benchmarks:
//   make_waypoint_text short|long|people-short|people-long N OUTPUT
#include "waypoint_file_main.h"

int main(int argc, char** argv) {
    return zentrip::bench::WaypointFileMain(argc, argv, "make_waypoint_text",
                                            zentrip::bench::WaypointText);
}
