#pragma once

#include <string>
#include <system_error>

namespace zentrip {

// The system's own description of an error, in UTF-8, e.g. "No such file or
// directory"; the error category's own text where the system has none.
std::string DescribeError(std::error_code error);

// Errors of the program's own file rules, beside the system's.
enum class FileError {
    not_regular_file = 1,  // a device, a socket, a folder where a file was wanted
    hard_linked,           // a destination that shares its content with other names
    too_large,             // an input beyond kLargestInput
    input_cut,             // an input shortened by another program while it was read
    destination_appeared,  // a file that appeared at a destination not to be replaced
};
const std::error_category& FileErrorCategory();
std::error_code make_error_code(FileError error);

}  // namespace zentrip

template <>
struct std::is_error_code_enum<zentrip::FileError> : std::true_type {};
