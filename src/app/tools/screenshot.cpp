// Renders the main window, as a first start shows it, to the PNG file named
// on the command line. Runs on any Qt platform, offscreen included.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "system_main_window.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: zentrip-screenshot FILE.png\n", stderr);
        return 2;
    }
    // A store of its own, so the picture shows a first start and the user's
    // settings stay untouched.
    const QTemporaryDir store;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zentrip-converter.png")));

    zentrip::SystemMainWindow program([] {});
    zentrip::MainForm& window = program.window();
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "zentrip-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
