#pragma once

// One scratch folder a program run (a fuzz target, a benchmark), in memory
// where the system offers it, and removed with everything in it when the run
// ends.

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace zentrip::testing {

class ScratchFolder {
  public:
    ScratchFolder() {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path base =
            fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        path_ = base / ("zentrip-scratch-" + std::to_string(std::random_device{}()));
        fs::create_directories(path_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The run's folder, made at the first call.
inline const std::filesystem::path& Scratch() {
    static const ScratchFolder folder;
    return folder.path();
}

}  // namespace zentrip::testing
