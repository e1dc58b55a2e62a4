/*
 * Checks the plain text handling of paths: splitting into folder and file name, testing suffixes,
 * cutting at a full stop, joining and replacing. Everything works on strings and no file is
 * touched. What counts as a separator differs by platform, so rows where a backslash matters are
 * compiled only outside Windows.
 */
#include "paths/paths.h"

#include <gtest/gtest.h>

namespace zentrip {
namespace {

// One path with its two expected parts. The separator between them belongs to neither.
struct PathCase {
    const char* path;
    const char* fileName;
    const char* folder;
};

// The rows with "\" as a separator are Windows's (windows_platform_test.cpp).
TEST(PathParts, SplitAtTheLastSeparator) {
    // A path that ends in a separator has an empty file name. In the last row the name also occurs
    // as a folder, so the split has to go by position and not by a search for the name.
    const PathCase cases[] = {
        {"C:/Waypoints/trip.pdb", "trip.pdb", "C:/Waypoints"},
        {"/tmp/", "", "/tmp"},
        {"trip.pdb", "trip.pdb", ""},
        {"", "", ""},
        {"//server/share/x.pdb", "x.pdb", "//server/share"},
        {"/data/trip.pdb/trip.pdb", "trip.pdb", "/data/trip.pdb"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNameOfPath(c.path), c.fileName);
        EXPECT_EQ(FolderOfPath(c.path), c.folder);
    }
}

#ifndef _WIN32
// Outside Windows only "/" separates folders: "\" is part of a name.
TEST(PathParts, ABackslashIsPartOfANameOutsideWindows) {
    // With no "/" in it, a whole Windows path is one file name and its folder is empty.
    const PathCase cases[] = {
        {R"(C:\Waypoints\Trip.PDB)", R"(C:\Waypoints\Trip.PDB)", ""},
        {R"(/data/b\.pdb)", R"(b\.pdb)", "/data"},
        {R"(/data\palm/trip.csv)", "trip.csv", R"(/data\palm)"},
        {R"(/data/palm\)", R"(palm\)", "/data"},
        {R"(\trip.pdb)", R"(\trip.pdb)", ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNameOfPath(c.path), c.fileName);
        EXPECT_EQ(FolderOfPath(c.path), c.folder);
    }
    EXPECT_FALSE(IsPathSeparator('\\'));
    EXPECT_TRUE(IsPathSeparator('/'));
}
#endif

TEST(PathSuffixes, EndsWithForDirectionContainsForTheWriter) {
    struct SuffixCase {
        const char* path;
        bool endsInPdb;
        bool containsPdb;
        bool endsInGpx;
    };
    // Letter case is ignored and the full stop is part of the suffix, so "pdb" alone has none. In
    // "maps.pdb/trip.csv" the suffix sits in the folder, which still counts as contained.
    const SuffixCase cases[] = {
        {"trip.pdb", true, true, false},           {"C:\\Palm\\TRIP.PDB", true, true, false},
        {"trip.Pdb", true, true, false},           {"trip.pdb.bak", false, true, false},
        {"maps.pdb/trip.csv", false, true, false}, {"pdb", false, false, false},
        {"trip.pd", false, false, false},          {"", false, false, false},
        {"trip.GPX", false, false, true},          {"trip.gpx.pdb", true, true, false},
    };
    for (const SuffixCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HasPdbSuffix(c.path), c.endsInPdb);
        EXPECT_EQ(ContainsPdbSuffix(c.path), c.containsPdb);
        EXPECT_EQ(HasGpxSuffix(c.path), c.endsInGpx);
    }
}

TEST(CutAfterFirstFullStop, KeepsTheNameUpToAndWithItsFirstFullStop) {
    EXPECT_EQ(CutAfterFirstFullStop("trip.csv"), "trip.");
    EXPECT_EQ(CutAfterFirstFullStop("trip.2024.csv"), "trip.");
    // The first full stop may be the first character, which leaves just the stop; a name without
    // one gives nothing at all.
    EXPECT_EQ(CutAfterFirstFullStop(".hidden"), ".");
    EXPECT_EQ(CutAfterFirstFullStop("README"), "");
    EXPECT_EQ(CutAfterFirstFullStop(""), "");
}

TEST(PathInFolder, AddsTheNativeSeparatorOnlyWhereOneIsMissing) {
    const std::string native(1, kNativeSeparator);
    EXPECT_EQ(PathInFolder("docs", "trip.pdb"), "docs" + native + "trip.pdb");
    EXPECT_EQ(PathInFolder("docs" + native, "trip.pdb"), "docs" + native + "trip.pdb");
    // No separator after an empty folder: "/trip.pdb" would point to the root instead of the
    // current folder.
    EXPECT_EQ(PathInFolder("", "trip.pdb"), "trip.pdb");
#ifndef _WIN32
    // A folder whose name ends in "\" still needs its separator.
    EXPECT_EQ(PathInFolder("docs\\", "trip.pdb"), "docs\\/trip.pdb");
#endif
}

TEST(ReplaceAll, ReplacesEveryOccurrenceOnce) {
    // Two separators side by side are replaced one by one, so both survive as backslashes.
    EXPECT_EQ(ReplaceAll("a/b//c/", "/", "\\"), R"(a\b\\c\)");
    EXPECT_EQ(ReplaceAll("no separator", "/", "\\"), "no separator");
    EXPECT_EQ(ReplaceAll("x.y.z", ".", "::"), "x::y::z");
    // An empty replacement shortens the text under the search, and neighbouring matches must still
    // all be found.
    EXPECT_EQ(ReplaceAll("aaa", "a", ""), "");
    EXPECT_EQ(ReplaceAll("", "/", "\\"), "");
}

}  // namespace
}  // namespace zentrip
