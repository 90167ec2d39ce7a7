/** @file SdlInputTest.cpp The whole road: SDL events through the window system's queue to the game's key and mouse events. */

#include "InputTestSupport.h"

#include "platform/keycodes.h"

#include <SDL.h>

#include <cstdlib>

namespace {

/// The video system on the offscreen driver, so SDL's queue and its input handling are the real ones.
class SdlInput : public InputFixture {
protected:
    void SetUp() override
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        InputFixture::SetUp();
    }
    void TearDown() override
    {
        input.release();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    static void push(const SDL_Event& e) { SDL_PushEvent(const_cast<SDL_Event*>(&e)); }
    static SDL_Event keyEvent(SDL_Scancode scancode, bool down, uint8_t repeat = 0)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = scancode;
        return e;
    }
    static SDL_Event buttonEvent(uint8_t button, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        return e;
    }
    static SDL_Event motionEvent(int dx, int dy)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        return e;
    }
    static SDL_Event wheelEvent(int notches)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        return e;
    }
    static SDL_Event focusEvent(bool gained)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        return e;
    }

    /// Pushes the frame's events, lets the input system take them off the queue, then polls.
    std::string runFrame(const std::vector<SDL_Event>& events)
    {
        for (const SDL_Event& e : events) push(e);
        devices().pumpSdlEvents();
        frame();
        std::vector<std::string> parts;
        for (std::string text : {takeKeys(), takeMice()})
            if (!text.empty()) parts.push_back(text);
        return join(parts, " | ");
    }
};

} // namespace

TEST_F(SdlInput, EventSequencesGiveTheFrameEvents)
{
    const struct {
        const char* what;
        std::vector<std::vector<SDL_Event>> frames;
        std::vector<std::string> expected;
    } cases[] = {
        {"a key held over three frames, with the keyboard's repeats",
         {{keyEvent(SDL_SCANCODE_A, true)}, {keyEvent(SDL_SCANCODE_A, true, 1)}, {keyEvent(SDL_SCANCODE_A, true, 1)},
          {keyEvent(SDL_SCANCODE_A, false)}},
         {"2501:30 | 503/-1/-1", "2501:30 | 503/-1/-1", "2501:30 | 503/-1/-1", "2502:30 2500:30 | 503/-1/-1"}},
        {"an extended key pressed and released in one frame",
         {{keyEvent(SDL_SCANCODE_KP_ENTER, true), keyEvent(SDL_SCANCODE_KP_ENTER, false)}},
         {"2501:156 2502:156 2500:156 | 503/-1/-1"}},
        {"a quick double click, then movement",
         {{buttonEvent(SDL_BUTTON_LEFT, true), buttonEvent(SDL_BUTTON_LEFT, false), buttonEvent(SDL_BUTTON_LEFT, true),
           buttonEvent(SDL_BUTTON_LEFT, false)},
          {motionEvent(3, 0)}},
         {"501/0/1 502/0/1 501/0/2 502/0/1 503/-1/-1", "503/-1/-1"}},
        {"the right button and the wheel",
         {{buttonEvent(SDL_BUTTON_RIGHT, true)}, {wheelEvent(1), buttonEvent(SDL_BUTTON_RIGHT, false)}},
         {"501/1/1 503/-1/-1", "502/1/1 504/-1/-1 503/-1/-1"}},
        {"keys typed while the window has no focus are lost",
         {{focusEvent(false), keyEvent(SDL_SCANCODE_B, true), keyEvent(SDL_SCANCODE_B, false)},
          {focusEvent(true)},
          {keyEvent(SDL_SCANCODE_C, true)}},
         {"503/-1/-1", "503/-1/-1", "2501:46 | 503/-1/-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        input.resetStates();
        input.mouse().clickPending = false;
        clock += 1000;  // no double click across cases
        for (size_t f = 0; f < c.frames.size(); ++f) EXPECT_EQ(runFrame(c.frames[f]), c.expected[f]) << "frame " << f;
    }
}

// A window's pointer is absolute (an X server's test input, a tablet, a remote desktop): the cursor is
// where the pointer is, and a click lands where it was made, whatever moved before it in the frame.
TEST_F(SdlInput, TheCursorIsWhereTheWindowsPointerIsAndClicksLandThere)
{
    SDL_Window* window = SDL_CreateWindow("pointer", 0, 0, 400, 300, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    const uint32_t id = SDL_GetWindowID(window);
    // The game's screen is twice the window's size: the pointer's place scales to it.
    input.setMouseRange(Vector3(0, 0, 0), Vector3(800, 600, 1000));
    const auto motion = [id](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = 1;  // what SDL's own sum says means nothing once the place is known
        return e;
    };
    const auto button = [id](int x, int y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    const auto pressedAt = [this]() {
        for (const input_events::MouseEvent& e : mice)
            if (e.id == input_events::MOUSE_PRESSED) return e.position;
        return Vector3(-1, -1, -1);
    };

    runFrame({motion(100, 50)});
    EXPECT_NEAR(input.mouse().CurPos.x, 201, 1);
    EXPECT_NEAR(input.mouse().CurPos.y, 101, 1);
    EXPECT_NEAR(cursorAt.x, 201, 1);

    // Moved and clicked within one frame: the press is at the new place.
    mice.clear();
    for (const SDL_Event& e : {motion(300, 200), button(300, 200, true)}) push(e);
    devices().pumpSdlEvents();
    frame();
    EXPECT_NEAR(pressedAt().x, 601, 1);
    EXPECT_NEAR(pressedAt().y, 401, 1);
    runFrame({button(300, 200, false)});

    // A click with no motion before it (the pointer was already there when the game started).
    clock += 1000;
    mice.clear();
    push(button(10, 290, true));
    devices().pumpSdlEvents();
    frame();
    EXPECT_NEAR(pressedAt().x, 21, 1);
    EXPECT_NEAR(pressedAt().y, 581, 1);
    runFrame({button(10, 290, false)});

    // Past the window's edge the cursor stays at the edge.
    runFrame({motion(-40, 900)});
    EXPECT_NEAR(input.mouse().CurPos.x, 1, 1);
    EXPECT_NEAR(input.mouse().CurPos.y, 599, 1);
    SDL_DestroyWindow(window);
}
