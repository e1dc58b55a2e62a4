#pragma once

#include <optional>
#include <string>

namespace zentrip {

// Looks paths up in the file system.
class FileLookup {
  public:
    virtual ~FileLookup() = default;
    // The bare name (UTF-8, no folder) of the regular file at `path`, or
    // nothing: for no file, a folder, an empty path or a path the system
    // rejects. Never throws.
    virtual std::optional<std::string> NameOfFileAt(const std::string& path) = 0;
    // True when something other than a regular file (a folder, a device, a
    // pipe) is at `path`; false for a regular file or nothing. Never throws.
    virtual bool NonFileAt(const std::string& /*path*/) { return false; }
};

// The lookup of the real file system.
class SystemFileLookup final : public FileLookup {
  public:
    std::optional<std::string> NameOfFileAt(const std::string& path) override;
    bool NonFileAt(const std::string& path) override;
};

}  // namespace zentrip
