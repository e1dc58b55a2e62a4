// GPX as GPSBabel sees it: GPSBabel reads each GPX file the program writes
// and writes GPX of its own, which the program reads back to the same
// waypoints. Runs wherever gpsbabel is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "gpx/gpx_reader.h"
#include "gpx/gpx_writer.h"
#include "platform/utf8_path.h"
#include "support/listed_records.h"
#include "support/temp_folder.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {
namespace {

using testing::TempFolder;

bool HaveGpsBabel() {
#ifdef _WIN32
    return false;
#else
    return std::system("command -v gpsbabel >/dev/null 2>&1") == 0;
#endif
}

struct Waypoint {
    std::string name;  // Windows-1252
    double latitude;
    double longitude;
    std::string notes;
};

using testing::Unpadded;

TEST(GpsBabelInterop, ReadsOurGpxAndWritesGpxWeReadBack) {
    if (!HaveGpsBabel()) GTEST_SKIP() << "gpsbabel is not installed";
    const Waypoint written[] = {
        {"San Francisco CA", 37.75, -122.68, "Some notes"},
        {"Fish & <Chips>", -33.856784, 151.215297, "Caf\xE9 \"quoted\" & more"},
        {"Cairo Egypt", 30.05, 31.25, ""},
        {"Null Island", 0, -0.000001, "x"},
        {"Date line", -89.999999, 179.999999, "far south"},
    };
    std::string gpx;
    AppendGpxHead(gpx, "trip");
    for (const Waypoint& w : written)
        AppendGpxWaypoint(gpx, w.name, w.latitude, w.longitude, w.notes);
    AppendGpxTail(gpx);

    TempFolder folder;
    const std::string ours = folder.Write("ours.gpx", gpx);
    const std::string theirs = folder.File("theirs.gpx");
    const std::string command = "gpsbabel -i gpx -f '" + ours + "' -o gpx,gpxver=1.1 -F '" +
                                theirs + "' 2>'" + folder.File("err.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << testing::ReadBytes(folder.File("err.txt"));

    std::ifstream in(PathFromUtf8(theirs), std::ios::binary);
    const GpxReadReport report = ReadGpxWaypoints(in, theirs, false);
    ASSERT_TRUE(report.errors.empty()) << report.errors.front().Text();
    ASSERT_EQ(waypoints::RecordCount(), std::size(written));
    for (std::size_t n = 1; n <= waypoints::RecordCount(); ++n) {
        const Waypoint& w = written[n - 1];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(Unpadded(waypoints::Name(n)), w.name);
        // GPSBabel writes nine decimals.
        EXPECT_NEAR(waypoints::Latitude(n), w.latitude, 1e-9);
        EXPECT_NEAR(waypoints::Longitude(n), w.longitude, 1e-9);
        // GPSBabel gives a waypoint without a description its name as one.
        EXPECT_EQ(Unpadded(waypoints::Notes(n)), w.notes.empty() ? w.name : w.notes);
    }
}

}  // namespace
}  // namespace zentrip
