#include "csv/text_reader.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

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
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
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

// The non-blank lines of `text`, trimmed: a line feed ends a line, a
// carriage return counts for nothing wherever it stands.
std::vector<std::string_view> SplitLines(std::string& text) {
    std::erase(text, '\r');
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = Trim(rest.substr(0, end));
        if (!line.empty()) lines.push_back(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return lines;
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
    waypoints::AddRecord(PadField(fields.name, G_NameLength), latitude, longitude,
                         PadField(fields.notes, G_NotesLength));
    return true;
}

}  // namespace

std::int16_t ReadTextFile(const std::string& InputTextFile, MessageBoxes& boxes) {
    waypoints::Clear();

    std::string bytes;
    if (const auto error = ReadWholeFile(PathFromUtf8(InputTextFile), bytes)) {
        boxes.Show(InfoBox("Error opening input file. " + DescribeError(error)));
        return 1;
    }
    std::string text = AsWindows1252(std::move(bytes));
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.size() > pdb::kMaxRecords) {
        boxes.Show(InfoBox("The input file " + InputTextFile + " has " +
                           std::to_string(lines.size()) + " waypoint lines, more than the " +
                           std::to_string(pdb::kMaxRecords) + " that a PDB file can hold."));
        return 1;
    }
    waypoints::Reserve(lines.size());
    for (const std::string_view line : lines) waypoints::AddLine(std::string(line));

    for (std::size_t n = 1; n <= waypoints::LineCount(); ++n)
        if (!AddRecordOfLine(n, InputTextFile, boxes)) return 1;
    return 0;
}

}  // namespace zentrip
