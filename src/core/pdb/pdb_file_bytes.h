#pragma once

#include <string>
#include <string_view>

namespace zentrip {

// The whole waypoint database made from the waypoint list, as it goes into
// the file: header named `databaseName` (at most 15 bytes, Windows-1252) with
// the creator `creatorCode`, record list, gap and records. The list holds at
// most pdb::kMaxRecords records. The same bytes that WritePdbFile streams
// into the file, gathered in memory.
std::string PdbFileBytes(std::string_view databaseName, std::string_view creatorCode);

}  // namespace zentrip
