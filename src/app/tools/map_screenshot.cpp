// Renders the map dialog over the waypoints a real conversion reads from a
// spreadsheet of signed degrees under the west rule, the last one chosen in
// the list, to the PNG file named on the command line. Runs on any Qt
// platform, offscreen included.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "convert/conversion_job.h"
#include "convert/conversion_map.h"
#include "map_dialog.h"
#include "platform/file_lookup.h"
#include "platform/message_boxes.h"

namespace {

// A spreadsheet's export: eastern longitudes as plain positive numbers, and
// a point whose coordinates were lost.
constexpr char kSpreadsheet[] =
    "Name,Latitude,Longitude,Notes\n"
    "Zürich HB,47.378177,8.540192,station\n"
    "Sydney,-33.8568,151.2153,opera\n"
    "Reykjavík,64.1466,-21.9426,\n"
    "Cairo,30.0444,31.2357,\n"
    "Lost in a copy,0,0,\n";

// Nobody is asked anything.
class NoAnswers final : public zentrip::MessageBoxes {
  public:
    zentrip::Answer Show(const zentrip::Box& box) override {
        return zentrip::DecliningAnswer(box.buttons);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: zentrip-map-screenshot FILE.png\n", stderr);
        return 2;
    }
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("trip.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(kSpreadsheet) < 0) return 1;
    file.close();

    NoAnswers boxes;
    zentrip::SystemFileLookup files;
    zentrip::ConversionJob check;
    check.input = path.toStdString();
    check.inputShown = "trip.csv";
    zentrip::RunConversionForMap(check, {boxes, files, {}, {}});
    const zentrip::ConversionMap& map = zentrip::LastConversionMap();
    zentrip::MapDialog dialog(map.points, map.findings);
    dialog.show();
    dialog.List().setCurrentRow(dialog.List().count() - 1);
    QApplication::processEvents();
    if (!dialog.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "zentrip-map-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
