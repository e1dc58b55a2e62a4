/*
 * Turns a conversion's messages into two texts: the grouped list of changes and the question asked
 * before writing incompletely read waypoints. Both filter the same span with a predicate and pass
 * it to one list builder, which caps the lines shown and counts the rest. The heading table
 * decides which kinds the change list shows and in what order; within a group the messages keep
 * their order in the span.
 */
#include "convert/change_list.h"

#include <algorithm>
#include <set>

#include "text/message_text.h"

namespace zentrip {

namespace {

struct KindHeading {
    MessageKind kind;
    std::string_view heading;
};

// The change list's groups, in the order it shows them: a new kind is a new row.
constexpr KindHeading kHeadings[] = {
    {MessageKind::Columns, "Columns:"},
    {MessageKind::CoordinateStoredAsZero, "Coordinates stored as 0:"},
    {MessageKind::Problem, "Lines read in spite of a problem:"},
    {MessageKind::NameCut, "Names cut to 29 characters:"},
    {MessageKind::NotesCut, "Notes cut to 249 characters:"},
    {MessageKind::LetterReplaced, "Letters replaced by \"?\":"},
    {MessageKind::ReadAsWest, "Read as west:"},
    {MessageKind::Skipped, "Skipped:"},
    {MessageKind::RecordsHidden, "Records the count may hide:"},
    {MessageKind::OnTheMap, "On the map:"},
    {MessageKind::Other, "Other changes:"},
};

constexpr std::string_view kLineBreak = "\r\n";

// The first kListedMessages of `messages` that `listed` takes, one a line,
// and then `more` with the count of the rest.
template <typename Listed>
std::string ListOf(std::span<const ConversionMessage> messages, Listed listed,
                   std::string_view moreOne, std::string_view moreMany) {
    // Each entry starts with its line break, so the result can follow a heading or question
    // directly and ends without a break.
    std::string text;
    // Counting goes on past the limit because the closing line needs the total: 14 matches list 10
    // and leave a rest of 4.
    std::size_t count = 0;
    for (const ConversionMessage& message : messages) {
        if (!listed(message)) continue;
        if (++count <= kListedMessages) text += std::string(kLineBreak) + ListedMessage(message);
    }
    if (count > kListedMessages) {
        const std::size_t rest = count - kListedMessages;
        text += std::string(kLineBreak) + "... and " + GroupedCount(rest) +
                std::string(rest == 1 ? moreOne : moreMany);
    }
    return text;
}

}  // namespace

std::string_view HeadingOf(MessageKind kind) {
    const auto row = std::ranges::find(kHeadings, kind, &KindHeading::kind);
    // A kind without a row, such as DelimiterHint, gets the same heading as Other.
    return row == std::end(kHeadings) ? std::string_view("Other changes:") : row->heading;
}

std::string ListedMessage(const ConversionMessage& message) {
    std::string text;
    if (message.line != 0) text = "line " + std::to_string(message.line);
    if (!message.name.empty()) {
        if (!text.empty()) text += ' ';
        text += QuotedText(message.name);
    }
    if (!text.empty()) text += ": ";
    return text + message.text;
}

// Walks the heading table, not the messages, so a message whose kind has no row is left out.
std::string ChangeListText(std::span<const ConversionMessage> messages) {
    std::string text;
    for (const KindHeading& row : kHeadings) {
        const auto ofKind = [&row](const ConversionMessage& message) {
            return message.kind == row.kind;
        };
        // Without this check a kind with no messages would still show its heading.
        if (std::ranges::none_of(messages, ofKind)) continue;
        if (!text.empty()) text += std::string(kLineBreak) + std::string(kLineBreak);
        text += std::string(row.heading) + ListOf(messages, ofKind, " more.", " more.");
    }
    return text;
}

bool IsIncompleteRead(const ConversionMessage& message) {
    return message.line != 0 && (message.kind == MessageKind::CoordinateStoredAsZero ||
                                 message.kind == MessageKind::Problem);
}

std::string IncompleteReadQuestion(std::span<const ConversionMessage> messages,
                                   std::string_view output) {
    std::set<std::size_t> lines;
    for (const ConversionMessage& message : messages)
        if (IsIncompleteRead(message)) lines.insert(message.line);
    // Returns before the hint is looked at, so a delimiter hint alone raises no question.
    if (lines.empty()) return {};
    const std::string waypoints = lines.size() == 1 ? " waypoint could not be read completely"
                                                    : " waypoints could not be read completely";
    std::string question = GroupedCount(lines.size()) + waypoints +
                           " and would be stored with 0 for what could not be read. Write the " +
                           std::string(output) + " anyway?" +
                           ListOf(messages, IsIncompleteRead, " more problem.", " more problems.");
    // The delimiter hint ends the problems.
    for (const ConversionMessage& message : messages)
        if (message.kind == MessageKind::DelimiterHint)
            question += std::string(kLineBreak) + std::string(kLineBreak) + message.text;
    return question;
}

}  // namespace zentrip
