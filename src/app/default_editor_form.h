#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "file_dialogs.h"
#include "platform/message_boxes.h"
#include "settings_store.h"

namespace zentrip {

struct DefaultEditorContext {
    // The editor command that the dialog shows and Apply changes.
    std::string& editorCommand;
    MessageBoxes& boxes;
    FileDialogs& dialogs;
    SettingsStore& settings;
};

// The dialog that chooses the editor command: a text box, Browse and Apply.
// It loads the editor command when built; Apply changes and stores the
// command and hides the dialog, keeping its text.
class DefaultEditorForm final : public QDialog {
    Q_OBJECT
  public:
    explicit DefaultEditorForm(DefaultEditorContext context, QWidget* parent = nullptr);

  private:
    void Browse();
    void Apply();

    DefaultEditorContext context_;
    // The file chosen last; the next Browse starts from it.
    std::string lastChosen_;
    QLineEdit textDefaultEditor_;
    QPushButton command1_;
    QPushButton command2_;
};

}  // namespace zentrip
