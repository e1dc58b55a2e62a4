#include "pdb/pdb_writer.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "paths/paths.h"
#include "pdb/double_bytes.h"
#include "pdb/pdb_file_bytes.h"
#include "pdb/pdb_layout.h"
#include "platform/error_text.h"
#include "platform/file_output.h"
#include "platform/file_replacement.h"
#include "platform/utf8_path.h"
#include "text/message_text.h"
#include "text/windows1252.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {

// One per thread, so that conversions on several threads never share it.
thread_local std::size_t G_RecordCount = 0;

namespace {

// Stores the low `size` bytes of `value` at `offset`, most significant first.
void PutBigEndian(std::string& file, std::size_t offset, std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        file[offset + i] = static_cast<char>(value >> (8 * (size - 1 - i)));
}

// Stores a header constant in as many bytes as its type has.
template <typename Number>
void PutNumber(std::string& file, std::size_t offset, Number value) {
    PutBigEndian(file, offset, value, sizeof value);
}

// Copies at most `size` bytes of `text` to `offset`; the rest stays as it was.
void PutText(std::string& file, std::size_t offset, std::string_view text, std::size_t size) {
    const std::string_view part = text.substr(0, size);
    std::copy(part.begin(), part.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

void PutHeader(std::string& file, std::string_view databaseName, std::string_view creatorCode,
               std::size_t records) {
    using namespace pdb;
    PutText(file, kNameOffset, databaseName, kMaxDatabaseNameLength);
    PutText(file, kNameOffset + kNameHalfSize, databaseName, kMaxDatabaseNameLength);
    PutNumber(file, kAttributesOffset, kAttributes);
    PutNumber(file, kVersionOffset, kVersion);
    PutNumber(file, kCreationDateOffset, kCreationDate);
    PutNumber(file, kModificationDateOffset, kModificationDate);
    PutNumber(file, kLastBackupDateOffset, kLastBackupDate);
    PutNumber(file, kModificationNumberOffset, kModificationNumber);
    PutText(file, kTypeOffset, std::string_view(kType.data(), kType.size()), kType.size());
    PutText(file, kCreatorOffset, creatorCode, kCreatorSize);
    PutBigEndian(file, kNumRecordsOffset, static_cast<std::uint32_t>(records), kNumRecordsSize);
}

// Entry k, at `at`, points at record k with its whole 32-bit offset; the
// unique ids 0x8D7000 + k stay distinct for every possible record count.
void PutEntry(std::string& bytes, std::size_t at, std::size_t records, std::size_t k) {
    using namespace pdb;
    PutBigEndian(bytes, at + kEntryChunkIdOffset,
                 static_cast<std::uint32_t>(RecordOffset(records, k)), kChunkIdSize);
    PutNumber(bytes, at + kEntryAttributesOffset, kRecordAttributes);
    PutBigEndian(bytes, at + kEntryUniqueIdOffset, kUniqueIdBase + static_cast<std::uint32_t>(k),
                 kUniqueIdSize);
}

// Puts record k's fields straight into their places at `record`.
void PutRecord(char* record, std::size_t k) {
    using namespace pdb;
    static_assert(kRecordNameSize == G_NameLength && kRecordNotesSize == G_NotesLength);
    waypoints::PutName(k, record + kRecordNameOffset);
    PutDoubleBigEndian(record + kRecordLatitudeOffset, waypoints::Latitude(k));
    PutDoubleBigEndian(record + kRecordLongitudeOffset, waypoints::Longitude(k));
    waypoints::PutNotes(k, record + kRecordNotesOffset);
}

// Entries and records follow one another back to back, so they are
// appended in turn, a batch at a time: room for a batch is made in one step,
// which costs far less than one step a record (each step fills its room with
// zero bytes first).
constexpr std::size_t kRecordsPerBatch = 64;
constexpr std::size_t kEntriesPerBatch = 1024;

// The database is written in pieces of this size: the less it keeps before
// a write, the less memory a large conversion takes beside its input.
constexpr std::size_t kDatabasePiece = std::size_t{256} << 10;

// Appends the entries of records first to first + count - 1.
void AppendEntries(std::string& bytes, std::size_t records, std::size_t first, std::size_t count) {
    const std::size_t start = bytes.size();
    bytes.resize(start + count * pdb::kEntrySize);
    for (std::size_t i = 0; i < count; ++i)
        PutEntry(bytes, start + i * pdb::kEntrySize, records, first + i);
}

// Appends records first to first + count - 1.
void AppendRecords(std::string& bytes, std::size_t first, std::size_t count) {
    const std::size_t start = bytes.size();
    bytes.resize(start + count * pdb::kRecordSize);
    for (std::size_t i = 0; i < count; ++i)
        PutRecord(bytes.data() + start + i * pdb::kRecordSize, first + i);
}

// Makes the database from the waypoint list into `out`: header, record list
// and gap, then the records, each piece written once it is full. Returns the
// output's error, if any.
std::error_code MakePdb(PieceWriter& out, std::string_view databaseName,
                        std::string_view creatorCode) {
    const std::size_t records = waypoints::RecordCount();
    assert(records <= pdb::kMaxRecords);
    std::string& bytes = out.bytes();
    assert(out.Position() == 0);
    bytes.resize(pdb::kHeaderSize, '\0');  // zero bytes wherever nothing is put
    PutHeader(bytes, databaseName, creatorCode, records);
    for (std::size_t k = 1; k <= records; k += kEntriesPerBatch) {
        assert(out.Position() == pdb::EntryOffset(k));
        AppendEntries(bytes, records, k, std::min(kEntriesPerBatch, records + 1 - k));
        if (const std::error_code error = out.WritePiecesOf(kDatabasePiece)) return error;
    }
    bytes.append(pdb::kGapSize, '\0');
    for (std::size_t k = 1; k <= records; k += kRecordsPerBatch) {
        assert(out.Position() == pdb::RecordOffset(records, k));
        AppendRecords(bytes, k, std::min(kRecordsPerBatch, records + 1 - k));
        if (const std::error_code error = out.WritePiecesOf(kDatabasePiece)) return error;
    }
    assert(out.Position() == pdb::FileSize(records));
    return out.Finish();
}

// An output that gathers the whole content in memory.
class MemoryOutput final : public FileOutput {
  public:
    std::string bytes;
    std::error_code Create(const std::filesystem::path&, Replacing) override { return {}; }
    std::error_code Write(std::string_view more) override {
        bytes += more;
        return {};
    }
    std::error_code Sync() override { return {}; }
    std::error_code Commit() override { return {}; }
    void Abandon() override {}
};

bool IsFolder(const std::string& folder) {
    if (folder.empty()) return false;
    try {
        std::error_code error;
        return std::filesystem::is_directory(PathFromUtf8(folder), error);
    } catch (...) {
        return false;  // a folder text the system cannot represent names no folder
    }
}

// The file name up to its first ".", in the file's code page, cut to 15
// characters; empty when the name holds no ".".
std::string DatabaseNameOf(std::string_view fileName) {
    std::string name = CutAfterFirstFullStop(fileName);
    if (name.empty()) return {};
    name.pop_back();  // the full stop
    name = Utf8ToWindows1252(name);
    if (name.size() > pdb::kMaxDatabaseNameLength) name.resize(pdb::kMaxDatabaseNameLength);
    return name;
}

// Streams the database through `output` as the new content of `path`.
std::error_code WriteFile(FileOutput& output, const std::string& path, Replacing replacing,
                          std::string_view databaseName, std::string_view creatorCode) {
    return StreamWholeFile(output, path, replacing, waypoints::HeldText(), [&](PieceWriter& out) {
        return MakePdb(out, databaseName, creatorCode);
    });
}

// Refuses a list longer than a database holds; true when it did.
bool RefusedAsTooMany(MessageBoxes& boxes) {
    const std::size_t records = waypoints::RecordCount();
    if (records <= pdb::kMaxRecords) return false;
    boxes.Show(InfoBox("Error : " + GroupedCount(records) +
                       " waypoints are too many for one PDB file, which holds at most " +
                       GroupedCount(pdb::kMaxRecords) + ". No file was written."));
    return true;
}

}  // namespace

std::string FailedPdbFileMessage(const FileOutput& output, std::error_code error,
                                 const std::string& path) {
    return FailedOutputMessage(output, error, path,
                               "Error creating file " + path + ". " + DescribeError(error));
}

std::string PdbFileBytes(std::string_view databaseName, std::string_view creatorCode) {
    MemoryOutput memory;
    memory.bytes.reserve(pdb::FileSize(waypoints::RecordCount()));
    PieceWriter out(memory);
    MakePdb(out, databaseName, creatorCode);
    return std::move(memory.bytes);
}

std::int16_t WritePdbFile(const std::string& path, std::string_view creatorCode,
                          MessageBoxes& boxes) {
    FileReplacement output;
    return WritePdbFileThrough(path, creatorCode, boxes, output, Replacing::Agreed);
}

std::int16_t WritePdbFileThrough(const std::string& path, std::string_view creatorCode,
                                 MessageBoxes& boxes, FileOutput& output, Replacing replacing) {
    const std::string fileName = FileNameOfPath(path);
    const std::string folder = FolderOfPath(path);
    // Kept word for word, misspellings included: users and their documents know them.
    if (!ContainsPdbSuffix(path)) {
        boxes.Show(InfoBox("Error : Your destination filename must have a '.pdb' suffix."));
        return kPdbNotWritten;
    }
    if (!IsFolder(folder)) {
        boxes.Show(InfoBox("Error Destination File Path " + folder +
                           " does not exist!  Please enter valid destination path."));
        return kPdbNotWritten;
    }
    if (RefusedAsTooMany(boxes)) return kPdbNotWritten;
    if (const std::error_code error = WriteFile(output, folder + kNativeSeparator + fileName,
                                                replacing, DatabaseNameOf(fileName), creatorCode)) {
        boxes.Show(InfoBox(FailedPdbFileMessage(output, error, path)));
        return kPdbNotWritten;
    }
    G_RecordCount = waypoints::RecordCount();
    return kPdbWritten;
}

std::int16_t WriteNamedPdbThrough(std::string_view databaseName, std::string_view creatorCode,
                                  MessageBoxes& boxes, FileOutput& output) {
    if (RefusedAsTooMany(boxes)) return kPdbNotWritten;
    std::string name = Utf8ToWindows1252(databaseName);
    if (name.size() > pdb::kMaxDatabaseNameLength) name.resize(pdb::kMaxDatabaseNameLength);
    if (const std::error_code error = WriteFile(output, {}, Replacing::Agreed, name, creatorCode)) {
        boxes.Show(InfoBox(FailedOutputMessage(
            output, error, {}, "Error writing the PDB file. " + DescribeError(error))));
        return kPdbNotWritten;
    }
    G_RecordCount = waypoints::RecordCount();
    return kPdbWritten;
}

}  // namespace zentrip
