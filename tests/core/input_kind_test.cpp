/*
 * Checks how an input's kind is told from its bytes, what the user is told when it is not text,
 * and how UTF-16 becomes UTF-8. The kind found by KindOfTextInput is handed to NotTextMessage,
 * which gives no message for text in either encoding. The conversion is tested through tables of
 * short inputs, marked and unmarked, and then over a long run of characters whose expected UTF-8
 * is worked out in the test itself.
 */
#include "text/input_kind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "text/utf16.h"

namespace zentrip {
namespace {

using namespace std::string_literals;

// Both endings start with a blank because they are joined directly to the sentence before them.
// Workbooks get the first, the other refused kinds the second.
const std::string kSaveAsCsv = " Save it as CSV first.";
const std::string kGiveText = " Waypoints are read from text (CSV) or GPX files.";

// The bytes are a std::string because many cases hold NULs. Such literals need the s suffix, since
// a plain one would end at its first NUL. A message of nullopt means that the input is not
// refused.
struct KindCase {
    const char* what;
    std::string bytes;
    InputKind kind;
    std::optional<std::string> message;  // for the file "in.csv"
};

// The first bytes that the programs making these files write, each followed
// by some of what comes after them.
TEST(InputKind, FilesOfOtherKindsAreNamedForWhatTheyLookLike) {
    // Several signatures, such as those of ZIP and PNG, are followed by NUL bytes, as are the
    // UTF-16 marks. These cases thus also require that a known beginning wins over the rule that a
    // NUL means Binary.
    const std::vector<KindCase> cases = {
        {"an .xlsx, .ods or .docx (ZIP)", "PK\x03\x04\x14\0\x06\0"s, InputKind::Workbook,
         "in.csv is not a text file: it looks like a spreadsheet workbook (.xlsx, .ods)." +
             kSaveAsCsv},
        {"an empty ZIP archive", "PK\x05\x06"s + std::string(18, '\0'), InputKind::Workbook,
         "in.csv is not a text file: it looks like a spreadsheet workbook (.xlsx, .ods)." +
             kSaveAsCsv},
        {"an .xls (OLE2)", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0"s, InputKind::OldWorkbook,
         "in.csv is not a text file: it looks like an Excel 97-2003 workbook (.xls)." + kSaveAsCsv},
        {"a PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", InputKind::PdfDocument,
         "in.csv is not a text file: it looks like a PDF document." + kGiveText},
        {"a PNG", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, InputKind::PngImage,
         "in.csv is not a text file: it looks like a PNG image." + kGiveText},
        {"a JPEG", "\xFF\xD8\xFF\xE0\0\x10JFIF"s, InputKind::JpegImage,
         "in.csv is not a text file: it looks like a JPEG image." + kGiveText},
        {"a GIF 87a", "GIF87a\x01\0", InputKind::GifImage,
         "in.csv is not a text file: it looks like a GIF image." + kGiveText},
        {"a GIF 89a", "GIF89a\x01\0", InputKind::GifImage,
         "in.csv is not a text file: it looks like a GIF image." + kGiveText},
        {"a program",
         "\x7F"
         "ELF\x02\x01\x01\0\0\0"s,
         InputKind::Binary,
         "in.csv is not a text file: it holds NUL bytes, as programs and other binary files do." +
             kGiveText},
        {"UTF-16, little-endian", "\xFF\xFEN\0a\0m\0e\0"s, InputKind::Utf16Text, std::nullopt},
        {"UTF-16, big-endian", "\xFE\xFF\0N\0a\0m\0e"s, InputKind::Utf16Text, std::nullopt},
        {"text", "Name,Lat,Lon\r\nHome,47.1,8.2\r\n", InputKind::Text, std::nullopt},
        {"UTF-8 text with its mark", "\xEF\xBB\xBFZ\xC3\xBCrich,47,8\n", InputKind::Text,
         std::nullopt},
        {"Windows-1252 text", "Z\xFCrich,47,8\n", InputKind::Text, std::nullopt},
        {"an empty file", "", InputKind::Text, std::nullopt},
        // Text that merely starts with the same letters as a signature.
        {"a name PK", "PK 3,47,8\n", InputKind::Text, std::nullopt},
        {"a name GIF", "GIF,47,8\n", InputKind::Text, std::nullopt},
        {"a name %PDF", "%PDF,47,8\n", InputKind::Text, std::nullopt},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KindOfTextInput(c.bytes), c.kind);
        EXPECT_EQ(NotTextMessage(KindOfTextInput(c.bytes), "in.csv"), c.message);
    }
}

// The first text has its NUL at index kRecognizedBytes - 1, the last place that counts. The second
// has it one place further on, where it is no longer looked at.
TEST(InputKind, ANulByteCountsOnlyWithinTheFirstBytes) {
    std::string text(kRecognizedBytes - 1, 'a');
    EXPECT_EQ(KindOfTextInput(text + '\0'), InputKind::Binary);
    EXPECT_EQ(KindOfTextInput(text + 'a' + '\0'), InputKind::Text);
}

// ESC and BEL in a path could start and end a control sequence in a terminal. The message spells
// each out as a backslash, an x and two hex digits, and leaves the printable characters between
// them as they are.
TEST(InputKind, TheMessageNamesTheFileSafely) {
    EXPECT_EQ(
        NotTextMessage(InputKind::PngImage, "/tmp/a\x1B]0;x\x07.csv"),
        "/tmp/a\\x1B]0;x\\x07.csv is not a text file: it looks like a PNG image." + kGiveText);
}

// A utf8 of nullopt means that the bytes have no UTF-16 mark and are not converted. That differs
// from an empty text, which is what the mark alone gives.
struct Utf16Case {
    const char* what;
    std::string bytes;
    std::optional<std::string> utf8;
};

TEST(Utf16, TextWithAByteOrderMarkIsConvertedToUtf8) {
    // Each broken unit, be it half a surrogate pair or an odd last byte, becomes one U+FFFD (EF BF
    // BD), and the characters around it are kept. Some literals are split so that a following
    // letter or digit does not become part of a hex or octal escape.
    const std::vector<Utf16Case> cases = {
        {"ASCII, little-endian",
         "\xFF\xFE"
         "A\0,\0"
         "1\0\r\0\n\0"s,
         "A,1\r\n"},
        {"ASCII, big-endian",
         "\xFE\xFF\0A\0,\0"
         "1"s,
         "A,1"},
        {"only the mark", "\xFF\xFE", ""},
        {"letters of two and three bytes in UTF-8", "\xFF\xFE\xFC\0\xAC\x20\x71\x67"s,
         "\xC3\xBC\xE2\x82\xAC\xE6\x9D\xB1"},
        {"a surrogate pair: U+1F600", "\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},
        {"a surrogate pair, big-endian", "\xFE\xFF\xD8\x3D\xDE\x00"s, "\xF0\x9F\x98\x80"},
        {"a lone high surrogate",
         "\xFF\xFE\x3D\xD8"
         "A\0"s,
         "\xEF\xBF\xBD"
         "A"},
        {"a high surrogate at the end",
         "\xFF\xFE"
         "A\0\x3D\xD8"s,
         "A\xEF\xBF\xBD"},
        {"a lone low surrogate",
         "\xFF\xFE\x00\xDE"
         "A\0"s,
         "\xEF\xBF\xBD"
         "A"},
        {"an odd last byte",
         "\xFF\xFE"
         "A\0B"s,
         "A\xEF\xBF\xBD"},
        {"a NUL character stays", "\xFF\xFE\0\0"s, "\0"s},
        {"no mark", "A\0B\0"s, std::nullopt},
        {"UTF-8",
         "\xEF\xBB\xBF"
         "A",
         std::nullopt},
    };
    for (const Utf16Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8FromUtf16Text(c.bytes), c.utf8);
    }
}

// A spreadsheet's "Unicode text" export: every character, all of Unicode's
// planes, survives the way to UTF-8.
TEST(Utf16, EveryCharacterSurvivesTheConversion) {
    std::string littleEndian;
    std::string bigEndian;
    std::string expected;
    // Appends one 16-bit unit to both texts, so that they differ in byte order alone. The unit
    // must not exceed 0xFFFF, as the cast of its upper part keeps just eight bits.
    const auto put = [&](char32_t unit) {
        littleEndian += static_cast<char>(unit & 0xFF);
        littleEndian += static_cast<char>(unit >> 8);
        bigEndian += static_cast<char>(unit >> 8);
        bigEndian += static_cast<char>(unit & 0xFF);
    };
    // Steps by one up to U+0800 and by 97 from there. As 97 is odd, the steps still run through
    // all values of the low six bits, which fill the last UTF-8 byte. U+0000 has its own case in
    // the table above.
    for (char32_t c = 1; c <= 0x10FFFF; c += (c < 0x800 ? 1 : 97)) {
        // Surrogates are not characters: alone they would convert to U+FFFD and not to the three
        // bytes built below.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (c < 0x10000) {
            put(c);
        } else {
            // The high half goes first. For U+1F600 the offset is 0xF600, whose upper ten bits,
            // 0x3D, give D83D and whose lower ten, 0x200, give DE00.
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        std::string one;
        if (c < 0x80) {
            one += static_cast<char>(c);
        } else if (c < 0x800) {
            one += static_cast<char>(0xC0 | (c >> 6));
            one += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // For U+20AC the three parts are 0x2, 0x02 and 0x2C, which gives E2 82 AC.
            one += static_cast<char>(0xE0 | (c >> 12));
            one += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            one += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // For U+1F600 the four parts are 0, 0x1F, 0x18 and 0, which gives F0 9F 98 80.
            one += static_cast<char>(0xF0 | (c >> 18));
            one += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            one += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            one += static_cast<char>(0x80 | (c & 0x3F));
        }
        expected += one;
    }
    // Neither text begins with a mark, so the byte order is passed in.
    EXPECT_EQ(Utf8FromUtf16(littleEndian, ByteOrder::LittleEndian), expected);
    EXPECT_EQ(Utf8FromUtf16(bigEndian, ByteOrder::BigEndian), expected);
}

}  // namespace
}  // namespace zentrip
