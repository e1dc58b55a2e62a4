#pragma once

#include <compare>
#include <cstdint>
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

// What tells one file from another whatever name it goes by: its device
// and its number there (on Windows its volume and file index).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file or folder at `path` (UTF-8), links followed;
// nothing when there is none. Never throws.
std::optional<FileIdentity> IdentityOfFile(const std::string& path);

}  // namespace zentrip
