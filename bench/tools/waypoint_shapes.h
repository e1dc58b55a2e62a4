#pragma once

// The waypoints of the benchmark fixtures, in four shapes: short notes
// (names of 1 to 29 characters, notes of 34 to 46) and long notes (names of
// 29 characters, notes of 232 to 248), plain ASCII; and the same two lengths
// shaped as people's files are (see PeopleWaypoint and PeopleTextLine). The
// text and the database generators and the in-process benchmarks all build
// their files from here, so a shape means the same waypoints everywhere. The
// database is built from bytes, not by the program's writer.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdb/pdb_layout.h"
#include "support/pdb_bytes.h"

namespace zentrip::bench {

enum class Shape { ShortNotes, LongNotes, PeopleShortNotes, PeopleLongNotes };

inline constexpr Shape kShapes[] = {Shape::ShortNotes, Shape::LongNotes, Shape::PeopleShortNotes,
                                    Shape::PeopleLongNotes};

// "short", "long", "people-short" or "people-long", as the generators take
// it on their command line.
inline const char* ShapeName(Shape shape) {
    switch (shape) {
        case Shape::ShortNotes:
            return "short";
        case Shape::LongNotes:
            return "long";
        case Shape::PeopleShortNotes:
            return "people-short";
        case Shape::PeopleLongNotes:
            return "people-long";
    }
    return "";
}

inline std::optional<Shape> ShapeNamed(std::string_view name) {
    for (const Shape shape : kShapes)
        if (name == ShapeName(shape)) return shape;
    return std::nullopt;
}

inline bool IsPeoples(Shape shape) {
    return shape == Shape::PeopleShortNotes || shape == Shape::PeopleLongNotes;
}

inline bool HasShortNotes(Shape shape) {
    return shape == Shape::ShortNotes || shape == Shape::PeopleShortNotes;
}

// The delimiter of a shape's text: people's long notes are written as a
// spreadsheet under a European locale writes them, ";" with decimal commas.
inline char SeparatorOf(Shape shape) {
    return shape == Shape::PeopleLongNotes ? ';' : ',';
}

struct Waypoint {
    std::string name;
    double latitude = 0;
    double longitude = 0;  // zero or negative, as the text reader stores it
    std::string notes;
};

// `text` repeated (with " and on") and cut to exactly `length` characters.
inline std::string Filled(std::string text, std::size_t length) {
    while (text.size() < length) text += " and on";
    text.resize(length);
    return text;
}

// Degrees spread over the whole range, with six decimals, the same every run.
inline double Spread(std::size_t k, double range, std::size_t factor) {
    const double value =
        static_cast<double>((k * factor) % 2000001) / 2000000.0 * 2 * range - range;
    return std::round(value * 1e6) / 1e6;
}

inline Waypoint PeopleWaypoint(Shape shape, std::size_t k);

inline Waypoint MakeWaypoint(Shape shape, std::size_t k) {
    if (IsPeoples(shape)) return PeopleWaypoint(shape, k);
    const std::string number = std::to_string(k);
    const bool isShort = HasShortNotes(shape);
    const std::size_t nameLength = isShort ? 1 + (k * 13) % 29 : 29;
    const std::size_t notesLength = isShort ? 34 + k % 13 : 232 + k % 17;
    return {Filled("Waypoint " + number, nameLength), Spread(k, 90, 7919),
            -std::fabs(Spread(k, 180, 104729)),
            Filled("Notes of waypoint " + number + ", with a comma", notesLength)};
}

// Degrees, minutes and seconds with a hemisphere letter, "N 47 22 36.84".
inline std::string DegreesMinutesSeconds(double value, char positive, char negative) {
    const auto hundredths = static_cast<long>(std::lround(std::fabs(value) * 360000));
    char text[40];
    std::snprintf(text, sizeof text, "%c %ld %ld %ld.%02ld", value < 0 ? negative : positive,
                  hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

inline std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Line k of the waypoint text: most coordinates in decimal degrees with six
// decimals (as the program writes them), every fourth line in degrees,
// minutes and seconds; CR LF line ends.
inline std::string TextLine(const Waypoint& waypoint, std::size_t k) {
    const bool sexagesimal = k % 4 == 0;
    const std::string latitude = sexagesimal ? DegreesMinutesSeconds(waypoint.latitude, 'N', 'S')
                                             : Decimal(waypoint.latitude);
    const std::string longitude = sexagesimal ? DegreesMinutesSeconds(waypoint.longitude, 'E', 'W')
                                              : Decimal(waypoint.longitude);
    return waypoint.name + ',' + latitude + ',' + longitude + ',' + waypoint.notes + "\r\n";
}

// People's waypoints, in Windows-1252 as the database holds them: a third of
// the names and a third of the notes hold accented letters and the signs of
// 0x80 … 0x9F (€ – “ ” …), which UTF-8 writes in two and three bytes; a tenth
// of the names hold the shape's delimiter and half of those quotes; a
// twentieth of the notes hold quotes.
inline constexpr const char* kPlaces[] = {
    "Z\xFCrich",
    "K\xF6ln",
    "Gen\xE8ve",
    "M\xE1laga",
    "S\xE3o Paulo",
    "\xC6r\xF8sk\xF8"
    "bing",
    "Besan\xE7on",
    "\xC5lesund",
    "N\xEEmes \x96 Ar\xE8nes",
    "Sm\xF8rrebr\xF8"
    "d \x80 5",
};

inline Waypoint PeopleWaypoint(Shape shape, std::size_t k) {
    const std::string number = std::to_string(k);
    const std::string separator(1, SeparatorOf(shape));
    const std::string place = kPlaces[k % std::size(kPlaces)];
    std::string name;
    if (k % 20 == 11)
        name = "Bar \"Zum L\xF6wen\"" + separator + " " + number;
    else if (k % 10 == 1)
        name = "Smith" + separator + " John " + number;
    else if (k % 3 == 0)
        name = place + " " + number;
    else
        name = "Peak " + number;
    name = HasShortNotes(shape) ? name.substr(0, 29) : Filled(name, 29);
    std::string notes = k % 3 == 1
                            ? "Caf\xE9 \x93" + place + "\x94 \x96 \x80 " + number + separator +
                                  " cr\xE8me br\xFBl\xE9"
                                  "e"
                            : "Notes of waypoint " + number + separator + " with a comma";
    if (k % 20 == 7) notes = "Said \"go left\"" + separator + " " + notes;
    notes = Filled(notes, HasShortNotes(shape) ? 34 + k % 13 : 232 + k % 17);
    // No blank at either end, which the reader would trim from a bare field.
    if (name.back() == ' ') name.back() = '.';
    if (notes.back() == ' ') notes.back() = '.';
    return {name, Spread(k, 90, 7919), -std::fabs(Spread(k, 180, 104729)), notes};
}

// Windows-1252 `text` in UTF-8, written here rather than by the program.
inline std::string Utf8Of(std::string_view text) {
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string utf8;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const char16_t code = byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

// `text` in quotes, its quotes doubled, as spreadsheets quote a field.
inline std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

// A name as a spreadsheet writes it: quoted when it holds the delimiter or a
// quote.
inline std::string NameField(std::string_view name, char separator) {
    const bool quote = name.find_first_of(std::string{separator, '"'}) != std::string_view::npos;
    return quote ? Quoted(Utf8Of(name)) : Utf8Of(name);
}

// The notes, the rest of the line, hold the delimiter as they are; those
// with a quote in them are quoted.
inline std::string NotesField(std::string_view notes) {
    return notes.find('"') != std::string_view::npos ? Quoted(Utf8Of(notes)) : Utf8Of(notes);
}

// `value` in degrees as people write it, one of the notations the
// coordinate parser reads, chosen by k: three tenths in degrees and minutes
// or with the marks ° ' " (and their UTF-8 look-alikes) and a hemisphere
// letter, a tenth in plain degrees, minutes and seconds, the rest decimal
// with a letter or a sign, as the program writes it. No longitude is bare:
// a file of signed ones that holds one would be warned of. `decimal` is the
// delimiter's decimal separator. A field with a quote in it is quoted every
// other time.
inline std::string PeopleCoordinate(double value, bool latitude, std::size_t k, char decimal) {
    const char letter = latitude ? (value < 0 ? 'S' : 'N') : (value < 0 ? 'W' : 'E');
    const double size = std::fabs(value);
    const auto thousandths = static_cast<long>(std::lround(size * 60000));
    const auto hundredths = static_cast<long>(std::lround(size * 360000));
    const bool plainMarks = k % 40 < 20;
    const char* degree = plainMarks ? "\xC2\xB0" : "\xC2\xBA";
    const char* minute = plainMarks ? "'" : (k % 3 == 0 ? "\xE2\x80\x99" : "\xE2\x80\xB2");
    const char* second = plainMarks ? "\"" : (k % 3 == 0 ? "\xE2\x80\x9D" : "\xE2\x80\xB3");
    char text[64];
    switch (k % 10) {
        case 0:
            std::snprintf(text, sizeof text, "%c %ld %ld%c%03ld", letter, thousandths / 60000,
                          thousandths / 1000 % 60, decimal, thousandths % 1000);
            break;
        case 1:
            std::snprintf(text, sizeof text, "%ld%s%ld%s%ld%c%02ld%s%c", hundredths / 360000,
                          degree, hundredths / 6000 % 60, minute, hundredths / 100 % 60, decimal,
                          hundredths % 100, second, letter);
            break;
        case 2:
            std::snprintf(text, sizeof text, "%c %ld%s %ld%c%03ld%s", letter, thousandths / 60000,
                          degree, thousandths / 1000 % 60, decimal, thousandths % 1000, minute);
            break;
        case 3:
            std::snprintf(
                text, sizeof text, "%s",
                DegreesMinutesSeconds(value, latitude ? 'N' : 'E', latitude ? 'S' : 'W').c_str());
            break;
        case 4:
            std::snprintf(text, sizeof text, "%c %.6f", letter, size);
            break;
        case 5:
            std::snprintf(text, sizeof text, "%.6f%c", size, letter);
            break;
        default:
            std::snprintf(text, sizeof text, "%.6f", value);
    }
    std::string field = text;
    if (decimal != '.' && k % 10 >= 3) std::replace(field.begin(), field.end(), '.', decimal);
    return field.find('"') != std::string::npos && k % 20 == 1 ? Quoted(field) : field;
}

// Line k of people's waypoint text, in UTF-8, with CR LF line ends.
inline std::string PeopleTextLine(Shape shape, const Waypoint& waypoint, std::size_t k) {
    const char separator = SeparatorOf(shape);
    const char decimal = separator == ';' ? ',' : '.';
    return NameField(waypoint.name, separator) + separator +
           PeopleCoordinate(waypoint.latitude, true, k, decimal) + separator +
           PeopleCoordinate(waypoint.longitude, false, k, decimal) + separator +
           NotesField(waypoint.notes) + "\r\n";
}

// People's text begins with a heading row; that of short notes, as a
// spreadsheet saves UTF-8, with a byte-order mark.
inline std::string PeopleTextStart(Shape shape) {
    const std::string separator(1, SeparatorOf(shape));
    const std::string heading =
        "Name" + separator + "Latitude" + separator + "Longitude" + separator + "Notes\r\n";
    return HasShortNotes(shape) ? "\xEF\xBB\xBF" + heading : heading;
}

inline std::string WaypointText(Shape shape, std::size_t count) {
    if (!IsPeoples(shape)) {
        std::string text;
        for (std::size_t k = 1; k <= count; ++k) text += TextLine(MakeWaypoint(shape, k), k);
        return text;
    }
    std::string text = PeopleTextStart(shape);
    for (std::size_t k = 1; k <= count; ++k)
        text += PeopleTextLine(shape, MakeWaypoint(shape, k), k);
    return text;
}

inline std::string WaypointDatabase(Shape shape, std::size_t count) {
    std::vector<std::string> records;
    records.reserve(count);
    for (std::size_t k = 1; k <= count; ++k) {
        const Waypoint waypoint = MakeWaypoint(shape, k);
        records.push_back(testing::RecordBytes(waypoint.name, waypoint.latitude, waypoint.longitude,
                                               waypoint.notes));
    }
    return testing::DatabaseBytes(records);
}

}  // namespace zentrip::bench
