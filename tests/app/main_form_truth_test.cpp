// The window's conversions as a user meets them: every box in order, with
// its buttons, default and icon, and the files left behind.
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <string>
#include <vector>

#include "gpx/gpx_reader.h"
#include "main_form_harness.h"
#include "support/pdb_bytes.h"
#include "support/read_as_west.h"

namespace zentrip::testing {
namespace {

// What is at the output path after the conversion.
enum class Left { Nothing, OldFile, NewDatabase, NewGpx };

// One box the window must show and the answer it is given. The order of the steps in a case is the
// order in which the boxes are expected.
struct Step {
    Box box;  // "{input}" stands for the input's path
    Answer answer;
};

// One full conversion: the input as bytes, the boxes that must come up, and the state of the
// output path afterwards. The boxes are the complete list, since the test also compares their
// count. The name becomes the name of the test row.
struct WindowCase {
    const char* name;
    const char* input;  // a file name in the test's folder
    QByteArray content;
    const char* output;
    bool oldOutput;  // an old file "old" at the output path
    std::vector<Step> boxes;
    Left left;
    // The last field, with a default, so that rows which do not need the GPX reader can end at
    // their Left value.
    bool needsGpx = false;
};

// A Yes/No box with No as its default button. The default belongs to the expected box, so a
// question that changes to Yes by default no longer matches.
Box Question(std::string text) {
    return Box{std::move(text), Buttons::YesNo, Icon::None, "Confirmation", Answer::No};
}

// The rejection keeps its own punctuation and a full stop follows it: "Value for MIN may not
// exceed 59.999..." reads "59.999.... Do you want" in the box. No default button is given here,
// unlike in Question.
Box Offer(const std::string& rejection) {
    return Box{rejection + ". Do you want to see examples of valid inputs?", Buttons::YesNo,
               Icon::Stop, "Zentrip Converter"};
}

// The text names trip.pdb, so it fits only cases that write that file. With changes, a blank line
// and the list follow; with an empty string the text ends after the first two lines.
Box Success(const std::string& changes = {}) {
    return Box{
        "PDB file successfully created.\r\nYou can now install trip.pdb on your PDA and use "
        "it in Zentrip!" +
            (changes.empty() ? std::string() : "\r\n\r\n" + changes),
        Buttons::Ok, Icon::None, "Success"};
}

const Box kReplace = Question("Destination file trip.pdb already exist!  Overwrite?");

// A blank line first: the box of the line problem counts waypoint lines, the
// lists count physical lines.
const QByteArray kBadCoordinates =
    "Z\xC3\xBCrich HB,47.378177,8.540192,Hauptbahnhof\r\n\r\nBern,abc,7.44,\r\nGenf,46.2,"
    "6 75,\r\n";
const std::string kBadCoordinatesQuestion =
    "2 waypoints could not be read completely and would be stored with 0 for what could not be "
    "read. Write the database anyway?\r\n"
    "line 3 \"Bern\": Invalid data : ABC\r\n"
    "line 4 \"Genf\": Value for MIN may not exceed 59.999...";
// Bern stands in both lists: its latitude was rejected, but its longitude 7.44 was still read and
// counted as west. Genf is missing from the second list because its longitude is the part that was
// rejected. That leaves two places, Zürich and Bern.
const std::string kBadCoordinatesChanges =
    "Coordinates stored as 0:\r\n"
    "line 3 \"Bern\": Invalid data : ABC\r\n"
    "line 4 \"Genf\": Value for MIN may not exceed 59.999...\r\n\r\n"
    "Read as west:\r\n" +
    ReadAsWestText(2, {"line 1 \"Z\xC3\xBCrich HB\": 8.540192", "line 3 \"Bern\": 7.44"});

// The placeholder is filled in for each run, since the temporary folder's path is not known
// before. The Retry case uses this text three times: as the first box, in the question and in the
// success list.
const std::string kLineProblem =
    "Problem in line 1 of source data file {input}.  Please make sure that you selected to "
    "correct delimiter in the options setting.";

// Both lengths lie over the limits that the messages quote: 35 characters against 29 for a name,
// 260 against 249 for notes. The messages quote the name uncut, so the expected texts use the
// whole string.
const std::string kLongName(35, 'N');
const std::string kLongNotes(260, 'n');

// The table is built on the first call and then shared by reference, so an index stays valid
// between the data function and the test. The question about unreadable coordinates comes before
// the one about overwriting; after No to the first, the second is not expected. Longitudes written
// with a minus, such as -122.25, do not appear under "Read as west:", while 19.46 does. That is
// why only some success texts have this section.
const std::vector<WindowCase>& Cases() {
    static const std::vector<WindowCase> cases = {
        {"bad coordinates, written after Yes",
         "trip.csv",
         kBadCoordinates,
         "trip.pdb",
         false,
         {{Offer("Invalid data : ABC"), Answer::No},
          {Offer("Value for MIN may not exceed 59.999..."), Answer::No},
          {Question(kBadCoordinatesQuestion), Answer::Yes},
          {Success(kBadCoordinatesChanges), Answer::Ok}},
         Left::NewDatabase},
        {"bad coordinates, nothing written after No, the old file kept",
         "trip.csv",
         kBadCoordinates,
         "trip.pdb",
         true,
         {{Offer("Invalid data : ABC"), Answer::No},
          {Offer("Value for MIN may not exceed 59.999..."), Answer::No},
          {Question(kBadCoordinatesQuestion), Answer::No}},
         Left::OldFile},
        {"bad coordinates over an old file: both questions",
         "trip.csv",
         kBadCoordinates,
         "trip.pdb",
         true,
         {{Offer("Invalid data : ABC"), Answer::No},
          {Offer("Value for MIN may not exceed 59.999..."), Answer::No},
          {Question(kBadCoordinatesQuestion), Answer::Yes},
          {kReplace, Answer::Yes},
          {Success(kBadCoordinatesChanges), Answer::Ok}},
         Left::NewDatabase},
        {"a line problem answered Retry",
         "trip.csv",
         "Camp 45.5 -122.25\r\nLake,45.6,-122.3,\r\n",
         "trip.pdb",
         false,
         {{Box{kLineProblem, Buttons::RetryCancel, Icon::None, "Input file error"}, Answer::Retry},
          // The line without a delimiter is all longitude.
          {Offer("Invalid data : CAMP "), Answer::No},
          {Question("1 waypoint could not be read completely and would be stored with 0 for what "
                    "could not be read. Write the database anyway?\r\nline 1: " +
                    kLineProblem + "\r\nline 1: Invalid data : CAMP "),
           Answer::Yes},
          {Success("Lines read in spite of a problem:\r\nline 1: " + kLineProblem +
                   "\r\nline 1: Invalid data : CAMP "),
           Answer::Ok}},
         Left::NewDatabase},
        {"a line problem answered Cancel",
         "trip.csv",
         "Camp 45.5 -122.25\r\nLake,45.6,-122.3,\r\n",
         "trip.pdb",
         false,
         {{Box{kLineProblem, Buttons::RetryCancel, Icon::None, "Input file error"},
           Answer::Cancel}},
         Left::Nothing},
        {"names and notes cut, letters replaced",
         "trip.csv",
         QByteArray::fromStdString(kLongName + ",45.5,-122.25," + kLongNotes +
                                   "\r\n\xC5\x81\xC3\xB3"
                                   "d\xC5\xBA,51.77,19.46,\r\n"),
         "trip.pdb",
         false,
         {{Success("Names cut to 29 characters:\r\nline 1 \"" + kLongName +
                   "\": name cut to 29 characters\r\n\r\nNotes cut to 249 characters:\r\nline 1 "
                   "\"" +
                   kLongName +
                   "\": notes cut to 249 characters\r\n\r\nLetters replaced by \"?\":\r\nline 2 "
                   "\"\xC5\x81\xC3\xB3"
                   "d\xC5\xBA\": name holds characters that Windows-1252 can not hold; each "
                   "became \"?\"\r\n\r\nRead as west:\r\n" +
                   ReadAsWestText(1,
                                  {"line 2 \"\xC5\x81\xC3\xB3"
                                   "d\xC5\xBA\": 19.46"},
                                  true)),
           Answer::Ok}},
         Left::NewDatabase},
        {"a GPX file with a track, a route and a letter Windows-1252 lacks",
         "trip.gpx",
         "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n"
         "<wpt lat=\"51.77\" lon=\"19.46\"><name>\xC5\x81\xC3\xB3"
         "d\xC5\xBA</name></wpt>\n"
         "<trk><name>Walk</name><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>\n"
         "<rte><name>Drive</name><rtept lat=\"1\" lon=\"2\"/></rte>\n</gpx>\n",
         "trip.pdb",
         false,
         {{Success("Letters replaced by \"?\":\r\nline 3: name \"\xC5\x81\xC3\xB3"
                   "d\xC5\xBA\" holds characters that Windows-1252 can not hold; each became "
                   "\"?\"\r\n\r\nSkipped:\r\nline 4: 1 track skipped: a PDB file holds waypoints "
                   "only\r\nline 5: 1 route skipped (--routes adds their points)"),
           Answer::Ok}},
         Left::NewDatabase,
         true},
        {"text into GPX: the changes follow the offer to view",
         "trip.csv",
         QByteArray::fromStdString(kLongName + ",45.5,-122.25,\r\n"),
         "trip.gpx",
         false,
         {{Box{"Conversion Successfull.  Would you like to view the file?\r\n\r\nNames cut to 29 "
               "characters:\r\nline 1 \"" +
                   kLongName + "\": name cut to 29 characters",
               Buttons::YesNo, Icon::None, "Zentrip Converter"},
           Answer::No}},
         Left::NewGpx},
        {"bad coordinates into GPX: the question names the file",
         "trip.csv",
         "Bern,abc,7.44,\r\n",
         "trip.gpx",
         true,
         {{Offer("Invalid data : ABC"), Answer::No},
          {Question("1 waypoint could not be read completely and would be stored with 0 for what "
                    "could not be read. Write the file anyway?\r\nline 1 \"Bern\": Invalid data "
                    ": ABC"),
           Answer::No}},
         Left::OldFile},
        {"an old database kept after No",
         "trip.csv",
         "Camp,45.5,-122.25,lake\r\n",
         "trip.pdb",
         true,
         {{kReplace, Answer::No}},
         Left::OldFile},
        {"an old database replaced after Yes",
         "trip.csv",
         "Camp,45.5,-122.25,lake\r\n",
         "trip.pdb",
         true,
         {{kReplace, Answer::Yes}, {Success(), Answer::Ok}},
         Left::NewDatabase},
    };
    return cases;
}

// The search goes on behind the inserted path, so a path that itself held "{input}" could not make
// the loop run forever. The 7 is the length of the placeholder. With the input "/x", the text "a
// {input}." is found at 2, becomes "a /x." and the next search starts at 4.
std::string Replaced(std::string text, const std::string& input) {
    for (std::size_t at = text.find("{input}"); at != std::string::npos;
         at = text.find("{input}", at + input.size()))
        text.replace(at, 7, input);
    return text;
}

}  // namespace

// Runs whole conversions through the window. Each test writes the input, stores mode and paths,
// queues the expected boxes, and only then opens the window and clicks the convert button. The
// checks come after the click, on the number of boxes and on the files in a temporary folder of
// the test's own.
class MainFormTruthTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this before each test and each data row. Settings stored by one row, such as
    // the longitude rule, and the global delimiter would otherwise carry over to the next. The CSV
    // inputs here are separated by commas.
    void init() {
        ClearStore();
        G_Delimiter = Delimiter::Comma;
    }

    void everyBoxInOrderAndTheFilesLeft_data() {
        // The column holds an index and not the case itself, since a column's type must be known
        // to Qt's meta-type system.
        QTest::addColumn<int>("index");
        // Rows that need the GPX reader are left out where it is not available, so they neither
        // fail nor count as passed.
        for (std::size_t i = 0; i < Cases().size(); ++i)
            if (!Cases()[i].needsGpx || CanReadGpx())
                QTest::newRow(Cases()[i].name) << static_cast<int>(i);
    }

    void everyBoxInOrderAndTheFilesLeft() {
        QFETCH(int, index);
        const WindowCase& c = Cases()[static_cast<std::size_t>(index)];
        QTemporaryDir folder;
        const QString input = folder.filePath(QString::fromLatin1(c.input));
        const QString output = folder.filePath(QString::fromLatin1(c.output));
        for (const auto& [path, bytes] :
             {std::pair{input, c.content}, std::pair{output, QByteArray("old")}}) {
            // The input is written in each case, the output only when an old file is wanted.
            // Left::Nothing could not be checked if a file were already there.
            if (path == output && !c.oldOutput) continue;
            // The file lives for one pass of the loop, so its destructor flushes and closes it
            // before the window reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        StoreMode(kTextToPdb);
        StorePaths(input, output);
        Harness harness;
        harness.realCommands = true;
        for (const Step& step : c.boxes) {
            // A copy, because the table is constant and shared by the rows while the path differs
            // in each run.
            Box box = step.box;
            box.text = Replaced(box.text, input.toStdString());
            harness.boxes.Expect(box, step.answer);
        }
        auto form = harness.Open();
        Find<QPushButton>(*form, "CB_ConvertNow").click();

        // The count must equal the whole list, so that a box missing at the end is noticed too.
        QCOMPARE(harness.boxes.count(), c.boxes.size());
        QFile left(output);
        switch (c.left) {
            case Left::Nothing:
                QVERIFY(!left.exists());
                break;
            case Left::OldFile:
                QVERIFY(left.open(QIODevice::ReadOnly));
                // The content is compared, not just the file's presence: a declined conversion
                // must not have truncated or rewritten it.
                QCOMPARE(left.readAll(), QByteArray("old"));
                break;
            case Left::NewDatabase:
                QVERIFY(left.open(QIODevice::ReadOnly));
                // In a Palm database header the type takes bytes 60 to 63 and the creator bytes 64
                // to 67, here "DATA" and "zTrp". The three bytes of an old file would give an
                // empty string and fail.
                QVERIFY(left.readAll().mid(60, 8) == "DATAzTrp");
                break;
            case Left::NewGpx:
                QVERIFY(left.open(QIODevice::ReadOnly));
                QVERIFY(left.readAll().startsWith("<?xml"));
                break;
        }
        // Nothing stray beside the input and the output.
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).size() <= 2);
    }

    // A spreadsheet of signed degrees, as maps and GPS give them: under West
    // the success box lists its longitudes under "Read as west:" and the
    // database holds them west; under Signed nothing is listed and both
    // places stay east.
    void zurichAndSydneyUnderEitherRule_data() {
        // An empty value means that no setting is stored at all, which is how the first row
        // reaches the default rule.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("east");
        QTest::newRow("West, the default") << QString() << false;
        QTest::newRow("Signed") << QStringLiteral("Signed") << true;
    }

    void zurichAndSydneyUnderEitherRule() {
        QFETCH(QString, stored);
        QFETCH(bool, east);
        QTemporaryDir folder;
        const QString input = folder.filePath(QStringLiteral("trip.csv"));
        const QString output = folder.filePath(QStringLiteral("trip.pdb"));
        QFile sheet(input);
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write(
            "Name,Latitude,Longitude\r\nZ\xC3\xBCrich HB,47.378177,8.540192\r\n"
            "Sydney,-33.8568,151.2153\r\n");
        // The file object lives until the end of the test, so it must be closed here for the bytes
        // to be on disk before the conversion.
        sheet.close();
        StoreMode(kTextToPdb);
        StorePaths(input, output);
        if (!stored.isEmpty()) Store(QStringLiteral("MainForm/Longitudes"), stored);
        Harness harness;
        harness.realCommands = true;
        harness.boxes.Expect(
            Success(east ? std::string()
                         : "Read as west:\r\n" +
                               ReadAsWestText(2, {"line 2 \"Z\xC3\xBCrich HB\": 8.540192",
                                                  "line 3 \"Sydney\": 151.2153"})),
            Answer::Ok);
        auto form = harness.Open();
        Find<QPushButton>(*form, "CB_ConvertNow").click();
        QCOMPARE(harness.boxes.count(), 1u);

        QFile database(output);
        QVERIFY(database.open(QIODevice::ReadOnly));
        const QByteArray bytes = database.readAll();
        // East is positive. In the default row Zürich's 8.540192 is therefore looked for as
        // -8.540192.
        const double sign = east ? 1 : -1;
        for (const double longitude : {8.540192, 151.2153}) {
            QVERIFY(bytes.contains(QByteArray::fromStdString(DoubleBytes(sign * longitude))));
            // The opposite sign must be absent as well, which shows that no second, unturned value
            // was stored.
            QVERIFY(!bytes.contains(QByteArray::fromStdString(DoubleBytes(-sign * longitude))));
        }
    }

  private:
    // A member, so that it exists before the first init() and lasts until the last test has ended.
    TemporarySettingsFolder settingsFolder_;
};

}  // namespace zentrip::testing

QTEST_MAIN(zentrip::testing::MainFormTruthTest)
#include "main_form_truth_test.moc"
