#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "gpx/source_message.h"
#include "input_bytes.h"
#include "platform/message_boxes.h"
#include "shared_values.h"

namespace zentrip {

// What a GPX input gives besides its waypoints.
struct GpxReadOptions {
    // Adds the points of every <rte> after the waypoints.
    bool routes = false;
    // When given, receives the warnings (texts cut to fit, characters
    // replaced by "?", tracks and routes skipped) in file order.
    std::vector<SourceMessage>* warnings = nullptr;
};

// True when this build reads GPX (it was built with expat).
bool CanReadGpx();
// One line for --version: the XML parser GPX is read with, or that GPX
// reading is left out of this build.
std::string GpxReadingNote();

struct GpxReadReport {
    std::vector<SourceMessage> errors;  // empty when the waypoints were read
    std::vector<SourceMessage> warnings;
};

// Reads the GPX document from `in` (the file at `path`, named in messages)
// into the waypoint list: each <wpt> in file order, then, with
// `options.routes`, each <rte>'s points. On errors the list is left empty.
GpxReadReport ReadGpxWaypoints(std::istream& in, const std::string& path, bool routes);
// The same from bytes read whole, whose pages it gives back to the system
// as it passes them (InputBytes::ReleasePages).
GpxReadReport ReadGpxWaypoints(const InputBytes& bytes, const std::string& path, bool routes);
// The same with pieces of about `pieceBytes` for a file read side by side
// on several threads (ReadGpxWaypoints takes large ones), so that tests can
// cut small files into many.
GpxReadReport ReadGpxWaypointsInPieces(const InputBytes& bytes, const std::string& path,
                                       bool routes, std::size_t pieceBytes);

// Reads the GPX file at `path` into the waypoint list, as ReadTextFile does
// for text. Returns 0 when it was read, 1 when it did not open or held
// errors: then one box lists the first ten of them and the count of the rest.
std::int16_t ReadGpxFile(const std::string& path, MessageBoxes& boxes,
                         const GpxReadOptions& options = {});

// The text of the box for `errors` (at least one) met in the file at `path`.
std::string GpxErrorsText(const std::string& path, const std::vector<SourceMessage>& errors);

}  // namespace zentrip
