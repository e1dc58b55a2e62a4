/*
 * Carries the bytes of a new file into a FileOutput, either handed over whole or gathered piece by
 * piece while they are made. Both ways run create, write, sync and commit in that order, skip the
 * remaining steps after an error, and then abandon the output. PieceWriter keeps its buffer and
 * its count of written bytes in step, so that offsets stay right across writes.
 */
#include "platform/file_output.h"

#include <algorithm>

#include "input_bytes.h"
#include "platform/error_text.h"
#include "platform/utf8_path.h"

namespace zentrip {

std::error_code WriteWholeFile(FileOutput& output, const std::filesystem::path& destination,
                               std::string_view bytes, Replacing replacing) {
    std::error_code error = output.Create(destination, replacing);
    if (!error) error = output.Write(bytes);
    if (!error) error = output.Sync();
    if (!error) error = output.Commit();
    // This also runs after a failed Create or Commit, so an output must accept Abandon when it
    // holds nothing.
    if (error) output.Abandon();
    return error;
}

PieceWriter::PieceWriter(FileOutput& output) : output_(output) {
    // A piece, and room for what comes after it before the next write.
    bytes_.reserve(2 * kPieceSize);
}

// Writes the gathered bytes up to the last whole multiple of `unit`, and
// keeps the rest (less than a unit) for the next write.
std::error_code PieceWriter::WriteWhole(std::size_t unit) {
    // With a unit of 1 the remainder is 0 and everything goes out. With 2.5 pieces gathered and a
    // unit of one piece, two go out in a single write and half a piece stays.
    const std::size_t size = bytes_.size() - bytes_.size() % unit;
    if (size == 0) return {};
    if (const std::error_code error = output_.Write(std::string_view(bytes_).substr(0, size)))
        return error;
    // Both change only after a successful write and by the same amount, which leaves Position() as
    // it was.
    written_ += size;
    bytes_.erase(0, size);
    return {};
}

std::error_code PieceWriter::Append(std::string_view more) {
    // The piece begun is filled first; then each whole piece of `more` is
    // written from where it lies, one write a piece as WritePieces makes them.
    const std::size_t filling =
        std::min(more.size(), (kPieceSize - bytes_.size() % kPieceSize) % kPieceSize);
    bytes_.append(more.substr(0, filling));
    more.remove_prefix(filling);
    if (const std::error_code error = WritePieces()) return error;
    while (bytes_.empty() && more.size() >= kPieceSize) {
        if (const std::error_code error = output_.Write(more.substr(0, kPieceSize))) return error;
        written_ += kPieceSize;
        more.remove_prefix(kPieceSize);
    }
    bytes_.append(more);
    return WritePieces();
}

std::error_code PieceWriter::WriteMade(std::string_view made) {
    // What was gathered earlier must reach the file first, or the bytes would change order.
    if (const std::error_code error = Finish()) return error;
    if (made.empty()) return {};
    if (const std::error_code error = output_.Write(made)) return error;
    written_ += made.size();
    return {};
}

std::error_code StreamWholeFile(FileOutput& output, const std::string& destination,
                                Replacing replacing, std::string_view source,
                                const std::function<std::error_code(PieceWriter&)>& make) {
    std::error_code error;
    try {
        error = output.Create(PathFromUtf8(destination), replacing);
        PieceWriter out(output);
        // `make` has to call Finish itself: bytes still gathered in `out` are not written here.
        if (!error) error = make(out);
        if (!error) error = output.Sync();
        if (!error && InputCut(source)) error = FileError::input_cut;
        if (!error) error = output.Commit();
    } catch (const std::system_error& exception) {
        error = exception.code();
    }
    if (error) output.Abandon();
    return error;
}

std::string FailedOutputMessage(const FileOutput& output, std::error_code error,
                                const std::string& destination, std::string usual) {
    std::string message = std::move(usual);
    if (error == FileError::input_cut)
        message = "Error reading input file. " + DescribeError(error);
    if (error == FileError::destination_appeared)
        message = "Destination file " + Utf8FromPath(PathFromUtf8(destination).filename()) +
                  " appeared while converting; it was not replaced.";
    if (const std::filesystem::path left = output.LeftBehind(); !left.empty()) {
        if (!message.ends_with('.')) message += '.';
        message += " The temporary file " + Utf8FromPath(left) +
                   " stays behind: the system did not let it be removed.";
    }
    return message;
}

}  // namespace zentrip
