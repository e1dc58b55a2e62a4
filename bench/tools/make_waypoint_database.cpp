// Writes a waypoint database of N waypoints for the benchmarks, built from
// bytes (not by the program's writer): full-width names and notes, so the
// text written from it is as long as such a database allows.
//
// Usage: make_waypoint_database N OUTPUT

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pdb/pdb_layout.h"
#include "support/pdb_bytes.h"

namespace {

std::string Padded(std::string text, std::size_t length) {
    while (text.size() < length) text += " and on";
    text.resize(length);
    return text;
}

// Coordinates spread over the globe, the same for every run.
double Spread(std::size_t k, double range, unsigned factor) {
    return static_cast<double>((k * factor) % 2000001) / 2000000.0 * 2 * range - range;
}

std::vector<std::string> Records(std::size_t count) {
    std::vector<std::string> records;
    records.reserve(count);
    for (std::size_t k = 1; k <= count; ++k) {
        const std::string number = std::to_string(k);
        records.push_back(zentrip::testing::RecordBytes(
            Padded("Waypoint " + number, zentrip::pdb::kRecordNameSize - 1), Spread(k, 90, 7919),
            Spread(k, 180, 104729),
            Padded("Notes of waypoint " + number + ", with a comma",
                   zentrip::pdb::kRecordNotesSize - 1)));
    }
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t count = 0;
    if (argc != 3 ||
        std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), count).ec != std::errc() ||
        count > zentrip::pdb::kMaxRecords) {
        std::fputs("usage: make_waypoint_database N OUTPUT (N at most 65535)\n", stderr);
        return 2;
    }
    const std::string bytes = zentrip::testing::DatabaseBytes(Records(count));
    std::ofstream out(argv[2], std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_waypoint_database: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
