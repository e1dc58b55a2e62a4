#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_output.h"

namespace zentrip {

// Standard output as a file output: the new content is held in memory and
// written to the stream by Commit, so that a conversion that fails before
// writes nothing there. A stream has no path, nothing to fsync and nothing
// to rename; the destination given to Create is not used.
class StandardOutput final : public FileOutput {
  public:
    // Writes to `stream`, standard output unless a test gives another.
    explicit StandardOutput(std::FILE* stream = stdout) : stream_(stream) {}

    // Starts an empty content; never fails.
    std::error_code Create(const std::filesystem::path& destination, Replacing replacing) override;
    // Appends to the held content; never fails.
    std::error_code Write(std::string_view bytes) override;
    // Nothing to do for a stream; never fails.
    std::error_code Sync() override;
    // Writes the held content to the stream and flushes it; on failure (a
    // full disk, a closed pipe) part of it may have reached the stream.
    std::error_code Commit() override;
    // Drops the held content.
    void Abandon() override;

  private:
    std::FILE* stream_;
    std::string content_;
};

// Whether `stream`, standard output unless a test gives another, is a
// terminal (on Windows, a console), where binary bytes would reach the screen.
bool IsTerminal(std::FILE* stream = stdout);

}  // namespace zentrip
