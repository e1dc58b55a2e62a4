/*
 * Builds an editor's command line in one string, reserved to its full length so appending never
 * reallocates.
 */
#include "platform/program_launcher.h"

namespace zentrip {

std::string EditorCommandLine(std::string_view editorCommand, std::string_view path) {
    std::string line;
    line.reserve(editorCommand.size() + 1 + path.size());
    line.append(editorCommand).append(" ").append(path);
    return line;
}

}  // namespace zentrip
