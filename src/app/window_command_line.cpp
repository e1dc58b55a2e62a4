#include "window_command_line.h"

#include <QDir>
#include <QFileInfo>

namespace zentrip {

WindowCommandLine ParseWindowCommandLine(const QStringList& arguments) {
    WindowCommandLine line;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        const bool option = !optionsEnded && argument.startsWith(u'-') && argument != u"-";
        if (option && argument == u"--") {
            optionsEnded = true;
        } else if (option && (argument == u"--help" || argument == u"-h")) {
            return {WindowCommandLine::Action::Help, std::nullopt, {}};
        } else if (option && argument == u"--version") {
            return {WindowCommandLine::Action::Version, std::nullopt, {}};
        } else if (option) {
            return {WindowCommandLine::Action::UsageError, std::nullopt,
                    QStringLiteral("unknown option '%1'").arg(argument)};
        } else if (line.file) {
            return {WindowCommandLine::Action::UsageError, std::nullopt,
                    QStringLiteral("only one FILE can be opened")};
        } else if (argument.isEmpty()) {
            return {WindowCommandLine::Action::UsageError, std::nullopt,
                    QStringLiteral("an empty path names no file")};
        } else {
            line.file =
                QDir::toNativeSeparators(QFileInfo(argument).absoluteFilePath()).toStdString();
        }
    }
    return line;
}

QString WindowUsage() {
    return QStringLiteral(
        "Usage: zentrip-converter [FILE]\n"
        "\n"
        "Opens the Zentrip! waypoint converter window. With FILE, the window starts\n"
        "with FILE as its input: a name ending in .pdb is converted into text, any\n"
        "other name into a database, and the output path is derived from FILE.\n"
        "\n"
        "  -h, --help  show this help and exit\n"
        "  --version   show the version and exit\n");
}

}  // namespace zentrip
