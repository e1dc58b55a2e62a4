/*
 * Writes a map drawing as one SVG document by appending to a single string. PageOf derives the
 * scale from the view, and the helpers use that Page to take degrees to pixels. SVG paints in
 * document order, so MapSvg calls them from back to front: sea, land, graticule, plain dots,
 * flagged dots, then the legend strip below the map. Coordinates pass through AppendNumber, and
 * labels, tooltips and legend texts through AppendEscaped, which keep the output short and
 * well-formed.
 */
#include "map/map_svg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "text/windows1252.h"

namespace zentrip::map {
namespace {

// Where map coordinates go on the page, in pixels.
struct Page {
    double left, top, scale;
    double width, height;

    double X(double x) const { return (x - left) * scale; }
    double Y(double y) const { return (y - top) * scale; }
};

// Both axes share one scale, so a degree is equally long each way and the longer side becomes
// kMapPixels. A view of 24 by 12 degrees gets a scale of about 41.67 and a page of 1000 by 500.
// The longer side must be above zero, as the scale divides by it.
Page PageOf(const MapRect& view) {
    const double scale = kMapPixels / std::max(view.width, view.height);
    return {view.left, view.top, scale, std::round(view.width * scale),
            std::round(view.height * scale)};
}

// A number with at most one decimal, as short as it goes: "12", "12.5", "-3".
void AppendNumber(std::string& svg, double value) {
    // Rounding comes before the test for zero, so that -0.04 is written as "0" and not as "-0".
    // 12.34 becomes 123 tenths and then "12.3"; 12.04 becomes "12.0", which loses its ".0" below.
    const double tenths = std::round(value * 10);
    std::array<char, 32> digits;
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(),
                                      tenths == 0 ? 0.0 : tenths / 10, std::chars_format::fixed, 1);
    std::string_view text(digits.data(), result.ptr - digits.data());
    if (text.ends_with(".0")) text.remove_suffix(2);
    svg.append(text);
}

// The text with XML's special characters escaped; a text that is not UTF-8
// keeps only its ASCII, so that the document stays well-formed.
void AppendEscaped(std::string& svg, std::string_view text) {
    // Decided once for the whole text: one bad byte turns every byte from 0x80 up into a question
    // mark, even those of good sequences. In a valid text these bytes pass through unchanged.
    const bool utf8 = IsValidUtf8(text);
    for (const char c : text) {
        if (!utf8 && static_cast<unsigned char>(c) >= 0x80) {
            svg.push_back('?');
            continue;
        }
        switch (c) {
            case '&':
                svg.append("&amp;");
                break;
            case '<':
                svg.append("&lt;");
                break;
            case '>':
                svg.append("&gt;");
                break;
            case '"':
                svg.append("&quot;");
                break;
            default:
                // XML 1.0 has no place for the other control characters.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                    svg.push_back('?');
                } else {
                    svg.push_back(c);
                }
        }
    }
}

using Ring = std::vector<MapPosition>;

// The part of a ring on one side of a line (Sutherland and Hodgman): `inside`
// tells the side, `cut` where an edge crosses the line.
template <typename Inside, typename Cut>
Ring ClipRing(const Ring& ring, Inside inside, Cut cut) {
    Ring kept;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const MapPosition& a = ring[i];
        // The last vertex is joined to the first, so a ring is closed without repeating a vertex.
        const MapPosition& b = ring[(i + 1) % ring.size()];
        if (inside(a)) kept.push_back(a);
        // Comes after a itself is kept, so the points stay in order round the ring. An edge going
        // out gives a and then the crossing; one coming in gives only the crossing, and b follows
        // on its own turn.
        if (inside(a) != inside(b)) kept.push_back(cut(a, b));
    }
    return kept;
}

// The ring cut to the rectangle, in pixels: the page and a few pixels round
// it, so that a renderer never meets a far-away coordinate.
Ring ClipToPage(const Ring& ring, const Page& page) {
    // The edges made by cutting are stroked like a coast, so they are kept this far outside the
    // map. The strip below the map is covered by the legend, which is painted later.
    constexpr double kSpare = 4;
    const double low[2] = {-kSpare, -kSpare};
    const double high[2] = {page.width + kSpare, page.height + kSpare};
    Ring clipped;
    clipped.reserve(ring.size());
    for (const MapPosition& p : ring) clipped.push_back({page.X(p.x), page.Y(p.y)});
    // Four cuts, left, right, top and bottom, each working on what the one before left over. For a
    // page 1000 wide, x ends up between -4 and 1004. A ring wholly outside becomes empty.
    for (int axis = 0; axis < 2 && !clipped.empty(); ++axis) {
        const auto along = [axis](const MapPosition& p) { return axis == 0 ? p.x : p.y; };
        for (const double bound : {low[axis], high[axis]}) {
            const bool below = bound == low[axis];
            const auto inside = [&](const MapPosition& p) {
                return below ? along(p) >= bound : along(p) <= bound;
            };
            const auto cut = [&](const MapPosition& a, const MapPosition& b) {
                // ClipRing calls this only when a and b lie on different sides of the bound, so
                // the divisor is not zero. From x = -14 to x = 6 with the bound at -4, t is 10 /
                // 20 = 0.5, and the crossing lies halfway along the edge.
                const double t = (bound - along(a)) / (along(b) - along(a));
                const MapPosition at = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
                // The bound itself is stored for the cut axis, so rounding cannot leave the point
                // slightly off the line.
                return axis == 0 ? MapPosition{bound, at.y} : MapPosition{at.x, bound};
            };
            clipped = ClipRing(clipped, inside, cut);
        }
    }
    return clipped;
}

// All rings go into one path, because the even-odd rule makes a lake a hole only when it shares a
// path with the land round it.
void AppendLand(std::string& svg, const MapDrawing& drawing, const Page& page) {
    svg.append("<path fill=\"").append(kMapColours.land).append("\" stroke=\"");
    svg.append(kMapColours.coast).append("\" stroke-width=\"0.6\" fill-rule=\"evenodd\" d=\"");
    for (const Ring& ring : drawing.land) {
        const Ring clipped = ClipToPage(ring, page);
        // Fewer than three points enclose no area.
        if (clipped.size() < 3) continue;
        char command = 'M';
        for (const MapPosition& p : clipped) {
            svg.push_back(command);
            AppendNumber(svg, p.x);
            svg.push_back(' ');
            AppendNumber(svg, p.y);
            // Further pairs after an M are read as line ends, so a space is enough between points:
            // "M1 2 3 4 5 6Z" is a triangle.
            command = ' ';
        }
        svg.push_back('Z');
    }
    svg.append("\"/>\n");
}

void AppendGraticule(std::string& svg, const MapDrawing& drawing, const Page& page) {
    svg.append("<path fill=\"none\" stroke=\"").append(kMapColours.graticule);
    svg.append("\" stroke-opacity=\"0.35\" stroke-width=\"0.5\" d=\"");
    for (const MapLine& line : drawing.graticule) {
        svg.push_back('M');
        AppendNumber(svg, page.X(line.from.x));
        svg.push_back(' ');
        AppendNumber(svg, page.Y(line.from.y));
        svg.push_back('L');
        AppendNumber(svg, page.X(line.to.x));
        svg.push_back(' ');
        AppendNumber(svg, page.Y(line.to.y));
    }
    svg.append("\"/>\n<g font-family=\"sans-serif\" font-size=\"10\" fill=\"");
    svg.append(kMapColours.graticule).append("\">\n");
    for (const MapLine& line : drawing.graticule) {
        // The exact comparison works because GraticuleOf computes both ends of a meridian with the
        // same expression, while the ends of a parallel are the view's width apart.
        const bool meridian = line.from.x == line.to.x;
        svg.append("<text x=\"");
        // A meridian's label stands just right of its line at the top of the map, a parallel's
        // just above its line at the left edge. The y of an SVG text is its baseline, so 11 leaves
        // room for the 10 pixel letters.
        AppendNumber(svg, meridian ? page.X(line.from.x) + 2 : 2);
        svg.append("\" y=\"");
        AppendNumber(svg, meridian ? 11 : page.Y(line.from.y) - 2);
        svg.append("\">");
        AppendEscaped(svg, line.label);
        svg.append("</text>\n");
    }
    svg.append("</g>\n");
}

// Writes the dots of one kind in their order in the drawing. The group is written even when it has
// no dots, so both classes are present in every document.
void AppendDotGroup(std::string& svg, const MapDrawing& drawing, const Page& page, bool flagged) {
    svg.append(flagged ? "<g class=\"flagged\" fill=\"" : "<g class=\"waypoints\" fill=\"");
    svg.append(flagged ? kMapColours.flaggedDot : kMapColours.dot);
    svg.append("\" stroke=\"").append(kMapColours.dotEdge).append("\" stroke-width=\"0.8\">\n");
    const double radius = flagged ? kFlaggedDotRadius : kDotRadius;
    for (const MapDot& dot : drawing.dots) {
        if (dot.flagged != flagged) continue;
        svg.append("<circle cx=\"");
        AppendNumber(svg, page.X(dot.at.x));
        svg.append("\" cy=\"");
        AppendNumber(svg, page.Y(dot.at.y));
        svg.append("\" r=\"");
        AppendNumber(svg, radius);
        svg.append("\"><title>");
        AppendEscaped(svg, dot.tooltip);
        svg.append("</title></circle>\n");
    }
    svg.append("</g>\n");
}

constexpr double kLegendRow = 18;

// MapSvg adds this to the page height and AppendLegend draws its strip this high, so both must use
// the same value. Two entries give 18 * 2 + 8 = 44 pixels.
double LegendHeight(const MapDrawing& drawing) {
    return kLegendRow * static_cast<double>(drawing.legend.size()) + 8;
}

// The legend in a strip below the map, so that it hides no waypoint: a dot
// and a text an entry.
void AppendLegend(std::string& svg, const MapDrawing& drawing, const Page& page) {
    const double top = page.height;
    svg.append("<g class=\"legend\" font-family=\"sans-serif\" font-size=\"12\">\n<rect y=\"");
    AppendNumber(svg, top);
    svg.append("\" width=\"100%\" height=\"");
    AppendNumber(svg, LegendHeight(drawing));
    svg.append("\" fill=\"").append(kMapColours.legendBack).append("\"/>\n");
    // The middle of the first row, below 4 of the 8 spare pixels. On a page 500 high, the rows are
    // centred at 513 and 531.
    double y = top + 4 + kLegendRow / 2;
    for (const MapLegendEntry& entry : drawing.legend) {
        svg.append("<circle cx=\"20\" cy=\"");
        AppendNumber(svg, y);
        svg.append("\" r=\"");
        AppendNumber(svg, entry.flagged ? kFlaggedDotRadius : kDotRadius);
        svg.append("\" fill=\"").append(entry.flagged ? kMapColours.flaggedDot : kMapColours.dot);
        svg.append("\"/>\n<text x=\"32\" y=\"");
        // The baseline is set below the dot's centre, so that the text looks level with the dot.
        AppendNumber(svg, y + 4);
        svg.append("\" fill=\"").append(kMapColours.legendText).append("\">");
        AppendEscaped(svg, entry.text);
        svg.append("</text>\n");
        y += kLegendRow;
    }
    svg.append("</g>\n");
}

}  // namespace

std::string MapSvg(const MapDrawing& drawing) {
    const Page page = PageOf(drawing.view);
    std::string svg;
    // Only an estimate to save reallocations; the string grows when the document is longer.
    svg.reserve(96 * 1024 + drawing.dots.size() * 96);
    svg.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg.append("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
    AppendNumber(svg, page.width);
    const double height = page.height + LegendHeight(drawing);
    svg.append("\" height=\"");
    AppendNumber(svg, height);
    // The view box has the same size as the document, so one unit is one pixel at its natural
    // size.
    svg.append("\" viewBox=\"0 0 ");
    AppendNumber(svg, page.width);
    svg.push_back(' ');
    AppendNumber(svg, height);
    svg.append("\">\n<title>Map of the waypoints</title>\n<rect width=\"100%\" height=\"");
    AppendNumber(svg, page.height);
    svg.append("\" fill=\"");
    svg.append(kMapColours.sea).append("\"/>\n");
    AppendLand(svg, drawing, page);
    AppendGraticule(svg, drawing, page);
    AppendDotGroup(svg, drawing, page, false);
    AppendDotGroup(svg, drawing, page, true);
    AppendLegend(svg, drawing, page);
    svg.append("</svg>\n");
    return svg;
}

}  // namespace zentrip::map
