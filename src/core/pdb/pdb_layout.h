#pragma once

// The waypoint database layout: a Palm OS database header, one record-list
// entry a record, a two-byte gap, then fixed-size waypoint records. Every
// number wider than a byte is big-endian. This is the one place that spells
// out offsets and sizes.

#include <array>
#include <cstddef>
#include <cstdint>

#include "shared_values.h"

namespace zentrip::pdb {

// Header, 78 bytes.
inline constexpr std::size_t kNameOffset = 0;
inline constexpr std::size_t kNameSize = 32;  // two copies of the 16-byte name
inline constexpr std::size_t kNameHalfSize = 16;
inline constexpr std::size_t kMaxDatabaseNameLength = 15;
inline constexpr std::size_t kAttributesOffset = 32;  // 2 bytes
inline constexpr std::size_t kVersionOffset = 34;     // 2 bytes
inline constexpr std::size_t kCreationDateOffset = 36;
inline constexpr std::size_t kModificationDateOffset = 40;
inline constexpr std::size_t kLastBackupDateOffset = 44;
inline constexpr std::size_t kModificationNumberOffset = 48;
inline constexpr std::size_t kAppInfoIdOffset = 52;
inline constexpr std::size_t kSortInfoIdOffset = 56;
inline constexpr std::size_t kTypeOffset = 60;     // 4 bytes
inline constexpr std::size_t kCreatorOffset = 64;  // 4 bytes
inline constexpr std::size_t kCreatorSize = 4;
inline constexpr std::size_t kUniqueIdSeedOffset = 68;
inline constexpr std::size_t kNextRecordListIdOffset = 72;
inline constexpr std::size_t kNumRecordsOffset = 76;
inline constexpr std::size_t kNumRecordsSize = 2;
inline constexpr std::size_t kHeaderSize = kNumRecordsOffset + kNumRecordsSize;

// Values written into every header.
inline constexpr std::uint16_t kAttributes = 0x0008;  // backup flag
inline constexpr std::uint16_t kVersion = 0;
inline constexpr std::uint32_t kCreationDate = 0xBBA4E381;      // 2003-10-04 20:52:17
inline constexpr std::uint32_t kModificationDate = 0xBBA4E392;  // 2003-10-04 20:52:34
inline constexpr std::uint32_t kLastBackupDate = 0;
inline constexpr std::uint32_t kModificationNumber = 16;
inline constexpr std::array<char, 4> kType = {'D', 'A', 'T', 'A'};

// Record list: one 8-byte entry a record, from the end of the header.
inline constexpr std::size_t kRecordListOffset = kHeaderSize;
inline constexpr std::size_t kEntrySize = 8;
inline constexpr std::size_t kEntryChunkIdOffset = 0;     // 4 bytes: offset of the record
inline constexpr std::size_t kEntryAttributesOffset = 4;  // 1 byte
inline constexpr std::size_t kEntryUniqueIdOffset = 5;    // 3 bytes
inline constexpr std::size_t kChunkIdSize = kEntryAttributesOffset - kEntryChunkIdOffset;
inline constexpr std::size_t kUniqueIdSize = kEntrySize - kEntryUniqueIdOffset;
inline constexpr std::uint8_t kRecordAttributes = 0x40;   // dirty, category 0
inline constexpr std::uint32_t kUniqueIdBase = 0x8D7000;  // id of record k is base + k
inline constexpr std::size_t kGapSize = 2;
inline constexpr std::size_t kMaxRecords = kMaxWaypoints;
static_assert(kMaxRecords < (std::size_t{1} << (8 * kNumRecordsSize)));

// Waypoint record: name, latitude, longitude (big-endian IEEE 754 doubles),
// notes.
inline constexpr std::size_t kDoubleSize = 8;
inline constexpr std::size_t kRecordNameOffset = 0;
inline constexpr std::size_t kRecordNameSize = G_NameLength;
inline constexpr std::size_t kRecordLatitudeOffset = kRecordNameOffset + kRecordNameSize;
inline constexpr std::size_t kRecordLongitudeOffset = kRecordLatitudeOffset + kDoubleSize;
inline constexpr std::size_t kRecordNotesOffset = kRecordLongitudeOffset + kDoubleSize;
inline constexpr std::size_t kRecordNotesSize = G_NotesLength;
inline constexpr std::size_t kRecordSize = kRecordNotesOffset + kRecordNotesSize;  // 296

// Where things lie in a file of `records` records.
constexpr std::size_t EntryOffset(std::size_t k) {
    return kRecordListOffset + kEntrySize * (k - 1);
}
constexpr std::size_t FirstRecordOffset(std::size_t records) {
    return kRecordListOffset + kEntrySize * records + kGapSize;
}
constexpr std::size_t RecordOffset(std::size_t records, std::size_t k) {
    return FirstRecordOffset(records) + kRecordSize * (k - 1);
}
constexpr std::size_t FileSize(std::size_t records) {
    return RecordOffset(records, records + 1);
}

static_assert(kHeaderSize == 78 && kRecordSize == 296);
static_assert(sizeof(double) == kDoubleSize);
static_assert(FileSize(0) == 80 && FileSize(1) == 384);
static_assert(RecordOffset(108, 108) == 32616);

}  // namespace zentrip::pdb
