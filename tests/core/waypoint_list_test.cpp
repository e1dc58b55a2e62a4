#include "waypoints/waypoint_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "input_bytes.h"
#include "platform/input_file.h"
#include "text/text_blocks.h"

#include "shared_values.h"

namespace zentrip {
namespace {

using namespace std::string_literals;

TEST(PadField, MakesEveryTextExactlyTheWidth) {
    struct Case {
        std::string text;
        int width;
        std::string field;
    };
    const std::vector<Case> cases = {
        {"", 30, "\0"s + std::string(29, ' ')},
        {"Home", 30, "Home\0"s + std::string(25, ' ')},
        {std::string(29, 'x'), 30, std::string(29, 'x') + '\0'},  // the longest text kept whole
        {std::string(30, 'x'), 30, std::string(29, 'x') + '\0'},
        {std::string(300, 'x'), 250, std::string(249, 'x') + '\0'},
        {"a\0b"s, 30, "a\0b\0"s + std::string(26, ' ')},  // a NUL of the text stays
        {"abc", 1, "\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text of " + std::to_string(c.text.size()) + ", width " +
                     std::to_string(c.width));
        EXPECT_EQ(PadField(c.text, c.width), c.field);
    }
}

TEST(WaypointList, KeepsLinesAndFixedWidthFieldsInTheirOrder) {
    waypoints::Clear();
    const std::vector<std::string> lines = {"first", "", std::string(5000, 'l'), "a\0b"s};
    for (const std::string& line : lines) waypoints::AddLine(line);
    const std::vector<std::string> texts = {"", "Home", std::string(29, 'n'), std::string(300, 'x'),
                                            "a\0b"s};
    for (const std::string& text : texts) {
        waypoints::AddPaddedRecord(text, 1.5, -2.5, text);
        waypoints::AddRecord(text, 3.5, -4.5, text);
    }
    ASSERT_EQ(waypoints::LineCount(), lines.size());
    for (std::size_t n = 1; n <= lines.size(); ++n) EXPECT_EQ(waypoints::Line(n), lines[n - 1]);
    ASSERT_EQ(waypoints::RecordCount(), 2 * texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("text of " + std::to_string(texts[i].size()));
        const std::size_t padded = 2 * i + 1, copied = 2 * i + 2;
        EXPECT_EQ(waypoints::Name(padded), PadField(texts[i], G_NameLength));
        EXPECT_EQ(waypoints::Notes(padded), PadField(texts[i], G_NotesLength));
        EXPECT_EQ(waypoints::Latitude(padded), 1.5);
        EXPECT_EQ(waypoints::Longitude(padded), -2.5);
        // Taken as a field: cut to the width, a shorter one filled with zero bytes.
        std::string name = texts[i].substr(0, G_NameLength);
        name.resize(G_NameLength, '\0');
        std::string notes = texts[i].substr(0, G_NotesLength);
        notes.resize(G_NotesLength, '\0');
        EXPECT_EQ(waypoints::Name(copied), name);
        EXPECT_EQ(waypoints::Notes(copied), notes);
        EXPECT_EQ(waypoints::Latitude(copied), 3.5);
        EXPECT_EQ(waypoints::Longitude(copied), -4.5);
    }
    waypoints::Clear();
    EXPECT_EQ(waypoints::LineCount(), 0u);
    EXPECT_EQ(waypoints::RecordCount(), 0u);
}

// Lines and texts that lie in the held text are views into it; any other
// text is copied, and stays right after its source is gone.
TEST(WaypointList, ViewsTheHeldTextAndCopiesAnyOther) {
    waypoints::Clear();
    const std::string path = ::testing::TempDir() + "held-text.csv";
    { std::ofstream(path, std::ios::binary) << "Home,1,2,Front door\nWork"; }
    InputBytes bytes;
    ASSERT_EQ(ReadInputFile(path, bytes), std::nullopt);
    const std::string_view held = waypoints::HoldText(std::move(bytes));
    std::filesystem::remove(path);
    waypoints::AddLine(held.substr(0, 19), 1);
    waypoints::AddLine(held.substr(20), 2);
    {
        std::string temporary = "Lunch break";
        waypoints::AddLine(temporary, 7);
        waypoints::AddPaddedRecord(held.substr(0, 4), 1, 2, temporary);
        temporary.assign(temporary.size(), '?');
    }
    ASSERT_EQ(waypoints::LineCount(), 3u);
    EXPECT_EQ(waypoints::Line(1).data(), held.data());
    EXPECT_EQ(waypoints::Line(2), "Work");
    EXPECT_EQ(waypoints::Line(3), "Lunch break");
    EXPECT_EQ(waypoints::PhysicalLine(1), 1u);
    EXPECT_EQ(waypoints::PhysicalLine(3), 7u);
    EXPECT_EQ(waypoints::Name(1), PadField("Home", G_NameLength));
    EXPECT_EQ(waypoints::Notes(1), PadField("Lunch break", G_NotesLength));
    // Put straight into a record, the fields are the same bytes, and touch nothing beside.
    std::string record(G_NameLength + G_NotesLength + 2, '#');
    waypoints::PutName(1, record.data() + 1);
    waypoints::PutNotes(1, record.data() + 1 + G_NameLength);
    EXPECT_EQ(record, "#" + waypoints::Name(1) + waypoints::Notes(1) + "#");
    waypoints::Clear();
    EXPECT_EQ(waypoints::LineCount(), 0u);
}

// Texts a reader made in blocks of its own and hands over stay for the
// records that view them, the longest cut to its field, after the reader
// and the blocks it moved them through are gone (which the address
// sanitizer build would see read).
TEST(WaypointList, ViewsTextsHandedOverWhereTheyStand) {
    waypoints::Clear();
    std::string_view name, notes;
    {
        TextBlocks reader;
        reader.Reserve(16);  // the notes go into a block of their own
        name = reader.Keep("Hut");
        notes = reader.Keep(std::string(300, 'n'));
        TextBlocks movedThrough = std::move(reader);
        waypoints::KeepTexts(std::move(movedThrough));
    }
    waypoints::AddPaddedRecordOfKeptTexts(name, 1, 2, notes, 4);
    ASSERT_EQ(waypoints::RecordCount(), 1u);
    EXPECT_EQ(waypoints::Name(1), PadField("Hut", G_NameLength));
    EXPECT_EQ(waypoints::Notes(1), PadField(std::string(300, 'n'), G_NotesLength));
    EXPECT_EQ(waypoints::RecordLine(1), 4u);
    waypoints::Clear();
}

// Records put into room made for them, by threads that use the list of the
// thread that made it, side by side and in any order, are the records that
// adding them in turn makes: their texts cut to their fields, their lines kept.
TEST(WaypointList, RecordsPutInTheirRoomFromOtherThreadsAreAsIfAddedInTurn) {
    constexpr std::size_t kPut = 500;
    // Texts that stay while the records view them, as kept texts do.
    std::vector<std::string> names;
    for (std::size_t k = 0; k <= kPut + 1; ++k)
        names.push_back(k % 7 == 0 ? std::string(40, 'N') : "W" + std::to_string(k));
    const auto name = [&](std::size_t k) -> std::string_view { return names[k]; };
    std::vector<std::string> expected;
    {
        const waypoints::ThreadList own;
        for (std::size_t k = 1; k <= kPut + 1; ++k)
            waypoints::AddPaddedRecordOfKeptTexts(name(k), 1.0 * k, -1.0 * k, "notes", 10 + k);
        for (std::size_t k = 1; k <= kPut + 1; ++k)
            expected.push_back(waypoints::Name(k) + waypoints::Notes(k) +
                               std::to_string(waypoints::Latitude(k)) +
                               std::to_string(waypoints::Longitude(k)) + "@" +
                               std::to_string(waypoints::RecordLine(k)));
    }
    const waypoints::ThreadList own;
    waypoints::AddPaddedRecordOfKeptTexts(name(1), 1.0, -1.0, "notes", 11);
    const std::size_t first = waypoints::AddRoomForRecords(kPut);
    ASSERT_EQ(first, 2u);
    waypoints::WaypointLists* const list = waypoints::ListsInUse();
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const waypoints::ListsUsed used(list);
            for (std::size_t k = kPut + 1 - t; k >= 2; k -= std::min<std::size_t>(k, 4))
                waypoints::PutPaddedRecordOfKeptTexts(k, name(k), 1.0 * k, -1.0 * k, "notes",
                                                      10 + k);
        });
    for (std::thread& thread : threads) thread.join();
    ASSERT_EQ(waypoints::RecordCount(), kPut + 1);
    for (std::size_t k = 1; k <= kPut + 1; ++k)
        ASSERT_EQ(waypoints::Name(k) + waypoints::Notes(k) +
                      std::to_string(waypoints::Latitude(k)) +
                      std::to_string(waypoints::Longitude(k)) + "@" +
                      std::to_string(waypoints::RecordLine(k)),
                  expected[k - 1])
            << k;
}

}  // namespace
}  // namespace zentrip
