#include "pdb/pdb_reader.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <system_error>

#include "pdb/double_bytes.h"
#include "pdb/format_coordinate.h"
#include "pdb/pdb_layout.h"
#include "platform/file_access.h"
#include "text/windows1252.h"

namespace zentrip {

namespace {

using namespace pdb;

constexpr std::string_view kCoordinatePattern = "###0.000000";
constexpr std::size_t kNumRecordsSize = kRecordListOffset - kNumRecordsOffset;
constexpr std::size_t kChunkIdSize = kEntryAttributesOffset - kEntryChunkIdOffset;
constexpr std::size_t kFirstChunkIdOffset = EntryOffset(1) + kEntryChunkIdOffset;
// Bytes up to and including the first entry's record offset; records are
// never read from before this point.
constexpr std::size_t kFirstChunkIdEnd = kFirstChunkIdOffset + kChunkIdSize;
// A line holds the two fields, four separators and two coordinates of about
// a dozen characters each.
constexpr std::size_t kTypicalLineSize = kRecordNameSize + kRecordNotesSize + 32;

void ShowMessage(MessageBoxes& boxes, std::string text) {
    boxes.Show(InfoBox(std::move(text)));
}

bool IsPrintable(char c) {
    return c >= 32 && c <= 126;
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

// A text field ends at its first byte outside 32 ... 126.
std::string_view TextField(std::string_view field) {
    const auto end = std::find_if_not(field.begin(), field.end(), IsPrintable);
    return field.substr(0, static_cast<std::size_t>(end - field.begin()));
}

double CoordinateAt(std::string_view record, std::size_t offset) {
    for (std::size_t slot = 0; slot < G_DoubleBytes.size(); ++slot)
        G_DoubleBytes[slot] = static_cast<std::uint8_t>(record[offset + slot]);
    return BytesToDouble();
}

// Asks before an existing destination is replaced; true when the conversion
// may go on. The old file stays until the new text replaces it whole.
bool MayReplaceDestination(const std::string& outputPath, MessageBoxes& boxes, FileLookup& files) {
    const std::optional<std::string> name = files.NameOfFileAt(outputPath);
    if (!name) return true;
    const Box question{"Destination file " + *name + " already exist!  Overwrite?", Buttons::YesNo,
                       Icon::None, "Confirmation"};
    return boxes.Show(question) == Answer::Yes;
}

std::error_code ReadInput(const std::string& inputPath, std::string& file) {
    try {
        return ReadWholeFile(PathFromUtf8(inputPath), file);
    } catch (const std::system_error& error) {
        return error.code();
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

std::error_code WriteOutput(const std::string& outputPath, std::string_view text) {
    try {
        return ReplaceFileAtomically(PathFromUtf8(outputPath), text);
    } catch (const std::system_error& error) {
        return error.code();
    }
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

void AppendLine(std::string& text, std::string_view record, double latitude, double longitude) {
    text += TextField(record.substr(kRecordNameOffset, kRecordNameSize));
    text += ',';
    text += FormatCoordinate(latitude, kCoordinatePattern);
    text += ',';
    text += FormatCoordinate(longitude, kCoordinatePattern);
    text += ',';
    text += TextField(record.substr(kRecordNotesOffset, kRecordNotesSize));
    text += "\r\n";
}

// Decodes every record into one line of `text`. Returns nothing on success,
// else the message that names the first waypoint that cannot be read.
std::optional<std::string> DecodeRecords(std::string_view file, std::string& text,
                                         std::size_t& count) {
    if (file.size() < kNumRecordsOffset + kNumRecordsSize) return EndsInside(1);
    count = BigEndianAt(file, kNumRecordsOffset, kNumRecordsSize);
    if (count == 0) return std::nullopt;
    if (file.size() < kFirstChunkIdEnd) return EndsInside(1);

    const std::uint64_t first = std::max<std::uint64_t>(
        BigEndianAt(file, kFirstChunkIdOffset, kChunkIdSize), kFirstChunkIdEnd);
    if (first < file.size())
        text.reserve(std::min<std::uint64_t>(count, (file.size() - first) / kRecordSize) *
                     kTypicalLineSize);
    for (std::size_t waypoint = 1; waypoint <= count; ++waypoint) {
        const std::uint64_t start = first + kRecordSize * (waypoint - 1);
        if (start + kRecordSize > file.size()) return EndsInside(waypoint);
        const std::string_view record = file.substr(static_cast<std::size_t>(start), kRecordSize);
        const double latitude = CoordinateAt(record, kRecordLatitudeOffset);
        if (!std::isfinite(latitude)) return NotANumber(waypoint, "latitude");
        const double longitude = CoordinateAt(record, kRecordLongitudeOffset);
        if (!std::isfinite(longitude)) return NotANumber(waypoint, "longitude");
        AppendLine(text, record, latitude, longitude);
    }
    return std::nullopt;
}

}  // namespace

std::int16_t ReadPdbFile(const std::string& inputPath, const std::string& outputPath,
                         std::string_view creatorCode, MessageBoxes& boxes, FileLookup& files,
                         std::size_t* recordsRead) {
    if (recordsRead) *recordsRead = 0;
    if (!files.NameOfFileAt(inputPath)) {
        ShowMessage(boxes, "Could not find the input PDB file");
        return 1;
    }
    if (!MayReplaceDestination(outputPath, boxes, files)) return 1;

    std::string file;
    if (const std::error_code error = ReadInput(inputPath, file)) {
        ShowMessage(boxes, "Error opening input file. " + DescribeError(error));
        return 1;
    }
    const std::string creator = CreatorText(file);
    if (creator != creatorCode) {
        ShowMessage(boxes, CreatorMessage(creator, creatorCode));
        return 1;
    }

    std::string text;
    std::size_t count = 0;
    if (const auto damaged = DecodeRecords(file, text, count)) {
        ShowMessage(boxes, *damaged);
        return 1;
    }
    std::string().swap(file);  // the input is no longer needed while the text is written

    if (const std::error_code error = WriteOutput(outputPath, text)) {
        ShowMessage(boxes, "Error creating output file. " + DescribeError(error));
        return 1;
    }
    if (recordsRead) *recordsRead = count;
    return 0;
}

}  // namespace zentrip
