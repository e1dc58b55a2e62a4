#pragma once

// The text reader makes the records of usual lines a quiet way, in the pass
// that stores the lines, and those of the others after, the general way
// (AddRecordOfLine). Both make the same records; tests and the fuzz target
// read files both ways to hold them equal.

namespace zentrip::text_reading {

// Whether the quiet way is taken (it is unless a test turned it off).
bool QuietRecordsOn();
void SetQuietRecords(bool on);

}  // namespace zentrip::text_reading
