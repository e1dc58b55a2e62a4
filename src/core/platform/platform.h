#pragma once

#include "platform/file_lookup.h"
#include "platform/message_boxes.h"
#include "platform/program_launcher.h"

namespace zentrip {

// The outside world as the conversion commands see it.
struct Platform {
    MessageBoxes& boxes;
    FileLookup& files;
    ProgramLauncher& launcher;
};

}  // namespace zentrip
