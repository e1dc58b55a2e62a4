#include "pdb/pdb_writer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "paths/paths.h"
#include "pdb/double_bytes.h"
#include "pdb/pdb_file_bytes.h"
#include "pdb/pdb_layout.h"
#include "platform/error_text.h"
#include "platform/file_output.h"
#include "platform/file_replacement.h"
#include "platform/parallel_work.h"
#include "platform/utf8_path.h"
#include "text/message_text.h"
#include "text/windows1252.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {

// One per thread, so that conversions on several threads never share it.
thread_local std::size_t G_RecordCount = 0;

namespace {

// Stores the low `size` bytes of `value` at `at`, most significant first.
void PutBigEndian(char* at, std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) at[i] = static_cast<char>(value >> (8 * (size - 1 - i)));
}

// Stores a header constant in as many bytes as its type has.
template <typename Number>
void PutNumber(char* at, Number value) {
    PutBigEndian(at, value, sizeof value);
}

// Copies at most `size` bytes of `text` to `at`; the rest stays as it was.
void PutText(char* at, std::string_view text, std::size_t size) {
    const std::string_view part = text.substr(0, size);
    std::copy(part.begin(), part.end(), at);
}

// The header, with zero bytes wherever nothing is put.
std::string Header(std::string_view databaseName, std::string_view creatorCode,
                   std::size_t records) {
    using namespace pdb;
    std::string bytes(kHeaderSize, '\0');
    char* header = bytes.data();
    PutText(header + kNameOffset, databaseName, kMaxDatabaseNameLength);
    PutText(header + kNameOffset + kNameHalfSize, databaseName, kMaxDatabaseNameLength);
    PutNumber(header + kAttributesOffset, kAttributes);
    PutNumber(header + kVersionOffset, kVersion);
    PutNumber(header + kCreationDateOffset, kCreationDate);
    PutNumber(header + kModificationDateOffset, kModificationDate);
    PutNumber(header + kLastBackupDateOffset, kLastBackupDate);
    PutNumber(header + kModificationNumberOffset, kModificationNumber);
    PutText(header + kTypeOffset, std::string_view(kType.data(), kType.size()), kType.size());
    PutText(header + kCreatorOffset, creatorCode, kCreatorSize);
    PutBigEndian(header + kNumRecordsOffset, static_cast<std::uint32_t>(records), kNumRecordsSize);
    return bytes;
}

// Entry k points at record k with its whole 32-bit offset; the unique ids
// 0x8D7000 + k stay distinct for every possible record count.
void PutEntry(char* entry, std::size_t records, std::size_t k) {
    using namespace pdb;
    PutBigEndian(entry + kEntryChunkIdOffset, static_cast<std::uint32_t>(RecordOffset(records, k)),
                 kChunkIdSize);
    PutNumber(entry + kEntryAttributesOffset, kRecordAttributes);
    PutBigEndian(entry + kEntryUniqueIdOffset, kUniqueIdBase + static_cast<std::uint32_t>(k),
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

// A part of the file that holds `count` items of `size` bytes each, item 1
// at `offset`, each put by put(k, at).
template <typename Put>
struct Items {
    std::size_t offset;
    std::size_t count;
    std::size_t size;
    Put put;

    // Puts the bytes of [begin, end) of the file that the items cover into
    // `out`, which holds that range: whole items straight into their place,
    // an item the range cuts through `item`, room for one.
    void PutPart(std::size_t begin, std::size_t end, char* out, char* item) const {
        std::size_t from = std::max(begin, offset);
        const std::size_t to = std::min(end, offset + count * size);
        while (from < to) {
            const std::size_t k = (from - offset) / size + 1;
            const std::size_t start = offset + (k - 1) * size;
            if (start == from && from + size <= to) {
                put(k, out + (from - begin));
                from += size;
                continue;
            }
            put(k, item);
            const std::size_t part = std::min(start + size, to) - from;
            std::memcpy(out + (from - begin), item + (from - start), part);
            from += part;
        }
    }
};
template <typename Put>
Items(std::size_t, std::size_t, std::size_t, Put) -> Items<Put>;

// The database of the waypoint list, any part of it made on any thread that
// uses the list: header, record list and gap, then the records.
class Database {
  public:
    Database(std::string_view databaseName, std::string_view creatorCode)
        : records_(waypoints::RecordCount()), header_(Header(databaseName, creatorCode, records_)) {
        assert(records_ <= pdb::kMaxRecords);
    }

    std::size_t Size() const { return pdb::FileSize(records_); }

    // Puts the `size` bytes from `offset` into `out`.
    void Put(std::size_t offset, std::size_t size, char* out) const {
        using namespace pdb;
        const std::size_t end = offset + size;
        std::array<char, kRecordSize> item;
        Items{std::size_t{0}, std::size_t{1}, kHeaderSize,
              [&](std::size_t, char* at) { std::memcpy(at, header_.data(), kHeaderSize); }}
            .PutPart(offset, end, out, item.data());
        Items{kRecordListOffset, records_, kEntrySize,
              [&](std::size_t k, char* at) { PutEntry(at, records_, k); }}
            .PutPart(offset, end, out, item.data());
        Items{FirstRecordOffset(records_) - kGapSize, std::size_t{1}, kGapSize,
              [](std::size_t, char* at) { std::memset(at, 0, kGapSize); }}
            .PutPart(offset, end, out, item.data());
        Items{FirstRecordOffset(records_), records_, kRecordSize,
              [](std::size_t k, char* at) { PutRecord(at, k); }}
            .PutPart(offset, end, out, item.data());
    }

  private:
    std::size_t records_;
    std::string header_;
};
static_assert(pdb::kHeaderSize <= pdb::kRecordSize && pdb::kEntrySize <= pdb::kRecordSize);

// The database is written in pieces of this size, made on another thread
// while the ones before are written, a few ahead: the less it keeps before
// a write, the less memory a large conversion takes beside its input.
constexpr std::size_t kDatabasePiece = std::size_t{256} << 10;
constexpr std::size_t kPiecesAhead = 4;
// Making a piece takes far less time than writing it to a file; two threads
// beside the writing one keep up with an output in memory too.
constexpr std::size_t kMakingThreads = 3;

// Makes the database from the waypoint list into `out`, each piece written
// once it is made. Returns the output's error, if any.
std::error_code MakePdb(PieceWriter& out, std::string_view databaseName,
                        std::string_view creatorCode) {
    assert(out.Position() == 0);
    const Database database(databaseName, creatorCode);
    const std::size_t size = database.Size();
    const std::size_t pieceSize = std::min(size, kDatabasePiece);
    const std::size_t pieces = (size + kDatabasePiece - 1) / kDatabasePiece;
    std::vector<std::unique_ptr<char[]>> made(std::min(pieces, kPiecesAhead));
    for (auto& piece : made) piece = std::make_unique_for_overwrite<char[]>(pieceSize);
    const auto piece = [&](std::size_t i) {
        return std::span(made[i % made.size()].get(),
                         std::min(kDatabasePiece, size - i * kDatabasePiece));
    };
    waypoints::WaypointLists* const lists = waypoints::ListsInUse();
    std::error_code error;
    MakeInOrder(
        pieces, std::min(ConversionThreads(), kMakingThreads), made.size(),
        [&](std::size_t i) {
            const waypoints::ListsUsed used(lists);
            database.Put(i * kDatabasePiece, piece(i).size(), piece(i).data());
        },
        [&](std::size_t i) {
            error = out.WriteMade({piece(i).data(), piece(i).size()});
            return !error;
        });
    if (error) return error;
    assert(out.Position() == size);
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
