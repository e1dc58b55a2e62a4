#include "gpx/gpx_writer.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>

#include "gpx/gpx_text.h"

namespace zentrip {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Room for the longest fixed text of a finite double: 309 digits before the
// point, or 1074 significant places after it at the smallest.
constexpr std::size_t kCoordinateRoom = 1100;

void AppendElement(std::string& out, std::string_view indent, std::string_view tag,
                   std::string_view text) {
    out += indent;
    out += '<';
    out += tag;
    out += '>';
    gpx::AppendXmlText(out, text);
    out += "</";
    out += tag;
    out += '>';
    out += kLineEnd;
}

}  // namespace

void AppendGpxCoordinate(std::string& out, double value) {
    assert(std::isfinite(value));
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
    AppendElement(out, "    ", "name", databaseName);
    out += "  </metadata>";
    out += kLineEnd;
}

void AppendGpxWaypoint(std::string& out, std::string_view name, double latitude, double longitude,
                       std::string_view notes) {
    out += "  <wpt lat=\"";
    AppendGpxCoordinate(out, latitude);
    out += "\" lon=\"";
    AppendGpxCoordinate(out, longitude);
    out += "\">";
    out += kLineEnd;
    AppendElement(out, "    ", "name", name);
    if (!notes.empty()) {
        AppendElement(out, "    ", "cmt", notes);
        AppendElement(out, "    ", "desc", notes);
    }
    out += "  </wpt>";
    out += kLineEnd;
}

void AppendGpxTail(std::string& out) {
    out += "</gpx>";
    out += kLineEnd;
}

}  // namespace zentrip
