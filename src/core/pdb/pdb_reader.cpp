#include "pdb/pdb_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "csv/text_writer.h"
#include "input_bytes.h"
#include "pdb/double_bytes.h"
#include "pdb/format_coordinate.h"
#include "pdb/pdb_layout.h"
#include "platform/error_text.h"
#include "platform/file_output.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "text/message_text.h"
#include "text/windows1252.h"

namespace zentrip {

namespace {

using namespace pdb;

void ShowMessage(MessageBoxes& boxes, std::string text) {
    boxes.Show(InfoBox(std::move(text)));
}

std::uint32_t BigEndianAt(std::string_view file, std::size_t offset, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(file[offset + i]);
    return value;
}

// The creator bytes present in the file, in file order, without zero bytes.
std::string CreatorText(std::string_view file) {
    std::string text;
    const std::size_t end = std::min(file.size(), kCreatorOffset + kCreatorSize);
    for (std::size_t i = kCreatorOffset; i < end; ++i)
        if (file[i] != '\0') text += file[i];
    return text;
}

double CoordinateAt(std::string_view record, std::size_t offset) {
    return DoubleFromBigEndian(record.data() + offset);
}

// Why the output was not written; a destination that is no regular file is
// named, as the writer of databases names it.
std::string OutputFailureMessage(const std::string& outputPath, std::error_code error) {
    if (error == FileError::not_regular_file)
        return "Error creating file " + outputPath + ". " + DescribeError(error);
    return "Error creating output file. " + DescribeError(error);
}

std::string CreatorMessage(std::string_view creator, std::string_view expected) {
    return "The PDB file was not created by Zentrip and can not be converted.\r\n"
           "The creatorId for this PDB file is " +
           Windows1252ToUtf8(creator) + " and the expected creatorId for Zentrip is " +
           Windows1252ToUtf8(expected);
}

std::string DamagedMessage(const std::string& detail) {
    return "The PDB file is damaged and can not be converted.\r\n" + detail;
}

std::string EndsInside(std::size_t waypoint) {
    return DamagedMessage("The file ends before the end of waypoint " + std::to_string(waypoint) +
                          ".");
}

std::string NotANumber(std::size_t waypoint, const char* coordinate) {
    return DamagedMessage("Waypoint " + std::to_string(waypoint) + " has a " + coordinate +
                          " that is not a number.");
}

std::string BeyondRange(std::size_t waypoint, const char* coordinate) {
    return DamagedMessage("Waypoint " + std::to_string(waypoint) + " has a " + coordinate +
                          " beyond 180 degrees.");
}

std::string StartsInsideList(std::size_t waypoint) {
    return DamagedMessage("Waypoint " + std::to_string(waypoint) +
                          " starts inside the header or the record list.");
}

std::string Overlaps(std::size_t waypoint) {
    return DamagedMessage("Waypoint " + std::to_string(waypoint) + " overlaps waypoint " +
                          std::to_string(waypoint - 1) + " or lies before it.");
}

std::string CountsNoRecords() {
    return DamagedMessage("Its record count is 0, but records follow the record list.");
}

// No version of the program stored a coordinate beyond kMaxCoordinate
// either way; latitudes up to it were accepted once and are read as they are.
constexpr double kLargestCoordinate = kMaxCoordinate;

// The coordinates that may be shown are those PutSmallCoordinate writes.
static_assert(kLargestCoordinate < kSmallCoordinateLimit);
constexpr CoordinateWriter kCoordinateWriter{PutSmallCoordinate, kSmallCoordinateRoom};

void AppendLine(std::string& text, std::string_view record, double latitude, double longitude,
                const RecordExport* recordExport, const TextDialect& dialect) {
    const std::string_view nameField = record.substr(kRecordNameOffset, kRecordNameSize);
    const std::string_view notesField = record.substr(kRecordNotesOffset, kRecordNotesSize);
    if (recordExport) {
        recordExport->record(text, LeadingText(nameField), latitude, longitude,
                             LeadingText(notesField));
        return;
    }
    AppendWaypointLine(text, {nameField, latitude, longitude, notesField}, kCoordinateWriter,
                       dialect);
}

// The database name: the first half of `name` up to its first zero byte.
std::string_view DatabaseName(std::string_view header) {
    const std::string_view half = header.substr(kNameOffset, kNameHalfSize);
    return half.substr(0, half.find('\0'));
}

// A coordinate that may be shown, in one comparison, which a NaN fails.
bool MayBeShown(double value) {
    return std::fabs(value) <= kLargestCoordinate;
}

// Nothing for a coordinate that may be shown, else why not.
std::optional<std::string> CheckCoordinate(double value, std::size_t waypoint,
                                           const char* coordinate) {
    if (MayBeShown(value)) return std::nullopt;
    return std::isfinite(value) ? BeyondRange(waypoint, coordinate)
                                : NotANumber(waypoint, coordinate);
}

// Record `waypoint` of `file`, at the offset its record-list entry gives.
std::uint64_t ListedRecordOffset(std::string_view file, std::size_t waypoint) {
    return BigEndianAt(file, EntryOffset(waypoint) + kEntryChunkIdOffset, kChunkIdSize);
}

std::string_view RecordAt(std::string_view file, std::size_t waypoint) {
    return file.substr(static_cast<std::size_t>(ListedRecordOffset(file, waypoint)), kRecordSize);
}

// Whether a check reads the coordinates of each record too, or only where
// the records lie.
enum class Coordinates { kChecked, kLeftOut };

// Checks that each of the `count` records of `file` lies whole where its
// record-list entry says, after the one before, with coordinates that may
// be shown (unless they are left out). Returns nothing when all can be
// read, else the message that names the first waypoint that cannot.
std::optional<std::string> CheckRecords(std::string_view file, std::size_t count,
                                        Coordinates coordinates) {
    // Records may start in the gap after the list, as some writers put them.
    const std::size_t listEnd = EntryOffset(count + 1);
    if (file.size() < listEnd)
        return EndsInside((file.size() - kRecordListOffset) / kEntrySize + 1);
    std::uint64_t previous = 0;
    for (std::size_t waypoint = 1; waypoint <= count; ++waypoint) {
        const std::uint64_t offset = ListedRecordOffset(file, waypoint);
        if (offset < listEnd) return StartsInsideList(waypoint);
        if (waypoint > 1 && offset < previous + kRecordSize) return Overlaps(waypoint);
        if (offset + kRecordSize > file.size()) return EndsInside(waypoint);
        previous = offset;
        if (coordinates == Coordinates::kLeftOut) continue;
        const std::string_view record = RecordAt(file, waypoint);
        const double latitude = CoordinateAt(record, kRecordLatitudeOffset);
        if (auto bad = CheckCoordinate(latitude, waypoint, "latitude")) return bad;
        const double longitude = CoordinateAt(record, kRecordLongitudeOffset);
        if (auto bad = CheckCoordinate(longitude, waypoint, "longitude")) return bad;
    }
    return std::nullopt;
}

// Reads the record count and checks the records it announces. A count of 0
// must not hide records that follow: the text would replace a file with nothing.
std::optional<std::string> CheckDatabase(std::string_view file, std::size_t& count,
                                         Coordinates coordinates) {
    if (file.size() < kNumRecordsOffset + kNumRecordsSize) return EndsInside(1);
    count = BigEndianAt(file, kNumRecordsOffset, kNumRecordsSize);
    if (count == 0) {
        if (file.size() >= FirstRecordOffset(0) + kRecordSize) return CountsNoRecords();
        return std::nullopt;
    }
    return CheckRecords(file, count, coordinates);
}

// What ExportRecords gives for a record whose coordinates may not be
// shown: it stops the output, and the whole check then names the damage.
const std::error_code kDamagedRecord = std::make_error_code(std::errc::operation_canceled);

// Writes the `count` records of `file`, whose layout is checked, through
// `out`, one line each (or what `recordExport` makes of them), a piece at a
// time while they are decoded; stops at the first record with a coordinate
// that may not be shown.
std::error_code ExportRecords(PieceWriter& out, std::string_view file, std::size_t count,
                              const RecordExport* recordExport, const TextDialect& dialect,
                              const RecordSeen& seen) {
    std::string& text = out.bytes();
    if (recordExport) recordExport->begin(text, DatabaseName(file));
    for (std::size_t waypoint = 1; waypoint <= count; ++waypoint) {
        const std::string_view record = RecordAt(file, waypoint);
        const double latitude = CoordinateAt(record, kRecordLatitudeOffset);
        const double longitude = CoordinateAt(record, kRecordLongitudeOffset);
        if (!MayBeShown(latitude) || !MayBeShown(longitude)) return kDamagedRecord;
        if (seen)
            seen(waypoint, LeadingText(record.substr(kRecordNameOffset, kRecordNameSize)), latitude,
                 longitude);
        AppendLine(text, record, latitude, longitude, recordExport, dialect);
        if (const std::error_code error = out.WritePieces()) return error;
    }
    if (recordExport) recordExport->end(text);
    return out.Finish();
}

// Why the records of `file` were not exported: its damage, named by the
// whole check, as when that came before the output was made, else why the
// output failed. An input cut while it was read is named as such, whatever
// its zero bytes look like.
std::string WhyNotExported(const FileOutput& output, std::string_view file, std::size_t count,
                           const std::string& outputPath, std::error_code error) {
    if (error != FileError::input_cut) {
        if (auto damaged = CheckDatabase(file, count, Coordinates::kChecked)) return *damaged;
    }
    return FailedExportMessage(output, error, outputPath);
}

}  // namespace

std::string FailedExportMessage(const FileOutput& output, std::error_code error,
                                const std::string& outputPath) {
    return FailedOutputMessage(output, error, outputPath, OutputFailureMessage(outputPath, error));
}

std::string TooShortDatabaseMessage(std::string_view file, std::size_t size) {
    return ShownPath(file) + " is too short to be a waypoint database (" + GroupedCount(size) +
           (size == 1 ? " byte)." : " bytes).");
}

std::optional<std::string> HiddenRecordsWarning(std::string_view file) {
    if (file.size() < kHeaderSize) return std::nullopt;
    const std::size_t count = BigEndianAt(file, kNumRecordsOffset, kNumRecordsSize);
    // A count of 0 with records after the list is refused as damage.
    if (count == 0 || file.size() < EntryOffset(count + 1)) return std::nullopt;
    const std::uint64_t end = ListedRecordOffset(file, count) + kRecordSize;
    if (end > file.size() || file.size() - end < kRecordSize) return std::nullopt;
    return GroupedCount(file.size() - end) + " bytes follow the last waypoint: the record count (" +
           GroupedCount(count) + ") may hide further waypoints.";
}

bool MayReplaceDestination(const std::string& outputPath, MessageBoxes& boxes, FileLookup& files) {
    return AskToReplace(outputPath, boxes, files).has_value();
}

std::optional<Replacing> AskToReplace(const std::string& outputPath, MessageBoxes& boxes,
                                      FileLookup& files) {
    const std::optional<std::string> name = files.NameOfFileAt(outputPath);
    if (!name) return Replacing::NewOnly;
    // Kept word for word, misspellings included: users and their documents know them.
    // No is the default: Enter must not destroy the old file.
    const Box question{"Destination file " + *name + " already exist!  Overwrite?", Buttons::YesNo,
                       Icon::None, "Confirmation", Answer::No};
    if (boxes.Show(question) != Answer::Yes) return std::nullopt;
    return Replacing::Agreed;
}

std::int16_t ReadPdbFile(const std::string& inputPath, const std::string& outputPath,
                         std::string_view creatorCode, MessageBoxes& boxes, FileLookup& files,
                         std::size_t* recordsRead, const RecordExport* recordExport,
                         const TextDialect& dialect, const RecordSeen& seen) {
    FileReplacement output;
    return ReadPdbFileThrough(inputPath, outputPath, creatorCode, boxes, files, output, recordsRead,
                              recordExport, dialect, seen);
}

std::int16_t ReadPdbFileThrough(const std::string& inputPath, const std::string& outputPath,
                                std::string_view creatorCode, MessageBoxes& boxes,
                                FileLookup& files, FileOutput& output, std::size_t* recordsRead,
                                const RecordExport* recordExport, const TextDialect& dialect,
                                const RecordSeen& seen) {
    if (recordsRead) *recordsRead = 0;
    if (!files.NameOfFileAt(inputPath)) {
        ShowMessage(boxes, files.NonFileAt(inputPath) ? NotAFileMessage(inputPath)
                                                      : "Could not find the input PDB file");
        return kReadFailed;
    }
    const std::optional<Replacing> replacing = AskToReplace(outputPath, boxes, files);
    if (!replacing) return kReadFailed;

    InputBytes file;
    if (const auto failed = ReadInputFile(inputPath, file)) {
        ShowMessage(boxes, *failed);
        return kReadFailed;
    }
    if (file.size() < kHeaderSize) {
        ShowMessage(boxes, TooShortDatabaseMessage(inputPath, file.size()));
        return kReadFailed;
    }
    return ExportPdbBytes(file, outputPath, creatorCode, boxes, output, recordsRead, recordExport,
                          dialect, *replacing, seen);
}

std::int16_t ExportPdbBytes(std::string_view file, const std::string& outputPath,
                            std::string_view creatorCode, MessageBoxes& boxes, FileOutput& output,
                            std::size_t* recordsRead, const RecordExport* recordExport,
                            const TextDialect& dialect, Replacing replacing,
                            const RecordSeen& seen) {
    if (recordsRead) *recordsRead = 0;
    const std::string creator = CreatorText(file);
    if (creator != creatorCode) {
        ShowMessage(boxes, CreatorMessage(creator, creatorCode));
        return kReadFailed;
    }

    // Where the records lie is checked before the output is made, their
    // coordinates while they are written, so that the file is read in one
    // pass. A damaged database is refused either way without touching the
    // destination: a new file is abandoned.
    std::size_t count = 0;
    if (CheckDatabase(file, count, Coordinates::kLeftOut)) {
        ShowMessage(boxes, *CheckDatabase(file, count, Coordinates::kChecked));
        return kReadFailed;
    }
    const auto records = [&](PieceWriter& out) {
        return ExportRecords(out, file, count, recordExport, dialect, seen);
    };
    if (const std::error_code error =
            StreamWholeFile(output, outputPath, replacing, file, records)) {
        ShowMessage(boxes, WhyNotExported(output, file, count, outputPath, error));
        return kReadFailed;
    }
    if (recordsRead) *recordsRead = count;
    return kReadOk;
}

}  // namespace zentrip
