#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zentrip::testing {

// A fresh folder that is removed with everything in it at the end of the test.
class TempFolder {
  public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& path() const { return path_; }
    // The UTF-8 path of `name` inside the folder.
    std::string File(std::string_view name) const;
    // Writes `bytes` to `name` inside the folder and returns its UTF-8 path.
    std::string Write(std::string_view name, std::string_view bytes) const;
    // The files the folder holds, by name, sorted.
    std::vector<std::string> Names() const;

  private:
    std::filesystem::path path_;
};

// The bytes of the file at the UTF-8 path `path` (empty when it cannot be read).
std::string ReadBytes(const std::string& path);

}  // namespace zentrip::testing
