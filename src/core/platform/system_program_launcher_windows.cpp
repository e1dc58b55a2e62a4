#ifdef _WIN32
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/system_program_launcher.h"

namespace zentrip {

namespace {

// `utf8` as UTF-16, or nothing for bytes that are not UTF-8 or hold a zero
// (which would cut the command line short).
bool WideFromUtf8(std::string_view utf8, std::wstring& wide) {
    wide.clear();
    if (utf8.empty()) return true;
    if (utf8.find('\0') != std::string_view::npos) return false;
    const int utf8Size = static_cast<int>(utf8.size());
    const int size =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), utf8Size, nullptr, 0);
    if (size <= 0) return false;
    wide.resize(static_cast<std::size_t>(size));
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), utf8Size, wide.data(),
                                 size) == size;
}

}  // namespace

// The system reads the program's name from the line itself, as a shortcut's
// command line would be read; the line is passed on exactly as built.
bool SystemProgramLauncher::Launch(const std::string& editorCommand, const std::string& path) {
    std::wstring commandLine;
    if (!WideFromUtf8(EditorCommandLine(editorCommand, path), commandLine)) return false;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the line it is given: it gets its own copy.
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &started))
        return false;
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return true;
}

}  // namespace zentrip
#endif
