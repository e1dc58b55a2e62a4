// zentrip-convert: converts waypoint text into a waypoint database and back
// from the command line, strictly by default, for scripts and pipelines.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <variant>

#include "command_line.h"
#include "console_message_boxes.h"
#include "convert/format_table.h"
#include "platform/standard_output.h"
#include "run_conversions.h"
#include "utf8_arguments.h"

namespace {

using namespace zentrip::cli;

// Standard input that carries the data can answer no question.
Answering AnsweringFor(const CommandLine& line) {
    if (line.yes) return Answering::AllYes;
    const bool readsStandardInput =
        std::find(line.paths.begin(), line.paths.end(), kStandardStream) != line.paths.end();
    return UserAtTerminal() && !readsStandardInput ? Answering::AskUser : Answering::AllNo;
}

int Run(const CommandLine& line) {
    switch (line.action) {
        case CommandLine::Action::Help:
            std::cout << UsageText();
            return kExitSuccess;
        case CommandLine::Action::Version:
            std::cout << "zentrip-convert " << ZENTRIP_VERSION << "\n"
                      << zentrip::FormatsNote() << "\n";
            return kExitSuccess;
        case CommandLine::Action::Convert:
        case CommandLine::Action::Check:
            break;
    }
    if (WritesDatabaseToStandardOutput(line) && zentrip::IsTerminal(stdout)) {
        std::cerr << "zentrip-convert: " << kDatabaseToTerminal << "\n";
        return kExitFailed;
    }
    ConsoleMessageBoxes boxes(AnsweringFor(line), std::cin, std::cerr, line.quiet);
    return RunConversions(line, boxes, std::cerr);
}

// A full disk or a closed pipe behind standard output is a failure too.
int CheckedOutput(int status) {
    if (std::cout.flush()) return status;
    std::cerr << "zentrip-convert: could not write to standard output\n";
    return kExitFailed;
}

int RunInUtf8Console(int argc, char** argv) {
    const Utf8Console console;
    try {
        const auto parsed = ParseCommandLine(Utf8Arguments(argc, argv));
        if (const auto* error = std::get_if<UsageError>(&parsed)) {
            std::cerr << UsageErrorText(*error);
            return kExitUsage;
        }
        return CheckedOutput(Run(std::get<CommandLine>(parsed)));
    } catch (const std::exception& error) {
        std::cerr << "zentrip-convert: " << error.what() << "\n";
        return kExitFailed;
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeaksChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeaksChecked = true;
#else
constexpr bool kLeaksChecked = false;
#endif
#else
constexpr bool kLeaksChecked = false;
#endif

}  // namespace

// Every file is closed and every output flushed by the end of the run, and
// the console as it was: what is left is memory, which the system takes
// back at once. Letting go of a large waypoint list block by block, as the
// program-wide lists' destructors would, costs a few milliseconds, a tenth
// of a conversion. A build that checks for leaks ends as usual.
int main(int argc, char** argv) {
    const int status = RunInUtf8Console(argc, argv);
    if (kLeaksChecked || std::fflush(nullptr) != 0) return status;
    std::_Exit(status);
}
