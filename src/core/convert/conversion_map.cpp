#include "convert/conversion_map.h"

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

ConversionMap G_LastConversionMap;

}  // namespace

bool WriteMapSvg(const ConversionMap& map, const std::string& path, MessageBoxes& boxes,
                 FileLookup& files, std::string& why) {
    why.clear();
    if (!path.empty() && !MayReplaceDestination(path, boxes, files)) return false;
    const std::string svg = map::MapSvg(map::MakeMapDrawing(map.points, map.findings));
    std::error_code error;
    if (path.empty()) {
        StandardOutput output;
        error = WriteWholeFile(output, {}, svg);
    } else {
        FileReplacement output;
        error = WriteWholeFile(output, PathFromUtf8(path), svg);
    }
    if (error) why = DescribeError(error);
    return !error;
}

const ConversionMap& LastConversionMap() {
    return G_LastConversionMap;
}

void KeepAsLastConversionMap(ConversionMap map) {
    G_LastConversionMap = std::move(map);
}

}  // namespace zentrip
