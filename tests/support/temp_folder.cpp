/*
 * Gives a test its own directory under the system's temporary one, and plain byte access to the
 * files in it. The constructor settles the path that the other members build on, and the
 * destructor clears the tree. Names and paths cross the interface as UTF-8 and become filesystem
 * paths only inside.
 */
#include "support/temp_folder.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/input_file.h"
#include "platform/utf8_path.h"

namespace zentrip::testing {

TempFolder::TempFolder() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("zentrip-test-" + std::to_string(random()));
        // False means the name is already taken, so another number is tried; other errors throw at
        // once.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    // The folder itself comes first, since it must be readable to be walked.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // Write-protected entries are made removable again: Windows deletes no
    // read-only file. Links are left alone, their targets are not ours.
    for (fs::recursive_directory_iterator entry(path_, ignored), end; entry != end;
         entry.increment(ignored)) {
        if (ignored) break;
        if (!entry->is_symlink(ignored))
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

std::string TempFolder::File(std::string_view name) const {
    return Utf8FromPath(path_ / PathFromUtf8(name));
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const {
    const std::string file = File(name);
    std::ofstream out(PathFromUtf8(file), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open too, such as a missing subfolder, because writing to an unopened
    // stream fails.
    if (!out) throw std::runtime_error("cannot write " + file);
    return file;
}

std::vector<std::string> TempFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(Utf8FromPath(entry.path().filename()));
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::string& path) {
    std::string bytes;
    // A true result means failure, so an unreadable file and an empty one look alike to the
    // caller.
    if (ReadWholeFile(PathFromUtf8(path), bytes)) return {};
    return bytes;
}

}  // namespace zentrip::testing
