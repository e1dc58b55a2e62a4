#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "csv/read_report.h"
#include "csv/text_dialect.h"
#include "input_bytes.h"
#include "platform/message_boxes.h"
#include "shared_values.h"

namespace zentrip {

// Reads the waypoint text file at `InputTextFile` (UTF-8 path) into the
// waypoint list, one record a waypoint line: blank lines, a heading row and
// empty rows make none. Fields are split at the dialect's field separator, and
// numbers take its decimal separator. Returns 0 when every line was
// processed, 1 when the file did not open, was refused, or the user cancelled.
// A dialect left out is the user's current choice (CurrentTextDialect). When
// given, `report` also learns each problem the boxes showed, with its place,
// and the warnings, which no box shows.
std::int16_t ReadTextFile(const std::string& InputTextFile, MessageBoxes& boxes,
                          const TextDialect& dialect = CurrentTextDialect(),
                          ReadReport* report = nullptr);
// ReadTextFile of text already read: `bytes`, named `path` in messages, which
// the waypoint list then holds, its lines views into them.
std::int16_t ReadTextBytes(InputBytes bytes, const std::string& path, MessageBoxes& boxes,
                           const TextDialect& dialect = CurrentTextDialect(),
                           ReadReport* report = nullptr);
// The same of bytes that the caller keeps: the list copies what it holds.
std::int16_t ReadTextBytes(std::string_view bytes, const std::string& path, MessageBoxes& boxes,
                           const TextDialect& dialect = CurrentTextDialect(),
                           ReadReport* report = nullptr);

// ReadTextFile with every problem and warning told to `report`, with its
// place, instead of a box: reading goes on past a problem of a line as after
// Retry. Returns 0 when every line was processed (problems or not), 1 when
// the file did not open or was refused.
std::int16_t ReadTextFileReporting(const std::string& path, ReadReport& report,
                                   const TextDialect& dialect = CurrentTextDialect());
// ReadTextFileReporting of text already read: `bytes`, named `path` in messages.
std::int16_t ReadTextBytesReporting(std::string_view bytes, const std::string& path,
                                    ReadReport& report,
                                    const TextDialect& dialect = CurrentTextDialect());
// The same of bytes that the waypoint list then holds, its lines views into them.
std::int16_t ReadTextBytesReporting(InputBytes bytes, const std::string& path, ReadReport& report,
                                    const TextDialect& dialect = CurrentTextDialect());

}  // namespace zentrip
