#pragma once

#include <QActionGroup>
#include <QButtonGroup>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "csv/delimiter.h"
#include "csv/text_dialect.h"
#include "file_dialogs.h"
#include "option_group.h"
#include "path_box.h"
#include "platform/platform.h"
#include "settings_store.h"

namespace zentrip {

class DefaultEditorForm;

// Program-wide: the editor command with which a converted text file is
// opened. Start-up reads it, the editor dialog changes it, Exit stores it.
extern std::string G_DefaultEditor;

enum class ConversionMode { PdbToText, TextToPdb };

// The two conversion commands that Convert now runs, each given the input and
// output paths, the creator code and the editor that may open the output.
struct ConversionCommands {
    std::function<bool(const std::string&, const std::string&, std::string_view, const std::string&,
                       Platform&)>
        pdbToText;
    std::function<bool(const std::string&, const std::string&, std::string_view, const std::string&,
                       Platform&)>
        textToPdb;
};
ConversionCommands SystemConversionCommands();

// Where a derived output path goes: the input file's folder when the user may
// write there, else the user's documents folder.
struct OutputFolders {
    std::string documents;
    std::function<bool(const std::string& folder)> isWritable;
};
OutputFolders SystemOutputFolders();

// The input path of a first start: the user's home folder, or on Windows the
// folder where Palm's desktop software keeps its backups.
std::string DefaultInputPath();

// Everything the main window works with beyond its own controls.
struct MainFormContext {
    Platform platform;
    FileDialogs& dialogs;
    SettingsStore& settings;
    ConversionCommands commands;
    OutputFolders folders;
    // Ends the program at once.
    std::function<void()> endProgram;
};

// The program's main window: the two paths, the conversion mode, Convert now
// and Exit, with an Options menu that opens the editor dialog and chooses
// the delimiter of waypoint text and the side of a longitude without E or W.
class MainForm final : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainForm(MainFormContext context, QWidget* parent = nullptr);
    ~MainForm() override;

    // The mode as the option buttons show it now.
    ConversionMode Mode() const;

    // Takes a file from outside (the command line, a file manager) as the
    // input: ".pdb" selects PDB to text, any other name text to PDB, and the
    // output is derived as after Browse.
    void OpenFile(const std::string& path);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildControls();
    void ShowInstructionsFor(Delimiter delimiter);
    void BuildMenu();
    void SetFocusOrder();
    void KeepTabStopAtSelectedOption();
    void NameForAccessibility();
    void ConnectKeys();
    void ConnectEvents();
    void StartUp();

    void ChangeMode(ConversionMode clicked);
    void WriteModeKeys(ConversionMode selected);
    void TakeInput(const std::string& chosen);
    void BrowseInput();
    void BrowseOutput();
    void ConvertNow();
    void Exit();
    void SelectEditor();
    void ChooseDelimiter(Delimiter delimiter);
    void BuildLongitudesMenu(QMenu& options);
    void ChooseLongitudes(LongitudeRule rule);
    void ShowLongitudeRule(LongitudeRule rule);

    void WriteMainFormKey(std::string_view key, const QString& value);
    std::string DerivedOutputPath(const std::string& input) const;

    MainFormContext context_;
    ConversionMode mode_ = ConversionMode::PdbToText;

    QWidget client_;
    std::array<QLabel, 15> labels_;
    PathBox inputFile_;
    QPushButton browseInput_;
    PathBox outputFile_;
    QPushButton browseOutput_;
    OptionGroup modeBox_;  // before the option buttons, which are its children
    QRadioButton pdbToText_;
    QRadioButton textToPdb_;
    QButtonGroup modeGroup_;
    QPushButton convertNow_;
    QPushButton exit_;
    std::unique_ptr<DefaultEditorForm> editorForm_;

    // Keys of the window beyond those of its controls.
    QShortcut menuBarKey_{this};
    QShortcut optionsKey_{this};
    QShortcut quitKey_{this};
    QActionGroup delimiterGroup_{this};
    QAction* comma_ = nullptr;
    QAction* semicolon_ = nullptr;

    // The longitude rule: its line above "Input File", and its menu.
    QLabel longitudeRule_;
    QActionGroup longitudesGroup_{this};
    QAction* west_ = nullptr;
    QAction* signed_ = nullptr;
};

}  // namespace zentrip
