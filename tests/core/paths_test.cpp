#include "pdb/path_parts.h"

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

TEST(ReplaceAll, ReplacesEveryOccurrenceOnce) {
    EXPECT_EQ(ReplaceAll("a/b//c/", "/", "\\"), R"(a\b\\c\)");
    EXPECT_EQ(ReplaceAll("no separator", "/", "\\"), "no separator");
    EXPECT_EQ(ReplaceAll("x.y.z", ".", "::"), "x::y::z");
    EXPECT_EQ(ReplaceAll("aaa", "a", ""), "");
    EXPECT_EQ(ReplaceAll("", "/", "\\"), "");
}

}  // namespace
}  // namespace zentrip
