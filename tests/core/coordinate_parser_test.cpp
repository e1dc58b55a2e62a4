#include "csv/coordinate_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/scripted_message_boxes.h"

namespace zentrip {
namespace {

using testing::ScriptedMessageBoxes;

Box OfferOfExamples(const std::string& message) {
    return {message + ". Do you want to see examples of valid inputs?", Buttons::YesNo, Icon::Stop,
            "Zentrip Converter"};
}

struct Case {
    std::string input;
    double value;                        // the result when the text is accepted
    std::optional<std::string> message;  // the message when it is rejected (the result is 0)
};

Case Accepts(std::string input, double value) {
    return {std::move(input), value, std::nullopt};
}
Case Rejects(std::string input, std::string message) {
    return {std::move(input), 0.0, std::move(message)};
}

// Each case through `parse`: its value, and its one box when it is rejected.
template <typename Parse>
void ExpectEachCase(const std::vector<Case>& cases, Parse parse) {
    for (const Case& c : cases) {
        SCOPED_TRACE("input '" + c.input + "'");
        ScriptedMessageBoxes boxes;
        if (c.message) boxes.Expect(OfferOfExamples(*c.message), Answer::No);
        EXPECT_EQ(parse(c.input, boxes), c.value);
    }
}

const std::string kDeg = "Value for DEG may not exceed 180";
const std::string kMinNegative = "Value for MIN may not be negative.";
const std::string kMinTooLarge = "Value for MIN may not exceed 59.999...";
const std::string kSecNegative = "Value for SEC may not be negative.";
const std::string kSecTooLarge = "Value for SEC may not exceed 59.999...";

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // The three forms, with letters and signs in front or behind.
        Accepts("N 12.3456", 12.3456),
        Accepts("-12.2345", -12.2345),
        Accepts("12.5", 12.5),
        Accepts("E 12 23.56", 12.392666666666667),
        Accepts("S 12 23 56.15", -12.398930555555555),
        Accepts("30 03 N", 30.05),
        Accepts("31 15 E", 31.25),
        Accepts("12.5S", -12.5),
        Accepts("n 12", 12),
        Accepts("s 12", -12),
        Accepts("  w 12  ", -12),
        Accepts("N -12", -12),
        Accepts("+-12", -12),
        Accepts("--12", -12),
        Accepts("12 30 15", 12.504166666666666),
        // The 180-degree limit holds for the degree number alone, latitude or not.
        Accepts("180", 180),
        Accepts("-180", -180),
        Rejects("180.5", kDeg),
        Rejects("S 181", kDeg),
        Accepts("180 30", 180.5),
        Accepts("95", 95),
        // Blank and unreadable degrees.
        Rejects("", "Blank input not allowed"),
        Rejects("   ", "Blank input not allowed"),
        Rejects("N", "Invalid data : "),
        Rejects("-", "Invalid data : "),
        Rejects("abc", "Invalid data : ABC"),
        Rejects("AB 12", "Invalid data : AB "),  // the degree text keeps its blank
        Rejects("\xE9"
                "5",
                "Invalid data : \xC3\x89"
                "5"),  // Windows-1252 text upper-cased, quoted as UTF-8
        // Text after a decimal number.
        Rejects("12.5 30", "No data allowed after ddd.ddd"),
        Rejects("12 30.5 15", "No data allowed after ddd mm.mm"),
        // Minutes and seconds limits; unreadable ones count as 0.
        Rejects("12 60", kMinTooLarge),
        Accepts("12 59.9999", 12.999998333333334),
        Rejects("12 -5", kMinNegative),
        Rejects("12 30 60", kSecTooLarge),
        Rejects("12 30 -1", kSecNegative),
        Accepts("12 XY", 12),
        Accepts("12 30 XY", 12.5),
        // Only the 20 characters after a letter are read.
        Accepts("N 12.5" + std::string(15, ' ') + "30", 12.5),
        Rejects("N 12.5" + std::string(14, ' ') + "30", "No data allowed after ddd.ddd"),
        // Plain decimal numbers only, with "." whatever the locale.
        Accepts("12.", 12),
        Accepts(".5", 0.5),
        Accepts("N .5", 0.5),
        Accepts("12 30.", 12.5),
        Accepts("  +12.5  ", 12.5),
        Rejects(".", "Invalid data : ."),
        Rejects("12,5", "Invalid data : 12,5"),
        Rejects("1.2.3", "Invalid data : 1.2.3"),
        Rejects("NAN", "Invalid data : AN"),
        Rejects("+NAN", "Invalid data : NAN"),
        Rejects("INF", "Invalid data : INF"),
        Rejects("-infinity", "Invalid data : INFINITY"),
        Rejects("1E5", "Invalid data : 1E5"),
        Rejects("0x1A", "Invalid data : 0X1A"),
        Rejects("N + 5", "Invalid data : + "),
        // The text quoted is safe to print: control characters as escapes, a
        // long text cut after 60 characters, with its length.
        Rejects("4\x1B[2J5", "Invalid data : 4\\x1B[2J5"),
        Rejects("\x07"
                "5",
                "Invalid data : \\x075"),
        Rejects(std::string(1000, 'x'),
                "Invalid data : " + std::string(60, 'X') + "\xE2\x80\xA6 (1,000 characters)"),
        Accepts("12 3E1", 12),       // an exponent is no number of minutes
        Accepts("12 30 3E1", 12.5),  // nor of seconds
        // Long numbers round as the compiler rounds the same literal.
        Accepts("12.3456789012345", 12.3456789012345),
        Accepts("12.345678901234567", 12.345678901234567),
        Accepts("0.1000000000000000055511151231257827", 0.1000000000000000055511151231257827),
        // Numbers too long for a double are still numbers.
        Rejects("1" + std::string(400, '0'), kDeg),
        Accepts("0." + std::string(400, '0') + "1", 0),
        // Degree, minute and second marks (Windows-1252) count as blanks.
        Accepts("N 47\xB0 22.614'", 47.3769),
        Accepts("47\xB0"
                "22'36.8\"N",
                (22.0 / 60 + 47) + 36.8 / 3600),
        Accepts("47\xBA 22' 36.8'' N", (22.0 / 60 + 47) + 36.8 / 3600),
        Accepts("S 33\xB0 52\x92 10\x94", -((52.0 / 60 + 33) + 10.0 / 3600)),
        Accepts("12.5\xB0", 12.5),
        Accepts("12'30", 12.5),
        Rejects("\xB0", "Blank input not allowed"),
        Rejects("12.5\xB0 30'", "No data allowed after ddd.ddd"),
    };
    return cases;
}

TEST(ParseCoordinate, GivesTheDegreesOrTheMessageOfEachInput) {
    ExpectEachCase(Cases(), [](const std::string& text, ScriptedMessageBoxes& boxes) {
        return ParseCoordinate(text, boxes);
    });
}

TEST(ParseCoordinate, UnderTheSemicolonACommaIsADecimalPointToo) {
    const TextDialect semicolon{Delimiter::Semicolon};
    const std::vector<Case> cases = {
        Accepts("12,5", 12.5),
        Accepts("12.5", 12.5),
        Accepts("-12,2345", -12.2345),
        Accepts("E 12 23,56", 12.392666666666667),
        Accepts("S 12 23 56,15", -12.398930555555555),
        Accepts("N 47\xB0 22,614'", 47.3769),
        Accepts("12 30,", 12.5),
        Accepts(",5", 0.5),
        Accepts("12,345678901234567", 12.345678901234567),
        Rejects("12,5 30", "No data allowed after ddd.ddd"),
        Rejects("12 30,5 15", "No data allowed after ddd mm.mm"),
        Rejects("1,2.3", "Invalid data : 1,2.3"),
        Rejects(",", "Invalid data : ,"),
        Rejects("180,5", kDeg),
    };
    ExpectEachCase(cases, [&semicolon](const std::string& text, ScriptedMessageBoxes& boxes) {
        return ParseCoordinate(text, boxes, semicolon);
    });
}

TEST(ParseLatitude, RefusesMoreThanNinetyDegreesNorthOrSouth) {
    const std::string kLatitude = "Value for DEG may not exceed 90";
    const std::vector<Case> cases = {
        Accepts("90", 90),
        Accepts("S 90", -90),
        Accepts("89 59 59.9", (59.0 / 60 + 89) + 59.9 / 3600),
        Rejects("90.000001", kLatitude),
        Rejects("95", kLatitude),
        Rejects("-90 0 1", kLatitude),
        Rejects("180", kLatitude),
        Rejects("181", kDeg),  // the parser's own refusal comes alone
        Rejects("abc", "Invalid data : ABC"),
    };
    ExpectEachCase(cases, [](const std::string& text, ScriptedMessageBoxes& boxes) {
        return ParseLatitude(text, boxes);
    });
}

// Spreadsheets under European locales write "47,378177" in a quoted field
// of a comma-delimited file; only a comma that can be nothing else becomes
// the decimal point.
TEST(DecimalCommaAsPoint, TakesALoneCommaBetweenDigitsAsThePoint) {
    const struct {
        std::string field;
        std::optional<std::string> read;
    } cases[] = {
        {"47,378177", "47.378177"},
        {"-8,541694", "-8.541694"},
        {"N 47,5", "N 47.5"},
        {"47 22,614 N", "47 22.614 N"},
        {"0,5", "0.5"},
        {"47.5", std::nullopt},  // no comma
        {"", std::nullopt},
        {"1,2,3", std::nullopt},  // two commas
        {"47,378,177", std::nullopt},
        {",5", std::nullopt},     // no digit before it
        {"5,", std::nullopt},     // none after it
        {"47, 5", std::nullopt},  // a blank beside it
        {"N,47", std::nullopt},
        {"1.000,5", "1.000.5"},  // left to the parser, which refuses it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(DecimalCommaAsPoint(c.field), c.read);
    }
    std::string rejection;
    EXPECT_DOUBLE_EQ(ParseCoordinate(*DecimalCommaAsPoint("47,378177"), rejection), 47.378177);
    EXPECT_EQ(rejection, "");
    ParseCoordinate(*DecimalCommaAsPoint("1.000,5"), rejection);
    EXPECT_EQ(rejection, "Invalid data : 1.000.5");
}

TEST(CoordinateText, MakesEachMarkABlankBeforeTheCodePage) {
    const struct {
        std::string text;
        Encoding encoding;
        std::string result;
    } cases[] = {
        {"47\xB0"
         "22'36.8\"N",
         Encoding::Windows1252, "47 22 36.8 N"},
        {"47\xBA 22\x92 36.8\x94", Encoding::Windows1252, "47  22  36.8 "},
        {"\xE9 12", Encoding::Windows1252, "\xE9 12"},
        // ′ and ″ have no Windows-1252 byte; the others are met as UTF-8 too.
        {"47\xE2\x80\xB2"
         "22\xE2\x80\xB3",
         Encoding::Utf8, "47 22 "},
        {"47\xC2\xB0 22\xE2\x80\x99 36.8\xE2\x80\x9D N\xC2\xBA", Encoding::Utf8,
         "47  22  36.8  N "},
        {"\xC3\xA9 12 \xE2\x82\xAC", Encoding::Utf8, "\xE9 12 \x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CoordinateText(c.text, c.encoding), c.result);
    }
}

TEST(ParseCoordinate, WestOfZeroIsANegativeZero) {
    ScriptedMessageBoxes boxes;
    const double value = ParseCoordinate("W 0", boxes);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(std::signbit(value));
}

TEST(ShowInputFormatHelp, ShowsTheExamplesOnlyAfterYes) {
    ScriptedMessageBoxes boxes;
    boxes.Expect(OfferOfExamples("Value for MIN may not be negative."), Answer::Yes)
        .Expect({"Examples of valid inputs: \r\n"
                 "N 12.3456 (ddd.dddd)\r\n"
                 "E 12 23.56(dd mm.mm)\r\n"
                 "S 12 23 56.15(dd mm ss)\r\n"
                 "-12.2345 (dd.dddd)\r\n",
                 Buttons::Ok, Icon::None, "Help Input format"});
    EXPECT_EQ(ParseCoordinate("12 -5", boxes), 0);
    ASSERT_EQ(boxes.shown().size(), 2u);
    // "negative." and ". Do you..." make two points in a row.
    EXPECT_NE(boxes.shown()[0].text.find("negative.. Do you"), std::string::npos);
}

TEST(ShowInputFormatHelp, ShowsNothingMoreAfterNo) {
    ScriptedMessageBoxes boxes;
    boxes.Expect(OfferOfExamples("Blank input not allowed"), Answer::No);
    ShowInputFormatHelp("Blank input not allowed", boxes);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

}  // namespace
}  // namespace zentrip

namespace zentrip {
namespace {

// The fast path for plain decimal numbers and the step-by-step way give the
// same value, sign of zero included, and the same boxes.
void ExpectBothWaysAgree(const std::string& input, const TextDialect& dialect = {}) {
    SCOPED_TRACE("input '" + input + "'");
    ScriptedMessageBoxes fastBoxes(testing::Unscripted::Decline);
    ScriptedMessageBoxes stepBoxes(testing::Unscripted::Decline);
    const double fast = ParseCoordinate(input, fastBoxes, dialect);
    const double steps = ParseCoordinateStepByStep(input, stepBoxes, dialect);
    EXPECT_EQ(fast, steps);
    EXPECT_EQ(std::signbit(fast), std::signbit(steps));
    EXPECT_EQ(fastBoxes.shown(), stepBoxes.shown());
}

// Usual coordinates and texts a character or a limit away from them.
std::vector<std::string> NearlyPlainInputs() {
    return {
        "47.3769",
        "-8.54",
        "+8.54",
        "-0",
        "-0.000000",
        "0",
        ".5",
        "5.",
        "180",
        "180.000001",
        "-180.5",
        "90.5",
        "1234567890123456789",
        "12345678901234567890",
        "-1234567890123456789",
        "0.12345678901234567",
        "+",
        "-",
        ".",
        "--5",
        "+-5",
        "1.2.3",
        "12,5",
        " 12.5",
        "12.5 ",
        "1e5",
        "12.5E",
        "N12.5",
        "12.5N",
        // Degrees, minutes and seconds with a hemisphere letter.
        "N 47 22 36.84",
        "W 161 8 55.61",
        "S 0 0",
        "s 0 0 0",
        "E 12 23.56",
        "47 30 N",
        "8 32 w",
        "n 5",
        "e5",
        "12.5e",
        "N  47   22  36.84",
        "N 47 22 36.84 ",
        "N 12 60",
        "N 12 59.999",
        "N 12 30 60",
        "N 12 30 59.99",
        "N 12.5 30",
        "N 47 22.5 10",
        "N 1 2 3 4",
        "N 181",
        "W 180 0 0",
        "N -5",
        "N +5",
        "N 5 S",
        "N",
        "N 5 1e2",
        "-12 30",
        "12 30",
        "W 123456789012345678",
        "N 1 2 3.4567890123456789",
    };
}

// Decimal-comma numbers, read under the semicolon delimiter.
constexpr const char* kDecimalCommaInputs[] = {"12,5", "-12,2345", ",5", "180,5", "1,2.3", "12.5"};

// 5,000 generated decimal numbers: signs, up to three whole digits and up to
// `longest` decimals, with or without a point, around the degree limits.
std::vector<std::string> DecimalSample(unsigned seed, int longest) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> digit(0, 9), length(0, longest), sign(0, 2);
    std::vector<std::string> inputs;
    for (int i = 0; i < 5000; ++i) {
        std::string input = sign(random) == 0 ? "-" : sign(random) == 1 ? "+" : "";
        for (int n = length(random) % 4; n > 0; --n)
            input += static_cast<char>('0' + digit(random));
        if (length(random) > 1) input += '.';
        for (int n = length(random); n > 0; --n) input += static_cast<char>('0' + digit(random));
        inputs.push_back(input);
    }
    return inputs;
}

// A generated sample of hemisphere letters in front or behind, with one to
// three numbers of one to three digits, some with a point, around the limits.
std::vector<std::string> HemisphereSample(unsigned seed) {
    std::mt19937 random(seed);
    const std::string letters = "NSEWnsew";
    std::uniform_int_distribution<int> digit(0, 9), letter(0, 7), count(1, 3), digits(1, 3),
        coin(0, 3);
    std::vector<std::string> sample;
    for (int i = 0; i < 5000; ++i) {
        std::string numbers;
        for (int k = count(random); k > 0; --k) {
            if (!numbers.empty()) numbers += coin(random) == 0 ? "  " : " ";
            for (int n = digits(random); n > 0; --n)
                numbers += static_cast<char>('0' + digit(random));
            if (coin(random) == 0) numbers += "." + std::to_string(digit(random));
        }
        const std::string hemisphere(1, letters[static_cast<std::size_t>(letter(random))]);
        sample.push_back(coin(random) < 2 ? hemisphere + " " + numbers
                                          : numbers + " " + hemisphere);
    }
    return sample;
}

TEST(ParseCoordinate, FastPathGivesWhatTheStepsGive) {
    for (const std::string& input : NearlyPlainInputs()) ExpectBothWaysAgree(input);
    for (const Case& c : Cases()) ExpectBothWaysAgree(c.input);
    {
        const TextDialect semicolon{Delimiter::Semicolon};
        for (const char* input : kDecimalCommaInputs) ExpectBothWaysAgree(input, semicolon);
    }
    // A generated sample: signs, digit counts on either side of the point,
    // and values around the degree limit.
    for (const std::string& input : DecimalSample(14, 12)) ExpectBothWaysAgree(input);
    // And one of hemisphere letters with degrees, minutes and seconds.
    for (const std::string& input : HemisphereSample(14)) ExpectBothWaysAgree(input);
}

// Whether the shortcut reads `text` itself rather than leaving it to the steps.
bool TakesAsPlain(const std::string& text, bool latitude, const TextDialect& dialect = {}) {
    return !std::isnan(PlainCoordinate(text, latitude, dialect));
}

// The text reader's shortcut for usual coordinate fields gives what the
// steps give, for a latitude and for any coordinate, or leaves the text to
// them.
void ExpectPlainCoordinateAgrees(const std::string& input, const TextDialect& dialect = {}) {
    SCOPED_TRACE("input '" + input + "'");
    for (const bool latitude : {true, false}) {
        const double plain = PlainCoordinate(input, latitude, dialect);
        if (std::isnan(plain)) continue;
        std::string rejection;
        const double steps = latitude ? ParseLatitude(input, rejection, dialect)
                                      : ParseCoordinateStepByStep(input, rejection, dialect);
        EXPECT_EQ(rejection, "");
        EXPECT_EQ(plain, steps);
        EXPECT_EQ(std::signbit(plain), std::signbit(steps));
    }
}

TEST(PlainCoordinate, GivesWhatTheStepsGiveOrNothing) {
    const std::vector<std::string> inputs = {"47.3769",
                                             "-8.54",
                                             "+8.54",
                                             "-0",
                                             "0",
                                             ".5",
                                             "5.",
                                             "90",
                                             "90.0001",
                                             "-90.5",
                                             "180",
                                             "180.0001",
                                             "-180",
                                             "1e5",
                                             "",
                                             "-",
                                             ".",
                                             "1.2.3",
                                             " 12",
                                             "12 ",
                                             "N 12",
                                             "12,5",
                                             "0000000000000001.5",
                                             "123456789012345",
                                             "1234567890123456",
                                             "-89.287290",
                                             "-161.148780"};
    for (const std::string& input : inputs) ExpectPlainCoordinateAgrees(input);
    for (const std::string& input : NearlyPlainInputs()) ExpectPlainCoordinateAgrees(input);
    for (const std::string& input : HemisphereSample(1415)) ExpectPlainCoordinateAgrees(input);
    EXPECT_FALSE(TakesAsPlain("90.5", true));
    EXPECT_EQ(PlainCoordinate("90.5", false), 90.5);
    EXPECT_EQ(PlainCoordinate("S 12 30", true), -12.5);
    EXPECT_EQ(PlainCoordinate("47 30 W", false), -47.5);
    EXPECT_FALSE(TakesAsPlain("N 90 0 1", true));
    EXPECT_TRUE(TakesAsPlain("N 90 0 1", false));
    // Marks and quotes are left to the steps, which read them as blanks.
    for (const char* marked : {"N 47\xB0 22' 36.84\"", "\"47.5\"", "47.5\xB0", "N 47\xC2\xB0"})
        EXPECT_FALSE(TakesAsPlain(marked, false)) << marked;
    {
        const TextDialect semicolon{Delimiter::Semicolon};
        for (const char* input : kDecimalCommaInputs) ExpectPlainCoordinateAgrees(input, semicolon);
        EXPECT_TRUE(TakesAsPlain("12,5", false, semicolon));
    }
    EXPECT_FALSE(TakesAsPlain("12,5", false));
    for (const std::string& input : DecimalSample(1414, 9)) ExpectPlainCoordinateAgrees(input);
}

}  // namespace
}  // namespace zentrip
