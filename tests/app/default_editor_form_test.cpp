/*
 * Checks the dialog that picks the default editor: what it shows on loading, its accessible names,
 * what Apply accepts and stores, and how Browse fills the text box. The tests build the form over
 * scripted message boxes and file dialogs, reach its controls by object name, and then look at the
 * editor command, the store and the recorded requests. G_DefaultEditor and the stored settings
 * outlive a single test, so init resets both each time.
 */
#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app_fakes.h"
#include "default_editor_form.h"
#include "main_form.h"

namespace zentrip::testing {
namespace {

// Holds what the form works on. Declare it before the form, so that it is destroyed after the form
// that uses its members.
struct Harness {
    ScriptedMessageBoxes boxes{Unscripted::Decline};
    ScriptedFileDialogs dialogs;
    QtSettingsStore settings;

    DefaultEditorContext Context() {
        // Hands over the global command itself, so what Apply writes shows up in G_DefaultEditor.
        return DefaultEditorContext{G_DefaultEditor, boxes, dialogs, settings};
    }
};

QLineEdit& Text(QWidget& form) {
    // The form must have a line edit of this name, since the result is dereferenced directly.
    return *form.findChild<QLineEdit*>(QStringLiteral("Text_DefaultEditor"));
}
void Click(QWidget& form, const char* name) {
    // click() runs the connected slots before it returns, so a test can check the effect on its
    // next line.
    form.findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

// The request expected while no file has been chosen yet; once one has been, its path stands in
// the second field.
const FileDialogRequest kFirstBrowse{"", "", "", "Choose editor to use"};

}  // namespace

class DefaultEditorFormTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        // Qt Test calls init before each test function and each data row, so no row sees what an
        // earlier one stored.
        ClearStore();
        G_DefaultEditor = "notepad";
    }

    void loadShowsTheCurrentCommand() {
        Harness harness;
        // Set before the form is built and different from init's "notepad", so the text can only
        // come from the current command.
        G_DefaultEditor = "gedit";
        DefaultEditorForm form(harness.Context());
        QCOMPARE(form.windowTitle(), QStringLiteral("Choose Default Editor"));
        QCOMPARE(form.size(), QSize(547, 109));
        QCOMPARE(Text(form).text(), QStringLiteral("gedit"));
        QCOMPARE(Text(form).geometry(), QRect(8, 40, 465, 25));
        // The focus chain is the tab order: text box, then Browse, then Apply.
        QCOMPARE(Text(form).nextInFocusChain()->objectName(), QStringLiteral("Command1"));
        QCOMPARE(Text(form).nextInFocusChain()->nextInFocusChain()->objectName(),
                 QStringLiteral("Command2"));
    }

    void everyControlIsNamedForAScreenReader_data() {
        QTest::addColumn<QString>("control");
        // The role travels as an int, which a test data column takes without registering a type.
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("dialog") << "Form_DefaultEditor" << int(QAccessible::Dialog)
                                << "Choose Default Editor";
        QTest::newRow("text box") << "Text_DefaultEditor" << int(QAccessible::EditableText)
                                  << "Editor command";
        QTest::newRow("Browse") << "Command1" << int(QAccessible::Button)
                                << "Browse for the editor program";
        QTest::newRow("Apply") << "Command2" << int(QAccessible::Button) << "Apply";
    }

    void everyControlIsNamedForAScreenReader() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        Harness harness;
        DefaultEditorForm form(harness.Context());
        form.show();
        // findChild looks only at descendants, so the row for the dialog itself has to be matched
        // by the form's own name.
        QObject* object = control == form.objectName() ? &form : form.findChild<QWidget*>(control);
        QVERIFY(object != nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
        QVERIFY(accessible != nullptr);
        QCOMPARE(int(accessible->role()), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        // The captions on screen stay as they were.
        QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("Command1"))->text(),
                 QStringLiteral("Browse"));
    }

    void apply_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("applied");
        // In the refused rows the third column is only a filler, as the refusing branch of the
        // test never reads it.
        QTest::newRow("blanks only") << "   " << true << "";
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("padded name") << "  wordpad  " << false << "wordpad";
        // Only the ends are trimmed: " my editor -n " becomes "my editor -n", a command with an
        // argument.
        QTest::newRow("inner blanks kept") << " my editor -n " << false << "my editor -n";
    }

    void apply() {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QString, applied);
        Harness harness;
        DefaultEditorForm form(harness.Context());
        form.show();
        Text(form).setText(typed);

        Click(form, "Command2");

        // Apply leaves the box as typed even when it trims the command: "  wordpad  " stays there
        // while "wordpad" is applied.
        QCOMPARE(Text(form).text(), typed);
        if (refused) {
            QCOMPARE(harness.boxes.shown().size(), std::size_t{1});
            QVERIFY(harness.boxes.shown()[0] ==
                    InfoBox("No editor selected. (Use 'notepad' if you are unsure"));
            QCOMPARE(G_DefaultEditor, std::string("notepad"));
            QVERIFY(form.isVisible());
            // A refusal writes neither key. As init cleared the store, anything but the marker
            // would come from this Apply.
            QCOMPARE(Stored(QStringLiteral("DefaultEditor/G_DefaultEditor")),
                     QStringLiteral("<absent>"));
            QCOMPARE(Stored(QStringLiteral("MainForm/G_DefaultEditor")),
                     QStringLiteral("<absent>"));
        } else {
            QVERIFY(harness.boxes.shown().empty());
            QCOMPARE(QString::fromStdString(G_DefaultEditor), applied);
            QVERIFY(!form.isVisible());
            // An accepted command is stored twice, once under the dialog's section and once under
            // the main window's.
            QCOMPARE(Stored(QStringLiteral("DefaultEditor/G_DefaultEditor")), applied);
            QCOMPARE(Stored(QStringLiteral("MainForm/G_DefaultEditor")), applied);
        }
    }

    void browseTakesTheChosenPathAndCancelKeepsTheText() {
        Harness harness;
        DefaultEditorForm form(harness.Context());
        form.show();

        // Cancel at the first use keeps the loaded command, so Apply takes it.
        harness.dialogs.choices.push_back(std::nullopt);
        Click(form, "Command1");
        QCOMPARE(Text(form).text(), QStringLiteral("notepad"));

        // A chosen program goes in as its full path, trimmed, without quotes.
        harness.dialogs.choices.push_back("  /opt/my editor/bin/edit ");
        Click(form, "Command1");
        QCOMPARE(Text(form).text(), QStringLiteral("/opt/my editor/bin/edit"));

        // The next Browse starts from the file chosen last; its Cancel keeps the text.
        harness.dialogs.choices.push_back(std::nullopt);
        Click(form, "Command1");
        QCOMPARE(Text(form).text(), QStringLiteral("/opt/my editor/bin/edit"));

        // Three clicks on Browse make three requests, the two cancelled ones included.
        QCOMPARE(harness.dialogs.requests.size(), std::size_t{3});
        QVERIFY(harness.dialogs.requests[0] == kFirstBrowse);
        // Still the first request: a Cancel leaves no file to start from, and the "notepad" in the
        // text box is not passed on.
        QVERIFY(harness.dialogs.requests[1] == kFirstBrowse);
        // The dialog gets the path exactly as it was returned, outer blanks included, although the
        // text box shows it trimmed.
        QVERIFY(harness.dialogs.requests[2] ==
                (FileDialogRequest{"", "  /opt/my editor/bin/edit ", "", "Choose editor to use"}));

        Click(form, "Command2");
        QCOMPARE(G_DefaultEditor, std::string("/opt/my editor/bin/edit"));
        QVERIFY(harness.boxes.shown().empty());
    }

    void workOnTheCommandAndStoreItIsGiven() {
        ScriptedMessageBoxes boxes{Unscripted::Decline};
        ScriptedFileDialogs dialogs;
        MemorySettingsStore settings;
        // A local command and a store in memory show that the form touches only what its context
        // gives it.
        std::string command = "kate";
        DefaultEditorForm form(DefaultEditorContext{command, boxes, dialogs, settings});
        QCOMPARE(Text(form).text(), QStringLiteral("kate"));
        Text(form).setText(QStringLiteral(" vim "));
        Click(form, "Command2");
        QCOMPARE(command, std::string("vim"));
        // The global keeps the value from init, so Apply did not go past the given command.
        QCOMPARE(G_DefaultEditor, std::string("notepad"));
        const std::map<std::string, std::string> written{{"DefaultEditor/G_DefaultEditor", "vim"},
                                                         {"MainForm/G_DefaultEditor", "vim"}};
        // Comparing the whole map also proves that no further key was written.
        QVERIFY(settings.texts == written);
        QCOMPARE(Stored(QStringLiteral("MainForm/G_DefaultEditor")), QStringLiteral("<absent>"));
    }

  private:
    // As a member it is made with the test object, before the first init opens any settings, and
    // lasts through all the tests.
    TemporarySettingsFolder settingsFolder_;
};

}  // namespace zentrip::testing

// Creates the QApplication that widgets need and runs the private slots. The moc output is
// included here because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(zentrip::testing::DefaultEditorFormTest)
#include "default_editor_form_test.moc"
