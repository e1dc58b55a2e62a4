#include "gpx/gpx_writer.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "gpx/gpx_text.h"

namespace zentrip {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Room for the longest fixed text of a finite double: 309 digits before the
// point, or 1074 significant places after it at the smallest.
constexpr std::size_t kCoordinateRoom = 1100;

// `open`, the text in XML and `close`, which holds the line end.
void AppendElement(std::string& out, std::string_view open, std::string_view text,
                   std::string_view close) {
    out += open;
    gpx::AppendXmlText(out, text);
    out += close;
}

constexpr double kMillion = 1e6;
constexpr std::int64_t kMillionths = 1000000;

// GpxCoordinate of a value below 1000 either way that is a whole number of
// millionths, as the coordinates of a database mostly are: the millionths
// divided by a million give back the value itself. Decimals of six places
// lie a millionth apart, far more than such a double from the next, so no
// other text of as few digits reads back as the value: this is the text
// that to_chars gives, written without its search. False for any other
// value, with nothing appended.
bool AppendMillionths(std::string& out, double value) {
    if (!(std::fabs(value) < 1000)) return false;
    const double scaled = std::nearbyint(value * kMillion);
    if (scaled / kMillion != value) return false;
    const auto millionths = static_cast<std::int64_t>(std::fabs(scaled));
    char text[24];
    char* end = text;
    if (std::signbit(value)) *end++ = '-';
    end = std::to_chars(end, text + sizeof text, millionths / kMillionths).ptr;
    std::int64_t fraction = millionths % kMillionths;
    if (fraction != 0) {
        int places = 6;
        for (; fraction % 10 == 0; fraction /= 10) --places;
        *end++ = '.';
        for (int place = places - 1; place >= 0; --place, fraction /= 10)
            end[place] = static_cast<char>('0' + fraction % 10);
        end += places;
    }
    out.append(text, end);
    return true;
}

}  // namespace

void AppendGpxCoordinate(std::string& out, double value) {
    assert(std::isfinite(value));
    if (AppendMillionths(out, value)) return;
    std::array<char, kCoordinateRoom> text;
    // Fixed notation without a precision is the shortest that reads back.
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    assert(result.ec == std::errc());
    out.append(text.data(), result.ptr);
}

std::string GpxCoordinate(double value) {
    std::string text;
    AppendGpxCoordinate(text, value);
    return text;
}

void AppendGpxHead(std::string& out, std::string_view databaseName) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out += kLineEnd;
    out +=
        "<gpx version=\"1.1\" creator=\"Zentrip Converter\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\">";
    out += kLineEnd;
    out += "  <metadata>";
    out += kLineEnd;
    AppendElement(out, "    <name>", databaseName, "</name>\r\n");
    out += "  </metadata>";
    out += kLineEnd;
}

void AppendGpxWaypoint(std::string& out, std::string_view name, double latitude, double longitude,
                       std::string_view notes) {
    out += "  <wpt lat=\"";
    AppendGpxCoordinate(out, latitude);
    out += "\" lon=\"";
    AppendGpxCoordinate(out, longitude);
    out += "\">\r\n";
    AppendElement(out, "    <name>", name, "</name>\r\n");
    if (!notes.empty()) {
        // The notes are made XML once, for both elements.
        constexpr std::string_view kCommentOpen = "    <cmt>";
        constexpr std::string_view kCommentClose = "</cmt>\r\n";
        const std::size_t start = out.size() + kCommentOpen.size();
        AppendElement(out, kCommentOpen, notes, kCommentClose);
        const std::size_t length = out.size() - start - kCommentClose.size();
        out += "    <desc>";
        out.append(out, start, length);
        out += "</desc>\r\n";
    }
    out += "  </wpt>\r\n";
}

void AppendGpxTail(std::string& out) {
    out += "</gpx>";
    out += kLineEnd;
}

}  // namespace zentrip
