#pragma once

#include "csv/delimiter.h"
#include "csv/longitude_rule.h"

namespace zentrip {

// How a waypoint text is written and read: what separates its fields, the
// decimal separator that goes with it, and the side of a longitude without
// E or W. Passed from the front end into every reader and writer of text;
// the window keeps the user's choices in G_Delimiter and G_Longitudes, read
// once where a conversion starts.
struct TextDialect {
    Delimiter delimiter = Delimiter::Comma;
    LongitudeRule longitudes = LongitudeRule::West;

    // "," or ";".
    constexpr char FieldSeparator() const { return delimiter == Delimiter::Semicolon ? ';' : ','; }
    // "." or ",". The reader takes a "." as well.
    constexpr char DecimalSeparator() const {
        return delimiter == Delimiter::Semicolon ? ',' : '.';
    }

    friend bool operator==(const TextDialect&, const TextDialect&) = default;
};

// The dialect of the user's current choices (G_Delimiter, G_Longitudes).
inline TextDialect CurrentTextDialect() {
    return TextDialect{G_Delimiter, G_Longitudes};
}

}  // namespace zentrip
