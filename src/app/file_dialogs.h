#pragma once

#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QFileDialog;

namespace zentrip {

// What a file dialog is opened with. Texts are UTF-8.
struct FileDialogRequest {
    // "|"-separated descriptions and patterns; patterns within an entry are
    // separated by ";". Empty: every file.
    std::string filter;
    // The folder the dialog opens in. A path naming a file opens its folder
    // with the file selected.
    std::string initialFolder;
    // The file name the dialog starts with.
    std::string presetName;
    // Empty: the dialog's usual title.
    std::string title;

    friend bool operator==(const FileDialogRequest&, const FileDialogRequest&) = default;
};

// Asks the user for a file.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // The full path the user chose, which need not exist yet, or nothing
    // after Cancel.
    virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
};

// One entry of a filter text.
struct FilterEntry {
    std::string description;
    std::string pattern;

    friend bool operator==(const FilterEntry&, const FilterEntry&) = default;
};

// The entries of a "|"-separated filter text; a "|" at the very end adds no
// entry, and a description without a pattern is dropped.
std::vector<FilterEntry> ParseFilter(std::string_view filter);

// The filter in Qt's form: one "description (pattern pattern)" a entry.
QStringList QtNameFilters(std::string_view filter);

// Sets `dialog` up for `request`: a file-open dialog that also takes the
// name of a file that does not exist.
void ConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

// The file dialog of Qt, as a modal dialog over the active window.
class QtFileDialogs final : public FileDialogs {
  public:
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
};

}  // namespace zentrip
