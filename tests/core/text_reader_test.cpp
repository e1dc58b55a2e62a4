/*
 * Runs the text reader the way the window does, from the bytes of a file to the waypoint list,
 * with message boxes that are scripted in advance. The fixture writes the bytes into a temporary
 * folder and reads them through ReadTextFile; the tests then compare the list behind the waypoints
 * functions with the records they expect. Every read replaces that list, so a test has to check it
 * before it reads again. Boxes must be scripted before the read that shows them, with the exact
 * text, buttons, icon and title.
 */
#include "csv/text_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/error_text.h"
#include "platform/utf8_path.h"
#include "support/delimiter_choice.h"
#include "support/listed_records.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {
namespace {

using testing::DelimiterChoice;
using testing::ReadBytes;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;

using Record = testing::ListedRecord;
using testing::ListedRecords;

// The list keeps lines apart from records, and the two counts can differ: after Cancel all lines
// are there but only some records. Numbering starts at 1.
std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (std::size_t n = 1; n <= waypoints::LineCount(); ++n)
        lines.emplace_back(waypoints::Line(n));
    return lines;
}

// The box for a rejected coordinate. After the answer No the reader stores 0 for that coordinate
// and goes on.
Box OfferOfExamples(const std::string& message) {
    return {message + ". Do you want to see examples of valid inputs?", Buttons::YesNo, Icon::Stop,
            "Zentrip Converter"};
}

// Read is public because ExpectRecordsOfLines, a free function, calls it through a reference to
// the fixture.
class TextReader : public ::testing::Test {
  public:
    // The file name is not ASCII, so the boxes show that the path is quoted as given.
    std::int16_t Read(std::string_view bytes, MessageBoxes& boxes) {
        // The literal is split before "d.csv" because d is a hexadecimal digit and would otherwise
        // be taken into the escape \xBC.
        path_ = folder_.Write(
            "Wegpunkte f\xC3\xBCr S\xC3\xBC"
            "d.csv",
            bytes);
        return ReadTextFile(path_, boxes);
    }
    // Reads a file that shows no box.
    std::vector<Record> RecordsOf(std::string_view bytes) {
        // The records are returned as a copy, while the shared list stays filled; some tests call
        // this only to fill it and then look at the list directly.
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(Read(bytes, boxes), kReadOk);
        return ListedRecords();
    }
    // Here n counts lines that are not blank. Retry keeps the line and reads on, Cancel ends the
    // read with kReadFailed.
    Box LineProblem(int n) const {
        return {"Problem in line " + std::to_string(n) + " of source data file " + path_ +
                    ".  Please make sure that you selected to correct delimiter in the options "
                    "setting.",
                Buttons::RetryCancel, Icon::None, "Input file error"};
    }

    // Must be declared before path_, whose initializer calls it, since members are initialized in
    // the order of their declaration.
    TempFolder folder_;
    // Set to the name that Read will write, so that a test can put LineProblem in its script
    // before the first Read.
    std::string path_ = folder_.File(
        "Wegpunkte f\xC3\xBCr S\xC3\xBC"
        "d.csv");
};

TEST_F(TextReader, ReadsEveryKindOfLineEnd) {
    // The longitudes 2 and 4 name no hemisphere and so become -2 and -4, a rule that applies in
    // all the tests below.
    const std::vector<Record> expected = {{"A", 1, -2, "x"}, {"B", 3, -4, ""}};
    // The last input has a line that holds nothing but a carriage return, which counts as blank,
    // and one that ends in two of them, which are both dropped.
    for (const std::string bytes : {"A,1,2,x\r\nB,3,4\r\n", "A,1,2,x\nB,3,4\n", "A,1,2,x\nB,3,4",
                                    "A,1,2,x\r\nB,3,4", "A,1,2,x\n\r\nB,3,4\r\r\n"}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(RecordsOf(bytes), expected);
    }
    // A carriage return alone ends no line: it is dropped.
    EXPECT_EQ(RecordsOf("A,1,2,x\rB,3,4\r"), (std::vector<Record>{{"A", 1, -2, "xB,3,4"}}));
    // The kept line is already without its carriage returns, so the text after the first one runs
    // on into the notes.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A,1,2,xB,3,4"}));
}

TEST_F(TextReader, FilesOfBlankLinesGiveNoRecord) {
    // An empty file is no error: it reads as kReadOk with no lines, just as one of blanks and line
    // ends does, including a last line without an end.
    for (const std::string bytes : {"", "\n", "  \r\n \n\n   "}) {
        SCOPED_TRACE("'" + bytes + "'");
        EXPECT_EQ(RecordsOf(bytes), std::vector<Record>{});
        EXPECT_EQ(waypoints::LineCount(), 0u);
    }
}

TEST_F(TextReader, BlankLinesAreSkippedAndNotCounted) {
    ScriptedMessageBoxes boxes;
    boxes.Expect(LineProblem(1), Answer::Retry);
    EXPECT_EQ(Read("\n   \r\n  5  \n\n\tB,1,2\n", boxes), kReadOk);
    // Blanks around a line are removed, but a tab is kept and becomes part of the name.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"5", "\tB,1,2"}));
    // A line without a delimiter serves twice: its text is the name and is also read as the
    // longitude, with 0 for the latitude.
    EXPECT_EQ(ListedRecords(), (std::vector<Record>{{"5", 0, -5, ""}, {"\tB", 1, -2, ""}}));
}

TEST_F(TextReader, CutsEachLineIntoItsFields) {
    struct Case {
        std::string line;
        Record record;
    };
    // Only the outer blanks of the line are trimmed. In "  Home , N 12 , W 3 , notes  " the name
    // keeps the blank before its comma and the notes the one after theirs. Everything behind the
    // third comma is notes, so further commas stay in them.
    const std::vector<Case> cases = {
        {"Cairo Egypt,30 03 N,31 15 E,More notes", {"Cairo Egypt", 30.05, 31.25, "More notes"}},
        {"San Francisco CA,37.75,-122.68,Some notes",
         {"San Francisco CA", 37.75, -122.68, "Some notes"}},
        {"Home,N 12,W 3", {"Home", 12, -3, ""}},
        {"Home,N 12,W 3,", {"Home", 12, -3, ""}},
        {"A,1,2,x,y", {"A", 1, -2, "x,y"}},
        {"  Home , N 12 , W 3 , notes  ", {"Home ", 12, -3, " notes"}},
        {",N 12,W 3", {"", 12, -3, ""}},
        {"\"A, B\",1,2", {"A, B", 1, -2, ""}},  // a quoted name holds the comma
        {"A,-1,5", {"A", -1, -5, ""}},
        // Short of a second comma: no latitude, the longitude from after the first comma.
        {"A,5", {"A", 0, -5, ""}},
        {"A,E 5", {"A", 0, 5, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(Read(c.line, boxes), kReadOk);
        EXPECT_EQ(ListedRecords(), std::vector<Record>{c.record});
    }
}

TEST_F(TextReader, NegatesLongitudesThatDoNotNameEast) {
    struct Case {
        std::string longitude;
        double value;
    };
    // A value is made negative unless it has an E, in either case, or a plus sign. So N 5 gives -5
    // like a bare 5, and 31 15 W gives -(31 + 15/60) = -31.25. A minus sign wins over both: "E -5"
    // and "+-5" stay -5.
    const std::vector<Case> cases = {
        {"0", 0},
        {"5", -5},
        {"-5", -5},
        {"W 31 15", -31.25},
        {"31 15 W", -31.25},
        {"N 5", -5},
        {"E 31 15", 31.25},
        {" e 31 15 ", 31.25},
        {"31 15 E", 31.25},
        {"31.25e", 31.25},
        {"+5", 5},
        {"+-5", -5},
        {"E -5", -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.longitude + "'");
        // The longitude ends the file without a line end, so blanks after it are trimmed along
        // with the line.
        EXPECT_EQ(RecordsOf("A,1," + c.longitude), (std::vector<Record>{{"A", 1, c.value, ""}}));
    }
}

TEST_F(TextReader, MakesNamesAndNotesFixedWidth) {
    EXPECT_EQ(RecordsOf(std::string(40, 'n') + ",1,2," + std::string(300, 'x')).size(), 1u);
    // A name always has 30 characters, at most 29 of text and then a zero, so 40 are cut to 29.
    EXPECT_EQ(waypoints::Name(1), std::string(29, 'n') + '\0');
    EXPECT_EQ(waypoints::Notes(1), std::string(249, 'x') + '\0');
    RecordsOf("Home,1,2");
    // A shorter text is followed by its zero and then by blanks: 4 + 1 + 25 = 30.
    EXPECT_EQ(waypoints::Name(1), std::string("Home") + '\0' + std::string(25, ' '));
    // Notes follow the same pattern with 250 characters, and empty ones are a zero and 249 blanks.
    EXPECT_EQ(waypoints::Notes(1), std::string(1, '\0') + std::string(249, ' '));
}

TEST_F(TextReader, StoresZeroForARejectedCoordinateAndGoesOn) {
    // Within a line: the line problem box, then the latitude's, then the longitude's.
    ScriptedMessageBoxes boxes;
    // The expected order follows the lines. A asks about its latitude; q has no delimiter and asks
    // about the line and then, as a longitude, about Q, but not about a latitude; B asks about
    // both coordinates; C about none.
    boxes.Expect(OfferOfExamples("Invalid data : XYZ"), Answer::No)
        .Expect(LineProblem(2), Answer::Retry)
        .Expect(OfferOfExamples("Invalid data : Q"), Answer::No)
        .Expect(OfferOfExamples("Invalid data : Y"), Answer::No)
        .Expect(OfferOfExamples("Invalid data : Z"), Answer::No);
    EXPECT_EQ(Read("A,xyz,2\nq\nB,y,z\nC,1,2", boxes), kReadOk);
    EXPECT_EQ(ListedRecords(),
              (std::vector<Record>{
                  {"A", 0, -2, ""}, {"q", 0, 0, ""}, {"B", 0, 0, ""}, {"C", 1, -2, ""}}));
}

TEST_F(TextReader, CancelInTheLineProblemBoxStopsAtThatLine) {
    ScriptedMessageBoxes boxes;
    // The line in question gives no record itself, nor does any line after it, but the records
    // made before it stay in the list although the read fails.
    boxes.Expect(LineProblem(2), Answer::Cancel);
    EXPECT_EQ(Read("A,1,2\n7\nC,3,4\n", boxes), kReadFailed);
    // All three lines are present, even the one after the Cancel, so the lines are stored before
    // the records are made.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A,1,2", "7", "C,3,4"}));
    EXPECT_EQ(ListedRecords(), (std::vector<Record>{{"A", 1, -2, ""}}));
}

TEST_F(TextReader, RetryInTheLineProblemBoxKeepsThatLine) {
    ScriptedMessageBoxes boxes;
    // Retry does not show the box again: the line is kept as it stands, with 7 as its name and -7
    // as its longitude, and the next line follows.
    boxes.Expect(LineProblem(2), Answer::Retry);
    EXPECT_EQ(Read("A,1,2\n7\nC,3,4\n", boxes), kReadOk);
    EXPECT_EQ(ListedRecords(),
              (std::vector<Record>{{"A", 1, -2, ""}, {"7", 0, -7, ""}, {"C", 3, -4, ""}}));
}

TEST_F(TextReader, AFileThatDoesNotOpenLeavesTheListEmpty) {
    // Fills the list first, since the test would show nothing about clearing it if it were empty
    // from the start.
    RecordsOf("A,1,2\nB,3,4");
    ASSERT_EQ(waypoints::RecordCount(), 2u);

    ScriptedMessageBoxes boxes;
    boxes.Expect(
        InfoBox("Error opening input file. " +
                DescribeError(std::make_error_code(std::errc::no_such_file_or_directory))));
    EXPECT_EQ(ReadTextFile(folder_.File("missing.csv"), boxes), kReadFailed);
    EXPECT_EQ(waypoints::LineCount(), 0u);
    EXPECT_EQ(waypoints::RecordCount(), 0u);
}

TEST_F(TextReader, AFolderIsRefusedWithTheSystemsReason) {
    // The reason differs between systems; the box is checked by its start.
    struct Recorder final : MessageBoxes {
        Answer Show(const Box& box) override {
            shown.push_back(box);
            // Ok fits the one box expected here, whose buttons are checked below; a box with other
            // buttons would need another answer.
            return Answer::Ok;
        }
        std::vector<Box> shown;
    } recorder;
    EXPECT_EQ(ReadTextFile(Utf8FromPath(folder_.path()), recorder), kReadFailed);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_TRUE(recorder.shown[0].text.starts_with("Error opening input file. "));
    // Some reason has to follow the fixed beginning, whatever its wording.
    EXPECT_GT(recorder.shown[0].text.size(), std::string("Error opening input file. ").size());
    EXPECT_EQ(recorder.shown[0].buttons, Buttons::Ok);
    EXPECT_EQ(recorder.shown[0].title, "Zentrip Converter");
}

TEST_F(TextReader, ReadsUtf8FilesIntoWindows1252) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string name;
    };
    // Names end up in Windows-1252, where the euro sign is the byte 80 and a Greek alpha has no
    // place and becomes "?". Without a mark, bytes that are not valid UTF-8 are taken as
    // Windows-1252, so FC stays as it is; after a byte-order mark the same FC counts as broken
    // UTF-8 and becomes "?".
    const std::vector<Case> cases = {
        {"byte-order mark", "\xEF\xBB\xBFZ\xC3\xBCrich,1,2", "Z\xFCrich"},
        {"byte-order mark, ASCII",
         "\xEF\xBB\xBF"
         "A,1,2",
         "A"},
        {"UTF-8 without mark", "Z\xC3\xBCrich,1,2", "Z\xFCrich"},
        {"Windows-1252", "Z\xFCrich \x80,1,2", "Z\xFCrich \x80"},
        {"beyond the code page", "\xCE\xB1 \xE2\x82\xAC,1,2", "? \x80"},
        {"mark before bytes that are no UTF-8", "\xEF\xBB\xBFZ\xFCrich,1,2", "Z?rich"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RecordsOf(c.bytes), (std::vector<Record>{{c.name, 1, -2, ""}}));
    }
}

// A line, the record it gives, and the messages of the coordinate boxes it
// shows on the way (each answered No).
struct LineCase {
    std::string line;
    Record record;
    // The default lets a case leave the messages out, which means that its line shows no box.
    std::vector<std::string> messages = {};
};

// Reads each line as a file of its own, without a line end. It must give exactly one record, so
// lines that make none, such as headings, do not belong here.
void ExpectRecordsOfLines(TextReader& reader, const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptedMessageBoxes boxes;
        for (const std::string& message : c.messages)
            boxes.Expect(OfferOfExamples(message), Answer::No);
        EXPECT_EQ(reader.Read(c.line, boxes), kReadOk);
        EXPECT_EQ(ListedRecords(), std::vector<Record>{c.record});
    }
}

TEST_F(TextReader, QuotedFieldsAsSpreadsheetsWriteThem) {
    // Within quotes a delimiter is text and a doubled quote stands for one, so the notes
    // """quoted"" notes" come out as "quoted" notes. Blanks inside the quotes are kept, unlike
    // those at the ends of the line.
    ExpectRecordsOfLines(
        *this,
        {
            {"\"Smith, John\",47.5,8.25 E,notes", {"Smith, John", 47.5, 8.25, "notes"}},
            {"A,\"1\",\"2\",\"x, y\"", {"A", 1, -2, "x, y"}},
            {"\"He said \"\"hi\"\"\",1,2,\"\"\"quoted\"\" notes\"",
             {"He said \"hi\"", 1, -2, "\"quoted\" notes"}},
            {"\" padded \",1,2,\" notes \"", {" padded ", 1, -2, " notes "}},
            {"\"\",1,2,\"\"", {"", 1, -2, ""}},
            // A quote inside that is neither doubled nor before a comma is a character.
            {"\"12\" LP\",1,2", {"12\" LP", 1, -2, ""}},
            // A field that does not close is ordinary text, as is a quote elsewhere.
            {"\"open,1,2", {"\"open", 1, -2, ""}},
            {"say \"hi\",1,2", {"say \"hi\"", 1, -2, ""}},
            {" \"A\",1,2", {"A", 1, -2, ""}},  // the line's blank is trimmed first
            {"A, \"x\",2", {"A", 0, -2, ""}, {"Invalid data : X"}},  // the quotes count as blanks
            // Notes are quoted only when every quote between the two is doubled.
            {"A,1,2,\"x\"y\"", {"A", 1, -2, "\"x\"y\""}},
            {"A,1,2,\"a\",\"b\"", {"A", 1, -2, "\"a\",\"b\""}},
            {"A,1,2,\"", {"A", 1, -2, "\""}},
            // The Part's examples are unchanged.
            {"Cairo Egypt,30 03 N,31 15 E,More notes", {"Cairo Egypt", 30.05, 31.25, "More notes"}},
            {"San Francisco CA,37.75,-122.68,Some notes",
             {"San Francisco CA", 37.75, -122.68, "Some notes"}},
        });
}

TEST_F(TextReader, MarksLatitudeLimitAndEastInALine) {
    // Minutes are divided by 60 and seconds by 3600 and added to the degrees. Rounding depends on
    // the order of a floating-point sum, so regrouping an expected value can change its last bit.
    // The limit of 90 is itself allowed: -90 is kept, while 95 is rejected as a latitude and
    // stored as 0 but valid as a longitude.
    ExpectRecordsOfLines(
        *this, {
                   {"Z\xFCrich,N 47\xB0 22.614',E 8\xB0 32.418'",
                    {"Z\xFCrich", 47 + 22.614 / 60, 8 + 32.418 / 60, ""}},
                   {"A,47\xB0"
                    "22'36.8\"N,8\xB0"
                    "32'25\"E'",
                    {"A", (22.0 / 60 + 47) + 36.8 / 3600, (32.0 / 60 + 8) + 25.0 / 3600, ""}},
                   {"A,95,2", {"A", 0, -2, ""}, {"Value for DEG may not exceed 90"}},
                   {"A,-90,180", {"A", -90, -180, ""}},
                   {"A,1,95", {"A", 1, -95, ""}},  // longitudes keep the 180 limit
                   {"A,-0.000000,-0.000000", {"A", 0, 0, ""}},
               });
}

TEST_F(TextReader, AUtf8FileMayUseMarksThatWindows1252Lacks) {
    // The prime and double prime have no byte in Windows-1252 and would turn into "?" in a name;
    // in a coordinate they must still be understood as the marks of minutes and seconds. The name
    // is converted as usual.
    const std::string bytes =
        "\xC3\x85re,63\xC2\xB0 23\xE2\x80\xB2 55\xE2\x80\xB3 N,13\xE2\x80\x99 E,x";
    EXPECT_EQ(RecordsOf(bytes),
              (std::vector<Record>{{"\xC5re", (23.0 / 60 + 63) + 55.0 / 3600, 13, "x"}}));
}

TEST_F(TextReader, ANegativeZeroKeepsItsSign) {
    RecordsOf("A,-0.000000,-0.000000");
    // Negative zero compares equal to 0, so a comparison of values cannot see the sign; signbit
    // can.
    EXPECT_TRUE(std::signbit(waypoints::Latitude(1)));
    EXPECT_TRUE(std::signbit(waypoints::Longitude(1)));
}

TEST_F(TextReader, AHeadingRowAndEmptyRowsMakeNoRecordAndKeepTheLineNumbers) {
    ScriptedMessageBoxes boxes;
    boxes.Expect(LineProblem(4), Answer::Retry);
    EXPECT_EQ(Read("Name,Latitude,Longitude,Notes\r\nA,1,2\r\n,,,\r\n7\r\n , , \r\nB,3,4", boxes),
              0);
    EXPECT_EQ(ListedRecords(),
              (std::vector<Record>{{"A", 1, -2, ""}, {"7", 0, -7, ""}, {"B", 3, -4, ""}}));

    // Only the first line may be a heading; one of fewer than three fields is none.
    struct Case {
        std::string bytes;
        std::vector<Record> records;
        std::vector<std::string> messages;
    };
    // A heading needs at least three fields and no valid coordinate: "Top,N 1,Longitude" has the
    // latitude 1 and is therefore a record with a rejected longitude. Blank lines before the
    // heading do not matter, and its words may be quoted or in another language. "Name,Latitude"
    // has two fields, so its second is read as a longitude.
    const std::vector<Case> cases = {
        // "LATITUDE" ends in E, which the parser takes for east.
        {"A,1,2\nName,Latitude,Longitude",
         {{"A", 1, -2, ""}, {"Name", 0, 0, ""}},
         {"Invalid data : LATITUD", "Invalid data : LONGITUD"}},
        {"Name,Latitude", {{"Name", 0, 0, ""}}, {"Invalid data : LATITUD"}},
        {"Top,N 1,Longitude", {{"Top", 1, 0, ""}}, {"Invalid data : LONGITUD"}},
        {"\n\n  Name,Lat,Lon\nA,1,2", {{"A", 1, -2, ""}}, {}},
        {"\"Name\",\"Lat\",\"Lon\"", {}, {}},
        {"Wegpunkt,Breite,L\xE4nge", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ScriptedMessageBoxes scripted;
        for (const std::string& message : c.messages)
            scripted.Expect(OfferOfExamples(message), Answer::No);
        EXPECT_EQ(Read(c.bytes, scripted), kReadOk);
        EXPECT_EQ(ListedRecords(), c.records);
    }
}

TEST_F(TextReader, TheSemicolonDelimiterSplitsQuotesAndTakesDecimalCommas) {
    // ReadTextFile gets no delimiter as an argument, so the choice has to be made before the reads
    // below.
    const DelimiterChoice semicolon(Delimiter::Semicolon);
    ExpectRecordsOfLines(*this,
                         {
                             {"Home;47,5;8,25 E;Lake, shore", {"Home", 47.5, 8.25, "Lake, shore"}},
                             {"\"M\xFCller; Hans\";N 47\xB0 22,614';-8.5;\"a;b\"",
                              {"M\xFCller; Hans", 47 + 22.614 / 60, -8.5, "a;b"}},
                             {"A,B;1;2", {"A,B", 1, -2, ""}},
                             {"A;1;2;x;y", {"A", 1, -2, "x;y"}},
                         });
    ScriptedMessageBoxes boxes;
    boxes.Expect(LineProblem(3), Answer::Retry)
        .Expect(OfferOfExamples("Invalid data : A,1,2"), Answer::No);
    EXPECT_EQ(Read("Name;Breite;L\xE4nge\n;;;\nA,1,2\nB;1;2", boxes), kReadOk);
    EXPECT_EQ(ListedRecords(), (std::vector<Record>{{"A,1,2", 0, 0, ""}, {"B", 1, -2, ""}}));
}

TEST_F(TextReader, ReadsSpreadsheetExportsWithoutABox) {
    // Each file is paired with the delimiter it was saved with. The same town can be written in
    // UTF-8 in one and in Windows-1252 in another, and the expected names are in Windows-1252 for
    // all of them.
    const struct {
        const char* file;
        Delimiter delimiter;
        std::vector<Record> records;
    } cases[] = {
        {"spreadsheet_comma_utf8.csv",
         Delimiter::Comma,
         {{"Smith, John", 47.3769, 8.5417, "Lake, north shore"},
          {"Z\xFCrich HB", 47 + 22.614 / 60, 8 + 32.418 / 60, "Platform \"7\""},
          {"\xC5re", 63.3986, 13.0814, ""},
          {"Cairo Egypt", 30.05, 31.25, "More notes"}}},
        {"spreadsheet_semicolon_utf8.csv",
         Delimiter::Semicolon,
         {{"M\xFCller; Hans", 47.3769, 8.5417, "Hof, Tor 2"},
          {"Stra\xDF"
           "e",
           47 + 22.614 / 60, 8 + 32.418 / 60,
           "Sagt \"Gr\xFC"
           "ezi\""},
          {"K\xF6ln Dom", 50.9413, 6.9583, ""}}},
        {"spreadsheet_semicolon_windows1252.csv",
         Delimiter::Semicolon,
         {{"Z\xFCrich", 47.3769, 8.5417, "See"},
          {"Lissabon; Hafen", 38.7223, -9.1393, "Cais do Sodr\xE9"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Made anew for every file, because the table mixes both delimiters.
        const DelimiterChoice choice(c.delimiter);
        // The bytes of the sample are written to the fixture's own file and read from there, so
        // they pass through the same steps as the literals in the other tests.
        EXPECT_EQ(RecordsOf(ReadBytes(std::string(ZENTRIP_TEST_DATA_DIR) + "/" + c.file)),
                  c.records);
    }
}

TEST_F(TextReader, RefusesMoreWaypointLinesThanADatabaseHolds) {
    std::string lines;
    // Builds exactly the highest number allowed, so that one more line decides between success and
    // refusal.
    for (int n = 0; n < 65535; ++n) lines += "A,1,2\n";
    EXPECT_EQ(RecordsOf(lines + "\n \n").size(), 65535u);  // blank lines do not count
    // Nor do a heading row and empty rows.
    EXPECT_EQ(RecordsOf("Name,Lat,Lon\n" + lines + ",,,\n").size(), 65535u);

    ScriptedMessageBoxes boxes;
    boxes.Expect(
        InfoBox("The input file " + path_ +
                " has 65,536 waypoint lines, more than the 65,535 that a PDB file can hold."));
    EXPECT_EQ(Read(lines + "B,3,4", boxes), kReadFailed);
    // No lines or records are left, neither the first 65,535 of this file nor those of the
    // successful read before it.
    EXPECT_EQ(waypoints::LineCount(), 0u);
    EXPECT_EQ(waypoints::RecordCount(), 0u);
}

}  // namespace
}  // namespace zentrip
