#pragma once

// A heading row that names its columns: spreadsheets and map exports with
// the coordinates first, with more columns, or with a WKT point, read by
// the names in their heading. The text reader asks MappedColumns about the
// first non-blank line of a file; when it gives a layout, every line after
// is read by a ColumnReader instead of as name, latitude, longitude, notes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/coordinate_parser.h"
#include "csv/longitude_rule.h"
#include "csv/read_report.h"
#include "csv/text_dialect.h"
#include "csv/text_fields.h"
#include "platform/message_boxes.h"

namespace zentrip {

// What a field of a heading names.
enum class HeadingName { None, Name, Latitude, Longitude, Notes, Point };

// What the heading field `text` (Windows-1252, without its quotes) names:
// compared without letter case (Windows-1252 letters included), without
// blanks, "-", "_" and ".", and without a trailing part in parentheses or
// brackets ("Latitude (deg)", "Länge [°]"). Empty when it holds a digit
// outside parentheses or brackets, which no heading field does.
std::optional<HeadingName> NameOfHeadingField(std::string_view text);

// A column of the heading: its place among the fields of a line, from 0,
// and its heading as the file shows it (UTF-8, without quotes and outer
// blanks).
struct Column {
    std::size_t field = 0;
    std::string heading;

    friend bool operator==(const Column&, const Column&) = default;
};

// The columns a waypoint takes its fields from. The first name, latitude,
// longitude and point column count; a point column (WKT) wins over the
// latitude and longitude. Every other column is ignored.
struct ColumnLayout {
    std::optional<Column> name;
    std::optional<Column> latitude;
    std::optional<Column> longitude;
    std::optional<Column> point;
    std::vector<Column> notes;    // all of them, joined with "; " in this order
    std::vector<Column> ignored;  // in heading order

    friend bool operator==(const ColumnLayout&, const ColumnLayout&) = default;
};

// The layout that `line`, a file's first non-blank line (trimmed, in
// `encoding`), names: a heading whose fields name a latitude and a
// longitude, or a WKT point, and hold no digit outside parentheses or
// brackets. Empty for any other line, and for the heading this program
// writes (name, latitude, longitude and perhaps notes, in that order and
// no more), which are read as name, latitude, longitude, notes.
std::optional<ColumnLayout> MappedColumns(std::string_view line, Encoding encoding, char separator);

// The layout in one line, for --check and the window:
// `columns: name = "Titel", latitude = "Breite", longitude = "Länge",
// notes = "Beschreibung"; ignored: "ele", "time"`.
std::string ColumnsDescription(const ColumnLayout& layout);

// `ignored columns: "ele", "time", "sym"`; empty when none is ignored.
std::string IgnoredColumnsWarning(const ColumnLayout& layout);

// Where the reading by columns tells its problems: to the user's boxes, as
// the window shows them, or to a report, each with its physical line and
// the waypoint's name (UTF-8).
class ColumnProblems {
  public:
    ColumnProblems(MessageBoxes* boxes, ReadReport* report, const std::string& path)
        : boxes_(boxes), report_(report), path_(path) {}

    // The layout once a file, and the warning of its ignored columns.
    void Columns(const ColumnLayout& layout);
    // A line that lacks a column; false when the user cancelled.
    bool LineProblem(std::size_t line, std::string name, std::string text);
    // A coordinate cell the parser rejected, with the parser's box.
    void CoordinateProblem(std::size_t line, std::string name, std::string text);
    // A WKT cell that holds no point.
    void PointProblem(std::size_t line, std::string name, std::string text);
    // A change made without an error; nothing for boxes.
    void Warning(std::size_t line, std::string name, std::string text);

  private:
    MessageBoxes* boxes_;
    ReadReport* report_;
    const std::string& path_;
};

// Makes the waypoint records of the lines of the waypoint list by a layout.
class ColumnReader {
  public:
    // `layout` is one that MappedColumns gave: it names a point, or a
    // latitude and a longitude. Fields are cut at the dialect's field
    // separator; a longitude column's side follows the rule of `longitudes`
    // (a WKT point is signed).
    ColumnReader(const ColumnLayout& layout, Encoding encoding, const TextDialect& dialect,
                 ColumnProblems& problems, LongitudeReadings& longitudes);

    // Makes the record of line n of the waypoint list after its problems;
    // line 1, the heading, and empty rows make none. False when the user
    // cancelled.
    bool AddRecordOfLine(std::size_t n);
    // Makes the record of line n as AddRecordOfLine makes it, when that
    // brings no problem or warning (plain coordinates, a name and notes kept
    // whole); false, making nothing, when it might.
    bool AddQuietRecordOfLine(std::size_t n);

  private:
    // The fields of `line` up to the last column read; how many it has
    // when it has fewer.
    std::size_t CutFields(std::string_view line);
    // A column's cell in the line last cut, when the line has it.
    const Field* Cell(const Column& column) const;
    const Field* Cell(const std::optional<Column>& column) const;
    std::string NameShown() const;
    double Coordinate(const Column& column, bool latitude, std::size_t line);
    double RuledLongitude(double longitude, std::string_view text, const Field& cell,
                          std::size_t line);
    void Point(std::size_t line, double& latitude, double& longitude);
    bool QuietCoordinates(double& latitude, double& longitude) const;
    std::string_view NotesText(std::string& scratch) const;
    // The name and notes of the line last cut, as the file has them and as
    // the database holds them; the views point into the scratch strings.
    struct Texts {
        std::string unquoting, nameScratch, notesScratch, notesJoined;
        std::string_view nameBefore, name, notesBefore, notes;
    };
    void MakeTexts(Texts& texts) const;
    void WarnOfChanges(std::size_t line, std::string_view before, std::string_view text,
                       std::size_t width, std::string_view what);

    const ColumnLayout& layout_;
    Encoding encoding_;
    TextDialect dialect_;
    char separator_;
    ColumnProblems& problems_;
    LongitudeReadings& longitudes_;
    std::size_t lastField_ = 0;  // the last field any column reads
    const Column* needed_;       // the coordinate column that lies furthest right
    std::vector<Field> fields_;  // room for the fields up to lastField_
    std::size_t cut_ = 0;        // how many of them the line last cut has
};

}  // namespace zentrip
