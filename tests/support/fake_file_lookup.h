#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_lookup.h"
#include "platform/utf8_path.h"

namespace zentrip::testing {

// A file system of named files, path -> bare name, that records every path
// looked up. A path not among `files` gets the answer given when it was
// made: none, one name for every path, or the real file system's.
class FakeFileLookup final : public FileLookup {
  public:
    struct OverTheSystem {};

    FakeFileLookup() = default;
    explicit FakeFileLookup(std::optional<std::string> everyOther)
        : everyOther_(std::move(everyOther)) {}
    explicit FakeFileLookup(OverTheSystem) : overTheSystem_(true) {}

    // Reports a file at `path` even when there is none, so that a later
    // failure to read it shows; other paths are looked up for real.
    static FakeFileLookup PretendingFileAt(const std::string& path) {
        FakeFileLookup lookup{OverTheSystem{}};
        lookup.files[path] = Utf8FromPath(PathFromUtf8(path).filename());
        return lookup;
    }

    std::optional<std::string> NameOfFileAt(const std::string& path) override {
        paths.push_back(path);
        if (const auto found = files.find(path); found != files.end()) return found->second;
        if (overTheSystem_) return system_.NameOfFileAt(path);
        return everyOther_;
    }

    std::map<std::string, std::string> files;
    std::vector<std::string> paths;

  private:
    std::optional<std::string> everyOther_;
    bool overTheSystem_ = false;
    SystemFileLookup system_;
};

}  // namespace zentrip::testing
