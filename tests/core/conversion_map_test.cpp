// The checks against the map that every conversion makes, and the map it
// keeps when asked.
#include "convert/conversion_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/conversion_job.h"
#include "gpx/gpx_reader.h"
#include "platform/file_lookup.h"
#include "support/pdb_bytes.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"

namespace zentrip {
namespace {

using map::MapFinding;
using map::MapPoint;
using map::MapProblem;
using map::PlaceKind;
using testing::DatabaseBytes;
using testing::ReadBytes;
using testing::RecordBytes;
using testing::ScriptedMessageBoxes;
using testing::TempFolder;
using testing::Unscripted;

constexpr const char* kAtZero = "is at 0,0, where a coordinate that could not be read is stored";
constexpr const char* kEastMeant =
    "in the sea as read (west); read as east it lies on land: was east meant?";

// Waypoints at 0,0 and near it, in text: only the one at exactly 0,0 (a
// negative zero too) is flagged. Line 2 is blank.
constexpr std::string_view kText =
    "Zürich HB,N 47.378177,E 8.540192,station\n"
    "\n"
    "Null Island,0,0,lost\n"
    "On the equator,0,E 5,\n"
    "On the meridian,5,0,\n"
    "Minus zero,-0,-0.0,\n";

std::string TextDatabase() {
    return DatabaseBytes({RecordBytes("Z\xfcrich HB", 47.378177, 8.540192, "station"),
                          RecordBytes("Null Island", 0, 0, "lost"),
                          RecordBytes("On the equator", 0, 5, ""),
                          RecordBytes("Minus zero", -0.0, 0, "")});
}

class ConversionMapTest : public ::testing::Test {
  protected:
    ConversionResult Run(const std::string& input, std::optional<std::string> output,
                         Telling telling = Telling::Messages, bool keepMap = false) {
        ConversionOptions options;
        options.keepMap = keepMap;
        const ConversionJob job{folder.File(input),
                                output ? std::optional(folder.File(*output)) : std::nullopt,
                                input,
                                Direction::Guess,
                                {},
                                options,
                                telling};
        return RunConversion(job, {boxes, files, {}, {}});
    }

    static std::vector<ConversionMessage> OnTheMap(const ConversionResult& result) {
        std::vector<ConversionMessage> found;
        for (const ConversionMessage& message : result.messages)
            if (message.kind == MessageKind::OnTheMap) found.push_back(message);
        return found;
    }

    TempFolder folder;
    ScriptedMessageBoxes boxes{Unscripted::Decline};
    SystemFileLookup files;
};

// A text's and a GPX file's points are named by their lines, as the readers
// name theirs; a database's by their waypoint numbers, in the text. The
// warnings are warnings, whichever way the conversion tells.
TEST_F(ConversionMapTest, EveryConversionWarnsOfAPointAtZeroWithItsPlace) {
    folder.Write("trip.csv", kText);
    folder.Write("trip.pdb", TextDatabase());
    folder.Write("trip.gpx",
                 "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n"
                 "<wpt lat=\"46.9\" lon=\"7.4\"><name>Bern</name></wpt>\n"
                 "<wpt lat=\"0\" lon=\"0\">\n  <name>Null Island</name>\n</wpt>\n</gpx>\n");
    const std::vector<ConversionMessage> ofText = {
        {MessageKind::OnTheMap, 3, 0, "Null Island", kAtZero},
        {MessageKind::OnTheMap, 6, 0, "Minus zero", kAtZero}};
    const std::vector<ConversionMessage> ofDatabase = {
        {MessageKind::OnTheMap, 0, 0, {}, std::string("waypoint 2 \"Null Island\" ") + kAtZero},
        {MessageKind::OnTheMap, 0, 0, {}, std::string("waypoint 4 \"Minus zero\" ") + kAtZero}};
    // Columns a heading names are read by a reader of their own; its second
    // point has a name cut, which takes it past the quiet path.
    folder.Write("columns.csv", "\nlon,lat,name\n0,0,Null Island\n8.5,47.4,Zurich\n0,0," +
                                    std::string(40, 'x') + "\n");
    // Its bare 8.5 is read as west, in the sea; east it is on land.
    const std::vector<ConversionMessage> ofColumns = {
        {MessageKind::OnTheMap, 3, 0, "Null Island", kAtZero},
        {MessageKind::OnTheMap, 4, 0, "Zurich", kEastMeant},
        {MessageKind::OnTheMap, 5, 0, std::string(29, 'x'), kAtZero}};
    const std::vector<ConversionMessage> ofGpx = {
        {MessageKind::OnTheMap, 4, 0, "Null Island", kAtZero}};
    struct Case {
        std::string input;
        std::optional<std::string> output;
        Telling telling;
        std::vector<ConversionMessage> expected;
    };
    std::vector<Case> cases = {
        {"trip.csv", "out.pdb", Telling::Messages, ofText},
        {"trip.csv", std::nullopt, Telling::Messages, ofText},
        {"trip.csv", "out.gpx", Telling::Messages, ofText},
        {"trip.csv", "out.pdb", Telling::Boxes, ofText},
        {"columns.csv", std::nullopt, Telling::Messages, ofColumns},
        {"trip.pdb", "out.csv", Telling::Messages, ofDatabase},
        {"trip.pdb", std::nullopt, Telling::Messages, ofDatabase},
        {"trip.pdb", "out.gpx", Telling::Boxes, ofDatabase},
    };
    if (CanReadGpx()) {
        cases.push_back({"trip.gpx", "out.pdb", Telling::Messages, ofGpx});
        cases.push_back({"trip.gpx", "out.pdb", Telling::Boxes, ofGpx});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " into " + c.output.value_or("a check") +
                     (c.telling == Telling::Boxes ? " in boxes" : ""));
        std::filesystem::remove_all(folder.path() / "out.pdb");
        std::filesystem::remove_all(folder.path() / "out.csv");
        std::filesystem::remove_all(folder.path() / "out.gpx");
        const ConversionResult result = Run(c.input, c.output, c.telling);
        EXPECT_TRUE(result.converted);
        EXPECT_EQ(OnTheMap(result), c.expected);
        EXPECT_EQ(result.Problems(), 0u);
        EXPECT_FALSE(result.map) << "kept only when asked";
    }
}

// A longitude that the west rule made west is questioned when its point
// lies in the sea and its east reading on land: the spreadsheet of signed
// degrees under West, by either way of telling; not under Signed, not with
// E written, and not for an island the outline lacks.
TEST_F(ConversionMapTest, ALongitudeReadAsWestIsQuestionedWhenEastLiesOnLand) {
    folder.Write("signed.csv",
                 "Name,Latitude,Longitude\n"
                 "Zürich HB,47.378177,8.540192\n"
                 "Sydney,-33.8568,151.2153\n"
                 "Reykjavík,64.1466,-21.9426\n"
                 "Valletta,35.8989,14.5146\n"
                 "Mid-Atlantic,N 30,W 40\n");
    folder.Write("marked.csv", "Zürich HB,N 47.378177,E 8.540192\nSydney,S 33.8568,E 151.2153\n");
    const std::vector<ConversionMessage> flagged = {
        {MessageKind::OnTheMap, 2, 0, "Zürich HB", kEastMeant},
        {MessageKind::OnTheMap, 3, 0, "Sydney", kEastMeant}};
    struct Case {
        std::string input;
        LongitudeRule rule;
        Telling telling;
        std::vector<ConversionMessage> expected;
    };
    const std::vector<Case> cases = {
        {"signed.csv", LongitudeRule::West, Telling::Messages, flagged},
        {"signed.csv", LongitudeRule::West, Telling::Boxes, flagged},
        {"signed.csv", LongitudeRule::Signed, Telling::Messages, {}},
        {"marked.csv", LongitudeRule::West, Telling::Messages, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + (c.rule == LongitudeRule::West ? " west" : " signed") +
                     (c.telling == Telling::Boxes ? " in boxes" : ""));
        std::filesystem::remove_all(folder.path() / "out.pdb");
        ConversionOptions options;
        options.keepMap = true;
        const ConversionJob job{folder.File(c.input),
                                folder.File("out.pdb"),
                                c.input,
                                Direction::Guess,
                                {Delimiter::Comma, c.rule},
                                options,
                                c.telling};
        const ConversionResult result = RunConversion(job, {boxes, files, {}, {}});
        EXPECT_TRUE(result.converted);
        EXPECT_EQ(OnTheMap(result), c.expected);
        ASSERT_TRUE(result.map);
        EXPECT_EQ(result.map->findings.size(), c.expected.size());
        for (const MapFinding& finding : result.map->findings) {
            EXPECT_EQ(finding.problem, MapProblem::EastMeant);
            EXPECT_TRUE(result.map->points[finding.point].readAsWest);
        }
    }
}

// Asked to, the job keeps every point read, its name in UTF-8 and its
// place, with the findings pointing into them.
TEST_F(ConversionMapTest, KeepsThePointsReadAndTheirFindingsWhenAsked) {
    folder.Write("trip.csv", kText);
    folder.Write("trip.pdb", TextDatabase());
    const ConversionResult ofText = Run("trip.csv", std::nullopt, Telling::Messages, true);
    ASSERT_TRUE(ofText.map);
    const std::vector<MapPoint> textPoints = {
        {47.378177, 8.540192, 1, PlaceKind::Line, "Zürich HB", false},
        {0, 0, 3, PlaceKind::Line, "Null Island", false},
        {0, 5, 4, PlaceKind::Line, "On the equator", false},
        {5, 0, 5, PlaceKind::Line, "On the meridian", false},
        {-0.0, -0.0, 6, PlaceKind::Line, "Minus zero", false}};
    ASSERT_EQ(ofText.map->points.size(), textPoints.size());
    for (std::size_t i = 0; i < textPoints.size(); ++i) {
        SCOPED_TRACE(textPoints[i].name);
        const MapPoint& point = ofText.map->points[i];
        EXPECT_EQ(point.latitude, textPoints[i].latitude);
        EXPECT_EQ(point.longitude, textPoints[i].longitude);
        EXPECT_EQ(point.place, textPoints[i].place);
        EXPECT_EQ(point.placeKind, PlaceKind::Line);
        EXPECT_EQ(point.name, textPoints[i].name);
        EXPECT_FALSE(point.readAsWest);
    }
    EXPECT_EQ(ofText.map->findings,
              (std::vector<MapFinding>{{1, MapProblem::AtZero}, {4, MapProblem::AtZero}}));

    const ConversionResult ofDatabase = Run("trip.pdb", "back.csv", Telling::Messages, true);
    ASSERT_TRUE(ofDatabase.map);
    ASSERT_EQ(ofDatabase.map->points.size(), 4u);
    EXPECT_EQ(ofDatabase.map->points[0].name, "Zürich HB");
    EXPECT_EQ(ofDatabase.map->points[3].place, 4u);
    EXPECT_EQ(ofDatabase.map->points[3].placeKind, PlaceKind::Waypoint);
    EXPECT_EQ(ofDatabase.map->findings,
              (std::vector<MapFinding>{{1, MapProblem::AtZero}, {3, MapProblem::AtZero}}));
}

// An input refused by its errors gives no map and no warning of the map,
// even where its points before the error were at 0,0. (The window's boxes
// store a rejected coordinate as 0 and go on.)
TEST_F(ConversionMapTest, AnInputRefusedByItsErrorsIsNotChecked) {
    folder.Write("bad.csv", "Null Island,0,0\nBroken,N 91,E 1\n");
    folder.Write("bad.pdb", DatabaseBytes({RecordBytes("Null Island", 0, 0, ""),
                                           RecordBytes("Far", 200, 0, "")}));
    struct Case {
        std::string input;
        std::string output;
        Telling telling;
    };
    for (const Case& c : std::vector<Case>{{"bad.csv", "out.pdb", Telling::Messages},
                                           {"bad.pdb", "out.csv", Telling::Messages},
                                           {"bad.pdb", "out.csv", Telling::Boxes}}) {
        SCOPED_TRACE(c.input);
        const ConversionResult result = Run(c.input, c.output, c.telling, true);
        EXPECT_FALSE(result.converted);
        EXPECT_GT(result.Problems(), 0u);
        EXPECT_TRUE(OnTheMap(result).empty());
        EXPECT_FALSE(result.map);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / c.output));
    }
}

// Read leniently, a line whose coordinates could not be read is stored at
// 0,0 and told as a problem once: the map flags it without a second warning.
TEST_F(ConversionMapTest, APointStoredAtZeroAfterItsProblemIsNotWarnedAboutTwice) {
    folder.Write("bad.csv", "Broken,N 91,E 181\nNull Island,0,0\n");
    const ConversionJob job{folder.File("bad.csv"),
                            std::nullopt,
                            "bad.csv",
                            Direction::Guess,
                            {},
                            ConversionOptions{true, false, std::nullopt, false, true},
                            Telling::Messages};
    const ConversionResult result = RunConversion(job, {boxes, files, {}, {}});
    EXPECT_TRUE(result.converted);
    EXPECT_EQ(result.Problems(), 2u);
    EXPECT_EQ(
        OnTheMap(result),
        (std::vector<ConversionMessage>{{MessageKind::OnTheMap, 2, 0, "Null Island", kAtZero}}));
    ASSERT_TRUE(result.map);
    EXPECT_EQ(result.map->findings,
              (std::vector<MapFinding>{{0, MapProblem::AtZero}, {1, MapProblem::AtZero}}));
}

// The window's conversions keep their map as the last one, or none.
TEST_F(ConversionMapTest, TheWindowsConversionsKeepTheLastMap) {
    folder.Write("trip.csv", kText);
    const auto run = [&](const std::string& input) {
        const ConversionJob job{
            folder.File(input), folder.File("out.pdb"), input, Direction::Guess, {}, {},
            Telling::Boxes};
        return RunConversionForMap(job, {boxes, files, {}, {}});
    };
    EXPECT_TRUE(run("trip.csv").converted);
    ASSERT_EQ(LastConversionMap().points.size(), 5u);
    EXPECT_EQ(LastConversionMap().points[2].name, "On the equator");
    EXPECT_EQ(LastConversionMap().findings.size(), 2u);
    EXPECT_FALSE(run("missing.csv").converted);
    EXPECT_TRUE(LastConversionMap().points.empty());
    EXPECT_TRUE(LastConversionMap().findings.empty());
}

// The SVG map replaces an old file only after Yes, whole.
TEST_F(ConversionMapTest, WritesTheSvgMapAfterTheQuestionBeforeReplacing) {
    const ConversionMap map{{{47.378177, 8.540192, 1, PlaceKind::Line, "Zürich HB", false},
                             {0, 0, 2, PlaceKind::Line, "Null Island", false}},
                            {{1, MapProblem::AtZero}}};
    const std::string path = folder.Write("map.svg", "old\n");
    const Box question{"Destination file map.svg already exist!  Overwrite?", Buttons::YesNo,
                       Icon::None, "Confirmation", Answer::No};
    ScriptedMessageBoxes answered;
    answered.Expect(question, Answer::No).Expect(question, Answer::Yes);
    std::string why = "stale";
    EXPECT_FALSE(WriteMapSvg(map, path, answered, files, false, why));
    EXPECT_EQ(why, "") << "the user kept the old file";
    EXPECT_EQ(ReadBytes(path), "old\n");
    EXPECT_TRUE(WriteMapSvg(map, path, answered, files, false, why));
    const std::string svg = ReadBytes(path);
    EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 80);
    EXPECT_NE(svg.find("<title>Zürich HB: 47.378177, 8.540192</title>"), std::string::npos);
    EXPECT_NE(svg.find("<title>Null Island: 0.000000, 0.000000</title>"), std::string::npos);

    const std::string intoNothing = folder.File("no such folder/map.svg");
    EXPECT_FALSE(WriteMapSvg(map, intoNothing, answered, files, false, why));
    EXPECT_NE(why, "");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "no such folder"));
}

}  // namespace
}  // namespace zentrip
