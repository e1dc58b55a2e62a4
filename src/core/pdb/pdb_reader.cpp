#include "pdb/pdb_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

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

// True when any of the eight bytes of `word` lies outside 32 ... 126
// (bytes above 127 included), tested all at once.
bool HasUnprintableByte(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    const std::uint64_t below32 = (word - kOnes * 32) & ~word;
    const std::uint64_t above126 = (word + kOnes * (127 - 126)) | word;
    return ((below32 | above126) & kHighBits) != 0;
}

// A text field ends at its first byte outside 32 ... 126.
std::string_view TextField(std::string_view field) {
    std::size_t length = 0;
    for (std::uint64_t word; length + sizeof word <= field.size(); length += sizeof word) {
        std::memcpy(&word, field.data() + length, sizeof word);
        if (HasUnprintableByte(word)) break;
    }
    while (length < field.size() && IsPrintable(field[length])) ++length;
    return field.substr(0, length);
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

// The database file, read from front to back through the caller's buffer.
class DatabaseFile {
  public:
    std::error_code Open(const std::string& path) {
        try {
            errno = 0;
            in_.open(PathFromUtf8(path), std::ios::binary);
        } catch (const std::system_error& error) {
            return error.code();
        }
        if (in_) return {};
        return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    }
    // Reads up to `size` bytes; fewer only at the end of the file.
    std::size_t Read(char* into, std::size_t size) {
        in_.read(into, static_cast<std::streamsize>(size));
        return static_cast<std::size_t>(in_.gcount());
    }
    // True after a read that the system failed, rather than the end of the file.
    bool ReadFailed() const { return in_.bad(); }
    // Moves on to `offset`; reads from past the end give nothing.
    void SkipTo(std::uint64_t offset) { in_.seekg(static_cast<std::streamoff>(offset)); }

  private:
    std::ifstream in_;
};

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

void AppendLine(std::string& text, std::string_view record, double latitude, double longitude,
                const RecordExport* recordExport) {
    if (recordExport) {
        recordExport->record(text, TextField(record.substr(kRecordNameOffset, kRecordNameSize)),
                             latitude, longitude,
                             TextField(record.substr(kRecordNotesOffset, kRecordNotesSize)));
        return;
    }
    text += TextField(record.substr(kRecordNameOffset, kRecordNameSize));
    text += ',';
    text += FormatCoordinate(latitude, kCoordinatePattern);
    text += ',';
    text += FormatCoordinate(longitude, kCoordinatePattern);
    text += ',';
    text += TextField(record.substr(kRecordNotesOffset, kRecordNotesSize));
    text += "\r\n";
}

// The database name: the first half of `name` up to its first zero byte.
std::string_view DatabaseName(std::string_view header) {
    const std::string_view half = header.substr(kNameOffset, kNameHalfSize);
    return half.substr(0, half.find('\0'));
}

// The header up to the first entry's record offset, or as much of it as the
// file holds.
struct Header {
    std::array<char, kFirstChunkIdEnd> bytes{};
    std::size_t size = 0;
    std::string_view view() const { return std::string_view(bytes.data(), size); }
};

Header ReadHeader(DatabaseFile& file) {
    Header header;
    header.size = file.Read(header.bytes.data(), header.bytes.size());
    return header;
}

// Decodes `count` records that follow one another from the current position
// into one line each of `text`. Returns nothing on success, else the message
// that names the first waypoint that cannot be read (or the read error).
std::optional<std::string> DecodeRecords(DatabaseFile& file, std::size_t count, std::string& text,
                                         const RecordExport* recordExport) {
    constexpr std::size_t kRecordsPerRead = 4096;  // about a megabyte
    std::vector<char> buffer(kRecordSize * std::min(count, kRecordsPerRead));
    text.reserve(count * kTypicalLineSize);
    for (std::size_t done = 0; done < count;) {
        const std::size_t wanted = std::min(count - done, kRecordsPerRead);
        const std::size_t got = file.Read(buffer.data(), wanted * kRecordSize) / kRecordSize;
        for (std::size_t i = 0; i < got; ++i) {
            const std::size_t waypoint = done + i + 1;
            const std::string_view record(buffer.data() + i * kRecordSize, kRecordSize);
            const double latitude = CoordinateAt(record, kRecordLatitudeOffset);
            if (!std::isfinite(latitude)) return NotANumber(waypoint, "latitude");
            const double longitude = CoordinateAt(record, kRecordLongitudeOffset);
            if (!std::isfinite(longitude)) return NotANumber(waypoint, "longitude");
            AppendLine(text, record, latitude, longitude, recordExport);
        }
        done += got;
        if (got < wanted && file.ReadFailed())
            return "Error reading input file. " +
                   DescribeError(std::make_error_code(std::errc::io_error));
        if (got < wanted) return EndsInside(done + 1);
    }
    return std::nullopt;
}

// Finds the records after the header and decodes them all.
std::optional<std::string> DecodeDatabase(DatabaseFile& file, std::string_view header,
                                          std::string& text, std::size_t& count,
                                          const RecordExport* recordExport) {
    if (header.size() < kNumRecordsOffset + kNumRecordsSize) return EndsInside(1);
    count = BigEndianAt(header, kNumRecordsOffset, kNumRecordsSize);
    if (count == 0) return std::nullopt;
    if (header.size() < kFirstChunkIdEnd) return EndsInside(1);
    // Records are never read from before the end of that offset.
    const std::uint64_t first = BigEndianAt(header, kFirstChunkIdOffset, kChunkIdSize);
    if (first > kFirstChunkIdEnd) file.SkipTo(first);
    return DecodeRecords(file, count, text, recordExport);
}

}  // namespace

std::int16_t ReadPdbFile(const std::string& inputPath, const std::string& outputPath,
                         std::string_view creatorCode, MessageBoxes& boxes, FileLookup& files,
                         std::size_t* recordsRead, const RecordExport* recordExport) {
    if (recordsRead) *recordsRead = 0;
    if (!files.NameOfFileAt(inputPath)) {
        ShowMessage(boxes, "Could not find the input PDB file");
        return 1;
    }
    if (!MayReplaceDestination(outputPath, boxes, files)) return 1;

    DatabaseFile file;
    if (const std::error_code error = file.Open(inputPath)) {
        ShowMessage(boxes, "Error opening input file. " + DescribeError(error));
        return 1;
    }
    const Header header = ReadHeader(file);
    const std::string creator = CreatorText(header.view());
    if (creator != creatorCode) {
        ShowMessage(boxes, CreatorMessage(creator, creatorCode));
        return 1;
    }

    std::string text;
    if (recordExport) recordExport->begin(text, DatabaseName(header.view()));
    std::size_t count = 0;
    if (const auto damaged = DecodeDatabase(file, header.view(), text, count, recordExport)) {
        ShowMessage(boxes, *damaged);
        return 1;
    }
    if (recordExport) recordExport->end(text);

    if (const std::error_code error = WriteOutput(outputPath, text)) {
        ShowMessage(boxes, "Error creating output file. " + DescribeError(error));
        return 1;
    }
    if (recordsRead) *recordsRead = count;
    return 0;
}

}  // namespace zentrip
