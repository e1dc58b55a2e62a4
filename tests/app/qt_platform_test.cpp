/*
 * Checks the Qt side of message boxes and file dialogs: how a request is turned into a dialog, and
 * how the user's action is turned back into an answer. Some tests only build or configure a dialog
 * and read its properties. The others open it modally, which blocks the test, so the action must
 * be scheduled with WhenShown before the blocking call. The action then runs inside the dialog's
 * own event loop, and its effect is checked once the call has returned.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "file_dialogs.h"
#include "qt_message_boxes.h"

namespace zentrip::testing {
namespace {

// Runs `act` on the modal dialog once it is up.
template <typename Dialog, typename Act>
void WhenShown(Act act) {
    // A timer of zero fires as soon as an event loop runs, which here is the loop of the modal
    // dialog. Called after the dialog had been opened, it would come too late. The action is
    // copied into the timer, but what it captures by reference must live until the dialog is
    // closed.
    QTimer::singleShot(0, [act] {
        // If the active modal window is of another type, or there is none, the action is not run.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) act(*dialog);
    });
}

}  // namespace

class QtPlatformTest : public QObject {
    Q_OBJECT

  private slots:
    // The enum values travel as int, so that the columns need no meta-type of their own and a
    // combination of Qt buttons fits in one column.
    void messageBoxShowsTheBoxAsGiven_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("qtButtons");
        QTest::addColumn<int>("qtIcon");
        QTest::newRow("OK") << int(Buttons::Ok) << int(Icon::None) << int(QMessageBox::Ok)
                            << int(QMessageBox::NoIcon);
        QTest::newRow("Yes/No") << int(Buttons::YesNo) << int(Icon::None)
                                << int(QMessageBox::Yes | QMessageBox::No)
                                << int(QMessageBox::NoIcon);
        QTest::newRow("stop") << int(Buttons::RetryCancel) << int(Icon::Stop)
                              << int(QMessageBox::Retry | QMessageBox::Cancel)
                              << int(QMessageBox::Critical);
    }

    void messageBoxShowsTheBoxAsGiven() {
        QFETCH(int, buttons);
        QFETCH(int, icon);
        QFETCH(int, qtButtons);
        QFETCH(int, qtIcon);
        // The text has something that looks like a tag, a Windows line break and a blank at the
        // end. The tag and the blank must survive as written, while \r\n becomes \n.
        const Box box{"Line <1>\r\nLine 2 ", static_cast<Buttons>(buttons), static_cast<Icon>(icon),
                      "Own title"};
        const auto dialog = MakeMessageBox(box, nullptr);
        QCOMPARE(dialog->text(), QStringLiteral("Line <1>\nLine 2 "));
        QCOMPARE(dialog->textFormat(), Qt::PlainText);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Own title"));
        QCOMPARE(int(dialog->standardButtons()), qtButtons);
        QCOMPARE(int(dialog->icon()), qtIcon);
    }

    void messageBoxReadsAsADialogWithItsText() {
        // The title is empty, so the accessible name checked below must be the application's
        // title.
        const Box box{"No editor selected.\r\nSecond line", Buttons::YesNo, Icon::None, ""};
        const auto dialog = MakeMessageBox(box, nullptr);
        // show() and not exec(): the test goes on at once and can query the box while it is
        // visible.
        dialog->show();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(dialog.get());
        QVERIFY(accessible != nullptr);
        // The alert role: screen readers announce an alert as a dialog and read its text.
        QCOMPARE(accessible->role(), QAccessible::AlertMessage);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Zentrip Converter"));
        QCOMPARE(accessible->text(QAccessible::Description),
                 QStringLiteral("No editor selected.\nSecond line"));
        dialog->hide();
    }

    void messageBoxReportsTheButtonPressed_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("pressed");  // NoButton: closed with the close box
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << int(Buttons::Ok) << int(QMessageBox::Ok) << int(Answer::Ok);
        QTest::newRow("Yes") << int(Buttons::YesNo) << int(QMessageBox::Yes) << int(Answer::Yes);
        QTest::newRow("No") << int(Buttons::YesNo) << int(QMessageBox::No) << int(Answer::No);
        QTest::newRow("Retry") << int(Buttons::RetryCancel) << int(QMessageBox::Retry)
                               << int(Answer::Retry);
        QTest::newRow("Cancel") << int(Buttons::RetryCancel) << int(QMessageBox::Cancel)
                                << int(Answer::Cancel);
        // Closing the window counts as the declining answer: No for Yes/No, Cancel for
        // Retry/Cancel.
        QTest::newRow("closed Yes/No")
            << int(Buttons::YesNo) << int(QMessageBox::NoButton) << int(Answer::No);
        QTest::newRow("closed Retry/Cancel")
            << int(Buttons::RetryCancel) << int(QMessageBox::NoButton) << int(Answer::Cancel);
    }

    void messageBoxReportsTheButtonPressed() {
        QFETCH(int, buttons);
        QFETCH(int, pressed);
        QFETCH(int, answer);
        QString title;
        // The title has to be read while the box is up. The reference stays valid because Show
        // does not return before the box is closed.
        WhenShown<QMessageBox>([pressed, &title](QMessageBox& box) {
            title = box.windowTitle();
            if (pressed == QMessageBox::NoButton) {
                box.close();
            } else {
                // button() finds only buttons the box has, so a row must name one that belongs to
                // its set.
                box.button(static_cast<QMessageBox::StandardButton>(pressed))->click();
            }
        });
        QtMessageBoxes boxes;
        const Answer given =
            boxes.Show(Box{"Question?", static_cast<Buttons>(buttons), Icon::None, ""});
        QCOMPARE(int(given), answer);
        // A box without a title of its own carries the application title.
        QCOMPARE(title, QStringLiteral("Zentrip Converter"));
    }

    // Enter presses the default button, Escape gives the answer that changes
    // nothing, and every button has an accelerator.
    void messageBoxKeysGiveTheDefaultAndTheDecliningAnswer_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");  // -1: none given
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        const int none = -1;
        const int yesNo = int(Buttons::YesNo);
        // Without a default given, Enter answers Yes. With No as the default it answers No. Escape
        // gives No in both cases, so it does not depend on the default button.
        QTest::newRow("Yes/No, Enter") << yesNo << none << int(Qt::Key_Return) << int(Answer::Yes);
        QTest::newRow("default No, Enter")
            << yesNo << int(Answer::No) << int(Qt::Key_Return) << int(Answer::No);
        QTest::newRow("default No, Escape")
            << yesNo << int(Answer::No) << int(Qt::Key_Escape) << int(Answer::No);
        QTest::newRow("Yes/No, Escape") << yesNo << none << int(Qt::Key_Escape) << int(Answer::No);
        QTest::newRow("Retry/Cancel, Escape")
            << int(Buttons::RetryCancel) << none << int(Qt::Key_Escape) << int(Answer::Cancel);
        QTest::newRow("OK, Enter")
            << int(Buttons::Ok) << none << int(Qt::Key_Return) << int(Answer::Ok);
    }

    void messageBoxKeysGiveTheDefaultAndTheDecliningAnswer() {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, key);
        QFETCH(int, answer);
        Box box{"Replace it?", static_cast<Buttons>(buttons), Icon::None, "Confirmation"};
        // With -1 the box keeps the default it was built with.
        if (defaultButton >= 0) box.defaultButton = static_cast<Answer>(defaultButton);
        QStringList captions;
        WhenShown<QMessageBox>([key, &captions](QMessageBox& dialog) {
            // The captions are collected here because the dialog can no longer be reached after
            // Show has returned.
            for (QAbstractButton* button : dialog.buttons()) captions << button->text();
            // The column holds key and modifiers as one int, while keyClick wants them apart.
            const QKeyCombination combination = QKeyCombination::fromCombined(key);
            QTest::keyClick(&dialog, combination.key(), combination.keyboardModifiers());
            if (dialog.isVisible()) dialog.close();  // the key did nothing: the test fails
        });
        QtMessageBoxes boxes;
        QCOMPARE(int(boxes.Show(box)), answer);
        // If the action had not run, the list would be empty and the loop below would pass without
        // checking a caption.
        QVERIFY(!captions.isEmpty());
        // mnemonic() returns the shortcut marked by an ampersand, such as Alt+Y for "&Yes", and an
        // empty sequence if there is none.
        for (const QString& caption : captions)
            QVERIFY2(!QKeySequence::mnemonic(caption).isEmpty(), qPrintable(caption));
    }

    // The input is a list of description and pattern in turn, separated by bars. The semicolons
    // between patterns become spaces inside the brackets that Qt expects. A closing bar adds no
    // filter, and a last description without a pattern is dropped. Descriptions are taken over
    // unchanged, even with an open bracket. Outside Windows "*.*" becomes "*", since as a plain
    // wildcard it would miss names without a dot.
    void filtersInQtForm_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("qtFilters");
        QTest::newRow("closing bar")
            << "PDB file (*.pdb)|*.pdb|" << QStringList{"PDB file (*.pdb) (*.pdb)"};
        QTest::newRow("two patterns")
            << "Text file (*.csv;*.txt)|*.csv;*.txt|All Files (*.*)|*.*"
#ifdef _WIN32
            << QStringList{"Text file (*.csv;*.txt) (*.csv *.txt)", "All Files (*.*) (*.*)"};
#else
            << QStringList{"Text file (*.csv;*.txt) (*.csv *.txt)", "All Files (*.*) (*)"};
#endif
        QTest::newRow("description as written")
            << "PDB file (*.pdb|*.pdb|" << QStringList{"PDB file (*.pdb (*.pdb)"};
        QTest::newRow("none") << "" << QStringList{};
        QTest::newRow("description without pattern")
            << "Text|*.txt|Odd" << QStringList{"Text (*.txt)"};
    }

    void filtersInQtForm() {
        QFETCH(QString, filter);
        QFETCH(QStringList, qtFilters);
        QCOMPARE(QtNameFilters(filter.toStdString()), qtFilters);
    }

    void fileDialogOpensWhereTheRequestSays() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("trip.csv"));
        // Creates an empty file; the temporary object closes it at the end of the statement. The
        // file must exist, because the request below gives its path as the initial folder.
        QFile(file).open(QIODevice::WriteOnly);
        const std::string initialFile = file.toStdString();

        QFileDialog dialog;
        // The request holds, in this order, the filters, the initial folder, a preset file name
        // and the title.
        ConfigureFileDialog(dialog, {"Text (*.txt)|*.txt", initialFile, "", "Pick one"});
        // AnyFile also accepts a name that does not exist yet, which a new output file needs.
        QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Pick one"));
        QCOMPARE(dialog.nameFilters(), QStringList{"Text (*.txt) (*.txt)"});
        // An initial folder that names a file opens its folder with the file selected.
        QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        QCOMPARE(QFileInfo(dialog.selectedFiles().value(0)).fileName(), QStringLiteral("trip.csv"));

        QFileDialog presetDialog;
        // The preset name need not exist: trip.pdb was not created in this folder and must still
        // be selected.
        ConfigureFileDialog(presetDialog, {"", folder.path().toStdString(), "trip.pdb", ""});
        // Canonical paths are compared because a temporary folder may be reached through a
        // symbolic link, which would give two spellings of one place.
        QCOMPARE(QDir(presetDialog.directory()).canonicalPath(),
                 QDir(folder.path()).canonicalPath());
        QCOMPARE(QFileInfo(presetDialog.selectedFiles().value(0)).fileName(),
                 QStringLiteral("trip.pdb"));
    }

    void fileDialogTakesANewNameAndCancelGivesNothing() {
        QTemporaryDir folder;
        QtFileDialogs dialogs;
        WhenShown<QFileDialog>([](QFileDialog& dialog) {
            // "fileNameEdit" is the object name of the input line in Qt's own file dialog. A
            // native dialog has no such child, so the test relies on the Qt one being shown.
            dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("new waypoints.csv"));
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        const auto chosen = dialogs.ChooseFile({"", folder.path().toStdString(), "", ""});
        // Must come before the result is dereferenced; on failure the macro leaves the test.
        QVERIFY(chosen.has_value());
        // The separators are made uniform first, as the chosen path may come back with backslashes
        // on Windows.
        QCOMPARE(QDir::fromNativeSeparators(QString::fromStdString(*chosen)),
                 QDir(folder.path()).filePath(QStringLiteral("new waypoints.csv")));

        WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        // Cancelling gives an empty result even though a file name was preset, so the caller can
        // not mistake "kept.csv" for a choice.
        QVERIFY(!dialogs.ChooseFile({"", folder.path().toStdString(), "kept.csv", ""}).has_value());
    }
};

}  // namespace zentrip::testing

QTEST_MAIN(zentrip::testing::QtPlatformTest)
#include "qt_platform_test.moc"
