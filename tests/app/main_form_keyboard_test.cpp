// What a screen reader and a keyboard-only user meet in the main window:
// accessible names and roles, the tab chain, the option group's arrow keys,
// the window's keys, and the file given from outside.
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

#include "main_form_harness.h"
#include "window_command_line.h"

namespace zentrip::testing {
namespace {

// Ends the program through qFatal when there is no interface: QVERIFY leaves a function with a
// plain return, which one that returns a reference cannot do. Qt keeps ownership of the interface,
// so callers must not delete it.
QAccessibleInterface& AccessibleOf(QObject& object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&object);
    if (accessible == nullptr)
        qFatal("no accessible interface for %s", qPrintable(object.objectName()));
    return *accessible;
}

// Shows the form as the active window, so that keys reach its focus widget.
void ShowActive(MainForm& form) {
    // The order matters: a window has to be shown before it can become active, and
    // QApplication::focusWidget() is null while no window of the program is active. QVERIFY would
    // leave only this helper and let the test run on, hence qFatal.
    form.show();
    QApplication::setActiveWindow(&form);
    if (!QTest::qWaitForWindowActive(&form)) qFatal("the window did not become active");
}

// Names the focused widget, with a marker for no focus at all, so that a failed comparison tells
// the two apart from a widget without an object name.
QString FocusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus == nullptr ? QStringLiteral("<none>") : focus->objectName();
}

// The controls that Tab (or Shift+Tab) visits from the one focused now, once round.
QStringList TabRound(Qt::Key key, int steps) {
    // The starting control is listed first, so a round of n steps gives n + 1 names.
    QStringList visited{FocusName()};
    for (int i = 0; i < steps; ++i) {
        // The focus widget is looked up afresh for each step, because the key before has moved it.
        QTest::keyClick(QApplication::focusWidget(), key);
        visited << FocusName();
    }
    return visited;
}

}  // namespace

// The tests share one course: store a mode or paths, open the window over the harness, send keys
// to it, then read the focus, the controls, the stored texts and the recorded calls. Anything
// stored must be in place before Open, since the window takes its starting state from the store.
class MainFormKeyboardTest : public QObject {
    Q_OBJECT

  private slots:
    // With an empty store each test function and each row begins as a first start, which is what
    // makes FirstInputPath the expected input.
    void init() { ClearStore(); }

    void everyControlHasItsNameAndRole_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        // The text on screen, where it is worth comparing; an empty caption skips that check, as
        // for the path boxes and the frame.
        QTest::addColumn<QString>("caption");
        // Copied into ints because the role column holds an int and the stream operator needs the
        // exact column type.
        const int edit = QAccessible::EditableText;
        const int button = QAccessible::Button;
        const int option = QAccessible::RadioButton;
        QTest::newRow("input box") << "TB_InputFile" << edit << "Input File"
                                   << "";
        // Both Browse buttons show the same caption, so the accessible name has to say which file
        // each one is for.
        QTest::newRow("input Browse") << "CB_BrowseInput" << button << "Browse for the input file"
                                      << "Browse";
        QTest::newRow("output box") << "TB_OutputFile" << edit << "Output File"
                                    << "";
        QTest::newRow("output Browse")
            << "CB_BrowseOutput" << button << "Browse for the output file"
            << "Browse";
        QTest::newRow("option group")
            << "Frame_ConversionType" << int(QAccessible::Grouping) << "Conversion type"
            << "";
        QTest::newRow("PDB to Text") << "Option_PDBtoText" << option << "PDB to Text"
                                     << "PDB to Text";
        QTest::newRow("Text to PDB") << "Option_TextToPDB" << option << "Text to PDB"
                                     << "Text to PDB";
        // The caption ends in a blank, which the screen check compares exactly, while the
        // accessible name is trimmed before it is compared.
        QTest::newRow("Convert now") << "CB_ConvertNow" << button << "Convert now"
                                     << "Convert now ";
        QTest::newRow("Exit") << "CB_Exit" << button << "Exit"
                              << "Exit";
        QTest::newRow("a label") << "Label8" << int(QAccessible::StaticText) << "Conversion type:"
                                 << "Conversion type:";
        // The west rule is the one in force when nothing is stored. Its text is expected both as
        // the name and as the caption, since a label is read out by its text.
        const QString rule = QStringLiteral(
            "A longitude without E or W counts as west (Options \u2192 Longitudes without E or "
            "W).");
        QTest::newRow("the longitude rule")
            << "Label_Longitudes" << int(QAccessible::StaticText) << rule << rule;
    }

    void everyControlHasItsNameAndRole() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        Harness harness;
        auto form = harness.Open();
        form->show();
        // The Latin-1 bytes are a temporary that lives to the end of the full expression, long
        // enough for Find to use the pointer.
        QWidget& widget = Find<QWidget>(*form, control.toLatin1().constData());
        QAccessibleInterface& accessible = AccessibleOf(widget);
        QCOMPARE(int(accessible.role()), role);
        QCOMPARE(accessible.text(QAccessible::Name).trimmed(), name);
        // The screen shows what it showed before.
        if (!caption.isEmpty()) QCOMPARE(widget.property("text").toString(), caption);
    }

    // Checks the link twice: as the buddy set on the label, and as the relation that assistive
    // tools see from the side of the box.
    void theLabelsOfThePathBoxesAreTheirBuddies() {
        Harness harness;
        auto form = harness.Open();
        QCOMPARE(Find<QLabel>(*form, "Label1").buddy(), &Input(*form));
        QCOMPARE(Find<QLabel>(*form, "Label2").buddy(), &Output(*form));
        // A screen reader finds the label that names each box.
        const auto labels = AccessibleOf(Input(*form)).relations(QAccessible::Label);
        // Each relation pairs an interface with its kind. One that leads back to Label1 is enough,
        // so further relations do no harm.
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](const auto& relation) {
            return relation.first->object() == &Find<QLabel>(*form, "Label1");
        }));
    }

    void noControlIsLeftWithoutAName() {
        Harness harness;
        auto form = harness.Open();
        form->show();
        const QList<QWidget*> controls = form->centralWidget()->findChildren<QWidget*>();
        // Without a lower bound the loop would pass on a window in which no controls were found.
        QVERIFY(controls.size() >= 24);
        for (QWidget* control : controls) {
            QAccessibleInterface& accessible = AccessibleOf(*control);
            // The object name goes into the message, as the loop would otherwise not tell which
            // control failed.
            QVERIFY2(!accessible.text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(control->objectName()));
            // Client is the role Qt gives a plain widget that declares no other, so it tells a
            // screen reader nothing about the control.
            QVERIFY2(accessible.role() != QAccessible::Client, qPrintable(control->objectName()));
        }
        // The menu bar and its one menu, too.
        QAccessibleInterface& menuBar = AccessibleOf(*form->menuBar());
        QCOMPARE(menuBar.role(), QAccessible::MenuBar);
        QCOMPARE(menuBar.childCount(), 1);
        QCOMPARE(menuBar.child(0)->text(QAccessible::Name), QStringLiteral("Options"));
    }

    // Run with either option selected, because the tab stop of the group moves with the selection.
    void tabVisitsTheControlsAndOnlyTheSelectedOption_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("option");
        QTest::newRow("PDB to Text selected") << kPdbToText << "Option_PDBtoText";
        QTest::newRow("Text to PDB selected") << kTextToPdb << "Option_TextToPDB";
    }

    void tabVisitsTheControlsAndOnlyTheSelectedOption() {
        QFETCH(int, mode);
        QFETCH(QString, option);
        // Stored before Open, so the window comes up with this option already selected.
        StoreMode(mode);
        Harness harness;
        auto form = harness.Open();
        ShowActive(*form);
        Input(*form).setFocus();

        // Eight names for seven key presses. The round begins and ends in the input box, and only
        // the selected option stands between Convert and Exit.
        const QStringList forward{"TB_InputFile",    "CB_BrowseInput", "TB_OutputFile",
                                  "CB_BrowseOutput", "CB_ConvertNow",  option,
                                  "CB_Exit",         "TB_InputFile"};
        QCOMPARE(TabRound(Qt::Key_Tab, 7), forward);
        // The forward round ended in the input box, where the backward one starts, so the reversed
        // list fits without setting the focus again.
        QStringList backward = forward;
        std::reverse(backward.begin(), backward.end());
        // Qt reports Shift+Tab as a key of its own, Key_Backtab.
        QCOMPARE(TabRound(Qt::Key_Backtab, 7), backward);
    }

    void arrowKeysMoveBetweenTheOptions() {
        StoreMode(kPdbToText);
        // Two different paths, so that the exchange of input and output on a change of mode can be
        // seen.
        StorePaths(QStringLiteral("/a/trip.pdb"), QStringLiteral("/b/trip.csv"));
        Harness harness;
        auto form = harness.Open();
        ShowActive(*form);
        Option(*form, kPdbToText).setFocus();

        // In an exclusive group an arrow key moves the focus and the selection together, so no
        // Space is needed to select.
        QTest::keyClick(&Option(*form, kPdbToText), Qt::Key_Down);
        QCOMPARE(FocusName(), QStringLiteral("Option_TextToPDB"));
        QVERIFY(Option(*form, kTextToPdb).isChecked());
        // Selected from the keyboard, the mode changes as by a click.
        QCOMPARE(form->Mode(), ConversionMode::TextToPdb);
        // The change of mode swaps the boxes: the former output "/b/trip.csv" is now the input.
        QCOMPARE(Input(*form).text(), QStringLiteral("/b/trip.csv"));
        QCOMPARE(Stored(QStringLiteral("MainForm/Option_TextToPDB")), QStringLiteral("True"));

        QTest::keyClick(&Option(*form, kTextToPdb), Qt::Key_Up);
        QCOMPARE(FocusName(), QStringLiteral("Option_PDBtoText"));
        QCOMPARE(form->Mode(), ConversionMode::PdbToText);
        // Going back swaps them again, which restores the input the test started with.
        QCOMPARE(Input(*form).text(), QStringLiteral("/a/trip.pdb"));
    }

    void enterInEitherPathBoxConverts_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("input") << "TB_InputFile";
        QTest::newRow("output") << "TB_OutputFile";
    }

    // Enter on the keypad and Return on the main block are different key codes in Qt, so both are
    // sent to the same box.
    void enterInEitherPathBoxConverts() {
        QFETCH(QString, box);
        StoreMode(kTextToPdb);
        StorePaths(QStringLiteral("/a/in.csv"), QStringLiteral("/b/out.pdb"));
        Harness harness;
        auto form = harness.Open();
        ShowActive(*form);
        QLineEdit& edit = Find<QLineEdit>(*form, box.toLatin1().constData());
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_Enter);
        QTest::keyClick(&edit, Qt::Key_Return);
        // Two equal entries, one for each key. The recording command converts nothing and reports
        // success, so the first press does not keep the second from running.
        QCOMPARE(harness.calls,
                 (std::vector<std::string>(2, "TextToPdb /a/in.csv | /b/out.pdb | zTrp")));
    }

    // Closing this way must leave the settings alone and not run the ending callback that the
    // harness counts.
    void ctrlQClosesAsTheCloseBoxDoes() {
        Harness harness;
        auto form = harness.Open();
        ShowActive(*form);
        // A value that differs from the stored state: if closing saved the editor, "kate" would be
        // found in the store below.
        G_DefaultEditor = "kate";
        Input(*form).setFocus();
        QTest::keyClick(&Input(*form), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!form->isVisible());
        QCOMPARE(Stored(QStringLiteral("MainForm/G_DefaultEditor")), QStringLiteral("<absent>"));
        QCOMPARE(harness.endings, 0);
        QVERIFY(harness.calls.empty());
    }

    void keysReachTheMenuBar_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opensOptions");
        QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << true;
        QTest::newRow("Alt+O") << int(Qt::Key_O) << int(Qt::AltModifier) << true;
        // Alt alone only moves into the menu bar: Options becomes the active entry, but its menu
        // stays closed.
        QTest::newRow("Alt alone") << int(Qt::Key_Alt) << int(Qt::AltModifier) << false;
    }

    void keysReachTheMenuBar() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opensOptions);
        Harness harness;
        auto form = harness.Open();
        ShowActive(*form);
        Input(*form).setFocus();
        QMenu& options = Find<QMenu>(*form, "Menu_Options");
        // Shows that the menu bar starts out inactive, so the active entry found later is due to
        // the key.
        QVERIFY(form->menuBar()->activeAction() == nullptr);

        // Sent to the focused path box rather than to the menu bar, as happens when a user presses
        // a key while typing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));

        // Holds for all three rows; whether the menu also drops down is checked apart.
        QCOMPARE(form->menuBar()->activeAction(), options.menuAction());
        if (opensOptions) {
            // The popup may need the event loop to appear, so the check is repeated until it holds
            // or times out.
            QTRY_VERIFY(options.isVisible());
            // Down and Enter pick the first entry; Escape closes the menu instead.
            QTest::keyClick(&options, Qt::Key_Escape);
            QTRY_VERIFY(!options.isVisible());
        }
        // The store is empty, so the box still holds the path of a first start; an "o" typed by
        // Alt+O would show up here.
        QVERIFY(Input(*form).text() == FirstInputPath());  // no key went into the box
    }

    // Alt+O, Up to the last entry, Right into it, Down to Signed and Enter
    // choose the signed rule, as a click does.
    void theLongitudeChoiceIsReachedByKeys() {
        Harness harness;
        auto form = harness.Open();
        ShowActive(*form);
        Input(*form).setFocus();
        QMenu& options = Find<QMenu>(*form, "Menu_Options");
        QMenu& longitudes = Find<QMenu>(*form, "Menu_Longitudes");
        QAction& signedRule = Find<QAction>(*form, "Menu_LongitudesSigned");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(options.isVisible());
        // From the top of the menu, Up wraps round to the last entry, which the next line requires
        // to be the longitude submenu.
        QTest::keyClick(&options, Qt::Key_Up);
        QCOMPARE(options.activeAction(), longitudes.menuAction());
        QTest::keyClick(&options, Qt::Key_Right);
        QTRY_VERIFY(longitudes.isVisible());
        // Presses Down only until the signed rule is active, so it does not matter whether the
        // submenu opens with an entry already active. The limit of two makes a wrong menu fail at
        // the comparison below instead of looping on.
        for (int i = 0; i < 2 && longitudes.activeAction() != &signedRule; ++i)
            QTest::keyClick(&longitudes, Qt::Key_Down);
        QCOMPARE(longitudes.activeAction(), &signedRule);
        QTest::keyClick(&longitudes, Qt::Key_Return);
        // Waits for the check mark before reading the store, since the choice may take effect only
        // once events are processed.
        QTRY_VERIFY(signedRule.isChecked());
        QCOMPARE(Stored(QStringLiteral("MainForm/Longitudes")), QStringLiteral("Signed"));
        // Picking an entry in the submenu closes the parent menu as well.
        QTRY_VERIFY(!options.isVisible());
    }

    // Each button is tried with a choice and with a Cancel, and the same box is expected both
    // times.
    void focusReturnsToTheBoxABrowseFilled_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("box");
        QTest::newRow("input") << "CB_BrowseInput" << false << "TB_InputFile";
        QTest::newRow("input, cancelled") << "CB_BrowseInput" << true << "TB_InputFile";
        QTest::newRow("output") << "CB_BrowseOutput" << false << "TB_OutputFile";
        QTest::newRow("output, cancelled") << "CB_BrowseOutput" << true << "TB_OutputFile";
    }

    void focusReturnsToTheBoxABrowseFilled() {
        QFETCH(QString, button);
        QFETCH(bool, cancel);
        QFETCH(QString, box);
        Harness harness;
        // For a cancelled row the script stays empty, and the fake dialog answers an empty script
        // with Cancel.
        if (!cancel) harness.dialogs.choices.push_back("/c/chosen.pdb");
        auto form = harness.Open();
        ShowActive(*form);
        QPushButton& browse = Find<QPushButton>(*form, button.toLatin1().constData());
        browse.setFocus();
        // Space presses the focused button, so the path from the button through the dialog to the
        // box needs no mouse.
        QTest::keyClick(&browse, Qt::Key_Space);
        QCOMPARE(harness.dialogs.requests.size(), std::size_t{1});
        QCOMPARE(FocusName(), box);
    }

    // The stored mode is the one before the file arrives, and mode is the one expected after it;
    // the first and third rows need a switch between them.
    void aFileFromOutsideBecomesTheInput_data() {
        QTest::addColumn<int>("storedMode");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("output");
        // The output drops "Way" as well as "pdb" from the name: Trip.Way.pdb gives Trip.csv.
        QTest::newRow("database") << kTextToPdb << "/data/Trip.Way.pdb" << kPdbToText
                                  << "/data/Trip.csv";
        // The extension is recognised in upper case too, and the base name keeps its case.
        QTest::newRow("database, upper case")
            << kPdbToText << "/data/TRIP.PDB" << kPdbToText << "/data/TRIP.csv";
        QTest::newRow("text") << kPdbToText << "/data/trip.csv" << kTextToPdb << "/data/trip.pdb";
        // A name that does not end in pdb counts as text, so trip.txt keeps the text mode and
        // gives trip.pdb.
        QTest::newRow("any other name")
            << kTextToPdb << "/data/trip.txt" << kTextToPdb << "/data/trip.pdb";
        // The file is already the stored input, so the stored output stays and no new one is
        // derived from the name.
        QTest::newRow("the stored input again")
            << kPdbToText << "/old/in.pdb" << kPdbToText << "/keep/this.csv";
    }

    void aFileFromOutsideBecomesTheInput() {
        QFETCH(int, storedMode);
        QFETCH(QString, file);
        QFETCH(int, mode);
        QFETCH(QString, output);
        // Cut out before the path is turned into its native form, because the search is for a
        // forward slash. In "/data/Trip.Way.pdb" the last one is at 5, so the name starts at 6.
        const std::string name = file.mid(file.lastIndexOf(u'/') + 1).toStdString();
        file = Native(file);
        output = Native(output);
        StoreMode(storedMode);
        StorePaths(Native(QStringLiteral("/old/in.pdb")), Native(QStringLiteral("/keep/this.csv")));
        Harness harness;
        // The harness compares folders as whole strings, so the closing separator belongs to the
        // entry. The derived outputs all lie in this folder.
        harness.writableFolders = {Native(QStringLiteral("/data/")).toStdString()};
        // Makes the file known to the fake lookup under its full path, with its bare name as the
        // value, before the window is asked to open it.
        harness.files.files[file.toStdString()] = name;
        auto form = harness.Open();

        form->OpenFile(file.toStdString());

        QCOMPARE(int(form->Mode()), mode);
        QVERIFY(Option(*form, mode).isChecked());
        QCOMPARE(Input(*form).text(), file);
        QCOMPARE(Output(*form).text(), output);
        QCOMPARE(Stored(QStringLiteral("MainForm/TB_InputFile")), file);
        QCOMPARE(Stored(QStringLiteral("MainForm/TB_OutputFile")), output);
        const bool toText = mode == kPdbToText;
        // The mode is stored as two texts, one for each option, which must be opposites.
        QCOMPARE(Stored(QStringLiteral("MainForm/Option_PDBtoText")),
                 toText ? QStringLiteral("True") : QStringLiteral("False"));
        QCOMPARE(Stored(QStringLiteral("MainForm/Option_TextToPDB")),
                 toText ? QStringLiteral("False") : QStringLiteral("True"));
        // A file from outside is only entered: no dialog opens and no conversion starts.
        QVERIFY(harness.dialogs.requests.empty());
        QVERIFY(harness.calls.empty());
    }

    void theCommandLineNamesAtMostOneFile_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        using Action = WindowCommandLine::Action;
        // A relative name is expected to be resolved against the current folder, which is read
        // here because it depends on where the test runs.
        const QString here = QDir::currentPath();
        // With a drive letter on Windows.
        const QString absolute = QDir::rootPath() + QStringLiteral("data/trip.pdb");
        QTest::newRow("nothing") << QStringList{} << int(Action::Open) << ""
                                 << "";
        QTest::newRow("absolute file")
            << QStringList{absolute} << int(Action::Open) << absolute << "";
        QTest::newRow("relative file")
            << QStringList{"trip.csv"} << int(Action::Open) << here + "/trip.csv"
            << "";
        // After "--" a leading dash no longer marks an option, so "-trip.csv" is taken as a file.
        QTest::newRow("file after --")
            << QStringList{"--", "-trip.csv"} << int(Action::Open) << here + "/-trip.csv"
            << "";
        QTest::newRow("help") << QStringList{"--help"} << int(Action::Help) << ""
                              << "";
        // Help is chosen even though a file name stands before it, and that file is not reported.
        QTest::newRow("-h") << QStringList{"x", "-h"} << int(Action::Help) << ""
                            << "";
        QTest::newRow("version") << QStringList{"--version"} << int(Action::Version) << ""
                                 << "";
        QTest::newRow("two files") << QStringList{"a.pdb", "b.pdb"} << int(Action::UsageError) << ""
                                   << "only one FILE can be opened";
        QTest::newRow("unknown option") << QStringList{"--yes"} << int(Action::UsageError) << ""
                                        << "unknown option '--yes'";
        // An empty argument is an error, unlike no argument at all, which opens the window without
        // a file.
        QTest::newRow("empty path") << QStringList{""} << int(Action::UsageError) << ""
                                    << "an empty path names no file";
        // Qt's options are passed over together with their values: "-style" takes "fusion" with
        // it, "--platform=offscreen" carries its own and "-reverse" has none. Only trip.csv is
        // left as the file.
        QTest::newRow("Qt's own options")
            << QStringList{"-style", "fusion", "--platform=offscreen", "-reverse", "trip.csv"}
            << int(Action::Open) << here + "/trip.csv"
            << "";
        QTest::newRow("unknown short option")
            << QStringList{"trip.csv", "-x"} << int(Action::UsageError) << ""
            << "unknown option '-x'";
        // The version is asked for first and wins over the help that follows.
        QTest::newRow("version before help")
            << QStringList{"--version", "-h"} << int(Action::Version) << ""
            << "";
    }

    void theCommandLineNamesAtMostOneFile() {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, file);
        QFETCH(QString, error);
        const WindowCommandLine line = ParseWindowCommandLine(arguments);
        QCOMPARE(int(line.action), action);
        // A missing file is compared as an empty text, which is what the rows without a file
        // expect. The expected path is turned into native separators, as the parser returns it.
        QCOMPARE(QString::fromStdString(line.file.value_or("")), QDir::toNativeSeparators(file));
        QCOMPARE(line.error, error);
    }

  private:
    // Built with the test object, before init first clears the store, so the settings path is set
    // by then.
    TemporarySettingsFolder settingsFolder_;
};

}  // namespace zentrip::testing

// Supplies main with a QApplication, without which neither the widgets nor the simulated keys
// would work.
QTEST_MAIN(zentrip::testing::MainFormKeyboardTest)
#include "main_form_keyboard_test.moc"
