/*
 * Builds the main form's context from the members constructed before it, the system functions and
 * the caller's end-program callback.
 */
#include "system_main_window.h"

namespace zentrip {

SystemMainWindow::SystemMainWindow(std::function<void()> endProgram)
    : window_(MainFormContext{Platform{boxes_, files_, launcher_}, dialogs_, settings_,
                              SystemConversionCommands(), SystemOutputFolders(),
                              std::move(endProgram)}) {}

}  // namespace zentrip
