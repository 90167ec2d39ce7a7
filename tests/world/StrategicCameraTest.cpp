/** @file StrategicCameraTest.cpp The strategic camera's reset view, scrolling limits, zoom, turning and saved state. */
#include "world/camera/SLCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "render/levels/LevelSceneManagers.h"
#include "support/CVarOverride.h"

// Drives SLCamera directly, through its own moves and through input events, and checks where the
// eye and the ground point end up. Most tests call resetLimits first, since it reads the limits
// and sets the opening view that the expected numbers start from. Event id 503 is a mouse move,
// 504 the wheel, 2500 a typed key and 2501 a held one. Distances are measured from the eye to the
// ground point along the view.
TEST(SLCamera, TheResetViewLooksAtTheMapCentreFromTheViewDistance)
{
    SLCamera c("GameCamera");
    c.resetLimits();
    EXPECT_NEAR((c.groundPoint() - Vector3(4000, 0, -4000)).length(), 0.0f, 0.5f);
    EXPECT_NEAR(c.distanceToTarget, 300.0f, 1e-3f);
    EXPECT_NEAR(c.elevation, 91 * 3.14159265f / 180, 1e-5f);
    // The wheel moves the eye along the view so that it ends (base - wheel) from the ground point.
    c.zoom(100);
    EXPECT_NEAR(c.distanceToGround(), 200 + 300 - 100, 0.5f);
    SLCamera fresh("GameCamera");
    fresh.lookAtTarget({100, 500, 0}, {100, 0, -10}, {0, 1, 0});
    // The wide rectangle leaves room for the eye to back out to 2000 without being stopped by the
    // position limits.
    fresh.maxX = fresh.maxZ = 10000, fresh.minX = fresh.minZ = -10000;
    fresh.zoom(0);
    EXPECT_NEAR(fresh.distanceToGround(), 2000.0f, 1.0f) << "before the limits are read the base is 2000";
}

TEST(SLCamera, PanningStopsAtTheRectangleOnThatAxisOnly)
{
    SLCamera c("GameCamera");
    c.resetLimits();
    // Far beyond the left side, so x is cut to the rectangle's minimum, 0. The next pan must still
    // move z while x rests on that limit.
    c.pan(-100000, 0);
    EXPECT_FLOAT_EQ(c.getPosition().x, 0.0f);
    const float z = c.getPosition().z;
    c.pan(0, 50);
    EXPECT_FLOAT_EQ(c.getPosition().x, 0.0f);
    EXPECT_NE(c.getPosition().z, z);
    SLCameraInput edge;
    edge.id = 503;
    // 1023 is the last column of a 1024 wide screen, and 300 is far from the top and bottom, so
    // only x may scroll.
    edge.x = 1023, edge.y = 300;
    const float x = c.getPosition().x;
    c.onMouse(edge, 1024, 768);
    EXPECT_FLOAT_EQ(c.getPosition().x, x + 60) << "10 x the normal mouse speed to the right";
}

TEST(SLCamera, TurningIsHeldWithinTheYawRange)
{
    SLCamera c("GameCamera");
    c.resetLimits();
    const Vector3 g = c.groundPoint();
    // 1.0 is in radians, about 57 degrees, and only 30 of them (0.524) may be used.
    c.turn(1.0f);  // far past 30 degrees: cut to the range
    const Vector3 v = c.groundPoint() - c.getPosition();
    EXPECT_NEAR(std::atan2(v.x, v.z), 30 * 3.14159265f / 180, 1e-3f);
    EXPECT_NEAR((c.groundPoint() - g).length(), 0.0f, 0.5f) << "turned about the ground point";
    // Compared exactly below: at the end of the range a turn must not shift the eye even by
    // rounding.
    const Vector3 eye = c.getPosition();
    c.turn(0.5f);
    EXPECT_EQ(c.getPosition(), eye) << "nothing left of the range";
}

TEST(SLCamera, TheStateIsSavedAndLoadedAndAStateWithoutPosKeepsTheEye)
{
    SLCamera c("GameCamera");
    c.resetLimits();
    c.pan(300, 200);
    AttrHolder parent = AttrHolder::createObject("State");
    c.saveState(parent);
    // Not reset first, so the position, direction and distance checked below have to come from the
    // saved state.
    SLCamera d("GameCamera");
    ASSERT_TRUE(d.loadState(parent));
    EXPECT_NEAR((d.getPosition() - c.getPosition()).length(), 0.0f, 0.01f);
    EXPECT_NEAR((d.getDirection() - c.getDirection()).length(), 0.0f, 1e-4f);
    EXPECT_NEAR(d.distanceToTarget, c.distanceToTarget, 1e-3f);
    parent.getObjectAttribute("Camera", false).removeAttribute("Pos");
    SLCamera e("GameCamera");
    // A position no saved state holds, so the check shows that loading left the eye alone while
    // still taking the direction.
    e.setPosition({1, 2, 3});
    ASSERT_TRUE(e.loadState(parent));
    EXPECT_EQ(e.getPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR((e.getDirection() - c.getDirection()).length(), 0.0f, 1e-4f);
    EXPECT_FALSE(e.loadState(AttrHolder::createObject("Empty")));
}

TEST(SLCamera, OnceInstalledTheStrategicSceneManagersCamerasAreStrategicCameras)
{
    // The hooks are shared by the whole program, so the old set is copied here and put back at the
    // end for later tests.
    levels::LevelHooks before = levels::levelHooks();
    installWorldCameras();
    ASSERT_TRUE(levels::levelHooks().strategicCamera);
    std::unique_ptr<CGameCamera> camera(levels::levelHooks().strategicCamera("GameCamera"));
    EXPECT_NE(dynamic_cast<SLCamera*>(camera.get()), nullptr);
    EXPECT_EQ(camera->getName(), "GameCamera");
    levels::levelHooks() = before;
}

TEST(SLCamera, TheScenesWheelEventsZoomBetweenTheNearestAndTheFarthestView)
{
    SLCamera c("GameCamera");
    c.resetLimits();
    auto wheel = [&c](float movement, bool consumed = false) {
        SLCameraInput e;
        e.id = 504;
        e.handled = consumed;
        c.onSceneMouse(e, movement);
        return c.distanceToGround();
    };
    // The campaign opens at the nearest view: forward does nothing more, each notch back moves out.
    EXPECT_NEAR(wheel(120), 300.0f, 0.5f);
    // Backward movement adds to the distance: 300 + 120 = 420. The next event would give 540 and
    // is held at 500.
    EXPECT_NEAR(wheel(-120), 420.0f, 0.5f);
    EXPECT_NEAR(wheel(-120), 500.0f, 0.5f) << "held at the farthest view";
    EXPECT_NEAR(wheel(-120), 500.0f, 0.5f);
    EXPECT_NEAR(wheel(60, true), 500.0f, 0.5f) << "a wheel a window took does not zoom";
    // Half a notch moves half as far: 500 - 60 = 440.
    EXPECT_NEAR(wheel(60), 440.0f, 0.5f);
    EXPECT_NEAR((c.groundPoint() - Vector3(4000, 0, -4000)).length(), 0.0f, 0.5f) << "zooming keeps the view centre";
}

TEST(SLCamera, OverAWideZoomRangeTenNotchesCrossItAndEachOneShows)
{
    // A campaign's own range: from 1600 to 7200 away, where a notch of 120 would barely move the view.
    CVarOverride range("sl_camHLimit", "5600 1600 0");
    ASSERT_TRUE(range.found());
    SLCamera c("GameCamera");
    c.resetLimits();
    SLCameraInput e;
    e.id = 504;
    EXPECT_NEAR(c.distanceToGround(), 1600.0f, 0.5f);
    c.onSceneMouse(e, -120);
    // A tenth of 5600 is 560, more than the plain 120, so the first notch gives 1600 + 560 = 2160.
    EXPECT_NEAR(c.distanceToGround(), 2160.0f, 0.5f) << "a notch is a tenth of the range";
    // Starts at 1 because one notch is already done; ten in all give 1600 + 10 x 560 = 7200.
    for (int notch = 1; notch < 10; ++notch) c.onSceneMouse(e, -120);
    EXPECT_NEAR(c.distanceToGround(), 7200.0f, 0.5f) << "ten notches reach the farthest view";
    c.onSceneMouse(e, -120);
    EXPECT_NEAR(c.distanceToGround(), 7200.0f, 0.5f);
    for (int notch = 0; notch < 10; ++notch) c.onSceneMouse(e, 120);
    EXPECT_NEAR(c.distanceToGround(), 1600.0f, 0.5f) << "and ten bring it back to the nearest";
}

TEST(SLCamera, TheScenesMovesScrollAtTheEdgesOnlyOnceTheScreenIsKnownAndHeldKeysPan)
{
    SLCamera c("GameCamera");
    c.resetLimits();
    const Vector3 start = c.getPosition();
    SLCameraInput move;
    move.id = 503;
    move.x = 1023, move.y = 300;
    move.deltaValid = true;
    // With no screen size set the camera cannot tell where the edges are, so the same event that
    // scrolls below does nothing here.
    c.onSceneMouse(move, 0);
    EXPECT_NEAR((c.getPosition() - start).length(), 0.0f, 1e-3f);
    c.screenWidth = 1024, c.screenHeight = 768;
    c.onSceneMouse(move, 0);
    EXPECT_NEAR(c.getPosition().x - start.x, 60.0f, 0.5f) << "the right edge pans right by 10 x the mouse speed";
    // Away from the edges a move scrolls nothing, so the offset stays at 60.
    move.x = 500;
    c.onSceneMouse(move, 0);
    EXPECT_NEAR(c.getPosition().x - start.x, 60.0f, 0.5f);
    SLCameraInput typed, held;
    typed.id = 2500, held.id = 2501;
    // Both events carry the same key, so only the id can make the difference between them.
    typed.keyCode = held.keyCode = 203;
    c.onSceneKey(typed);
    EXPECT_NEAR(c.getPosition().x - start.x, 60.0f, 0.5f) << "a typed key is not a held one";
    c.onSceneKey(held);
    EXPECT_NEAR(c.getPosition().x - start.x, 0.0f, 0.5f) << "Left pans back by 10 x the key speed";
}
