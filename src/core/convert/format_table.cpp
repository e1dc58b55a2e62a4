/*
 * Keeps one row per format and picks a conversion's input and output formats from its direction,
 * paths and first bytes. ChooseFormats settles the input first, because OutputFormat needs it to
 * decide. RecordExportFor reuses the output choice for a database input and hands out the export
 * of the chosen row.
 */
#include "convert/format_table.h"

#include <algorithm>
#include <array>

#include "gpx/gpx_files.h"
#include "gpx/gpx_reader.h"
#include "gpx/gpx_writer.h"
#include "paths/paths.h"
#include "pdb/database_signature.h"
#include "shared_values.h"

namespace zentrip {

namespace {

constexpr std::array<std::string_view, 2> kTextSuffixes{".csv", ".txt"};
constexpr std::array<std::string_view, 1> kGpxSuffixes{".gpx"};
constexpr std::array<std::string_view, 1> kDatabaseSuffixes{".pdb"};

constexpr RecordExport kGpxExport{AppendGpxHead, AppendGpxWaypoint, AppendGpxTail};

// Any bytes can be waypoint text: the text reader says what it cannot read.
bool AnyBytes(std::string_view) {
    return true;
}

bool DatabaseBytes(std::string_view bytes) {
    return StartsLikeDatabase(bytes, G_CreatorId);
}

// The rows must stand in the order of FormatKind, because FormatOf uses the enum value as an index
// and does not check it.
constexpr std::array<Format, 3> kFormats{{
    {FormatKind::Text, "waypoint text", kTextSuffixes, AnyBytes, nullptr},
    {FormatKind::Gpx, "GPX", kGpxSuffixes, StartsLikeGpx, &kGpxExport},
    {FormatKind::Database, "waypoint database", kDatabaseSuffixes, DatabaseBytes, nullptr},
}};

bool Claims(const Format& format, std::string_view path) {
    return std::ranges::any_of(format.suffixes, [path](std::string_view suffix) {
        return EndsWithInAnyCase(path, suffix);
    });
}

bool IsClaimedBy(FormatKind kind, std::string_view path) {
    return Claims(FormatOf(kind), path);
}

// GPX by its suffix or its first bytes, else text.
FormatKind WaypointInput(const std::string& path, std::optional<std::string_view> firstBytes) {
    // The suffix wins, so the content is looked at only for other names: through `firstBytes` when
    // given, else through the path.
    if (IsClaimedBy(FormatKind::Gpx, path)) return FormatKind::Gpx;
    const bool gpx =
        firstBytes ? FormatOf(FormatKind::Gpx).recognises(*firstBytes) : IsGpxInput(path);
    return gpx ? FormatKind::Gpx : FormatKind::Text;
}

FormatKind GuessedInput(const std::string& path, std::optional<std::string_view> firstBytes,
                        std::string_view outputPath) {
    // For a named file only the suffix makes a database; its first bytes just tell GPX from text.
    if (!path.empty())
        return IsClaimedBy(FormatKind::Database, path) ? FormatKind::Database
                                                       : WaypointInput(path, firstBytes);
    // Standard input: a database output wants waypoints; else the bytes tell.
    if (!IsClaimedBy(FormatKind::Database, outputPath) && firstBytes &&
        FormatOf(FormatKind::Database).recognises(*firstBytes))
        return FormatKind::Database;
    return WaypointInput(path, firstBytes);
}

FormatKind InputFormat(Direction direction, const std::string& path,
                       std::optional<std::string_view> firstBytes, std::string_view outputPath) {
    switch (direction) {
        case Direction::FromDatabase:
            return FormatKind::Database;
        case Direction::Guess:
            return GuessedInput(path, firstBytes, outputPath);
        case Direction::ToDatabase:
        case Direction::FromText:
            break;
    }
    return WaypointInput(path, firstBytes);
}

// The order of the tests is the rule. ToDatabase comes first, so even "out.gpx" becomes a
// database. From a text input, "out.csv" gives text under Guess, but under FromText it falls
// through to the last line and gives a database.
FormatKind OutputFormat(Direction direction, FormatKind input, std::string_view path) {
    if (direction == Direction::ToDatabase) return FormatKind::Database;
    if (IsClaimedBy(FormatKind::Gpx, path)) return FormatKind::Gpx;
    if (input == FormatKind::Database) return FormatKind::Text;
    if (direction == Direction::Guess && IsClaimedBy(FormatKind::Text, path))
        return FormatKind::Text;
    return FormatKind::Database;
}

}  // namespace

std::span<const Format> Formats() {
    return kFormats;
}

const Format& FormatOf(FormatKind kind) {
    return kFormats[static_cast<std::size_t>(kind)];
}

ChosenFormats ChooseFormats(Direction direction, const std::string& inputPath,
                            std::optional<std::string_view> firstBytes,
                            std::string_view outputPath) {
    const FormatKind input = InputFormat(direction, inputPath, firstBytes, outputPath);
    return {input, OutputFormat(direction, input, outputPath)};
}

std::string FormatsNote() {
    return GpxReadingNote();
}

// With a database as input the choice is GPX or text, never a database: "a.gpx" gets the GPX
// export, and "a.pdb" counts as text and gets nullptr.
const RecordExport* RecordExportFor(std::string_view outputPath) {
    return FormatOf(OutputFormat(Direction::FromDatabase, FormatKind::Database, outputPath))
        .exportAs;
}

}  // namespace zentrip
