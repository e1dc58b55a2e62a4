#pragma once

// Builds waypoint database bytes for fixtures, straight from the layout and
// independently of the program's own writer.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdb/pdb_layout.h"

namespace zentrip::testing {

// Puts the low `size` bytes of `value` at `offset`, most significant first.
inline void PutBigEndian(std::string& bytes, std::size_t offset, std::uint64_t value,
                         std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * (size - 1 - i)));
}

// A text field of `width` bytes: `text`, a zero byte, then blanks. A text
// that fills the field exactly is taken as it is (no zero byte).
inline std::string FieldBytes(std::string_view text, std::size_t width) {
    if (text.size() >= width) return std::string(text.substr(0, width));
    std::string field(text);
    field += '\0';
    field.resize(width, ' ');
    return field;
}

// The eight bytes of `value`, most significant first.
inline std::string DoubleBytes(double value) {
    std::string bytes(pdb::kDoubleSize, '\0');
    PutBigEndian(bytes, 0, std::bit_cast<std::uint64_t>(value), pdb::kDoubleSize);
    return bytes;
}

// One record from the raw bytes of its fields; the two text fields are
// padded like the program pads them when shorter than their width.
inline std::string RawRecordBytes(std::string_view name, std::string_view latitude,
                                  std::string_view longitude, std::string_view notes) {
    std::string record = FieldBytes(name, pdb::kRecordNameSize);
    record.append(latitude).append(longitude);
    record += FieldBytes(notes, pdb::kRecordNotesSize);
    return record;
}

inline std::string RecordBytes(std::string_view name, double latitude, double longitude,
                               std::string_view notes) {
    return RawRecordBytes(name, DoubleBytes(latitude), DoubleBytes(longitude), notes);
}

struct DatabaseLayout {
    std::string creator = "zTrp";  // four bytes, zero bytes allowed
    std::string name = "Waypoints";
    // Where the records start; 0 means right after the record list and gap.
    // A larger offset puts zero bytes before the first record.
    std::size_t firstRecordOffset = 0;
    // Zero bytes between one record and the next, as some writers leave them.
    std::size_t spacing = 0;
};

// A whole database of `records`, each pdb::kRecordSize bytes, laid out as the
// handheld expects: header, record list, gap, records back to back.
inline std::string DatabaseBytes(const std::vector<std::string>& records,
                                 const DatabaseLayout& layout = {}) {
    using namespace pdb;
    const std::size_t count = records.size();
    std::size_t first = FirstRecordOffset(count);
    if (layout.firstRecordOffset > first) first = layout.firstRecordOffset;

    std::string bytes(first, '\0');
    const std::string name = layout.name.substr(0, kMaxDatabaseNameLength);
    bytes.replace(kNameOffset, name.size(), name);
    bytes.replace(kNameOffset + kNameHalfSize, name.size(), name);
    PutBigEndian(bytes, kAttributesOffset, kAttributes, 2);
    PutBigEndian(bytes, kVersionOffset, kVersion, 2);
    PutBigEndian(bytes, kCreationDateOffset, kCreationDate, 4);
    PutBigEndian(bytes, kModificationDateOffset, kModificationDate, 4);
    PutBigEndian(bytes, kLastBackupDateOffset, kLastBackupDate, 4);
    PutBigEndian(bytes, kModificationNumberOffset, kModificationNumber, 4);
    bytes.replace(kTypeOffset, kType.size(), kType.data(), kType.size());
    std::string creator = layout.creator.substr(0, kCreatorSize);
    creator.resize(kCreatorSize, '\0');
    bytes.replace(kCreatorOffset, kCreatorSize, creator);
    PutBigEndian(bytes, kNumRecordsOffset, count, 2);
    for (std::size_t k = 1; k <= count; ++k) {
        const std::size_t entry = EntryOffset(k);
        PutBigEndian(bytes, entry + kEntryChunkIdOffset,
                     first + (kRecordSize + layout.spacing) * (k - 1), 4);
        PutBigEndian(bytes, entry + kEntryAttributesOffset, kRecordAttributes, 1);
        PutBigEndian(bytes, entry + kEntryUniqueIdOffset, kUniqueIdBase + (k & 0xFF), 3);
    }
    bytes.reserve(first + (kRecordSize + layout.spacing) * count);
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) bytes.append(layout.spacing, '\0');
        bytes += records[k];
    }
    return bytes;
}

}  // namespace zentrip::testing
