#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace zentrip {

// Whether a new content may take the place of a file at its destination.
enum class Replacing {
    // The user agreed to replace it (Yes, --yes), or the rules replace without
    // a question: whatever is at the destination at the commit is replaced.
    Agreed,
    // No file was there when the question would have been asked: a file at
    // the destination, one that appeared since, is never replaced, and the
    // output fails with FileError::destination_appeared.
    NewOnly,
};

// A new content for one file, made in steps and put in place whole or not at
// all. Whichever step fails, the old destination stays as it was, and once
// the output is abandoned nothing else of it is left on the disk (but see
// LeftBehind).
class FileOutput {
  public:
    virtual ~FileOutput() = default;
    // Starts a new content for `destination`, which replaces a file there
    // only as `replacing` allows; on failure nothing was made.
    virtual std::error_code Create(const std::filesystem::path& destination,
                                   Replacing replacing) = 0;
    // Appends `bytes` to the new content; on failure they are not all in it.
    virtual std::error_code Write(std::string_view bytes) = 0;
    // Makes the new content durable on the disk; on failure it may not be.
    virtual std::error_code Sync() = 0;
    // Puts the new content in place of the destination; on failure the old one stays.
    virtual std::error_code Commit() = 0;
    // Drops a new content that was not committed; does nothing otherwise.
    virtual void Abandon() = 0;
    // A file of this output's own that stays on the disk after a failure
    // because the system would not let it be removed (an append-only
    // folder); empty when nothing stayed.
    virtual std::filesystem::path LeftBehind() const { return {}; }
};

// Writes `bytes` through `output` as the whole new content of `destination`
// (replacing as `replacing` allows): create, write, sync and commit,
// abandoning at the first failure, which it returns.
std::error_code WriteWholeFile(FileOutput& output, const std::filesystem::path& destination,
                               std::string_view bytes, Replacing replacing);

// Bytes on their way into a FileOutput while they are made: gathered in
// bytes() and written in pieces of exactly kPieceSize bytes, so that every
// write but the last fills whole buffers of the system's, and the rest at
// Finish. At most a piece and what was appended since stays in memory.
class PieceWriter {
  public:
    static constexpr std::size_t kPieceSize = std::size_t{1} << 20;

    explicit PieceWriter(FileOutput& output);
    // Where the caller appends the next bytes.
    std::string& bytes() { return bytes_; }
    // The offset in the file of the next byte appended.
    std::size_t Position() const { return written_ + bytes_.size(); }
    // Writes the whole pieces gathered so far; the output's error, if any.
    std::error_code WritePieces() { return WritePiecesOf(kPieceSize); }
    // The same in pieces of `size` bytes, a whole number of the system's
    // buffers, for a maker that keeps less in memory.
    std::error_code WritePiecesOf(std::size_t size) {
        return bytes_.size() < size ? std::error_code() : WriteWhole(size);
    }
    // Appends `more` and writes the whole pieces gathered, as WritePieces
    // after each byte would: those that lie in `more` straight from there,
    // so that a large block made elsewhere is not copied on its way.
    std::error_code Append(std::string_view more);
    // Writes what is gathered, then `made`, bytes made elsewhere, straight
    // from where they lie; for a maker that makes whole pieces of its own.
    std::error_code WriteMade(std::string_view made);
    // Writes all that is left.
    std::error_code Finish() { return WriteWhole(1); }

  private:
    std::error_code WriteWhole(std::size_t unit);

    FileOutput& output_;
    std::string bytes_;
    std::size_t written_ = 0;
};

// Makes the whole new content of `destination` (a UTF-8 path, replacing as
// `replacing` allows) through
// `output` while `make` appends it to a PieceWriter from the input bytes
// `source`: create, make, sync and commit, abandoning at the first failure,
// which it returns. A path that the system cannot represent fails like any
// other step; a source whose file was shortened while it was read (see
// InputCut) fails with FileError::input_cut just before the commit, the one
// place where a shortened input is looked for.
std::error_code StreamWholeFile(FileOutput& output, const std::string& destination,
                                Replacing replacing, std::string_view source,
                                const std::function<std::error_code(PieceWriter&)>& make);

// The message for an output to `destination` (a UTF-8 path) that failed
// with `error`: `usual`, the format's own words for a failed output, except
// for the failures found at the commit, which have words of their own: an
// input shortened while it was read is the input's fault ("Error reading
// input file. ..."), and a destination that appeared while converting is
// named ("Destination file N appeared while converting; it was not
// replaced."). A file that the output left behind is named after it.
std::string FailedOutputMessage(const FileOutput& output, std::error_code error,
                                const std::string& destination, std::string usual);

}  // namespace zentrip
