#include "text/byte_words.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace zentrip {
namespace {

// The marks a byte-by-byte test gives: the high bit of each byte of `word`
// for which `passes` holds.
template <typename Test>
std::uint64_t MarksByteByByte(std::uint64_t word, Test passes) {
    std::array<unsigned char, 8> bytes;
    std::memcpy(bytes.data(), &word, sizeof word);
    std::array<unsigned char, 8> marks{};
    for (std::size_t i = 0; i < bytes.size(); ++i) marks[i] = passes(bytes[i]) ? 0x80 : 0;
    std::uint64_t marked;
    std::memcpy(&marked, marks.data(), sizeof marked);
    return marked;
}

// Every byte in every place, between neighbours that would borrow from it
// or carry into it if a test let them: each test marks exactly the bytes
// that pass it, as a byte-by-byte test does.
TEST(ByteWords, EachTestMarksExactlyTheBytesThatPass) {
    constexpr unsigned char kNeighbours[] = {0, 1, 31, 32, 33, 126, 127, 128, 255, '"', ',', ';'};
    constexpr unsigned char kSought[] = {'"', ',', ';', 0, 127};
    for (int value = 0; value < 256; ++value) {
        for (std::size_t place = 0; place < 8; ++place) {
            for (const unsigned char neighbour : kNeighbours) {
                std::array<unsigned char, 8> bytes;
                bytes.fill(neighbour);
                bytes[place] = static_cast<unsigned char>(value);
                std::uint64_t word;
                std::memcpy(&word, bytes.data(), sizeof word);
                ASSERT_EQ(byte_words::Unprintable(word),
                          MarksByteByByte(word, [](unsigned char b) { return b < 32 || b > 126; }))
                    << value << " at " << place << " among " << int{neighbour};
                ASSERT_EQ(byte_words::ControlCode(word),
                          MarksByteByByte(word, [](unsigned char b) { return b < 32; }))
                    << value << " at " << place << " among " << int{neighbour};
                for (const unsigned char sought : kSought)
                    ASSERT_EQ(byte_words::Equal(word, sought),
                              MarksByteByByte(word, [&](unsigned char b) { return b == sought; }))
                        << value << " at " << place << " among " << int{neighbour} << " for "
                        << int{sought};
            }
        }
    }
}

TEST(ByteWords, FindsTheFirstMarkedByteInMemoryOrder) {
    for (std::size_t place = 0; place < 8; ++place) {
        std::array<char, 8> bytes;
        bytes.fill('a');
        bytes[place] = '\0';
        if (place + 2 < 8) bytes[place + 2] = '\x01';  // a later mark does not count
        const std::uint64_t word = byte_words::LoadInMemoryOrder(bytes.data());
        EXPECT_EQ(byte_words::FirstMarkedInMemoryOrder(byte_words::Unprintable(word)), place);
    }
}

// Every byte, above 127 too, at every place of texts of every length around
// a word: the words and the last few bytes alike find it, as a test of each
// byte does.
TEST(ByteWords, NoneMarkedFindsEachMarkedByteWordsAndTailAlike) {
    const auto unprintable = [](std::uint64_t word) { return byte_words::Unprintable(word); };
    for (std::size_t length = 0; length <= 20; ++length) {
        const std::string plain(length, 'p');
        EXPECT_TRUE(byte_words::NoneMarked(plain, unprintable)) << length;
        for (std::size_t place = 0; place < length; ++place) {
            for (int value = 0; value < 256; ++value) {
                std::string text = plain;
                text[place] = static_cast<char>(value);
                ASSERT_EQ(byte_words::NoneMarked(text, unprintable), value >= 32 && value <= 126)
                    << value << " at " << place << " of " << length;
            }
        }
    }
}

}  // namespace
}  // namespace zentrip
