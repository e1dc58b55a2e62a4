#pragma once

#include "platform/program_launcher.h"

namespace zentrip {

// Starts programs on this system. On Windows the command line as built is
// handed to the system unchanged. Elsewhere no shell is involved: the editor
// command is split into words as a shell would (quotes respected) and the
// path is passed as one further argument; the default "notepad", where no
// such program exists, opens the file with the desktop's default application.
class SystemProgramLauncher final : public ProgramLauncher {
  public:
    bool Launch(const std::string& editorCommand, const std::string& path) override;
};

}  // namespace zentrip
