// Renders the map dialog over a spreadsheet of signed degrees read under the
// west rule (Zürich and Sydney flagged, Sydney chosen in the list) to the PNG
// file named on the command line. Runs on any Qt platform, offscreen included.
#include <QApplication>
#include <cstdio>
#include <vector>

#include "map/map_checks.h"
#include "map_dialog.h"

namespace {

zentrip::map::MapPoint Point(std::size_t line, const char* name, double latitude, double longitude,
                             bool readAsWest) {
    zentrip::map::MapPoint point;
    point.place = line;
    point.name = name;
    point.latitude = latitude;
    point.longitude = longitude;
    point.readAsWest = readAsWest;
    return point;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: zentrip-map-screenshot FILE.png\n", stderr);
        return 2;
    }
    const std::vector<zentrip::map::MapPoint> points = {
        Point(3, "Zürich HB", 47.378177, -8.540192, true),
        Point(4, "Sydney", -33.8568, -151.2153, true),
        Point(5, "Reykjavík", 64.1466, -21.9426, true),
        Point(6, "Cairo", 30.0444, 31.2357, false),
    };
    zentrip::MapDialog dialog(points, zentrip::map::CheckMapPoints(points));
    dialog.show();
    dialog.List().setCurrentRow(1);
    QApplication::processEvents();
    if (!dialog.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "zentrip-map-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
