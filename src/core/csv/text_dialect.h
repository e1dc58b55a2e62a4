#pragma once

#include "csv/delimiter.h"

namespace zentrip {

// How a waypoint text is written and read: what separates its fields and the
// decimal separator that goes with it. Passed from the front end into every
// reader and writer of text; the front ends keep the user's choice in
// G_Delimiter and read it once where a conversion starts.
struct TextDialect {
    Delimiter delimiter = Delimiter::Comma;

    // "," or ";".
    constexpr char FieldSeparator() const { return delimiter == Delimiter::Semicolon ? ';' : ','; }
    // "." or ",". The reader takes a "." as well.
    constexpr char DecimalSeparator() const {
        return delimiter == Delimiter::Semicolon ? ',' : '.';
    }

    friend bool operator==(const TextDialect&, const TextDialect&) = default;
};

// The dialect of the user's current choice (G_Delimiter).
inline TextDialect CurrentTextDialect() {
    return TextDialect{G_Delimiter};
}

}  // namespace zentrip
