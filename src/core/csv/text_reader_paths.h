#pragma once

// The text reader makes the records of usual lines a quiet way, in the pass
// that stores the lines, and those of the others after, the general way
// (AddRecordOfLine). Both make the same records; tests and the fuzz target
// read files both ways to hold them equal.

#include <cstddef>

namespace zentrip::text_reading {

// Whether the quiet way is taken (it is unless a test turned it off).
bool QuietRecordsOn();
void SetQuietRecords(bool on);

// A text of `from` bytes or more is read in pieces of at most about `bytes`
// bytes side by side, when the conversion may use more than one thread
// (ConversionThreads): each piece's lines and quiet records are made on a
// thread of its own and stored in order after, with the same records,
// messages and boxes as when read in one pass. Tests make the pieces small.
struct Pieces {
    std::size_t from = std::size_t{1} << 20;
    std::size_t bytes = std::size_t{1} << 20;
};
Pieces ReadingInPieces();
void SetReadingInPieces(Pieces pieces);

}  // namespace zentrip::text_reading
