#ifdef _WIN32
#include "platform/system_program_launcher.h"

namespace zentrip {

bool SystemProgramLauncher::Launch(const std::string&, const std::string&) { return false; }

}  // namespace zentrip
#endif
