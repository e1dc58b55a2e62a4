// The windows keep their twip layout at the scale factor the test runs under
// (QT_SCALE_FACTOR; ctest runs this program at 1, 1.5 and 2): the window does
// not grow into empty space, no control is cut off by the client area or
// overlaps another, and every caption fits its control.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QtTest>

#include "default_editor_form.h"
#include "form_style.h"
#include "main_form_harness.h"

namespace zentrip::testing {
namespace {

bool IsAncestor(const QWidget* maybeAncestor, const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (up == maybeAncestor) return true;
    }
    return false;
}

QRect RectIn(const QWidget& client, const QWidget& control) {
    return QRect(control.mapTo(&client, QPoint(0, 0)), control.size());
}

// What a control covers on screen. The layout's boxes of labels and option
// buttons overlap by a pixel where the lines follow closely, so a label counts
// its text from the top, and an option button the band of its indicator and
// text, which the style centres in its height.
QRect CoveredIn(const QWidget& client, const QWidget& control) {
    const QRect rect = RectIn(client, control);
    if (qobject_cast<const QRadioButton*>(&control) != nullptr) {
        const int indicator =
            control.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, &control);
        const int band = std::max(indicator, QFontMetrics(control.font()).height());
        return rect.adjusted(0, (rect.height() - band) / 2, 0, -(rect.height() - band + 1) / 2);
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        const QFontMetrics metrics(label->font());
        return QRect(rect.topLeft(),
                     QSize(std::min(rect.width(), metrics.horizontalAdvance(label->text())),
                           std::min(rect.height(), metrics.height())));
    }
    return rect;
}

// The room a control leaves its caption, beside the style's frame and indicator.
int CaptionRoom(const QWidget& control) {
    const QStyle* style = control.style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &control);
    if (qobject_cast<const QRadioButton*>(&control) != nullptr) {
        return control.width() -
               style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &control) -
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &control);
    }
    if (qobject_cast<const QPushButton*>(&control) != nullptr) return control.width() - 2 * frame;
    return control.contentsRect().width();
}

// Checks every control under `client`; returns the number checked.
int CheckControls(QWidget& client) {
    const QList<QWidget*> controls = client.findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const QString name = control->objectName();
        const QRect rect = RectIn(client, *control);
        if (!client.rect().contains(rect)) {
            qWarning() << name << rect << "is cut off by" << client.rect();
            return -1;
        }
        for (QWidget* other : controls) {
            if (other == control || IsAncestor(control, other) || IsAncestor(other, control))
                continue;
            if (CoveredIn(client, *control).intersects(CoveredIn(client, *other))) {
                qWarning() << name << "overlaps" << other->objectName();
                return -1;
            }
        }
        const QString caption = control->property("text").toString();
        if (caption.isEmpty() || qobject_cast<QLineEdit*>(control) != nullptr) continue;
        const QFontMetrics metrics(control->font());
        const int needed = metrics.horizontalAdvance(caption);
        if (needed > CaptionRoom(*control) || metrics.height() > control->height()) {
            qWarning() << name << "needs" << needed << "x" << metrics.height() << "for" << caption
                       << "but has" << CaptionRoom(*control) << "x" << control->height();
            return -1;
        }
    }
    return int(controls.size());
}

// The window keeps its size when asked to grow.
bool KeepsItsSize(QWidget& window) {
    const QSize shown = window.size();
    window.resize(shown + QSize(200, 100));
    QApplication::processEvents();
    return window.size() == shown;
}

}  // namespace

class FormGeometryTest : public QObject {
    Q_OBJECT

  private slots:
    void runsAtTheScaleFactorAsked() {
        const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
        QVERIFY2(!asked.isEmpty(), "QT_SCALE_FACTOR is not set");
        QCOMPARE(qApp->devicePixelRatio(), asked.toDouble());
    }

    void mainWindowKeepsItsLayout() {
        ClearStore();
        Harness harness;
        auto form = harness.Open();
        Input(*form).setText(QStringLiteral("/a/rather/long/path/to/a/waypoint/file.csv"));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->centralWidget()->size(), QSize(670, 395));
        QVERIFY(KeepsItsSize(*form));
        QCOMPARE(form->centralWidget()->size(), QSize(670, 395));
        QCOMPARE(CheckControls(*form->centralWidget()), 25);
        // The instructions of the semicolon, longer, fit their labels too.
        Find<QAction>(*form, "Menu_DelimiterSemicolon").trigger();
        QVERIFY(Find<QLabel>(*form, "Label5").text().contains(QStringLiteral("semicolon")));
        QCOMPARE(CheckControls(*form->centralWidget()), 25);
        Find<QAction>(*form, "Menu_DelimiterComma").trigger();
        // So does the longer statement of the signed longitude rule, in the
        // row between the instructions and "Input File".
        const QLabel& rule = Find<QLabel>(*form, "Label_Longitudes");
        QCOMPARE(rule.geometry(), TwipRect(1800, 2820, 7455, 255));
        QCOMPARE(rule.font(), Find<QLabel>(*form, "Label6_3").font());
        Find<QAction>(*form, "Menu_LongitudesSigned").trigger();
        QVERIFY(rule.text().contains(QStringLiteral("east when positive")));
        QCOMPARE(CheckControls(*form->centralWidget()), 25);
        Find<QAction>(*form, "Menu_LongitudesWest").trigger();
    }

    void editorDialogKeepsItsLayout() {
        ScriptedMessageBoxes boxes{Unscripted::Decline};
        ScriptedFileDialogs dialogs;
        QtSettingsStore settings;
        DefaultEditorForm form(DefaultEditorContext{G_DefaultEditor, boxes, dialogs, settings});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(KeepsItsSize(form));
        QCOMPARE(form.size(), QSize(547, 109));
        QCOMPARE(CheckControls(form), 3);
    }

  private:
    TemporarySettingsFolder settingsFolder_;
};

}  // namespace zentrip::testing

QTEST_MAIN(zentrip::testing::FormGeometryTest)
#include "form_geometry_test.moc"
