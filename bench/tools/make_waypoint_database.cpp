// Writes the waypoint database of N waypoints of one shape for the
// benchmarks, built from bytes (not by the program's writer):
//   make_waypoint_database short|long|people-short|people-long N OUTPUT
#include "waypoint_file_main.h"

int main(int argc, char** argv) {
    return zentrip::bench::WaypointFileMain(argc, argv, "make_waypoint_database",
                                            zentrip::bench::WaypointDatabase);
}
