#pragma once

#include <string>
#include <vector>

namespace zentrip::cli {

// The program's arguments after its name, as UTF-8: on Windows taken from the
// wide command line (the narrow argv is in the ANSI code page), elsewhere
// argv as the system gives it.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// While it lives, the console shows the program's UTF-8 output (Windows: the
// console's output code page is UTF-8 and is restored afterwards; elsewhere
// there is nothing to do).
class Utf8Console {
  public:
    Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;
    ~Utf8Console();

#ifdef _WIN32
  private:
    unsigned int previousCodePage_ = 0;
#endif
};

}  // namespace zentrip::cli
