/*
 * Draws a conversion's waypoints and findings as SVG and writes the text to standard output or to
 * a file. It also holds one program-wide map, which the next one kept replaces. WriteMapSvg builds
 * the whole text first, and settles the question about an old file before it starts to write.
 */
#include "convert/conversion_map.h"

#include <optional>
#include <utility>

#include "map/map_drawing.h"
#include "map/map_svg.h"
#include "pdb/pdb_reader.h"
#include "platform/error_text.h"
#include "platform/file_replacement.h"
#include "platform/standard_output.h"
#include "platform/utf8_path.h"

namespace zentrip {

namespace {

// Program-wide: the map of the window's last conversion (conversions run
// side by side never keep one).
ConversionMap G_LastConversionMap;

}  // namespace

bool WriteMapSvg(const ConversionMap& map, const std::string& path, MessageBoxes& boxes,
                 FileLookup& files, bool replaceAgreed, std::string& why) {
    why.clear();
    const std::string svg = map::MapSvg(map::MakeMapDrawing(map.points, map.findings));
    if (path.empty()) {
        StandardOutput output;
        const std::error_code error = WriteWholeFile(output, {}, svg, Replacing::Agreed);
        if (error) why = DescribeError(error);
        return !error;
    }
    std::optional<Replacing> replacing = AskToReplace(path, boxes, files);
    if (!replacing) return false;
    // The question above is asked even with `replaceAgreed`, so a refusal still ends with false
    // and an empty `why`.
    if (replaceAgreed) replacing = Replacing::Agreed;
    FileReplacement output;
    const std::error_code error = WriteWholeFile(output, PathFromUtf8(path), svg, *replacing);
    if (error) why = FailedOutputMessage(output, error, path, DescribeError(error));
    return !error;
}

const ConversionMap& LastConversionMap() {
    return G_LastConversionMap;
}

void KeepAsLastConversionMap(ConversionMap map) {
    G_LastConversionMap = std::move(map);
}

}  // namespace zentrip
