#include <QApplication>

#include "system_main_window.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zentrip"));
    QCoreApplication::setApplicationName(QStringLiteral("Zentrip"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zentrip.Converter"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zentrip-converter.png")));

    zentrip::SystemMainWindow program([] {
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
    program.window().show();
    return QApplication::exec();
}
