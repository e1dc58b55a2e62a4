#include "text/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zentrip {
namespace {

TEST(Ascii, TrimsBlanksOrTheGivenCharactersAtEitherEndOnly) {
    const struct {
        std::string_view text, characters, trimmed, blanksTrimmed;
    } cases[] = {
        {"", " ", "", ""},
        {"   ", " ", "", ""},
        {"  a b  ", " ", "a b", "a b"},
        {"\t yes\r", " \t\r", "yes", "\t yes\r"},
        {" \tno \t", " ", "\tno \t", "\tno \t"},
        {"x", " \t\r\n", "x", "x"},
        {"\n\r\t \n", " \t\r\n", "", "\n\r\t \n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trim(c.text, c.characters), c.trimmed) << "'" << c.text << "'";
        EXPECT_EQ(TrimBlanks(c.text), c.blanksTrimmed) << "'" << c.text << "'";
    }
}

// Only A to Z change; every other byte, letters of Windows-1252 and UTF-8
// included, stays as it is.
TEST(Ascii, LowersTheCapitalsOfAsciiAndNoOtherByte) {
    for (int value = 0; value < 256; ++value) {
        const char c = static_cast<char>(value);
        const bool capital = value >= 'A' && value <= 'Z';
        EXPECT_EQ(AsciiLower(c), capital ? static_cast<char>(value + 32) : c) << value;
    }
    EXPECT_EQ(AsciiLowered("Windows-1252 \xC4\xD6 CP1252"), "windows-1252 \xC4\xD6 cp1252");
}

// Every place of the byte counts, at either end and side by side; a text
// of no bytes, which may lie nowhere, holds none.
TEST(Ascii, CountsEveryPlaceOfAByte) {
    const struct {
        std::string_view text;
        std::size_t feeds;
    } cases[] = {{std::string_view(), 0}, {"", 0},         {"no feed", 0}, {"\n", 1},
                 {"\n\na\n", 3},          {"a\r\nb\nc", 2}};
    for (const auto& c : cases) EXPECT_EQ(CountOf(c.text, '\n'), c.feeds) << c.text;
    EXPECT_EQ(CountOf(std::string(100000, 'x') + "\n" + std::string(5, 'x'), '\n'), 1u);
    // Texts counted in blocks: every length around a block's edge, the byte
    // at every third place or at each, and bytes of the high half.
    for (const char byte : {'\n', '\xE9'}) {
        for (std::size_t size = 0; size < 1000; size += size < 500 ? 1 : 37) {
            std::string every(size, byte);
            std::string third(size, 'x');
            for (std::size_t i = 0; i < size; i += 3) third[i] = byte;
            EXPECT_EQ(CountOf(every, byte), size) << size;
            EXPECT_EQ(CountOf(third, byte), (size + 2) / 3) << size;
        }
    }
}

}  // namespace
}  // namespace zentrip
