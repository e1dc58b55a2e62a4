// Headings that name their columns: which fields name what, which headings
// are mapped, and the waypoints, problems and warnings that the text reader
// gives for the lines under them.

#include "csv/column_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "csv/read_report.h"
#include "csv/text_reader.h"
#include "support/delimiter_choice.h"
#include "support/listed_records.h"
#include "support/read_as_west.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {
namespace {

using testing::DelimiterChoice;
using testing::ListedRecords;
using testing::ReadAsWestText;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;
using Record = testing::ListedRecord;

// NameOfHeadingField has three kinds of answer: a known column name, None for a field that may
// stand in a heading but names nothing the reader uses, and no value for a field that can not be
// part of a heading. The difference matters: a None column is ignored, while a single field
// without a value keeps the whole line from being mapped, as "Alt 2" does below.
TEST(ColumnLayout, RecognisesAHeadingFieldByItsNameInAnyCaseAndSpelling) {
    struct Case {
        std::string field;  // Windows-1252
        std::optional<HeadingName> name;
    };
    // Case, outer blanks, hyphens, underscores and a trailing part in round or square brackets
    // make no difference: "Latitude (deg)" counts as "Latitude". A digit rules a field out unless
    // it stands in such brackets: "Elevation [m2]" gives None, "Lat2" gives no value. That keeps
    // data such as 47.3 from passing for a heading.
    const std::vector<Case> cases = {
        {"Name", HeadingName::Name},
        {"Waypoint-Name", HeadingName::Name},
        {"waypoint_name", HeadingName::Name},
        {" TITEL ", HeadingName::Name},
        {"Lat", HeadingName::Latitude},
        {"Latitude (deg)", HeadingName::Latitude},
        {"Breitengrad", HeadingName::Latitude},
        {"L\xC4NGE", HeadingName::Longitude},  // Windows-1252 letters fold too
        {"L\xE4nge [\xB0]", HeadingName::Longitude},
        {"Laengen-Grad", HeadingName::Longitude},
        {"LNG", HeadingName::Longitude},
        {"Desc.", HeadingName::Notes},
        {"DESCRIPCI\xD3N", HeadingName::Notes},
        {"Notizen (2 Zeilen)", HeadingName::Notes},  // a digit in parentheses is allowed
        {"wkt", HeadingName::Point},
        {"ele", HeadingName::None},
        {"Elevation [m2]", HeadingName::None},
        {"", HeadingName::None},
        {"Lat (deg) x", HeadingName::None},  // the part in parentheses is not at the end
        {"Lat2", std::nullopt},              // a digit outside parentheses: no heading
        {"Name (x) 1", std::nullopt},
        {"47.3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(NameOfHeadingField(c.field), c.name);
    }
}

// A heading is mapped if it names a point, or both latitude and longitude, and differs from the
// classic order of name, latitude, longitude, notes. A fifth column is difference enough: with
// "Elevation" at its end the classic heading is mapped, and the notes then end at their own
// column.
TEST(ColumnLayout, MapsAHeadingThatNamesCoordinatesOtherwiseThanTheClassicOne) {
    struct Case {
        std::string heading;
        char separator;
        Encoding encoding;
        std::string description;  // empty: not mapped, read as name, latitude, longitude, notes
    };
    // Of two columns with the same name the first counts and the later one is ignored, except that
    // notes may have several columns. A point makes latitude and longitude columns superfluous, so
    // they are ignored. An ignored field without text is shown by its place counted from 1, hence
    // "column 5". "Lat, deg" is one field thanks to its quotes, and it names nothing. Descriptions
    // are in UTF-8 whatever the heading's encoding, so \xC4 becomes \xC3\x84.
    const std::vector<Case> cases = {
        {"Latitude,Longitude,Name,Description", ',', Encoding::Windows1252,
         "columns: name = \"Name\", latitude = \"Latitude\", longitude = \"Longitude\", notes = "
         "\"Description\""},
        {"name,lat,lon,ele,time,sym,desc", ',', Encoding::Windows1252,
         "columns: name = \"name\", latitude = \"lat\", longitude = \"lon\", notes = \"desc\"; "
         "ignored: \"ele\", \"time\", \"sym\""},
        {"Breite;L\xC4NGE;Titel", ';', Encoding::Windows1252,
         "columns: name = \"Titel\", latitude = \"Breite\", longitude = \"L\xC3\x84NGE\""},
        {"WKT,name,description", ',', Encoding::Windows1252,
         "columns: name = \"name\", point = \"WKT\", notes = \"description\""},
        {"lat,lon,WKT", ',', Encoding::Windows1252,
         "columns: point = \"WKT\"; ignored: \"lat\", \"lon\""},
        {"Name,Latitude,Longitude,Notes,Elevation", ',', Encoding::Windows1252,
         "columns: name = \"Name\", latitude = \"Latitude\", longitude = \"Longitude\", notes = "
         "\"Notes\"; ignored: \"Elevation\""},
        {"Name,Lat,Lon,Name,Lat", ',', Encoding::Windows1252,
         "columns: name = \"Name\", latitude = \"Lat\", longitude = \"Lon\"; ignored: \"Name\", "
         "\"Lat\""},
        {"name,lat,lon,desc,cmt", ',', Encoding::Windows1252,
         "columns: name = \"name\", latitude = \"lat\", longitude = \"lon\", notes = \"desc\", "
         "\"cmt\""},
        {"\"Name\",\"Lat, deg\",Latitude (deg),Longitude [deg],,x", ',', Encoding::Windows1252,
         "columns: name = \"Name\", latitude = \"Latitude (deg)\", longitude = \"Longitude "
         "[deg]\"; ignored: \"Lat, deg\", column 5, \"x\""},
        {"Lat,Lon", ',', Encoding::Windows1252, "columns: latitude = \"Lat\", longitude = \"Lon\""},
        // Read as name, latitude, longitude, notes:
        {"Name,Latitude,Longitude,Notes", ',', Encoding::Windows1252, ""},
        {"\"Name\",\"Lat\",\"Lon\"", ',', Encoding::Windows1252, ""},
        {"Name;Breite;L\xC3\xA4nge;Notizen", ';', Encoding::Utf8, ""},
        {"Titel;Breite;L\xC3\xA4nge;Beschreibung", ';', Encoding::Utf8, ""},
        {"Titel;Breite;L\xC4NGE", ';', Encoding::Windows1252, ""},
        {"Name,Lat,Lon,", ',', Encoding::Windows1252, ""},
        {"Name,Lat,Lon,Alt 2", ',', Encoding::Windows1252, ""},  // a digit: no naming heading
        {"Ort,Hoehe,Zeit", ',', Encoding::Windows1252, ""},      // no coordinates named
        {"Name,Latitude,Notes", ',', Encoding::Windows1252, ""},
        {"Lat;Lon;Name", ',', Encoding::Windows1252, ""},  // one field under the comma
        {"Zurich,47.37,8.54,Lat Lon", ',', Encoding::Windows1252, ""},
        {"", ',', Encoding::Windows1252, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        // The separator is passed in, not guessed: "Lat;Lon;Name" under the comma is a single
        // field, so no layout comes back.
        const std::optional<ColumnLayout> layout =
            MappedColumns(c.heading, c.encoding, c.separator);
        EXPECT_EQ(layout ? ColumnsDescription(*layout) : "", c.description);
    }
}

TEST(ColumnLayout, PlacesEachColumnByItsField) {
    // Column holds the place counted from 0 and the field's text as written: "LON" is field 3.
    // "Name" in field 5 comes after "name" in field 2 and is ignored, while "desc" and "cmt" both
    // go to the notes, in their order. The layout is not const because its ignored columns are
    // cleared further down.
    std::optional<ColumnLayout> layout =
        MappedColumns("ele,Lat,name,LON,desc,Name,cmt", Encoding::Windows1252, ',');
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->name, (Column{2, "name"}));
    EXPECT_EQ(layout->latitude, (Column{1, "Lat"}));
    EXPECT_EQ(layout->longitude, (Column{3, "LON"}));
    EXPECT_EQ(layout->point, std::nullopt);
    EXPECT_EQ(layout->notes, (std::vector<Column>{{4, "desc"}, {6, "cmt"}}));
    EXPECT_EQ(layout->ignored, (std::vector<Column>{{0, "ele"}, {5, "Name"}}));
    EXPECT_EQ(IgnoredColumnsWarning(*layout), "ignored columns: \"ele\", \"Name\"");
    // Without ignored columns the warning is an empty text, so its caller can tell from it whether
    // there is anything to warn about.
    layout->ignored.clear();
    EXPECT_EQ(IgnoredColumnsWarning(*layout), "");
}

// --- Reading the lines under a heading ---------------------------------------

class RecordingReport final : public ReadReport {
  public:
    // Keeps the reports in the order they come, one list per kind, so that a surplus message fails
    // a comparison as well as a missing one. Problem returns nothing: the reader gets no answer
    // that could stop it, unlike with the boxes of the last test.
    void Problem(ReadMessage message) override { problems.push_back(std::move(message)); }
    void Warning(ReadMessage message) override { warnings.push_back(std::move(message)); }
    void Columns(std::string description) override { columns.push_back(std::move(description)); }
    std::vector<ReadMessage> problems;
    std::vector<ReadMessage> warnings;
    std::vector<std::string> columns;
};

struct Reading {
    std::string what;
    Delimiter delimiter;
    std::string bytes;
    std::vector<Record> records;  // names and notes in Windows-1252
    std::vector<ReadMessage> problems;
    std::vector<ReadMessage> warnings;
    std::vector<std::string> columns;
};

// The delimiter is not an argument of the reader, so the choice is made in a local object before
// the read and kept until the end of the function.
void ExpectReading(const Reading& c, const std::string& bytes) {
    SCOPED_TRACE(c.what);
    const DelimiterChoice choice(c.delimiter);
    RecordingReport report;
    // The result is kReadOk for the cases with problems too: a bad cell or a missing coordinate
    // becomes 0 and does not end the read.
    EXPECT_EQ(ReadTextBytesReporting(std::string_view(bytes), "trip.csv", report), kReadOk);
    // ListedRecords takes no argument, so it looks at state that outlives a single read. The cases
    // run one after another and each expects its own records alone; what an earlier read left must
    // not show up.
    EXPECT_EQ(ListedRecords(), c.records);
    EXPECT_EQ(report.problems, c.problems);
    EXPECT_EQ(report.warnings, c.warnings);
    EXPECT_EQ(report.columns, c.columns);
}

TEST(ColumnReading, TakesEachWaypointFromTheColumnsItsHeadingNames) {
    const std::string longName(31, 'L');
    const std::vector<Reading> cases = {
        {"coordinates first",
         Delimiter::Comma,
         "Latitude,Longitude,Name,Description\n47.378177,8.540192 E,Z\xC3\xBCrich HB,Bahnhof\n"
         "-33.8568,-151.2153,Sydney,\n",
         {{"Z\xFCrich HB", 47.378177, 8.540192, "Bahnhof"}, {"Sydney", -33.8568, -151.2153, ""}},
         {},
         {},
         {"columns: name = \"Name\", latitude = \"Latitude\", longitude = \"Longitude\", notes = "
          "\"Description\""}},
        {"a GPS export: its further columns are ignored, and a bare longitude counts as west",
         Delimiter::Comma,
         "name,lat,lon,ele,time,sym,desc\nSummit,46.5,7.9,4158,2026-05-01T10:00:00Z,Flag,Top\n",
         {{"Summit", 46.5, -7.9, "Top"}},
         {},
         {{0, "", "ignored columns: \"ele\", \"time\", \"sym\""},
          {0, "", ReadAsWestText(1, {"line 2 \"Summit\": 7.9"})}},
         {"columns: name = \"name\", latitude = \"lat\", longitude = \"lon\", notes = \"desc\"; "
          "ignored: \"ele\", \"time\", \"sym\""}},
        {"a German sheet: semicolons and decimal commas",
         Delimiter::Semicolon,
         "Breite;L\xC3\xA4nge;Titel;Beschreibung\n50,9413;6,9583 E;K\xC3\xB6ln;Dom\n",
         {{"K\xF6ln", 50.9413, 6.9583, "Dom"}},
         {},
         {},
         {"columns: name = \"Titel\", latitude = \"Breite\", longitude = \"L\xC3\xA4nge\", notes "
          "= \"Beschreibung\""}},
        {"units in parentheses, every notation of the parser",
         Delimiter::Comma,
         "Name,Latitude (deg),Longitude [deg],Elevation (m)\n"
         "Cairo,30 03 N,31 15 E,23\nPeak,\"47\xC2\xB0 22' 36\"\"N\",W 8 32.5,3000\n",
         {{"Cairo", 30.05, 31.25, ""},
          {"Peak", 47 + 22 / 60.0 + 36 / 3600.0, -(8 + 32.5 / 60), ""}},
         {},
         {{0, "", "ignored columns: \"Elevation (m)\""}},
         {"columns: name = \"Name\", latitude = \"Latitude (deg)\", longitude = \"Longitude "
          "[deg]\"; ignored: \"Elevation (m)\""}},
        {"a LibreOffice export under a German locale: quoted decimal commas under the comma",
         Delimiter::Comma,
         "Latitude,Longitude,Name\n\"47,378177\",\"8,540192 E\",Z\xC3\xBCrich HB\n",
         {{"Z\xFCrich HB", 47.378177, 8.540192, ""}},
         {},
         {},
         {"columns: name = \"Name\", latitude = \"Latitude\", longitude = \"Longitude\""}},
        {"two notes columns: the non-empty ones joined",
         Delimiter::Comma,
         "name,lat,lon,desc,cmt\nA,1,-2,x,y\nB,1,-2,,y\nC,1,-2, ,\nD,1,-2\n",
         {{"A", 1, -2, "x; y"}, {"B", 1, -2, "y"}, {"C", 1, -2, ""}, {"D", 1, -2, ""}},
         {},
         {},
         {"columns: name = \"name\", latitude = \"lat\", longitude = \"lon\", notes = \"desc\", "
          "\"cmt\""}},
        {"a duplicate name column: the first counts",
         Delimiter::Comma,
         "Name,Lat,Lon,Name\nFirst,1,-2,Second\n",
         {{"First", 1, -2, ""}},
         {},
         {{0, "", "ignored columns: \"Name\""}},
         {"columns: name = \"Name\", latitude = \"Lat\", longitude = \"Lon\"; ignored: \"Name\""}},
        {"no name column: empty names",
         Delimiter::Comma,
         "lat,lon\n1,-2\n",
         {{"", 1, -2, ""}},
         {},
         {},
         {"columns: latitude = \"lat\", longitude = \"lon\""}},
        {"quoted delimiters, and the notes are one column",
         Delimiter::Comma,
         "Name,Latitude,Longitude,Notes,Elevation\n\"Smith, John\",1,-2,\"x, \"\"y\"\"\",400\n",
         {{"Smith, John", 1, -2, "x, \"y\""}},
         {},
         {{0, "", "ignored columns: \"Elevation\""}},
         {"columns: name = \"Name\", latitude = \"Latitude\", longitude = \"Longitude\", notes = "
          "\"Notes\"; ignored: \"Elevation\""}},
        {"blank lines before the heading, empty rows and blank lines between",
         Delimiter::Comma,
         "\n \nlat,lon,name\n,,\n\n1,-2,A\n",
         {{"A", 1, -2, ""}},
         {},
         {},
         {"columns: name = \"name\", latitude = \"lat\", longitude = \"lon\""}},
        {"names and notes cut and warned about as in the classic layout",
         Delimiter::Comma,
         "lat,lon,name\n1,-2," + longName + "\n1,-2,Snow \xE2\x98\x83\n",
         {{longName.substr(0, 29), 1, -2, ""}, {"Snow ?", 1, -2, ""}},
         {},
         {{2, longName, "name cut to 29 characters"},
          {3, "Snow \xE2\x98\x83",
           "name holds characters that Windows-1252 can not hold; each became \"?\""}},
         {"columns: name = \"name\", latitude = \"lat\", longitude = \"lon\""}},
    };
    for (const Reading& c : cases) ExpectReading(c, c.bytes);
}

TEST(ColumnReading, TakesAWktPointAsLongitudeAndLatitudeSignedAsWktSignsThem) {
    // WKT puts longitude first: POINT (8.540192 47.378177) is latitude 47.378177, longitude
    // 8.540192. A positive longitude means east here, so it is neither turned to west nor warned
    // about. Further numbers are dropped but need Z or ZM before the bracket, so "POINT (1 2 3)"
    // is refused. A refused cell gives one problem and leaves both coordinates at 0, with the name
    // kept. "POINT (200 10)" has the right form, but its longitude 200 exceeds 180.
    const std::vector<Reading> cases = {
        {"a map export, with and without Z",
         Delimiter::Comma,
         "WKT,name,description\n\"POINT (8.540192 47.378177)\",Z\xC3\xBCrich HB,Bahnhof\n"
         "\"POINT Z (-0.1246 51.5007 15.2)\",Big Ben,\n"
         "point(151.2153 -33.8568),Sydney,\n",
         {{"Z\xFCrich HB", 47.378177, 8.540192, "Bahnhof"},
          {"Big Ben", 51.5007, -0.1246, ""},
          {"Sydney", -33.8568, 151.2153, ""}},
         {},
         {},
         {"columns: name = \"name\", point = \"WKT\", notes = \"description\""}},
        {"\".\" is the decimal point under the semicolon too",
         Delimiter::Semicolon,
         "name;WKT\nA;POINT ZM (8.5 47.25 1 2)\n",
         {{"A", 47.25, 8.5, ""}},
         {},
         {},
         {"columns: name = \"name\", point = \"WKT\""}},
        {"the point wins over latitude and longitude columns",
         Delimiter::Comma,
         "lat,lon,WKT,name\n1,2,POINT (3 4),A\n",
         {{"A", 4, 3, ""}},
         {},
         {{0, "", "ignored columns: \"lat\", \"lon\""}},
         {"columns: name = \"name\", point = \"WKT\"; ignored: \"lat\", \"lon\""}},
        {"a cell that is not a point is an error naming the column",
         Delimiter::Comma,
         "WKT,name\n\"LINESTRING (1 2, 3 4)\",Road\n,Empty\nPOINT (1 2 3),Three\n"
         "POINT (1 x),Letter\nPOINT EMPTY,Nothing\nPOINT (200 10),Far\n",
         {{"Road", 0, 0, ""},
          {"Empty", 0, 0, ""},
          {"Three", 0, 0, ""},
          {"Letter", 0, 0, ""},
          {"Nothing", 0, 0, ""},
          {"Far", 0, 0, ""}},
         {{2, "Road", "column \"WKT\": not a POINT: LINESTRING (1 2, 3 4)"},
          {3, "Empty", "column \"WKT\": not a POINT: "},
          {4, "Three", "column \"WKT\": not a POINT: POINT (1 2 3)"},
          {5, "Letter", "column \"WKT\": not a POINT: POINT (1 x)"},
          {6, "Nothing", "column \"WKT\": not a POINT: POINT EMPTY"},
          {7, "Far",
           "column \"WKT\": POINT (200 10) lies beyond 90 degrees of latitude or 180 of "
           "longitude"}},
         {},
         {"columns: name = \"name\", point = \"WKT\""}},
    };
    for (const Reading& c : cases) ExpectReading(c, c.bytes);
}

// A line too short for the last coordinate column gets one problem, not one per missing cell.
// "lon" is field 5, so "Y,1,2,3" with 4 fields is short; its latitude, the 3 in field 4, is kept
// and the longitude becomes 0. "Z,1,2,3,-4" lacks just its notes and raises nothing.
TEST(ColumnReading, NamesTheLineAndTheColumnOfEachProblem) {
    // The cells of a line are judged one by one: "abc" gives latitude 0 and a problem that shows
    // it in capitals, yet the 8 beside it is still read, as west. "W 200" exceeds 180 and becomes
    // 0; it names its side itself, so the west warning does not count it.
    const std::vector<Reading> cases = {
        {"a rejected coordinate cell",
         Delimiter::Semicolon,
         "Titel;Breite;L\xC3\xA4nge;H\xC3\xB6he\nZ\xC3\xBCrich HB;abc;8\nBern;46,9;W 200\n",
         {{"Z\xFCrich HB", 0, -8, ""}, {"Bern", 46.9, 0, ""}},
         {{2, "Z\xC3\xBCrich HB", "column \"Breite\": Invalid data : ABC"},
          {3, "Bern", "column \"L\xC3\xA4nge\": Value for DEG may not exceed 180"}},
         {{0, "", "ignored columns: \"H\xC3\xB6he\""},
          {0, "", ReadAsWestText(1, {"line 2 \"Z\xC3\xBCrich HB\": 8"})}},
         {"columns: name = \"Titel\", latitude = \"Breite\", longitude = \"L\xC3\xA4nge\"; "
          "ignored: \"H\xC3\xB6he\""}},
        {"missing cells: a line problem of their own, without the coordinate's",
         Delimiter::Comma,
         "name,ele,time,lat,lon,desc\nX,1,2\nY,1,2,3\nZ,1,2,3,-4\nLonely\n",
         {{"X", 0, 0, ""}, {"Y", 3, 0, ""}, {"Z", 3, -4, ""}, {"Lonely", 0, 0, ""}},
         {{2, "X", "3 fields; column \"lon\" is field 5"},
          {3, "Y", "4 fields; column \"lon\" is field 5"},
          {5, "Lonely", "1 field; column \"lon\" is field 5"}},
         {{0, "", "ignored columns: \"ele\", \"time\""}},
         {"columns: name = \"name\", latitude = \"lat\", longitude = \"lon\", notes = \"desc\"; "
          "ignored: \"ele\", \"time\""}},
        {"a Windows-1252 file: names shown in UTF-8",
         Delimiter::Comma,
         "lat,lon,name\nx,-2,K\xF6ln\n",
         {{"K\xF6ln", 0, -2, ""}},
         {{2, "K\xC3\xB6ln", "column \"lat\": Invalid data : X"}},
         {},
         {"columns: name = \"name\", latitude = \"lat\", longitude = \"lon\""}},
    };
    for (const Reading& c : cases) ExpectReading(c, c.bytes);
}

// The heading this program writes, a heading that names nothing, a heading
// with a digit and a file without a heading read as before: name, latitude,
// longitude, and the rest of the line as the notes.
TEST(ColumnReading, ReadsOtherFirstLinesAsNameLatitudeLongitudeNotes) {
    const std::vector<Reading> cases = {
        {"the classic heading",
         Delimiter::Comma,
         "Name,Latitude,Longitude,Notes\nA,1,2,x,y\n",
         {{"A", 1, -2, "x,y"}},
         {},
         {{0, "", ReadAsWestText(1, {"line 2 \"A\": 2"})}},
         {}},
        {"a heading with a digit",
         Delimiter::Comma,
         "Name,Lat,Lon,Alt 2\nA,1,2,x,y\n",
         {{"A", 1, -2, "x,y"}},
         {},
         {{0, "", ReadAsWestText(1, {"line 2 \"A\": 2"})}},
         {}},
        {"no heading",
         Delimiter::Comma,
         "Lat,1,2,x,y\n",
         {{"Lat", 1, -2, "x,y"}},
         {},
         {{0, "", ReadAsWestText(1, {"line 1 \"Lat\": 2"})}},
         {}},
        {"a heading that names no coordinates",
         Delimiter::Comma,
         "Ort,Hoehe,Zeit\nA,1,2\n",
         {{"A", 1, -2, ""}},
         {},
         {{0, "", ReadAsWestText(1, {"line 2 \"A\": 2"})}},
         {}},
    };
    for (const Reading& c : cases) ExpectReading(c, c.bytes);
}

TEST(ColumnReading, ReadsTheSpreadsheetsAndExportsAsTheyAre) {
    // The folder is fixed at compile time by a macro.
    const auto file = [](const char* name) {
        return testing::ReadBytes(std::string(ZENTRIP_TEST_DATA_DIR) + "/" + name);
    };
    // The German file has a single notes column by its description, so the "; " in "Kathedrale;
    // UNESCO" stands in the cell itself and is neither a delimiter nor a join of two columns. Both
    // longitudes of the GPS file are bare, hence the count of 2 and the negative values, while the
    // same 8.540192 from a WKT point stays east.
    const std::vector<Reading> cases = {
        {"columns_gps_export_utf8.csv",
         Delimiter::Comma,
         file("columns_gps_export_utf8.csv"),
         {{"Z\xFCrich HB", 47.378177, -8.540192, ""}, {"Sydney Opera", -33.8568, -151.2153, ""}},
         {},
         {{0, "", "ignored columns: \"ele\", \"time\""},
          {0, "",
           ReadAsWestText(
               2, {"line 2 \"Z\xC3\xBCrich HB\": 8.540192", "line 3 \"Sydney Opera\": 151.2153"})}},
         {"columns: name = \"name\", latitude = \"lat\", longitude = \"lon\"; ignored: \"ele\", "
          "\"time\""}},
        {"columns_german_semicolon_windows1252.csv",
         Delimiter::Semicolon,
         file("columns_german_semicolon_windows1252.csv"),
         {{"K\xF6ln Dom", 50.9413, 6.9583, "Kathedrale; UNESCO"},
          {"M\xFCnster", 51.9625, 7.6256, ""}},
         {},
         {{0, "", "ignored columns: \"H\xC3\xB6he (m)\""}},
         {"columns: name = \"Titel\", latitude = \"Breite\", longitude = \"L\xC3\xA4nge\", notes "
          "= \"Beschreibung\"; ignored: \"H\xC3\xB6he (m)\""}},
        {"columns_map_export_wkt_utf8.csv",
         Delimiter::Comma,
         file("columns_map_export_wkt_utf8.csv"),
         {{"Z\xFCrich HB", 47.378177, 8.540192, "Hauptbahnhof"},
          {"Big Ben", 51.5007, -0.1246, "Westminster, London"}},
         {},
         {},
         {"columns: name = \"name\", point = \"WKT\", notes = \"description\""}},
    };
    for (const Reading& c : cases) {
        // Stops with the file's name if there is nothing to read, before the comparisons fail for
        // a less plain reason.
        ASSERT_FALSE(c.bytes.empty()) << c.what;
        ExpectReading(c, c.bytes);
    }
}

// In the window, a line that lacks a column gets the line problem box, and a
// rejected cell the parser's box with the column named.
TEST(ColumnReading, ShowsTheWindowsBoxesAndStopsOnCancel) {
    TempFolder folder;
    const std::string path = folder.Write("trip.csv", "lat,lon,name\n1,x,A\n5\n3,-4,C\n");
    const Box lineProblem{
        "Problem in line 3 of source data file " + path + ": 1 field; column \"lon\" is field 2",
        Buttons::RetryCancel, Icon::None, "Input file error"};
    {
        ScriptedMessageBoxes boxes;
        // No declines the examples, and the read goes on with 0 in place of the longitude.
        boxes.Expect({"column \"lon\": Invalid data : X. Do you want to see examples of valid "
                      "inputs?",
                      Buttons::YesNo, Icon::Stop, "Zentrip Converter"},
                     Answer::No);
        boxes.Expect(lineProblem, Answer::Retry);
        EXPECT_EQ(ReadTextFile(path, boxes), kReadOk);
        EXPECT_EQ(ListedRecords(),
                  (std::vector<Record>{{"A", 1, 0, ""}, {"", 5, 0, ""}, {"C", 3, -4, ""}}));
    }
    ScriptedMessageBoxes boxes;
    // The text of the first box was checked in the read above, so here it gets just an answer.
    boxes.AnswerNext(Answer::No);
    boxes.Expect(lineProblem, Answer::Cancel);
    EXPECT_EQ(ReadTextFile(path, boxes), kReadFailed);
    EXPECT_EQ(ListedRecords(), (std::vector<Record>{{"A", 1, 0, ""}}));
}

}  // namespace
}  // namespace zentrip
