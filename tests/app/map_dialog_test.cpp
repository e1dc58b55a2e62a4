/*
 * Drives the map dialog as a user would, by keyboard, mouse and wheel, and reads back what the
 * list, the map view and the screen reader interface report. Each test builds its own shown dialog
 * from the same four waypoints, two of which are flagged as probably lying on the wrong side of
 * Greenwich. A waypoint's index links the two halves: a list row carries it as item data, and the
 * view reports it as the highlighted point. Positions go from degrees to map units to pixels, and
 * the pixel step depends on the current zoom and centre.
 */
#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QPalette>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>

#include "map/map_checks.h"
#include "map_dialog.h"

namespace zentrip::testing {
namespace {

map::MapPoint Point(std::size_t line, std::string name, double latitude, double longitude,
                    bool readAsWest) {
    map::MapPoint point;
    point.place = line;
    point.name = std::move(name);
    point.latitude = latitude;
    point.longitude = longitude;
    point.readAsWest = readAsWest;
    return point;
}

// A spreadsheet of signed degrees read under the west rule: Zürich and
// Sydney came out west, in the sea.
std::vector<map::MapPoint> Spreadsheet() {
    return {Point(3, "Zürich HB", 47.378177, -8.540192, true),
            Point(4, "Sydney", -33.8568, -151.2153, true),
            Point(5, "Reykjavík", 64.1466, -21.9426, true),
            Point(6, "Cairo", 30.0444, 31.2357, false)};
}

// Members are initialized in the order of their declaration, so the points must stay above the
// dialog that is built from them.
struct Shown {
    std::vector<map::MapPoint> points = Spreadsheet();
    MapDialog dialog{points, map::CheckMapPoints(points)};

    Shown() {
        dialog.show();
        // Waits until the window is on the screen, since focus, size and pixel positions are
        // tested afterwards.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
};

// The result holds only until the next zoom or pan, so the tests ask for it again after each one.
QPointF ScreenOfPoint(MapView& view, const map::MapPoint& point) {
    return view.ScreenOf(map::MapPositionOf(point.latitude, point.longitude));
}

// The last argument is the set of buttons held during the event: the left one while dragging, none
// on release. sendEvent delivers at once, so the view has handled the event when this returns.
void Send(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    return dark;
}

// WCAG's contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b) {
    // Each channel is made linear before the weighted sum, as the ratio is defined on light and
    // not on stored colour values. White gives 1 and black 0.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

class MapDialogTest : public QObject {
    Q_OBJECT

  private slots:
    // The warning replaces the coordinates in a flagged row; other rows show them with six
    // decimals, so 64.1466 becomes 64.146600. The same strings are checked as item text and as
    // accessible names, so that a screen reader gets the warning too.
    void theListPutsTheFlaggedFirstWithTheirWarningsForAScreenReader() {
        Shown shown;
        QListWidget& list = shown.dialog.List();
        const QStringList expected = {
            "line 3 \"Zürich HB\": in the sea as read (west); read as east it lies on land: was "
            "east meant?",
            "line 4 \"Sydney\": in the sea as read (west); read as east it lies on land: was east "
            "meant?",
            "line 5 \"Reykjavík\": 64.146600, -21.942600",
            "line 6 \"Cairo\": 30.044400, 31.235700"};
        QCOMPARE(list.count(), expected.size());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&list);
        QVERIFY(accessible);
        QVERIFY(accessible->text(QAccessible::Name).contains("Waypoints"));
        QCOMPARE(accessible->childCount(), expected.size());
        for (int row = 0; row < expected.size(); ++row) {
            QCOMPARE(list.item(row)->text(), expected[row]);
            QCOMPARE(accessible->child(row)->text(QAccessible::Name), expected[row]);
        }
        QCOMPARE(shown.dialog.windowTitle(), QStringLiteral("Map of the waypoints"));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(&shown.dialog.View())->text(QAccessible::Name),
            QStringLiteral("Map of the waypoints"));
    }

    void tabLeadsIntoTheListWhereUpAndDownChooseThePointTheMapHighlights() {
        Shown shown;
        MapView& view = shown.dialog.View();
        QListWidget& list = shown.dialog.List();
        // Focus arrives through the event loop after the window is shown, so the check is repeated
        // until it holds.
        QTRY_VERIFY(view.hasFocus());
        QVERIFY(!view.Highlighted());
        QTest::keyClick(&view, Qt::Key_Tab);
        QTRY_VERIFY(list.hasFocus());
        QTest::keyClick(&list, Qt::Key_Down);
        QVERIFY(list.currentRow() >= 0);
        // Which row the first Down reaches is left open. What must hold is that the highlighted
        // point is the index stored in the current row.
        QCOMPARE(view.Highlighted(),
                 std::optional<std::size_t>(list.currentItem()->data(Qt::UserRole).toULongLong()));
        // The rows name points 0 (Zürich), 1 (Sydney), 2 (Reykjavík), 3 (Cairo).
        list.setCurrentRow(0);
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.currentRow(), 1);
        QCOMPARE(view.Highlighted(), std::optional<std::size_t>(1));
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(view.Highlighted(), std::optional<std::size_t>(2));
        QTest::keyClick(&list, Qt::Key_Up);
        QTest::keyClick(&list, Qt::Key_Up);
        QCOMPARE(view.Highlighted(), std::optional<std::size_t>(0));
    }

    void theChosenPointIsBroughtIntoView() {
        Shown shown;
        MapView& view = shown.dialog.View();
        // Far in over Cairo: Sydney is thousands of pixels away.
        const map::MapPoint& cairo = shown.points[3];
        // Twenty steps of 1.25 enlarge the map about 87 times. The anchor is worked out anew for
        // each step, as it depends on the current view.
        for (int i = 0; i < 20; ++i) view.Zoom(1.25, ScreenOfPoint(view, cairo));
        const map::MapPoint& sydney = shown.points[1];
        // The precondition of the test: if Sydney were still visible, choosing it would not have
        // to move the map.
        QVERIFY(!view.rect().contains(ScreenOfPoint(view, sydney).toPoint()));
        const double scale = view.Scale();
        shown.dialog.List().setCurrentRow(1);
        QCOMPARE(view.Highlighted(), std::optional<std::size_t>(1));
        QVERIFY(view.rect().contains(ScreenOfPoint(view, sydney).toPoint()));
        // Bringing the point into view must only pan, not change the zoom.
        QCOMPARE(view.Scale(), scale);
        // A point already in view stays where it is.
        const QPointF before = ScreenOfPoint(view, sydney);
        view.Highlight(1);
        QCOMPARE(ScreenOfPoint(view, sydney), before);
    }

    void theWheelAndPlusAndMinusZoomDraggingAndArrowsPan() {
        Shown shown;
        MapView& view = shown.dialog.View();
        view.setFocus();
        const double scale = view.Scale();
        // A spot away from the middle, so that zooming about the view's centre instead of the
        // mouse would fail the checks below.
        const QPointF at(view.width() / 4.0, view.height() / 3.0);
        const map::MapPosition under = view.MapOf(at);
        // An angle delta of 120 is one notch of a common mouse wheel.
        QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &wheel);
        QVERIFY(std::abs(view.Scale() / scale - std::pow(1.0015, 120)) < 1e-9);  // 1.2 a notch
        QVERIFY(std::abs(view.MapOf(at).x - under.x) < 1e-9);
        QVERIFY(std::abs(view.MapOf(at).y - under.y) < 1e-9);

        const double wheeled = view.Scale();
        QTest::keyClick(&view, Qt::Key_Plus);
        QVERIFY(std::abs(view.Scale() / wheeled - 1.25) < 1e-9);
        QTest::keyClick(&view, Qt::Key_Minus);
        QTest::keyClick(&view, Qt::Key_Minus);
        // One plus and two minus leave one step down: the scale is the wheeled one divided by
        // 1.25.
        QVERIFY(std::abs(view.Scale() * 1.25 / wheeled - 1) < 1e-9);

        const map::MapPosition centre = view.Centre();
        QTest::keyClick(&view, Qt::Key_Right);
        // An arrow pans by a tenth of the view. Dividing by the scale turns pixels into map units:
        // 600 pixels at a scale of 300 give 0.1 * 600 / 300 = 0.2. Down adds to y, so y grows
        // southwards.
        QVERIFY(std::abs(view.Centre().x - (centre.x + 0.1 * view.width() / view.Scale())) < 1e-9);
        QTest::keyClick(&view, Qt::Key_Down);
        QVERIFY(std::abs(view.Centre().y - (centre.y + 0.1 * view.height() / view.Scale())) < 1e-9);
        QTest::keyClick(&view, Qt::Key_Left);
        QTest::keyClick(&view, Qt::Key_Up);
        QVERIFY(std::abs(view.Centre().x - centre.x) < 1e-9);
        QVERIFY(std::abs(view.Centre().y - centre.y) < 1e-9);

        // A drag carries the map with the mouse.
        const QPointF from(100, 100);
        const map::MapPosition grabbed = view.MapOf(from);
        Send(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
        Send(view, QEvent::MouseMove, from + QPointF(20, 10), Qt::LeftButton);
        // Both moves are given from the starting point. A view that added up these distances would
        // end at (70, 40) instead of (50, 30) and lose the grabbed spot.
        Send(view, QEvent::MouseMove, from + QPointF(50, 30), Qt::LeftButton);
        Send(view, QEvent::MouseButtonRelease, from + QPointF(50, 30), Qt::NoButton);
        QVERIFY(std::abs(view.MapOf(from + QPointF(50, 30)).x - grabbed.x) < 1e-9);
        QVERIFY(std::abs(view.MapOf(from + QPointF(50, 30)).y - grabbed.y) < 1e-9);
        const map::MapPosition after = view.Centre();
        Send(view, QEvent::MouseMove, from, Qt::NoButton);
        QCOMPARE(view.Centre(), after);  // no drag after the release
    }

    void hoveringADotTellsItsNameAndCoordinates() {
        Shown shown;
        MapView& view = shown.dialog.View();
        const QPointF zurich = ScreenOfPoint(view, shown.points[0]);
        // A spot just under 3 pixels from the dot still counts as on it; 30 pixels away there is
        // no text.
        QCOMPARE(view.TooltipAt(zurich + QPointF(2, -2)),
                 QStringLiteral("Zürich HB: 47.378177, -8.540192"));
        QCOMPARE(view.TooltipAt(zurich + QPointF(30, 0)), QString());
        // Sends the event that Qt itself produces when the mouse rests, so the test need not wait
        // for the hover delay.
        QHelpEvent help(QEvent::ToolTip, zurich.toPoint(), view.mapToGlobal(zurich.toPoint()));
        QApplication::sendEvent(&view, &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Zürich HB: 47.378177, -8.540192"));
    }

    void escapeCloses() {
        Shown shown;
        // The key goes to the map and not to the dialog, so this also shows that the view lets
        // Escape through to its parent.
        QTest::keyClick(&shown.dialog.View(), Qt::Key_Escape);
        QVERIFY(!shown.dialog.isVisible());
        QCOMPARE(shown.dialog.result(), int(QDialog::Rejected));
    }

    void theMapsColoursHoldInDarkAndLightStyles_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void theMapsColoursHoldInDarkAndLightStyles() {
        QFETCH(bool, dark);
        // The palette belongs to the whole application, so it is kept here and put back at the end
        // for the other tests.
        const QPalette original = QApplication::palette();
        QApplication::setPalette(dark ? DarkPalette() : QPalette(QColor(0xf0, 0xf0, 0xf0)));
        {
            // Created after the palette is set, and destroyed at the end of the block, before the
            // old palette returns.
            Shown shown;
            MapView& view = shown.dialog.View();
            const QImage image = view.grab().toImage();
            const auto pixel = [&](double latitude, double longitude) {
                const QPointF at = view.ScreenOf(map::MapPositionOf(latitude, longitude));
                // The view works in logical pixels, the grabbed image in device pixels. At a ratio
                // of 2 the position (10, 20) is read at (20, 40).
                return image.pixelColor(at.toPoint() * image.devicePixelRatio());
            };
            QCOMPARE(pixel(25, -45), QColor(map::kMapColours.sea));  // the Atlantic
            QCOMPARE(pixel(22, 12), QColor(map::kMapColours.land));  // the Sahara
            // Sydney's dot is looked for where it was read, in the west. The expected colours are
            // the same constants in both rows, so the map must not follow the palette.
            QCOMPARE(pixel(-33.8568, -151.2153), QColor(map::kMapColours.flaggedDot));
            QCOMPARE(pixel(64.1466, -21.9426), QColor(map::kMapColours.dot));
            // The flagged warnings stay readable on the list's background.
            QListWidget& list = shown.dialog.List();
            const QColor base = list.palette().color(QPalette::Base);
            // 4.5 is the least contrast that WCAG level AA asks for normal text. Row 0 is Zürich,
            // one of the flagged points.
            QVERIFY(Contrast(list.item(0)->foreground().color(), base) >= 4.5);
        }
        QApplication::setPalette(original);
    }
};

}  // namespace zentrip::testing

QTEST_MAIN(zentrip::testing::MapDialogTest)
#include "map_dialog_test.moc"
