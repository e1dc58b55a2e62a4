/*
 * Checks the map's knowledge of land from the data upwards. First the outline is compared with the
 * GeoJSON file it must match, vertex by vertex. Then OnLand is compared with a slow second
 * computation that walks every edge, and with a table of known places. Both helpers of that
 * computation read the same outline, so they show errors in the search and not in the data, which
 * is the first test's part. Last come the checks that flag waypoints, whose expected results
 * depend on where land lies on either side of the zero meridian.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "map/land_outline.h"
#include "map/land_test.h"
#include "map/map_checks.h"

namespace zentrip::map {
namespace {

// The folder comes from a macro that must be defined for the build. A file that can't be opened
// gives an empty string and no error, so callers have to check for that. Binary mode keeps the
// bytes as they are on every platform.
std::string ReadMapFile(const char* name) {
    std::ifstream in(std::string(ZENTRIP_MAP_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Collects the coordinate pairs from the file's raw text instead of parsing the JSON, then expects
// the outline to hold the same pairs in the same order, divided into as many closed rings.
TEST(LandOutline, IsTheGeoJsonsEveryRingAndVertex) {
    const std::string geojson = ReadMapFile("ne_110m_land.geojson");
    ASSERT_FALSE(geojson.empty());
    // Matches a bracket with exactly two plain numbers and no blanks. A list of four numbers is
    // passed over, and a file laid out with blanks after its commas would yield no pairs and fail
    // at the count.
    const std::regex pair(R"(\[(-?[0-9.]+),(-?[0-9.]+)\])");
    std::vector<LandVertex> expected;
    for (auto it = std::sregex_iterator(geojson.begin(), geojson.end(), pair);
         it != std::sregex_iterator(); ++it) {
        // GeoJSON puts longitude before latitude. std::stof rounds to the nearest float, and the
        // comparison below is exact, so the outline must hold just these rounded values.
        expected.push_back({std::stof((*it)[1]), std::stof((*it)[2])});
    }
    const std::span<const LandVertex> vertices = LandVertices();
    // The fixed number notices a change made to file and outline alike. Comparing the sizes first
    // also keeps the loop below within both lists.
    ASSERT_EQ(vertices.size(), 5140u);
    ASSERT_EQ(vertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(vertices[i].longitude, expected[i].longitude) << i;
        ASSERT_EQ(vertices[i].latitude, expected[i].latitude) << i;
    }
    // A ring begins at "[[[" (a polygon's outer ring) or at "]],[[" (a hole).
    std::size_t rings = 0;
    // Counts on each outer ring opening with exactly three brackets, as in a Polygon. Because the
    // search goes on one character after a match, four brackets in a row would count twice.
    for (const char* start : {"[[[", "]],[["}) {
        for (std::size_t at = geojson.find(start); at != std::string::npos;
             at = geojson.find(start, at + 1)) {
            ++rings;
        }
    }
    ASSERT_EQ(LandRingCount(), rings);
    std::size_t total = 0;
    for (std::size_t i = 0; i < LandRingCount(); ++i) {
        const std::span<const LandVertex> ring = LandRing(i);
        // The smallest closed ring is a triangle whose first vertex is repeated at the end, which
        // makes four.
        ASSERT_GE(ring.size(), 4u);
        EXPECT_EQ(ring.front().longitude, ring.back().longitude) << "ring " << i << " is closed";
        EXPECT_EQ(ring.front().latitude, ring.back().latitude) << "ring " << i << " is closed";
        total += ring.size();
    }
    // The ring sizes must add up to the whole table; a vertex left out of the rings would make the
    // sum too small.
    EXPECT_EQ(total, vertices.size());
}

// The land test by brute force: an odd number of rings round the point, or
// an edge within the margin, on a plane true to scale at the point.
double KmToOutline(double latitude, double longitude) {
    constexpr double kKmPerDegree = 111.195;
    const double kmPerLongitude = kKmPerDegree * std::cos(latitude * std::numbers::pi / 180);
    double best = INFINITY;
    for (std::size_t r = 0; r < LandRingCount(); ++r) {
        const std::span<const LandVertex> ring = LandRing(r);
        for (std::size_t i = 1; i < ring.size(); ++i) {
            // Each edge is also tried a full turn to either side, so that the 180th meridian is no
            // barrier. Seen from 179.9, an edge at -179.9 moves to 180.1 and is 0.2 degrees away
            // instead of 359.8.
            for (const double turn : {-360.0, 0.0, 360.0}) {
                const double ax = (ring[i - 1].longitude + turn - longitude) * kmPerLongitude;
                const double ay = (ring[i - 1].latitude - latitude) * kKmPerDegree;
                const double bx = (ring[i].longitude + turn - longitude) * kmPerLongitude;
                const double by = (ring[i].latitude - latitude) * kKmPerDegree;
                const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
                // The share of the way from a to b at which the edge comes nearest to the origin,
                // held between the two ends; `length` is the squared length. For a = (-1, 2) and b
                // = (3, 2) it is 4 / 16 = 0.25, which gives the point (0, 2), 2 km away. An edge
                // of no length would divide by zero, so its start is taken.
                const double t =
                    length > 0 ? std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0) : 0;
                best = std::min(best, std::hypot(ax + t * dx, ay + t * dy));
            }
        }
    }
    return best;
}

// Counts the edges that cross the point's latitude west of it; an odd number means inside. A hole
// needs no special care, since its crossing evens out that of the ring around it. Longitudes are
// not wrapped here, so the caller must bring them into -180 to 180 first.
bool InsideOutline(double latitude, double longitude) {
    bool inside = false;
    for (std::size_t r = 0; r < LandRingCount(); ++r) {
        const std::span<const LandVertex> ring = LandRing(r);
        for (std::size_t i = 1; i < ring.size(); ++i) {
            const double x0 = ring[i - 1].longitude, y0 = ring[i - 1].latitude;
            const double x1 = ring[i].longitude, y1 = ring[i].latitude;
            // Testing "above" at both ends counts a vertex at exactly this latitude once: at
            // latitude 10, the edge from 0 to 10 does not cross and the one from 10 to 20 does.
            // Level edges never cross, so the division below can't be by zero.
            if ((y0 > latitude) != (y1 > latitude) &&
                x0 + (latitude - y0) / (y1 - y0) * (x1 - x0) < longitude) {
                inside = !inside;
            }
        }
    }
    return inside;
}

// The seed is fixed, so a failure can be repeated with the same standard library. The
// distributions may draw other numbers in another library, which is why the counts at the end have
// wide bounds.
TEST(LandTest, AgreesWithTestingEveryEdgeAllOverTheWorldAndNearItsCoasts) {
    std::mt19937 random(26);
    std::uniform_real_distribution<double> latitudes(-90, 90), longitudes(-180, 180);
    std::uniform_real_distribution<double> nearby(-0.6, 0.6);
    std::uniform_int_distribution<std::size_t> vertexNumbers(0, LandVertices().size() - 1);
    int onLand = 0, nearCoast = 0, compared = 0;
    while (compared < 2000) {
        // Every other point a little way from a vertex of the outline, where
        // the margin decides.
        double latitude = latitudes(random), longitude = longitudes(random);
        if (compared % 2 == 1) {
            const LandVertex vertex = LandVertices()[vertexNumbers(random)];
            // A latitude must not pass the pole, so it is clamped. The longitude may run past the
            // 180th meridian on purpose: OnLand gets, say, 180.4 as it is, while InsideOutline is
            // given -179.6.
            latitude = std::clamp(vertex.latitude + nearby(random), -90.0, 90.0);
            longitude = vertex.longitude + nearby(random);
        }
        const double km = KmToOutline(latitude, longitude);
        // Within 10 metres of the margin, rounding could tip the two computations to different
        // sides. Such a point is drawn again without being counted, so the halves stay at 1000
        // points each.
        if (std::abs(km - kLandMarginKm) < 0.01) continue;  // too close to call
        const bool inside = InsideOutline(latitude, std::remainder(longitude, 360.0));
        const bool expected = inside || km <= kLandMarginKm;
        ASSERT_EQ(OnLand(latitude, longitude), expected) << latitude << ", " << longitude;
        onLand += expected;
        // Counts the points that are land through the margin alone, lying outside every ring but
        // close to an edge.
        nearCoast += !inside && expected;
        ++compared;
    }
    // Guards the sample itself: agreement would mean little if nearly all points fell on one side,
    // or if few of them depended on the margin.
    EXPECT_GT(onLand, 700);
    EXPECT_LT(onLand, 1500);
    EXPECT_GT(nearCoast, 100) << "points at sea within the margin";
}

// Pairs places with their mirror image in longitude, since a wrong side is what the land test has
// to reveal. The table also fixes what the outline leaves out, such as small islands, and that a
// longitude a full turn on is the same place: 185 - 360 = -175.
TEST(LandTest, CoastsAndTheMarginAroundThem) {
    struct Place {
        const char* name;
        double latitude, longitude;
        bool onLand;
    };
    const Place places[] = {
        {"Zürich", 47.378177, 8.540192, true},
        {"Zürich read west, off Brittany", 47.378177, -8.540192, false},
        {"Sydney, 8 km inside the coast", -33.8568, 151.2153, true},
        {"Sydney read west", -33.8568, -151.2153, false},
        {"Cairo", 30.0444, 31.2357, true},
        {"Reykjavík", 64.1466, -21.9426, true},
        {"Reykjavík read east, in the Gulf of Bothnia 40 km out", 64.1466, 21.9426, false},
        {"Ushuaia", -54.8019, -68.3030, true},
        {"Ushuaia read east", -54.8019, 68.3030, false},
        {"Cape Town harbour", -33.9068, 18.4233, true},
        {"Hilo, Hawaii, a small island of the outline", 19.7071, -155.0885, true},
        {"Valletta: Malta is not in the outline", 35.8989, 14.5146, false},
        {"Palma: nor is Mallorca", 39.5696, 2.6502, false},
        {"Las Palmas: nor the Canaries", 28.1235, -15.4363, false},
        {"Rhodes, 26 km from the outline of Turkey", 36.4341, 28.2176, false},
        {"Bermuda", 32.2949, -64.7814, false},
        {"30 N 40 W", 30, -40, false},
        {"0,0", 0, 0, false},
        {"the Caspian Sea, a hole in Asia", 42, 51, false},
        {"Lake Baikal is too small to be one", 53.5, 108, true},
        {"the South Pole", -90, 0, true},
        {"the North Pole", 90, 0, false},
        {"Chukotka, across the 180th meridian", 66, -175, true},
        {"the same, 360 degrees round", 66, 185, true},
        {"Fiji's sea at the 180th meridian", -17, 180, false},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        EXPECT_EQ(OnLand(place.latitude, place.longitude), place.onLand);
    }
    // Not a number has to come out as "not on land" instead of upsetting the search.
    EXPECT_FALSE(OnLand(NAN, 8)) << "a coordinate that is no number is at no place";
}

// Builds a waypoint as the reader would leave it, with the longitude already signed. `placeKind`
// keeps its default, under which `place` is shown as a line number.
MapPoint Point(double latitude, double longitude, bool readAsWest, std::size_t line = 1,
               std::string name = "X") {
    MapPoint point;
    point.latitude = latitude;
    point.longitude = longitude;
    point.readAsWest = readAsWest;
    point.place = line;
    point.name = std::move(name);
    return point;
}

// A waypoint is flagged only if three things hold: the west rule set its side, it lies at sea, and
// its mirror image in the east lies on land. Zürich at -8.540192 meets all three. Marseille fails
// because -5.3744 is on land in Spain, Valletta because both sides are sea, and "Las Palmas W"
// because the file itself said west.
TEST(MapChecks, FlagOnlyALongitudeTheWestRuleMadeThatBelongsEast) {
    struct Case {
        const char* name;
        double latitude, longitude;
        bool readAsWest;
        bool flagged;
    };
    // Each place as a bare positive longitude (which the west rule makes
    // west) and with its hemisphere written out.
    const Case cases[] = {
        {"Zürich bare", 47.378177, -8.540192, true, true},
        {"Zürich E", 47.378177, 8.540192, false, false},
        {"Sydney bare", -33.8568, -151.2153, true, true},
        {"Sydney E", -33.8568, 151.2153, false, false},
        {"Cairo bare", 30.0444, -31.2357, true, true},
        {"Cairo E", 30.0444, 31.2357, false, false},
        {"Cape Town harbour bare", -33.9068, -18.4233, true, true},
        {"Nicosia (Cyprus) bare", 35.1856, -33.3823, true, true},
        {"Reykjavík bare: west is right", 64.1466, -21.9426, true, false},
        {"Reykjavík W", 64.1466, -21.9426, false, false},
        {"Reykjavík E", 64.1466, 21.9426, false, false},
        {"Ushuaia bare", -54.8019, -68.3030, true, false},
        {"Ushuaia E", -54.8019, 68.3030, false, false},
        {"Hilo bare", 19.7071, -155.0885, true, false},
        {"Hilo E", 19.7071, 155.0885, false, false},
        {"Marseille bare: west is in Spain, on land", 43.2951, -5.3744, true, false},
        {"Valletta bare: at sea both ways", 35.8989, -14.5146, true, false},
        {"Palma bare: west is on land", 39.5696, -2.6502, true, false},
        {"Rhodes bare: at sea both ways", 36.4341, -28.2176, true, false},
        {"Rhodes E", 36.4341, 28.2176, false, false},
        {"Las Palmas W", 28.1235, -15.4363, false, false},
        {"Bermuda W", 32.2949, -64.7814, false, false},
        {"30 N 40 W", 30, -40, false, false},
        // Bare, these are read west and their east lies in Libya, Afghanistan
        // and Arabia: the check cannot know the file meant the islands.
        {"Las Palmas bare", 28.1235, -15.4363, true, true},
        {"Bermuda bare", 32.2949, -64.7814, true, true},
        {"30 N 40 bare", 30, -40, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MapPoint point = Point(c.latitude, c.longitude, c.readAsWest);
        // The span covers the one local point and does not copy it. The check of a single position
        // must agree with the check of a list, so both are asked in each case.
        const std::vector<MapFinding> findings = CheckMapPoints(std::span(&point, 1));
        if (c.flagged) {
            EXPECT_EQ(findings, (std::vector<MapFinding>{{0, MapProblem::EastMeant}}));
            EXPECT_EQ(CheckMapPoint(c.latitude, c.longitude, c.readAsWest), MapProblem::EastMeant);
        } else {
            EXPECT_TRUE(findings.empty());
            EXPECT_EQ(CheckMapPoint(c.latitude, c.longitude, c.readAsWest), std::nullopt);
        }
    }
}

// Zero is compared by value, so -0.0 counts in either coordinate, and it makes no difference
// whether the west rule was at work. Both coordinates must be zero: 0,1 is left alone.
TEST(MapChecks, FindEachPointAtZeroWhateverItsRule) {
    const std::vector<MapPoint> points = {
        Point(0, 0, false, 1),    Point(47.378177, 8.540192, false, 2),
        Point(0, -0.0, true, 3),  Point(0, 1, true, 4),
        Point(-0.0, 0, false, 5),
    };
    EXPECT_EQ(CheckMapPoints(points),
              (std::vector<MapFinding>{
                  {0, MapProblem::AtZero}, {2, MapProblem::AtZero}, {4, MapProblem::AtZero}}));
}

TEST(MapChecks, ReportTheIndexOfEachPointInTheListsOrder) {
    const std::vector<MapPoint> points = {
        Point(47.378177, -8.540192, true, 3), Point(64.1466, -21.9426, true, 4),
        Point(-33.8568, -151.2153, true, 7), Point(0, 0, false, 9)};
    EXPECT_EQ(CheckMapPoints(points), (std::vector<MapFinding>{{0, MapProblem::EastMeant},
                                                               {2, MapProblem::EastMeant},
                                                               {3, MapProblem::AtZero}}));
    EXPECT_TRUE(CheckMapPoints({}).empty());
}

TEST(MapChecks, WarningsNameTheLineOrTheWaypointAndTheName) {
    MapPoint zurich = Point(47.378177, -8.540192, true, 3, "Zürich HB");
    EXPECT_EQ(MapFindingText(zurich, MapProblem::EastMeant),
              "line 3 \"Zürich HB\": in the sea as read (west); read as east it lies on land: "
              "was east meant?");
    const MapPoint x = Point(0, 0, false, 5, "X");
    EXPECT_EQ(MapFindingText(x, MapProblem::AtZero),
              "line 5 \"X\" is at 0,0, where a coordinate that could not be read is stored");
    // The same waypoint is now placed by its number instead of its line, which may change only the
    // start of the text.
    zurich.placeKind = PlaceKind::Waypoint;
    zurich.place = 12;
    EXPECT_EQ(MapFindingText(zurich, MapProblem::EastMeant),
              "waypoint 12 \"Zürich HB\": in the sea as read (west); read as east it lies on "
              "land: was east meant?");
    EXPECT_EQ(PlaceText(zurich), "waypoint 12 \"Zürich HB\"");
}

}  // namespace
}  // namespace zentrip::map
