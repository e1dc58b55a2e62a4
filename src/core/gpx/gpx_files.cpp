#include "gpx/gpx_files.h"

#include <array>
#include <fstream>

#include "paths/paths.h"
#include "platform/utf8_path.h"
#include "text/windows1252.h"

namespace zentrip {

namespace {

// Enough of the file to see its first tag behind a byte-order mark.
constexpr std::size_t kSniffSize = 16;

}  // namespace

bool StartsLikeGpx(std::string_view bytes) {
    if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    return bytes.starts_with("<?xml") || bytes.starts_with("<gpx");
}

bool IsGpxInput(const std::string& path) {
    if (HasGpxSuffix(path)) return true;
    try {
        std::ifstream in(PathFromUtf8(path), std::ios::binary);
        std::array<char, kSniffSize> start{};
        in.read(start.data(), start.size());
        return StartsLikeGpx(std::string_view(start.data(), static_cast<std::size_t>(in.gcount())));
    } catch (...) {
        return false;  // a path the system cannot represent names no file
    }
}

}  // namespace zentrip
