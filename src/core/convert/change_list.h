#pragma once

// The lists of a conversion's messages that the window shows: the changes
// below its success text, and the problems it asks about before writing.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "convert/conversion_job.h"

namespace zentrip {

// How many messages of one kind, or problems, a list shows before it only
// counts the rest.
inline constexpr std::size_t kListedMessages = 10;

// The heading line under which the change list groups the messages of `kind`.
std::string_view HeadingOf(MessageKind kind);

// One message as a list shows it: `line 3 "Zürich HB": TEXT`, the line left
// out when it is 0 and the name when it is empty.
std::string ListedMessage(const ConversionMessage& message);

// The changes a conversion made, one group a kind in the order of the
// headings, each its heading and then its first kListedMessages messages one
// a line, the rest counted ("... and 4 more."); groups apart by an empty
// line, lines apart by CR LF. Empty when `messages` is.
std::string ChangeListText(std::span<const ConversionMessage> messages);

// The problems of lines that reading went on past: a coordinate stored as 0,
// a line problem answered with Retry.
bool IsIncompleteRead(const ConversionMessage& message);

// The question before writing a database from waypoints read incompletely:
// how many, then their problems one a line, the first kListedMessages and the
// rest counted, and the delimiter hint after an empty line when there is
// one. Empty when `messages` holds no such problem. `output` names what
// would be written.
std::string IncompleteReadQuestion(std::span<const ConversionMessage> messages,
                                   std::string_view output = "database");

}  // namespace zentrip
