#include "csv/text_reader.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "csv/column_layout.h"
#include "csv/coordinate_parser.h"
#include "csv/delimiter_hint.h"
#include "csv/longitude_rule.h"
#include "csv/read_report.h"
#include "csv/text_fields.h"
#include "csv/text_reader_paths.h"
#include "input_bytes.h"
#include "platform/input_file.h"
#include "platform/parallel_work.h"
#include "shared_values.h"
#include "text/ascii.h"
#include "text/message_text.h"
#include "text/text_blocks.h"
#include "text/windows1252.h"
#include "waypoints/field_warnings.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {

namespace {

// One switch for every thread, as tests turn it for whole batches.
std::atomic<bool> quietRecordsOn{true};

std::string LineProblemText(std::size_t n, const std::string& path) {
    return "Problem in line " + std::to_string(n) + " of source data file " + ShownPath(path) +
           ".  Please make sure that you selected to correct delimiter in the options setting.";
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
Fields SplitFields(std::string_view line, char separator) {
    const Cut first = CutField(line, 0, separator);
    if (first.next == kLineEnd) return {1, first.field, {}, first.field, {}};
    const Cut second = CutField(line, first.next, separator);
    if (second.next == kLineEnd) return {2, first.field, {}, second.field, {}};
    const Cut third = CutField(line, second.next, separator);
    if (third.next == kLineEnd) return {3, first.field, second.field, third.field, {}};
    return {4, first.field, second.field, third.field, NotesField(line.substr(third.next))};
}

bool HasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A spreadsheet's heading row ("Name,Latitude,Longitude,Notes").
bool IsHeadingRow(const Fields& fields) {
    return fields.count >= 3 && !HasDigit(fields.latitude.text) && !HasDigit(fields.longitude.text);
}

// Whether a line makes a record: neither an empty row nor a heading row,
// which the `first` line may be.
bool MakesRecord(bool first, std::string_view line, const Fields& fields, char separator) {
    return !IsEmptyRow(line, separator) && !(first && IsHeadingRow(fields));
}

// A name or notes text in Windows-1252, as the waypoint list holds it.
std::string_view NameOrNotes(const Field& field, Encoding encoding, std::string& scratch) {
    const std::string_view text = Unquoted(field, scratch);
    return InWindows1252(text, encoding, scratch);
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
                                  const TextDialect& dialect, std::string& scratch) {
    const double plain = PlainCoordinate(field.text, latitude, dialect);
    if (!std::isnan(plain)) return {field.text, plain};
    // A quoted "47,378177" under the comma, as spreadsheets under European
    // locales write it, has a decimal comma.
    if (field.quoted && dialect.delimiter == Delimiter::Comma) {
        if (std::optional<std::string> point = DecimalCommaAsPoint(field.text)) {
            scratch = std::move(*point);
            const double pointed = PlainCoordinate(scratch, latitude, dialect);
            if (!std::isnan(pointed)) return {scratch, pointed};
            return {Coordinate(Field{scratch, false}, encoding, scratch), pointed};
        }
    }
    return {Coordinate(field, encoding, scratch), plain};
}

// The value of a coordinate field, and in `rejection` why the parser
// rejected its text (nothing when it took it).
double ValueOf(const FieldCoordinate& field, bool latitude, const TextDialect& dialect,
               std::string& rejection) {
    if (!std::isnan(field.plain)) return field.plain;
    return latitude ? ParseLatitude(field.text, rejection, dialect)
                    : ParseCoordinate(field.text, rejection, dialect);
}

// The value of a coordinate field that is not the usual one, read as the
// general way reads it, and in `text` its coordinate text; NaN when reading
// it brings a problem.
double QuietUnusualCoordinate(const Field& field, bool latitude, Encoding encoding,
                              const TextDialect& dialect, std::string& scratch,
                              std::string_view& text) {
    const FieldCoordinate coordinate =
        CoordinateOfField(field, latitude, encoding, dialect, scratch);
    text = coordinate.text;
    std::string rejection;
    const double value = ValueOf(coordinate, latitude, dialect, rejection);
    return rejection.empty() ? value : std::numeric_limits<double>::quiet_NaN();
}

// The value of a coordinate field read quietly, and in `text` its
// coordinate text: the usual one read straight, any other as above.
double QuietCoordinate(const Field& field, bool latitude, Encoding encoding,
                       const TextDialect& dialect, std::string& scratch, std::string_view& text) {
    text = field.text;
    const double plain = PlainCoordinate(field.text, latitude, dialect);
    if (!std::isnan(plain)) return plain;
    return QuietUnusualCoordinate(field, latitude, encoding, dialect, scratch, text);
}

// The longitude of the line's waypoint under the rule, `value` read from
// `ruleText` (the longitude field's text as the parser took it).
double LongitudeOfLine(LongitudeReadings& longitudes, double value, std::string_view ruleText,
                       std::size_t n, const Fields& fields, const Field& name, Encoding encoding) {
    return longitudes.Rule(value, ruleText, waypoints::PhysicalLine(n), [&] {
        return WestExample{ShownUtf8(name, encoding), ShownUtf8(fields.longitude, encoding)};
    });
}

// Whether making `text` (Windows-1252) of `field` single-byte put a "?" in
// place of a character.
bool GainedMarks(const Field& field, std::string_view text) {
    std::string scratch;
    return text.data() != field.text.data() && zentrip::GainedMarks(Unquoted(field, scratch), text);
}

// Where the reader's problems go: the user's boxes, as the window shows
// them, a report that learns each problem's place, or both: the boxes ask,
// and the report learns what they showed.
class Problems {
  public:
    Problems(MessageBoxes* boxes, ReadReport* report, const std::string& path,
             const TextDialect& dialect)
        : boxes_(boxes),
          report_(report),
          path_(path),
          dialect_(dialect),
          hint_(dialect.delimiter),
          longitudes_(dialect.longitudes) {}

    // The dialect the text is read in.
    const TextDialect& Dialect() const { return dialect_; }

    // The longitude rule of the dialect, applied to the file's longitudes.
    LongitudeReadings& Longitudes() { return longitudes_; }

    // Warns of the longitudes the rule moved west, once the file is read;
    // the boxes show no warning.
    void WarnOfLongitudes() {
        if (!report_ || longitudes_.ReadAsWest().empty()) return;
        report_->Warning({0, {}, longitudes_.Warning()});
        report_->ReadAsWest(longitudes_.ReadAsWest());
    }

    void FileProblem(std::string text) {
        if (report_) report_->Problem({0, {}, text});
        if (boxes_) boxes_->Show(InfoBox(std::move(text)));
    }

    // Line n holds no delimiter; false when the user cancelled.
    bool NoDelimiter(std::size_t n) {
        if (boxes_) {
            const Box problem{LineProblemText(n, path_), Buttons::RetryCancel, Icon::None,
                              "Input file error"};
            if (boxes_->Show(problem) == Answer::Cancel) return false;
        }
        if (report_) LineProblem(n, {}, LineProblemText(n, path_));
        return true;
    }

    // The coordinate of `field`, a rejected one 0 after its problem. A
    // report without boxes hears nothing of a line that already has its
    // problem (the whole line read as a longitude, when it holds no
    // delimiter); beside boxes it learns what they showed.
    double Coordinate(const FieldCoordinate& field, bool latitude, std::size_t n, const Field& name,
                      Encoding encoding, bool lineHasProblem = false) {
        std::string rejection;
        const double value = ValueOf(field, latitude, dialect_, rejection);
        if (rejection.empty()) return value;
        if (report_ && (boxes_ || !lineHasProblem))
            LineProblem(n, NameShown(name, encoding), rejection);
        if (boxes_) ShowInputFormatHelp(rejection, *boxes_);
        return value;
    }

    // Ends the problems with the hint to choose the other delimiter, when
    // most of the lines with problems hold only that one.
    void Finish() {
        if (!report_) return;
        if (std::optional<std::string> hint = hint_.Text())
            report_->Hint({0, {}, std::move(*hint)});
    }

    // Warns of the changes that making `text` (Windows-1252) of `field`
    // fixed-width and single-byte brought; the boxes show none.
    void WarnOfChanges(std::size_t n, const Field& field, std::string_view text, std::size_t width,
                       const char* what, const Field& name, Encoding encoding) {
        if (!report_) return;
        if (GainedMarks(field, text))
            report_->Warning({PhysicalLine(n), NameShown(name, encoding),
                              waypoints::ReplacedCharactersWarning(what)});
        if (IsCut(text, width))
            report_->Warning({PhysicalLine(n), NameShown(name, encoding),
                              waypoints::CutWarning(what, width - 1)});
    }

    // The same places for the reading by the columns a heading names.
    ColumnProblems ForColumns() const { return {boxes_, report_, path_}; }

  private:
    static std::size_t PhysicalLine(std::size_t n) { return waypoints::PhysicalLine(n); }

    // A problem of line n, which the delimiter hint counts once a line.
    void LineProblem(std::size_t n, std::string name, std::string text) {
        if (n != lastLineWithProblem_) hint_.LineWithErrors(waypoints::Line(n));
        lastLineWithProblem_ = n;
        report_->Problem({PhysicalLine(n), std::move(name), std::move(text)});
    }

    static std::string NameShown(const Field& name, Encoding encoding) {
        return ShownUtf8(name, encoding);
    }

    MessageBoxes* boxes_;
    ReadReport* report_;
    const std::string& path_;
    const TextDialect& dialect_;
    DelimiterHint hint_;
    std::size_t lastLineWithProblem_ = 0;
    LongitudeReadings longitudes_;
};

// What the quiet way makes of a line: a record, none (an empty or heading
// row), or nothing, since reading it might bring a problem, warning or box.
enum class QuietLine : std::uint8_t { Record, NoRecord, Unquiet };

// A record read the quiet way, not yet in the waypoint list: its name and
// notes in Windows-1252, its coordinates, what the longitude rule makes of
// its longitude, and which example of a longitude moved west is its own,
// when one was asked for. Kept small, as a large text's pieces hold one a
// line until they are stored.
struct QuietRecord {
    const char* name = nullptr;
    const char* notes = nullptr;
    std::uint16_t nameSize = 0;  // a name or notes kept whole is shorter than its field
    std::uint16_t notesSize = 0;
    LongitudeReadings::Reading reading;
    std::uint8_t example = 0;  // the number of its example among the reader's, from 1
    double latitude = 0;
    double longitude = 0;  // as read, before the rule

    std::string_view Name() const { return {name, nameSize}; }
    std::string_view Notes() const { return {notes, notesSize}; }
    void SetTexts(std::string_view nameText, std::string_view notesText) {
        name = nameText.data();
        nameSize = static_cast<std::uint16_t>(nameText.size());
        notes = notesText.data();
        notesSize = static_cast<std::uint16_t>(notesText.size());
    }
};
static_assert(G_NameLength <= UINT16_MAX && G_NotesLength <= UINT16_MAX);

// The scratch texts of reading a line the quiet way, kept from line to line
// so that their room is made once.
struct QuietScratch {
    std::string latitude, longitude, name, notes;
};

// Whether `part` lies within `whole`.
bool Within(std::string_view part, std::string_view whole) {
    const std::less_equal<const char*> notAfter;
    return notAfter(whole.data(), part.data()) &&
           notAfter(part.data() + part.size(), whole.data() + whole.size());
}

// The held text where it may be written: a name or notes converted (never
// longer than the field it was read from) is put over that field's bytes,
// so that its record views it there instead of a copy. Writes nothing when
// the text may not be written.
class InPlace {
  public:
    InPlace() = default;
    InPlace(std::string_view held, char* writable) : held_(held), writable_(writable) {}

    // `text`, made from `field`: put over the field's bytes when it stands
    // apart from the held text and those bytes may be written; else as it is.
    std::string_view Put(std::string_view field, std::string_view text) const {
        if (!writable_ || text.empty() || Within(text, held_) || !Within(field, held_)) return text;
        char* at = writable_ + (field.data() - held_.data());
        std::memcpy(at, text.data(), text.size());
        return {at, text.size()};
    }

  private:
    std::string_view held_;
    char* writable_ = nullptr;
};

// Reads `line` into `record` as AddRecordOfLine makes it, when that brings
// no problem, warning or box (the usual line: coordinates the parser takes,
// a name and notes kept whole); Unquiet, writing nothing, when it might.
// `first` tells whether it is the file's first line, which may be a heading
// row. `example`, when given, is made the example of a longitude moved west
// (and record.example 1).
// Any thread may read a line: the waypoint list is not touched.
QuietLine ReadQuietLine(std::string_view line, bool first, Encoding encoding,
                        const TextDialect& dialect, const LongitudeReadings& longitudes,
                        const InPlace& inPlace, QuietScratch& scratch, QuietRecord& record,
                        WestExample* example) {
    const char separator = dialect.FieldSeparator();
    const Fields fields = SplitFields(line, separator);
    if (!MakesRecord(first, line, fields, separator)) return QuietLine::NoRecord;
    if (fields.count == 1) return QuietLine::Unquiet;
    std::string_view latitudeText, longitudeText;
    const double latitude = fields.count >= 3
                                ? QuietCoordinate(fields.latitude, true, encoding, dialect,
                                                  scratch.latitude, latitudeText)
                                : 0.0;
    const double longitude = QuietCoordinate(fields.longitude, false, encoding, dialect,
                                             scratch.longitude, longitudeText);
    if (std::isnan(latitude) || std::isnan(longitude)) return QuietLine::Unquiet;
    const std::string_view nameText = NameOrNotes(fields.name, encoding, scratch.name);
    const std::string_view notesText = NameOrNotes(fields.notes, encoding, scratch.notes);
    if (IsCut(nameText, G_NameLength) || IsCut(notesText, G_NotesLength) ||
        GainedMarks(fields.name, nameText) || GainedMarks(fields.notes, notesText))
        return QuietLine::Unquiet;
    record.latitude = latitude;
    record.longitude = longitude;
    record.reading = longitudes.Read(longitude, longitudeText);
    record.example = 0;
    if (example && record.reading.west) {
        *example = {ShownUtf8(fields.name, encoding), ShownUtf8(fields.longitude, encoding)};
        record.example = 1;
    }
    // Put last, as the fields are read no more.
    record.SetTexts(inPlace.Put(fields.name.text, nameText),
                    inPlace.Put(fields.notes.text, notesText));
    return QuietLine::Record;
}

// Where a quiet record's texts lie: anywhere (a scratch text among them),
// or where they stay until the list is cleared.
enum class RecordTexts : bool { Anywhere, Kept };

// Adds a record read the quiet way, from physical line `physical`, with its
// longitude under the rule; its example, if any, is among `examples`.
void AddQuietRecord(const QuietRecord& record, std::size_t physical, LongitudeReadings& longitudes,
                    const WestExample* examples, RecordTexts texts = RecordTexts::Anywhere) {
    const double longitude = longitudes.Take(record.longitude, record.reading, physical, [&] {
        assert(record.example != 0);
        return examples[record.example - 1];
    });
    if (texts == RecordTexts::Kept)
        waypoints::AddPaddedRecordOfKeptTexts(record.Name(), record.latitude, longitude,
                                              record.Notes(), physical);
    else
        waypoints::AddPaddedRecord(record.Name(), record.latitude, longitude, record.Notes(),
                                   physical);
}

// Makes record n from line n the quiet way; false, making nothing, when it
// cannot.
bool AddQuietRecordOfLine(std::size_t n, Encoding encoding, const TextDialect& dialect,
                          LongitudeReadings& longitudes, const InPlace& inPlace,
                          QuietScratch& scratch) {
    QuietRecord record;
    WestExample example;
    const QuietLine kind =
        ReadQuietLine(waypoints::Line(n), n == 1, encoding, dialect, longitudes, inPlace, scratch,
                      record, longitudes.WantsExample() ? &example : nullptr);
    if (kind == QuietLine::Record)
        AddQuietRecord(record, waypoints::PhysicalLine(n), longitudes, &example);
    return kind != QuietLine::Unquiet;
}

// Makes record n from line n after its problems; false when the user cancelled.
bool AddRecordOfLine(std::size_t n, Encoding encoding, Problems& problems) {
    const std::string_view line = waypoints::Line(n);
    const TextDialect& dialect = problems.Dialect();
    const char separator = dialect.FieldSeparator();
    const Fields fields = SplitFields(line, separator);
    if (!MakesRecord(n == 1, line, fields, separator)) return true;
    // A line of one field has no name of its own.
    const Field name = fields.count == 1 ? Field{} : fields.name;
    if (fields.count == 1 && !problems.NoDelimiter(n)) return false;
    std::string latitudeScratch, longitudeScratch;
    const double latitude =
        fields.count >= 3 ? problems.Coordinate(CoordinateOfField(fields.latitude, true, encoding,
                                                                  dialect, latitudeScratch),
                                                true, n, name, encoding)
                          : 0.0;
    const FieldCoordinate longitudeField =
        CoordinateOfField(fields.longitude, false, encoding, dialect, longitudeScratch);
    const double longitude = LongitudeOfLine(
        problems.Longitudes(),
        problems.Coordinate(longitudeField, false, n, name, encoding, fields.count == 1),
        longitudeField.text, n, fields, name, encoding);
    std::string nameScratch, notesScratch;
    const std::string_view nameText = NameOrNotes(fields.name, encoding, nameScratch);
    const std::string_view notesText = NameOrNotes(fields.notes, encoding, notesScratch);
    problems.WarnOfChanges(n, fields.name, nameText, G_NameLength, "name", name, encoding);
    problems.WarnOfChanges(n, fields.notes, notesText, G_NotesLength, "notes", name, encoding);
    waypoints::AddPaddedRecord(nameText, latitude, longitude, notesText,
                               waypoints::PhysicalLine(n));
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
// A file whose heading names its columns has its records made by `columns`.
std::size_t StoreLinesAndQuietRecords(std::string_view text, Encoding encoding, Problems& problems,
                                      ColumnReader* columns, const InPlace& inPlace) {
    const TextDialect& dialect = problems.Dialect();
    waypoints::Reserve(std::min(MostNonBlankLines(text), kMaxWaypoints + 1));
    CarriageReturns returns(text);
    std::string scratch;
    QuietScratch quietScratch;
    std::size_t done = 0;
    bool quiet = text_reading::QuietRecordsOn();
    for (std::size_t physical = 1; !text.empty(); ++physical) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view raw = text.substr(0, end);
        const std::string_view line =
            TrimBlanks(WithoutCarriageReturns(raw, returns.In(raw.data(), raw.size()), scratch));
        if (!line.empty()) {
            waypoints::AddLine(line, physical);
            const std::size_t n = waypoints::LineCount();
            quiet = quiet && waypoints::RecordCount() < kMaxWaypoints &&
                    (columns ? columns->AddQuietRecordOfLine(n)
                             : AddQuietRecordOfLine(n, encoding, dialect, problems.Longitudes(),
                                                    inPlace, quietScratch));
            if (quiet) done = n;
        }
        if (end == text.size()) break;
        text.remove_prefix(end + 1);
    }
    return done;
}

// --- A large text read in pieces on several threads ------------------------

// A line of a piece of the text: its text, its physical line counted from
// the piece's first (from 0), and what the quiet way made of it (Unquiet
// for every line from the first it could not read on).
// Kept small, as a piece holds one a line until it is stored.
class PieceLine {
  public:
    PieceLine(std::string_view text, std::size_t physical, QuietLine kind)
        : data_(text.data()),
          size_(static_cast<std::uint32_t>(text.size())),
          physicalAndKind_(static_cast<std::uint32_t>(physical) << 2 |
                           static_cast<std::uint32_t>(kind)) {}
    std::string_view Text() const { return {data_, size_}; }
    std::size_t Physical() const { return physicalAndKind_ >> 2; }
    QuietLine Kind() const { return static_cast<QuietLine>(physicalAndKind_ & 3); }

  private:
    const char* data_;
    std::uint32_t size_;
    std::uint32_t physicalAndKind_;
};
// A piece is shorter than the largest input, which holds fewer lines than
// the 30 bits of a line's number hold.
static_assert(kLargestInput <= std::uintmax_t{1} << 30);

// A piece of the text, whole lines, read on its own: its lines, the records
// the quiet way made of them, and the texts that stand in no held text
// (lines without their carriage returns, names and notes converted). Those
// texts go in the piece's share of room made for the whole text, as long
// as it holds them, else in blocks of the piece's own (`kept`).
struct TextPiece {
    std::string_view text;
    std::size_t lineFeeds = 0;
    std::vector<PieceLine> lines;
    std::vector<QuietRecord> records;   // of its lines that make one, in order
    std::vector<WestExample> examples;  // of its first records moved west
    char* room = nullptr;
    std::size_t roomLeft = 0;
    TextBlocks kept;
};

// `text` where it stays while the piece lives: kept when it lies in
// neither the piece's text nor its kept texts (in a scratch text), or
// `always`.
std::string_view KeptInPiece(TextPiece& piece, std::string_view text, bool always = false) {
    if (Within(text, piece.text) && !always) return text;
    if (text.empty() || text.size() > piece.roomLeft) return piece.kept.Keep(text);
    char* at = piece.room;
    std::memcpy(at, text.data(), text.size());
    piece.room += text.size();
    piece.roomLeft -= text.size();
    return {at, text.size()};
}

// Room for the texts that the pieces of `text` keep, a share of it each, as
// large as the piece: a name or notes converted is never longer than the
// field it was read from, a line without its carriage returns never longer
// than the line. Made whole at once, the room costs no more memory than
// the texts written into it, and no thread that reads pauses the others to
// grow its heap. Only UTF-8 has names and notes to convert.
void ShareRoom(std::string_view text, std::vector<TextPiece>& pieces, Encoding encoding) {
    if (encoding != Encoding::Utf8 || text.empty()) return;
    TextBlocks blocks;
    char* room = blocks.Room(text.size());
    for (TextPiece& piece : pieces) {
        piece.room = room + (piece.text.data() - text.data());
        piece.roomLeft = piece.text.size();
    }
    waypoints::KeepTexts(std::move(blocks));
}

// Reads the lines of `piece` as StoreLinesAndQuietRecords reads them, and
// the records of the usual ones, without touching the waypoint list, so
// that pieces are read side by side. `first` tells whether the piece
// begins the text. The first line of a later piece might still be the
// file's first, which a heading row may be: it is read, but nothing of it
// is put in place, so that it can be read again the general way.
// With `passed`, the held bytes the piece lies in, its records keep copies
// of every name and notes, and the pages it has read are given back.
void ReadPiece(TextPiece& piece, bool first, Encoding encoding, const TextDialect& dialect,
               const LongitudeReadings& longitudes, const InPlace& inPlace,
               const InputBytes* passed) {
    std::string_view text = piece.text;
    PassedPages pages(passed, piece.text);
    CarriageReturns returns(text);
    std::string scratch;
    QuietScratch quietScratch;
    QuietRecord record;
    bool quiet = true;
    for (std::uint32_t physical = 0; !text.empty(); ++physical) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view raw = text.substr(0, end);
        const std::string_view line = KeptInPiece(
            piece,
            TrimBlanks(WithoutCarriageReturns(raw, returns.In(raw.data(), raw.size()), scratch)));
        if (!line.empty()) {
            QuietLine kind = QuietLine::Unquiet;
            if (quiet) {
                const bool firstLine = piece.lines.empty();
                WestExample example;
                kind = ReadQuietLine(
                    line, first && firstLine, encoding, dialect, longitudes,
                    first || !firstLine ? inPlace : InPlace(), quietScratch, record,
                    piece.examples.size() < LongitudeReadings::kExamples ? &example : nullptr);
                if (kind == QuietLine::Record) {
                    record.SetTexts(KeptInPiece(piece, record.Name(), passed != nullptr),
                                    KeptInPiece(piece, record.Notes(), passed != nullptr));
                    if (record.example != 0) {
                        piece.examples.push_back(std::move(example));
                        record.example = static_cast<std::uint8_t>(piece.examples.size());
                    }
                    piece.records.push_back(record);
                }
                quiet = kind != QuietLine::Unquiet;
            }
            piece.lines.emplace_back(line, physical, kind);
        }
        if (end == text.size()) break;
        text.remove_prefix(end + 1);
        ++piece.lineFeeds;
        pages.Passed(text.data());
    }
    pages.PassedAll();
}

// `text` cut into pieces of whole lines, each about `bytes` long.
std::vector<std::string_view> PieceTexts(std::string_view text, std::size_t bytes) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        std::size_t end = text.size();
        if (text.size() > bytes) {
            const std::size_t feed = text.find('\n', bytes - 1);
            if (feed != std::string_view::npos) end = feed + 1;
        }
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return pieces;
}

// The pieces of PieceTexts(text, bytes), with room
// for lines of 32 bytes, about the shortest of a usual file (a piece of
// shorter lines makes more). The room is made here, before any piece is let
// go of, so that the allocator maps each piece's room of its own and
// unmaps it when the piece is let go of: room freed before would raise its
// threshold for that, and the pieces would stay in its heaps.
std::vector<TextPiece> CutIntoPieces(std::string_view text, std::size_t bytes) {
    const std::vector<std::string_view> texts = PieceTexts(text, bytes);
    std::vector<TextPiece> pieces(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        pieces[i].text = texts[i];
        pieces[i].lines.reserve(texts[i].size() / 32 + 1);
        pieces[i].records.reserve(texts[i].size() / 32 + 1);
        pieces[i].examples.reserve(LongitudeReadings::kExamples);
    }
    return pieces;
}

// What the quiet way made of a line after those whose records were made
// while the lines were stored: the record to add, none, or none read
// (Unquiet: the line is read the general way).
struct PendingLine {
    QuietLine kind;
    const QuietRecord* record;
    const WestExample* examples;  // of the record's piece
};

// A text read in pieces side by side on several threads, then stored in
// order on this one as StoreLinesAndQuietRecords stores it, with the same
// records, notes of the longitude rule and line numbers.
class PieceReading {
  public:
    // Stores the lines and quiet records of `text`, read in pieces of about
    // `pieceBytes` bytes on `threads` threads (see ReadPiece for `passed`);
    // returns the number of lines whose records are made (or which make
    // none). This thread stores each piece as soon as it is read, while the
    // others read the next ones, at most a piece each ahead, and lets go of
    // it after, so that few pieces are held at a time.
    std::size_t Store(std::string_view text, Encoding encoding, Problems& problems,
                      const InPlace& inPlace, const InputBytes* passed, std::size_t pieceBytes,
                      std::size_t threads) {
        pieces_ = CutIntoPieces(text, pieceBytes);
        ShareRoom(text, pieces_, encoding);
        waypoints::Reserve(std::min(MostNonBlankLines(text), kMaxWaypoints + 1));
        const LongitudeReadings& readings = problems.Longitudes();
        std::size_t physical = 1;
        MakeInOrder(
            pieces_.size(), threads, threads,
            [&](std::size_t i) {
                ReadPiece(pieces_[i], i == 0, encoding, problems.Dialect(), readings, inPlace,
                          passed);
            },
            [&](std::size_t i) {
                StorePiece(pieces_[i], i == 0, physical, problems.Longitudes());
                physical += pieces_[i].lineFeeds;
                // Everything of a piece stored quietly is in the list now.
                if (pending_.empty()) pieces_[i] = TextPiece();
                return true;
            });
        return done_;
    }

    // What the quiet way made of line n (after those Store made the records
    // of), or nothing when it did not read it.
    const PendingLine* Pending(std::size_t n) const {
        if (pending_.empty() || n < firstPending_) return nullptr;
        return &pending_[n - firstPending_];
    }

  private:
    // Stores the lines of `piece`, whose first physical line is `physical`,
    // and the records of its lines while every line before made one quietly.
    // The list keeps the texts the piece kept, which its lines and records
    // view.
    void StorePiece(TextPiece& piece, bool first, std::size_t physical,
                    LongitudeReadings& longitudes) {
        waypoints::KeepTexts(std::move(piece.kept));
        std::size_t records = 0;
        for (const PieceLine& line : piece.lines) {
            // A line lies in the held text or in the texts the piece kept.
            waypoints::AddKeptLine(line.Text(), physical + line.Physical());
            const std::size_t n = waypoints::LineCount();
            const QuietRecord* record =
                line.Kind() == QuietLine::Record ? &piece.records[records++] : nullptr;
            // The piece took its first line for none of the file's first.
            const QuietLine kind = n == 1 && !first ? QuietLine::Unquiet : line.Kind();
            quiet_ =
                quiet_ && waypoints::RecordCount() < kMaxWaypoints && kind != QuietLine::Unquiet;
            if (quiet_) {
                if (record)
                    AddQuietRecord(*record, physical + line.Physical(), longitudes,
                                   piece.examples.data(), RecordTexts::Kept);
                done_ = n;
                continue;
            }
            if (pending_.empty()) firstPending_ = n;
            pending_.push_back({kind, record, piece.examples.data()});
        }
    }

    std::vector<TextPiece> pieces_;
    std::vector<PendingLine> pending_;
    std::size_t firstPending_ = 0;
    std::size_t done_ = 0;
    bool quiet_ = true;
};

// The pieces a text is read in (program-wide; tests make them small).
text_reading::Pieces readingInPieces;

// The size of the pieces `text` is read in: about one a thread, but no more
// than the setting and, under it, no less than a quarter of a megabyte, as
// each piece costs its handing over.
std::size_t PieceBytes(std::string_view text) {
    const std::size_t most = readingInPieces.bytes;
    const std::size_t least = std::min(most, std::size_t{256} << 10);
    return std::clamp(text.size() / ConversionThreads(), least, most);
}

// Whether `text` is read in pieces on several threads: a large one, while
// the quiet way is on and this conversion may use more than one thread.
bool ReadInPieces(std::string_view text) {
    return text_reading::QuietRecordsOn() && text.size() >= readingInPieces.from &&
           ConversionThreads() > 1;
}

// What a file's text is: its encoding, whether it holds any byte beyond
// ASCII, without which UTF-8 has no name or notes to convert, and its line
// feeds.
struct TextKind {
    Encoding encoding;
    bool beyondAscii;
    std::size_t lineFeeds;
};

// What UTF-8 makes of `text` (see Utf8KindOf), and its line feeds.
struct PieceKind {
    Utf8Kind kind = Utf8Kind::Ascii;
    std::size_t lineFeeds = 0;
};

PieceKind KindOfPiece(std::string_view text) {
    return {Utf8KindOf(text), CountOf(text, '\n')};
}

// Looking at the bytes is quick beside starting a thread: a few threads
// look at a large text fastest.
constexpr std::size_t kMostKindThreads = 6;

// KindOfPiece of `text`, its pieces looked at side by side: a piece ends
// after a line feed, which no character of UTF-8 holds.
PieceKind KindInPieces(std::string_view text) {
    const std::size_t threads = std::min(ConversionThreads(), kMostKindThreads);
    // A piece a thread, of a mebibyte at least, unless a test makes them smaller.
    constexpr std::size_t kLeast = std::size_t{1} << 20;
    const std::size_t bytes = readingInPieces.bytes < kLeast
                                  ? readingInPieces.bytes
                                  : std::max(kLeast, text.size() / threads + 1);
    const std::vector<std::string_view> pieces = PieceTexts(text, bytes);
    std::vector<PieceKind> kinds(pieces.size());
    RunInParallel(pieces.size(), threads,
                  [&](std::size_t i) { kinds[i] = KindOfPiece(pieces[i]); });
    PieceKind whole;
    for (const PieceKind& piece : kinds) {
        whole.lineFeeds += piece.lineFeeds;
        if (whole.kind == Utf8Kind::Malformed || piece.kind == Utf8Kind::Ascii) continue;
        whole.kind = piece.kind;
    }
    return whole;
}

// A file saved as UTF-8 (with its byte-order mark, or valid UTF-8 with
// characters beyond ASCII) is UTF-8; any other is Windows-1252.
TextKind KindOfText(std::string_view bytes) {
    const bool marked = bytes.starts_with(kUtf8ByteOrderMark);
    if (marked) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    const PieceKind kind = ReadInPieces(bytes) ? KindInPieces(bytes) : KindOfPiece(bytes);
    return {marked || kind.kind == Utf8Kind::BeyondAscii ? Encoding::Utf8 : Encoding::Windows1252,
            kind.kind != Utf8Kind::Ascii, kind.lineFeeds};
}

// Where the names and notes of a text go once converted. Only UTF-8 beyond
// ASCII has any to convert (the others make no copies).
// - Copies take up to the text's size again. A text of short lines is small
//   beside what is made of it (a waypoint takes about twice kLongLine in a
//   database), so its copies cost little memory.
// - A text of long lines is converted in place of the bytes it was read from
//   (see InPlace), so that memory stays within one copy of the larger of
//   input and output. Bytes of their own are written as they are, but each
//   page of a mapped file is first made private, a copy that takes longer
//   than copies of the texts alone.
// - So a mapped file read in pieces, which passes each page once, has copies
//   made of all its names and notes, and the pages read given back to the
//   file, for its memory to stay as small (CopiesPagesGivenBack).
enum class Converted { IntoCopies, InPlace, CopiesPagesGivenBack };

Converted HowConverted(const TextKind& kind, std::size_t bytes, bool mapped, bool inPieces) {
    constexpr std::size_t kLongLine = 160;  // bytes, a line feed among them
    if (kind.encoding != Encoding::Utf8 || !kind.beyondAscii ||
        bytes / (kind.lineFeeds + 1) < kLongLine)
        return Converted::IntoCopies;
    return mapped && inPieces ? Converted::CopiesPagesGivenBack : Converted::InPlace;
}

// ---------------------------------------------------------------------------

// Whether line n makes a record.
bool LineMakesRecord(std::size_t n, char separator) {
    const std::string_view line = waypoints::Line(n);
    return MakesRecord(n == 1, line, SplitFields(line, separator), separator);
}

// The number of lines that make a record: those of the first `done` lines
// are the records made; of the others, a line read in pieces is known.
std::size_t WaypointLineCount(char separator, std::size_t done, const PieceReading* pieces) {
    std::size_t count = done == 0 ? 0 : waypoints::RecordCount();
    for (std::size_t n = done + 1; n <= waypoints::LineCount(); ++n) {
        const PendingLine* pending = pieces ? pieces->Pending(n) : nullptr;
        if (pending && pending->kind != QuietLine::Unquiet)
            count += pending->kind == QuietLine::Record ? 1 : 0;
        else if (LineMakesRecord(n, separator))
            ++count;
    }
    return count;
}

// Refuses a file of more waypoint lines than a database holds, emptying the
// list; true when it did. The first `done` lines have their records made
// quietly (their names and notes may be converted where they stood), and
// `pieces` knows what it read of the rest.
bool RefusedAsTooLong(const std::string& path, Problems& problems, std::size_t done = 0,
                      const PieceReading* pieces = nullptr) {
    // Heading and empty rows do not count; they need counting out only
    // beyond the limit.
    if (waypoints::LineCount() <= kMaxWaypoints) return false;
    const std::size_t count = WaypointLineCount(problems.Dialect().FieldSeparator(), done, pieces);
    if (count <= kMaxWaypoints) return false;
    waypoints::Clear();
    problems.FileProblem("The input file " + ShownPath(path) + " has " + GroupedCount(count) +
                         " waypoint lines, more than the " + GroupedCount(kMaxWaypoints) +
                         " that a PDB file can hold.");
    return true;
}

// --- Columns named by the heading (csv/column_layout.h) ----------------------

// The first line of `text` that is not blank, as StoreLinesAndQuietRecords
// stores it; empty when there is none.
std::string_view FirstNonBlankLine(std::string_view text, std::string& scratch) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line =
            TrimBlanks(WithoutCarriageReturns(text.substr(0, end), true, scratch));
        if (!line.empty()) return line;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return {};
}

// Reads the lines after the heading by the columns it names.
std::int16_t ReadByColumns(std::string_view bytes, const std::string& path,
                           const ColumnLayout& layout, Encoding encoding, Problems& problems) {
    ColumnProblems columnProblems = problems.ForColumns();
    ColumnReader reader(layout, encoding, problems.Dialect(), columnProblems,
                        problems.Longitudes());
    const std::size_t done = StoreLinesAndQuietRecords(bytes, encoding, problems, &reader, {});
    if (RefusedAsTooLong(path, problems)) return kReadFailed;
    columnProblems.Columns(layout);
    for (std::size_t n = done + 1; n <= waypoints::LineCount(); ++n)
        if (!reader.AddRecordOfLine(n)) return kReadFailed;
    problems.WarnOfLongitudes();
    return kReadOk;
}

// ---------------------------------------------------------------------------

// Reads the file's bytes into the waypoint list, its problems told to `problems`.
std::int16_t ReadBytes(std::string_view bytes, const std::string& path, Problems& problems) {
    const TextKind kind = KindOfText(bytes);
    const Encoding encoding = kind.encoding;
    if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    std::string scratch;
    if (const auto layout = MappedColumns(FirstNonBlankLine(bytes, scratch), encoding,
                                          problems.Dialect().FieldSeparator()))
        return ReadByColumns(bytes, path, *layout, encoding, problems);
    const bool inPieces = ReadInPieces(bytes);
    const InputBytes& held = waypoints::HeldBytes();
    const Converted converted = HowConverted(kind, bytes.size(), held.Mapped(), inPieces);
    const InPlace inPlace = converted == Converted::InPlace
                                ? InPlace(waypoints::HeldText(), waypoints::WritableHeldText())
                                : InPlace();
    const InputBytes* passed = converted == Converted::CopiesPagesGivenBack ? &held : nullptr;
    PieceReading pieces;
    const std::size_t done =
        inPieces ? pieces.Store(bytes, encoding, problems, inPlace, passed, PieceBytes(bytes),
                                ConversionThreads())
                 : StoreLinesAndQuietRecords(bytes, encoding, problems, nullptr, inPlace);
    if (RefusedAsTooLong(path, problems, done, &pieces)) return kReadFailed;

    for (std::size_t n = done + 1; n <= waypoints::LineCount(); ++n) {
        const PendingLine* pending = pieces.Pending(n);
        if (!pending || pending->kind == QuietLine::Unquiet) {
            if (!AddRecordOfLine(n, encoding, problems)) return kReadFailed;
        } else if (pending->record) {
            AddQuietRecord(*pending->record, waypoints::PhysicalLine(n), problems.Longitudes(),
                           pending->examples, RecordTexts::Kept);
        }
    }
    problems.WarnOfLongitudes();
    problems.Finish();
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

namespace text_reading {

bool QuietRecordsOn() {
    return quietRecordsOn.load(std::memory_order_relaxed);
}

void SetQuietRecords(bool on) {
    quietRecordsOn.store(on, std::memory_order_relaxed);
}

Pieces ReadingInPieces() {
    return readingInPieces;
}

void SetReadingInPieces(Pieces pieces) {
    readingInPieces = {pieces.from, std::max<std::size_t>(pieces.bytes, 1)};
}

}  // namespace text_reading

std::int16_t ReadTextFile(const std::string& InputTextFile, MessageBoxes& boxes,
                          const TextDialect& dialect, ReadReport* report) {
    Problems problems(&boxes, report, InputTextFile, dialect);
    return ReadFile(InputTextFile, problems);
}

std::int16_t ReadTextBytes(InputBytes bytes, const std::string& path, MessageBoxes& boxes,
                           const TextDialect& dialect, ReadReport* report) {
    waypoints::Clear();
    Problems problems(&boxes, report, path, dialect);
    return ReadBytes(waypoints::HoldText(std::move(bytes)), path, problems);
}

std::int16_t ReadTextBytes(std::string_view bytes, const std::string& path, MessageBoxes& boxes,
                           const TextDialect& dialect, ReadReport* report) {
    waypoints::Clear();
    Problems problems(&boxes, report, path, dialect);
    return ReadBytes(bytes, path, problems);
}

std::int16_t ReadTextFileReporting(const std::string& path, ReadReport& report,
                                   const TextDialect& dialect) {
    Problems problems(nullptr, &report, path, dialect);
    return ReadFile(path, problems);
}

std::int16_t ReadTextBytesReporting(std::string_view bytes, const std::string& path,
                                    ReadReport& report, const TextDialect& dialect) {
    waypoints::Clear();
    Problems problems(nullptr, &report, path, dialect);
    return ReadBytes(bytes, path, problems);
}

std::int16_t ReadTextBytesReporting(InputBytes bytes, const std::string& path, ReadReport& report,
                                    const TextDialect& dialect) {
    waypoints::Clear();
    Problems problems(nullptr, &report, path, dialect);
    return ReadBytes(waypoints::HoldText(std::move(bytes)), path, problems);
}

}  // namespace zentrip
