#pragma once

#include <filesystem>

#ifndef _WIN32
#include <csignal>
#endif

namespace zentrip::cleanup {

// Named temporary files that an interruption (SIGINT, SIGTERM or SIGHUP;
// a console control event on Windows) removes before the process ends. The
// handlers only remove the files and then let the signal take its course.

// Lists the file at `path`, open as `fd`, for removal; returns its slot, or
// -1 when the list is full or the path too long (it then stays behind).
int Register(const std::filesystem::path& path, int fd);
// Takes the file of `slot` off the list; -1 does nothing.
void Unregister(int slot);

// Holds back those interruptions while it lives, so that a file is never
// made or named without being on the list; a signal held back arrives when
// it ends. Threads may hold them at once: a signal that reaches another
// thread meanwhile waits, in its handler, until they are done. Windows'
// console events cannot be held back: nothing there.
class SignalsHeld {
  public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
#ifndef _WIN32
    sigset_t previous_;
#endif
};

}  // namespace zentrip::cleanup
