#pragma once

#include <cstddef>
#include <string>

#include "text/message_text.h"

namespace zentrip {

// A problem or a warning met at a place in an input file.
struct SourceMessage {
    std::string path;        // the input's path as given, UTF-8
    std::size_t line = 0;    // 1-based; 0 when the message is about the whole file
    std::size_t column = 0;  // 1-based; 0 when the message names no column
    std::string reason;

    // "path:line:column: reason", leaving out a line or column of 0; the
    // path made safe to print.
    std::string Text() const {
        // Appended piece by piece: GCC 12 at -O3 warns wrongly (-Wrestrict)
        // of "literal" + std::to_string(...).
        std::string text = ShownPath(path);
        if (line != 0) text.append(":").append(std::to_string(line));
        if (line != 0 && column != 0) text.append(":").append(std::to_string(column));
        return text.append(": ").append(reason);
    }

    friend bool operator==(const SourceMessage&, const SourceMessage&) = default;
};

}  // namespace zentrip
