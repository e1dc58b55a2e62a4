#pragma once

#include "csv/text_reader_paths.h"

namespace zentrip::testing {

// Turns the text reader's quiet way of making records off for one scope, so
// that every record is made the general way.
class QuietRecordsOff {
  public:
    QuietRecordsOff() { text_reading::SetQuietRecords(false); }
    QuietRecordsOff(const QuietRecordsOff&) = delete;
    QuietRecordsOff& operator=(const QuietRecordsOff&) = delete;
    ~QuietRecordsOff() { text_reading::SetQuietRecords(true); }
};

}  // namespace zentrip::testing
