#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/error_text.h"
#include "platform/file_output.h"

namespace zentrip {

// The system's output: a new content for a destination, written piece by
// piece into a file of its own in the destination's folder and put in place
// of the destination by Commit. A destination that is a symbolic link is
// followed; one that is not a regular file, is write-protected or has more
// than one hard link is refused. The new file keeps an old file's mode (and
// owner and group where the process may set them).
//
// A destination that is to be new (Replacing::NewOnly) is never replaced:
// Create refuses one that is there already, and Commit puts the new file in
// place by a step that fails if a file has appeared meanwhile
// (FileError::destination_appeared; see system_file::RenameNoReplace).
//
// On Linux the new file has no name until Commit links it in, so a kill at
// any moment before leaves nothing behind. Elsewhere, and on file systems
// without unnamed files, it has a short hidden name (.zt????????.tmp) that
// SIGINT, SIGTERM and SIGHUP (console control events on Windows) remove
// before the process ends. An unnamed file that replaces an old one is
// linked under such a name for the instant before its rename. SIGXFSZ is
// ignored, so a file-size limit fails a write ("File too large").
class FileReplacement final : public FileOutput {
  public:
    enum class Temporary { Unnamed, Named };
    // `Named` makes every temporary file named, as file systems without
    // unnamed files need it.
    explicit FileReplacement(Temporary kind = Temporary::Unnamed) : kind_(kind) {}
    // Creates the new content for `destination` at once; error() says how it went.
    explicit FileReplacement(const std::filesystem::path& destination,
                             Replacing replacing = Replacing::Agreed);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement() override;

    // The first error met so far: creating, writing, syncing or committing.
    std::error_code error() const { return error_; }
    // Every step does nothing after an error and returns error().
    std::error_code Create(const std::filesystem::path& destination, Replacing replacing) override;
    std::error_code Write(std::string_view bytes) override;
    std::error_code Sync() override;
    // Syncs first when Sync was not called; after a failure nothing is left.
    std::error_code Commit() override;
    void Abandon() override;
    std::filesystem::path LeftBehind() const override { return leftBehind_; }

  private:
    friend class ReplacementGroup;
    // Commit without the folder's flush or the close: syncs unless synced,
    // then puts the new file in place.
    std::error_code Place();
    std::error_code CreateUnnamed();
    std::error_code CreateNamed();
    std::error_code LinkIntoPlace();
    std::error_code RenameIntoPlace();
    std::error_code RenameIntoNewPlace();
    void ForgetTemporary();
    void StartDroppingOldPages(std::uintmax_t oldSize);
    void StopDroppingOldPages();

    Temporary kind_ = Temporary::Unnamed;
    std::filesystem::path destination_;  // links followed
    std::filesystem::path temporary_;    // the new file's name while it has one
    std::filesystem::path leftBehind_;   // a temporary name the system kept
    Replacing replacing_ = Replacing::Agreed;
    int fd_ = -1;
    int cleanupSlot_ = -1;  // where the signal handlers find temporary_
    bool replacesOld_ = false;
    bool synced_ = false;
    std::uintmax_t written_ = 0;  // bytes in the new file
    std::error_code error_;
    std::jthread dropping_;  // drops the old file's cached pages meanwhile
};

// New contents of several destinations made durable together, as a batch
// writes them: each file is written through its FileReplacement without
// Sync or Commit, then Commit syncs their file system once, puts each in
// place at once (a rename over an old file as FileReplacement::Commit does)
// and flushes each folder once. A kill or a power cut at any moment leaves
// each destination old or whole, as for a file committed by itself.
class ReplacementGroup {
  public:
    // Made before the first of the group's files is created, so that the
    // sync reports any failure to write them out; `folder` is where they go.
    explicit ReplacementGroup(const std::filesystem::path& folder);
    ~ReplacementGroup();
    ReplacementGroup(const ReplacementGroup&) = delete;
    ReplacementGroup& operator=(const ReplacementGroup&) = delete;

    // Commits each of `files` (written whole, none committed yet): one sync
    // of the folder's file system for those on it (each other file, and
    // every file where the system has no such sync, synced by itself), then
    // each put in place, then one flush of each folder. Returns each file's
    // error, in the order of `files`; a file that failed keeps its old
    // destination, as after a failed FileReplacement::Commit.
    std::vector<std::error_code> Commit(const std::vector<FileReplacement*>& files);

    // Commit in its two steps, so that a batch may flush one group's
    // folders while the next group is synced and put in place: Place syncs
    // and puts each file in place (the errors as Commit's), FlushFolders
    // then flushes each folder that a file was put in. A file counts as
    // committed only after both.
    std::vector<std::error_code> Place(const std::vector<FileReplacement*>& files);
    void FlushFolders();

  private:
    void SyncTogether(const std::vector<FileReplacement*>& files);

    int folderFd_ = -1;
    std::vector<std::filesystem::path> placedIn_;  // the folders Place put files in
};

// Writes `bytes` as the new content of `destination`, whole or not at all,
// replacing a file there (WriteWholeFile through one FileReplacement):
// nothing on success, else why not.
std::error_code ReplaceFileAtomically(const std::filesystem::path& destination,
                                      std::string_view bytes);

}  // namespace zentrip
