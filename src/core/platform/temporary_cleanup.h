#pragma once

#include <filesystem>

namespace zentrip::cleanup {

// Named temporary files that an interruption (SIGINT, SIGTERM or SIGHUP;
// a console control event on Windows) removes before the process ends. The
// handlers only remove the files and then let the signal take its course.

// Lists the file at `path`, open as `fd`, for removal; returns its slot, or
// -1 when the list is full or the path too long (it then stays behind).
int Register(const std::filesystem::path& path, int fd);
// Takes the file of `slot` off the list; -1 does nothing.
void Unregister(int slot);

}  // namespace zentrip::cleanup
