#pragma once

// The formats a conversion reads and writes, one row each, and the one place
// where the input and output formats of a conversion are chosen, for the
// window and the command line alike.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pdb/pdb_reader.h"

namespace zentrip {

enum class FormatKind { Text, Gpx, Database };

struct Format {
    FormatKind kind;
    std::string_view name;
    // The suffixes a path ends in, in any letter case, to be taken as this format.
    std::span<const std::string_view> suffixes;
    // True when a file's first bytes show this format.
    bool (*recognises)(std::string_view firstBytes);
    // How the waypoint list is written out in this format: a database is
    // written by WritePdbFile; text and GPX are exported from a database's
    // records, GPX through this export, text through none (nullptr).
    const RecordExport* exportAs;
};

// Every row, in the order above.
std::span<const Format> Formats();
const Format& FormatOf(FormatKind kind);

// What the user asked a conversion to do.
enum class Direction {
    // The paths tell: an input ending in ".pdb" is a database, else text or
    // GPX; the output's suffix gives its format.
    Guess,
    // Text or GPX into a database.
    ToDatabase,
    // A database into text, or GPX for an output ending in ".gpx".
    FromDatabase,
    // Text or GPX into a database, or GPX for an output ending in ".gpx".
    FromText,
};

struct ChosenFormats {
    FormatKind input;
    FormatKind output;
    friend bool operator==(const ChosenFormats&, const ChosenFormats&) = default;
};

// The formats of a conversion from `inputPath` into `outputPath` (empty for
// standard input or output). The input's first bytes are looked at when its
// path leaves the format open (GPX by its first tag, and, for standard
// input, a database by its header): `firstBytes` when given, else the start
// of the file at `inputPath`. An output whose suffix no row claims is a
// database, unless the input is one.
ChosenFormats ChooseFormats(Direction direction, const std::string& inputPath,
                            std::optional<std::string_view> firstBytes,
                            std::string_view outputPath);

// One line for --version: how this build reads GPX, or that it reads none.
std::string FormatsNote();

// The export of a database into `outputPath`: GPX for a name ending in
// ".gpx" in any letter case; nullptr, the waypoint text, otherwise.
const RecordExport* RecordExportFor(std::string_view outputPath);

}  // namespace zentrip
