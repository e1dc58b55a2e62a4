#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "csv/text_dialect.h"
#include "platform/file_lookup.h"
#include "platform/file_output.h"
#include "platform/message_boxes.h"
#include "shared_values.h"

namespace zentrip {

// What the decoded records become instead of waypoint text: `begin` once
// with the database name (Windows-1252), `record` for
// each record in order with its name and notes as the text export reads
// them, `end` once after the last.
struct RecordExport {
    void (*begin)(std::string& out, std::string_view databaseName);
    void (*record)(std::string& out, std::string_view name, double latitude, double longitude,
                   std::string_view notes);
    void (*end)(std::string& out);
};

// Told of each record as it is decoded, in order: its number from 1, its
// name as the text export reads it (Windows-1252) and its coordinates.
using RecordSeen = std::function<void(std::size_t waypoint, std::string_view name, double latitude,
                                      double longitude)>;

// A database of at least two chunks of this many records is decoded a
// chunk at a time on several threads (at most kMostExportThreads, and what
// ConversionThreads() allows), which gives the same output and tells
// `seen` the same, in the same order, as one thread does.
inline constexpr std::size_t kRecordsPerChunk = 512;
inline constexpr std::size_t kMostExportThreads = 8;

// Asks before the file at `outputPath` is replaced, when there is one; true
// when the conversion may go on. The old file stays until a new one replaces it whole.
bool MayReplaceDestination(const std::string& outputPath, MessageBoxes& boxes, FileLookup& files);
// The same question, its answer for the output: Replacing::Agreed after a
// Yes, Replacing::NewOnly when there was no file to ask about, nothing after a No.
std::optional<Replacing> AskToReplace(const std::string& outputPath, MessageBoxes& boxes,
                                      FileLookup& files);

// The message of an export to `outputPath` (UTF-8) whose `output` failed
// with `error` once the records were read: the words for a failed output,
// or those a failure at the commit has of its own (FailedOutputMessage).
std::string FailedExportMessage(const FileOutput& output, std::error_code error,
                                const std::string& outputPath);

// The message for a file given as a database that is shorter than a
// database header: "FILE is too short to be a waypoint database (N bytes)."
std::string TooShortDatabaseMessage(std::string_view file, std::size_t size);

// For a database whose records ExportPdbBytes read: when at least one
// record's worth of bytes follows the last record that its record list
// names, a record count too small may hide further waypoints, which are not
// read: "N bytes follow the last waypoint: the record count (C) may hide
// further waypoints." Nothing otherwise.
std::optional<std::string> HiddenRecordsWarning(std::string_view file);

// Converts the waypoint database at `inputPath` into waypoint text at
// `outputPath`, asking before an existing file is replaced. Returns 0 when the
// text file was written, 1 when the conversion was refused or failed (after
// showing why). When `recordsRead` is given, it receives the number of
// waypoints written. With `recordExport`, the output is what it makes of the
// records rather than waypoint text. The text is written in `dialect`.
// `seen`, when given, is told of each record written.
std::int16_t ReadPdbFile(const std::string& inputPath, const std::string& outputPath,
                         std::string_view creatorCode, MessageBoxes& boxes, FileLookup& files,
                         std::size_t* recordsRead = nullptr,
                         const RecordExport* recordExport = nullptr,
                         const TextDialect& dialect = CurrentTextDialect(),
                         const RecordSeen& seen = {});
// The same, with the output file made through `output`.
std::int16_t ReadPdbFileThrough(const std::string& inputPath, const std::string& outputPath,
                                std::string_view creatorCode, MessageBoxes& boxes,
                                FileLookup& files, FileOutput& output,
                                std::size_t* recordsRead = nullptr,
                                const RecordExport* recordExport = nullptr,
                                const TextDialect& dialect = CurrentTextDialect(),
                                const RecordSeen& seen = {});

// ReadPdbFileThrough of a database already read, `file`, without a question:
// checks the creator code, decodes the records and writes the output, which
// replaces a file at `outputPath` as `replacing` allows (the answer of the
// question asked before, AskToReplace).
std::int16_t ExportPdbBytes(std::string_view file, const std::string& outputPath,
                            std::string_view creatorCode, MessageBoxes& boxes, FileOutput& output,
                            std::size_t* recordsRead = nullptr,
                            const RecordExport* recordExport = nullptr,
                            const TextDialect& dialect = CurrentTextDialect(),
                            Replacing replacing = Replacing::Agreed, const RecordSeen& seen = {});

}  // namespace zentrip
