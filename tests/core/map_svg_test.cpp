/*
 * Follows waypoints on their way to a picture: MapViewOf picks the part of the world to show,
 * MakeMapDrawing turns points and findings into dots, graticule, land and legend, and MapSvg
 * writes that out as text. Positions in the drawing are in degrees, with y as minus the latitude
 * so that north is up. The findings are handed in by the caller, so each test that wants flagged
 * dots runs CheckMapPoints on the same list first. The SVG is searched as text and, where the
 * tools are installed, also parsed and rendered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "map/map_checks.h"
#include "map/map_drawing.h"
#include "map/map_svg.h"
#include "support/svg_dots.h"
#include "support/temp_folder.h"

namespace zentrip::map {
namespace {

using testing::DotTitles;
using testing::TempFolder;

// Latitude comes before longitude, as on a waypoint's line, while positions in the drawing have
// them the other way round. Where the point stood in its file is left at the default.
MapPoint Point(std::string name, double latitude, double longitude, bool readAsWest = false) {
    MapPoint point;
    point.name = std::move(name);
    point.latitude = latitude;
    point.longitude = longitude;
    point.readAsWest = readAsWest;
    return point;
}

// Asks the shell whether it knows the command. The name goes into the command line unquoted, so it
// must be one plain word. On Windows the answer is no, which skips the checks that need these
// tools.
bool HaveTool(const char* name) {
#ifdef _WIN32
    (void)name;
    return false;
#else
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

// The spreadsheet of signed degrees under the west rule: Zürich and Sydney
// come out west, in the sea; Reykjavík's bare longitude is rightly west.
std::vector<MapPoint> SignedSpreadsheet() {
    // The order matters to the tests below: the two points to be flagged have indexes 0 and 1, so
    // a drawing that puts flagged dots last has to reorder the list.
    return {Point("Zürich HB", 47.378177, -8.540192, true),
            Point("Sydney Opera House", -33.8568, -151.2153, true),
            Point("Reykjavík", 64.1466, -21.9426, true), Point("Cairo", 30.0444, 31.2357)};
}

// The view is the points' box with a tenth of its size added on each side, then widened or
// heightened until neither side is less than half the other. Longitudes 0 to 20 and latitudes 40
// to 50 give a width of 20 + 4, a height of 10 + 2 and a top of -(50 + 1). Exactly 120 by 60
// degrees still counts as a box; the world is shown only beyond that.
TEST(MapView, TheWholeWorldForPointsFarApartElseTheirBoxAndATenthMoreEachSide) {
    struct Case {
        const char* name;
        std::vector<MapPoint> points;
        MapRect view;
    };
    const MapRect world = {-180, -90, 360, 180};
    // In the tall case the width of 1.2 grows to 30 around longitude 0.5, hence the left edge at
    // -14.5. At the pole the height grows from 5.4 to 6 around latitude 87.25, which would reach
    // 90.25, so the box is moved down to start at 90.
    const Case cases[] = {
        {"no points", {}, world},
        {"more than 120 degrees of longitude", {Point("a", 0, -60), Point("b", 1, 60.5)}, world},
        {"more than 60 degrees of latitude", {Point("a", -30, 0), Point("b", 30.5, 1)}, world},
        {"120 by 60 degrees", {Point("a", -30, -60), Point("b", 30, 60)}, {-72, -36, 144, 72}},
        {"a box, at least half as high as wide",
         {Point("a", 40, 0), Point("b", 50, 20)},
         {-2, -51, 24, 12}},
        {"taller than wide: half as wide as high",
         {Point("a", 0, 0), Point("b", 50, 1)},
         {-14.5, -55, 30, 60}},
        {"one point: a degree square", {Point("a", 47.5, 8.5)}, {8, -48, 1, 1}},
        {"kept within the world at the pole",
         {Point("a", 85, 0), Point("b", 89.5, 10)},
         {-1, -90, 12, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MapRect view = MapViewOf(c.points);
        EXPECT_NEAR(view.left, c.view.left, 1e-9);
        EXPECT_NEAR(view.top, c.view.top, 1e-9);
        EXPECT_NEAR(view.width, c.view.width, 1e-9);
        EXPECT_NEAR(view.height, c.view.height, 1e-9);
    }
}

TEST(MapDrawing, DotsCarryTheirTooltipsAndTheFlaggedComeLastWithTheirLegend) {
    const std::vector<MapPoint> points = SignedSpreadsheet();
    const std::vector<MapFinding> findings = CheckMapPoints(points);
    ASSERT_EQ(findings.size(), 2u);
    const MapDrawing drawing = MakeMapDrawing(points, findings);
    ASSERT_EQ(drawing.dots.size(), points.size());
    // Unflagged dots first, then the flagged, each group in list order. SVG paints later elements
    // over earlier ones, so a flagged dot is not hidden beneath its neighbours.
    const std::size_t order[] = {2, 3, 0, 1};
    for (std::size_t i = 0; i < drawing.dots.size(); ++i) {
        const MapDot& dot = drawing.dots[i];
        const MapPoint& point = points[order[i]];
        // `point` still leads back to the caller's list, whatever place the dot has in the
        // drawing.
        EXPECT_EQ(dot.point, order[i]);
        EXPECT_EQ(dot.flagged, i >= 2);
        EXPECT_EQ(dot.at, (MapPosition{point.longitude, -point.latitude}));
    }
    EXPECT_EQ(drawing.dots[2].tooltip, "Zürich HB: 47.378177, -8.540192");
    EXPECT_EQ(drawing.dots[3].tooltip, "Sydney Opera House: -33.856800, -151.215300");
    ASSERT_EQ(drawing.legend.size(), 2u);
    EXPECT_FALSE(drawing.legend[0].flagged);
    EXPECT_TRUE(drawing.legend[1].flagged);
    // The drawing goes by the findings it is given: the same points without them yield a legend
    // with one entry.
    EXPECT_EQ(MakeMapDrawing(points, {}).legend.size(), 1u) << "no flagged entry without findings";
}

// Meridians come first, from west to east, then the parallels from north to south. With a step of
// 30 degrees that makes 360 / 30 + 1 = 13 and 180 / 30 + 1 = 7 lines, and index 6 is -180 + 6 * 30
// = 0.
TEST(MapDrawing, TheGraticuleFallsOnRoundDegreesAcrossTheView) {
    const MapDrawing world = MakeMapDrawing({}, {});
    EXPECT_EQ(world.graticuleStep, 30);
    EXPECT_EQ(world.graticule.size(), 13u + 7u);
    EXPECT_EQ(world.graticule.front().label, "180\u00b0W");
    EXPECT_EQ(world.graticule[6].label, "0\u00b0");
    EXPECT_EQ(world.graticule.back().label, "90\u00b0S");
    const std::vector<MapPoint> swiss = {Point("Genève", 46.2, 6.14), Point("Zürich", 47.38, 8.54)};
    const MapDrawing zoomed = MakeMapDrawing(swiss, {});
    EXPECT_EQ(zoomed.graticuleStep, 0.5);
    for (const MapLine& line : zoomed.graticule) {
        SCOPED_TRACE(line.label);
        const bool meridian = line.from.x == line.to.x;
        const double at = meridian ? line.from.x : line.from.y;
        // With a step of half a degree, twice the position has to be a whole number.
        EXPECT_NEAR(at * 2, std::round(at * 2), 1e-9);
        // A meridian is held against the view's west edge. For a parallel y is minus the latitude,
        // so the sign is turned on both sides and the latitude is held against the south edge.
        EXPECT_GE(meridian ? at : -at,
                  meridian ? zoomed.view.left : -(zoomed.view.top + zoomed.view.height));
    }
    EXPECT_EQ(zoomed.land.size(), world.land.size()) << "the whole land, for a window to pan over";
}

// The special characters of the added name must arrive escaped, or the title would break the
// markup. Its longitude is west by its own sign, so it belongs with the unflagged dots.
TEST(MapSvg, OneDotAWaypointTheFlaggedOnesMarked) {
    std::vector<MapPoint> points = SignedSpreadsheet();
    points.push_back(Point("Fish & <Chips> \"Shop\"", 51.5, -0.1));
    const std::vector<MapFinding> findings = CheckMapPoints(points);
    const std::string svg = MapSvg(MakeMapDrawing(points, findings));
    EXPECT_EQ(DotTitles(svg, "waypoints"),
              (std::vector<std::string>{
                  "Reykjavík: 64.146600, -21.942600", "Cairo: 30.044400, 31.235700",
                  "Fish &amp; &lt;Chips&gt; &quot;Shop&quot;: 51.500000, -0.100000"}));
    EXPECT_EQ(DotTitles(svg, "flagged"),
              (std::vector<std::string>{"Zürich HB: 47.378177, -8.540192",
                                        "Sydney Opera House: -33.856800, -151.215300"}));
    EXPECT_NE(svg.find("Probably in the wrong place"), std::string::npos);
    std::size_t circles = 0;
    for (std::size_t at = svg.find("<circle"); at != std::string::npos;
         at = svg.find("<circle", at + 1)) {
        ++circles;
    }
    EXPECT_EQ(circles, points.size() + 2) << "a dot a waypoint, and one a legend entry";
}

// XML allows neither bytes that aren't valid in its encoding nor most control characters, so a
// name with either would make the whole file unreadable. Each stray \xe9 byte has to become a
// question mark.
TEST(MapSvg, IsWellFormedAndRenders) {
    std::vector<MapPoint> points = SignedSpreadsheet();
    points.push_back(Point("Not UTF-8: \xe9t\xe9", 10, 10));
    points.push_back(Point("Control \x01 character", 11, 11));
    // Has to stay in scope until the tools have read the files written into it.
    const TempFolder folder;
    const std::string world =
        folder.Write("world.svg", MapSvg(MakeMapDrawing(points, CheckMapPoints(points))));
    const std::vector<MapPoint> swiss = {Point("Genève", 46.2, 6.14), Point("Zürich", 47.38, 8.54)};
    const std::string zoomed = folder.Write("zoomed.svg", MapSvg(MakeMapDrawing(swiss, {})));
    // Stands before the skip, so the replaced bytes are checked even on a machine without the
    // tools.
    EXPECT_NE(testing::ReadBytes(world).find("Not UTF-8: ?t?: "), std::string::npos);
    if (!HaveTool("xmllint")) GTEST_SKIP() << "xmllint is not installed";
    for (const std::string& path : {world, zoomed}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
        if (!HaveTool("rsvg-convert")) continue;
        const std::string png = path + ".png";
        EXPECT_EQ(std::system(("rsvg-convert -o '" + png + "' '" + path + "'").c_str()), 0);
        // A PNG file starts with one byte that isn't text, followed by these three letters.
        EXPECT_EQ(testing::ReadBytes(png).substr(1, 3), "PNG");
    }
}

// The numbers of the land's path.
std::vector<double> LandNumbers(const std::string& svg) {
    const std::size_t land = svg.find("fill-rule=\"evenodd\" d=\"");
    // 23 is the length of the text searched for above, so the two must change together. The path
    // then runs up to the next quotation mark.
    const std::size_t begin = land + 23;
    const std::string path = svg.substr(begin, svg.find('"', begin) - begin);
    // A minus sign begins a new number, so "12-3" yields 12 and -3 even with no blank between
    // them.
    const std::regex number("-?[0-9]+(\\.[0-9]+)?");
    std::vector<double> numbers;
    for (auto it = std::sregex_iterator(path.begin(), path.end(), number);
         it != std::sregex_iterator(); ++it) {
        numbers.push_back(std::stod(it->str()));
    }
    return numbers;
}

// The drawing holds the whole world's land even for a small view, so it is up to MapSvg to cut it.
// Every number of the path, x or y, must keep to the same range.
TEST(MapSvg, CutsTheLandToThePage) {
    const std::vector<MapPoint> swiss = {Point("Genève", 46.2, 6.14), Point("Zürich", 47.38, 8.54)};
    const std::string svg = MapSvg(MakeMapDrawing(swiss, {}));
    const std::vector<double> numbers = LandNumbers(svg);
    // Land that fills the page may shrink to its four corners, which is eight numbers. The check
    // also matters to the next one, since all_of is true for an empty list.
    ASSERT_GE(numbers.size(), 8u) << "Switzerland lies on land";
    EXPECT_TRUE(
        std::all_of(numbers.begin(), numbers.end(), [](double n) { return n >= -4 && n <= 1004; }));
    // Two numbers a vertex make 10,280, so a path cut short would not get past 10,000.
    EXPECT_GT(LandNumbers(MapSvg(MakeMapDrawing({}, {}))).size(), 10000u)
        << "the world's 5,140 vertices";
}

TEST(MapSvg, TakesAtMostTheLandAndAHundredAndSixtyBytesAWaypoint) {
    std::vector<MapPoint> points;
    for (int i = 0; i < 2000; ++i) {
        // Names of 29 characters, the longest a database keeps, all over the world.
        std::string name = "Waypoint " + std::to_string(i) + " & \u00c4lpler H\u00fctte";
        // Counts bytes, not letters: the text has 26 besides the digits, with two each for Ä and
        // ü. One digit makes 27 and is filled up with x, four make 30 and lose the last letter, so
        // neither umlaut is cut in half.
        name.resize(29, 'x');
        // The two remainders run at different lengths, so no position repeats within 2000 points.
        // Every second point counts as read west, so that flagged dots are measured too.
        points.push_back(Point(name, -89.123456 + (i % 179), -179.123456 + (i % 359), i % 2 == 0));
    }
    const std::vector<MapFinding> findings = CheckMapPoints(points);
    ASSERT_FALSE(findings.empty());
    // The picture without points is the baseline. The points span more than 120 by 60 degrees, so
    // both pictures show the whole world with the same land, and the difference is what the
    // waypoints cost: between 160,000 and 320,000 bytes for 2000 of them.
    const std::size_t land = MapSvg(MakeMapDrawing({}, {})).size();
    const std::size_t size = MapSvg(MakeMapDrawing(points, findings)).size();
    EXPECT_LE(size, land + 160 * points.size());
    EXPECT_GT(size, land + 80 * points.size()) << "every waypoint written";
}

}  // namespace
}  // namespace zentrip::map
