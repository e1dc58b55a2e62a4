#include "platform/file_replacement.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/system_file.h"
#include "platform/temporary_cleanup.h"

namespace zentrip {

using namespace system_file;

namespace {

std::error_code WriteAll(int fd, std::string_view bytes) {
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    while (!bytes.empty()) {
        const long written = WriteSome(fd, bytes.data(), std::min(bytes.size(), kChunk));
        if (written < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// The folder that holds `file`; "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// The file that `path` finally names, following symbolic links (a link's
// relative target counts from the link's folder). A dangling link gives the
// file it names, which does not exist.
std::error_code FollowLinks(std::filesystem::path& path) {
    constexpr int kMostLinks = 40;  // as the system allows
    for (int link = 0; link < kMostLinks; ++link) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return {};
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) return error;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

// What an existing destination hands on to its replacement.
struct OldFile {
    bool exists = false;
    FileStatus status{};
};

// A destination that exists must be a regular file that may be written and
// that no other name shares.
std::error_code CheckReplaceable(const std::filesystem::path& destination, OldFile& old) {
    if (StatusOf(destination, old.status) != 0) return {};  // nothing to replace
    old.exists = true;
    if (IsFolder(old.status)) return std::make_error_code(std::errc::is_a_directory);
    if (!IsRegular(old.status)) return FileError::not_regular_file;
    if (!HasWriteBit(old.status)) return std::make_error_code(std::errc::permission_denied);
    return CheckWritableAlone(destination, old.status);
}

// A short hidden name in `folder`, at most 16 bytes, so that a destination
// name of any legal length still has room beside it.
std::filesystem::path TemporaryNameIn(const std::filesystem::path& folder) {
    // A small generator: its state is one word, where std::mt19937's would
    // be 5 KiB to fill at the first name; a name taken is tried again anyway.
    // One per thread, as outputs may be made on several at once.
    thread_local std::minstd_rand generator{std::random_device{}()};
    char name[17];
    std::snprintf(name, sizeof name, ".zt%08x.tmp", static_cast<unsigned>(generator()));
    return folder / name;
}

}  // namespace

FileReplacement::FileReplacement(const std::filesystem::path& destination, Replacing replacing) {
    Create(destination, replacing);
}

FileReplacement::~FileReplacement() {
    Abandon();
}

std::error_code FileReplacement::Create(const std::filesystem::path& destination,
                                        Replacing replacing) {
    if (error_) return error_;
    if (fd_ >= 0) return error_ = std::make_error_code(std::errc::device_or_resource_busy);
    destination_ = destination;
    replacing_ = replacing;
    error_ = FollowLinks(destination_);
    if (!error_ && destination_.filename().empty())
        error_ = std::make_error_code(std::errc::is_a_directory);
    OldFile old;
    if (!error_) error_ = CheckReplaceable(destination_, old);
    if (!error_ && old.exists && replacing == Replacing::NewOnly)
        error_ = FileError::destination_appeared;
    if (error_) return error_;
    replacesOld_ = old.exists;
    if (old.exists) StartDroppingOldPages(static_cast<std::uintmax_t>(old.status.st_size));
    IgnoreFileSizeSignal();
    error_ = kind_ == Temporary::Unnamed ? CreateUnnamed() : CreateNamed();
    if (!error_ && old.exists) error_ = TakeOver(fd_, old.status);
    if (error_) Abandon();
    return error_;
}

std::error_code FileReplacement::Write(std::string_view bytes) {
    if (!error_ && fd_ < 0) error_ = std::make_error_code(std::errc::bad_file_descriptor);
    if (!error_) error_ = WriteAll(fd_, bytes);
    if (error_) return error_;
    StartWritingOut(fd_, written_, bytes.size());
    written_ += bytes.size();
    synced_ = false;
    return error_;
}

std::error_code FileReplacement::Sync() {
    if (!error_ && fd_ < 0) error_ = std::make_error_code(std::errc::bad_file_descriptor);
    if (!error_) error_ = FlushToDisk(fd_);
    if (!error_) synced_ = true;
    return error_;
}

std::error_code FileReplacement::Commit() {
    if (!Place()) FlushFolder(FolderOf(destination_));
    Abandon();
    return error_;
}

// Letting go of the cached pages of a large file takes the system a few
// milliseconds, which a rename over it would spend; they are dropped on
// another thread while the new file is made instead. Only pages that hold
// what the disk holds are dropped: the old file itself stays as it is.
void FileReplacement::StartDroppingOldPages(std::uintmax_t oldSize) {
    constexpr std::uintmax_t kDroppedFrom = std::uintmax_t{1} << 20;  // else not worth a thread
    if (oldSize < kDroppedFrom) return;
    try {
        dropping_ = std::jthread([old = destination_] { DropCachedPages(old); });
    } catch (const std::system_error&) {
        // a hint only: the rename lets go of the pages instead
    }
}

// Before the rename, so that the pages dropped are the old file's.
void FileReplacement::StopDroppingOldPages() {
    if (dropping_.joinable()) dropping_.join();
}

std::error_code FileReplacement::Place() {
    StopDroppingOldPages();
    if (!error_ && !synced_) Sync();
    if (!error_) error_ = temporary_.empty() ? LinkIntoPlace() : RenameIntoPlace();
    return error_;
}

// A temporary name that the system will not remove (an append-only folder)
// is kept in LeftBehind, for the message to name it.
void FileReplacement::Abandon() {
    StopDroppingOldPages();
    CloseDescriptor(fd_);
    if (!temporary_.empty() && RemoveFile(temporary_)) leftBehind_ = temporary_;
    ForgetTemporary();
}

std::error_code FileReplacement::CreateUnnamed() {
    bool unsupported = false;
    fd_ = CreateUnnamedIn(FolderOf(destination_), unsupported);
    if (fd_ >= 0) return {};
    if (!unsupported) return LastError();
    return CreateNamed();
}

std::error_code FileReplacement::CreateNamed() {
    const std::filesystem::path folder = FolderOf(destination_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path name = TemporaryNameIn(folder);
        const cleanup::SignalsHeld held;  // until the new file is on the list
        fd_ = CreateExclusively(name);
        if (fd_ >= 0) {
            temporary_ = name;
            cleanupSlot_ = cleanup::Register(temporary_, fd_);
            return {};
        }
        if (errno != EEXIST) return LastError();
    }
    return std::make_error_code(std::errc::file_exists);
}

// An unnamed file takes the destination's name at once when there is no old
// file, which fails if one has appeared; otherwise it gets a short name and
// is renamed over the old one.
std::error_code FileReplacement::LinkIntoPlace() {
    if (!replacesOld_) {
        const std::error_code error = LinkUnnamed(fd_, destination_);
        if (error != std::errc::file_exists) return error;  // linked, or failed
        if (replacing_ == Replacing::NewOnly) return FileError::destination_appeared;
    }
    const std::filesystem::path folder = FolderOf(destination_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path name = TemporaryNameIn(folder);
        const cleanup::SignalsHeld held;  // until the name is on the list
        const std::error_code error = LinkUnnamed(fd_, name);
        if (error == std::errc::file_exists) continue;
        if (error) return error;
        temporary_ = name;
        cleanupSlot_ = cleanup::Register(temporary_, -1);
        return RenameIntoPlace();
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code FileReplacement::RenameIntoPlace() {
    // Windows renames only closed files.
    if (const std::error_code error = CloseDescriptor(fd_)) return error;
    if (replacing_ == Replacing::NewOnly) return RenameIntoNewPlace();
    if (const std::error_code error = RenameOver(temporary_, destination_)) return error;
    ForgetTemporary();  // it is the destination now
    return {};
}

// A linked destination leaves the temporary name to Abandon, which removes it.
std::error_code FileReplacement::RenameIntoNewPlace() {
    Placed placed = Placed::Moved;
    const std::error_code error = RenameNoReplace(temporary_, destination_, placed);
    if (error == std::errc::file_exists) return FileError::destination_appeared;
    if (error) return error;
    if (placed == Placed::Moved) ForgetTemporary();  // it is the destination now
    return {};
}

void FileReplacement::ForgetTemporary() {
    cleanup::Unregister(cleanupSlot_);
    cleanupSlot_ = -1;
    temporary_.clear();
}

ReplacementGroup::ReplacementGroup(const std::filesystem::path& folder)
    : folderFd_(OpenFolder(folder)) {}

ReplacementGroup::~ReplacementGroup() {
    CloseDescriptor(folderFd_);
}

std::vector<std::error_code> ReplacementGroup::Commit(const std::vector<FileReplacement*>& files) {
    std::vector<std::error_code> errors = Place(files);
    FlushFolders();
    return errors;
}

std::vector<std::error_code> ReplacementGroup::Place(const std::vector<FileReplacement*>& files) {
    SyncTogether(files);
    std::vector<std::error_code> errors;
    for (FileReplacement* file : files) {
        errors.push_back(file->Place());
        const std::filesystem::path folder = FolderOf(file->destination_);
        if (!errors.back() &&
            std::find(placedIn_.begin(), placedIn_.end(), folder) == placedIn_.end())
            placedIn_.push_back(folder);
        file->Abandon();
    }
    return errors;
}

void ReplacementGroup::FlushFolders() {
    for (const std::filesystem::path& folder : placedIn_) FlushFolder(folder);
    placedIn_.clear();
}

// The files on the folder's file system count as synced once it is; Place
// syncs any other by itself.
void ReplacementGroup::SyncTogether(const std::vector<FileReplacement*>& files) {
    if (folderFd_ < 0 || SyncFileSystem(folderFd_)) return;
    for (FileReplacement* file : files)
        if (!file->error_ && file->fd_ >= 0 && OnOneFileSystem(file->fd_, folderFd_))
            file->synced_ = true;
}

std::error_code ReplaceFileAtomically(const std::filesystem::path& destination,
                                      std::string_view bytes) {
    FileReplacement file;
    return WriteWholeFile(file, destination, bytes, Replacing::Agreed);
}

}  // namespace zentrip
