#include "window_command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace zentrip {

namespace {

// The options that QGuiApplication and QApplication take out of the command
// line for themselves (-style fusion, -platform offscreen, ...): the parser
// knows them, so that the one parse before Qt starts leaves them to Qt.
const QStringList kQtOptionsWithValue = {
    u"platform"_qs,    u"platformpluginpath"_qs, u"platformtheme"_qs,
    u"plugin"_qs,      u"qmljsdebugger"_qs,      u"qwindowgeometry"_qs,
    u"qwindowicon"_qs, u"qwindowtitle"_qs,       u"session"_qs,
    u"display"_qs,     u"geometry"_qs,           u"style"_qs,
    u"stylesheet"_qs};
const QStringList kQtFlags = {u"reverse"_qs, u"widgetcount"_qs, u"nograb"_qs, u"dograb"_qs};

struct WindowOptions {
    QCommandLineOption help{{u"h"_qs, u"help"_qs}};
    QCommandLineOption version{u"version"_qs};
};

void AddQtOptions(QCommandLineParser& parser) {
    for (const QString& name : kQtOptionsWithValue) {
        QCommandLineOption option(name, QString(), u"value"_qs);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString& name : kQtFlags) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// The argument that named the first unknown option, as it was written.
QString FirstUnknownArgument(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments) {
        if (argument == u"--") break;
        QString bare = argument;
        while (bare.startsWith(u'-')) bare.remove(0, 1);
        if (bare.section(u'=', 0, 0) == name) return argument;
    }
    return u"-"_qs + name;
}

WindowCommandLine UsageError(const QString& error) {
    return {WindowCommandLine::Action::UsageError, std::nullopt, error};
}

// Which of help and version came first, when either did.
std::optional<WindowCommandLine::Action> AnswerAsked(const QCommandLineParser& parser) {
    for (const QString& name : parser.optionNames()) {
        if (name == u"h" || name == u"help") return WindowCommandLine::Action::Help;
        if (name == u"version") return WindowCommandLine::Action::Version;
    }
    return std::nullopt;
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // -style and --style alike, as Qt takes its own options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const WindowOptions options;
    parser.addOptions({options.help, options.version});
    AddQtOptions(parser);
    // parse() takes the program's name first.
    const bool parsed = parser.parse(QStringList{u"zentrip-converter"_qs} + arguments);
    if (const auto answer = AnswerAsked(parser)) return {*answer, std::nullopt, {}};
    if (!parsed && !parser.unknownOptionNames().isEmpty())
        return UsageError(
            QStringLiteral("unknown option '%1'")
                .arg(FirstUnknownArgument(arguments, parser.unknownOptionNames().first())));
    if (!parsed) return UsageError(parser.errorText());
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) return UsageError(QStringLiteral("only one FILE can be opened"));
    WindowCommandLine line;
    if (files.isEmpty()) return line;
    if (files.first().isEmpty()) return UsageError(QStringLiteral("an empty path names no file"));
    line.file = QDir::toNativeSeparators(QFileInfo(files.first()).absoluteFilePath()).toStdString();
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
