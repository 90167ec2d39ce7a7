/** @file MouseInputTest.cpp Mouse events per poll: clicks and double clicks, drags, the wheel, the box, saving. */

#include "InputTestSupport.h"

#include "app/input/CameraInput.h"
#include "app/input/MouseRecord.h"
#include "core/config/CVar.h"
#include "world/camera/SLCamera.h"

// The input events' names, for this file's tests only: a directive at file scope would also
// reach the GUI's headers where a batch of test files takes them after this one.
namespace inputtests {
using namespace input_events;

TEST_F(InputFixture, ClicksDragsAndTheWheelGiveTheirEvents)
{
    struct Step {
        enum Kind { Press, Release, Move, Wheel, Poll } kind;
        int a = 0;      ///< button, dx or notches
        int b = 0;      ///< record time stamp (press, release) or dy
        uint32_t ms = 0;  ///< clock advance before the record (Poll: before the poll)
    };
    using S = Step;
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::string expected;
    } cases[] = {
        {"two presses 250 ms apart make a double click; a third 100 ms later does not",
         {{S::Press, 0, 5000}, {S::Release, 0, 5010}, {S::Press, 0, 5250}, {S::Release, 0, 5260}, {S::Press, 0, 5360},
          {S::Poll}},
         "501/0/1 502/0/1 501/0/2 502/0/1 501/0/1 503/-1/-1"},
        {"a left then a right press within the double-click time",
         {{S::Press, 0, 7000}, {S::Press, 1, 7100}, {S::Poll}}, "501/0/1 501/1/2 503/-1/-1"},
        {"presses further apart than the double-click time", {{S::Press, 0, 9000}, {S::Press, 0, 9300}, {S::Poll}},
         "501/0/1 501/0/1 503/-1/-1"},
        {"a button held over 100 ms and moved drags instead of moving",
         {{S::Press, 0, 11000}, {S::Poll}, {S::Poll, 0, 0, 150}, {S::Move, 4, 2}, {S::Poll, 0, 0, 33}, {S::Poll}},
         "501/0/1 503/-1/-1 503/-1/-1 507/0/1 503/-1/-1"},
        {"a button held under 100 ms and moved only moves",
         {{S::Press, 2, 13000}, {S::Poll}, {S::Move, 4, 2}, {S::Poll, 0, 0, 50}}, "501/2/1 503/-1/-1 503/-1/-1"},
        {"the wheel comes before the moved event", {{S::Wheel, 1}, {S::Poll}}, "504/-1/-1 503/-1/-1"},
        {"button 4 sends nothing", {{S::Press, 3, 15000}, {S::Release, 3, 15010}, {S::Poll}}, "503/-1/-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        input.resetStates();
        input.mouse().clickPending = false;
        mice.clear();
        for (const Step& s : c.steps) {
            clock += s.ms;
            switch (s.kind) {
            case S::Press: devices().injectMouseButton(s.a, true, static_cast<uint32_t>(s.b)); break;
            case S::Release: devices().injectMouseButton(s.a, false, static_cast<uint32_t>(s.b)); break;
            case S::Move: devices().injectMouseMotion(s.a, s.b, clock); break;
            case S::Wheel: devices().injectMouseWheel(s.a, clock); break;
            case S::Poll: input.update(); break;
            }
        }
        EXPECT_EQ(takeMice(), c.expected);
    }
}

TEST_F(InputFixture, MovementIsScaledClampedAndReachesTheCursor)
{
    input.setMouseRange(Vector3(0, 0, 0), Vector3(640, 480, 1000));
    input.setMousePosition(Vector3(320, 240, 500), false);
    input.mouse().speed = 2.0f;
    devices().injectMouseButton(0, true, 1);
    devices().injectMouseMotion(10, -5, 1);
    devices().injectMouseMotion(400, 0, 1);
    frame();
    ASSERT_EQ(mice.size(), 2u);
    // The press carries the old position and the movement read before it.
    EXPECT_EQ(mice[0].id, MOUSE_PRESSED);
    EXPECT_EQ(mice[0].position.x, 320.0f);
    EXPECT_EQ(mice[0].movement.x, 0.0f);
    EXPECT_EQ(mice[1].id, MOUSE_MOVED);
    EXPECT_EQ(mice[1].movement.x, 820.0f);
    EXPECT_EQ(mice[1].movement.y, -10.0f);
    EXPECT_EQ(input.mouse().CurPos.x, 640.0f);
    EXPECT_EQ(input.mouse().CurPos.y, 230.0f);
    EXPECT_EQ(cursorAt.x, 640.0f);
    EXPECT_EQ(cursorAt.y, 230.0f);
}

TEST_F(InputFixture, StartUpPutsTheMouseInTheMiddleOfTheScreen)
{
    input.fitMouseToScreen(1024, 768);
    EXPECT_EQ(input.mouse().CurPos.x, 512.0f);
    EXPECT_EQ(input.mouse().CurPos.y, 384.0f);
    EXPECT_EQ(input.mouse().CurPos.z, 500.0f);
    EXPECT_EQ(input.mouse().PosRangeMax.x, 1024.0f);
    EXPECT_EQ(input.mouse().PosRangeMax.z, 1000.0f);
}

// A switch to a larger full screen: the cursor reaches the whole new screen, keeps its place in it
// and the wheel's depth (the battle camera's distance).
TEST_F(InputFixture, ANewScreenSizeStretchesTheBoxAndKeepsTheCursorsPlaceAndDepth)
{
    input.setMouseRange(Vector3(0, 0, 100), Vector3(1024, 768, 1000));
    input.setMousePosition(Vector3(256, 576, 620), false);
    input.fitMouseToNewScreen(1280, 1024);
    EXPECT_EQ(input.mouse().CurPos.x, 320.0f);
    EXPECT_EQ(input.mouse().CurPos.y, 768.0f);
    EXPECT_EQ(input.mouse().CurPos.z, 620.0f);
    EXPECT_EQ(input.mouse().PosRangeMin.z, 100.0f);
    EXPECT_EQ(input.mouse().PosRangeMax.x, 1280.0f);
    EXPECT_EQ(input.mouse().PosRangeMax.y, 1024.0f);
    EXPECT_EQ(input.mouse().PosRangeMax.z, 1000.0f);
    // The system's pointer at the window's far corner is the new screen's corner.
    devices().injectPointer(1.0f, 1.0f, clock);
    frame();
    EXPECT_EQ(input.mouse().CurPos.x, 1280.0f);
    EXPECT_EQ(input.mouse().CurPos.y, 1024.0f);
}

TEST_F(InputFixture, DraggedEventsCarryTheMovementOnlyForTheMiddleButton)
{
    for (int b = 0; b < 3; ++b) devices().injectMouseButton(b, true, 100 + 1000 * b);
    frame();
    mice.clear();
    devices().injectMouseMotion(3, 4, clock);
    frame(200);
    ASSERT_EQ(mice.size(), 3u);
    EXPECT_EQ(mice[0].movement.x, 0.0f);
    EXPECT_EQ(mice[1].movement.x, 0.0f);
    EXPECT_EQ(mice[2].movement.x, 3.0f);
    EXPECT_EQ(mice[2].movement.y, 4.0f);
    EXPECT_EQ(takeMice(), "507/0/1 507/1/1 507/2/1");
}

TEST_F(InputFixture, ATakenWheelOrAModalWindowKeepsTheDepth)
{
    input.setMousePosition(Vector3(10, 10, 500), false);
    const struct {
        bool consumed;
        bool modal;
        float z;
    } cases[] = {{false, false, 620}, {true, false, 500}, {false, true, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.consumed ? "consumed" : c.modal ? "modal" : "free");
        input.mouse().CurPos.z = 500;
        consumeWheel = c.consumed;
        modal = c.modal;
        devices().injectMouseWheel(1, clock);
        frame();
        EXPECT_EQ(takeMice(), "504/-1/-1 503/-1/-1");
        EXPECT_EQ(input.mouse().CurPos.z, c.z);
    }
}

TEST_F(InputFixture, ClampingLetsTheMinimumWinAndDepthBelowItWhenAsked)
{
    input.setMouseRange(Vector3(100, 100, 0), Vector3(50, 50, 1000));
    input.setMousePosition(Vector3(75, 75, -10), true);
    EXPECT_EQ(input.mouse().CurPos.x, 100.0f);
    EXPECT_EQ(input.mouse().CurPos.y, 100.0f);
    EXPECT_EQ(input.mouse().CurPos.z, 0.0f);
    CVar* check = CVar_Find("g_needCheckValidZ");
    ASSERT_NE(check, nullptr);
    check->setFromText("false");
    input.setMousePosition(Vector3(75, 75, -10), true);
    EXPECT_EQ(input.mouse().CurPos.z, -10.0f);
    input.setMousePosition(Vector3(75, 75, 5000), true);
    EXPECT_EQ(input.mouse().CurPos.z, 1000.0f);
    check->setFromText("true");
}

TEST_F(InputFixture, ALostMouseIsLetGoThenTakenBackAndForgetsItsDrags)
{
    devices().injectMouseButton(0, true, 1);
    frame();
    frame(200);
    devices().injectMouseMotion(1, 1, clock);
    devices().setFocus(false);
    frame();  // input lost: the mouse is let go
    EXPECT_FALSE(devices().mouse().isAcquired());
    devices().setFocus(true);
    frame();  // not acquired: taken back, drags forgotten
    EXPECT_TRUE(devices().mouse().isAcquired());
    EXPECT_FALSE(input.mouse().dragging[0]);
}

TEST_F(InputFixture, TheMouseStateSurvivesASaveAndALoad)
{
    input.setMouseState(Vector3(1, 2, 3), Vector3(-1, -2, -3), Vector3(100, 200, 300), 1.5f);
    input.mouse().DeltaPos = Vector3(4, 5, 6);
    AttrHolder tree = AttrHolder::createObject("Camera");
    ASSERT_TRUE(input.saveMouse(tree));
    AttrHolder mouse = tree.getObjectAttribute("Mouse", false);
    ASSERT_TRUE(mouse);
    EXPECT_EQ(Attr::getStringValue(mouse.getStringAttribute("CurPos", false), ""), "1 2 3");
    // The speed attribute reads the live value.
    input.mouse().speed = 3.0f;
    EXPECT_EQ(mouse.getFloatAttribute("Speed", false)->getValue(), 3.0);

    CDirectInput8 other;
    ASSERT_TRUE(other.loadMouse(tree));
    EXPECT_EQ(other.mouse().PosRangeMin.y, -2.0f);
    EXPECT_EQ(other.mouse().PosRangeMax.z, 300.0f);
    EXPECT_EQ(other.mouse().CurPos.x, 1.0f);
    EXPECT_EQ(other.mouse().DeltaPos.z, 6.0f);
    EXPECT_EQ(other.mouse().speed, 3.0f);
    EXPECT_FALSE(other.loadMouse(AttrHolder::createObject("Empty")));
    // The tree now points at `other`'s speed; let it go before `other` does.
    mouse.getFloatAttribute("Speed", false)->makeValueLocal();
}

}  // namespace inputtests

// The wheel and the pointer from the platform's device through the polled input and the shell's record to the
// strategic camera.
TEST_F(InputFixture, TheWheelsNotchesReachTheStrategicCameraAsItsZoom)
{
    SLCamera camera("GameCamera");
    camera.resetLimits();
    const float nearest = camera.distanceToGround();
    auto handOn = [this, &camera] {
        for (input_events::MouseEvent& e : mice) {
            gui_elements::MouseEvent event = gui_elements::makeMouseEvent(input_events::toInputRecord(e), 0, 0);
            event.consumed = e.consumed;
            input_events::handMouseToCamera(camera, event, 1024, 768);
        }
        mice.clear();
    };
    devices().injectMouseWheel(-1, clock);
    frame();
    handOn();
    EXPECT_NEAR(camera.distanceToGround(), nearest + 120, 0.5f) << "a notch back moves the eye out";
    devices().injectMouseWheel(1, clock);
    frame();
    handOn();
    EXPECT_NEAR(camera.distanceToGround(), nearest, 0.5f) << "a notch forward brings it back";
    consumeWheel = true;
    devices().injectMouseWheel(-1, clock);
    frame();
    handOn();
    EXPECT_NEAR(camera.distanceToGround(), nearest, 0.5f) << "a wheel a window took stays with the window";

    // The shell hands the screen's size on with the events, so the screen's edges scroll.
    input.setMouseRange(Vector3(0, 0, 0), Vector3(1024, 768, 1000));
    const Vector3 before = camera.getPosition();
    devices().injectPointer(1.0f, 0.5f, clock);
    frame();
    handOn();
    EXPECT_GT(camera.getPosition().x - before.x, 1.0f) << "the pointer at the right edge scrolls east";
    devices().injectPointer(0.5f, 0.0f, clock);
    frame();
    handOn();
    EXPECT_GT(camera.getPosition().z - before.z, 1.0f) << "at the top edge it scrolls north (z grows northwards)";
}
