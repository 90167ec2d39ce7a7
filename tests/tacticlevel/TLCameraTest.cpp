/** @file TLCameraTest.cpp The battle camera: distance and bounds limits, wheel zoom, pitch limits, panning, modes, its file. */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "LevelTestSupport.h"
#include "core/attr/Attr.h"
#include "core/attr/AttrXml.h"
#include "platform/Files.h"
#include "gui/GuiEvents.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/hud/MiniMapProjection.h"
#include "tacticlevel/level/TacticCVars.h"

namespace {

constexpr float kDegree = 3.14159265f / 180.0f;

/** A host whose frame time, movement and switches the test sets. */
struct CameraHost : TLCameraHost {
    float frame = 0.05f;
    bool direct = false;
    bool alt = false;
    Vector3 movement{0, 0, 0};
    Vector3 mouse{0, 0, 250};
    Vector3 lastSet{-1, -1, -1};
    float zMin = 0, zMax = 0;
    bool inWindow = true;
    bool framing = false;
    float frameTime() const override { return frame; }
    bool pointerInWindow() const override { return inWindow; }
    bool selectionFrameDragged() const override { return framing; }
    int screenWidth() const override { return 800; }
    int screenHeight() const override { return 600; }
    bool directControl() const override { return direct; }
    bool localAltHeld() const override { return alt; }
    Vector3 mousePosition() const override { return mouse; }
    void setMousePosition(const Vector3& p) override { lastSet = p; }
    Vector3 mouseMovement() const override { return movement; }
    void setMouseZRange(float a, float b) override { zMin = a, zMax = b; }
};

/** The same host over flat ground at a height: a ray meets it where it goes down through that height. */
struct GroundHost : CameraHost {
    float ground = 300.0f;
    bool rayCastGround(const Vector3& from, const Vector3& to, Vector3& hit) const override
    {
        if (!(from.y > ground && to.y <= ground)) return false;
        hit = from + (to - from) * ((from.y - ground) / (from.y - to.y));
        return true;
    }
};

struct CameraTest : ::testing::Test {
    CameraHost host;
    std::unique_ptr<TLCamera> camera;
    void SetUp() override
    {
        TLCamera::setHost(&host);
        camera = std::make_unique<TLCamera>("TacticCamera");
    }
    void TearDown() override
    {
        camera.reset();
        TLCamera::setHost(nullptr);
    }
    /// A view from `eye` at the point on the pivot plane; the distance is left as it comes.
    void view(const Vector3& eye, const Vector3& at) { camera->lookFrom(eye, at, Vector3(0, 1, 0), false); }
    float angleToUp() const { return camera->getDirection().angleBetween(Vector3(0, 1, 0)); }
    static bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
    gui_elements::MouseEvent mouseEvent(int id, float x, float y, int button = -1, uint32_t modifiers = 0)
    {
        gui_elements::MouseEvent e(id, button);
        e.position[0] = x, e.position[1] = y;
        e.modifiers = modifiers;
        return e;
    }
};

TEST_F(CameraTest, LookFromKeepsTheDistanceInsideTheLimitsAlongTheSameLine)
{
    const struct {
        const char* what;
        float from;
        float expected;
    } cases[] = {{"too far", 1000, 300}, {"too near", 50, 200}, {"inside", 250, 250}};
    const Vector3 target(600, 0, -600);
    const Vector3 line = Vector3(0, 3, 4).normalizedCopy();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        camera->lookFrom(target + line * c.from, target, Vector3(0, 1, 0), true);
        EXPECT_NEAR((camera->getPosition() - target).length(), c.expected, 1e-2);
        EXPECT_NEAR(camera->getDirection().dotProduct(-line), 1.0f, 1e-4);
        EXPECT_NEAR(camera->distance, c.expected, 1e-3);
    }
}

TEST_F(CameraTest, TheTargetStaysInsideTheBoundsInNormalModeOnlyWithoutDirectControl)
{
    camera->setBounds(Vector3(500, 0, -100), Vector3(100, 0, -900));
    EXPECT_EQ(camera->boundsMin.x, 100);
    EXPECT_EQ(camera->boundsMax.x, 500);
    EXPECT_EQ(camera->boundsMin.z, -900);
    EXPECT_EQ(camera->boundsMax.z, -100);
    Vector3 p(1000, 7, 0);
    camera->clampToBounds(p);
    EXPECT_EQ(p.x, 500);
    EXPECT_EQ(p.y, 7);
    EXPECT_EQ(p.z, -100);
    host.direct = true;
    Vector3 q(1000, 0, 0);
    camera->clampToBounds(q);
    EXPECT_EQ(q.x, 1000);
    host.direct = false;
    camera->mode = 1;
    camera->clampToBounds(q);
    EXPECT_EQ(q.x, 1000);
}

TEST_F(CameraTest, TheWheelMapsInverselyToTheDistanceFromThePivot)
{
    // Pivot plane at y = 300 (tl_camLimit.z); wheel range 200 .. 300.
    const struct {
        float wheel;
        float distance;
    } cases[] = {{300, 200}, {200, 300}, {250, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wheel);
        view(Vector3(400, 600, -300), Vector3(400, 300, -700));
        Vector3 pivot;
        ASSERT_TRUE(camera->getPivotPoint(pivot));
        camera->setDistance(c.wheel);
        EXPECT_EQ(camera->zoomValue, c.wheel);
        EXPECT_NEAR((camera->getPosition() - pivot).length(), c.distance, 0.05f);
    }
}

TEST_F(CameraTest, PitchStopsATenthOfADegreeInsideItsLimits)
{
    // Limits with the defaults: 91 to 180 degrees from straight up; one request at most 110 degrees.
    const Vector3 pivot(1000, 300, -1000);
    const struct {
        const char* what;
        float start;    ///< angle of the view to straight up, degrees
        float request;  ///< degrees
        float expected;
    } cases[] = {
        {"above the horizon", 95, -10, 91.1f},
        {"beyond straight down", 170, 20, 179.9f},
        {"inside", 120, 20, 140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const float a = c.start * kDegree;
        // The view direction at that angle to the vertical, looking along +z.
        const Vector3 dir(0, std::cos(a), std::sin(a));
        view(pivot - dir * 250.0f, pivot);
        camera->pitch(c.request * kDegree);
        EXPECT_NEAR(angleToUp() / kDegree, c.expected, 0.02f);
        EXPECT_TRUE(finite(camera->getPosition()));
    }
}

TEST_F(CameraTest, EdgeScrollingMovesByWholeStepsOfTheSpeedFactorAndStopsUnderDirectControlWithThePointerAwayOrWhileFraming)
{
    // At 0.05 s a frame: trunc(300 x factor x 0.05): 45 plain, 15 with Shift, 90 with Ctrl.
    const struct {
        const char* what;
        uint32_t modifiers;
        bool direct;
        float moved;
        bool outside = false;  ///< the system's pointer has left the window (the cursor rests at its edge)
        bool framing = false;  ///< a selection frame is being dragged to the edge: it must keep its start
    } cases[] = {{"plain", 0, false, 45}, {"shift", 1, false, 15}, {"ctrl", 2, false, 90}, {"direct control", 0, true, 0},
                 {"the pointer gone from the window", 0, false, 0, true}, {"a selection frame dragged", 0, false, 0, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.direct = c.direct;
        host.inWindow = !c.outside;
        host.framing = c.framing;
        camera->lookFrom(Vector3(1000, 600, -1300), Vector3(1000, 300, -1000), Vector3(0, 1, 0), true);
        const Vector3 before = camera->getPosition();
        gui_elements::MouseEvent e = mouseEvent(503, 1, 300, -1, c.modifiers);
        camera->onMouseEvent(e);
        EXPECT_NEAR((camera->getPosition() - before).length(), c.moved, 0.05f);
    }
}

TEST_F(CameraTest, KeysPanInNormalModeAndHomeWaitsForItsRepeatTime)
{
    camera->lookFrom(Vector3(1000, 600, -1300), Vector3(1000, 300, -1000), Vector3(0, 1, 0), true);
    const Vector3 before = camera->getPosition();
    KeyEvent right(2501, 205);
    camera->onKeyEvent(right);
    // trunc(0.05 x 3 x 300) = 45 along the camera's right.
    EXPECT_NEAR((camera->getPosition() - before).length(), 45.0f, 0.05f);
    EXPECT_GT(camera->getPosition().x, before.x);

    const Vector3 moved = camera->getPosition();
    KeyEvent home(2501, 199);
    home.time = 100;
    camera->onKeyEvent(home);
    EXPECT_EQ(camera->getPosition(), moved);
    home.time = 250;
    camera->onKeyEvent(home);
    EXPECT_NE(camera->getPosition(), moved);
}

// The letter keys pan only on their own or with Shift: with Ctrl or Alt they are the level's chords
// (Ctrl+A selects the squads on the screen), and the view stays; the arrows pan with every modifier,
// Ctrl being their fast speed.
TEST_F(CameraTest, LetterKeysHeldWithCtrlOrAltAreChordsAndLeaveTheViewWhereItWas)
{
    constexpr int kA = 30, kW = 17, kLeft = 203;
    const struct {
        const char* what;
        int code;
        uint32_t modifiers;
        float moved;  ///< trunc(0.05 x factor x 300)
    } cases[] = {
        {"A", kA, 0, 45},          {"Shift+A", kA, 1, 15},          {"Ctrl+A", kA, 2, 0},
        {"Ctrl+Shift+A", kA, 3, 0}, {"Alt+A", kA, 8, 0},             {"Ctrl+W", kW, 2, 0},
        {"Left", kLeft, 0, 45},    {"Ctrl+Left", kLeft, 2, 90},     {"Alt+Left", kLeft, 8, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        camera->lookFrom(Vector3(1000, 600, -1300), Vector3(1000, 300, -1000), Vector3(0, 1, 0), true);
        const Vector3 before = camera->getPosition();
        KeyEvent key(2501, c.code);
        key.modifiers = c.modifiers;
        camera->onKeyEvent(key);
        EXPECT_NEAR((camera->getPosition() - before).length(), c.moved, 0.05f);
    }
}
TEST_F(CameraTest, ResetViewLooksDownAtTheMiddleOfTheBoundsOnThePivotPlaneAlsoWithTheDefaultLimits)
{
    camera->setBounds(Vector3(0, 0, -800), Vector3(800, 0, 0));
    // Defaults: the eye would fall on the target; the camera looks straight down from the minimum distance.
    camera->resetView();
    EXPECT_TRUE(finite(camera->getPosition()));
    EXPECT_TRUE(finite(camera->getDirection()));
    EXPECT_NEAR(camera->getDirection().y, -1.0f, 1e-4);
    EXPECT_NEAR(camera->getPosition().x, 400, 1e-2);
    EXPECT_NEAR(camera->getPosition().y, 500, 1e-2);
    EXPECT_NEAR(camera->getPosition().z, -400, 1e-2);
    Vector3 pivot;
    ASSERT_TRUE(camera->getPivotPoint(pivot));
    EXPECT_NEAR((pivot - Vector3(400, 300, -400)).length(), 0, 1e-2);
    // Centring and zooming afterwards keep looking down at the pivot.
    camera->centreOn(Vector3(600, 0, -200));
    EXPECT_LT(camera->getDirection().y, -0.99f);
    ASSERT_TRUE(camera->getPivotPoint(pivot));
    EXPECT_NEAR(pivot.x, 600, 1e-2);
    EXPECT_NEAR(pivot.z, -200, 1e-2);
    camera->setDistance(200);
    EXPECT_NEAR(camera->getPosition().y, 600, 1e-2);
    // With room above the pivot the eye stands that far straight above it.
    leveltest::VariableScope limits(tlvars::tl_camLimit, "200 600 300");
    camera->resetView();
    EXPECT_NEAR(camera->getPosition().y, 600, 1e-2);
    EXPECT_NEAR(camera->getDirection().y, -1.0f, 1e-4);
    EXPECT_TRUE(finite(camera->getRight()));
    EXPECT_NEAR(camera->getRight().length(), 1.0f, 1e-4);
    // Bounds away from the origin: still their middle.
    camera->setBounds(Vector3(200, 0, -1000), Vector3(600, 0, -400));
    camera->resetView();
    EXPECT_NEAR(camera->getPosition().x, 400, 1e-2);
    EXPECT_NEAR(camera->getPosition().z, -700, 1e-2);
}

TEST_F(CameraTest, TheOrbitNeverComesWithinAFifthOfAHundredthRadianOfTheVertical)
{
    camera->setMode(3);
    EXPECT_EQ(host.zMin, 10);
    EXPECT_EQ(host.zMax, 10000);
    EXPECT_FALSE(tlvars::g_needCheckValidZ->getBool());
    camera->target = Vector3(500, 0, -500);
    view(Vector3(500, 200, -700), camera->target);
    host.movement = Vector3(0, -400, 0);
    for (int i = 0; i < 20; ++i) {
        gui_elements::MouseEvent e = mouseEvent(507, 400, 300, 2);
        camera->onMouseEvent(e);
        const Vector3 o = camera->getPosition() - camera->target;
        EXPECT_GE(o.normalizedCopy().angleBetween(Vector3(0, 1, 0)), 0.05f - 1e-3f);
        EXPECT_TRUE(finite(camera->getPosition()));
    }
    camera->setMode(0);
    EXPECT_TRUE(tlvars::g_needCheckValidZ->getBool());
    EXPECT_EQ(host.zMin, 200);
    EXPECT_EQ(host.zMax, 300);
}

TEST_F(CameraTest, AnEyeUnderThePivotPlaneMovesAndTurnsWithoutTippingTheViewToTheSky)
{
    // The pivot plane (300) above the eye, the view down at the ground in front: the plane meets the
    // view line behind the eye, so there is no pivot to turn about or to bring over a point.
    const Vector3 ground(1000, 64, -1000);
    view(ground + Vector3(40, 210, 150), ground);
    Vector3 pivot;
    EXPECT_FALSE(camera->getPivotPoint(pivot));
    const Vector3 before = camera->getDirection();
    camera->centreOn(Vector3(1500, 0, -1500));
    EXPECT_NEAR(camera->getDirection().dotProduct(before), 1.0f, 1e-4);
    EXPECT_NEAR((camera->getPosition() + camera->getDirection() * camera->distance - Vector3(1500, 64, -1500)).length(), 0, 0.5f);
    camera->yaw(0.5f);
    EXPECT_LT(camera->getDirection().y, -0.5f);
    camera->setDistance(200);
    EXPECT_LT(camera->getDirection().y, -0.5f);
    EXPECT_TRUE(finite(camera->getPosition()));
}

TEST_F(CameraTest, MovingOverAGroundPointBringsThePivotAboveItWithTheSameTiltAndDistance)
{
    leveltest::VariableScope limits(tlvars::tl_camLimit, "200 600 300");
    const struct {
        float x, z;
    } points[] = {{1000, -1000}, {250, -1750}, {1800, -300}};
    for (const auto& p : points) {
        view(Vector3(600, 600, -400), Vector3(600, TLCamera::getPivotHeight(), -600));
        const Vector3 direction = camera->getDirection();
        Vector3 pivot;
        ASSERT_TRUE(camera->getPivotPoint(pivot));
        const float reach = (camera->getPosition() - pivot).length();
        camera->moveOverPoint(p.x, p.z);
        ASSERT_TRUE(camera->getPivotPoint(pivot)) << p.x << " " << p.z;
        EXPECT_NEAR(pivot.x, p.x, 1e-2) << p.z;
        EXPECT_NEAR(pivot.z, p.z, 1e-2) << p.x;
        EXPECT_NEAR(camera->getDirection().dotProduct(direction), 1.0f, 1e-4) << p.x << " " << p.z;
        EXPECT_NEAR((camera->getPosition() - pivot).length(), reach, 1e-2) << p.x << " " << p.z;
    }
}

TEST_F(CameraTest, TheGamesCameraSettingsKeepTheFirstMapsGroundInViewAtEveryZoom)
{
    // The limits and planes as the game's configuration sets them, the view the first map's camera file holds.
    leveltest::ConfiguredScope limits(tlvars::tl_camLimit), planes(tlvars::tl_camProj);
    TLCamera shipped("TacticCamera");
    shipped.setBounds(Vector3(1106, 0, -1106), Vector3(7086, 0, -7086));
    std::string text;
    ASSERT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/TacticMaps/Ashford/Ashford.camera", text));
    AttrHolder file = Attr::parseXmlText(text.c_str());
    AttrHolder pose = file.getObjectAttribute("Camera", false);
    ASSERT_TRUE(pose || file.getStringAttribute("EyePos", false));
    shipped.loadState(pose ? pose : file);
    const float* limit = tlvars::tl_camLimit->value.f;
    const float farPlane = tlvars::tl_camProj->value.f[1];
    // The maps' ground lies about 58 units up; the middle of the screen must show it, nearer than the far plane.
    auto groundAhead = [&](const char* what) {
        SCOPED_TRACE(what);
        const Vector3 eye = shipped.getPosition(), dir = shipped.getDirection();
        ASSERT_LT(dir.y, -0.05f);
        const float along = (58.0f - eye.y) / dir.y;
        EXPECT_GT(along, 0.0f);
        EXPECT_LT(along, farPlane * 0.9f);
    };
    groundAhead("as loaded");
    for (float wheel = limit[1]; wheel >= limit[0]; wheel -= 20.0f) {
        shipped.setDistance(wheel);
        groundAhead("zoomed out");
    }
    // A click on the mini-map brings the ground it names to the middle of the screen.
    shipped.centreOn(Vector3(4000, 0, -4000));
    groundAhead("centred on a mini-map point");
    const Vector3 eye = shipped.getPosition(), dir = shipped.getDirection();
    const Vector3 middle = eye + dir * ((58.0f - eye.y) / dir.y);
    EXPECT_NEAR(middle.x, 4000, 40);
    EXPECT_NEAR(middle.z, -4000, 40);
    shipped.resetView();
    groundAhead("from straight above");
    shipped.setDistance(limit[0]);
    groundAhead("zoomed out from straight above");
}

TEST_F(CameraTest, OverGroundRaisedAboveThePivotPlaneTheViewZoomsAboutTheGroundAndNeverGoesUnderIt)
{
    // The game's limits: 200 to 500 from a pivot plane at 60; the ground raised to 300, as the heights tool leaves it.
    GroundHost ground;
    leveltest::VariableScope limits(tlvars::tl_camLimit, "200 500 60");
    TLCamera::setHost(&ground);
    struct HostBack {
        CameraHost& fixture;
        ~HostBack() { TLCamera::setHost(&fixture); }
    } back{host};
    TLCamera raised("TacticCamera");
    auto groundAhead = [&] {
        Vector3 hit;
        const Vector3 eye = raised.getPosition();
        return ground.rayCastGround(eye, eye + raised.getDirection() * 5000.0f, hit) ? (hit - eye).length() : -1.0f;
    };
    raised.lookFrom(Vector3(1000, 700, -600), Vector3(1000, 60, -1200), Vector3(0, 1, 0), false);
    Vector3 pivot;
    ASSERT_TRUE(raised.getPivotPoint(pivot));
    EXPECT_NEAR(pivot.y, 300.0f, 0.01f) << "the view turns about the ground it looks at";
    // The wheel's whole range reaches from the nearest to the farthest distance above that ground.
    const struct {
        float wheel, distance;
    } zooms[] = {{200, 500}, {500, 200}, {350, 350}, {200, 500}};
    for (const auto& z : zooms) {
        SCOPED_TRACE(z.wheel);
        raised.setDistance(z.wheel);
        raised.keepAboveGround();
        EXPECT_NEAR(groundAhead(), z.distance, 0.5f);
        EXPECT_GT(raised.getPosition().y, 300.0f);
    }
    // An eye under the ground (where the old pivot held it) comes out before the ground its view enters, with the wheel.
    raised.lookFrom(Vector3(1000, 250, -600), Vector3(1000, 60, -900), Vector3(0, 1, 0), false);
    ASSERT_LT(raised.getPosition().y, 300.0f);
    ground.mouse = Vector3(0, 0, 500);
    gui_elements::MouseEvent wheel = mouseEvent(504, 400, 300);
    raised.onMouseEvent(wheel);
    EXPECT_GT(raised.getPosition().y, 300.0f);
    EXPECT_GE(groundAhead(), 200.0f);
    // Ground below the plane leaves the pivot on the plane.
    ground.ground = 40.0f;
    raised.lookFrom(Vector3(1000, 700, -600), Vector3(1000, 60, -1200), Vector3(0, 1, 0), false);
    ASSERT_TRUE(raised.getPivotPoint(pivot));
    EXPECT_NEAR(pivot.y, 60.0f, 0.01f);
}

TEST_F(CameraTest, ModesCycleZeroOneTwo)
{
    camera->mode = 0;
    const int expected[] = {1, 2, 0, 1};
    for (int e : expected) {
        camera->cycleMode();
        EXPECT_EQ(camera->mode, e);
    }
}

TEST_F(CameraTest, TheCameraFileRestoresEyeOrientationAndDistance)
{
    view(Vector3(300, 500, -200), Vector3(700, 300, -600));
    camera->distance = 234.5f;
    AttrHolder node = AttrHolder::createObject("Camera");
    camera->saveState(node);
    ASSERT_TRUE(node.getStringAttribute("EyePos", false));
    ASSERT_TRUE(node.getObjectAttribute("Rotation", false));

    TLCamera other("TacticCamera");
    other.loadState(node);
    EXPECT_NEAR((other.getPosition() - camera->getPosition()).length(), 0, 1e-3);
    EXPECT_NEAR(other.getOrientation().dot(camera->getOrientation()), 1.0f, 1e-5);
    EXPECT_NEAR(other.distance, 234.5f, 1e-4);

    // Without "Rotation" the orientation stays as it was.
    TLCamera third("TacticCamera");
    const Quaternion before = third.getOrientation();
    node.removeAttribute("Rotation");
    third.loadState(node);
    EXPECT_EQ(third.getOrientation(), before);
    EXPECT_NEAR((third.getPosition() - camera->getPosition()).length(), 0, 1e-3);
    // An empty node changes nothing.
    third.loadState(AttrHolder());
    EXPECT_EQ(third.getOrientation(), before);
}

// Every map's camera file looks the way the mini-map is drawn: the screen's right is the mini-map's right (east, +x)
// and the screen's top its top (north, +z); the Right and Up keys move the view, and the mini-map's frame with it,
// right and up on the mini-map.
TEST_F(CameraTest, EveryMapsCameraFileLooksAsTheMiniMapIsDrawn)
{
    MiniMapProjection grid;
    grid.totalX = grid.totalZ = 257;
    grid.playX = grid.playZ = 160;
    grid.tileWidth = grid.tileDepth = 32;
    grid.width = grid.height = MiniMapProjection::kPictureSpan;
    int maps = 0;
    for (const auto& folder : std::filesystem::directory_iterator(std::string(TARNVALE_SOURCE_DIR) + "/data/TacticMaps")) {
        const std::filesystem::path file = folder.path() / (folder.path().filename().string() + ".camera");
        std::string text;
        if (!folder.is_directory() || !plat::readFile(file.string(), text)) continue;
        SCOPED_TRACE(file.filename().string());
        ++maps;
        AttrHolder tree = Attr::parseXmlText(text.c_str());
        AttrHolder pose = tree.getObjectAttribute("Camera", false);
        TLCamera shipped("TacticCamera");
        shipped.setBounds(Vector3(0, 0, -20000), Vector3(20000, 0, 0));
        shipped.loadState(pose ? pose : tree);
        EXPECT_GT(shipped.getRight().x, 0.9f) << "the screen's right is east";
        EXPECT_LT(shipped.getDirection().y, -0.3f) << "the view looks down at the ground";
        EXPECT_GT(shipped.getDirection().z, 0.3f) << "the screen's top is north";
        const Vector3 from = shipped.getPosition();
        shipped.strafe(300);
        const Vector3 right = shipped.getPosition();
        EXPECT_GT(right.x - from.x, 250) << "Right moves the view east";
        EXPECT_NEAR(right.z, from.z, 80);
        shipped.advance(300);
        EXPECT_GT(shipped.getPosition().z - right.z, 150) << "Up moves the view north";
    }
    // East is the mini-map's right and north its top.
    const Vector3 middle(128.5f * 32, 0, -128.5f * 32);
    EXPECT_GT(grid.worldToMiniMap(middle + Vector3(300, 0, 0)).x, grid.worldToMiniMap(middle).x + 5);
    EXPECT_LT(grid.worldToMiniMap(middle + Vector3(0, 0, 300)).y, grid.worldToMiniMap(middle).y - 5);
    EXPECT_GE(maps, 6);
}

}  // namespace
