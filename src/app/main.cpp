/*
 * Starts the program: reads the command line into one action, answers help, version and usage
 * errors on the console, and otherwise runs the main window. The console answers return 0, or 2
 * for a usage error, before any Qt application object exists. A file named on the command line is
 * handed to the window before it is first shown.
 */
#include <QApplication>
#include <cstdio>

#include "settings_store.h"
#include "system_main_window.h"
#include "window_command_line.h"

namespace {

QStringList ArgumentsAfterProgramName(int argc, char* argv[]) {
    QStringList arguments;
    // Starts at 1 to skip argv[0], so a start without arguments gives an empty list.
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
    using Action = zentrip::WindowCommandLine::Action;
    // Parsed once, before Qt starts: help, version and a usage error need no
    // display. Qt's own options (-style, -platform, ...) are left to Qt.
    const zentrip::WindowCommandLine line =
        zentrip::ParseWindowCommandLine(ArgumentsAfterProgramName(argc, argv));
    if (line.action == Action::Help) {
        std::fputs(zentrip::WindowUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (line.action == Action::Version) {
        std::puts("zentrip-converter " ZENTRIP_VERSION);
        return 0;
    }
    if (line.action == Action::UsageError) {
        std::fprintf(stderr, "zentrip-converter: %s\n%s", line.error.toLocal8Bit().constData(),
                     zentrip::WindowUsage().toLocal8Bit().constData());
        return 2;
    }

    QApplication application(argc, argv);
    // Set before the window is built, because Qt forms its default settings and data locations
    // from these names.
    QCoreApplication::setOrganizationName(zentrip::SettingsName(zentrip::kSettingsOrganization));
    QCoreApplication::setApplicationName(zentrip::SettingsName(zentrip::kSettingsApplication));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zentrip.Converter"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zentrip-converter.png")));

    // exit(0) makes exec() below return even when a window declines to close.
    zentrip::SystemMainWindow program([] {
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
    if (line.file) program.window().OpenFile(*line.file);
    program.window().show();
    return QApplication::exec();
}
