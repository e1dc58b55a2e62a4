#include "paths/paths.h"

#include <gtest/gtest.h>

namespace zentrip {
namespace {

struct PathCase {
    const char* path;
    const char* fileName;
    const char* folder;
};

TEST(PathParts, SplitAtTheLastSeparatorOfEitherKind) {
    const PathCase cases[] = {
        {R"(C:\Waypoints\Trip.PDB)", "Trip.PDB", R"(C:\Waypoints)"},
        {"C:/Waypoints/trip.pdb", "trip.pdb", "C:/Waypoints"},
        {R"(C:/Palm\backup/trip.pdb)", "trip.pdb", R"(C:/Palm\backup)"},
        {R"(C:\trip.pdb)", "trip.pdb", "C:"},
        {R"(C:\trip.pdb\trip.pdb)", "trip.pdb", R"(C:\trip.pdb)"},
        {R"(C:\Backup.pdb\)", "", R"(C:\Backup.pdb)"},
        {"/tmp/", "", "/tmp"},
        {"trip.pdb", "trip.pdb", ""},
        {"", "", ""},
        {R"(\trip.pdb)", "trip.pdb", ""},
        {"//server/share/x.pdb", "x.pdb", "//server/share"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNameOfPath(c.path), c.fileName);
        EXPECT_EQ(FolderOfPath(c.path), c.folder);
    }
}

TEST(PathSuffixes, EndsWithForDirectionContainsForTheWriter) {
    struct SuffixCase {
        const char* path;
        bool endsInPdb;
        bool containsPdb;
        bool endsInGpx;
    };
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
    EXPECT_EQ(CutAfterFirstFullStop(".hidden"), ".");
    EXPECT_EQ(CutAfterFirstFullStop("README"), "");
    EXPECT_EQ(CutAfterFirstFullStop(""), "");
}

TEST(PathInFolder, AddsTheNativeSeparatorOnlyWhereOneIsMissing) {
    const std::string native(1, kNativeSeparator);
    EXPECT_EQ(PathInFolder("docs", "trip.pdb"), "docs" + native + "trip.pdb");
    EXPECT_EQ(PathInFolder("docs\\", "trip.pdb"), "docs\\trip.pdb");
    EXPECT_EQ(PathInFolder("", "trip.pdb"), "trip.pdb");
}

TEST(ReplaceAll, ReplacesEveryOccurrenceOnce) {
    EXPECT_EQ(ReplaceAll("a/b//c/", "/", "\\"), R"(a\b\\c\)");
    EXPECT_EQ(ReplaceAll("no separator", "/", "\\"), "no separator");
    EXPECT_EQ(ReplaceAll("x.y.z", ".", "::"), "x::y::z");
    EXPECT_EQ(ReplaceAll("aaa", "a", ""), "");
    EXPECT_EQ(ReplaceAll("", "/", "\\"), "");
}

}  // namespace
}  // namespace zentrip
