#pragma once

// The command line shared by the fixture generators:
//   PROGRAM short|long|people-short|people-long N OUTPUT
// writes the file of N waypoints of that shape that `make` builds.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "pdb/pdb_layout.h"
#include "waypoint_shapes.h"

namespace zentrip::bench {

template <typename Make>
int WaypointFileMain(int argc, char** argv, const char* program, Make make) {
    std::size_t count = 0;
    const auto shape = argc == 4 ? ShapeNamed(argv[1]) : std::nullopt;
    if (!shape ||
        std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), count).ec != std::errc() ||
        count > pdb::kMaxRecords) {
        std::fprintf(stderr,
                     "usage: %s short|long|people-short|people-long N OUTPUT (N at most 65535)\n",
                     program);
        return 2;
    }
    const std::string bytes = make(*shape, count);
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, argv[3]);
        return 1;
    }
    return 0;
}

}  // namespace zentrip::bench
