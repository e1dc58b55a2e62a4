#include "platform/standard_output.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zentrip {

namespace {

std::error_code LastStreamError() {
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

}  // namespace

std::error_code StandardOutput::Create(const std::filesystem::path&, Replacing) {
    content_.clear();
    return {};
}

std::error_code StandardOutput::Write(std::string_view bytes) {
    content_.append(bytes);
    return {};
}

std::error_code StandardOutput::Sync() {
    return {};
}

std::error_code StandardOutput::Commit() {
#ifdef _WIN32
    // A database must reach the stream byte for byte, without CR before LF.
    ::_setmode(::_fileno(stream_), _O_BINARY);
#endif
    errno = 0;
    const bool written =
        std::fwrite(content_.data(), 1, content_.size(), stream_) == content_.size() &&
        std::fflush(stream_) == 0;
    content_.clear();
    return written ? std::error_code() : LastStreamError();
}

void StandardOutput::Abandon() {
    content_.clear();
}

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
    const int descriptor = ::_fileno(stream);
    // _isatty holds for every character device, the NUL device too; only a
    // console has a console mode.
    if (::_isatty(descriptor) == 0) return false;
    DWORD mode = 0;
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
#else
    const int descriptor = ::fileno(stream);
    return descriptor >= 0 && ::isatty(descriptor) != 0;
#endif
}

}  // namespace zentrip
