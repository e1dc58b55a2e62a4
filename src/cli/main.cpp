// zentrip-convert: converts waypoint text into a waypoint database and back
// from the command line, strictly by default, for scripts and pipelines.

#include <algorithm>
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

}  // namespace

int main(int argc, char** argv) {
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
