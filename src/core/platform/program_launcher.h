#pragma once

#include <string>
#include <string_view>

namespace zentrip {

// The command line that opens `path` with `editorCommand`: the command, one
// blank and the path, both exactly as given (no trimming, no quotes).
std::string EditorCommandLine(std::string_view editorCommand, std::string_view path);

// Starts a program that opens a file, without waiting for it.
class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    // Starts `editorCommand` on `path` in a normal window. Returns true when
    // the program could be started; it is neither awaited nor watched.
    virtual bool Launch(const std::string& editorCommand, const std::string& path) = 0;
};

}  // namespace zentrip
