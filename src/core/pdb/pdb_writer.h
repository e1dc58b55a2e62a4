#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_output.h"
#include "platform/message_boxes.h"

namespace zentrip {

// Result codes of WritePdbFile.
inline constexpr std::int16_t kPdbWritten = 1;
inline constexpr std::int16_t kPdbNotWritten = 0;

// Program-wide: the number of records of the database written last.
extern thread_local std::size_t G_RecordCount;

// The message of a database output to `path` (UTF-8) whose `output` failed
// with `error`: "Error creating file PATH. REASON", or the words a failure at
// the commit has of its own (FailedOutputMessage).
std::string FailedPdbFileMessage(const FileOutput& output, std::error_code error,
                                 const std::string& path);

// Writes the waypoint list as a waypoint database at `path` with the creator
// code `creatorCode`. Returns 1 when the file was written whole, 0 when it was
// refused or failed (after showing why).
std::int16_t WritePdbFile(const std::string& path, std::string_view creatorCode,
                          MessageBoxes& boxes);
// The same, with the file made through `output`, which replaces a file at
// `path` as `replacing` allows; WritePdbFile replaces without a question.
std::int16_t WritePdbFileThrough(const std::string& path, std::string_view creatorCode,
                                 MessageBoxes& boxes, FileOutput& output,
                                 Replacing replacing = Replacing::Agreed);

// Writes the waypoint list as a database named `databaseName` (UTF-8, cut to
// fit) through `output`, an output without a path of its own such as
// standard output. Returns 1 when it was written whole, 0 after showing why not.
std::int16_t WriteNamedPdbThrough(std::string_view databaseName, std::string_view creatorCode,
                                  MessageBoxes& boxes, FileOutput& output);

}  // namespace zentrip
