/*
 * Turns error codes into text for the user and lets the program's own file errors travel as
 * std::error_code beside the system's. make_error_code pairs a FileError with the one
 * FileErrorCategory object, and DescribeError later asks the category a code carries for its
 * message. On Windows, codes of the system category first try FormatMessageW, converted to UTF-8,
 * and fall back to message() when that yields nothing.
 */
#include "platform/error_text.h"

#ifdef _WIN32
#include <windows.h>

#include <iterator>
#include <string_view>
#endif

namespace zentrip {

#ifdef _WIN32
namespace {

std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int wideSize = static_cast<int>(wide.size());
    // Measures only: without an output buffer the call returns the bytes needed, with no
    // terminator counted because the input length is explicit.
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, text.data(), size, nullptr,
                              nullptr);
    return text;
}

// The system's text for a Windows error code, in the user's language, without
// the line break that ends it; empty when the system has none.
std::string SystemMessage(DWORD code) {
    wchar_t buffer[512];
    // Inserts such as %1 stay as they are, since no arguments are passed. On failure, a text too
    // long for the buffer included, the length is 0 and the result empty.
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                         0, buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    std::wstring_view text(buffer, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.remove_suffix(1);
    return Utf8FromWide(text);
}

}  // namespace

// Windows error codes get the system's own text; C runtime (errno) codes the
// runtime's, which is plain ASCII.
std::string DescribeError(std::error_code error) {
    if (error.category() == std::system_category()) {
        std::string text = SystemMessage(static_cast<DWORD>(error.value()));
        if (!text.empty()) return text;
    }
    return error.message();
}
#else
std::string DescribeError(std::error_code error) {
    return error.message();
}
#endif

namespace {

class FileErrorCategoryImpl final : public std::error_category {
  public:
    const char* name() const noexcept override { return "zentrip file"; }
    std::string message(int value) const override {
        switch (static_cast<FileError>(value)) {
            case FileError::not_regular_file:
                return "It is not a regular file.";
            case FileError::hard_linked:
                return "It has more than one hard link, which a new file in its place would "
                       "split.";
            case FileError::too_large:
                return "The file is larger than 256 MiB.";
            case FileError::input_cut:
                return "The input file was shortened by another program while it was read.";
            case FileError::destination_appeared:
                return "A file appeared at the destination while converting; it was not "
                       "replaced.";
        }
        // Values without a case, such as 0, end here.
        return "Unknown file error";
    }
};

}  // namespace

const std::error_category& FileErrorCategory() {
    // Categories compare by address, so codes match only if they share this object.
    static const FileErrorCategoryImpl category;
    return category;
}

// Found by argument-dependent lookup when a FileError converts implicitly to std::error_code.
std::error_code make_error_code(FileError error) {
    return std::error_code(static_cast<int>(error), FileErrorCategory());
}

}  // namespace zentrip
