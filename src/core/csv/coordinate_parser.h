#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "csv/text_dialect.h"
#include "platform/message_boxes.h"

namespace zentrip {

// How the text of a coordinate field is encoded.
enum class Encoding { Windows1252, Utf8 };

// `text` in Windows-1252 with each degree, minute and second mark (° º ' ’ ′
// " ” ″) made a blank. Marks are found in the decoded text, before it is
// turned into Windows-1252, which has no byte for ′ and ″.
std::string CoordinateText(std::string_view text, Encoding encoding);

// The coordinate in `text` in signed degrees: decimal degrees, degrees and
// decimal minutes, or degrees, minutes and seconds, with an optional
// hemisphere letter or sign. Degree, minute and second marks count as
// blanks; numbers take "." and the dialect's decimal separator as their
// decimal separator. A text it rejects is reported through
// ShowInputFormatHelp and gives 0. `text` is Windows-1252. A dialect left out is
// the comma's.
double ParseCoordinate(std::string_view text, MessageBoxes& boxes, const TextDialect& dialect = {});

// ParseCoordinate without its fast path for plain decimal numbers: every
// step in turn. Both give the same values and boxes.
double ParseCoordinateStepByStep(std::string_view text, MessageBoxes& boxes,
                                 const TextDialect& dialect = {});

// ParseCoordinate of a latitude, which is also rejected beyond 90 degrees
// north or south.
double ParseLatitude(std::string_view text, MessageBoxes& boxes, const TextDialect& dialect = {});

// ParseCoordinate and ParseLatitude without boxes: a rejected text gives 0
// and its message, without the offer of examples, in `rejection`; an
// accepted one leaves `rejection` empty.
double ParseCoordinate(std::string_view text, std::string& rejection,
                       const TextDialect& dialect = {});
double ParseCoordinateStepByStep(std::string_view text, std::string& rejection,
                                 const TextDialect& dialect = {});
double ParseLatitude(std::string_view text, std::string& rejection,
                     const TextDialect& dialect = {});

// The fast path of ParseCoordinate (or of ParseLatitude, for a latitude)
// for the usual coordinates: a plain signed decimal number of degrees
// ("-47.3769"), or plain numbers of degrees, minutes and seconds with a
// hemisphere letter ("N 47 22 36.84"). The value they give when they accept
// `text` as such a coordinate, else NaN (no coordinate is NaN): a plain
// double, which costs less to hand back than an optional. A text it accepts
// holds no quote, mark or byte beyond ASCII.
double PlainCoordinate(std::string_view text, bool latitude, const TextDialect& dialect = {});

// A quoted latitude or longitude field of text delimited by commas, as
// spreadsheets under European locales write it ("47,378177"): when it holds
// exactly one comma, with a digit on each side, the field with that comma
// made a point, for ParseCoordinate; otherwise nothing, and the field is
// read as it is.
std::optional<std::string> DecimalCommaAsPoint(std::string_view field);

// Shows `message` with the offer of examples, and the examples on Yes.
void ShowInputFormatHelp(const std::string& message, MessageBoxes& boxes);

}  // namespace zentrip
