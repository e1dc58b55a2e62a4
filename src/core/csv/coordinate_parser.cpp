#include "csv/coordinate_parser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "shared_values.h"
#include "text/message_text.h"
#include "text/ascii.h"
#include "text/windows1252.h"

namespace zentrip {

namespace {

// How many characters are looked at after a letter or sign, after the
// degree text and after the minutes text; the rest is dropped unread.
constexpr std::size_t kWindow = 20;

// Degree, minute and second marks: ° º ' ’ " ” in Windows-1252, and those
// with ′ and ″ in UTF-8.
constexpr std::string_view kWindows1252Marks = "\xB0\xBA'\x92\"\x94";
constexpr std::string_view kUtf8Marks[] = {"\xC2\xB0",     "\xC2\xBA",     "'",
                                           "\xE2\x80\x99", "\xE2\x80\xB2", "\"",
                                           "\xE2\x80\x9D", "\xE2\x80\xB3"};

// Upper case in Windows-1252: a–z, the accented letters and the four
// letters whose capitals lie in 0x80–0x9F.
char UpperCase(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 0x20);
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return static_cast<char>(byte - 0x20);
    switch (byte) {
        case 0x9A:
            return '\x8A';  // š
        case 0x9C:
            return '\x8C';  // œ
        case 0x9E:
            return '\x8E';  // ž
        case 0xFF:
            return '\x9F';  // ÿ
        default:
            return c;
    }
}

// The length of the mark that `text` starts with, or 0.
std::size_t Utf8MarkAt(std::string_view text) {
    for (const std::string_view mark : kUtf8Marks)
        if (text.starts_with(mark)) return mark.size();
    return 0;
}

std::string Utf8MarksAsBlanks(std::string_view text) {
    std::string blanked;
    blanked.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t mark = Utf8MarkAt(text.substr(i))) {
            blanked += ' ';
            i += mark;
        } else {
            blanked += text[i++];
        }
    }
    return blanked;
}

// The at most 20 characters of `text` that follow its first `count` characters.
std::string_view After(std::string_view text, std::size_t count) {
    return count >= text.size() ? std::string_view() : text.substr(count, kWindow);
}

// Where `c` first stands in `text`, or npos. The texts searched here are
// mostly a few characters long, too short for a library search to pay off.
constexpr std::size_t Find(std::string_view text, char c) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == c) return i;
    return std::string_view::npos;
}

// The text up to and including its first blank, or all of it.
std::string_view FirstWord(std::string_view text) {
    const auto blank = Find(text, ' ');
    return blank == std::string_view::npos ? text : text.substr(0, blank + 1);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    for (char c : text)
        if (!IsDigit(c)) return false;
    return true;
}

// `separator` is the dialect's decimal separator: under the semicolon
// delimiter "," is a decimal point as well as ".".
bool IsPoint(char c, char separator) {
    return c == '.' || c == separator;
}

std::size_t FindPoint(std::string_view text, char separator) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsPoint(text[i], separator)) return i;
    return std::string_view::npos;
}

// Powers of ten that a double holds exactly.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr std::size_t kExactDigits = 15;  // 10^15 < 2^53: any 15 digits are an exact double

// The value of the checked digits whole.fraction, correctly rounded.
double DecimalValue(std::string_view whole, std::string_view fraction) {
    if (whole.size() + fraction.size() <= kExactDigits) {
        // Both operands exact, so the one division rounds correctly.
        std::uint64_t mantissa = 0;
        for (char c : whole) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        for (char c : fraction) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        const auto value = static_cast<double>(mantissa);
        return fraction.empty() ? value : value / kPowersOfTen[fraction.size()];
    }
    const std::string digits = std::string(whole) + '.' + std::string(fraction);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Too many digits for a double: huge when a digit before the point is not 0, else tiny.
        const bool huge = whole.find_first_not_of('0') != std::string_view::npos;
        return huge ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

// A plain decimal number, whatever the locale: blanks, an optional sign,
// digits with an optional point (see IsPoint) and fraction (either side may be empty, not
// both), blanks. Anything else, NAN, INF, exponents, hexadecimal and digit
// grouping included, does not convert.
std::optional<double> ToNumber(std::string_view text, char separator) {
    text = TrimBlanks(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    const auto point = FindPoint(text, separator);
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if ((whole.empty() && fraction.empty()) || !AllDigits(whole) || !AllDigits(fraction))
        return std::nullopt;
    const double value = DecimalValue(whole, fraction);
    return negative ? -value : value;
}

// Keeps the message and gives the value of a rejected text.
double Reject(std::string message, std::string& rejection) {
    rejection = std::move(message);
    return 0;
}

bool IsHemisphere(char c) {
    return c == 'N' || c == 'S' || c == 'E' || c == 'W';
}

// +1 for "N", "E" and "+", -1 for "S", "W" and "-".
std::optional<double> SignOf(char c) {
    if (c == 'N' || c == 'E' || c == '+') return 1.0;
    if (c == 'S' || c == 'W' || c == '-') return -1.0;
    return std::nullopt;
}

struct Hemisphere {
    double sign;
    std::string_view rest;  // the text after the letter or sign
};

// The sign from a letter or sign in front, or from a letter behind, which
// counts as moved to the front with a blank after it ("30 03 N" reads as
// "N 30 03 "). Only the 20 characters after the letter or sign are kept,
// that blank being the first of them.
Hemisphere TakeHemisphere(std::string_view text) {
    if (const auto sign = SignOf(text.front())) return {*sign, TrimBlanks(After(text, 1))};
    if (IsHemisphere(text.back())) {
        const std::string_view before = text.substr(0, text.size() - 1);
        return {*SignOf(text.back()), TrimBlanks(before.substr(0, kWindow - 1))};
    }
    return {1, text};
}

// A plain number of the fast path: digits with at most one point (either
// side of it may be empty, not both), at most 15 digits, so that its value
// is DecimalValue's one exact division. `separator` is the dialect's decimal
// separator.
//
// The fast path tells "not such a text" by the value kNotPlain, which no
// plain number has, rather than by an empty optional: an optional that is
// put together and taken apart again on every coordinate costs the CPU a
// stalled memory round trip each time.
constexpr double kNotPlain = std::numeric_limits<double>::quiet_NaN();

bool IsPlain(double value) {
    return !std::isnan(value);
}

struct PlainNumber {
    double value;  // kNotPlain for a text that is not a plain number
    bool hasPoint;
};

// Reads the digits at the front of `text` onto the end of `mantissa`; how
// many there were. More than 19 digits wrap around, which the caller's
// limit of 15 digits rejects.
std::size_t ReadDigits(std::string_view text, std::uint64_t& mantissa) {
    std::size_t count = 0;
    for (; count < text.size(); ++count) {
        // Bytes below '0' wrap around to large values, so one test finds a digit.
        const auto digit = static_cast<unsigned char>(text[count] - '0');
        if (digit > 9) break;
        mantissa = mantissa * 10 + digit;
    }
    return count;
}

PlainNumber PlainNumberOf(std::string_view text, char separator) {
    constexpr PlainNumber kNone{kNotPlain, false};
    std::uint64_t mantissa = 0;
    const std::size_t wholeDigits = ReadDigits(text, mantissa);
    const bool point = wholeDigits < text.size();
    std::size_t fractionDigits = 0;
    if (point) {
        if (text[wholeDigits] != '.' && text[wholeDigits] != separator) return kNone;
        const std::string_view fraction = text.substr(wholeDigits + 1);
        fractionDigits = ReadDigits(fraction, mantissa);
        if (fractionDigits != fraction.size()) return kNone;
    }
    const std::size_t digits = wholeDigits + fractionDigits;
    if (digits == 0 || digits > kExactDigits) return kNone;
    const auto whole = static_cast<double>(mantissa);
    return PlainNumber{fractionDigits == 0 ? whole : whole / kPowersOfTen[fractionDigits], point};
}

// The most usual coordinate of all, a signed plain number ("-47.376900"),
// read in one pass over its bytes, with the sign the general steps give it
// (-0 for "-0"). kNotPlain for any other text, and for degrees beyond 180,
// which the steps reject.
double SignedPlainNumber(std::string_view text, char separator) {
    const bool negative = text.front() == '-';
    if (negative || text.front() == '+') text.remove_prefix(1);
    const double value = PlainNumberOf(text, separator).value;
    if (!IsPlain(value) || value > kMaxCoordinate) return kNotPlain;
    return negative ? -value : value;
}

// The hemisphere letter in front of or behind `text` ("N 47.5", "47 30 N"),
// in either case, taken off; +1 or -1, or 0 when there is none.
double TakeLetter(std::string_view& text) {
    const auto letterSign = [](char c) {
        if (c == 'N' || c == 'n' || c == 'E' || c == 'e') return 1.0;
        if (c == 'S' || c == 's' || c == 'W' || c == 'w') return -1.0;
        return 0.0;
    };
    if (const double sign = letterSign(text.front())) {
        text.remove_prefix(1);
        return sign;
    }
    if (const double sign = letterSign(text.back())) {
        text.remove_suffix(1);
        return sign;
    }
    return 0.0;
}

// The text up to the first blank, taken off `text` with the blanks after it.
std::string_view TakeWord(std::string_view& text) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != ' ') ++end;
    const std::string_view word = text.substr(0, end);
    while (end < text.size() && text[end] == ' ') ++end;
    text.remove_prefix(end);
    return word;
}

// The usual coordinates, read straight: a plain decimal number with an
// optional sign ("47.3769", "-8.54"), or up to three plain numbers of
// degrees, minutes and seconds with a hemisphere letter in front or behind
// ("N 47 22 36.84", "8 32 W"). kNotPlain for any other text, which the general
// steps of ParseCoordinate read. It gives what those steps give, in their
// arithmetic: there are no marks or signs beside a letter to handle, and no
// text long enough for their window to cut. Numbers the steps reject (degrees
// beyond 180, minutes or seconds of 60 and more, a point before the last
// number) go the general way too, which shows why.
double UsualCoordinate(std::string_view text, char separator) {
    if (text.empty() || text.size() > kWindow) return kNotPlain;
    if (const double decimal = SignedPlainNumber(text, separator); IsPlain(decimal)) return decimal;
    double sign = TakeLetter(text);
    if (sign == 0) {
        sign = text.front() == '-' ? -1.0 : 1.0;
        if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
        text = TrimBlanks(text);
        if (Find(text, ' ') != std::string_view::npos) return kNotPlain;
    }
    text = TrimBlanks(text);
    // Degrees, minutes, seconds: each value and whether it had a point.
    double values[3];
    bool points[3];
    std::size_t count = 0;
    while (!text.empty()) {
        if (count == 3) return kNotPlain;
        const PlainNumber number = PlainNumberOf(TakeWord(text), separator);
        if (!IsPlain(number.value)) return kNotPlain;
        values[count] = number.value;
        points[count++] = number.hasPoint;
    }
    if (count == 0) return kNotPlain;
    for (std::size_t i = 0; i + 1 < count; ++i)
        if (points[i]) return kNotPlain;
    const double degrees = values[0];
    if (degrees > kMaxCoordinate) return kNotPlain;
    if (count == 1) return sign * degrees;
    const double minutes = values[1];
    if (minutes >= 60) return kNotPlain;
    if (points[1]) return (degrees + minutes / 60) * sign;
    const double seconds = count == 3 ? values[2] : 0.0;
    if (seconds >= 60) return kNotPlain;
    return ((minutes / 60 + degrees) + seconds / 3600) * sign;
}

}  // namespace

std::string CoordinateText(std::string_view text, Encoding encoding) {
    if (encoding == Encoding::Utf8) {
        std::string blanked = Utf8MarksAsBlanks(text);
        Utf8ToWindows1252InPlace(blanked);
        return blanked;
    }
    std::string blanked(text);
    for (char& c : blanked)
        if (Find(kWindows1252Marks, c) != std::string_view::npos) c = ' ';
    return blanked;
}

std::optional<std::string> DecimalCommaAsPoint(std::string_view field) {
    const std::size_t comma = field.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma + 1 == field.size() ||
        field.find(',', comma + 1) != std::string_view::npos)
        return std::nullopt;
    if (!IsDigit(field[comma - 1]) || !IsDigit(field[comma + 1])) return std::nullopt;
    std::string withPoint(field);
    withPoint[comma] = '.';
    return withPoint;
}

double ParseCoordinate(std::string_view input, std::string& rejection, const TextDialect& dialect) {
    rejection.clear();
    const double plain = UsualCoordinate(input, dialect.DecimalSeparator());
    if (IsPlain(plain)) return plain;
    return ParseCoordinateStepByStep(input, rejection, dialect);
}

double ParseCoordinateStepByStep(std::string_view input, std::string& rejection,
                                 const TextDialect& dialect) {
    rejection.clear();
    const char separator = dialect.DecimalSeparator();
    std::string normal = CoordinateText(input, Encoding::Windows1252);
    for (char& c : normal) c = UpperCase(c);
    const std::string_view upper = TrimBlanks(normal);
    if (upper.empty()) return Reject("Blank input not allowed", rejection);

    auto [sign, text] = TakeHemisphere(upper);

    const std::string_view degreeText = FirstWord(text);
    const auto parsedDegrees = ToNumber(degreeText, separator);
    if (!parsedDegrees)
        return Reject("Invalid data : " + ShownWindows1252Text(degreeText), rejection);
    double degrees = *parsedDegrees;
    if (std::fabs(degrees) > kMaxCoordinate)
        return Reject("Value for DEG may not exceed 180", rejection);
    if (degrees < 0) {
        degrees = -degrees;
        sign = -1;
    }

    const std::string_view rest = TrimBlanks(After(text, degreeText.size()));
    if (FindPoint(degreeText, separator) != std::string_view::npos) {
        if (!rest.empty()) return Reject("No data allowed after ddd.ddd", rejection);
        return sign * degrees;
    }
    if (rest.empty()) return sign * degrees;

    const std::string_view minutesText = FirstWord(rest);
    const double minutes = ToNumber(minutesText, separator).value_or(0);
    if (minutes < 0) return Reject("Value for MIN may not be negative.", rejection);
    if (minutes >= 60) return Reject("Value for MIN may not exceed 59.999...", rejection);

    const std::string_view secondsText = TrimBlanks(After(rest, minutesText.size()));
    if (FindPoint(minutesText, separator) != std::string_view::npos) {
        if (!secondsText.empty()) return Reject("No data allowed after ddd mm.mm", rejection);
        return (degrees + minutes / 60) * sign;
    }

    const double seconds = ToNumber(secondsText, separator).value_or(0);
    if (seconds < 0) return Reject("Value for SEC may not be negative.", rejection);
    if (seconds >= 60) return Reject("Value for SEC may not exceed 59.999...", rejection);
    return ((minutes / 60 + degrees) + seconds / 3600) * sign;
}

double PlainCoordinate(std::string_view text, bool latitude, const TextDialect& dialect) {
    const double value = UsualCoordinate(text, dialect.DecimalSeparator());
    return latitude && std::fabs(value) > kMaxLatitude ? kNotPlain : value;
}

double ParseLatitude(std::string_view text, std::string& rejection, const TextDialect& dialect) {
    const double latitude = ParseCoordinate(text, rejection, dialect);
    if (std::fabs(latitude) > kMaxLatitude)
        return Reject("Value for DEG may not exceed 90", rejection);
    return latitude;
}

double ParseCoordinate(std::string_view text, MessageBoxes& boxes, const TextDialect& dialect) {
    std::string rejection;
    const double value = ParseCoordinate(text, rejection, dialect);
    if (!rejection.empty()) ShowInputFormatHelp(rejection, boxes);
    return value;
}

double ParseCoordinateStepByStep(std::string_view text, MessageBoxes& boxes,
                                 const TextDialect& dialect) {
    std::string rejection;
    const double value = ParseCoordinateStepByStep(text, rejection, dialect);
    if (!rejection.empty()) ShowInputFormatHelp(rejection, boxes);
    return value;
}

double ParseLatitude(std::string_view text, MessageBoxes& boxes, const TextDialect& dialect) {
    std::string rejection;
    const double latitude = ParseLatitude(text, rejection, dialect);
    if (!rejection.empty()) ShowInputFormatHelp(rejection, boxes);
    return latitude;
}

void ShowInputFormatHelp(const std::string& message, MessageBoxes& boxes) {
    const Box offer{message + ". Do you want to see examples of valid inputs?", Buttons::YesNo,
                    Icon::Stop, std::string(kApplicationTitle)};
    if (boxes.Show(offer) != Answer::Yes) return;
    const Box examples{
        "Examples of valid inputs: \r\n"
        "N 12.3456 (ddd.dddd)\r\n"
        "E 12 23.56(dd mm.mm)\r\n"
        "S 12 23 56.15(dd mm ss)\r\n"
        "-12.2345 (dd.dddd)\r\n",
        Buttons::Ok, Icon::None, "Help Input format"};
    boxes.Show(examples);
}

}  // namespace zentrip
