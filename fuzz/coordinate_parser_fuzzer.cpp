// Any text gives a finite coordinate within the limits, and at most the
// error box and the examples box.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "csv/coordinate_parser.h"
#include "support/scripted_message_boxes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zentrip::testing::ScriptedMessageBoxes boxes(size % 2 == 0
                                                     ? zentrip::testing::Unscripted::Agree
                                                     : zentrip::testing::Unscripted::Decline);
    const double value = zentrip::ParseCoordinate(text, boxes);
    // 180 degrees, under 60 minutes and under 60 seconds stay below 182.
    if (!std::isfinite(value) || std::fabs(value) >= 182) std::abort();
    if (boxes.count() > 2) std::abort();
    return 0;
}
