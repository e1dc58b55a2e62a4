#include <QApplication>

#include "file_dialogs.h"
#include "main_form.h"
#include "platform/file_lookup.h"
#include "platform/system_program_launcher.h"
#include "qt_message_boxes.h"
#include "settings_store.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zentrip"));
    QCoreApplication::setApplicationName(QStringLiteral("Zentrip"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zentrip.Converter"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zentrip-converter.png")));

    zentrip::QtMessageBoxes boxes;
    zentrip::SystemFileLookup files;
    zentrip::SystemProgramLauncher launcher;
    zentrip::QtFileDialogs dialogs;
    zentrip::SettingsStore settings;
    zentrip::MainForm window(zentrip::MainFormContext{
        zentrip::Platform{boxes, files, launcher}, dialogs, settings,
        zentrip::SystemConversionCommands(), zentrip::SystemOutputFolders(), [] {
            QApplication::closeAllWindows();
            QCoreApplication::exit(0);
        }});
    window.show();
    return QApplication::exec();
}
