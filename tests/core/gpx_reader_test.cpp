#include "gpx/gpx_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "gpx/gpx_files.h"
#include "gpx/gpx_text.h"
#include "input_bytes.h"
#include "paths/paths.h"
#include "platform/input_file.h"
#include "platform/parallel_work.h"
#include "platform/utf8_path.h"
#include "shared_values.h"
#include "support/listed_records.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "text/message_text.h"
#include "waypoints/field_warnings.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {
namespace {

using testing::ScriptedMessageBoxes;
using testing::TempFolder;

std::string Fixture(std::string_view name) {
    return std::string(ZENTRIP_TEST_DATA_DIR) + "/gpx/" + std::string(name);
}

using Waypoint = testing::ListedRecord;
using testing::Unpadded;

std::vector<std::string> Texts(const std::vector<SourceMessage>& messages) {
    std::vector<std::string> texts;
    for (const SourceMessage& message : messages) texts.push_back(message.Text());
    return texts;
}

// Reads a fixture, naming it by its file name in messages.
GpxReadReport ReadFixture(std::string_view name, bool routes) {
    std::ifstream in(PathFromUtf8(Fixture(name)), std::ios::binary);
    EXPECT_TRUE(in) << name;
    return ReadGpxWaypoints(in, std::string(name), routes);
}

struct FixtureCase {
    const char* file;
    bool routes;
    std::vector<Waypoint> waypoints;  // expected when there are no errors
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// Windows-1252 texts, as the list holds them.
const std::string kCafe = "Caf\xE9 & Bar, open late   at night";
const std::string kGeneve = "Gen\xE8ve \x80";

TEST(GpxReader, ReadsTheFixturesAsRealProgramsWriteThem) {
    const std::vector<FixtureCase> cases = {
        {"gpx11_default_namespace.gpx",
         false,
         {{"Golden Gate Bridge", 37.819833333333335, -122.4785, "North tower viewpoint"},
          {"Cairo Egypt", -30.05, 31.25, ""}},
         {},
         {}},
        {"gpx10_routes_tracks.gpx",
         false,
         {{"Eiffel Tower", 48.8584, 2.2945, "Paris"}, {"Arc de Triomphe", 48.8738, 2.295, ""}},
         {},
         {"gpx10_routes_tracks.gpx:8: 2 tracks skipped: a PDB file holds waypoints only",
          "gpx10_routes_tracks.gpx:4: 1 route skipped (--routes adds their points)"}},
        {"gpx10_routes_tracks.gpx",
         true,
         {{"Eiffel Tower", 48.8584, 2.2945, "Paris"},
          {"Arc de Triomphe", 48.8738, 2.295, ""},
          {"Louvre", 48.8606, 2.3376, "Museum"},
          {"Notre-Dame", 48.853, 2.3499, ""}},
         {},
         {"gpx10_routes_tracks.gpx:8: 2 tracks skipped: a PDB file holds waypoints only"}},
        {"prefixed_namespace.gpx", false, {{"Big Ben", 51.5007, -0.1246, "Clock tower"}}, {}, {}},
        {"cdata_entities.gpx",
         false,
         {{"Fish & <Chips>", 45.5, -73.5, kCafe},
          {"  two  blanks  ", 0, 0, "Krak\xF3w, ??"},
          {"A name far longer than the tw", 1.5, 2.5, ""}},
         {},
         {"cdata_entities.gpx:9: notes \"Krak\xC3\xB3w, \xE6\x9D\xB1\xE4\xBA\xAC\" holds "
          "characters that Windows-1252 can not hold; each became \"?\"",
          // Shown up to 60 characters, with the length of the whole name.
          "cdata_entities.gpx:13: name \"A name far longer than the twenty-nine characters a "
          "field ho\xE2\x80\xA6\" (63 characters) cut to 29 characters"}},
        {"windows1252_encoding.gpx", false, {{kGeneve, 46.2, 6.15, ""}}, {}, {}},
        {"malformed.gpx", false, {}, {"malformed.gpx:3:36: XML error: mismatched tag"}, {}},
        {"not_gpx_root.gpx",
         false,
         {},
         {"not_gpx_root.gpx:2: the root element is <kml>, not <gpx>"},
         {}},
        {"bad_waypoints.gpx",
         false,
         {},
         {"bad_waypoints.gpx:3: <wpt> without a lat attribute",
          "bad_waypoints.gpx:4: <wpt> without a lon attribute",
          "bad_waypoints.gpx:5: lat \"1e1\" is not a plain decimal number",
          "bad_waypoints.gpx:6: lat \"12,5\" is not a plain decimal number",
          "bad_waypoints.gpx:7: lat \"N 12\" is not a plain decimal number",
          "bad_waypoints.gpx:7: lon \".\" is not a plain decimal number",
          "bad_waypoints.gpx:8: lat 90.5 is beyond \xC2\xB1"
          "90",
          "bad_waypoints.gpx:9: lon -180.000001 is beyond \xC2\xB1"
          "180"},
         {}},
        {"empty.gpx", false, {}, {"empty.gpx:1:1: XML error: no element found"}, {}},
        {"external_entity.gpx", false, {{"xy", 1, 2, ""}}, {}, {}},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.routes ? " with routes" : ""));
        const GpxReadReport report = ReadFixture(c.file, c.routes);
        EXPECT_EQ(Texts(report.errors), c.errors);
        EXPECT_EQ(Texts(report.warnings), c.warnings);
        EXPECT_EQ(testing::ListedRecords(), c.waypoints);
        for (std::size_t n = 1; n <= waypoints::RecordCount(); ++n) {
            EXPECT_EQ(waypoints::Name(n).size(), static_cast<std::size_t>(G_NameLength));
            EXPECT_EQ(waypoints::Notes(n).size(), static_cast<std::size_t>(G_NotesLength));
        }
    }
}

TEST(GpxReader, RefusesABillionLaughsByExpatsAmplificationLimit) {
    const GpxReadReport report = ReadFixture("billion_laughs.gpx", false);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].line, 15u);
    EXPECT_EQ(report.errors[0].reason,
              "XML error: its entities expand to far more text than the file holds; refused as "
              "an entity-expansion (billion laughs) attack");
    EXPECT_EQ(waypoints::RecordCount(), 0u);
}

TEST(GpxReader, ReadsChunkBordersAndLongFilesAlike) {
    // Waypoints enough to span many chunks, each name at a different offset.
    std::string gpx = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    constexpr int kCount = 5000;
    for (int i = 1; i <= kCount; ++i)
        gpx += "<wpt lat=\"" + std::to_string(i % 90) + ".25\" lon=\"-" + std::to_string(i % 180) +
               ".5\"><name>P&amp;" + std::to_string(i) + "</name><desc>" +
               std::string(static_cast<std::size_t>(i % 97), 'd') + "</desc></wpt>\n";
    gpx += "</gpx>\n";
    std::istringstream in(gpx);
    const GpxReadReport report = ReadGpxWaypoints(in, "long.gpx", false);
    EXPECT_TRUE(report.errors.empty());
    ASSERT_EQ(waypoints::RecordCount(), static_cast<std::size_t>(kCount));
    for (int i : {1, 1000, 2345, kCount}) {
        const auto n = static_cast<std::size_t>(i);
        EXPECT_EQ(Unpadded(waypoints::Name(n)), "P&" + std::to_string(i));
        EXPECT_EQ(waypoints::Latitude(n), (i % 90) + 0.25);
        EXPECT_EQ(waypoints::Longitude(n), -((i % 180) + 0.5));
        EXPECT_EQ(Unpadded(waypoints::Notes(n)),
                  std::string(static_cast<std::size_t>(i % 97), 'd'));
    }
}

// A piece of a field as a GPX file may write it, and the text it stands for.
struct FieldPiece {
    std::string xml;
    std::string text;  // UTF-8
};

// The ways of writing text in XML: entities, character references, CDATA,
// letters beyond ASCII as they are, white space that makes a field more
// than one line (a CR LF is read as a line feed, a CR reference as itself).
const std::vector<FieldPiece>& FieldPieces() {
    static const std::vector<FieldPiece> pieces = {
        {"Peak", "Peak"},
        {" and on", " and on"},
        {"&amp;", "&"},
        {"&lt;b&gt;", "<b>"},
        {"&quot;q&apos;", "\"q'"},
        {"<![CDATA[a < b & c]]>", "a < b & c"},
        {"<![CDATA[]]>", ""},
        {"&#233;", "\xC3\xA9"},
        {"&#xE9;t&#xe9;", "\xC3\xA9t\xC3\xA9"},
        {"&#x20AC;", "\xE2\x82\xAC"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"Gen\xC3\xA8ve", "Gen\xC3\xA8ve"},
        {"\xE2\x80\x9CK\xC3\xB6ln\xE2\x80\x9D \xE2\x80\x93",
         "\xE2\x80\x9CK\xC3\xB6ln\xE2\x80\x9D \xE2\x80\x93"},
        {"\xE6\x9D\xB1", "\xE6\x9D\xB1"},
        {" ", " "},
        {"  ", "  "},
        {"\n    ", "\n    "},
        {"\r\n", "\n"},
        {"&#13;", "\r"},
        {"\t", "\t"},
        {"&#9;", "\t"},
    };
    return pieces;
}

// A field of `count` random pieces, after `first` when it is not empty;
// without CDATA sections unless `cdata`.
FieldPiece RandomField(std::mt19937& random, std::size_t count, const FieldPiece& first = {},
                       bool cdata = true) {
    FieldPiece field = first;
    const std::vector<FieldPiece>& pieces = FieldPieces();
    for (std::size_t i = 0; i < count; ++i) {
        const FieldPiece* chosen = &pieces[random() % pieces.size()];
        while (!cdata && chosen->xml.starts_with("<![CDATA["))
            chosen = &pieces[random() % pieces.size()];
        const FieldPiece& piece = *chosen;
        field.xml += piece.xml;
        field.text += piece.text;
    }
    return field;
}

// Generated GPX of many waypoints, each name and notes written in random
// ways, notes often longer than the record holds; the file spans several
// of the chunks it is parsed in. Read from a stream and from bytes in
// memory, its records and warnings are those of the character-by-character
// conversion of each field's text, cut to the record's widths.
TEST(GpxReader, ReadsFieldsAsTheirTextConvertedCharacterByCharacter) {
    std::mt19937 random(20261225);
    const std::string path = "generated.gpx";
    std::string gpx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    std::vector<Waypoint> expected;
    std::vector<std::string> warnings;
    gpx::FieldBuffers buffers;
    // The record's text of a field, with the warnings its conversion gives.
    const auto convert = [&](const std::string& text, std::size_t width, const char* what,
                             std::size_t line) {
        const gpx::FieldText field = gpx::ConvertFieldByCharacter(text, buffers);
        const std::string quoted = std::string(what) + " " + QuotedText(field.oneLine);
        const std::string prefix = path + ":" + std::to_string(line) + ": ";
        if (field.replaced)
            warnings.push_back(prefix + waypoints::ReplacedCharactersWarning(quoted));
        if (field.windows1252.size() >= width)
            warnings.push_back(prefix + waypoints::CutWarning(quoted, width - 1));
        return std::string(field.windows1252.substr(0, width - 1));
    };
    constexpr int kCount = 4000;
    std::size_t lines = 2;
    for (int i = 1; i <= kCount; ++i) {
        // Each waypoint's lines are counted once, as it is added.
        const std::size_t line = 1 + lines;
        const FieldPiece name = RandomField(random, 1 + random() % 8);
        const FieldPiece notes = RandomField(random, random() % 90, {"Notes", "Notes"});
        char latitude[16], longitude[16];
        std::snprintf(latitude, sizeof latitude, "%.2f",
                      static_cast<int>(random() % 17999) / 100.0 - 89.99);
        std::snprintf(longitude, sizeof longitude, "%.3f",
                      -static_cast<int>(random() % 36000) / 200.0);
        const std::string coordinates =
            std::string("lat=\"") + latitude + "\" lon=\"" + longitude + "\"";
        const std::string waypoint = "  <wpt " + coordinates + ">\n    <name>" + name.xml +
                                     "</name>\n    <cmt>" + RandomField(random, 3).xml +
                                     "</cmt>\n    <desc>" + notes.xml + "</desc>\n  </wpt>\n";
        lines += static_cast<std::size_t>(std::count(waypoint.begin(), waypoint.end(), '\n'));
        gpx += waypoint;
        const std::string recordName = convert(name.text, G_NameLength, "name", line);
        expected.push_back({recordName, std::strtod(latitude, nullptr),
                            std::strtod(longitude, nullptr),
                            convert(notes.text, G_NotesLength, "notes", line)});
    }
    gpx += "</gpx>\n";
    ASSERT_GT(gpx.size(), 3u * 1024 * 1024 / 2);

    std::istringstream in(gpx);
    const GpxReadReport fromStream = ReadGpxWaypoints(in, path, false);
    EXPECT_TRUE(fromStream.errors.empty());
    EXPECT_EQ(testing::ListedRecords(), expected);
    EXPECT_EQ(Texts(fromStream.warnings), warnings);

    const GpxReadReport fromBytes = ReadGpxWaypoints(InputBytes::Borrowed(gpx), path, false);
    EXPECT_TRUE(fromBytes.errors.empty());
    EXPECT_EQ(testing::ListedRecords(), expected);
    EXPECT_EQ(Texts(fromBytes.warnings), warnings);
}

// Bytes in memory are read as a stream of them is, errors and all, and the
// file they were mapped from is read whole though its pages are given back
// on the way.
TEST(GpxReader, ReadsBytesInMemoryAsAStreamOfThem) {
    TempFolder folder;
    std::string many = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    for (int i = 1; i <= 20000; ++i)
        many += "<wpt lat=\"1.5\" lon=\"" + std::to_string(i % 180) + "\"><name>W" +
                std::to_string(i) + "</name><desc>" +
                std::string(static_cast<std::size_t>(i % 200), 'n') + "</desc></wpt>\n";
    many += "</gpx>\n";
    const std::string documents[] = {
        many,
        many.substr(0, many.size() - 3),
        "",
        "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"x\" lon=\"1\"/>\n"
        "<rte><rtept lat=\"1\" lon=\"2\"/></rte><trk/></gpx>",
    };
    for (const std::string& document : documents) {
        for (const bool routes : {false, true}) {
            SCOPED_TRACE(document.substr(0, 80) + (routes ? " with routes" : ""));
            std::istringstream in(document);
            const GpxReadReport fromStream = ReadGpxWaypoints(in, "a.gpx", routes);
            const std::vector<Waypoint> records = testing::ListedRecords();

            InputFile file;
            InputBytes bytes;
            ASSERT_FALSE(file.Open(PathFromUtf8(folder.Write("a.gpx", document))));
            ASSERT_FALSE(file.ReadAll(bytes));
            const GpxReadReport fromBytes = ReadGpxWaypoints(bytes, "a.gpx", routes);
            EXPECT_EQ(fromBytes.errors, fromStream.errors);
            EXPECT_EQ(fromBytes.warnings, fromStream.warnings);
            EXPECT_EQ(testing::ListedRecords(), records);
            // The bytes given back read as they did.
            EXPECT_EQ(bytes.view(), document);
        }
    }
}

// What a reading gave, as text.
struct ReadResult {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<Waypoint> records;
    friend bool operator==(const ReadResult&, const ReadResult&) = default;
};

// Reads `gpx` from bytes in memory with at most `threads` threads.
ReadResult ReadOnThreads(const std::string& gpx, bool routes, std::size_t threads) {
    const ThreadLimit limit(threads);
    const GpxReadReport report = ReadGpxWaypoints(InputBytes::Borrowed(gpx), "pieces.gpx", routes);
    return {Texts(report.errors), Texts(report.warnings), testing::ListedRecords()};
}

// Reads `gpx` from bytes in memory in pieces of about `pieceBytes` on four
// threads.
ReadResult ReadInPieces(const std::string& gpx, bool routes, std::size_t pieceBytes) {
    const ThreadLimit limit(4);
    const GpxReadReport report =
        ReadGpxWaypointsInPieces(InputBytes::Borrowed(gpx), "pieces.gpx", routes, pieceBytes);
    return {Texts(report.errors), Texts(report.warnings), testing::ListedRecords()};
}

// Small files cut into pieces of a few bytes, wherever a line begins with
// <wpt, read as they do in one: the fixtures, and files whose lines begin
// with <wpt inside comments, CDATA, tags and other elements.
TEST(GpxReader, ReadsSmallFilesCutIntoTinyPiecesAsInOne) {
    std::vector<std::string> files;
    for (const char* name :
         {"gpx11_default_namespace.gpx", "gpx10_routes_tracks.gpx", "prefixed_namespace.gpx",
          "cdata_entities.gpx", "windows1252_encoding.gpx", "malformed.gpx", "not_gpx_root.gpx",
          "bad_waypoints.gpx", "empty.gpx", "external_entity.gpx", "twelve_errors.gpx"}) {
        std::ifstream in(PathFromUtf8(Fixture(name)), std::ios::binary);
        ASSERT_TRUE(in) << name;
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string root = "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    const std::string waypoint = "<wpt lat=\"1\" lon=\"2\"><name>w</name></wpt>\n";
    const std::string lines =
        waypoint + " <wpt lat=\"3\" lon=\"4\"/>\n\t<wpt\nlat=\"5\" lon=\"6\"/>\n";
    for (const std::string& inside : std::vector<std::string>{
             "<!--\n" + lines + "-->",
             "<wpt lat=\"1\" lon=\"2\"><desc><![CDATA[\n" + lines + "]]></desc></wpt>",
             std::string("<wpt lat=\"1\" lon=\"2\" name=\"\n<wpt\"/>"),
             "<rte>\n" + lines + "</rte>", "<trk>\n" + lines + "</trk>", "<?pi\n" + lines + "?>",
             "</gpx>\n" + lines, "<wpt lat=\"1\" lon=\"2\">\n" + lines + "</wpt>", lines + "</rte>",
             lines + "<wpt lat=\"x\" lon=\"1\"/>"})
        files.push_back(root + waypoint + waypoint + inside + "\n" + lines + waypoint + "</gpx>\n");
    // Entities that expand to far more than the file holds, but within
    // what any piece would be allowed: refused, as expat counts the file.
    std::string expanding =
        "<!DOCTYPE gpx [<!ENTITY e \"" + std::string(2000, 'e') + "\">]>\n" + root;
    for (int i = 0; i < 100; ++i) {
        expanding += "<wpt lat=\"1\" lon=\"2\"><desc>";
        for (int j = 0; j < 50; ++j) expanding += "&e;";
        expanding += "</desc></wpt>\n";
    }
    files.push_back(expanding + "</gpx>\n");
    for (const std::string& file : files) {
        for (const bool routes : {false, true}) {
            const ReadResult inOne = ReadOnThreads(file, routes, 1);
            for (const std::size_t pieceBytes : {1, 16, 64, 256}) {
                SCOPED_TRACE(file.substr(0, 200) + "\nin pieces of " + std::to_string(pieceBytes) +
                             (routes ? " with routes" : ""));
                EXPECT_TRUE(ReadInPieces(file, routes, pieceBytes) == inOne);
            }
        }
    }
}

// `count` waypoints of random names and notes (often cut or with
// characters replaced), one element a line, lines ended by `end`; plain
// GPX, which is read without expat where it can be, unless `cdata`.
std::string RandomWaypoints(std::mt19937& random, int count, const std::string& end,
                            bool cdata = true) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "  <wpt lat=\"" + std::to_string(static_cast<int>(random() % 179) - 89) +
                ".5\" lon=\"-" + std::to_string(random() % 180) + ".25\">" + end + "    <name>" +
                RandomField(random, 1 + random() % 6, {}, cdata).xml + "</name>" + end +
                "    <desc>" + RandomField(random, random() % 50, {"Notes", "Notes"}, cdata).xml +
                "</desc>" + end + "  </wpt>" + end;
    return text;
}

// `count` lines, each ended by `end`, that begin with <wpt as a waypoint's
// line does.
std::string LinesLikeWaypoints(int count, const std::string& end) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "  <wpt lat=\"1\" lon=\"2\"><name>not a waypoint " + std::to_string(i) +
                "</name></wpt>" + end;
    return text;
}

// A file read in pieces by a conversion with a list of its own, as one of a
// parallel batch has, fills that list, though other threads put the records.
TEST(GpxReader, ReadsInPiecesIntoTheListOfTheThreadThatReads) {
    std::mt19937 random(1226);
    const std::string file = "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">\n" +
                             RandomWaypoints(random, 400, "\n", false) + "</gpx>\n";
    const ReadResult inOne = ReadOnThreads(file, false, 1);
    ASSERT_EQ(inOne.records.size(), 400u);
    waypoints::Clear();
    ReadResult inPieces;
    std::thread([&] {
        const waypoints::ThreadList own;
        inPieces = ReadInPieces(file, false, 4096);
    }).join();
    EXPECT_TRUE(inPieces == inOne);
    EXPECT_EQ(waypoints::RecordCount(), 0u);
}

// Large files, read in pieces on many threads and in one on a single
// thread, give the same waypoints, warnings and errors with the same lines;
// also where a piece would be cut in a comment, a CDATA section, a route or
// another element, where the file is in error late, and where it declares
// entities or another code page.
TEST(GpxReader, ReadsALargeFileInPiecesAsInOne) {
    std::mt19937 random(1225);
    const std::string root =
        "<gpx version=\"1.1\" creator=\"a > b\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\">";
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root + "\n";
    // Plain, but for where a construct is put between them.
    const std::string many = RandomWaypoints(random, 5000, "\n", false);
    const std::string more = RandomWaypoints(random, 5000, "\n", false);
    const std::string likeWaypoints = LinesLikeWaypoints(30000, "\n");
    std::string small;
    for (int i = 0; i < 66000; ++i)
        small += "<wpt lat=\"1\" lon=\"2\"><name>n" + std::to_string(i) + "</name></wpt>\n";
    std::string routesAndTracks;
    for (int i = 0; i < 40; ++i)
        routesAndTracks += RandomWaypoints(random, 300, "\n", false) +
                           "  <rte><name>r</name>\n  <rtept lat=\"1\" lon=\"" + std::to_string(i) +
                           "\"><name>R" + std::to_string(i) + "</name></rtept>\n  </rte>\n" +
                           "  <trk><name>t</name></trk>\n";
    std::string windows1252 = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" + root + "\n";
    for (int i = 0; i < 40000; ++i)
        windows1252 += "<wpt lat=\"1\" lon=\"2\"><name>Caf\xE9 " + std::to_string(i) +
                       "</name><desc>\x93" + std::string(40, 'n') + "\x94</desc></wpt>\n";
    windows1252 += "</gpx>\n";
    std::string entities =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY co \"Company\">]>\n" + root + "\n";
    for (int i = 0; i < 40000; ++i)
        entities += "<wpt lat=\"1\" lon=\"2\"><name>&co; " + std::to_string(i) + "</name><desc>" +
                    std::string(40, 'n') + "</desc></wpt>\n";
    entities += "</gpx>\n";

    const struct {
        const char* what;
        std::string gpx;
        std::optional<bool> read;  // without errors
    } cases[] = {
        {"plain", head + many + more + "</gpx>\n", true},
        {"CR LF",
         "\xEF\xBB\xBF" + root + "\r\n" + RandomWaypoints(random, 10000, "\r\n", false) +
             "</gpx>\r\n",
         true},
        {"CR", root + "\r" + RandomWaypoints(random, 10000, "\r", false) + "</gpx>\r", true},
        {"prefixed root",
         "<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\">\n" +
             many + more + "</g:gpx>\n",
         true},
        {"comment", head + many + "<!--\n" + likeWaypoints + "-->\n" + more + "</gpx>\n", true},
        {"CDATA",
         head + many + "<wpt lat=\"1\" lon=\"2\"><desc><![CDATA[\n" + likeWaypoints +
             "]]></desc></wpt>\n" + more + "</gpx>\n",
         true},
        {"extensions",
         head + many + "<wpt lat=\"1\" lon=\"2\"><extensions>\n" + likeWaypoints +
             "</extensions></wpt>\n" + more + "</gpx>\n",
         true},
        {"route", head + many + "<rte>\n" + likeWaypoints + "</rte>\n" + more + "</gpx>\n", true},
        {"routes and tracks", head + routesAndTracks + "</gpx>\n", true},
        {"bad latitude late", head + many + more + "<wpt lat=\"x\" lon=\"1\"/>\n</gpx>\n", false},
        {"mismatched tag late", head + many + more + "<wpt lat=\"1\" lon=\"1\"></rte>\n</gpx>\n",
         false},
        {"root closed early", head + many + "</gpx>\n" + more + "</gpx>\n", false},
        {"cut short", head + many + more, false},
        {"too many waypoints", head + small + "</gpx>\n", false},
        {"windows-1252", windows1252, true},
        // Read, or refused where expat has no limit on entity expansion.
        {"entities", entities, std::nullopt},
    };
    for (const auto& c : cases) {
        ASSERT_GT(c.gpx.size(), 2u * 1024 * 1024) << c.what;
        // Routes make a difference only where there are some.
        const bool hasRoutes = c.gpx.find("<rte>") != std::string::npos;
        for (const bool routes : {false, true}) {
            if (routes && !hasRoutes) break;
            SCOPED_TRACE(std::string(c.what) + (routes ? " with routes" : ""));
            const ReadResult inOne = ReadOnThreads(c.gpx, routes, 1);
            if (c.read) {
                EXPECT_EQ(inOne.errors.empty(), *c.read);
            }
            if (inOne.errors.empty()) {
                EXPECT_FALSE(inOne.records.empty());
            }
            const ReadResult inPieces = ReadOnThreads(c.gpx, routes, 8);
            EXPECT_EQ(inPieces.errors, inOne.errors);
            EXPECT_EQ(inPieces.warnings, inOne.warnings);
            EXPECT_TRUE(inPieces.records == inOne.records);
            // As many pieces as a file is ever cut into.
            EXPECT_TRUE(ReadInPieces(c.gpx, routes, 4096) == inOne);
        }
    }
}

// Pieces of plain GPX are scanned without expat. Files that hold, among
// many plain waypoints, each construct that such a scan must take as expat
// does or leave to it (references, code points at the edges of what XML
// allows, line breaks, blanks in tags, quotes, the root's namespaces and
// others, markup of other kinds, errors of every sort, and what may follow
// the root) read in pieces as they do in one.
TEST(GpxReader, ReadsEveryConstructInPiecesAsInOne) {
    std::mt19937 random(1227);
    const std::string root =
        "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
        "xmlns:gpxx=\"urn:gpxx\" xmlns:g=\"http://www.topografix.com/GPX/1/1\">\n";
    const std::string before = RandomWaypoints(random, 300, "\n", false);
    const std::string after = RandomWaypoints(random, 300, "\r\n", false);
    const auto named = [](const std::string& name) {
        return "<wpt lat=\"1.5\" lon=\"2\"><name>" + name + "</name></wpt>\n";
    };
    const std::string constructs[] = {
        named("A &amp; B &lt;&gt; &quot;&apos; &#65;&#x42;&#x20AC;&#X20AC;&#0065;"),
        named("&#x1F600; &#xE000; &#xFFFD; &#x10FFFF; &#x9;&#xA;&#13;"),
        named("&#0;"),
        named("&#xD800;"),
        named("&#xFFFE;"),
        named("&#x110000;"),
        named("&#;"),
        named("&#x;"),
        named("&#12a;"),
        named("&#x0000000000041;"),
        named("&nope;"),
        named("& loose"),
        named("&amp"),
        named("a ]]> b"),
        named("a ]] > b ]"),
        named("Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xC2\x85 \xEF\xBF\xBD"),
        named("cut \xC3"),
        named("\xC3\x28"),
        named("\xC0\xAF"),
        named("\xE0\x80\xAF"),
        named("\xEF\xBF\xBF"),
        named("\xEF\xBF\xBE"),
        named("\xED\xA0\x80"),
        named("\xF4\x90\x80\x80"),
        named("\xF5\x80\x80\x80"),
        named("\xFF"),
        named("a\rb\r\nc\n\rd"),
        named("tab\there"),
        named("\x01"),
        named("a\x7F"),
        named(std::string(20000, 'n') + "&amp;" + std::string(20, 'm')),
        named(""),
        named("n<b>bold</b>after"),
        named("<![CDATA[x]]>"),
        named("a<!-- c -->b"),
        named("a<?pi x?>b"),
        "<wpt lat=\"1\" lon=\"2\"><name>a</name><name>b</name></wpt>\n",
        "<wpt lat=\"1\" lon=\"2\"><name/><desc></desc><cmt>c</cmt></wpt>\n",
        "<wpt lat=\"1\" lon=\"2\"><Name>case</Name><desc> </desc><cmt>c</cmt></wpt>\n",
        "<wpt lat='1' lon='2'><name>single</name></wpt>\n",
        "<wpt lat = \"1\"\r\n\tlon\n=\n'2' ><name >spaced</name\r\n></wpt >\n",
        "<wpt lat=\"1\" lon=\"2\" creator=\"a > b ] \xC3\xA9\"/>\n",
        "<wpt lat=\"1\" lat=\"2\" lon=\"3\"/>\n",
        "<wpt lat=\"1\"lon=\"2\"/>\n",
        "<wpt lat=\"1\" lon=\"2\" note=\"a<b\"/>\n",
        "<wpt lat=\"1\" lon=\"2\"/ >\n",
        "<wpt lat=\"1&#46;5\" lon=\"2\"/>\n",
        "<wpt lat=\"\t1\" lon=\"2\"/>\n",
        "<wpt lat=\"1\n\" lon=\"2\"/>\n",
        "<wpt lat=\"1\" lon=\"2\" x=\"\xC3\"/>\n",
        "<wpt lat=\"1\" lon=2/>\n",
        "<wpt lat=\"1\" lon=\"2\" a=\"\"/>\n",
        "<wpt lat=\"1\" lon=\"2\" xmlns=\"urn:other\"><name>other</name></wpt>\n",
        "<wpt lat=\"1\" lon=\"2\" xmlns:x=\"urn:x\"><x:name>x</x:name><name>n</name></wpt>\n",
        "<wpt lat=\"1\" lon=\"2\"><u:name>unbound</u:name></wpt>\n",
        "<wpt lat=\"1\" lon=\"2\"><n\xC3\xA4me>x</n\xC3\xA4me></wpt>\n",
        "<wpt lat=\"1\" lon=\"2\"><name>n</name></wpt></extra>\n",
        "<wpt lat=\"1\" lon=\"2\"><name>n</nam></wpt>\n",
        "< wpt lat=\"1\" lon=\"2\"/>\n",
        "<wpt lat=\"1\" lon=\"2\"><1name>x</1name></wpt>\n",
        "<wpt lat=\"91\" lon=\"2\"/>\n",
        "<wpt lat=\"1\" lon=\"181\"/>\n",
        "<wpt lon=\"2\"/>\n",
        "<wpt lat=\"1e2\" lon=\"2\"/>\n",
        "<!-- a comment -->\n",
        "<?pi x?>\n",
        "stray text\n",
        "stray & text\n",
        "<rte><rtept lat=\"1\" lon=\"2\"><name>r</name></rtept></rte>\n<trk/>\n",
        "<extensions><a><b c=\"d\">e</b></a></extensions>\n",
        "<wpt lat=\"1\" lon=\"2\"><name>n</name><extensions><gpxx:WaypointExtension>"
        "<gpxx:Proximity>5</gpxx:Proximity></gpxx:WaypointExtension></extensions></wpt>\n",
        "<g:wpt lat=\"1\" lon=\"2\"><g:name>same namespace</g:name><name>n</name></g:wpt>\n",
        "<wpt lat=\"1\" lon=\"2\"><gpxx:name>other namespace</gpxx:name></wpt>\n",
        "<wpt lat=\"1\" lon=\"2\"><g:name>n</name></wpt>\n",
        "<wpt lat=\"1\" lon=\"2\" gpxx:a=\"b\"><name>n</name></wpt>\n",
        "<wpt lat=\"1\" lon=\"2\"><gpxx:e xmlns:gpxx=\"urn:again\"/></wpt>\n"};
    const std::string ends[] = {"</gpx>\n",
                                "</gpx>",
                                "</gpx>\r\n \t\n",
                                "</gpx >\n",
                                "</gpx>\n<!-- after -->\n",
                                "</gpx>\njunk\n",
                                "</gpx>\n<a/>",
                                "",
                                "</gpx>\n</gpx>\n"};
    // Only UTF-8 is scanned: a file in another code page whose bytes are
    // also UTF-8 reads as that code page.
    const std::string declared = "<?xml version=\"1.0\" encoding=";
    std::vector<std::string> files;
    for (const std::string& head :
         {"\xEF\xBB\xBF" + root, declared + "\"utf-8\"?>\n" + root,
          declared + "'UTF-8' standalone='yes'?>\n" + root, declared + "\"ISO-8859-1\"?>\n" + root,
          declared + "\"windows-1252\"?>" + root, declared + "\"UTF-8?>\n" + root,
          "<?xml version=\"1.0\"?>\n" + root})
        files.push_back(head + before + named("Caf\xC3\xA9") + after + "</gpx>\n");
    for (const std::string& file : files) {
        SCOPED_TRACE(file.substr(0, 100));
        EXPECT_TRUE(ReadInPieces(file, false, 4096) == ReadOnThreads(file, false, 1));
    }
    for (const std::string& construct : constructs) {
        for (const std::string& end :
             construct == constructs[0] ? std::vector<std::string>(std::begin(ends), std::end(ends))
                                        : std::vector<std::string>{ends[0]}) {
            const std::string file = root + before + construct + after + end;
            for (const bool routes : {false, true}) {
                SCOPED_TRACE(construct.substr(0, 100) + end + (routes ? " with routes" : ""));
                const ReadResult inOne = ReadOnThreads(file, routes, 1);
                EXPECT_TRUE(ReadInPieces(file, routes, 4096) == inOne);
            }
        }
    }
}

// Reads like a pipe: it cannot seek, so it cannot tell how much it holds.
class PipeBuffer : public std::streambuf {
  public:
    explicit PipeBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  private:
    std::string text_;
};

TEST(GpxReader, ReadsAStreamThatCannotTellItsSizeAsAFile) {
    const std::string gpx =
        "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
        "<wpt lat=\"47.5\" lon=\"8.25\"><name>Start</name><desc>Gate \n 2</desc></wpt>\n"
        "<wpt lat=\"-1\" lon=\"-2\"><name>End</name></wpt>\n"
        "</gpx>\n";
    std::istringstream file(gpx);
    ASSERT_TRUE(ReadGpxWaypoints(file, "file.gpx", false).errors.empty());
    const std::vector<Waypoint> fromFile = testing::ListedRecords();
    ASSERT_EQ(fromFile.size(), 2u);

    PipeBuffer buffer(gpx);
    std::istream pipe(&buffer);
    const GpxReadReport report = ReadGpxWaypoints(pipe, "pipe.gpx", false);
    EXPECT_TRUE(report.errors.empty()) << Texts(report.errors).front();
    EXPECT_EQ(testing::ListedRecords(), fromFile);
    EXPECT_EQ(fromFile[0], (Waypoint{"Start", 47.5, 8.25, "Gate 2"}));
}

TEST(GpxReader, RefusesMoreWaypointsThanADatabaseHolds) {
    std::string gpx = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    for (int i = 0; i < 65536; ++i) gpx += "<wpt lat=\"1\" lon=\"2\"/>\n";
    gpx += "</gpx>\n";
    std::istringstream in(gpx);
    const GpxReadReport report = ReadGpxWaypoints(in, "big.gpx", false);
    EXPECT_EQ(Texts(report.errors),
              std::vector<std::string>{
                  "big.gpx: the file holds 65,536 waypoints, more than the 65,535 that a PDB file "
                  "can hold"});
    EXPECT_EQ(waypoints::RecordCount(), 0u);
}

// What a file holds reaches a message only made safe to print: control
// characters as escapes, a long value cut after 60 characters, and a path
// with its control characters escaped too.
TEST(GpxReader, QuotesTheFilesTextSafely) {
    const std::string value(1024 * 1024, '7');
    const std::string gpx =
        "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
        "<wpt lat=\"1&#9;&#x85;\" lon=\"2\"/>\n"
        "<wpt lat=\"" +
        value + "\" lon=\"2\"/>\n</gpx>\n";
    std::istringstream in(gpx);
    const GpxReadReport report = ReadGpxWaypoints(in, "a\x1B.gpx", false);
    const std::vector<std::string> errors = Texts(report.errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "a\\x1B.gpx:2: lat \"1\\t\\u0085\" is not a plain decimal number");
    EXPECT_EQ(errors[1], "a\\x1B.gpx:3: lat \"" + std::string(60, '7') +
                             "\xE2\x80\xA6\" (1,048,576 characters) is not a plain decimal number");
    EXPECT_LT(errors[1].size(), 200u);
}

TEST(ReadGpxFile, ListsTheFirstTenProblemsInOneBoxAndCountsTheRest) {
    const std::string path = Fixture("twelve_errors.gpx");
    std::string text = "The GPX file " + path + " can not be converted:";
    for (int line = 3; line <= 12; ++line)
        text += "\r\n" + path + ":" + std::to_string(line) + ": lat \"x" +
                std::to_string(line - 2) + "\" is not a plain decimal number";
    text += "\r\n... and 2 more problems.";
    ScriptedMessageBoxes boxes;
    boxes.Expect(InfoBox(text));
    EXPECT_EQ(ReadGpxFile(path, boxes), kReadFailed);
    EXPECT_EQ(waypoints::RecordCount(), 0u);
}

TEST(ReadGpxFile, ReportsAFileThatDoesNotOpenAsTheTextReaderDoes) {
    TempFolder folder;
    ScriptedMessageBoxes boxes;
    boxes.Expect(InfoBox("Error opening input file. No such file or directory"));
    EXPECT_EQ(ReadGpxFile(folder.File("missing.gpx"), boxes), kReadFailed);
}

TEST(ReadGpxFile, HandsTheWarningsToTheCallerAndShowsNoBox) {
    std::vector<SourceMessage> warnings;
    ScriptedMessageBoxes boxes;
    const std::string path = Fixture("gpx10_routes_tracks.gpx");
    EXPECT_EQ(ReadGpxFile(path, boxes, GpxReadOptions{true, &warnings}), kReadOk);
    EXPECT_EQ(waypoints::RecordCount(), 4u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].Text(), path + ":8: 2 tracks skipped: a PDB file holds waypoints only");
}

TEST(GpxFiles, PicksGpxBySuffixOrFirstBytes) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        bool gpx;
    };
    const Case cases[] = {
        {"phone.gpx", "San Francisco,1,2\n", true},
        {"PHONE.GPX", "", true},
        {"phone.gpx.csv", "a,1,2\n", false},
        {"declared.txt", "<?xml version=\"1.0\"?><gpx/>", true},
        {"bare.csv", "<gpx version=\"1.0\">", true},
        {"bom.csv", "\xEF\xBB\xBF<?xml version=\"1.0\"?>", true},
        {"text.csv", "Home,N 12,W 3\n", false},
        {"blank-first.csv", " <gpx>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsGpxInput(folder.Write(c.name, c.bytes)), c.gpx);
    }
    EXPECT_FALSE(IsGpxInput(folder.File("missing.csv")));
    EXPECT_TRUE(HasGpxSuffix("C:\\Maps\\Trip.Gpx"));
    EXPECT_FALSE(HasGpxSuffix("gpx"));
}

}  // namespace
}  // namespace zentrip
