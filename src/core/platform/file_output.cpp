#include "platform/file_output.h"

namespace zentrip {

std::error_code WriteWholeFile(FileOutput& output, const std::filesystem::path& destination,
                               std::string_view bytes) {
    std::error_code error = output.Create(destination);
    if (!error) error = output.Write(bytes);
    if (!error) error = output.Sync();
    if (!error) error = output.Commit();
    if (error) output.Abandon();
    return error;
}

}  // namespace zentrip
