/*
 * Opens a GPX file, has the parser fill the shared waypoint list from it, and turns the outcome
 * into a return code. An open failure or parse errors bring up one message box; warnings go to the
 * caller's list instead.
 */
#include <fstream>
#include <system_error>

#include "gpx/gpx_reader.h"
#include "platform/error_text.h"
#include "platform/utf8_path.h"
#include "text/message_text.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {

namespace {

// The box lists this many problems and counts the rest.
constexpr std::size_t kProblemsShown = 10;

std::error_code OpenInput(const std::string& path, std::ifstream& in) {
    try {
        // Cleared first, so that an error left by an earlier call is not reported for this file.
        errno = 0;
        in.open(PathFromUtf8(path), std::ios::binary);
    } catch (const std::system_error& error) {
        return error.code();
    }
    if (in) return {};
    // EIO stands in when errno stayed 0, since a zero code would read as success.
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

}  // namespace

std::string GpxErrorsText(const std::string& path, const std::vector<SourceMessage>& errors) {
    std::string text = "The GPX file " + ShownPath(path) + " can not be converted:";
    const std::size_t shown = std::min(errors.size(), kProblemsShown);
    for (std::size_t i = 0; i < shown; ++i) text += "\r\n" + errors[i].Text();
    // With 12 errors, ten are listed and "2 more problems" follows; with exactly ten, nothing is
    // added.
    if (const std::size_t rest = errors.size() - shown; rest > 0)
        text += "\r\n... and " + GroupedCount(rest) +
                (rest == 1 ? " more problem." : " more problems.");
    return text;
}

std::int16_t ReadGpxFile(const std::string& path, MessageBoxes& boxes,
                         const GpxReadOptions& options) {
    // Emptied before opening, so a file that fails to open leaves no earlier records behind.
    waypoints::Clear();
    std::ifstream in;
    if (const std::error_code error = OpenInput(path, in)) {
        boxes.Show(InfoBox("Error opening input file. " + DescribeError(error)));
        return kReadFailed;
    }
    GpxReadReport report = ReadGpxWaypoints(in, path, options.routes);
    // Appended even when errors follow; a null pointer drops them.
    if (options.warnings)
        options.warnings->insert(options.warnings->end(), report.warnings.begin(),
                                 report.warnings.end());
    if (report.errors.empty()) return kReadOk;
    boxes.Show(InfoBox(GpxErrorsText(path, report.errors)));
    return kReadFailed;
}

}  // namespace zentrip
