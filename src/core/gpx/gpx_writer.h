#pragma once

#include <string>
#include <string_view>

namespace zentrip {

// GPX 1.1 made piece by piece: the head, one <wpt> a waypoint, the tail.
// Texts come in Windows-1252, as the database holds them, and are written in
// UTF-8 with the XML characters escaped.

// The XML declaration, the <gpx> root and <metadata> with `databaseName`.
void AppendGpxHead(std::string& out, std::string_view databaseName);
// One <wpt> with <name> and, when `notes` is not empty, <cmt> and <desc>
// both holding them (GPS units show the one, map programs the other).
void AppendGpxWaypoint(std::string& out, std::string_view name, double latitude, double longitude,
                       std::string_view notes);
// The end of the root.
void AppendGpxTail(std::string& out);

// The shortest plain decimal text (no exponent, as GPX requires) that reads
// back as exactly `value`; `value` is finite.
std::string GpxCoordinate(double value);
// GpxCoordinate(value) appended to `out`.
void AppendGpxCoordinate(std::string& out, double value);

}  // namespace zentrip
