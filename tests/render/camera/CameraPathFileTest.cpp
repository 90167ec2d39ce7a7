/*
 * Checks how camera flights and orbits are read from XML, both as plain settings through
 * CameraPathFile and through the load() of the affectors that use them. Each test writes its input
 * with writePathFile, which wraps the given members in the root object, and loads it back by the
 * same relative name. The files stay in the working directory, and each test uses names of its own
 * so that none reads another's input.
 */
#include "render/camera/CameraPathFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "render/camera/Camera.h"
#include "support/LogCapture.h"

namespace {

// Writes a camera-path file in the attribute-tree XML form and returns its name.
std::string writePathFile(const std::string& name, const std::string& members)
{
    // Truncation drops what an earlier run left. The stream closes when the function returns, so
    // the text is complete on disk before the caller loads it.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" ?>\n<root><object name=\"root\">" << members << "</object></root>\n";
    return name;
}

// EyePos3 is left out on purpose: EyePos4 lies behind the gap and must not be read, which leaves
// three eye points. TimeToLive is also absent, to test the default.
const char* kFlight =
    "<object name=\"CameraSpline\">"
    "<float name=\"Speed\" value=\"0.5\"/>"
    "<object name=\"EyePos\">"
    "<string name=\"EyePos0\" value=\"0 10 0\"/><string name=\"EyePos1\" value=\"100 10 0\"/>"
    "<string name=\"EyePos2\" value=\"200 10 50\"/><string name=\"EyePos4\" value=\"9 9 9\"/>"
    "</object>"
    "<object name=\"Pos\">"
    "<string name=\"Pos0\" value=\"0 0 50\"/><string name=\"Pos1\" value=\"100 0 50\"/>"
    "</object>"
    "</object>";

}  // namespace

TEST(CameraPathFile, ReadsFlightAndOrbitSettings)
{
    // The orbit is added as a sibling of the flight, so one file serves both affectors.
    const std::string name = writePathFile(
        "flight_and_orbit.xml", std::string(kFlight) +
                                    "<object name=\"CameraRotate\"><float name=\"TimeToLive\" value=\"-1\"/>"
                                    "<float name=\"Speed\" value=\"0.25\"/></object>");
    CameraPathFile file;
    ASSERT_TRUE(file.load(name));
    EXPECT_TRUE(file.hasSpline);
    EXPECT_FALSE(file.splineTimeToLive.has_value());  // absent: the affector keeps its own
    // The fallback 0 differs from the expected speed, so a missing value fails the check without
    // an empty optional being read.
    EXPECT_FLOAT_EQ(file.splineSpeed.value_or(0), 0.5f);
    ASSERT_EQ(file.eyePoints.size(), 3u);  // reading stops at the first missing index
    EXPECT_EQ(file.eyePoints[2], Vector3(200, 10, 50));
    EXPECT_EQ(file.targetPoints.size(), 2u);
    EXPECT_TRUE(file.hasRotate);
    EXPECT_FLOAT_EQ(file.rotateSpeed.value_or(0), 0.25f);

    CGameCamera cam;
    auto* flight = cam.createAffector("CameraSpline");
    ASSERT_TRUE(flight->load(name, cam));
    // The cast relies on createAffector making the type that matches the name it was given.
    auto* spline = static_cast<CameraSpline*>(flight);
    EXPECT_FLOAT_EQ(spline->speed, 0.5f);
    // The file gives no lifetime, so the affector still holds its own, the largest finite float.
    EXPECT_EQ(spline->timeToLive, 3.4028235e38f);
    auto* orbit = cam.createAffector("CameraRotate");
    ASSERT_TRUE(orbit->load(name, cam));
    EXPECT_FLOAT_EQ(static_cast<CameraRotate*>(orbit)->timeToLive, -1.0f);
}

TEST(CameraPathFile, LoopingFlightClosesItsPaths)
{
    // Two eye points and one target point cover both ways of closing a path: one whose end differs
    // from its start, and one whose only point is both.
    const std::string name = writePathFile(
        "looping.xml", "<object name=\"CameraSpline\"><float name=\"TimeToLive\" value=\"-1\"/>"
                       "<boolean name=\"Loop\" value=\"true\"/>"
                       "<object name=\"EyePos\"><string name=\"EyePos0\" value=\"0 0 0\"/>"
                       "<string name=\"EyePos1\" value=\"10 0 0\"/></object>"
                       "<object name=\"Pos\"><string name=\"Pos0\" value=\"0 0 5\"/></object></object>");
    CameraSpline flight;
    CGameCamera cam;
    ASSERT_TRUE(flight.load(name, cam));
    EXPECT_TRUE(flight.loop);
    EXPECT_EQ(flight.eyeSpline.getNumPoints(), 3);     // the start point again at the end
    EXPECT_EQ(flight.targetSpline.getNumPoints(), 1);  // already ends at its start: the copy is dropped
}

TEST(CameraPathFile, RefusesFilesWithoutTheAffectorsMember)
{
    // `spline` and `rotate` are the results expected from loading the same file into each
    // affector. A flight with targets but no eye path is refused, while an empty CameraRotate
    // member is enough for an orbit.
    const struct {
        const char* what;
        const char* members;
        bool spline;
        bool rotate;
    } cases[] = {
        {"no eye path", "<object name=\"CameraSpline\"><object name=\"Pos\">"
                        "<string name=\"Pos0\" value=\"1 2 3\"/></object></object>",
         false, false},
        {"orbit only", "<object name=\"CameraRotate\"/>", false, true},
        {"empty tree", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first letter of the case name goes into the file name, as in refuse_n.xml, so a new
        // case needs a different first letter to keep a file of its own.
        const std::string name = writePathFile(std::string("refuse_") + c.what[0] + ".xml", c.members);
        // Made afresh for each case, so nothing loaded by one can affect the next.
        CGameCamera cam;
        CameraSpline flight;
        CameraRotate orbit;
        EXPECT_EQ(flight.load(name, cam), c.spline);
        EXPECT_EQ(orbit.load(name, cam), c.rotate);
    }
    CameraSpline flight;
    CGameCamera cam;
    EXPECT_FALSE(flight.load("no_such_camera_path.xml", cam));

    // The text stops inside a tag, so it cannot be parsed as XML. The temporary stream closes at
    // the end of this statement, before the load below.
    std::ofstream("broken.xml") << "<root><object name=\"root\"><float";
    // Capturing starts after the load of the absent file, so only messages from the damaged one
    // are counted.
    LogCapture log;
    EXPECT_FALSE(flight.load("broken.xml", cam));
    EXPECT_EQ(log.count("ERROR"), 1u);  // a damaged file is reported once, naming it
}
