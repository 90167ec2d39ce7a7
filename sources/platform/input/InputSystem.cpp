/** @file InputSystem.cpp SDL events to device records, and the relative mouse. */

#include "platform/input/InputSystem.h"

#include "platform/keycodes.h"

#include <SDL.h>

namespace plat::input {

InputSystem::InputSystem() : m_keyboard(kKeyboardBuffer), m_mouse(kMouseBuffer)
{
    m_mouse.setAcquireObserver([this](bool on) { onMouseAcquired(on); });
}

InputSystem::~InputSystem()
{
    m_mouse.setAcquireObserver(nullptr);
    if (m_mouse.isAcquired()) onMouseAcquired(false);
}

void InputSystem::onMouseAcquired(bool acquired)
{
    // Without a video system there is no cursor to hide (tests, headless tools).
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_SetRelativeMouseMode(acquired ? SDL_TRUE : SDL_FALSE);
}

void InputSystem::injectKey(uint8_t keyCode, bool down, uint32_t timeMs)
{
    if (keyCode == 0) return;
    m_keyboard.post(keyCode, down ? kButtonDown : 0, timeMs);
}

void InputSystem::injectMouseMotion(int32_t dx, int32_t dy, uint32_t timeMs)
{
    if (dx != 0) m_mouse.postMotion(DIMOFS_X, dx, timeMs);
    if (dy != 0) m_mouse.postMotion(DIMOFS_Y, dy, timeMs);
}

void InputSystem::injectMouseWheel(int32_t notches, uint32_t timeMs)
{
    if (notches != 0) m_mouse.postMotion(DIMOFS_Z, notches * kWheelDelta, timeMs);
}

void InputSystem::injectMouseButton(int button, bool down, uint32_t timeMs)
{
    if (button < 0 || button > 7) return;
    m_mouse.post(DIMOFS_BUTTON0 + static_cast<uint32_t>(button), down ? kButtonDown : 0, timeMs);
}

void InputSystem::setFocus(bool focused)
{
    m_keyboard.setFocus(focused);
    m_mouse.setFocus(focused);
}

namespace {

// SDL numbers buttons 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
int buttonSlot(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return sdlButton >= 4 && sdlButton <= 8 ? sdlButton - 1 : -1;
    }
}

} // namespace

bool InputSystem::handleSdlEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The game sees each press once and tells held keys by their state.
        if (e.key.repeat == 0)
            injectKey(dikFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN, e.key.timestamp);
        return true;
    case SDL_MOUSEMOTION:
        injectMouseMotion(e.motion.xrel, e.motion.yrel, e.motion.timestamp);
        return true;
    case SDL_MOUSEWHEEL: {
        const int32_t notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        injectMouseWheel(notches, e.wheel.timestamp);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        injectMouseButton(buttonSlot(e.button.button), e.type == SDL_MOUSEBUTTONDOWN, e.button.timestamp);
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            setFocus(true);
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            setFocus(false);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void InputSystem::pumpSdlEvents()
{
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_PumpEvents();
    SDL_Event events[32];
    for (;;) {
        const int n = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_KEYDOWN, SDL_MOUSEWHEEL);
        if (n <= 0) break;
        for (int i = 0; i < n; ++i) handleSdlEvent(events[i]);
    }
    for (;;) {
        const int n = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
        if (n <= 0) break;
        for (int i = 0; i < n; ++i) handleSdlEvent(events[i]);
    }
}

} // namespace plat::input
