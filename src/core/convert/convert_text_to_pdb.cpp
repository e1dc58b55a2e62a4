#include "convert/convert_text_to_pdb.h"

#include <optional>

#include "convert/text_to_pdb_steps.h"
#include "csv/text_reader.h"
#include "gpx/gpx_files.h"
#include "pdb/pdb_writer.h"
#include "shared_values.h"

namespace zentrip {

namespace detail {

bool ConvertTextToPdb(const TextToPdbSteps& steps, const std::string& inputPath,
                      const std::string& outputPath, std::string_view creatorCode,
                      Platform& platform) {
    // The reader and the writer have shown why they stopped.
    if (steps.readText(inputPath, platform.boxes) != kReadOk) return false;
    if (steps.writePdb(outputPath, creatorCode, platform.boxes) != kPdbWritten) return false;

    const std::optional<std::string> name = platform.files.NameOfFileAt(outputPath);
    if (!name) {
        platform.boxes.Show(Box{"PDB file not created", Buttons::Ok, Icon::None, "Error"});
        return false;
    }
    platform.boxes.Show(Box{"PDB file successfully created.\r\nYou can now install " + *name +
                                " on your PDA and use it in Zentrip!",
                            Buttons::Ok, Icon::None, "Success"});
    return true;
}

}  // namespace detail

bool ConvertTextToPdb(const std::string& inputPath, const std::string& outputPath,
                      std::string_view creatorCode, Platform& platform) {
    return ConvertTextToPdbWith(inputPath, outputPath, creatorCode, platform, {});
}

bool ConvertTextToPdbWith(const std::string& inputPath, const std::string& outputPath,
                          std::string_view creatorCode, Platform& platform,
                          const GpxReadOptions& gpx) {
    const TextDialect dialect = CurrentTextDialect();
    detail::TextToPdbSteps steps{[&dialect](const std::string& path, MessageBoxes& boxes) {
                                     return ReadTextFile(path, boxes, dialect);
                                 },
                                 WritePdbFile};
    if (IsGpxInput(inputPath))
        steps.readText = [&gpx](const std::string& path, MessageBoxes& boxes) {
            return ReadGpxFile(path, boxes, gpx);
        };
    return detail::ConvertTextToPdb(steps, inputPath, outputPath, creatorCode, platform);
}

}  // namespace zentrip
