// A Qt Test program whose fake fails: it must end in failure, as every Qt
// Test program must when one of its fakes reports a failure.

#include <QTest>

#include "support/scripted_message_boxes.h"

namespace zentrip::testing {

class FakeFailureTest : public QObject {
    Q_OBJECT

  private slots:
    // The script expects a box that is never shown.
    void aScriptedBoxThatIsNotShownFailsTheTest() {
        ScriptedMessageBoxes boxes;
        boxes.Expect(InfoBox("a box that never comes"));
    }
};

}  // namespace zentrip::testing

QTEST_MAIN(zentrip::testing::FakeFailureTest)
#include "fake_failure_test.moc"
