/*
 * Turns waypoint text or GPX into a database, or into GPX when the job chose that as its output,
 * and tells the user how it ended. The public overloads run a conversion job; the one in detail
 * runs a given reader and writer in its place. Both ways to a database end in
 * ReportDatabaseCreated, whose lookup of the file decides the result.
 */
#include "convert/convert_text_to_pdb.h"

#include <optional>

#include "convert/change_list.h"
#include "convert/conversion_job.h"
#include "convert/convert_pdb_to_text.h"
#include "convert/text_to_pdb_steps.h"
#include "csv/text_dialect.h"
#include "pdb/pdb_writer.h"
#include "shared_values.h"

namespace zentrip {

namespace {

constexpr const char* kNotepad = "notepad";

// Shows whether the database at `outputPath` is there to install, and
// `changes` (see ChangeListText) made on the way.
bool ReportDatabaseCreated(const std::string& outputPath, Platform& platform,
                           const std::string& changes = {}) {
    // Success rests on finding the file, not on the writer's word: without a name the command
    // returns false even after a write that reported no failure.
    const std::optional<std::string> name = platform.files.NameOfFileAt(outputPath);
    if (!name) {
        platform.boxes.Show(Box{"PDB file not created", Buttons::Ok, Icon::None, "Error"});
        return false;
    }
    platform.boxes.Show(Box{WithChanges("PDB file successfully created.\r\nYou can now install " +
                                            *name + " on your PDA and use it in Zentrip!",
                                        changes),
                            Buttons::Ok, Icon::None, "Success"});
    return true;
}

}  // namespace

namespace detail {

bool ConvertTextToPdb(const TextToPdbSteps& steps, const std::string& inputPath,
                      const std::string& outputPath, std::string_view creatorCode,
                      Platform& platform) {
    // The reader and the writer have shown why they stopped.
    if (steps.readText(inputPath, platform.boxes) != kReadOk) return false;
    // Reached only after a good read, so a failed one never touches the output.
    if (steps.writePdb(outputPath, creatorCode, platform.boxes) != kPdbWritten) return false;
    return ReportDatabaseCreated(outputPath, platform);
}

}  // namespace detail

bool ConvertTextToPdb(const std::string& inputPath, const std::string& outputPath,
                      std::string_view creatorCode, const std::string& editorCommand,
                      Platform& platform) {
    const ConversionJob job{inputPath,           outputPath,           inputPath,
                            Direction::FromText, CurrentTextDialect(), {},
                            Telling::Boxes,      creatorCode};
    // The reader and the writer have shown why they stopped.
    const ConversionResult result = RunConversion(job, {platform.boxes, platform.files, {}, {}});
    if (!result.converted) return false;
    const std::string changes = ChangeListText(result.messages);
    // Goes by the format the job chose instead of testing the suffix again, so the report fits
    // what was written.
    if (result.formats.output == FormatKind::Database)
        return ReportDatabaseCreated(outputPath, platform, changes);
    OfferToView(outputPath, editorCommand, platform, changes);
    return true;
}

bool ConvertTextToPdb(const std::string& inputPath, const std::string& outputPath,
                      std::string_view creatorCode, Platform& platform) {
    // Five arguments select the overload above, so this does not call itself.
    return ConvertTextToPdb(inputPath, outputPath, creatorCode, kNotepad, platform);
}

}  // namespace zentrip
