#include "text/windows1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "text/plain_runs.h"
#include "text/utf8.h"

namespace zentrip {
namespace {

TEST(Windows1252, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    const std::string utf8 = Windows1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToWindows1252(utf8), all);
}

TEST(Windows1252, ConvertsTheLettersBetweenTheTwoForms) {
    EXPECT_EQ(Windows1252ToUtf8("Z\xFCrich \x80"), "Z\xC3\xBCrich \xE2\x82\xAC");
    EXPECT_EQ(Utf8ToWindows1252("Z\xC3\xBCrich \xE2\x82\xAC \xC5\x93"), "Z\xFCrich \x80 \x9C");
}

TEST(Windows1252, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
    // Greek alpha, a CJK character, an emoji, then a lone continuation byte.
    EXPECT_EQ(Utf8ToWindows1252("a\xCE\xB1"
                                "b\xE4\xB8\xAD"
                                "c\xF0\x9F\x98\x80"
                                "d\x80"),
              "a?b?c?d?");
}

TEST(Utf8Validation, RefusesMalformedSequences) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("plain ascii"));
    EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF"));   // U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong "/"
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xC3"));              // cut short
    EXPECT_FALSE(IsValidUtf8("Z\xFCrich"));         // Windows-1252 text
}

// IsAscii, eight bytes at a time, says what a test of each byte says,
// wherever in the text the first byte beyond ASCII stands.
TEST(Ascii, TheWordWiseTestAgreesWithTheByteWiseOne) {
    const auto byteWise = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    for (const std::string text :
         {"", "a", "Zurich", "Z\xFCrich", "\x80", "1234567\xFF", "12345678\xFF", "123456789\x80",
          "\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(IsAscii(text), byteWise(text));
    }
    std::mt19937 random(1252);
    std::uniform_int_distribution<int> length(0, 40), position(0, 39), byte(0x80, 0xFF);
    for (int i = 0; i < 2000; ++i) {
        std::string text(static_cast<std::size_t>(length(random)), 'a');
        if (!text.empty() && i % 2 == 0)
            text[static_cast<std::size_t>(position(random)) % text.size()] =
                static_cast<char>(byte(random));
        SCOPED_TRACE(text);
        EXPECT_EQ(IsAscii(text), byteWise(text));
    }
}

// The table-driven conversions against the general ones, which convert a
// character at a time: every Windows-1252 byte alone and among others,
// every UTF-8 character, and generated texts whose runs of ASCII and of
// other bytes end at every place around the 8- and 16-byte blocks that runs
// are found in, and around the 64 bytes that are gathered at a time.

// Random bytes shaped as text: runs of ASCII of every length, bytes beyond
// ASCII singly and in long runs, UTF-8 lead and continuation bytes that
// may or may not make a character, and sequences cut at the end.
std::string RandomBytes(std::mt19937_64& random) {
    static constexpr unsigned char kBeyond[] = {0x80, 0x81, 0x8D, 0x9F, 0xA0, 0xBF, 0xC0,
                                                0xC1, 0xC2, 0xC3, 0xC5, 0xCB, 0xDF, 0xE0,
                                                0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    std::string text;
    const std::size_t pieces = random() % 12;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        switch (random() % 4) {
            case 0:
                text.append(random() % 40, static_cast<char>('a' + random() % 26));
                break;
            case 1:
                text += static_cast<char>(kBeyond[random() % std::size(kBeyond)]);
                break;
            case 2:  // a character beyond ASCII in UTF-8, well-formed or not
                AppendUtf8(text, static_cast<char32_t>(0x80 + random() % 0x3000));
                if (random() % 4 == 0) text.pop_back();
                break;
            default:  // a long run beyond ASCII
                for (std::size_t n = 60 + random() % 80; n > 0; --n)
                    text += static_cast<char>(0x80 + random() % 0x80);
        }
    }
    return text;
}

std::string EveryByte() {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    return all;
}

// `text` as both ways convert it to UTF-8, and appended after other text.
void ExpectTheSameUtf8(const std::string& text) {
    const std::string general = windows1252_by_character::ToUtf8(text);
    ASSERT_EQ(Windows1252ToUtf8(text), general);
    std::string appended = "before";
    AppendWindows1252AsUtf8(appended, text);
    ASSERT_EQ(appended, "before" + general);
}

// `utf8` as both ways convert it to Windows-1252, copied, in place and
// assigned from itself and from a part of itself; and found valid or not
// and beyond ASCII or not as the general test finds it.
void ExpectTheSameWindows1252(const std::string& utf8) {
    const std::string general = windows1252_by_character::FromUtf8(utf8);
    ASSERT_EQ(Utf8ToWindows1252(utf8), general);
    std::string inPlace = utf8;
    Utf8ToWindows1252InPlace(inPlace);
    ASSERT_EQ(inPlace, general);
    std::string assigned = "other text";
    AssignUtf8AsWindows1252(assigned, utf8);
    ASSERT_EQ(assigned, general);
    std::string itself = utf8;
    AssignUtf8AsWindows1252(itself, itself);
    ASSERT_EQ(itself, general);
    std::string part = "ab" + utf8 + "cd";
    AssignUtf8AsWindows1252(part, std::string_view(part).substr(2, utf8.size()));
    ASSERT_EQ(part, general);

    const bool valid = windows1252_by_character::IsValidUtf8(utf8);
    ASSERT_EQ(IsValidUtf8(utf8), valid);
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const Utf8Kind kind =
        !valid ? Utf8Kind::Malformed : (ascii ? Utf8Kind::Ascii : Utf8Kind::BeyondAscii);
    ASSERT_EQ(Utf8KindOf(utf8), kind);
}

TEST(TableDrivenConversions, EveryWindows1252ByteGivesWhatTheGeneralWayGives) {
    const std::string all = EveryByte();
    for (const char byte : all) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(byte)));
        ExpectTheSameUtf8(std::string(1, byte));
        ExpectTheSameUtf8("plain text " + std::string(1, byte) + " more plain text");
        ExpectTheSameWindows1252(windows1252_by_character::ToUtf8(std::string(1, byte)));
        ExpectTheSameWindows1252(std::string(1, byte));  // as UTF-8, malformed from 0x80 on
        // The undefined bytes are those that come out as C1 controls.
        const std::string utf8 = windows1252_by_character::ToUtf8(std::string(1, byte));
        EXPECT_EQ(IsUndefinedInWindows1252(byte), utf8.size() == 2 && utf8[0] == '\xC2' &&
                                                      static_cast<unsigned char>(utf8[1]) < 0xA0);
    }
    ExpectTheSameUtf8(all);
    ExpectTheSameUtf8(all + all + all);
    ExpectTheSameWindows1252(windows1252_by_character::ToUtf8(all));
    ExpectTheSameWindows1252(all);
}

// Every code point there is, and every pair of a lead byte and a second
// byte followed by every continuation, so that no table entry goes untried.
TEST(TableDrivenConversions, EveryUtf8CharacterGivesWhatTheGeneralWayGives) {
    std::string every;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF) AppendUtf8(every, c);
    ExpectTheSameWindows1252(every);
    for (int lead = 0x80; lead < 0x100; ++lead) {
        std::string sequences;
        for (int second = 0; second < 0x100; ++second)
            for (const int third : {0x41, 0x80, 0x9F, 0xA0, 0xBF, 0xC0}) {
                sequences += static_cast<char>(lead);
                sequences += static_cast<char>(second);
                sequences += static_cast<char>(third);
                sequences += '\x80';
                sequences += ' ';
            }
        SCOPED_TRACE(lead);
        ExpectTheSameWindows1252(sequences);
        ExpectTheSameWindows1252(std::string(1, static_cast<char>(lead)) + "\x80");  // cut short
    }
}

TEST(TableDrivenConversions, GeneratedTextsGiveWhatTheGeneralWaysGive) {
    std::mt19937_64 random(1252);
    for (int i = 0; i < 20000; ++i) {
        const std::string text = RandomBytes(random);
        SCOPED_TRACE(text);
        ExpectTheSameUtf8(text);
        ExpectTheSameWindows1252(text);
        ExpectTheSameWindows1252(windows1252_by_character::ToUtf8(text));
    }
}

// The run of ASCII as a byte-by-byte reading finds it, sixteen and eight
// bytes at a time: a byte beyond ASCII at every place of texts of every
// length around the block edges.
TEST(AsciiRun, EndsWhereAByteByByteReadingEnds) {
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string plain(length, '\x7F');
        EXPECT_EQ(AsciiRunLength(plain), length);
        EXPECT_EQ(plain_runs::AsciiRunInPlainCpp(plain), length);
        for (std::size_t place = 0; place < length; ++place)
            for (const char stop : {'\x80', '\xC3', '\xFF'}) {
                std::string bytes = plain;
                bytes[place] = stop;
                if (place + 1 < length) bytes[place + 1] = '\x80';
                SCOPED_TRACE(bytes);
                EXPECT_EQ(AsciiRunLength(bytes), place);
                EXPECT_EQ(plain_runs::AsciiRunInPlainCpp(bytes), place);
            }
    }
}

// The printable runs as a byte-by-byte reading finds them, sixteen and
// eight bytes at a time: every byte at every place of texts of every length
// around the blocks, after printable bytes beyond ASCII and after ASCII.
TEST(PrintableRuns, EndWhereAByteByByteReadingEnds) {
    const auto windows1252 = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 32 && byte != 127 && byte != 0x81 && byte != 0x8D && byte != 0x8F &&
               byte != 0x90 && byte != 0x9D;
    };
    constexpr std::string_view kMarkup = "&<>";
    const auto asciiButMarkup = [&](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 32 && byte <= 126 && kMarkup.find(c) == std::string_view::npos;
    };
    const auto byteByByte = [](const std::string& text, auto passes) {
        return static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), passes) -
                                        text.begin());
    };
    for (std::size_t length = 0; length <= 40; ++length)
        for (const char filler : {'\xE9', 'a'}) {
            const std::string plain(length, filler);
            for (std::size_t place = 0; place <= length; ++place)
                for (int byte = 0; byte < 256; ++byte) {
                    std::string bytes = plain;
                    if (place < length) bytes[place] = static_cast<char>(byte);
                    SCOPED_TRACE(bytes);
                    const std::size_t printable = byteByByte(bytes, windows1252);
                    ASSERT_EQ(PrintableWindows1252RunLength(bytes), printable);
                    ASSERT_EQ(plain_runs::PrintableWindows1252RunInPlainCpp(bytes), printable);
                    const std::size_t xml = byteByByte(bytes, asciiButMarkup);
                    ASSERT_EQ(PrintableAsciiRunLength(bytes, kMarkup), xml);
                    ASSERT_EQ(plain_runs::PrintableAsciiRunInPlainCpp(bytes, kMarkup), xml);
                }
        }
}

}  // namespace
}  // namespace zentrip
