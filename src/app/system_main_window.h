#pragma once

#include <functional>

#include "file_dialogs.h"
#include "main_form.h"
#include "platform/file_lookup.h"
#include "platform/system_program_launcher.h"
#include "qt_message_boxes.h"
#include "settings_store.h"

namespace zentrip {

// The main window on the real system: Qt message boxes and file dialogs, the
// settings store, the file system, the program launch and the two conversions.
class SystemMainWindow {
  public:
    explicit SystemMainWindow(std::function<void()> endProgram);
    MainForm& window() { return window_; }

  private:
    QtMessageBoxes boxes_;
    SystemFileLookup files_;
    SystemProgramLauncher launcher_;
    QtFileDialogs dialogs_;
    QtSettingsStore settings_;
    MainForm window_;  // last: it uses everything above
};

}  // namespace zentrip
