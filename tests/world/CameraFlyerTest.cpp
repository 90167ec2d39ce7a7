/** @file CameraFlyerTest.cpp Camera flights along paths: timing, scripts, looping, skipping, editing and the stored path. */
#include "world/camera/CameraFlyer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/attr/AttrVectors.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

namespace {

/// A flyer whose host records what it was asked, with a camera and the script manager.
struct Flight {
    // No member hands this to the flyer, yet log() reads the point scripts' global back from it,
    // so it has to exist for as long as a flight runs.
    ScriptMgr::ScriptManager scripts;
    CGameCamera camera{"GameCamera"};
    int mode = 0;
    // The three flags start out true, so a test can see the flight switch them off and the stop
    // switch them back on.
    bool userControl = true, mouse = true, cursor = true, editor = false;
    // One entry per call, each flag as a digit: (false, false) is stored as "00" and (true, false)
    // as "10".
    std::vector<std::string> interface;
    // Declared last because the callbacks capture this and use the members above; those are then
    // built before the flyer and destroyed after it.
    CameraFlyer flyer{CameraFlyerHost{
        [this] { return editor; }, [] { return true; },
        [this](bool a, bool b) { interface.push_back(std::to_string(a) + std::to_string(b)); },
        [this](bool on) { mouse = on; }, [this](bool on) { cursor = on; }, [this](CGameCamera*) { return mode; },
        [this](CGameCamera*, int m) { mode = m; }, [this](CGameCamera*, bool on) { userControl = on; },
        [this] { return &camera; }}};

    /// Points along +x, each looking along +z, with the given times; scripts add their index to the global "log".
    void path(const std::vector<float>& times)
    {
        // Point i lies at x = 10 * i, so a position read from the camera tells how far along the
        // path it is.
        for (size_t i = 0; i < times.size(); ++i) {
            flyer.addPoint({float(i) * 10, 0, 0}, Quaternion::IDENTITY, times[i]);
            // On the first run the global is still nil, which Lua can't concatenate; "or ''"
            // starts it as an empty string. The finished text gives the order in which the scripts
            // ran.
            flyer.setScript(int(i), "log = (log or '') .. '" + std::to_string(i) + "'");
        }
    }
    std::string log() { return scripts.getGlobal("log").getString(); }
};

}  // namespace

TEST(CameraFlyer, ATwoPointFlightTakesItsTimeAndRunsTheLastScriptOnceAtTheStop)
{
    Flight f;
    // A point's time is the time taken to reach it. The flight therefore lasts the second point's
    // 2 s, and the 5 of the first point plays no part.
    f.path({5, 2});
    ASSERT_TRUE(f.flyer.start());
    EXPECT_FALSE(f.flyer.start()) << "already running";
    EXPECT_FALSE(f.cursor);
    EXPECT_FALSE(f.mouse);
    EXPECT_TRUE(f.flyer.update(0.5f));  // begins: point 0's script, path mode, no user control
    EXPECT_EQ(f.mode, 1);
    EXPECT_FALSE(f.userControl);
    // A quarter of the 2 s has passed, which at constant speed would be x = 2.5. The bounds 1 and
    // 5 leave the interpolation free to ease in.
    EXPECT_GT(f.camera.getPosition().x, 1.0f);
    EXPECT_LT(f.camera.getPosition().x, 5.0f);
    EXPECT_TRUE(f.flyer.update(1.0f));
    // 0.5 + 1.0 + 0.6 = 2.1 s is past the end, so this update both stops the flight and returns
    // false.
    EXPECT_FALSE(f.flyer.update(0.6f)) << "2 s flown";
    EXPECT_FALSE(f.flyer.running());
    EXPECT_EQ(f.log(), "01");
    EXPECT_EQ(f.mode, 0);
    EXPECT_TRUE(f.userControl && f.mouse && f.cursor);
    // The first entry comes from the start and the second from the stop, so the host is told
    // exactly once each time.
    EXPECT_EQ(f.interface, (std::vector<std::string>{"00", "10"}));
}

TEST(CameraFlyer, ALoopingPathGoesBackToItsFirstPointAndNeverEndsByItself)
{
    Flight f;
    f.path({1, 1, 1});
    f.flyer.loop = true;
    f.flyer.start();
    // 40 steps of 0.25 s make 10 s, well over the 3 s that the points' times add up to, so the
    // path must have wrapped.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(f.flyer.update(0.25f));
    EXPECT_TRUE(f.flyer.running());
    // While looping, the duration is this constant and not the sum of the points' times.
    EXPECT_FLOAT_EQ(f.flyer.totalDuration, CameraFlyer::kLoopDuration);
    // Only the first five runs are compared, since the length of the whole log depends on how many
    // rounds fit into the 10 s.
    EXPECT_EQ(f.log().substr(0, 5), "01201") << "the last point's script runs on arrival, then point 0's";
}

TEST(CameraFlyer, AFrameLongerThanASegmentReachesOnlyOnePointAndEscapeSkipsToTheEnd)
{
    Flight f;
    f.path({1, 1, 1, 1});
    f.flyer.start();
    // A step of 0 begins the flight and runs point 0's script without using up any time.
    f.flyer.update(0.0f);
    // 1.5 s would cover the 1 s segment and half of the next, but one update passes at most one
    // point: the target becomes 2 and only script 1 is added.
    f.flyer.update(1.5f);
    EXPECT_EQ(f.flyer.targetIndex, 2);
    EXPECT_EQ(f.log(), "01");
    bool handled = false;
    f.flyer.skip(2500, 57, handled);  // not Escape
    EXPECT_FALSE(handled);
    f.flyer.skip(2500, 1, handled);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(f.flyer.running());
    EXPECT_FLOAT_EQ(f.camera.getPosition().x, 30.0f) << "at the last point";
    EXPECT_EQ(f.log(), "0123") << "the scripts not yet run, run at the stop";
}

TEST(CameraFlyer, RepeatedPositionsShareAKeyAndTheCameraWaitsThere)
{
    Flight f;
    f.flyer.addPoint({0, 0, 0}, Quaternion::IDENTITY, 1);
    // The position is 0.005 from the first point, near enough to count as the same, while the
    // direction is turned by 1 radian.
    f.flyer.addPoint({0, 0, 0.005f}, MakeQuaternionFromAngleAxis(1.0f, Vector3(0, 1, 0)), 2);
    ASSERT_EQ(f.flyer.points().size(), 2u);
    // -1 marks a point without a position key of its own; it uses the one before it. Directions
    // are keyed separately, so this point still gets direction key 1.
    EXPECT_EQ(f.flyer.points()[1].positionKey, -1);
    EXPECT_EQ(f.flyer.points()[1].directionKey, 1);
    f.flyer.start();
    f.flyer.update(0.0f);
    f.flyer.update(1.0f);
    // Halfway through the 2 s the position is exactly the shared key, with no drift towards z =
    // 0.005.
    EXPECT_EQ(f.camera.getPosition(), Vector3(0, 0, 0));
    EXPECT_GT(std::fabs(f.camera.getDirection().x), 0.05f) << "the direction turns meanwhile";
    // Editing that point's position gives it a key of its own; removing the last point with its time merges it.
    const Vector3 moved(5, 0, 0);
    // Each null argument leaves that property of the point as it is; in getPoint a null means the
    // value isn't wanted.
    ASSERT_TRUE(f.flyer.setPoint(1, &moved, nullptr, nullptr, nullptr));
    Vector3 p;
    ASSERT_TRUE(f.flyer.getPoint(1, &p, nullptr, nullptr, nullptr));
    EXPECT_EQ(p, moved);
    EXPECT_TRUE(f.flyer.getPoint(0, &p, nullptr, nullptr, nullptr));
    // The two points shared a key until now, so moving one must not drag the other along.
    EXPECT_EQ(p, Vector3(0, 0, 0));
    EXPECT_TRUE(f.flyer.removePoint(1, true));
    // With true, the removed point's 2 s are added to the 1 s of the point before it, which gives
    // 3.
    EXPECT_FLOAT_EQ(f.flyer.points()[0].time, 3.0f);
    EXPECT_FALSE(f.flyer.removePoint(5, false));
}

TEST(CameraFlyer, APathIsStoredAndLoadedBackPointForPoint)
{
    Flight f;
    f.path({1, 2.5f, 4});
    f.flyer.loop = true;
    AttrHolder stored = AttrHolder::createObject("Path");
    f.flyer.save(stored);
    // Children are numbered from 001 with three digits. Passing false asks for an existing child
    // only, so the check can't pass by creating one.
    ASSERT_TRUE(stored.getObjectAttribute("PathPoint001", false));
    ASSERT_TRUE(stored.getObjectAttribute("PathPoint003", false));
    Flight g;
    g.flyer.load(stored, false);
    ASSERT_EQ(g.flyer.points().size(), 3u);
    EXPECT_TRUE(g.flyer.loop);
    for (int i = 0; i < 3; ++i) {
        Vector3 a, b;
        float ta = 0, tb = 0;
        std::string sa, sb;
        f.flyer.getPoint(i, &a, nullptr, &ta, &sa);
        g.flyer.getPoint(i, &b, nullptr, &tb, &sb);
        EXPECT_NEAR((a - b).length(), 0.0f, 1e-4f);
        EXPECT_FLOAT_EQ(ta, tb);
        EXPECT_EQ(sa, sb);
    }
    // With the camera: the flight starts and ends where the camera is.
    g.camera.setPosition({7, 8, 9});
    g.flyer.load(stored, true);
    // The three stored points get the camera's place before and after them. The three points from
    // the earlier load are replaced, otherwise there would be eight.
    ASSERT_EQ(g.flyer.points().size(), 5u);
    Vector3 first;
    g.flyer.getPoint(0, &first, nullptr, nullptr, nullptr);
    EXPECT_EQ(first, Vector3(7, 8, 9));
    // A failing first script is reported and the flight goes on.
    g.flyer.setScript(0, "this is not lua");
    LogCapture log;
    g.flyer.start();
    g.flyer.update(0.1f);
    EXPECT_TRUE(log.contains("Executing script failed: this is not lua", "ERROR"));
    EXPECT_TRUE(g.flyer.running());
}

TEST(CameraFlyer, APathWithoutLoopKeepsTheFlyersLoopAndOneWithItSetsIt)
{
    const struct {
        const char* stored;  ///< "" for none
        bool before, after;
    } cases[] = {{"", true, true}, {"", false, false}, {"false", true, false}, {"true", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Loop \"") + c.stored + "\", before " + std::to_string(c.before));
        Flight f;
        f.path({1, 2});
        AttrHolder stored = AttrHolder::createObject("Path");
        f.flyer.save(stored);
        // The saved path may carry a Loop value of its own. It is taken out first so that the
        // cases without one really have none, and is put back only where a case names a value.
        stored.removeAttribute("Loop");
        if (*c.stored) stored.getBoolAttribute("Loop", true)->setValue(std::string(c.stored) == "true");
        Flight g;
        g.flyer.loop = c.before;
        g.flyer.load(stored, false);
        EXPECT_EQ(g.flyer.loop, c.after);
        EXPECT_EQ(g.flyer.points().size(), 2u);
    }
}

TEST(CameraFlyer, AFlightLookingStraightDownOrUpShowsTheGroundWithNorthAtTheTop)
{
    // With this value (0, -a, a) and (0, a, a) are unit vectors at right angles: -a * a + a * a =
    // 0.
    const float a = std::sqrt(0.5f);
    // In the first two cases the view runs along the y axis, where a cross product with a y-up
    // vector vanishes. The last is 1e-6 off vertical, where such a product is tiny but not zero.
    const struct {
        Vector3 direction, up;
    } cases[] = {{{0, -1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}}, {{0, -a, a}, {0, a, a}}, {{0, -1, 1e-6f}, {0, 0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction.x) + " " + std::to_string(c.direction.y) + " " + std::to_string(c.direction.z));
        Flight f;
        const Vector3 eye(3072, 500, -2048);
        f.camera.lookAt(eye, eye + c.direction, c.up);
        f.flyer.addPoint(eye, f.camera.getOrientation(), 1);
        f.flyer.addPoint(eye + Vector3(100, 0, 0), f.camera.getOrientation(), 1);
        ASSERT_TRUE(f.flyer.start(&f.camera));
        // The first step shows the view at the first point and the second shows it in mid-flight.
        // Both points have the same orientation, so direction and up must hold in each.
        for (float dt : {0.0f, 0.5f}) {
            f.flyer.update(dt);
            const Matrix4& view = f.camera.getViewMatrix();
            // A degenerate basis would show up as NaN or infinity; stopping at the first such
            // element prints its row and column.
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 4; ++k) ASSERT_TRUE(std::isfinite(view.m[r][k])) << r << k;
            EXPECT_NEAR((f.camera.getDirection() - c.direction.normalizedCopy()).length(), 0.0f, 1e-3f);
            EXPECT_NEAR((f.camera.getUp() - c.up).length(), 0.0f, 1e-3f);
        }
    }
}
