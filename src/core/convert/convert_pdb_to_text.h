#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zentrip {

// The window's "PDB to Text": converts a waypoint database into waypoint
// text, or GPX for an output ending in ".gpx", and offers to open it with
// `editorCommand`. Returns true when the output file was written.
bool ConvertPdbToText(const std::string& inputPath, const std::string& outputPath,
                      std::string_view creatorCode, const std::string& editorCommand,
                      Platform& platform);

// Asks whether the user would like to view the file at `outputPath`, just
// written, and on Yes opens it with `editorCommand`. The question lists
// `changes` (see ChangeListText) after an empty line, when there are any.
void OfferToView(const std::string& outputPath, const std::string& editorCommand,
                 Platform& platform, const std::string& changes = {});

// `text` and then, after an empty line, `changes` when there are any.
std::string WithChanges(std::string text, const std::string& changes);

}  // namespace zentrip
