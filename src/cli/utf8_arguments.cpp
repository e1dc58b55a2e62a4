/*
 * Fetches the program's arguments as UTF-8 and, on Windows, sets the console's output code page
 * for an object's lifetime.
 */
#include "utf8_arguments.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first
#include <shellapi.h>

#include <memory>
#endif

namespace zentrip::cli {

#ifdef _WIN32

namespace {

std::string Utf8FromWide(const wchar_t* wide) {
    // The length -1 makes the size count the terminating NUL: "Zü" gives 4, cut to 3 below. Size 0
    // means failure, 1 an empty string.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(size - 1));  // drop the terminating NUL
    return text;
}

// CommandLineToArgvW returns the pointers and their strings as one block, so a single LocalFree
// releases both.
struct LocalFreeDeleter {
    void operator()(LPWSTR* pointer) const { ::LocalFree(pointer); }
};

}  // namespace

std::vector<std::string> Utf8Arguments(int, char**) {
    int count = 0;
    const std::unique_ptr<LPWSTR, LocalFreeDeleter> wide(
        ::CommandLineToArgvW(::GetCommandLineW(), &count));
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i) arguments.push_back(Utf8FromWide(wide.get()[i]));
    return arguments;
}

// 0 means there is no code page to restore, so the destructor then leaves the console alone too.
Utf8Console::Utf8Console() : previousCodePage_(::GetConsoleOutputCP()) {
    if (previousCodePage_ != 0) ::SetConsoleOutputCP(CP_UTF8);
}

Utf8Console::~Utf8Console() {
    if (previousCodePage_ != 0) ::SetConsoleOutputCP(previousCodePage_);
}

#else

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

#endif

}  // namespace zentrip::cli
