#include "csv/waypoint_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentrip {
namespace {

using namespace std::string_literals;

TEST(PadField, MakesEveryTextExactlyTheWidth) {
    struct Case {
        std::string text;
        int width;
        std::string field;
    };
    const std::vector<Case> cases = {
        {"", 30, "\0"s + std::string(29, ' ')},
        {"Home", 30, "Home\0"s + std::string(25, ' ')},
        {std::string(29, 'x'), 30, std::string(29, 'x') + '\0'},  // the longest text kept whole
        {std::string(30, 'x'), 30, std::string(29, 'x') + '\0'},
        {std::string(300, 'x'), 250, std::string(249, 'x') + '\0'},
        {"a\0b"s, 30, "a\0b\0"s + std::string(26, ' ')},  // a NUL of the text stays
        {"abc", 1, "\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text of " + std::to_string(c.text.size()) + ", width " +
                     std::to_string(c.width));
        EXPECT_EQ(PadField(c.text, c.width), c.field);
    }
}

}  // namespace
}  // namespace zentrip
