#include "csv/text_reader.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "csv/coordinate_parser.h"
#include "csv/waypoint_list.h"
#include "pdb/pdb_layout.h"
#include "platform/file_access.h"
#include "shared_values.h"
#include "text/windows1252.h"

namespace zentrip {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool HasNonAscii(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The file's text in Windows-1252: a file saved as UTF-8 (with its
// byte-order mark, or valid UTF-8 with characters beyond ASCII) is decoded,
// "?" standing for each character that the code page cannot hold.
std::string AsWindows1252(std::string bytes) {
    if (bytes.starts_with(kByteOrderMark))
        return Utf8ToWindows1252(std::string_view(bytes).substr(kByteOrderMark.size()));
    if (HasNonAscii(bytes) && IsValidUtf8(bytes)) return Utf8ToWindows1252(bytes);
    return bytes;
}

// A line without its carriage returns, which count for nothing wherever
// they stand; the usual one, before the line feed, costs no copy.
std::string_view WithoutCarriageReturns(std::string_view line, std::string& scratch) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find('\r') == std::string_view::npos) return line;
    scratch.assign(line);
    std::erase(scratch, '\r');
    return scratch;
}

// Stores the non-blank lines of `text` in G_TextLines, trimmed; a line feed
// ends a line.
void StoreLines(std::string_view text) {
    const auto breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    waypoints::Reserve(std::min(breaks + 1, pdb::kMaxRecords + 1), text.size());
    std::string scratch;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trim(WithoutCarriageReturns(text.substr(0, end), scratch));
        if (!line.empty()) waypoints::AddLine(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

std::string LineProblemText(std::size_t n, const std::string& path) {
    return "Problem in line " + std::to_string(n) + " of source data file " + path +
           ".  Please make sure that you selected to correct delimiter in the options setting.";
}

// A longitude that names east ("E 31 15", "+31.25", "31 15 E") keeps its sign.
bool NamesEast(std::string_view longitude) {
    const std::string_view text = Trim(longitude);
    if (text.empty()) return false;
    const auto upper = [](char c) { return c == 'e' ? 'E' : c; };
    return upper(text.front()) == 'E' || text.front() == '+' || upper(text.back()) == 'E';
}

struct Fields {
    std::string_view name;
    std::optional<std::string_view> latitude;  // absent when the line lacks a second comma
    std::string_view longitude;
    std::string_view notes;
};

// Cuts a line at its first three commas. A line short of two commas has no
// latitude, and its longitude is all that follows the first comma (the whole
// line when there is none).
Fields SplitFields(std::string_view line) {
    const auto first = line.find(',');
    if (first == std::string_view::npos) return {line, std::nullopt, line, {}};
    const auto second = line.find(',', first + 1);
    if (second == std::string_view::npos)
        return {line.substr(0, first), std::nullopt, line.substr(first + 1), {}};
    const std::string_view latitude = line.substr(first + 1, second - first - 1);
    const auto third = line.find(',', second + 1);
    if (third == std::string_view::npos)
        return {line.substr(0, first), latitude, line.substr(second + 1), {}};
    return {line.substr(0, first), latitude, line.substr(second + 1, third - second - 1),
            line.substr(third + 1)};
}

// Makes record n from line n after its boxes; false when the user cancelled.
bool AddRecordOfLine(std::size_t n, const std::string& path, MessageBoxes& boxes) {
    const std::string_view line = waypoints::Line(n);
    if (line.find(',') == std::string_view::npos) {
        const Box problem{LineProblemText(n, path), Buttons::RetryCancel, Icon::None,
                          "Input file error"};
        if (boxes.Show(problem) == Answer::Cancel) return false;
    }
    const Fields fields = SplitFields(line);
    const double latitude = fields.latitude ? ParseCoordinate(*fields.latitude, boxes) : 0.0;
    double longitude = ParseCoordinate(fields.longitude, boxes);
    if (longitude > 0 && !NamesEast(fields.longitude)) longitude = -longitude;
    waypoints::AddPaddedRecord(fields.name, latitude, longitude, fields.notes);
    return true;
}

}  // namespace

std::int16_t ReadTextFile(const std::string& InputTextFile, MessageBoxes& boxes) {
    waypoints::Clear();

    std::string bytes;
    if (const auto failed = ReadInputFile(InputTextFile, bytes)) {
        boxes.Show(InfoBox(*failed));
        return 1;
    }
    StoreLines(AsWindows1252(std::move(bytes)));
    if (const std::size_t count = waypoints::LineCount(); count > pdb::kMaxRecords) {
        waypoints::Clear();
        boxes.Show(InfoBox("The input file " + InputTextFile + " has " + std::to_string(count) +
                           " waypoint lines, more than the " + std::to_string(pdb::kMaxRecords) +
                           " that a PDB file can hold."));
        return 1;
    }

    for (std::size_t n = 1; n <= waypoints::LineCount(); ++n)
        if (!AddRecordOfLine(n, InputTextFile, boxes)) return 1;
    return 0;
}

}  // namespace zentrip
