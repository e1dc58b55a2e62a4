/*
 * Checks the hint that suggests the other delimiter after a file gave errors. Each case builds a
 * hint for the delimiter in use, feeds it the lines with errors one at a time, and only then asks
 * for the text, which depends on all the lines fed so far.
 */
#include "csv/delimiter_hint.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zentrip {
namespace {

// The escaped bytes are the UTF-8 form of a right arrow.
const std::string kChooseSemicolon =
    "The lines hold \";\" but no \",\": choose --delimiter semicolon (Options \xE2\x86\x92 "
    "Delimiter).";
const std::string kChooseComma =
    "The lines hold \",\" but no \";\": choose --delimiter comma (Options \xE2\x86\x92 "
    "Delimiter).";

struct HintCase {
    const char* what;
    Delimiter used;
    std::vector<std::string> linesWithErrors;
    // Empty when no hint may be given.
    std::optional<std::string> hint;
};

TEST(DelimiterHint, EndsTheErrorsWhenMostLinesHoldOnlyTheOtherDelimiter) {
    // More than half of the lines must hold only the other delimiter: two of three give the hint,
    // one of two does not. A line with both delimiters does not count towards it, since decimal
    // commas also occur in semicolon files.
    const std::vector<HintCase> cases = {
        {"a semicolon file read with the comma",
         Delimiter::Comma,
         {"Home;47.5;8.25;Lake", "Work;47.4;8.5;", "Summit;46;7"},
         kChooseSemicolon},
        {"a comma file read with the semicolon",
         Delimiter::Semicolon,
         {"Home,47.5,8.25,Lake", "Work,47.4,8.5"},
         kChooseComma},
        {"most, not all, of the lines",
         Delimiter::Comma,
         {"Home;47.5;8.25", "Work;47.4;8.5", "Bad,4x,8"},
         kChooseSemicolon},
        {"only half of the lines", Delimiter::Comma, {"Home;47.5;8.25", "Bad,4x,8"}, std::nullopt},
        {"lines that hold both",
         Delimiter::Comma,
         {"Home;47,5;8,25 E;Lake", "Work;47,4;8,5;"},
         std::nullopt},
        {"errors of the right delimiter",
         Delimiter::Comma,
         {"Home,4x,8", "Work,47,east"},
         std::nullopt},
        {"lines without either", Delimiter::Semicolon, {"Nowhere", "12"}, std::nullopt},
        {"no error at all", Delimiter::Comma, {}, std::nullopt},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.what);
        DelimiterHint hint(c.used);
        for (const std::string& line : c.linesWithErrors) hint.LineWithErrors(line);
        EXPECT_EQ(hint.Text(), c.hint);
    }
}

}  // namespace
}  // namespace zentrip
