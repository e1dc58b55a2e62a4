#pragma once

// One conversion, as both front ends hand it to the core: what to read, what
// to write, how, and who answers its questions. It reads, asks before
// replacing, writes, and hands back what it did.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_map.h"
#include "convert/format_table.h"
#include "csv/longitude_rule.h"
#include "csv/text_dialect.h"
#include "platform/file_lookup.h"
#include "platform/file_replacement.h"
#include "platform/message_boxes.h"
#include "shared_values.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {

// What a message of a conversion is about, so that a front end can group them.
enum class MessageKind {
    Problem,                 // an error: the input cannot be read as it stands
    CoordinateStoredAsZero,  // a coordinate that could not be read, stored as 0
    NameCut,                 // a name cut to fit the database
    NotesCut,                // notes cut to fit the database
    LetterReplaced,          // letters that Windows-1252 lacks became "?"
    ReadAsWest,              // longitudes without E or W read as west, once a file
    Skipped,                 // tracks or routes left out
    OnTheMap,                // a waypoint the map shows almost certainly in the wrong place
    RecordsHidden,           // bytes after a database's last record: its count may hide some
    DelimiterHint,           // after the problems: the lines hold the other delimiter; a note
    Other,                   // any other warning
    Columns,                 // how the columns a heading names are read: a note, no warning
};

struct ConversionMessage {
    MessageKind kind = MessageKind::Other;
    // The physical line of the input, 0 for a message about the whole file;
    // the column within it, 0 when none is named.
    std::size_t line = 0;
    std::size_t column = 0;
    std::string name;  // the waypoint's name, UTF-8; empty when none
    std::string text;  // UTF-8

    // Problems are errors; every other kind but a note is a warning.
    bool IsProblem() const {
        return kind == MessageKind::Problem || kind == MessageKind::CoordinateStoredAsZero;
    }
    // A note says how the input is read, or what may explain its problems;
    // it is neither a problem nor a warning.
    bool IsNote() const {
        return kind == MessageKind::Columns || kind == MessageKind::DelimiterHint;
    }
    friend bool operator==(const ConversionMessage&, const ConversionMessage&) = default;
};

// An output file written whole and not yet put in place
// (ConversionOptions::holdOutput): the caller commits `file`, with others
// through a ReplacementGroup, or drops it, which leaves the old file.
struct HeldOutput {
    FileReplacement file;
    std::string destination;  // UTF-8, as the job named it
    bool database = false;    // made by the database writer, else exported
    // What a failed commit of `file` tells, in its writer's words.
    std::string FailureMessage(std::error_code error) const;
};

struct ConversionResult {
    // The output was written whole; for a check, the input was read whole.
    bool converted = false;
    // As chosen by the format table; text into a database when the input
    // could not be read.
    ChosenFormats formats{FormatKind::Text, FormatKind::Database};
    // The waypoints written, or for a check read.
    std::size_t waypoints = 0;
    // In the order met, each box the conversion showed as a problem among
    // them; with Telling::Boxes also what the readers' boxes asked about,
    // with its line and waypoint, and the warnings no box shows.
    std::vector<ConversionMessage> messages;
    // With ConversionOptions::keepMap, once the input was read whole: the
    // waypoints read and what the checks against the map found.
    std::optional<ConversionMap> map;
    // The waypoints of a text whose longitude the West rule moved west, in
    // the order read; for the checks against the map.
    std::vector<WestReading> readAsWest;
    // With ConversionOptions::holdOutput, the output file written whole,
    // which `converted` then means, and not yet in place.
    std::shared_ptr<HeldOutput> heldOutput;

    std::size_t Problems() const;
    std::size_t Warnings() const;
};

struct ConversionOptions {
    // Goes on past the text's problems, as the window does after Retry.
    bool lenient = false;
    // A GPX input adds the points of its routes after its waypoints.
    bool routes = false;
    // The name of a database written without a file name of its own (to
    // standard output, or on its way into text or GPX); when none, the
    // input's file name up to its first ".", else kDefaultDatabaseName.
    std::optional<std::string> databaseName;
    // Replacing is agreed before the question (--yes): whatever is at the
    // output when it is committed is replaced, a file that appeared since
    // the question among them. Without it, a file that was not there when
    // the question would have been asked is never replaced.
    bool replaceAgreed = false;
    // Keeps the waypoints read for a map (ConversionResult::map). Every
    // conversion checks them against the map either way.
    bool keepMap = false;
    // Writes an output file whole but leaves it to the caller to put in
    // place (ConversionResult::heldOutput), so that a batch can flush many
    // at once; standard output is written as always.
    bool holdOutput = false;
};

// The database name when neither the options nor the input give one.
inline constexpr std::string_view kDefaultDatabaseName = "Waypoints";

// How the readers tell what they meet in the input.
enum class Telling {
    // In boxes that ask, as the window does: Retry, Cancel; before writing
    // what could not be read completely, one more question.
    Boxes,
    // As messages of the result, each told as it comes; the input is read
    // whole first (standard input among the inputs).
    Messages,
};

struct ConversionJob {
    // UTF-8 paths; an empty input is standard input, an empty output
    // standard output.
    std::string input;
    // None for a check: the input is read and nothing is written.
    std::optional<std::string> output;
    // How messages name the input.
    std::string inputShown;
    Direction direction = Direction::Guess;
    TextDialect dialect;
    ConversionOptions options;
    Telling telling = Telling::Messages;
    std::string_view creatorCode = G_CreatorId;
};

struct ConversionPorts {
    // The readers' and writers' boxes, the question before an output is
    // replaced and, with Telling::Boxes, the one before waypoints read
    // incompletely are written.
    MessageBoxes& boxes;
    FileLookup& files;
    // Receives each message of Telling::Messages as it comes, when given.
    std::function<void(const ConversionMessage&)> told;
    // Called with true before the question about replacing the output and
    // with false after it, when given: boxes may name the place they are about.
    std::function<void(bool atOutput)> placeChanged;
};

// While it lives, the conversions run on this thread use a waypoint list of
// their own in place of the program's: each of the conversions run side by
// side needs one.
using OwnWaypointList = waypoints::ThreadList;

ConversionResult RunConversion(const ConversionJob& job, const ConversionPorts& ports);

// RunConversion for the window, whose map shows the last conversion: the
// waypoints it read whole become the LastConversionMap, or none when it
// read none.
ConversionResult RunConversionForMap(ConversionJob job, const ConversionPorts& ports);

// The kind of a reader's warning, told by its text.
MessageKind KindOfWarning(std::string_view text);

}  // namespace zentrip
