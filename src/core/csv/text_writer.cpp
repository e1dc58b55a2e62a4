#include "csv/text_writer.h"

#include <algorithm>
#include <cmath>

#include "csv/delimiter.h"
#include "text/windows1252.h"

namespace zentrip {

namespace {

// Appends Windows-1252 `text` as UTF-8; ASCII, the usual case, as it is.
void AppendUtf8(std::string& out, std::string_view text) {
    if (IsAscii(text)) {
        out += text;
    } else {
        out += Windows1252ToUtf8(text);
    }
}

// The reader trims each line and splits it at the separator, and a field
// that begins with a quote may be read as quoted: such texts go in quotes.
bool NeedsQuotes(std::string_view text) {
    if (text.empty()) return false;
    return text.front() == '"' || text.front() == ' ' || text.back() == ' ' ||
           text.find(FieldSeparator()) != std::string_view::npos;
}

void AppendTextField(std::string& out, std::string_view text) {
    if (!NeedsQuotes(text)) {
        AppendUtf8(out, text);
        return;
    }
    out += '"';
    for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
        AppendUtf8(out, text.substr(0, quote + 1));
        out += '"';
        text.remove_prefix(quote + 1);
    }
    AppendUtf8(out, text);
    out += '"';
}

void AppendCoordinate(std::string& out, double value, std::string_view formatted) {
    // "-0.000000" reads back as a negative zero; "0.000000" would not.
    if (std::signbit(value) && !formatted.starts_with('-')) out += '-';
    const std::size_t start = out.size();
    out += formatted;
    const char separator = DecimalSeparator();
    if (separator == '.') return;
    const std::size_t point = formatted.find('.');
    if (point != std::string_view::npos) out[start + point] = separator;
}

}  // namespace

void AppendWaypointLine(std::string& text, const WaypointText& waypoint) {
    const char separator = FieldSeparator();
    AppendTextField(text, waypoint.name);
    text += separator;
    AppendCoordinate(text, waypoint.latitude, waypoint.latitudeText);
    text += separator;
    AppendCoordinate(text, waypoint.longitude, waypoint.longitudeText);
    // The reader takes a bare positive longitude as west.
    if (waypoint.longitude > 0) text += " E";
    text += separator;
    AppendTextField(text, waypoint.notes);
    text += "\r\n";
}

}  // namespace zentrip
