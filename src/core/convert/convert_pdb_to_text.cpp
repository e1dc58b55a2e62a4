/*
 * Runs a conversion job whose direction fixes the input as a database, then offers the written
 * file for viewing. The job's messages go through ChangeListText into OfferToView, which hangs
 * them on its question by WithChanges.
 */
#include "convert/convert_pdb_to_text.h"

#include "convert/change_list.h"
#include "convert/conversion_job.h"
#include "csv/text_dialect.h"
#include "shared_values.h"

namespace zentrip {

bool ConvertPdbToText(const std::string& inputPath, const std::string& outputPath,
                      std::string_view creatorCode, const std::string& editorCommand,
                      Platform& platform) {
    const ConversionJob job{
        inputPath, outputPath,     inputPath,  Direction::FromDatabase, CurrentTextDialect(),
        {},        Telling::Boxes, creatorCode};
    const ConversionResult result = RunConversion(job, {platform.boxes, platform.files, {}, {}});
    // A failed job ends here, so no file is offered that was not written.
    if (!result.converted) return false;
    OfferToView(outputPath, editorCommand, platform, ChangeListText(result.messages));
    return true;
}

// Extends its own copy of `text`. Empty `changes` add nothing, so no blank lines trail the
// message.
std::string WithChanges(std::string text, const std::string& changes) {
    if (!changes.empty()) text += "\r\n\r\n" + changes;
    return text;
}

void OfferToView(const std::string& outputPath, const std::string& editorCommand,
                 Platform& platform, const std::string& changes) {
    // Kept word for word, misspellings included: users and their documents know them.
    const Box question{
        WithChanges("Conversion Successfull.  Would you like to view the file?", changes),
        Buttons::YesNo, Icon::None, std::string(kApplicationTitle)};
    // Neither this answer nor a failed launch reaches the caller: the conversion counts as done
    // either way.
    if (platform.boxes.Show(question) != Answer::Yes) return;

    if (!platform.launcher.Launch(editorCommand, outputPath))
        platform.boxes.Show(InfoBox("Error : Program can not open text file with " + editorCommand +
                                    ".\r\nYou need to select a different editor in "
                                    "Options/Select editor"));
}

}  // namespace zentrip
