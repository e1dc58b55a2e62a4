#pragma once

#include <string>
#include <vector>

namespace zentrip::cli {

// The program's arguments after its name, as UTF-8: on Windows taken from the
// wide command line (the narrow argv is in the ANSI code page), elsewhere
// argv as the system gives it.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Lets the console show UTF-8 output (Windows); nothing to do elsewhere.
void UseUtf8Console();

}  // namespace zentrip::cli
