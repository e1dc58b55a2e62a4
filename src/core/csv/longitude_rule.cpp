/*
 * Decides which longitudes are negated as west and words the warning that tells the user about
 * them. MovesWest makes the decision from the number and its text; LongitudeReadings records each
 * negated one through Note, and Warning joins the count, the examples and the advice into one
 * line. The rule in force is a per-thread variable, so setting it on one thread leaves the others
 * at West.
 */
#include "csv/longitude_rule.h"

#include "text/ascii.h"
#include "text/message_text.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {

// One per thread, so that conversions on several threads never share it.
thread_local LongitudeRule G_Longitudes = LongitudeRule::West;

namespace {

// Warning builds its text from these two phrases and IsReadAsWestWarning searches for them, so a
// change of wording here keeps both in step.
constexpr std::string_view kOneReadAsWest = " longitude without E or W was read as west";
constexpr std::string_view kManyReadAsWest = " longitudes without E or W were read as west";
constexpr std::string_view kAdvice =
    ". Write E after eastern longitudes, or choose signed longitudes "
    "(Options \xE2\x86\x92 Longitudes without E or W, --longitudes signed).";
constexpr std::string_view kProbablySigned =
    " This file also has longitudes with a minus sign, so it is probably signed.";
constexpr std::string_view kMoreExamples = "; \xE2\x80\xA6";

bool NamesEast(std::string_view longitude) {
    const std::string_view text = TrimBlanks(longitude);
    // front() and back() below need at least one character.
    if (text.empty()) return false;
    const auto upper = [](char c) { return c == 'e' ? 'E' : c; };
    return upper(text.front()) == 'E' || text.front() == '+' || upper(text.back()) == 'E';
}

bool IsHemisphereLetter(char c) {
    return std::string_view("NSEWnsew").find(c) != std::string_view::npos;
}

// `line 3 "Zürich HB": 8.540192`, without the name when it is empty.
std::string ExampleText(const WestReading& reading, const WestExample& example) {
    std::string text = "line " + std::to_string(reading.line);
    if (!example.name.empty()) text += " " + QuotedText(example.name);
    return text + ": " + ShownText(TrimBlanks(example.text));
}

}  // namespace

bool MovesWest(double longitude, std::string_view text, LongitudeRule rule) {
    // Under West, 8.54 from "8.54" moves, while "8.54 E", "e 8.54" and "+8.54" stay. Zero and
    // negative values stay whatever their text.
    return rule == LongitudeRule::West && longitude > 0 && !NamesEast(text);
}

void LongitudeReadings::Note(std::size_t line) {
    // The record is not in the list yet, so its number is the count so far plus one; noting it
    // after adding the record would be off by one.
    west_.push_back({waypoints::RecordCount() + 1, line});
}

bool LongitudeReadings::IsMinusSigned(std::string_view longitude) {
    const std::string_view text = TrimBlanks(longitude);
    // The sign test comes first, so back() is not reached for an empty text.
    return text.starts_with('-') && !IsHemisphereLetter(text.back());
}

std::string LongitudeReadings::Warning() const {
    if (west_.empty()) return {};
    std::string text = GroupedCount(west_.size()) +
                       std::string(west_.size() == 1 ? kOneReadAsWest : kManyReadAsWest);
    // west_[i] and examples_[i] are the same longitude, since both lists grow together until
    // kExamples is reached; after that just west_ grows.
    for (std::size_t i = 0; i < examples_.size(); ++i)
        text += (i == 0 ? ": " : "; ") + ExampleText(west_[i], examples_[i]);
    if (west_.size() > examples_.size()) text += kMoreExamples;
    text += kAdvice;
    if (minusSigned_) text += kProbablySigned;
    return text;
}

bool IsReadAsWestWarning(std::string_view text) {
    return text.find(kOneReadAsWest) != std::string_view::npos ||
           text.find(kManyReadAsWest) != std::string_view::npos;
}

}  // namespace zentrip
