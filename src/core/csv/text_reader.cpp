#include "csv/text_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "csv/coordinate_parser.h"
#include "csv/delimiter.h"
#include "csv/read_report.h"
#include "platform/file_access.h"
#include "shared_values.h"
#include "text/message_text.h"
#include "text/windows1252.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool HasNonAscii(std::string_view bytes) {
    return !IsAscii(bytes);
}

// A file saved as UTF-8 (with its byte-order mark, or valid UTF-8 with
// characters beyond ASCII) is UTF-8; any other is Windows-1252.
Encoding EncodingOf(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark)) return Encoding::Utf8;
    return Utf8KindOf(bytes) == Utf8Kind::BeyondAscii ? Encoding::Utf8 : Encoding::Windows1252;
}

std::string LineProblemText(std::size_t n, const std::string& path) {
    return "Problem in line " + std::to_string(n) + " of source data file " + path +
           ".  Please make sure that you selected to correct delimiter in the options setting.";
}

// A longitude that names east ("E 31 15", "+31.25", "31 15 E") keeps its sign.
bool NamesEast(std::string_view longitude) {
    const std::string_view text = Trim(longitude);
    if (text.empty()) return false;
    const auto upper = [](char c) { return c == 'e' ? 'E' : c; };
    return upper(text.front()) == 'E' || text.front() == '+' || upper(text.back()) == 'E';
}

// A field as it stands in the line: a quoted one without its quotes, its
// doubled quotes not yet read as one.
struct Field {
    std::string_view text;
    bool quoted = false;
};

// A field, and where the next one starts: npos when it runs to the end of
// the line.
struct Cut {
    Field field;
    std::size_t next;
};

constexpr auto kEnd = std::string_view::npos;

// The field that starts at `start`. One that begins with a quote runs to the
// next quote that is not doubled and is followed by the separator or the end
// of the line; without such a quote it is an ordinary field, which runs to
// the next separator.
Cut CutField(std::string_view line, std::size_t start, char separator) {
    if (start < line.size() && line[start] == '"') {
        for (std::size_t i = start + 1; i < line.size(); ++i) {
            if (line[i] != '"') continue;
            const std::size_t after = i + 1;
            if (after < line.size() && line[after] == '"') {
                i = after;  // a doubled quote
                continue;
            }
            const Field quoted{line.substr(start + 1, i - start - 1), true};
            if (after == line.size()) return {quoted, kEnd};
            if (line[after] == separator) return {quoted, after + 1};
        }
    }
    const std::size_t end = line.find(separator, start);
    if (end == kEnd) return {{line.substr(start), false}, kEnd};
    return {{line.substr(start, end - start), false}, end + 1};
}

bool AllQuotesDoubled(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '"' && (++i == text.size() || text[i] != '"')) return false;
    return true;
}

// The notes, the rest of the line, are quoted when they begin and end with
// a quote and every quote between is doubled.
Field NotesField(std::string_view rest) {
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        const std::string_view inner = rest.substr(1, rest.size() - 2);
        if (AllQuotesDoubled(inner)) return {inner, true};
    }
    return {rest, false};
}

struct Fields {
    std::size_t count = 0;  // 1 to 4
    Field name;
    Field latitude;  // present from three fields on
    Field longitude;
    Field notes;
};

// Cuts a line into its first three fields and the notes. A line of one or
// two fields has no latitude, and its last field is the longitude; the one
// field of a line is its name as well. Each field is put in its place once:
// clearing them all first cost as much as cutting them.
Fields SplitFields(std::string_view line) {
    const char separator = FieldSeparator();
    const Cut first = CutField(line, 0, separator);
    if (first.next == kEnd) return {1, first.field, {}, first.field, {}};
    const Cut second = CutField(line, first.next, separator);
    if (second.next == kEnd) return {2, first.field, {}, second.field, {}};
    const Cut third = CutField(line, second.next, separator);
    if (third.next == kEnd) return {3, first.field, second.field, third.field, {}};
    return {4, first.field, second.field, third.field, NotesField(line.substr(third.next))};
}

bool HasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A spreadsheet's heading row ("Name,Latitude,Longitude,Notes").
bool IsHeadingRow(const Fields& fields) {
    return fields.count >= 3 && !HasDigit(fields.latitude.text) && !HasDigit(fields.longitude.text);
}

// A spreadsheet's empty row (",,,").
bool IsEmptyRow(std::string_view line) {
    const char separator = FieldSeparator();
    return std::all_of(line.begin(), line.end(),
                       [separator](char c) { return c == ' ' || c == separator; });
}

// Whether line n makes a record: neither an empty row nor a heading row,
// which the first line may be.
bool MakesRecord(std::size_t n, std::string_view line, const Fields& fields) {
    return !IsEmptyRow(line) && !(n == 1 && IsHeadingRow(fields));
}

// The field's text, a quoted field's doubled quotes read as one.
std::string_view Unquoted(const Field& field, std::string& scratch) {
    if (!field.quoted || field.text.find('"') == kEnd) return field.text;
    scratch.clear();
    for (std::size_t i = 0; i < field.text.size(); ++i) {
        scratch += field.text[i];
        if (field.text[i] == '"' && i + 1 < field.text.size() && field.text[i + 1] == '"') ++i;
    }
    return scratch;
}

// A name or notes text in Windows-1252, as the waypoint list holds it.
std::string_view NameOrNotes(const Field& field, Encoding encoding, std::string& scratch) {
    const std::string_view text = Unquoted(field, scratch);
    if (encoding == Encoding::Windows1252 || !HasNonAscii(text)) return text;
    AssignUtf8AsWindows1252(scratch, text);
    return scratch;
}

// Whether a coordinate text holds bytes beyond ASCII or the marks ' and ",
// in one pass over its few bytes.
bool HasNonAsciiOrMarks(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || c == '\'' || c == '"';
    });
}

// A coordinate field's text as the parser takes it (see CoordinateText).
// Plain ASCII without marks, the usual case, is that text already.
std::string_view Coordinate(const Field& field, Encoding encoding, std::string& scratch) {
    // A field without quotes is its own unquoted text.
    if (!HasNonAsciiOrMarks(field.text)) return field.text;
    const std::string_view text = Unquoted(field, scratch);
    if (!HasNonAsciiOrMarks(text)) return text;
    std::string marksAsBlanks = CoordinateText(text, encoding);
    scratch = std::move(marksAsBlanks);
    return scratch;
}

// The value of a coordinate field, and its coordinate text. The usual
// field, a plain decimal number or plain degrees, minutes and seconds with a
// hemisphere letter, is its own coordinate text (it holds no quote, mark or
// byte beyond ASCII) and is read straight, without looking for them first.
struct FieldCoordinate {
    std::string_view text;
    double plain;  // the value of a usual coordinate, else NaN
};

FieldCoordinate CoordinateOfField(const Field& field, bool latitude, Encoding encoding,
                                  std::string& scratch) {
    const double plain = PlainCoordinate(field.text, latitude);
    if (!std::isnan(plain)) return {field.text, plain};
    return {Coordinate(field, encoding, scratch), plain};
}

// Whether making `text` (Windows-1252) of `field` single-byte put a "?" in
// place of a character; a text that is the field's own bytes gained none.
bool GainedMarks(const Field& field, std::string_view text) {
    if (text.data() == field.text.data() || text.find('?') == std::string_view::npos) return false;
    const auto marks = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
    std::string scratch;
    return marks(text) > marks(Unquoted(field, scratch));
}

// Whether a field `width` bytes wide, its NUL among them, cuts `text`.
bool IsCut(std::string_view text, std::size_t width) {
    return text.size() >= width;
}

// Where the reader's problems go: the user's boxes, as the window shows
// them, or a report that learns each problem's place.
class Problems {
  public:
    Problems(MessageBoxes* boxes, ReadReport* report, const std::string& path)
        : boxes_(boxes), report_(report), path_(path) {}

    void FileProblem(std::string text) {
        if (report_) return report_->Problem({0, {}, std::move(text)});
        boxes_->Show(InfoBox(std::move(text)));
    }

    // Line n holds no delimiter; false when the user cancelled.
    bool NoDelimiter(std::size_t n) {
        if (report_) {
            report_->Problem({PhysicalLine(n), {}, LineProblemText(n, path_)});
            return true;
        }
        const Box problem{LineProblemText(n, path_), Buttons::RetryCancel, Icon::None,
                          "Input file error"};
        return boxes_->Show(problem) != Answer::Cancel;
    }

    // The coordinate of `field`, a rejected one 0 after its problem.
    double Coordinate(const FieldCoordinate& field, bool latitude, std::size_t n, const Field& name,
                      Encoding encoding) {
        if (!std::isnan(field.plain)) return field.plain;
        const std::string_view text = field.text;
        if (!report_)
            return latitude ? ParseLatitude(text, *boxes_) : ParseCoordinate(text, *boxes_);
        std::string rejection;
        const double value =
            latitude ? ParseLatitude(text, rejection) : ParseCoordinate(text, rejection);
        if (!rejection.empty())
            report_->Problem({PhysicalLine(n), NameShown(name, encoding), std::move(rejection)});
        return value;
    }

    // Warns of the changes that making `text` (Windows-1252) of `field`
    // fixed-width and single-byte brought; nothing for boxes.
    void WarnOfChanges(std::size_t n, const Field& field, std::string_view text, std::size_t width,
                       const char* what, const Field& name, Encoding encoding) {
        if (!report_) return;
        if (GainedMarks(field, text))
            report_->Warning({PhysicalLine(n), NameShown(name, encoding),
                              std::string(what) +
                                  " holds characters that Windows-1252 can not hold; each "
                                  "became \"?\""});
        if (IsCut(text, width))
            report_->Warning(
                {PhysicalLine(n), NameShown(name, encoding),
                 std::string(what) + " cut to " + std::to_string(width - 1) + " characters"});
    }

  private:
    static std::size_t PhysicalLine(std::size_t n) { return waypoints::PhysicalLine(n); }

    static std::string NameShown(const Field& name, Encoding encoding) {
        std::string scratch;
        const std::string_view text = Unquoted(name, scratch);
        return encoding == Encoding::Utf8 ? std::string(text) : Windows1252ToUtf8(text);
    }

    MessageBoxes* boxes_;
    ReadReport* report_;
    const std::string& path_;
};

// A longitude read as a number is west unless its text names east.
double SignedLongitude(double longitude, std::string_view text) {
    return longitude > 0 && !NamesEast(text) ? -longitude : longitude;
}

// Makes record n from line n as AddRecordOfLine makes it, when that brings
// no problem, warning or box (the usual line: plain coordinates, a name and
// notes kept whole); false, making nothing, when it might.
bool AddQuietRecordOfLine(std::size_t n, std::string_view line, Encoding encoding) {
    const Fields fields = SplitFields(line);
    if (!MakesRecord(n, line, fields)) return true;
    if (fields.count == 1) return false;
    const double latitude = fields.count >= 3 ? PlainCoordinate(fields.latitude.text, true) : 0.0;
    const double longitude = PlainCoordinate(fields.longitude.text, false);
    if (std::isnan(latitude) || std::isnan(longitude)) return false;
    std::string nameScratch, notesScratch;
    const std::string_view nameText = NameOrNotes(fields.name, encoding, nameScratch);
    const std::string_view notesText = NameOrNotes(fields.notes, encoding, notesScratch);
    if (IsCut(nameText, G_NameLength) || IsCut(notesText, G_NotesLength) ||
        GainedMarks(fields.name, nameText) || GainedMarks(fields.notes, notesText))
        return false;
    waypoints::AddPaddedRecord(nameText, latitude,
                               SignedLongitude(longitude, fields.longitude.text), notesText);
    return true;
}

// Makes record n from line n after its problems; false when the user cancelled.
bool AddRecordOfLine(std::size_t n, Encoding encoding, Problems& problems) {
    const std::string_view line = waypoints::Line(n);
    const Fields fields = SplitFields(line);
    if (!MakesRecord(n, line, fields)) return true;
    // A line of one field has no name of its own.
    const Field name = fields.count == 1 ? Field{} : fields.name;
    if (fields.count == 1 && !problems.NoDelimiter(n)) return false;
    std::string latitudeScratch, longitudeScratch;
    const double latitude =
        fields.count >= 3 ? problems.Coordinate(
                                CoordinateOfField(fields.latitude, true, encoding, latitudeScratch),
                                true, n, name, encoding)
                          : 0.0;
    const FieldCoordinate longitudeField =
        CoordinateOfField(fields.longitude, false, encoding, longitudeScratch);
    const double longitude = SignedLongitude(
        problems.Coordinate(longitudeField, false, n, name, encoding), longitudeField.text);
    std::string nameScratch, notesScratch;
    const std::string_view nameText = NameOrNotes(fields.name, encoding, nameScratch);
    const std::string_view notesText = NameOrNotes(fields.notes, encoding, notesScratch);
    problems.WarnOfChanges(n, fields.name, nameText, G_NameLength, "name", name, encoding);
    problems.WarnOfChanges(n, fields.notes, notesText, G_NotesLength, "notes", name, encoding);
    waypoints::AddPaddedRecord(nameText, latitude, longitude, notesText);
    return true;
}

// A line without its carriage returns, which count for nothing wherever
// they stand; the usual one, before the line feed, costs no copy.
// `hasReturn` tells whether the line holds one at all.
std::string_view WithoutCarriageReturns(std::string_view line, bool hasReturn,
                                        std::string& scratch) {
    if (!hasReturn) return line;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find('\r') == std::string_view::npos) return line;
    scratch.assign(line);
    std::erase(scratch, '\r');
    return scratch;
}

// Where the next carriage return of a text lies, found by one search that
// runs on to it rather than one search a line: a file without them is
// searched once as a whole.
class CarriageReturns {
  public:
    explicit CarriageReturns(std::string_view text)
        : end_(text.data() + text.size()), next_(NextFrom(text.data())) {}

    // Whether [begin, begin + size) holds a carriage return; lines are asked
    // about in their order in the text.
    bool In(const char* begin, std::size_t size) {
        if (next_ < begin) next_ = NextFrom(begin);
        return next_ < begin + size;
    }

  private:
    // The first carriage return from `begin` on, else the end of the text.
    const char* NextFrom(const char* begin) const {
        const auto left = static_cast<std::size_t>(end_ - begin);
        const void* found = left == 0 ? nullptr : std::memchr(begin, '\r', left);
        return found ? static_cast<const char*>(found) : end_;
    }

    const char* end_;
    const char* next_;
};

// At most how many lines of `text` are not blank: each takes a character
// and, but for the last, a line feed.
std::size_t MostNonBlankLines(std::string_view text) {
    return text.size() / 2 + 1;
}

// Stores the non-blank lines of `text` in G_TextLines, trimmed, each with
// its physical line number; a line feed ends a line. The lines keep the
// file's encoding. Room is made from a bound on their number rather than
// from a count, which would take a pass over the text of its own; room that
// stays unused is never touched.
//
// While each line is still in the cache, its record is made in the same
// pass, as long as the records bring no message and fill no more than a
// database holds: a message may only come once the whole file is known to
// be read and not too long. Returns the number of lines whose records are
// made (or which make none); the records of the rest are still to be made.
std::size_t StoreLinesAndQuietRecords(std::string_view text, Encoding encoding) {
    waypoints::Reserve(std::min(MostNonBlankLines(text), kMaxWaypoints + 1));
    CarriageReturns returns(text);
    std::string scratch;
    std::size_t done = 0;
    bool quiet = true;
    for (std::size_t physical = 1; !text.empty(); ++physical) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view raw = text.substr(0, end);
        const std::string_view line =
            Trim(WithoutCarriageReturns(raw, returns.In(raw.data(), raw.size()), scratch));
        if (!line.empty()) {
            waypoints::AddLine(line, physical);
            const std::size_t n = waypoints::LineCount();
            quiet = quiet && waypoints::RecordCount() < kMaxWaypoints &&
                    AddQuietRecordOfLine(n, waypoints::Line(n), encoding);
            if (quiet) done = n;
        }
        if (end == text.size()) break;
        text.remove_prefix(end + 1);
    }
    return done;
}

// The number of lines that make a record.
std::size_t WaypointLineCount() {
    std::size_t count = 0;
    for (std::size_t n = 1; n <= waypoints::LineCount(); ++n) {
        const std::string_view line = waypoints::Line(n);
        if (MakesRecord(n, line, SplitFields(line))) ++count;
    }
    return count;
}

// Refuses a file of more waypoint lines than a database holds, emptying the
// list; true when it did.
bool RefusedAsTooLong(const std::string& path, Problems& problems) {
    // Heading and empty rows do not count; they need counting out only
    // beyond the limit.
    if (waypoints::LineCount() <= kMaxWaypoints) return false;
    const std::size_t count = WaypointLineCount();
    if (count <= kMaxWaypoints) return false;
    waypoints::Clear();
    problems.FileProblem("The input file " + path + " has " + GroupedCount(count) +
                         " waypoint lines, more than the " + GroupedCount(kMaxWaypoints) +
                         " that a PDB file can hold.");
    return true;
}

// Refuses bytes of a file that another program shortened while they were
// read, emptying the list; true when it did.
bool RefusedAsCut(std::string_view bytes, Problems& problems) {
    if (!InputCut(bytes)) return false;
    waypoints::Clear();
    problems.FileProblem("Error reading input file. " + DescribeError(FileError::input_cut));
    return true;
}

// Reads the file's bytes into the waypoint list, its problems told to `problems`.
std::int16_t ReadBytes(std::string_view bytes, const std::string& path, Problems& problems) {
    const Encoding encoding = EncodingOf(bytes);
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    const std::size_t done = StoreLinesAndQuietRecords(bytes, encoding);
    // Storing the lines read every byte: a file cut before is known now.
    if (RefusedAsCut(bytes, problems)) return kReadFailed;
    if (RefusedAsTooLong(path, problems)) return kReadFailed;

    for (std::size_t n = done + 1; n <= waypoints::LineCount(); ++n)
        if (!AddRecordOfLine(n, encoding, problems)) return kReadFailed;
    if (RefusedAsCut(bytes, problems)) return kReadFailed;
    return kReadOk;
}

// The list holds the file's bytes, so that its lines are views into them.
std::int16_t ReadFile(const std::string& path, Problems& problems) {
    waypoints::Clear();
    InputBytes bytes;
    if (const auto failed = ReadInputFile(path, bytes)) {
        problems.FileProblem(*failed);
        return kReadFailed;
    }
    return ReadBytes(waypoints::HoldText(std::move(bytes)), path, problems);
}

}  // namespace

std::int16_t ReadTextFile(const std::string& InputTextFile, MessageBoxes& boxes) {
    Problems problems(&boxes, nullptr, InputTextFile);
    return ReadFile(InputTextFile, problems);
}

std::int16_t ReadTextFileReporting(const std::string& path, ReadReport& report) {
    Problems problems(nullptr, &report, path);
    return ReadFile(path, problems);
}

std::int16_t ReadTextBytesReporting(std::string_view bytes, const std::string& path,
                                    ReadReport& report) {
    waypoints::Clear();
    Problems problems(nullptr, &report, path);
    return ReadBytes(bytes, path, problems);
}

std::int16_t ReadTextBytesReporting(InputBytes bytes, const std::string& path, ReadReport& report) {
    waypoints::Clear();
    Problems problems(nullptr, &report, path);
    return ReadBytes(waypoints::HoldText(std::move(bytes)), path, problems);
}

}  // namespace zentrip
