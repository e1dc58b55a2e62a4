// The window's View menu: the map of the waypoints of the last conversion.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "main_form_harness.h"
#include "map_dialog.h"

namespace zentrip::testing {

namespace {

QAction& MapAction(QWidget& form) {
    return Find<QAction>(form, "Menu_MapOfWaypoints");
}

// What the map dialog that `open` opens shows: the texts of its list, and
// the tooltip of the dot at each of `at` (latitude, longitude); empty when
// no map dialog opened.
struct Shown {
    QStringList list;
    QStringList tooltips;
};

Shown ShownByMap(const std::function<void()>& open, const std::vector<QPointF>& at = {}) {
    Shown shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<MapDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        for (int row = 0; row < dialog->List().count(); ++row)
            shown.list << dialog->List().item(row)->text();
        for (const QPointF& point : at)
            shown.tooltips << dialog->View().TooltipAt(
                dialog->View().ScreenOf(map::MapPositionOf(point.x(), point.y())));
        dialog->reject();
    });
    open();
    // A dialog that did not open leaves the timer to fire here, finding none.
    QCoreApplication::processEvents();
    return shown;
}

map::MapPoint Point(std::size_t line, const char* name, double latitude, double longitude) {
    return {latitude, longitude, line, map::PlaceKind::Line, name, false};
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class MainFormMapTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { ClearStore(); }

    // View -> "Map of the waypoints", Ctrl+M, enabled only while the last
    // conversion has read waypoints; it opens the map of exactly those.
    void viewMenuOpensTheMapOfTheLastConversion() {
        Harness harness;
        auto form = harness.Open();
        QMenu& view = Find<QMenu>(*form, "Menu_View");
        QCOMPARE(view.title(), QStringLiteral("View"));
        QVERIFY(form->menuBar()->actions().contains(view.menuAction()));
        QAction& action = MapAction(*form);
        QCOMPARE(view.actions(), QList<QAction*>{&action});
        QCOMPARE(action.text(), QStringLiteral("Map of the waypoints"));
        QCOMPARE(action.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
        QVERIFY(!action.isEnabled());
        QVERIFY(ShownByMap([&] { action.trigger(); }).list.isEmpty());

        harness.lastMap.points = {Point(2, "Bern", 46.948, 7.4474), Point(3, "Nowhere", 0, 0)};
        harness.lastMap.findings = {{1, map::MapProblem::AtZero}};
        Find<QPushButton>(*form, "CB_ConvertNow").click();
        QVERIFY(action.isEnabled());
        const Shown shown = ShownByMap([&] { action.trigger(); }, {{46.948, 7.4474}, {0, 0}});
        QCOMPARE(shown.list,
                 (QStringList{QStringLiteral("line 3 \"Nowhere\" is at 0,0, where a coordinate "
                                             "that could not be read is stored"),
                              QStringLiteral("line 2 \"Bern\": 46.948000, 7.447400")}));
        QCOMPARE(shown.tooltips, (QStringList{QStringLiteral("Bern: 46.948000, 7.447400"),
                                              QStringLiteral("Nowhere: 0.000000, 0.000000")}));

        // A conversion that read nothing leaves no map to show.
        harness.lastMap = {};
        Find<QPushButton>(*form, "CB_ConvertNow").click();
        QVERIFY(!action.isEnabled());
    }

    // With the real commands: the waypoints of a text file by their lines,
    // then of the database made of it by their numbers; Ctrl+M opens the map.
    void mapShowsWhatTheRealConversionsRead() {
        QTemporaryDir folder;
        const QString text = folder.filePath(QStringLiteral("trip.csv"));
        const QString database = folder.filePath(QStringLiteral("trip.pdb"));
        WriteFile(text,
                  "Zurich HB,N 47.378177,E 8.540192,station\r\n"
                  "\r\n"
                  "Sydney,S 33.8568,E 151.2153,opera\r\n"
                  "Null Island,0,0,lost\r\n");
        StoreMode(kTextToPdb);
        StorePaths(text, database);
        Harness harness;
        harness.realCommands = true;
        auto form = harness.Open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(!MapAction(*form).isEnabled());

        Find<QPushButton>(*form, "CB_ConvertNow").click();
        QVERIFY(MapAction(*form).isEnabled());
        const QString atZero =
            QStringLiteral(" is at 0,0, where a coordinate that could not be read is stored");
        const Shown ofText =
            ShownByMap([&] { QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier); },
                       {{-33.8568, 151.2153}});
        QCOMPARE(ofText.list, (QStringList{QStringLiteral("line 4 \"Null Island\"") + atZero,
                                           QStringLiteral("line 1 \"Zurich HB\": 47.378177, "
                                                          "8.540192"),
                                           QStringLiteral("line 3 \"Sydney\": -33.856800, "
                                                          "151.215300")}));
        QCOMPARE(ofText.tooltips, QStringList{QStringLiteral("Sydney: -33.856800, 151.215300")});

        Option(*form, kPdbToText).click();
        Output(*form).setText(folder.filePath(QStringLiteral("back.csv")));
        Find<QPushButton>(*form, "CB_ConvertNow").click();
        const Shown ofDatabase = ShownByMap([&] { MapAction(*form).trigger(); });
        QCOMPARE(ofDatabase.list.size(), 3);
        QCOMPARE(ofDatabase.list.front(), QStringLiteral("waypoint 3 \"Null Island\"") + atZero);
        QCOMPARE(ofDatabase.list.back(),
                 QStringLiteral("waypoint 2 \"Sydney\": -33.856800, 151.215300"));

        // A conversion whose input is not there reads nothing.
        Input(*form).setText(folder.filePath(QStringLiteral("missing.pdb")));
        Find<QPushButton>(*form, "CB_ConvertNow").click();
        QVERIFY(!MapAction(*form).isEnabled());
    }

    // The spreadsheet of signed degrees under the west rule: both points
    // read as west lie in the sea, and the map lists and marks both first.
    void mapFlagsEasternLongitudesReadAsWest() {
        QTemporaryDir folder;
        const QString text = folder.filePath(QStringLiteral("sheet.csv"));
        WriteFile(text,
                  "Name,Latitude,Longitude\r\nZurich HB,47.378177,8.540192\r\n"
                  "Sydney,-33.8568,151.2153\r\nBern,N 46.948,E 7.4474\r\n");
        StoreMode(kTextToPdb);
        StorePaths(text, folder.filePath(QStringLiteral("sheet.pdb")));
        Harness harness;
        harness.realCommands = true;
        auto form = harness.Open();
        Find<QPushButton>(*form, "CB_ConvertNow").click();
        const QString eastMeant = QStringLiteral(
            ": in the sea as read (west); read as east it lies on land: was east meant?");
        const Shown shown = ShownByMap([&] { MapAction(*form).trigger(); },
                                       {{47.378177, -8.540192}, {-33.8568, -151.2153}});
        QCOMPARE(shown.list, (QStringList{QStringLiteral("line 2 \"Zurich HB\"") + eastMeant,
                                          QStringLiteral("line 3 \"Sydney\"") + eastMeant,
                                          QStringLiteral("line 4 \"Bern\": 46.948000, 7.447400")}));
        QCOMPARE(shown.tooltips, (QStringList{QStringLiteral("Zurich HB: 47.378177, -8.540192"),
                                              QStringLiteral("Sydney: -33.856800, -151.215300")}));
    }

  private:
    TemporarySettingsFolder settingsFolder_;
};

}  // namespace zentrip::testing

QTEST_MAIN(zentrip::testing::MainFormMapTest)
#include "main_form_map_test.moc"
