#include "convert/convert_pdb_to_text.h"

#include "convert/formats_by_name.h"
#include "pdb/pdb_reader.h"
#include "shared_values.h"

namespace zentrip {

bool ConvertPdbToText(const std::string& inputPath, const std::string& outputPath,
                      std::string_view creatorCode, const std::string& editorCommand,
                      Platform& platform) {
    if (ReadPdbFile(inputPath, outputPath, creatorCode, platform.boxes, platform.files, nullptr,
                    RecordExportFor(outputPath)) != kReadOk)
        return false;

    // Kept word for word, misspellings included: users and their documents know them.
    const Box question{"Conversion Successfull.  Would you like to view the file?", Buttons::YesNo,
                       Icon::None, std::string(kApplicationTitle)};
    if (platform.boxes.Show(question) != Answer::Yes) return true;

    if (!platform.launcher.Launch(editorCommand, outputPath))
        platform.boxes.Show(InfoBox("Error : Program can not open text file with " + editorCommand +
                                    ".\r\nYou need to select a different editor in "
                                    "Options/Select editor"));
    return true;
}

}  // namespace zentrip
