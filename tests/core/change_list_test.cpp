/*
 * Checks the texts that tell a user what a conversion changed: the heading of each kind of
 * message, the line for one message, the grouped list of changes, and the question asked before
 * incomplete waypoints are written. The tests build messages with At and compare mostly whole
 * strings, so wording, order and line ends all count. CR LF parts the lines of a text, with none
 * after the last. List and question show at most ten entries of a group and count the rest.
 */
#include "convert/change_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zentrip {
namespace {

ConversionMessage At(MessageKind kind, std::size_t line, std::string name, std::string text) {
    return {kind, line, 0, std::move(name), std::move(text)};
}

TEST(HeadingOf, EachKindItsOwnHeading) {
    struct Case {
        MessageKind kind;
        const char* heading;
    };
    // DelimiterHint has no row here; a later test expects ChangeListText to leave it out.
    const Case cases[] = {
        {MessageKind::CoordinateStoredAsZero, "Coordinates stored as 0:"},
        {MessageKind::Problem, "Lines read in spite of a problem:"},
        {MessageKind::NameCut, "Names cut to 29 characters:"},
        {MessageKind::NotesCut, "Notes cut to 249 characters:"},
        {MessageKind::LetterReplaced, "Letters replaced by \"?\":"},
        {MessageKind::ReadAsWest, "Read as west:"},
        {MessageKind::Skipped, "Skipped:"},
        {MessageKind::Columns, "Columns:"},
        {MessageKind::RecordsHidden, "Records the count may hide:"},
        {MessageKind::Other, "Other changes:"},
    };
    std::set<std::string_view> headings;
    for (const Case& c : cases) {
        EXPECT_EQ(HeadingOf(c.kind), c.heading);
        headings.insert(HeadingOf(c.kind));
    }
    // Two kinds with the same heading would fall together in the set and leave it smaller than the
    // table.
    EXPECT_EQ(headings.size(), std::size(cases));
}

TEST(ListedMessage, NamesTheLineAndTheWaypointWhenItHasThem) {
    struct Case {
        ConversionMessage message;
        const char* listed;
    };
    // The first four rows cover line and name, line alone, neither, and name alone. The colon
    // belongs to the prefix, so a message with neither starts at once with its text.
    const Case cases[] = {
        {At(MessageKind::CoordinateStoredAsZero, 4, "Z\xC3\xBCrich HB", "Invalid data : 47,378177"),
         "line 4 \"Z\xC3\xBCrich HB\": Invalid data : 47,378177"},
        {At(MessageKind::Problem, 12, "", "no delimiter"), "line 12: no delimiter"},
        {At(MessageKind::Other, 0, "", "about the file"), "about the file"},
        {At(MessageKind::NameCut, 0, "Camp", "name cut"), "\"Camp\": name cut"},
        // A name is quoted safely: a control character is shown as an escape.
        {At(MessageKind::NameCut, 2, "Tab\there", "name cut"), "line 2 \"Tab\\there\": name cut"},
    };
    for (const Case& c : cases) EXPECT_EQ(ListedMessage(c.message), c.listed);
}

TEST(ChangeListText, GroupsByKindInTheOrderOfTheHeadings) {
    const std::vector<ConversionMessage> messages = {
        At(MessageKind::Skipped, 9, "", "1 track skipped"),
        At(MessageKind::NameCut, 3, "A long name", "name cut to 29 characters"),
        At(MessageKind::ReadAsWest, 0, "", "2 longitudes without E or W were read as west"),
        At(MessageKind::CoordinateStoredAsZero, 5, "Bern", "Invalid data : ABC"),
        At(MessageKind::NameCut, 7, "Another", "name cut to 29 characters"),
    };
    EXPECT_EQ(ChangeListText(messages),
              "Coordinates stored as 0:\r\n"
              "line 5 \"Bern\": Invalid data : ABC\r\n"
              "\r\n"
              "Names cut to 29 characters:\r\n"
              "line 3 \"A long name\": name cut to 29 characters\r\n"
              "line 7 \"Another\": name cut to 29 characters\r\n"
              "\r\n"
              "Read as west:\r\n"
              "2 longitudes without E or W were read as west\r\n"
              "\r\n"
              "Skipped:\r\n"
              "line 9: 1 track skipped");
    EXPECT_EQ(ChangeListText({}), "");
}

TEST(ChangeListText, ListsTheFirstTenOfAKindAndCountsTheRest) {
    // Ten is the edge at which nothing is left to count; 11 leaves 1, 12 leaves 2, and 1500 leaves
    // 1,490, which also needs the comma between thousands.
    for (const std::size_t count : {10u, 11u, 12u, 1500u}) {
        SCOPED_TRACE(count);
        std::vector<ConversionMessage> messages;
        for (std::size_t line = 1; line <= count; ++line)
            messages.push_back(At(MessageKind::NotesCut, line, "", "notes cut"));
        // A second kind after the long one shows that the limit applies to each kind by itself and
        // that the remainder line stays inside its group.
        messages.push_back(At(MessageKind::Other, 0, "", "one more of another kind"));
        std::string expected = "Notes cut to 249 characters:";
        for (std::size_t line = 1; line <= 10; ++line)
            expected += "\r\nline " + std::to_string(line) + ": notes cut";
        if (count == 11) expected += "\r\n... and 1 more.";
        if (count == 12) expected += "\r\n... and 2 more.";
        if (count == 1500) expected += "\r\n... and 1,490 more.";
        expected += "\r\n\r\nOther changes:\r\none more of another kind";
        EXPECT_EQ(ChangeListText(messages), expected);
    }
}

TEST(IncompleteReadQuestion, CountsTheWaypointsAndListsTheirProblems) {
    const std::vector<ConversionMessage> messages = {
        At(MessageKind::NameCut, 2, "Long", "name cut to 29 characters"),
        At(MessageKind::CoordinateStoredAsZero, 4, "Z\xC3\xBCrich HB", "Invalid data : 47,378177"),
        At(MessageKind::CoordinateStoredAsZero, 4, "Z\xC3\xBCrich HB", "Invalid data : 8,540192"),
        At(MessageKind::Problem, 6, "", "Problem in line 5"),
    };
    EXPECT_EQ(IncompleteReadQuestion(messages),
              "2 waypoints could not be read completely and would be stored with 0 for what "
              "could not be read. Write the database anyway?\r\n"
              "line 4 \"Z\xC3\xBCrich HB\": Invalid data : 47,378177\r\n"
              "line 4 \"Z\xC3\xBCrich HB\": Invalid data : 8,540192\r\n"
              "line 6: Problem in line 5");
}

// The delimiter hint ends the problems, and is no change of its own.
TEST(IncompleteReadQuestion, EndsWithTheDelimiterHint) {
    const std::string hint =
        "The lines hold \";\" but no \",\": choose --delimiter semicolon (Options \xE2\x86\x92 "
        "Delimiter).";
    // The hint has no line and must not raise the count to 3; it follows after a blank line,
    // without a prefix.
    const std::vector<ConversionMessage> messages = {
        At(MessageKind::Problem, 1, "", "Problem in line 1"),
        At(MessageKind::Problem, 2, "", "Problem in line 2"),
        At(MessageKind::DelimiterHint, 0, "", hint),
    };
    EXPECT_EQ(IncompleteReadQuestion(messages),
              "2 waypoints could not be read completely and would be stored with 0 for what "
              "could not be read. Write the database anyway?\r\n"
              "line 1: Problem in line 1\r\n"
              "line 2: Problem in line 2\r\n\r\n" +
                  hint);
    EXPECT_EQ(
        ChangeListText(messages),
        "Lines read in spite of a problem:\r\nline 1: Problem in line 1\r\nline 2: Problem in "
        "line 2");
}

TEST(IncompleteReadQuestion, NamesWhatWouldBeWritten) {
    // The second argument replaces "database" at the end of the question, and a count of one takes
    // the singular "waypoint".
    const std::vector<ConversionMessage> messages = {
        At(MessageKind::CoordinateStoredAsZero, 1, "W", "bad")};
    EXPECT_EQ(IncompleteReadQuestion(messages, "file"),
              "1 waypoint could not be read completely and would be stored with 0 for what could "
              "not be read. Write the file anyway?\r\nline 1 \"W\": bad");
}

TEST(IncompleteReadQuestion, NoneWithoutAProblemOfALine) {
    EXPECT_EQ(IncompleteReadQuestion({}), "");
    // Neither kind stands for a value that could not be read, so there is nothing to ask, and the
    // empty text says so.
    const std::vector<ConversionMessage> warnings = {
        At(MessageKind::NameCut, 2, "Long", "name cut"),
        At(MessageKind::Skipped, 3, "", "1 route skipped"),
    };
    EXPECT_EQ(IncompleteReadQuestion(warnings), "");
}

TEST(IncompleteReadQuestion, ListsTheFirstTenProblemsAndCountsTheRest) {
    struct Case {
        std::size_t problems;
        const char* start;
        const char* end;
    };
    // Each problem has a line of its own, so problems and waypoints are equal in number here. With
    // 14, ten are listed and 14 - 10 = 4 are counted; with 11 the remainder takes the singular.
    const Case cases[] = {
        {1, "1 waypoint could not be read completely and", "line 1 \"W\": bad"},
        {10, "10 waypoints could not", "line 10 \"W\": bad"},
        {11, "11 waypoints could not", "line 10 \"W\": bad\r\n... and 1 more problem."},
        {14, "14 waypoints could not", "line 10 \"W\": bad\r\n... and 4 more problems."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problems);
        std::vector<ConversionMessage> messages;
        for (std::size_t line = 1; line <= c.problems; ++line)
            messages.push_back(At(MessageKind::CoordinateStoredAsZero, line, "W", "bad"));
        const std::string question = IncompleteReadQuestion(messages);
        EXPECT_TRUE(question.starts_with(c.start)) << question;
        EXPECT_TRUE(question.ends_with(c.end)) << question;
        EXPECT_EQ(question.find("line 11 "), std::string::npos);
    }
}

}  // namespace
}  // namespace zentrip
