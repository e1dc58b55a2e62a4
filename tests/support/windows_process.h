#pragma once

// Starts a program the way Windows starts programs: from one UTF-16 command
// line, without a shell, its standard streams redirected to files.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8_path.h"

namespace zentrip::testing {

// Runs `program` with `arguments`, each in double quotes, in `folder` (the
// current one when empty), reading `input` and writing `output` and `errors`
// (UTF-8 paths), and waits for its end. Returns its exit status, or -1 when
// it could not be started.
inline long RunWindowsProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& folder, const std::string& input,
                              const std::string& output, const std::string& errors) {
    const auto wide = [](const std::string& utf8) { return PathFromUtf8(utf8).native(); };
    std::wstring line = L"\"" + PathFromUtf8(program).make_preferred().native() + L"\"";
    for (const std::string& argument : arguments) line += L" \"" + wide(argument) + L"\"";

    const auto stream = [&](const std::string& path, DWORD access, DWORD disposition) {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const HANDLE file =
            ::CreateFileW(wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inherited, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
        return file;
    };
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = stream(input, GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = stream(output, GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = stream(errors, GENERIC_WRITE, CREATE_ALWAYS);
    const std::wstring directory = wide(folder);
    PROCESS_INFORMATION started{};
    long status = -1;
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                         folder.empty() ? nullptr : directory.c_str(), &startup, &started)) {
        DWORD code = 0;
        ::WaitForSingleObject(started.hProcess, INFINITE);
        ::GetExitCodeProcess(started.hProcess, &code);
        status = static_cast<long>(code);
        ::CloseHandle(started.hThread);
        ::CloseHandle(started.hProcess);
    } else {
        ADD_FAILURE() << "cannot start " << program;
    }
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        ::CloseHandle(handle);
    return status;
}

}  // namespace zentrip::testing
#endif
