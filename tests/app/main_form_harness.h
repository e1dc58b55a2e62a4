#pragma once

// The main window over fakes, and the look-ups its tests share.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app_fakes.h"
#include "main_form.h"
#include "support/fake_launcher.h"

namespace zentrip::testing {

constexpr int kPdbToText = static_cast<int>(ConversionMode::PdbToText);
constexpr int kTextToPdb = static_cast<int>(ConversionMode::TextToPdb);
// A path as the system hands it to the window: with backslashes on Windows,
// as its file dialogs, drops and command line give them.
inline QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}
inline const std::string kDocuments = Native(QStringLiteral("/home/user/Documents")).toStdString();

// The input path of a first start: the home folder, except on Windows.
inline QString FirstInputPath() {
#ifdef _WIN32
    return QStringLiteral("C:\\Program Files\\Palm");
#else
    return QDir::homePath();
#endif
}

// The main window over fakes: the calls of the conversion commands are
// recorded as "PdbToText in | out | creator | editor" or "TextToPdb in | out | creator".
struct Harness {
    ScriptedMessageBoxes boxes{Unscripted::Decline};
    FakeFileLookup files;
    FakeLauncher launcher;
    ScriptedFileDialogs dialogs;
    QtSettingsStore settings;
    std::vector<std::string> calls;
    int endings = 0;
    // The folders the user may write into; every other one is read-only.
    std::vector<std::string> writableFolders;
    // With the system's test of a writable folder in place of the list.
    bool systemFolders = false;

    // With the real conversion commands and file lookup in place of the fakes.
    bool realCommands = false;
    SystemFileLookup systemFiles;

    std::unique_ptr<MainForm> Open() {
        ConversionCommands commands{
            [this](const std::string& in, const std::string& out, std::string_view creator,
                   const std::string& editor, Platform&) {
                calls.push_back("PdbToText " + in + " | " + out + " | " + std::string(creator) +
                                " | " + editor);
                return true;
            },
            [this](const std::string& in, const std::string& out, std::string_view creator,
                   const std::string&, Platform&) {
                calls.push_back("TextToPdb " + in + " | " + out + " | " + std::string(creator));
                return true;
            }};
        if (realCommands) commands = SystemConversionCommands();
        OutputFolders folders{kDocuments, [this](const std::string& folder) {
                                  return std::find(writableFolders.begin(), writableFolders.end(),
                                                   folder) != writableFolders.end();
                              }};
        if (systemFolders) folders.isWritable = SystemOutputFolders().isWritable;
        FileLookup& lookup = realCommands ? static_cast<FileLookup&>(systemFiles) : files;
        return std::make_unique<MainForm>(
            MainFormContext{Platform{boxes, lookup, launcher}, dialogs, settings,
                            std::move(commands), std::move(folders), [this] { ++endings; }});
    }
};

template <typename Control>
Control& Find(QWidget& form, const char* name) {
    auto* control = form.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) qFatal("no control %s", name);
    return *control;
}

inline QLineEdit& Input(QWidget& form) {
    return Find<QLineEdit>(form, "TB_InputFile");
}
inline QLineEdit& Output(QWidget& form) {
    return Find<QLineEdit>(form, "TB_OutputFile");
}
inline QRadioButton& Option(QWidget& form, int mode) {
    return Find<QRadioButton>(form, mode == kTextToPdb ? "Option_TextToPDB" : "Option_PDBtoText");
}

inline void StoreMode(int mode) {
    Store(QStringLiteral("MainForm/Option_PDBtoText"),
          mode == kTextToPdb ? QStringLiteral("False") : QStringLiteral("True"));
}

inline void StorePaths(const QString& input, const QString& output) {
    Store(QStringLiteral("MainForm/TB_InputFile"), input);
    Store(QStringLiteral("MainForm/TB_OutputFile"), output);
}

}  // namespace zentrip::testing
