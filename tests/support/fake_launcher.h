#pragma once

#include <string>
#include <vector>

#include "platform/program_launcher.h"

namespace zentrip::testing {

// Records the command lines it is asked to start and reports `starts`.
class FakeLauncher final : public ProgramLauncher {
  public:
    explicit FakeLauncher(bool starts = true) : starts_(starts) {}
    bool Launch(const std::string& editorCommand, const std::string& path) override {
        commandLines.push_back(EditorCommandLine(editorCommand, path));
        return starts_;
    }
    std::vector<std::string> commandLines;

  private:
    bool starts_;
};

}  // namespace zentrip::testing
