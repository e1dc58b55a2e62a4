/*
 * Recognises the columns of a waypoint text by its heading line and reads the rows below it by
 * that layout. MappedColumns turns the heading into a ColumnLayout, or gives none when no
 * coordinates are named or the columns stand in the classic order. ColumnReader cuts each row into
 * cells it reuses and makes a record in one of two ways: AddQuietRecordOfLine gives back a row it
 * cannot read without a message, and AddRecordOfLine reads any row and tells ColumnProblems what
 * was wrong.
 */
#include "csv/column_layout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "shared_values.h"
#include "text/ascii.h"
#include "text/message_text.h"
#include "text/windows1252.h"
#include "waypoints/field_warnings.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {

namespace {

// The heading is folded before the comparison but the key is not, so a key with a capital, blank,
// hyphen, underscore or dot would never match. In a key with a \x escape, a following letter from
// a to f would be read as part of the escape, so such a key must be split into two literals.
struct KnownName {
    std::string_view key;  // Windows-1252, folded as HeadingKey folds
    HeadingName name;
};

// The names a heading field is recognised by.
constexpr std::array kKnownNames = {
    KnownName{"name", HeadingName::Name},
    KnownName{"title", HeadingName::Name},
    KnownName{"waypoint", HeadingName::Name},
    KnownName{"waypointname", HeadingName::Name},
    KnownName{"wpt", HeadingName::Name},
    KnownName{"ident", HeadingName::Name},
    KnownName{"identifier", HeadingName::Name},
    KnownName{"label", HeadingName::Name},
    KnownName{"titel", HeadingName::Name},
    KnownName{"nom", HeadingName::Name},
    KnownName{"nombre", HeadingName::Name},
    KnownName{"nome", HeadingName::Name},
    KnownName{"naam", HeadingName::Name},
    KnownName{"namn", HeadingName::Name},
    KnownName{"lat", HeadingName::Latitude},
    KnownName{"latitude", HeadingName::Latitude},
    KnownName{"breite", HeadingName::Latitude},
    KnownName{"breitengrad", HeadingName::Latitude},
    KnownName{"latitud", HeadingName::Latitude},
    KnownName{"latitudine", HeadingName::Latitude},
    KnownName{"breedtegraad", HeadingName::Latitude},
    KnownName{"lon", HeadingName::Longitude},
    KnownName{"lng", HeadingName::Longitude},
    KnownName{"long", HeadingName::Longitude},
    KnownName{"longitude", HeadingName::Longitude},
    KnownName{"l\xE4nge", HeadingName::Longitude},
    KnownName{"laenge", HeadingName::Longitude},
    KnownName{"l\xE4ngengrad", HeadingName::Longitude},
    KnownName{"laengengrad", HeadingName::Longitude},
    KnownName{"longitud", HeadingName::Longitude},
    KnownName{"longitudine", HeadingName::Longitude},
    KnownName{"lengtegraad", HeadingName::Longitude},
    KnownName{"notes", HeadingName::Notes},
    KnownName{"note", HeadingName::Notes},
    KnownName{"description", HeadingName::Notes},
    KnownName{"desc", HeadingName::Notes},
    KnownName{"comment", HeadingName::Notes},
    KnownName{"comments", HeadingName::Notes},
    KnownName{"cmt", HeadingName::Notes},
    KnownName{"remarks", HeadingName::Notes},
    KnownName{"remark", HeadingName::Notes},
    KnownName{"beschreibung", HeadingName::Notes},
    KnownName{"kommentar", HeadingName::Notes},
    KnownName{"notiz", HeadingName::Notes},
    KnownName{"notizen", HeadingName::Notes},
    KnownName{"bemerkung", HeadingName::Notes},
    KnownName{"descripci\xF3n", HeadingName::Notes},
    KnownName{"descripcion", HeadingName::Notes},
    KnownName{"commentaire", HeadingName::Notes},
    KnownName{"remarque", HeadingName::Notes},
    KnownName{"omschrijving", HeadingName::Notes},
    KnownName{"wkt", HeadingName::Point},
};

// The lower-case letter of a Windows-1252 upper-case one, else `c` itself.
char LowerCase(char c) {
    // Compared as unsigned, because a plain char may be negative from 0x80 up and would miss the
    // ranges below. Ä, 0xC4, becomes 0xE4.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z') return static_cast<char>(byte + 0x20);
    // À to Þ but ×; Š, Œ, Ž; Ÿ.
    if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return static_cast<char>(byte + 0x20);
    // These three stand only 0x10 before their small letters: Š at 0x8A becomes 0x9A.
    if (byte == 0x8A || byte == 0x8C || byte == 0x8E) return static_cast<char>(byte + 0x10);
    if (byte == 0x9F) return '\xFF';
    return c;
}

// A digit marks a field as data, except in a remark such as "Lat (WGS84)". Both kinds of bracket
// share one depth, and a closing one without an opening is ignored, so the depth never falls below
// zero.
bool HasDigitOutsideParentheses(std::string_view text) {
    int depth = 0;
    for (const char c : text) {
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) --depth;
        if (depth == 0 && c >= '0' && c <= '9') return true;
    }
    return false;
}

// `text` without the parts in parentheses or brackets at its end.
std::string_view WithoutTrailingParentheses(std::string_view text) {
    for (text = TrimBlanks(text); text.ends_with(')') || text.ends_with(']');
         text = TrimBlanks(text)) {
        // Each pass cuts at the last matching opening and so shortens the text, which ends the
        // loop: "Lat (deg) [N]" becomes "Lat (deg)", then "Lat". A closing bracket without its
        // opening is left as it is.
        const std::size_t opening = text.rfind(text.back() == ')' ? '(' : '[');
        if (opening == std::string_view::npos) break;
        text = text.substr(0, opening);
    }
    return text;
}

// Folds the spellings of a heading into one key: "Way-Point Name (WGS84)" gives "waypointname". A
// field of nothing but a remark gives an empty key, which matches no known name.
std::string HeadingKey(std::string_view text) {
    std::string key;
    for (const char c : WithoutTrailingParentheses(text))
        if (c != ' ' && c != '-' && c != '_' && c != '.') key += LowerCase(c);
    return key;
}

// A heading field as the file shows it, for messages: UTF-8, without outer blanks.
std::string Shown(std::string_view text, Encoding encoding) {
    text = TrimBlanks(text);
    return encoding == Encoding::Utf8 ? std::string(text) : Windows1252ToUtf8(text);
}

std::string Quoted(const Column& column) {
    // Fields count from 0 but are shown from 1: field 2 without a heading is "column 3".
    if (column.heading.empty()) return "column " + std::to_string(column.field + 1);
    return "\"" + column.heading + "\"";
}

std::string QuotedList(const std::vector<Column>& columns) {
    std::string list;
    for (const Column& column : columns) list += (list.empty() ? "" : ", ") + Quoted(column);
    return list;
}

struct HeadingField {
    Column column;
    HeadingName name;
};

// The fields of a heading line; empty when one holds a digit outside
// parentheses or brackets.
std::vector<HeadingField> HeadingFields(std::string_view line, Encoding encoding, char separator) {
    std::vector<HeadingField> fields;
    // Scratch space that `text` and its decoded form may point into; both are used up before the
    // next field overwrites it.
    std::string unquoting, decoding;
    for (std::size_t start = 0; start != kLineEnd;) {
        const Cut cut = CutField(line, start, separator);
        const std::string_view text = Unquoted(cut.field, unquoting);
        const std::optional<HeadingName> name =
            NameOfHeadingField(InWindows1252(text, encoding, decoding));
        // One field with a digit rejects the whole line, so a row such as "Home,47.3,8.5" is not
        // taken for a heading.
        if (!name) return {};
        // The size before the push is the field's own position, counted from 0.
        fields.push_back({{fields.size(), Shown(text, encoding)}, *name});
        start = cut.next;
    }
    return fields;
}

bool Names(const std::vector<HeadingField>& fields, HeadingName name) {
    return std::any_of(fields.begin(), fields.end(),
                       [name](const HeadingField& field) { return field.name == name; });
}

// Name, latitude, longitude and perhaps notes, in that order, and nothing
// more than columns without a heading after them.
bool IsClassic(std::vector<HeadingField> fields) {
    // Works on its own copy, since it drops fields. "Name,Lat,Lon,," shrinks to three fields and
    // is classic; "Name,Lat,Lon,Elevation" keeps its fourth, which is not notes, and is not.
    while (!fields.empty() && fields.back().name == HeadingName::None &&
           fields.back().column.heading.empty())
        fields.pop_back();
    constexpr std::array classic = {HeadingName::Name, HeadingName::Latitude,
                                    HeadingName::Longitude, HeadingName::Notes};
    if (fields.size() < 3 || fields.size() > classic.size()) return false;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name != classic[i]) return false;
    return true;
}

// Where a column named `name` goes in `layout`, when it is the first of its
// name; none for the notes and the columns ignored. With a point column the
// latitude and longitude columns are ignored.
std::optional<Column>* PlaceOf(HeadingName name, bool point, ColumnLayout& layout) {
    switch (name) {
        case HeadingName::Name:
            return &layout.name;
        case HeadingName::Point:
            return &layout.point;
        case HeadingName::Latitude:
            return point ? nullptr : &layout.latitude;
        case HeadingName::Longitude:
            return point ? nullptr : &layout.longitude;
        default:
            return nullptr;
    }
}

ColumnLayout LayoutOf(std::vector<HeadingField> fields) {
    ColumnLayout layout;
    // Looked up over all fields before the loop, so that a latitude column to the left of the
    // point column is ignored too.
    const bool point = Names(fields, HeadingName::Point);
    for (HeadingField& field : fields) {
        if (field.name == HeadingName::Notes) {
            layout.notes.push_back(std::move(field.column));
            continue;
        }
        // The first column of a name takes the place and later ones are ignored, so a second
        // "Name" is listed, not read. Notes columns are all kept, in file order. Each field is
        // moved to exactly one of these places.
        std::optional<Column>* place = PlaceOf(field.name, point, layout);
        if (place && !*place)
            *place = std::move(field.column);
        else
            layout.ignored.push_back(std::move(field.column));
    }
    return layout;
}

// Whether making `before` a name or notes `width` wide brings a warning.
bool Changes(std::string_view before, std::string_view text, std::size_t width) {
    // Only answers the question; the quiet path uses it to give a row back, and the warning itself
    // comes from WarnOfChanges.
    return GainedMarks(before, text) || IsCut(text, width);
}

std::string FieldCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " field" : " fields");
}

// The numbers of a WKT point, `POINT (x y)`, `POINT Z (x y z)`, `POINT M
// (x y m)` or `POINT ZM (x y z m)`, any letter case: longitude x and
// latitude y, "." their decimal point.
class PointText {
  public:
    explicit PointText(std::string_view text) : text_(TrimBlanks(text)) {}

    // Each step consumes the front of `text_`, so the order of the calls is the grammar and one
    // object reads once. "POINT Z (8.5 47.4 400)" gives longitude 8.5 and latitude 47.4 and drops
    // 400. After false the arguments may already hold numbers, so a caller must not use them.
    bool Read(double& longitude, double& latitude) {
        if (!Word("POINT")) return false;
        std::size_t numbers = 2;
        if (Word("ZM"))
            numbers = 4;
        else if (Word("Z") || Word("M"))
            numbers = 3;
        if (!Symbol('(') || !Number(longitude) || !Number(latitude)) return false;
        // Two numbers are read by now; the loop drops the one or two left, so that the closing
        // parenthesis must come next.
        for (double ignored = 0; numbers > 2; --numbers)
            if (!Number(ignored)) return false;
        return Symbol(')') && TrimBlanks(text_).empty();
    }

  private:
    // Moves `text_` only on a match, so a failed try leaves the text for the next word. The word
    // must end at a blank, a parenthesis or the end of the text: "POINTZ (" is not read as POINT.
    bool Word(std::string_view word) {
        const std::string_view text = TrimBlanks(text_);
        if (text.size() < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (LowerCase(text[i]) != LowerCase(word[i])) return false;
        const std::string_view rest = text.substr(word.size());
        if (!rest.empty() && rest.front() != ' ' && rest.front() != '(') return false;
        text_ = rest;
        return true;
    }
    bool Symbol(char c) {
        text_ = TrimBlanks(text_);
        if (!text_.starts_with(c)) return false;
        text_.remove_prefix(1);
        return true;
    }
    bool Number(double& value) {
        text_ = TrimBlanks(text_);
        const char* end = text_.data() + text_.size();
        const auto [stop, error] = std::from_chars(text_.data(), end, value);
        // from_chars also accepts "inf" and "nan", which are no coordinates.
        if (error != std::errc{} || !std::isfinite(value)) return false;
        // Without this test "8,5" would pass as 8, with the rest left over for the next number.
        if (stop != end && *stop != ' ' && *stop != ')') return false;
        text_.remove_prefix(static_cast<std::size_t>(stop - text_.data()));
        return true;
    }

    std::string_view text_;
};

}  // namespace

std::optional<HeadingName> NameOfHeadingField(std::string_view text) {
    // None and an empty result differ: "Elevation" is a heading nobody knows and gives None, while
    // "47.5" is data and gives no value, which makes HeadingFields give up the line.
    if (HasDigitOutsideParentheses(text)) return std::nullopt;
    const std::string key = HeadingKey(text);
    for (const KnownName& known : kKnownNames)
        if (known.key == key) return known.name;
    return HeadingName::None;
}

std::optional<ColumnLayout> MappedColumns(std::string_view line, Encoding encoding,
                                          char separator) {
    std::vector<HeadingField> fields = HeadingFields(line, encoding, separator);
    const bool coordinates =
        Names(fields, HeadingName::Point) ||
        (Names(fields, HeadingName::Latitude) && Names(fields, HeadingName::Longitude));
    // A line rejected as a heading has no fields and so ends here as well. IsClassic gets a copy,
    // so the fields are still whole for LayoutOf.
    if (!coordinates || IsClassic(fields)) return std::nullopt;
    return LayoutOf(std::move(fields));
}

std::string ColumnsDescription(const ColumnLayout& layout) {
    std::string text;
    // The first entry opens the text and later ones follow a comma, as in: columns: name =
    // "Title", point = "WKT"; ignored: "Elevation".
    const auto add = [&text](std::string_view what, const std::string& columns) {
        text += (text.empty() ? "columns: " : ", ") + std::string(what) + " = " + columns;
    };
    if (layout.name) add("name", Quoted(*layout.name));
    if (layout.point) add("point", Quoted(*layout.point));
    if (layout.latitude) add("latitude", Quoted(*layout.latitude));
    if (layout.longitude) add("longitude", Quoted(*layout.longitude));
    if (!layout.notes.empty()) add("notes", QuotedList(layout.notes));
    if (!layout.ignored.empty()) text += "; ignored: " + QuotedList(layout.ignored);
    return text;
}

std::string IgnoredColumnsWarning(const ColumnLayout& layout) {
    if (layout.ignored.empty()) return {};
    return "ignored columns: " + QuotedList(layout.ignored);
}

// --- ColumnProblems --------------------------------------------------------

void ColumnProblems::Columns(const ColumnLayout& layout) {
    // The choice of columns goes to a report only; with boxes alone it is not shown.
    if (!report_) return;
    report_->Columns(ColumnsDescription(layout));
    if (std::string warning = IgnoredColumnsWarning(layout); !warning.empty())
        report_->Warning({0, {}, std::move(warning)});
}

// With boxes the user is asked, and a report given beside them learns what
// the boxes showed; with a report alone, reading goes on as after Retry.
bool ColumnProblems::LineProblem(std::size_t line, std::string name, std::string text) {
    // Copies both texts, because the box below needs them again.
    if (report_) report_->Problem({line, name, text});
    if (!boxes_) return true;
    const std::string named = name.empty() ? "" : QuotedText(name) + ": ";
    const Box problem{"Problem in line " + std::to_string(line) + " of source data file " + path_ +
                          ": " + named + text,
                      Buttons::RetryCancel, Icon::None, "Input file error"};
    return boxes_->Show(problem) != Answer::Cancel;
}

// Returns nothing, so unlike LineProblem it cannot stop the reading: the row goes on with the
// value the parser gave.
void ColumnProblems::CoordinateProblem(std::size_t line, std::string name, std::string text) {
    if (report_) report_->Problem({line, std::move(name), text});
    if (boxes_) ShowInputFormatHelp(text, *boxes_);
}

void ColumnProblems::PointProblem(std::size_t line, std::string name, std::string text) {
    if (report_) report_->Problem({line, std::move(name), text});
    if (boxes_)
        boxes_->Show(InfoBox("Problem in line " + std::to_string(line) + " of source data file " +
                             path_ + ": " + text));
}

void ColumnProblems::Warning(std::size_t line, std::string name, std::string text) {
    // Warnings open no box; without a report they are dropped.
    if (report_) report_->Warning({line, std::move(name), std::move(text)});
}

// --- ColumnReader ----------------------------------------------------------

ColumnReader::ColumnReader(const ColumnLayout& layout, Encoding encoding,
                           const TextDialect& dialect, ColumnProblems& problems,
                           LongitudeReadings& longitudes)
    : layout_(layout),
      encoding_(encoding),
      dialect_(dialect),
      separator_(dialect.FieldSeparator()),
      problems_(problems),
      longitudes_(longitudes),
      needed_(layout.point ? &*layout.point : nullptr) {
    // Finds the rightmost column in use, since cells beyond it need not be cut. With the name in
    // field 0, notes in 2 and coordinates in 3 and 4, five cells are enough.
    for (const auto* column : {&layout.name, &layout.latitude, &layout.longitude, &layout.point})
        if (*column) lastField_ = std::max(lastField_, (*column)->field);
    for (const Column& column : layout.notes) lastField_ = std::max(lastField_, column.field);
    // The coordinate further right is the one a row must reach, as the other is then there too.
    // `needed_` points into the caller's layout, which must therefore outlive this reader and stay
    // unchanged.
    if (!needed_) {
        // A layout names a point, or a latitude and a longitude.
        needed_ = layout.latitude->field > layout.longitude->field ? &*layout.latitude
                                                                   : &*layout.longitude;
    }
    fields_.resize(lastField_ + 1);
}

// Overwrites the cells of the row before and stops when all are filled, so the count is capped: a
// row of 20 fields gives 5 when five cells are kept. Cells from `cut_` on still hold an older row
// and must not be read.
std::size_t ColumnReader::CutFields(std::string_view line) {
    cut_ = 0;
    for (std::size_t start = 0; start != kLineEnd && cut_ < fields_.size(); ++cut_) {
        const Cut cut = CutField(line, start, separator_);
        fields_[cut_] = cut.field;
        start = cut.next;
    }
    return cut_;
}

// A null result means the row ended before this column; an empty cell is still a cell.
const Field* ColumnReader::Cell(const Column& column) const {
    return column.field < cut_ ? &fields_[column.field] : nullptr;
}

const Field* ColumnReader::Cell(const std::optional<Column>& column) const {
    return column ? Cell(*column) : nullptr;
}

std::string ColumnReader::NameShown() const {
    const Field* name = Cell(layout_.name);
    return name ? ShownUtf8(*name, encoding_) : std::string();
}

double ColumnReader::Coordinate(const Column& column, bool latitude, std::size_t line) {
    // Reached when the user, or a report without boxes, let a short row pass: the missing
    // coordinate becomes 0.
    if (column.field >= cut_) return 0.0;
    const Field& cell = fields_[column.field];
    // The raw cell is tried first. NaN means it is not a plain number, and the slower way below
    // unquotes it and can say what is wrong.
    const double plain = PlainCoordinate(cell.text, latitude, dialect_);
    if (!std::isnan(plain)) return latitude ? plain : RuledLongitude(plain, cell.text, cell, line);
    std::string unquoting;
    std::string_view unquoted = Unquoted(cell, unquoting);
    // A quoted "47,378177" under the comma has a decimal comma, as in the
    // classic layout.
    std::optional<std::string> point;
    // `point` stands outside the condition because `unquoted` goes on to point into it. Only a
    // quoted cell can hold such a number here, as an unquoted one was already cut at its comma.
    if (cell.quoted && dialect_.delimiter == Delimiter::Comma &&
        (point = DecimalCommaAsPoint(unquoted)))
        unquoted = *point;
    const std::string text = CoordinateText(unquoted, encoding_);
    std::string rejection;
    const double value = latitude ? ParseLatitude(text, rejection, dialect_)
                                  : ParseCoordinate(text, rejection, dialect_);
    // A rejection is reported but does not end the row, and the value the parser returned is still
    // used.
    if (!rejection.empty())
        problems_.CoordinateProblem(line, NameShown(),
                                    "column " + Quoted(column) + ": " + rejection);
    return latitude ? value : RuledLongitude(value, text, cell, line);
}

// The longitude `longitude` read from `text` of `cell` under the rule.
double ColumnReader::RuledLongitude(double longitude, std::string_view text, const Field& cell,
                                    std::size_t line) {
    // The example is handed over as a function, so its texts are made only if Rule calls it.
    return longitudes_.Rule(longitude, text, line, [&] {
        return WestExample{NameShown(), ShownUtf8(cell, encoding_)};
    });
}

void ColumnReader::Point(std::size_t line, double& latitude, double& longitude) {
    // Set before anything can fail, and the numbers are read into locals, so a missing, unreadable
    // or out-of-range point leaves 0 and 0 and never half a point.
    latitude = longitude = 0.0;
    const Field* cell = Cell(layout_.point);
    if (!cell) return;
    std::string unquoting;
    const std::string_view text = Unquoted(*cell, unquoting);
    double x = 0, y = 0;
    if (!PointText(text).Read(x, y)) {
        problems_.PointProblem(
            line, NameShown(),
            "column " + Quoted(*layout_.point) + ": not a POINT: " + Shown(text, encoding_));
        return;
    }
    // WKT gives x first, so the longitude is checked as x and the latitude as y: "POINT (8.5 95)"
    // is refused for its 95.
    if (std::fabs(y) > kMaxLatitude || std::fabs(x) > kMaxCoordinate) {
        problems_.PointProblem(line, NameShown(),
                               "column " + Quoted(*layout_.point) + ": " + Shown(text, encoding_) +
                                   " lies beyond 90 degrees of latitude or 180 of longitude");
        return;
    }
    latitude = y;
    longitude = x;
}

// The result may point into `joined` or into the cell, so the caller must keep both while using
// it. With several columns, missing and blank cells leave no separator behind: "Hut", " " and
// "open" become "Hut; open". A single column is passed on with its blanks.
std::string_view ColumnReader::NotesText(std::string& joined) const {
    // One column's notes are its cell as the classic layout's are.
    if (layout_.notes.size() == 1) {
        const Field* cell = Cell(layout_.notes.front());
        return cell ? Unquoted(*cell, joined) : std::string_view();
    }
    joined.clear();
    std::string unquoting;
    for (const Column& column : layout_.notes) {
        const Field* cell = Cell(column);
        if (!cell) continue;
        const std::string_view text = Unquoted(*cell, unquoting);
        if (TrimBlanks(text).empty()) continue;
        if (!joined.empty()) joined += "; ";
        joined += text;
    }
    return joined;
}

// The views in `texts` may point into its own scratch strings, so it must stay where it is once
// filled. Each text has a scratch string of its own, since the later ones would otherwise
// overwrite the earlier. A missing name cell gives an empty name.
void ColumnReader::MakeTexts(Texts& texts) const {
    const Field* nameCell = Cell(layout_.name);
    texts.nameBefore = nameCell ? Unquoted(*nameCell, texts.unquoting) : "";
    texts.name = InWindows1252(texts.nameBefore, encoding_, texts.nameScratch);
    texts.notesBefore = NotesText(texts.notesJoined);
    texts.notes = InWindows1252(texts.notesBefore, encoding_, texts.notesScratch);
}

void ColumnReader::WarnOfChanges(std::size_t line, std::string_view before, std::string_view text,
                                 std::size_t width, std::string_view what) {
    const auto marks = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
    // A text that is still the file's own bytes gained no "?".
    if (text.data() != before.data() && marks(text) > marks(before))
        problems_.Warning(line, NameShown(), waypoints::ReplacedCharactersWarning(what));
    if (IsCut(text, width))
        problems_.Warning(line, NameShown(), waypoints::CutWarning(what, width - 1));
}

// Reads the cells without looking at `cut_`, so the caller must first make sure that the row
// reaches `needed_`. It shows no message; false only says that this row needs the full path.
bool ColumnReader::QuietCoordinates(double& latitude, double& longitude) const {
    if (layout_.point) {
        std::string unquoting;
        // Longitude is passed first, the order of a WKT point.
        return PointText(Unquoted(fields_[layout_.point->field], unquoting))
                   .Read(longitude, latitude) &&
               std::fabs(latitude) <= kMaxLatitude && std::fabs(longitude) <= kMaxCoordinate;
    }
    const Field& latitudeCell = fields_[layout_.latitude->field];
    const Field& longitudeCell = fields_[layout_.longitude->field];
    latitude = PlainCoordinate(latitudeCell.text, true, dialect_);
    longitude = PlainCoordinate(longitudeCell.text, false, dialect_);
    return !std::isnan(latitude) && !std::isnan(longitude);
}

bool ColumnReader::AddQuietRecordOfLine(std::size_t n) {
    const std::string_view line = waypoints::Line(n);
    if (n == 1 || IsEmptyRow(line, separator_)) return true;
    double latitude = 0, longitude = 0;
    // The count is tested first, because QuietCoordinates would otherwise read cells left over
    // from an earlier row.
    if (CutFields(line) <= needed_->field || !QuietCoordinates(latitude, longitude)) return false;
    Texts texts;
    MakeTexts(texts);
    if (Changes(texts.nameBefore, texts.name, G_NameLength) ||
        Changes(texts.notesBefore, texts.notes, G_NotesLength))
        return false;
    // The rule only now, when the record is sure to be made here.
    if (!layout_.point) {
        const Field& cell = fields_[layout_.longitude->field];
        longitude = RuledLongitude(longitude, cell.text, cell, waypoints::PhysicalLine(n));
    }
    waypoints::AddPaddedRecord(texts.name, latitude, longitude, texts.notes,
                               waypoints::PhysicalLine(n));
    return true;
}

// Gives false only when the user cancels at a row that is too short. Bad coordinates, replaced
// characters and cut texts are reported, and the record is still added.
bool ColumnReader::AddRecordOfLine(std::size_t n) {
    const std::string_view line = waypoints::Line(n);
    if (n == 1 || IsEmptyRow(line, separator_)) return true;
    const std::size_t physical = waypoints::PhysicalLine(n);
    const std::size_t count = CutFields(line);
    // With the needed column in field 4, a row of three cells is reported as "3 fields" with the
    // column as "field 5". Going on from there reads each missing cell as 0 or as empty text.
    if (count <= needed_->field &&
        !problems_.LineProblem(physical, NameShown(),
                               FieldCount(count) + "; column " + Quoted(*needed_) + " is field " +
                                   std::to_string(needed_->field + 1)))
        return false;

    double latitude = 0, longitude = 0;
    if (layout_.point) {
        Point(physical, latitude, longitude);
    } else {
        latitude = Coordinate(*layout_.latitude, true, physical);
        longitude = Coordinate(*layout_.longitude, false, physical);
    }

    Texts texts;
    MakeTexts(texts);
    // Compares the texts as cut from the file with those about to be stored, so the warnings tell
    // of exactly what this record loses.
    WarnOfChanges(physical, texts.nameBefore, texts.name, G_NameLength, "name");
    WarnOfChanges(physical, texts.notesBefore, texts.notes, G_NotesLength, "notes");
    waypoints::AddPaddedRecord(texts.name, latitude, longitude, texts.notes, physical);
    return true;
}

}  // namespace zentrip
