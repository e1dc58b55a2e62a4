#include <gtest/gtest.h>

#include <sstream>

#include "gpx/gpx_reader.h"

namespace zentrip {
namespace {

// A build without the XML parser refuses every GPX input, naming the file.
TEST(GpxReadingLeftOut, RefusesAGpxInputWithAMessageThatSaysWhy) {
    if (CanReadGpx()) GTEST_SKIP() << "this build reads GPX";
    std::istringstream in("<gpx><wpt lat=\"1\" lon=\"2\"/></gpx>");
    const GpxReadReport report = ReadGpxWaypoints(in, "trip.gpx", false);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].path, "trip.gpx");
    EXPECT_NE(report.errors[0].reason.find("can not read GPX files"), std::string::npos);
    EXPECT_NE(GpxReadingNote().find("left out"), std::string::npos);
}

}  // namespace
}  // namespace zentrip
