/*
 * Keeps two counts of the lines that had errors, all of them and those holding just the other
 * separator, and turns them into a hint once the second outweighs half of the first.
 */
#include "csv/delimiter_hint.h"

#include "csv/text_dialect.h"

namespace zentrip {

namespace {

char SeparatorOf(Delimiter delimiter) {
    return TextDialect{delimiter}.FieldSeparator();
}

Delimiter OtherThan(Delimiter delimiter) {
    return delimiter == Delimiter::Comma ? Delimiter::Semicolon : Delimiter::Comma;
}

const char* OptionValueOf(Delimiter delimiter) {
    return delimiter == Delimiter::Comma ? "comma" : "semicolon";
}

}  // namespace

void DelimiterHint::LineWithErrors(std::string_view line) {
    ++lines_;
    const bool holdsThis = line.find(SeparatorOf(used_)) != std::string_view::npos;
    const bool holdsOther = line.find(SeparatorOf(OtherThan(used_))) != std::string_view::npos;
    if (holdsOther && !holdsThis) ++otherOnly_;
}

std::optional<std::string> DelimiterHint::Text() const {
    // Needs a strict majority: 3 of 5 lines give the hint (6 > 5), 2 of 4 do not, and with no
    // lines counted 0 <= 0 gives none.
    if (otherOnly_ * 2 <= lines_) return std::nullopt;
    const Delimiter other = OtherThan(used_);
    return std::string("The lines hold \"") + SeparatorOf(other) + "\" but no \"" +
           SeparatorOf(used_) + "\": choose --delimiter " + OptionValueOf(other) +
           " (Options \xE2\x86\x92 Delimiter).";
}

}  // namespace zentrip
