#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "csv/longitude_rule.h"

namespace zentrip {

// A problem or a warning the text reader met at a place in its input.
struct ReadMessage {
    // The physical line: the line feeds before it, plus one (blank lines
    // count); 0 for a message about the whole file.
    std::size_t line = 0;
    std::string name;  // the waypoint's name as the file has it, UTF-8; empty when none
    std::string text;  // the message as its box shows it, UTF-8

    friend bool operator==(const ReadMessage&, const ReadMessage&) = default;
};

// Receives what the text reader meets instead of the user's boxes. Reading
// goes on after a problem of a line as after Retry (a rejected coordinate
// stored as 0), so that every problem of the file is reported.
class ReadReport {
  public:
    virtual ~ReadReport() = default;
    // An error: a line without a delimiter, a rejected coordinate, a file
    // that does not open or holds too many waypoints.
    virtual void Problem(ReadMessage message) = 0;
    // A change made without an error: a name or notes cut to fit, a
    // character that Windows-1252 cannot hold made "?", longitudes without
    // E or W read as west (once a file, see LongitudeReadings::Warning).
    virtual void Warning(ReadMessage message) = 0;
    // What may explain the problems, told once after the last of them:
    // the hint to choose the other delimiter. Ignored unless taken.
    virtual void Hint(ReadMessage) {}
    // How the columns of a heading are read, once a file whose heading names
    // its columns (see ColumnsDescription); neither a problem nor a warning.
    virtual void Columns(std::string /*description*/) {}
    // The waypoints whose longitude the West rule moved west, once a file
    // after its last record, when there are any; the warning that tells the
    // user of them comes just before.
    virtual void ReadAsWest(std::vector<WestReading> /*readings*/) {}
};

}  // namespace zentrip
