/*
 * Drives the converter's main window the way a user would and checks what it shows, stores and
 * calls. Most tests put values into the settings store, open the window through the harness, click
 * or type, and then compare controls, stored keys, dialog requests, message boxes and recorded
 * commands. The harness stands in for file dialogs, file lookup and message boxes, and for the
 * conversions too unless a test asks for the real commands. Delimiter, longitude rule and default
 * editor are process-wide globals that start-up fills from the store, so the order counts: store
 * first, then open, then change a global. Tables of rows hold the rules for derived paths, stored
 * values and captions.
 */
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <memory>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "gpx/gpx_reader.h"
#include "main_form_harness.h"
#include "paths/paths.h"

namespace zentrip::testing {

// Qt Test runs each private slot as a test, except init, which runs before every test and every
// table row. A slot whose name ends in _data fills the table for the slot of the same name without
// that ending. A failed QVERIFY or QCOMPARE returns from the current function, so a size check
// placed before an index also guards the index.
class MainFormTest : public QObject {
    Q_OBJECT

  private slots:
    // Gives each row the same starting point. The store is emptied, and the two globals are set by
    // hand because they outlive the window and would otherwise carry one test's choice into the
    // next. The default editor is not reset here; start-up sets it when a window opens.
    void init() {
        ClearStore();
        G_Delimiter = Delimiter::Comma;
        G_Longitudes = LongitudeRule::West;
    }

    // Options offers the two rules, one checked; the choice is stored at
    // once, stated in the line above "Input File", read by the next
    // conversion, and back after a restart.
    void longitudeChoiceIsStoredAtOnceAndSurvivesARestart() {
        const QString west = QStringLiteral(
            "A longitude without E or W counts as west (Options \u2192 Longitudes without E or "
            "W).");
        const QString east = QStringLiteral(
            "A longitude without E or W counts as east when positive (Options \u2192 Longitudes "
            "without E or W).");
        Harness harness;
        auto form = harness.Open();
        QMenu& menu = Find<QMenu>(*form, "Menu_Longitudes");
        QCOMPARE(menu.title(), QStringLiteral("Longitudes without E or W"));
        QVERIFY(Find<QMenu>(*form, "Menu_Options").actions().contains(menu.menuAction()));
        QAction& westRule = Find<QAction>(*form, "Menu_LongitudesWest");
        QAction& signedRule = Find<QAction>(*form, "Menu_LongitudesSigned");
        // Comparing the whole list fixes the order of the entries and also fails when a third one
        // is added.
        QCOMPARE(menu.actions(), (QList<QAction*>{&westRule, &signedRule}));
        QCOMPARE(westRule.text(), QStringLiteral("West (as this program has always read them)"));
        QCOMPARE(signedRule.text(),
                 QStringLiteral("Signed: positive is east (as maps and GPS give them)"));
        QVERIFY(westRule.isCheckable() && signedRule.isCheckable());
        QVERIFY(westRule.isChecked() && !signedRule.isChecked());
        const QLabel& rule = Find<QLabel>(*form, "Label_Longitudes");
        QCOMPARE(rule.text(), west);
        // "<absent>" tells a key that was never written from one that holds an empty text. Opening
        // the window with the default rule must leave the key unwritten.
        QCOMPARE(Stored(QStringLiteral("MainForm/Longitudes")), QStringLiteral("<absent>"));

        signedRule.trigger();
        QVERIFY(signedRule.isChecked() && !westRule.isChecked());
        QVERIFY(G_Longitudes == LongitudeRule::Signed);
        // The dialect is what carries the rule to the code that reads text, so it has to follow
        // the menu and not just the global.
        QVERIFY(CurrentTextDialect().longitudes == LongitudeRule::Signed);
        QCOMPARE(rule.text(), east);
        QCOMPARE(Stored(QStringLiteral("MainForm/Longitudes")), QStringLiteral("Signed"));

        // The first window goes before the second opens, and the global is put back to West by
        // hand. The Signed seen after the restart can then come from the store alone, not from a
        // value left in memory.
        form.reset();
        G_Longitudes = LongitudeRule::West;
        auto restarted = harness.Open();
        QVERIFY(G_Longitudes == LongitudeRule::Signed);
        QAction& westAgain = Find<QAction>(*restarted, "Menu_LongitudesWest");
        QVERIFY(Find<QAction>(*restarted, "Menu_LongitudesSigned").isChecked());
        QCOMPARE(Find<QLabel>(*restarted, "Label_Longitudes").text(), east);

        // The way back is tested on the restarted window, which shows that its menu is connected
        // and not merely ticked. The key then holds "West"; choosing the default writes it and
        // does not remove the key.
        westAgain.trigger();
        QVERIFY(westAgain.isChecked());
        QVERIFY(G_Longitudes == LongitudeRule::West);
        QCOMPARE(Find<QLabel>(*restarted, "Label_Longitudes").text(), west);
        QCOMPARE(Stored(QStringLiteral("MainForm/Longitudes")), QStringLiteral("West"));
    }

    // Just the exact text "Signed" selects the signed rule. Another case, an empty text or an
    // unknown word falls back to west without an error.
    void storedLongitudesAreReadAtStartUp_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("signedRule");
        QTest::newRow("Signed") << QStringLiteral("Signed") << true;
        QTest::newRow("West") << QStringLiteral("West") << false;
        QTest::newRow("lower case") << QStringLiteral("signed") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("other") << QStringLiteral("East") << false;
    }

    // Sets the global to the opposite of the expected rule before the window opens, so a start-up
    // that left it alone would fail on every row. The row "signed", for example, begins with
    // Signed in memory and must end with West.
    void storedLongitudesAreReadAtStartUp() {
        QFETCH(QString, stored);
        QFETCH(bool, signedRule);
        Store(QStringLiteral("MainForm/Longitudes"), stored);
        // Start-up sets it.
        G_Longitudes = signedRule ? LongitudeRule::West : LongitudeRule::Signed;
        Harness harness;
        auto form = harness.Open();
        QCOMPARE(G_Longitudes == LongitudeRule::Signed, signedRule);
        QCOMPARE(Find<QAction>(*form, "Menu_LongitudesSigned").isChecked(), signedRule);
        QCOMPARE(Find<QAction>(*form, "Menu_LongitudesWest").isChecked(), !signedRule);
        QCOMPARE(Find<QLabel>(*form, "Label_Longitudes").text().contains("east when positive"),
                 signedRule);
        QCOMPARE(Stored(QStringLiteral("MainForm/Longitudes")), stored);  // reading writes nothing
    }

    // The delimiter menu keeps the same rules as the longitude menu: one entry ticked, the choice
    // stored at the click, and nothing stored before the first choice.
    void delimiterChoiceIsStoredAtOnceAndSurvivesARestart() {
        Harness harness;
        auto form = harness.Open();
        QMenu& delimiter = Find<QMenu>(*form, "Menu_Delimiter");
        QCOMPARE(delimiter.title(), QStringLiteral("Delimiter"));
        QVERIFY(Find<QMenu>(*form, "Menu_Options").actions().contains(delimiter.menuAction()));
        auto* comma = form->findChild<QAction*>(QStringLiteral("Menu_DelimiterComma"));
        auto* semicolon = form->findChild<QAction*>(QStringLiteral("Menu_DelimiterSemicolon"));
        // findChild gives null for an unknown name, so both pointers are checked before they are
        // used below.
        QVERIFY(comma != nullptr && semicolon != nullptr);
        QCOMPARE(delimiter.actions(), (QList<QAction*>{comma, semicolon}));
        QCOMPARE(comma->text(), QStringLiteral("Comma (,) and decimal point"));
        QCOMPARE(semicolon->text(), QStringLiteral("Semicolon (;) and decimal comma"));
        QVERIFY(comma->isChecked() && !semicolon->isChecked());
        QCOMPARE(Stored(QStringLiteral("MainForm/Delimiter")), QStringLiteral("<absent>"));

        semicolon->trigger();
        QVERIFY(semicolon->isChecked() && !comma->isChecked());
        QVERIFY(G_Delimiter == Delimiter::Semicolon);
        QCOMPARE(Stored(QStringLiteral("MainForm/Delimiter")), QStringLiteral("Semicolon"));

        form.reset();
        // Put back by hand so that the semicolon found after the restart must have been read from
        // the store.
        G_Delimiter = Delimiter::Comma;
        auto restarted = harness.Open();
        QVERIFY(G_Delimiter == Delimiter::Semicolon);
        auto* commaAgain = restarted->findChild<QAction*>(QStringLiteral("Menu_DelimiterComma"));
        auto* semicolonAgain =
            restarted->findChild<QAction*>(QStringLiteral("Menu_DelimiterSemicolon"));
        QVERIFY(semicolonAgain->isChecked() && !commaAgain->isChecked());

        commaAgain->trigger();
        QVERIFY(commaAgain->isChecked() && !semicolonAgain->isChecked());
        QVERIFY(G_Delimiter == Delimiter::Comma);
        QCOMPARE(Stored(QStringLiteral("MainForm/Delimiter")), QStringLiteral("Comma"));
    }

    // Matching is exact here too: "semicolon" in lower case and "Tab" both give the comma, as does
    // an empty text.
    void storedDelimiterIsReadAtStartUp_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("semicolon");
        QTest::newRow("Semicolon") << QStringLiteral("Semicolon") << true;
        QTest::newRow("Comma") << QStringLiteral("Comma") << false;
        QTest::newRow("lower case") << QStringLiteral("semicolon") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("other") << QStringLiteral("Tab") << false;
    }

    // Works like the longitude test above: the global starts with the wrong value, and the stored
    // text must come through start-up unchanged, even when it is one the program does not know.
    void storedDelimiterIsReadAtStartUp() {
        QFETCH(QString, stored);
        QFETCH(bool, semicolon);
        Store(QStringLiteral("MainForm/Delimiter"), stored);
        G_Delimiter = semicolon ? Delimiter::Comma : Delimiter::Semicolon;  // start-up sets it
        Harness harness;
        auto form = harness.Open();
        QCOMPARE(G_Delimiter == Delimiter::Semicolon, semicolon);
        QCOMPARE(form->findChild<QAction*>(QStringLiteral("Menu_DelimiterSemicolon"))->isChecked(),
                 semicolon);
        QCOMPARE(Stored(QStringLiteral("MainForm/Delimiter")), stored);  // reading writes nothing
    }

    // The instructions follow the delimiter at once, at start-up and on each
    // change; under the comma every caption is as it always was.
    void instructionsFollowTheDelimiter() {
        // The order of these names is the order of the captions in both lists below; a name added
        // here needs a caption at the same place in each.
        const QStringList names = {QStringLiteral("Label5"),   QStringLiteral("Label6_0"),
                                   QStringLiteral("Label9_1"), QStringLiteral("Label9_0"),
                                   QStringLiteral("Label10"),  QStringLiteral("Label4"),
                                   QStringLiteral("Label6_1")};
        const QStringList comma = {
            "The input can be either an existing PDB waypoint database, or a comma delimited "
            "text (CSV) file.",
            "The output can also be either a PDB waypoint database, or a comma delimited text "
            "(CSV) file.",
            "<WaypointName>, <Latitude>, <Longitude>,<Notes>",
            "San Francisco CA,37.75,-122.68,Some notes",
            "Cairo Egypt,30 03 N,31 15 E,More notes",
            "This application creates waypoint databases for the PalmOS application called "
            "Zentrip!",
            "The format of the text source file is as follows:"};
        // The samples change in two ways: the separator becomes a semicolon, and the decimal point
        // in 37.75 becomes a comma. Degrees and minutes such as 30 03 N have no decimal mark and
        // stay as they are. The last two captions name no delimiter, so they are taken over from
        // the comma list.
        const QStringList semicolon = {
            "The input can be either an existing PDB waypoint database, or a semicolon "
            "delimited text (CSV) file.",
            "The output can also be either a PDB waypoint database, or a semicolon delimited "
            "text (CSV) file.",
            "<WaypointName>; <Latitude>; <Longitude>;<Notes>",
            "San Francisco CA;37,75;-122,68;Some notes",
            "Cairo Egypt;30 03 N;31 15 E;More notes",
            comma[5],
            comma[6]};
        // Reads the labels afresh at each call, so the same lambda serves both windows. The bytes
        // made by toLatin1 live until the end of the full expression, long enough for the lookup
        // that uses the pointer.
        const auto captions = [&names](QWidget& form) {
            QStringList shown;
            for (const QString& name : names)
                shown << Find<QLabel>(form, name.toLatin1().constData()).text();
            return shown;
        };
        Harness harness;
        auto form = harness.Open();
        QCOMPARE(captions(*form), comma);
        Find<QAction>(*form, "Menu_DelimiterSemicolon").trigger();
        QCOMPARE(captions(*form), semicolon);
        form.reset();
        auto restarted = harness.Open();  // the semicolon stored
        QCOMPARE(captions(*restarted), semicolon);
        Find<QAction>(*restarted, "Menu_DelimiterComma").trigger();
        QCOMPARE(captions(*restarted), comma);
    }

    // Checks the defaults of a start with no settings: PDB to text selected, a preset input path,
    // no output path and notepad as editor, with no dialog, message box or conversion started.
    void firstStartOnAnEmptyStore() {
        Harness harness;
        // A value that is neither the default nor stored, so notepad below proves that start-up
        // overwrote the global.
        G_DefaultEditor = "left over";
        auto form = harness.Open();
        form->show();

        QCOMPARE(form->windowTitle(), QStringLiteral("Zentrip! Waypoint converter V1.2"));
        QVERIFY(Option(*form, kPdbToText).isChecked());
        QVERIFY(!Option(*form, kTextToPdb).isChecked());
        QCOMPARE(Input(*form).text(), FirstInputPath());
        QCOMPARE(Output(*form).text(), QString());
        QCOMPARE(G_DefaultEditor, std::string("notepad"));
        // Unlike the menu choices, the preset input path is in the store as soon as the window is
        // open.
        QCOMPARE(Stored(QStringLiteral("MainForm/TB_InputFile")), FirstInputPath());
        QVERIFY(!form->windowIcon().isNull());
        QVERIFY(harness.dialogs.requests.empty());
        QVERIFY(harness.boxes.shown().empty());
        QVERIFY(harness.calls.empty());

        // The menu bar sits above the client area, which keeps its size.
        QCOMPARE(form->centralWidget()->size(), QSize(670, 395));
        // Strictly above: the last row of the menu bar must come before the first row of the
        // client area, so the two cannot overlap.
        QVERIFY(form->menuBar()->geometry().bottom() < form->centralWidget()->geometry().top());
    }

    // Each row gives a control's object name, its expected place and size in pixels, whether its
    // font is bold, and its text. The rows are a sample of the controls, not the full set.
    void controlsAreLaidOutFromTwips_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        QTest::newRow("Label3") << "Label3" << QRect(24, 16, 81, 17) << true << "Instructions :";
        QTest::newRow("Label6_0") << "Label6_0" << QRect(120, 64, 505, 17) << false
                                  << "The output can also be either a PDB waypoint database, or "
                                     "a comma delimited text (CSV) file.";
        QTest::newRow("Label9_1") << "Label9_1" << QRect(184, 96, 321, 17) << false
                                  << "<WaypointName>, <Latitude>, <Longitude>,<Notes>";
        QTest::newRow("Label11") << "Label11" << QRect(128, 112, 49, 25) << false << "Example :";
        QTest::newRow("Label6_2") << "Label6_2" << QRect(120, 152, 497, 17) << false
                                  << "Waypoint PDB databases that you created on the Palm is "
                                     "backed up on the PC after a Hotsync, and ";
        QTest::newRow("Label8") << "Label8" << QRect(16, 320, 97, 17) << true << "Conversion type:";
        QTest::newRow("TB_InputFile")
            << "TB_InputFile" << QRect(16, 232, 585, 25) << false << FirstInputPath();
        QTest::newRow("CB_BrowseOutput")
            << "CB_BrowseOutput" << QRect(608, 288, 49, 25) << false << "Browse";
        QTest::newRow("Option_TextToPDB")
            << "Option_TextToPDB" << QRect(16, 360, 89, 25) << false << "Text to PDB";
        // The caption ends in a space, and the comparison counts it.
        QTest::newRow("CB_ConvertNow")
            << "CB_ConvertNow" << QRect(160, 360, 97, 25) << true << "Convert now ";
        QTest::newRow("CB_Exit") << "CB_Exit" << QRect(608, 360, 49, 25) << true << "Exit";
    }

    // Finds each control by name as a plain QWidget, so labels, path boxes, push buttons and radio
    // buttons share one test. The window is never shown; the geometry has to be right as soon as
    // it is built.
    void controlsAreLaidOutFromTwips() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(bool, bold);
        QFETCH(QString, text);
        Harness harness;
        auto form = harness.Open();
        auto* control = form->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        // Twips count from the window's client area, whatever holds the control.
        QCOMPARE(QRect(control->mapTo(form->centralWidget(), QPoint(0, 0)), control->size()),
                 geometry);
        QCOMPARE(control->font().bold(), bold);
        QCOMPARE(control->font().pointSizeF(), 8.25);
        // Labels, line edits and buttons each have a Qt property called "text", which spares a
        // cast for each class.
        QCOMPARE(control->property("text").toString(), text);
        // A label left to guess its format could take a caption such as "<WaypointName>,
        // <Latitude>" for markup and hide the parts in angle brackets. Plain text shows them as
        // written.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }

    // Walks the Tab order pair by pair, then checks that choosing one option clears the other and
    // changes the mode the window reports.
    void focusOrderAndOneSelectedOption() {
        Harness harness;
        auto form = harness.Open();
        const char* order[] = {"TB_InputFile",     "CB_BrowseInput", "TB_OutputFile",
                               "CB_BrowseOutput",  "CB_ConvertNow",  "Option_TextToPDB",
                               "Option_PDBtoText", "CB_Exit"};
        // Eight names make seven pairs, hence the stop one short of the end.
        for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
            // The focus chain also holds widgets that refuse the focus, such as labels. They are
            // skipped, so a label placed between two controls does not break the expected order.
            QWidget* next = Find<QWidget>(*form, order[i]).nextInFocusChain();
            while (next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
            QCOMPARE(next->objectName(), QString::fromLatin1(order[i + 1]));
        }
        Option(*form, kTextToPdb).click();
        QVERIFY(Option(*form, kTextToPdb).isChecked());
        QVERIFY(!Option(*form, kPdbToText).isChecked());
        QCOMPARE(form->Mode(), ConversionMode::TextToPdb);
    }

    // The mode comes from the key of the PDB to text option. Just the exact text "False" selects
    // text to PDB; "yes" and "false" both count as true.
    void restoresTheStoredModeAndPaths_data() {
        QTest::addColumn<QString>("storedOption");
        QTest::addColumn<bool>("textToPdb");
        QTest::newRow("True") << "True" << false;
        QTest::newRow("False") << "False" << true;
        QTest::newRow("neither counts as true") << "yes" << false;
        QTest::newRow("lower case counts as true") << "false" << false;
    }

    // Restoring a mode must not look like the user choosing one. With "False" stored, the window
    // has to come up in text to PDB with /a/in.csv still in the input box, although the same
    // choice made by a click would swap the paths.
    void restoresTheStoredModeAndPaths() {
        QFETCH(QString, storedOption);
        QFETCH(bool, textToPdb);
        Store(QStringLiteral("MainForm/Option_PDBtoText"), storedOption);
        StorePaths(QStringLiteral("/a/in.csv"), QStringLiteral("/b/out.pdb"));
        Store(QStringLiteral("MainForm/G_DefaultEditor"), QStringLiteral("gedit"));
        Harness harness;
        auto form = harness.Open();

        QCOMPARE(form->Mode(), textToPdb ? ConversionMode::TextToPdb : ConversionMode::PdbToText);
        QVERIFY(Option(*form, textToPdb ? kTextToPdb : kPdbToText).isChecked());
        // Selecting the stored mode swaps nothing and writes no option key.
        QCOMPARE(Input(*form).text(), QStringLiteral("/a/in.csv"));
        QCOMPARE(Output(*form).text(), QStringLiteral("/b/out.pdb"));
        QCOMPARE(Stored(QStringLiteral("MainForm/Option_PDBtoText")), storedOption);
        QCOMPARE(Stored(QStringLiteral("MainForm/Option_TextToPDB")), QStringLiteral("<absent>"));
        QCOMPARE(G_DefaultEditor, std::string("gedit"));
    }

    // Turning the direction round makes the old output the new input. With C:\a\trip.pdb as input
    // and C:\b\trip.csv as output, a click on text to PDB exchanges the two, in the boxes and in
    // the store, and a click back restores them. The paths are handled as plain text, so the drive
    // letters do no harm on other systems.
    void modeChangeSwapsThePathsWhenTheDirectionChanges() {
        StoreMode(kPdbToText);
        StorePaths(QStringLiteral("C:\\a\\trip.pdb"), QStringLiteral("C:\\b\\trip.csv"));
        Harness harness;
        auto form = harness.Open();

        Option(*form, kTextToPdb).click();
        QCOMPARE(Input(*form).text(), QStringLiteral("C:\\b\\trip.csv"));
        QCOMPARE(Output(*form).text(), QStringLiteral("C:\\a\\trip.pdb"));
        QCOMPARE(Stored(QStringLiteral("MainForm/TB_InputFile")),
                 QStringLiteral("C:\\b\\trip.csv"));
        QCOMPARE(Stored(QStringLiteral("MainForm/TB_OutputFile")),
                 QStringLiteral("C:\\a\\trip.pdb"));
        // Both option keys are written at a change. Start-up reads the one for PDB to text, so it
        // has to become False along with the other turning True.
        QCOMPARE(Stored(QStringLiteral("MainForm/Option_TextToPDB")), QStringLiteral("True"));
        QCOMPARE(Stored(QStringLiteral("MainForm/Option_PDBtoText")), QStringLiteral("False"));

        // A click on the option already selected changes nothing.
        Option(*form, kTextToPdb).click();
        QCOMPARE(Input(*form).text(), QStringLiteral("C:\\b\\trip.csv"));
        QCOMPARE(Output(*form).text(), QStringLiteral("C:\\a\\trip.pdb"));

        // A restart shows the same paths in the same boxes and the same mode.
        form.reset();
        // Start-up must show the swapped paths as stored. A second swap while the mode is restored
        // would put the database back into the input box.
        auto restarted = harness.Open();
        QCOMPARE(restarted->Mode(), ConversionMode::TextToPdb);
        QCOMPARE(Input(*restarted).text(), QStringLiteral("C:\\b\\trip.csv"));
        QCOMPARE(Output(*restarted).text(), QStringLiteral("C:\\a\\trip.pdb"));

        Option(*restarted, kPdbToText).click();
        QCOMPARE(Input(*restarted).text(), QStringLiteral("C:\\a\\trip.pdb"));
        QCOMPARE(Output(*restarted).text(), QStringLiteral("C:\\b\\trip.csv"));
        QCOMPARE(Stored(QStringLiteral("MainForm/Option_PDBtoText")), QStringLiteral("True"));
        QCOMPARE(Stored(QStringLiteral("MainForm/Option_TextToPDB")), QStringLiteral("False"));
    }

    // Covers three ways a path box can change: typing, clearing and a dropped file. In each case
    // the store must hold the new text with no further action by the user.
    void pathBoxesStoreEveryChange() {
        Harness harness;
        auto form = harness.Open();
        Output(*form).setFocus();
        QTest::keyClicks(&Output(*form), QStringLiteral("/out/a.csv"));
        QCOMPARE(Stored(QStringLiteral("MainForm/TB_OutputFile")), QStringLiteral("/out/a.csv"));
        Input(*form).clear();
        // Clearing the box stores an empty text and does not remove the key, which would read as
        // "<absent>".
        QCOMPARE(Stored(QStringLiteral("MainForm/TB_InputFile")), QString());

        // A file dropped on a box replaces its text with the file's path.
        QMimeData dropped;
        dropped.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/dropped trip.pdb"))});
        // Both events are sent straight to the box, since a real drag cannot be made here. The
        // enter event comes first and must be accepted, because Qt delivers a drop only to a
        // widget that accepted the drag. sendEvent works at once and does not take ownership, so
        // events on the stack are fine.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&Input(*form), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Input(*form), &drop);
        QCOMPARE(Input(*form).text(), Native(QStringLiteral("/data/dropped trip.pdb")));
        QCOMPARE(Stored(QStringLiteral("MainForm/TB_InputFile")),
                 Native(QStringLiteral("/data/dropped trip.pdb")));
    }

    // Each row names the mode, the one folder that counts as writable, the path chosen in the
    // dialog, the bare name that the file lookup finds for it (empty for no such file) and the
    // output path that must follow. The general rule is the input's folder, then its name up to
    // the first full stop, then the suffix of the other format.
    void browseInputDerivesTheOutputPath_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("writableFolder");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("foundName");
        QTest::addColumn<QString>("output");
        // The name is cut at the first full stop, not the last: Trip.Way.pdb gives Trip, and so
        // Trip.csv.
        QTest::newRow("two full stops") << kPdbToText << "/backup/"
                                        << "/backup/Trip.Way.pdb"
                                        << "Trip.Way.pdb"
                                        << "/backup/Trip.csv";
        // The folder prefix is the lone slash, which must be neither lost nor doubled: /Trip.csv.
        QTest::newRow("input in the root folder") << kPdbToText << "/"
                                                  << "/Trip.Way.pdb"
                                                  << "Trip.Way.pdb"
                                                  << "/Trip.csv";
#ifdef _WIN32
        QTest::newRow("input on a drive root") << kPdbToText << "D:\\"
                                               << "D:\\Trip.Way.pdb"
                                               << "Trip.Way.pdb"
                                               << "D:\\Trip.csv";
        QTest::newRow("input in a drive folder") << kTextToPdb << "D:\\Backup\\"
                                                 << "D:\\Backup\\trip.csv"
                                                 << "trip.csv"
                                                 << "D:\\Backup\\trip.pdb";
#else
        // "\" is part of a name here: the input's folder is the one before it.
        QTest::newRow("backslash in a name") << kPdbToText << "/backup/"
                                             << "/backup/D:\\Trip.Way.pdb"
                                             << "D:\\Trip.Way.pdb"
                                             << "/backup/D:\\Trip.csv";
        QTest::newRow("backslash in a folder's name") << kTextToPdb << "/data\\Backup/"
                                                      << "/data\\Backup/trip.csv"
                                                      << "trip.csv"
                                                      << "/data\\Backup/trip.pdb";
#endif
        // With no full stop in the name, nothing is left to put before the suffix: the output is
        // the bare word pdb in the input's folder, without a full stop.
        QTest::newRow("name without full stop") << kTextToPdb << "/data/"
                                                << "/data/waypoints"
                                                << "waypoints"
                                                << "/data/pdb";
        QTest::newRow("gpx input") << kTextToPdb << "/phone/"
                                   << "/phone/trip.gpx"
                                   << "trip.gpx"
                                   << "/phone/trip.pdb";
        // The lookup finds no name, so the output is again the bare suffix, even though the chosen
        // path ends in new.pdb. The folder still comes from the chosen path.
        QTest::newRow("no such file, to text") << kPdbToText << "/backup/"
                                               << "/backup/new.pdb"
                                               << ""
                                               << "/backup/csv";
        QTest::newRow("no such file, to pdb") << kTextToPdb << "/data/"
                                              << "/data/new.csv"
                                              << ""
                                              << "/data/pdb";
        // The input's folder is not in the writable list, as with a disc that can only be read, so
        // the output moves to the Documents folder while its name still comes from the input.
        QTest::newRow("input folder not writable") << kPdbToText << "/home/user/"
                                                   << "/media/cdrom/Trip.pdb"
                                                   << "Trip.pdb"
                                                   << "/home/user/Documents/Trip.csv";
        // A bare name has no folder to write beside, so this too ends in the Documents folder.
        QTest::newRow("input without a folder") << kTextToPdb << "/home/user/"
                                                << "trip.csv"
                                                << "trip.csv"
                                                << "/home/user/Documents/trip.pdb";
        // The chosen path equals the one already in the box. The input has not changed, so the
        // output the user set, /keep/this.csv, stays and is not replaced by /old/in.csv.
        QTest::newRow("same file again") << kPdbToText << "/old/"
                                         << "/old/in.pdb"
                                         << "in.pdb"
                                         << "/keep/this.csv";
    }

    // Runs one row: stores the old paths, queues the choice the dialog will return, clicks Browse
    // and checks the request made, both boxes and both stored keys.
    void browseInputDerivesTheOutputPath() {
        QFETCH(int, mode);
        QFETCH(QString, writableFolder);
        QFETCH(QString, chosen);
        QFETCH(QString, foundName);
        QFETCH(QString, output);
        // The fetched values are local copies, so they can be changed to the system's form of a
        // path. The bare name needs no such change, as it holds no folder.
        writableFolder = Native(writableFolder);
        chosen = Native(chosen);
        output = Native(output);
        const QString stored = Native(QStringLiteral("/old/in.pdb"));
        StoreMode(mode);
        StorePaths(stored, Native(QStringLiteral("/keep/this.csv")));
        Harness harness;
        harness.writableFolders = {writableFolder.toStdString()};
        // A path without an entry in the map counts as a file that does not exist.
        if (!foundName.isEmpty())
            harness.files.files[chosen.toStdString()] = foundName.toStdString();
        harness.dialogs.choices.push_back(chosen.toStdString());
        auto form = harness.Open();
        form->show();

        Find<QPushButton>(*form, "CB_BrowseInput").click();

        // The filter is compared character by character, including the bar that ends the one for
        // PDB files. Text files are offered under two suffixes, with all files as a second choice.
        const std::string filter = mode == kTextToPdb
                                       ? "Text file (*.csv;*.txt)|*.csv;*.txt|All Files (*.*)|*.*"
                                       : "PDB file (*.pdb)|*.pdb|";
        QCOMPARE(harness.dialogs.requests.size(), std::size_t{1});
        // The dialog is handed the whole old input path, not just its folder, and the last two
        // fields stay empty.
        QVERIFY(harness.dialogs.requests[0] ==
                (FileDialogRequest{filter, stored.toStdString(), "", ""}));
        QCOMPARE(Input(*form).text(), chosen);
        QCOMPARE(Output(*form).text(), output);
        QCOMPARE(Stored(QStringLiteral("MainForm/TB_InputFile")), chosen);
        QCOMPARE(Stored(QStringLiteral("MainForm/TB_OutputFile")), output);
    }

    // Does the same derivation with real files and folders, then tests the system's own check for
    // a writable folder directly.
    void derivedOutputOnTheRealFileSystem() {
        QTemporaryDir input;
        const QString trip = Native(input.filePath(QStringLiteral("Trip.Way.pdb")));
        // Opening for writing creates the empty file, and the temporary QFile closes it at the end
        // of the statement. The file must exist, since a missing one would give the bare suffix as
        // output.
        QVERIFY(QFile(trip).open(QIODevice::WriteOnly));
        StoreMode(kPdbToText);
        Harness harness;
        harness.realCommands = true;
        harness.systemFolders = true;
        harness.dialogs.choices.push_back(trip.toStdString());
        auto form = harness.Open();

        Find<QPushButton>(*form, "CB_BrowseInput").click();
        QCOMPARE(Output(*form).text(), Native(input.filePath(QStringLiteral("Trip.csv"))));

        const OutputFolders system = SystemOutputFolders();
        // The check is given a folder prefix that ends in a slash, as the path code produces it. A
        // folder that is not there and a plain file must both be refused.
        QVERIFY(system.isWritable(input.path().toStdString() + "/"));
        QVERIFY(!system.isWritable(input.filePath(QStringLiteral("none/")).toStdString()));
        QVERIFY(!system.isWritable(trip.toStdString()));
#ifndef _WIN32
        if (geteuid() != 0) {  // root may write into any folder
            QVERIFY(QFile::setPermissions(input.path(), QFile::ReadOwner | QFile::ExeOwner));
            QVERIFY(!system.isWritable(input.path().toStdString() + "/"));
            // The write permission is given back so that the temporary folder can remove its
            // contents when it is destroyed.
            QVERIFY(QFile::setPermissions(input.path(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
#endif
    }

    // Rules for the save dialog: it opens in the folder of the output box, or with no folder when
    // the box is empty. The preset name is that of the output file if it exists; otherwise it is
    // built from the input's name, and if the input is missing too, it is the bare suffix.
    void browseOutputPresetsTheName_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("outputExists");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("inputExists");
        QTest::addColumn<QString>("initialFolder");
        QTest::addColumn<QString>("preset");
#ifdef _WIN32
        QTest::newRow("no output file, to pdb")
            << kTextToPdb << "/b/missing.pdb" << false << "C:\\data\\trip.csv" << true << "/b/"
            << "trip.pdb";
        QTest::newRow("output file exists")
            << kPdbToText << "C:\\b\\old.csv" << true << "/a/trip.pdb" << true << "C:\\b\\"
            << "old.csv";
#else
        // The output file does not exist, so its name, missing.pdb, is dropped. Its folder /b/ is
        // kept, and trip.csv gives trip.pdb.
        QTest::newRow("no output file, to pdb")
            << kTextToPdb << "/b/missing.pdb" << false << "/data/trip.csv" << true << "/b/"
            << "trip.pdb";
        QTest::newRow("output file exists")
            << kPdbToText << "/b\\c/old.csv" << true << "/a/trip.pdb" << true << "/b\\c/"
            << "old.csv";
        // A backslash does not separate folders here, so the name after the last slash is
        // c\old.csv as a whole.
        QTest::newRow("output file with a backslash in its name")
            << kPdbToText << "/b/c\\old.csv" << true << "/a/trip.pdb" << true << "/b/"
            << "c\\old.csv";
#endif
        // Once more the cut is at the first full stop: Trip.Way.pdb gives Trip.csv.
        QTest::newRow("empty output box")
            << kPdbToText << "" << false << "/a/Trip.Way.pdb" << true << ""
            << "Trip.csv";
        QTest::newRow("no input file either")
            << kTextToPdb << "" << false << "/nowhere" << false << ""
            << "pdb";
    }

    // Runs one row against the harness's file map. The name chosen in the dialog matches neither
    // the preset nor any entry in that map, so the output box can have got it only from the
    // dialog.
    void browseOutputPresetsTheName() {
        QFETCH(int, mode);
        QFETCH(QString, output);
        QFETCH(bool, outputExists);
        QFETCH(QString, input);
        QFETCH(bool, inputExists);
        QFETCH(QString, initialFolder);
        QFETCH(QString, preset);
        output = Native(output);
        input = Native(input);
        initialFolder = Native(initialFolder);
        StoreMode(mode);
        StorePaths(input, output);
        Harness harness;
        const auto nameOf = [](const QString& path) {
            return FileNameWithoutFolder(path.toStdString());
        };
        // The map goes from full path to bare name; an entry is what makes the file exist for the
        // window.
        if (outputExists) harness.files.files[output.toStdString()] = nameOf(output);
        if (inputExists) harness.files.files[input.toStdString()] = nameOf(input);
        harness.dialogs.choices.push_back("/c/chosen file");
        auto form = harness.Open();

        Find<QPushButton>(*form, "CB_BrowseOutput").click();

        const std::string filter =
            mode == kTextToPdb
                ? "PDB file (*.pdb|*.pdb|"
                : "Text (*.txt)|*.txt|Comma delimited text (*.csv)|*.csv|All Files (*.*)|*.*";
        QCOMPARE(harness.dialogs.requests.size(), std::size_t{1});
        QVERIFY(harness.dialogs.requests[0] ==
                (FileDialogRequest{filter, initialFolder.toStdString(), preset.toStdString(), ""}));
        QCOMPARE(Output(*form).text(), QStringLiteral("/c/chosen file"));
        QCOMPARE(Stored(QStringLiteral("MainForm/TB_OutputFile")),
                 QStringLiteral("/c/chosen file"));
        // Choosing an output leaves the input alone; the derivation runs from input to output and
        // not the other way.
        QCOMPARE(Input(*form).text(), input);
    }

    void cancelInEitherDialogChangesNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("input") << "CB_BrowseInput";
        QTest::newRow("output") << "CB_BrowseOutput";
    }

    // No choice is queued, which the harness's dialog answers as a cancel. Both files exist in the
    // map, so the boxes hold usable paths that a careless handler could overwrite. The one request
    // shows that the dialog was really opened.
    void cancelInEitherDialogChangesNothing() {
        QFETCH(QString, button);
        StorePaths(QStringLiteral("/a/in.pdb"), QStringLiteral("/b/out.csv"));
        Harness harness;
        harness.files.files["/a/in.pdb"] = "in.pdb";
        harness.files.files["/b/out.csv"] = "out.csv";
        auto form = harness.Open();

        Find<QPushButton>(*form, button.toLatin1().constData()).click();

        QCOMPARE(harness.dialogs.requests.size(), std::size_t{1});
        QCOMPARE(Input(*form).text(), QStringLiteral("/a/in.pdb"));
        QCOMPARE(Output(*form).text(), QStringLiteral("/b/out.csv"));
        QCOMPARE(Stored(QStringLiteral("MainForm/TB_InputFile")), QStringLiteral("/a/in.pdb"));
        QCOMPARE(Stored(QStringLiteral("MainForm/TB_OutputFile")), QStringLiteral("/b/out.csv"));
    }

    // The expected call is the text the harness records: the command, then the input, the output
    // and a fixed word, with the editor as a last part for PDB to text alone. A clicked mode of -1
    // means that no option is clicked first.
    void convertNowRunsTheCommandOfTheMode_data() {
        QTest::addColumn<int>("storedMode");
        QTest::addColumn<int>("clickedMode");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("call");
        QTest::newRow("pdb to text")
            << kPdbToText << -1 << false << "PdbToText /a/in | /b/out | zTrp | gedit";
        QTest::newRow("text to pdb")
            << kTextToPdb << -1 << false << "TextToPdb /a/in | /b/out | zTrp";
        // The click on text to PDB also swaps the boxes, so the command must get /b/out as input
        // and /a/in as output. A mode or path remembered from start-up would show here.
        QTest::newRow("mode read at the click")
            << kPdbToText << kTextToPdb << false << "TextToPdb /b/out | /a/in | zTrp";
        QTest::newRow("Enter in a path box")
            << kTextToPdb << -1 << true << "TextToPdb /a/in | /b/out | zTrp";
    }

    // Starts the conversion by the button or by Enter in the input box, and requires exactly one
    // recorded call. Enter must not run it twice.
    void convertNowRunsTheCommandOfTheMode() {
        QFETCH(int, storedMode);
        QFETCH(int, clickedMode);
        QFETCH(bool, byEnter);
        QFETCH(QString, call);
        StoreMode(storedMode);
        StorePaths(QStringLiteral("/a/in"), QStringLiteral("/b/out"));
        Store(QStringLiteral("MainForm/G_DefaultEditor"), QStringLiteral("gedit"));
        Harness harness;
        auto form = harness.Open();
        // Modes are not negative, so -1 can stand for no click.
        if (clickedMode >= 0) Option(*form, clickedMode).click();

        if (byEnter) {
            QTest::keyClick(&Input(*form), Qt::Key_Return);
        } else {
            Find<QPushButton>(*form, "CB_ConvertNow").click();
        }

        QCOMPARE(harness.calls.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(harness.calls[0]), call);
    }

    // Makes a database from text and then text from that database, through the window and on real
    // files, to show that nothing gets lost between the two directions.
    void convertsBothWaysWithTheRealCommands() {
        QTemporaryDir folder;
        const QString text = folder.filePath(QStringLiteral("trip.csv"));
        const QString database = folder.filePath(QStringLiteral("trip.pdb"));
        const QString back = folder.filePath(QStringLiteral("back.csv"));
        {
            // The inner block closes the file, so all its bytes are on disk before the conversion
            // reads them.
            QFile file(text);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(
                "San Francisco CA,37.75,-122.68,Some notes\r\nCairo Egypt,30 03 N,31 15 E,\r\n");
        }
        StoreMode(kTextToPdb);
        StorePaths(text, database);
        Harness harness;
        harness.realCommands = true;
        auto form = harness.Open();

        Find<QPushButton>(*form, "CB_ConvertNow").click();
        QVERIFY(QFileInfo(database).size() > 0);

        Option(*form, kPdbToText).click();
        // The change of mode has moved the database into the input box by itself. The output box
        // now holds the first text file, so it is pointed at another name to keep the source from
        // being the target.
        QCOMPARE(Input(*form).text(), database);
        Output(*form).setText(back);
        Find<QPushButton>(*form, "CB_ConvertNow").click();

        QFile result(back);
        QVERIFY(result.open(QIODevice::ReadOnly));
        // Degrees and minutes come back as decimal degrees: 30 03 N is 30 + 3/60 = 30.050000 and
        // 31 15 E is 31 + 15/60 = 31.250000. The E must stay, because under the west rule set in
        // init a longitude without a letter would be read as west.
        QCOMPARE(result.readAll(),
                 QByteArray("San Francisco CA,37.750000,-122.680000,Some notes\r\n"
                            "Cairo Egypt,30.050000,31.250000 E,\r\n"));
        // Both commands reported; the offer to view the text was declined.
        QCOMPARE(harness.boxes.shown().size(), std::size_t{2});
        QVERIFY(harness.launcher.commandLines.empty());
    }

    // "Text to PDB" writes GPX for an output ending in ".gpx" and offers to
    // view it; any other output but a database is refused as before.
    void textToPdbWritesGpxByTheOutputsSuffix_data() {
        // Input and output are names within the row's temporary folder; the last column is a piece
        // of the GPX text that must turn up in the output.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QByteArray>("written");  // empty: refused
        const QByteArray gpxWaypoint =
            "  <wpt lat=\"37.75\" lon=\"-122.68\">\r\n"
            "    <name>San Francisco CA</name>\r\n"
            "    <cmt>Some notes</cmt>\r\n";
        QTest::newRow("text to gpx") << "trip.csv"
                                     << "out.gpx" << gpxWaypoint;
        // Not TRIP.GPX: on Windows that is trip.gpx, the GPX input beside it.
        QTest::newRow("text to GPX in capitals") << "trip.txt"
                                                 << "OUT.GPX" << gpxWaypoint;
        // GPX input is tested only where it can be read; elsewhere these two rows are not added,
        // and the rows with text input still run.
        if (CanReadGpx()) {
            // The input has its note in a desc element, and the output must carry it in cmt, so
            // the file is really read and written anew, not copied.
            QTest::newRow("gpx to gpx") << "trip.gpx"
                                        << "copy.gpx" << gpxWaypoint;
            QTest::newRow("gpx to text") << "trip.gpx"
                                         << "back.csv" << QByteArray();
        }
        // Text to text is refused because neither .pdb nor .gpx ends the output's name.
        QTest::newRow("text to text") << "trip.csv"
                                      << "copy.txt" << QByteArray();
    }

    // Prepares the same waypoint as .csv, .txt and .gpx, converts the row's input and checks the
    // message box, the output file and the editor launch together.
    void textToPdbWritesGpxByTheOutputsSuffix() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QByteArray, written);
        QTemporaryDir folder;
        {
            QFile text(folder.filePath(QStringLiteral("trip.csv")));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("San Francisco CA,37.75,-122.68,Some notes\r\n");
            QFile gpx(folder.filePath(QStringLiteral("trip.gpx")));
            QVERIFY(gpx.open(QIODevice::WriteOnly));
            gpx.write(
                "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n"
                "<wpt lat=\"37.75\" lon=\"-122.68\"><name>San Francisco CA</name>"
                "<desc>Some notes</desc></wpt>\n</gpx>\n");
            // Closed before the copy, because QFile::copy reads what is on disk and the written
            // line may still be in the buffer.
            text.close();
            QVERIFY(QFile::copy(text.fileName(), folder.filePath(QStringLiteral("trip.txt"))));
        }
        const QString outputPath = folder.filePath(output);
        StoreMode(kTextToPdb);
        StorePaths(folder.filePath(input), outputPath);
        Harness harness;
        harness.realCommands = true;
        // An empty expected text marks a refused row: one error box. Otherwise the single box is
        // the offer to view the file.
        const Box box =
            written.isEmpty()
                ? InfoBox("Error : Your destination filename must have a '.pdb' suffix.")
                : Box{"Conversion Successfull.  Would you like to view the file?", Buttons::YesNo,
                      Icon::None, "Zentrip Converter"};
        // Yes is needed for the accepted rows, as the editor is launched only after it.
        harness.boxes.Expect(box, written.isEmpty() ? Answer::Ok : Answer::Yes);
        auto form = harness.Open();
        // Set after the window is open, because start-up would replace it with the stored or
        // default editor.
        G_DefaultEditor = "kate";
        Find<QPushButton>(*form, "CB_ConvertNow").click();

        QFile result(outputPath);
        if (written.isEmpty()) {
            // A refusal must come before the output is created, not leave an empty file behind.
            QVERIFY(!result.exists());
            QVERIFY(harness.launcher.commandLines.empty());
        } else {
            QVERIFY(result.open(QIODevice::ReadOnly));
            const QByteArray bytes = result.readAll();
            // On failure the whole output is printed, since a plain false would not say which part
            // is missing.
            QVERIFY2(bytes.contains(written), bytes.constData());
            QVERIFY(bytes.startsWith("<?xml"));
            // The command line is the editor, a space and the full output path; kate shows that
            // the current global is used.
            QCOMPARE(harness.launcher.commandLines,
                     std::vector<std::string>{"kate " + outputPath.toStdString()});
        }
        QCOMPARE(harness.boxes.shown().size(), std::size_t{1});
        QVERIFY(harness.boxes.shown().front() == box);
        // The global outlives this test and init does not touch it, so the default is put back.
        G_DefaultEditor = "notepad";
    }

    // An old GPX file is replaced only after Yes; No keeps it and ends there.
    void textToGpxAsksBeforeReplacing() {
        QTemporaryDir folder;
        const QString text = folder.filePath(QStringLiteral("trip.csv"));
        const QString gpx = folder.filePath(QStringLiteral("trip.gpx"));
        // Writes both files in turn; each is closed at the end of its pass, before the window is
        // opened.
        for (const QString& name : {text, gpx}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(name == text ? "Camp,45.5,-122.25,lake\r\n" : "old");
        }
        StoreMode(kTextToPdb);
        StorePaths(text, gpx);
        Harness harness;
        harness.realCommands = true;
        // The question names the file alone, without its folder.
        const Box question{"Destination file trip.gpx already exist!  Overwrite?", Buttons::YesNo,
                           Icon::None, "Confirmation", Answer::No};
        harness.boxes.Expect(question, Answer::No);
        auto form = harness.Open();
        Find<QPushButton>(*form, "CB_ConvertNow").click();
        QFile kept(gpx);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old"));
        // The question is the only box: after No there must be neither a success message nor an
        // error.
        QCOMPARE(harness.boxes.shown().size(), std::size_t{1});
        QVERIFY(harness.boxes.shown().front() == question);
    }

    // Closes one window by its close box and a second by Exit. Only Exit writes the editor to the
    // store and counts as an ending of the program.
    void exitStoresTheEditorAndTheCloseBoxDoesNot() {
        Harness harness;
        auto form = harness.Open();
        form->show();
        G_DefaultEditor = "kate";
        form->close();
        QCOMPARE(Stored(QStringLiteral("MainForm/G_DefaultEditor")), QStringLiteral("<absent>"));
        QCOMPARE(harness.endings, 0);

        auto again = harness.Open();
        again->show();
        // Set a second time because opening the second window has loaded the editor afresh.
        G_DefaultEditor = "kate";
        Find<QPushButton>(*again, "CB_Exit").click();
        QCOMPARE(Stored(QStringLiteral("MainForm/G_DefaultEditor")), QStringLiteral("kate"));
        QCOMPARE(harness.endings, 1);
    }

    // Opens the editor dialog twice from the menu and checks that it is modal, that the same
    // dialog object is used again, and that rejecting it leaves the default editor as it was.
    void selectEditorOpensTheDialogModally() {
        Store(QStringLiteral("MainForm/G_DefaultEditor"), QStringLiteral("gedit"));
        Harness harness;
        auto form = harness.Open();
        form->show();
        QMenu& options = Find<QMenu>(*form, "Menu_Options");
        QCOMPARE(options.title(), QStringLiteral("Options"));
        QVERIFY(form->menuBar()->actions().contains(options.menuAction()));
        auto* selectEditor = form->findChild<QAction*>(QStringLiteral("Menu_SelectEditor"));
        QVERIFY(selectEditor != nullptr);
        QCOMPARE(selectEditor->text(), QStringLiteral("Select editor"));

        QStringList seen;
        QWidget* firstDialog = nullptr;
        // Must be called before the menu entry is triggered. The trigger does not return while the
        // modal dialog is open, so the timer fires inside the dialog's own event loop, notes what
        // it sees and closes it.
        const auto inspectAndClose = [&](const QString& typed) {
            // The typed text is copied into the timer's lambda, because the argument is gone by
            // the time it runs. What it holds by reference are locals of the test, which are still
            // alive then.
            QTimer::singleShot(0, [&, typed] {
                QWidget* modal = QApplication::activeModalWidget();
                if (modal == nullptr) return;
                // The first dialog's address is kept to compare with the second: "same" means that
                // the window did not build a new one.
                if (firstDialog == nullptr) firstDialog = modal;
                auto& text = Find<QLineEdit>(*modal, "Text_DefaultEditor");
                seen << modal->objectName() << text.text()
                     << (modal == firstDialog ? QStringLiteral("same") : QStringLiteral("other"));
                if (!typed.isEmpty()) text.setText(typed);
                // Ends the modal loop, without which the trigger would never return. Rejecting
                // also means that the typed text must not be taken over as the editor.
                qobject_cast<QDialog*>(modal)->reject();
            });
        };
        inspectAndClose(QStringLiteral("emacs"));
        selectEditor->trigger();
        // Shown again, the dialog keeps the text as the user left it.
        inspectAndClose(QString());
        selectEditor->trigger();

        // Three texts per showing: the dialog's name, the text found in its box, and whether it is
        // the first dialog. The second showing finds emacs, typed in the first, while the global
        // still says gedit.
        QCOMPARE(seen, (QStringList{"Form_DefaultEditor", "gedit", "same", "Form_DefaultEditor",
                                    "emacs", "same"}));
        QCOMPARE(G_DefaultEditor, std::string("gedit"));
    }

    // The prefix runs up to and including the last separator, and is empty when there is none.
    // Which character separates depends on the system, so the rows differ between Windows and the
    // rest.
    void folderPrefixOfPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("prefix");
#ifdef _WIN32
        QTest::newRow("folders") << "C:\\Palm\\backup\\trip.csv"
                                 << "C:\\Palm\\backup\\";
        // A path that ends in its separator is its own prefix.
        QTest::newRow("drive root") << "C:\\"
                                    << "C:\\";
#else
        // Without a slash the whole text is one file name, so there is no folder.
        QTest::newRow("backslash is part of a name") << "C:\\Palm\\backup\\trip.csv"
                                                     << "";
#endif
        QTest::newRow("bare name") << "trip.csv"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
#ifdef _WIN32
        // The slash does not count as a separator here, so this path has no folder prefix although
        // Windows itself accepts such paths.
        QTest::newRow("slash is a plain character") << "C:/Palm/trip.csv"
                                                    << "";
#else
        QTest::newRow("slash separates") << "/home/user/trip.csv"
                                         << "/home/user/";
        QTest::newRow("backslash in a folder's name") << "/data\\palm/trip.csv"
                                                      << "/data\\palm/";
        // The backslash belongs to the name palm\, so the prefix ends at the slash before it.
        QTest::newRow("backslash at the end") << "/data/palm\\"
                                              << "/data/";
#endif
    }

    void folderPrefixOfPath() {
        QFETCH(QString, path);
        QFETCH(QString, prefix);
        QCOMPARE(QString::fromStdString(FolderPrefixOfPath(path.toStdString())), prefix);
    }

  private:
    // The bare name a file lookup gives, by the system's separators.
    static std::string FileNameWithoutFolder(const std::string& path) {
        return FileNameOfPath(path);
    }

    // A member and not a local, so the one folder serves all tests from the creation of the test
    // object to its end; init empties the store between them.
    TemporarySettingsFolder settingsFolder_;
};

}  // namespace zentrip::testing

QTEST_MAIN(zentrip::testing::MainFormTest)
#include "main_form_test.moc"
