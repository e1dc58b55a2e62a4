#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace zentrip {

// The window's command line: zentrip-converter [--help | --version] [FILE].
struct WindowCommandLine {
    enum class Action { Open, Help, Version, UsageError };
    Action action = Action::Open;
    // The FILE to start with, absolute and with the system's separators.
    std::optional<std::string> file;
    // What is wrong with the command line, for a usage error.
    QString error;
};

// The meaning of `arguments`, the program's name not among them. "--" ends
// the options, so a FILE may begin with "-".
WindowCommandLine ParseWindowCommandLine(const QStringList& arguments);

// The usage text that --help prints.
QString WindowUsage();

}  // namespace zentrip
