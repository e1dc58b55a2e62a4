#pragma once

#include <string>
#include <string_view>

namespace zentrip {

// True when `bytes`, the start of a file, begin (after a UTF-8 byte-order
// mark, if any) with an XML declaration or a "<gpx" tag.
bool StartsLikeGpx(std::string_view bytes);

// True when the input at `path` is to be read as GPX: its name has the GPX
// suffix, or its first bytes look like GPX. A file that cannot be read
// counts as no GPX (the text reader reports it).
bool IsGpxInput(const std::string& path);

}  // namespace zentrip
