/** @file InputSystem.cpp SDL events to device records, and the relative mouse. */

#include "platform/input/InputSystem.h"

#include "platform/keycodes.h"

#include <SDL.h>

#include <algorithm>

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
    // The game draws its own cursor where the system's pointer is; relative mode would take the
    // pointer's place away from absolute devices (tablets, remote desktops, X test input).
    SDL_ShowCursor(acquired ? SDL_DISABLE : SDL_ENABLE);
}

namespace {

/// The window's size in the units of its pointer events, or false for events of no window (injected).
bool windowSize(uint32_t windowId, int& w, int& h)
{
    if (windowId == 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return false;
    SDL_GetWindowSize(window, &w, &h);
    return w > 0 && h > 0;
}

uint32_t pointerValue(int at, int size)
{
    const int clamped = at < 0 ? 0 : (at >= size ? size - 1 : at);
    // The pixel's centre, so a value read back lands on the same pixel at the same size.
    return static_cast<uint32_t>((static_cast<uint64_t>(clamped) * 2 + 1) * kPointerScale / (static_cast<uint64_t>(size) * 2));
}

} // namespace

bool InputSystem::postPointer(uint32_t windowId, int x, int y, uint32_t timeMs)
{
    int w = 0, h = 0;
    if (!windowSize(windowId, w, h)) return false;
    m_mouse.postPointer(DIMOFS_POINTER_X, pointerValue(x, w), timeMs);
    m_mouse.postPointer(DIMOFS_POINTER_Y, pointerValue(y, h), timeMs);
    return true;
}

void InputSystem::injectPointer(float fx, float fy, uint32_t timeMs)
{
    const auto value = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * float(kPointerScale)); };
    m_mouse.postPointer(DIMOFS_POINTER_X, value(fx), timeMs);
    m_mouse.postPointer(DIMOFS_POINTER_Y, value(fy), timeMs);
}

bool InputSystem::pointerPlace(float& fx, float& fy) const
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    SDL_Window* window = SDL_GetMouseFocus();
    int w = 0, h = 0;
    if (!window || !windowSize(SDL_GetWindowID(window), w, h)) return false;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    fx = float(pointerValue(x, w)) / float(kPointerScale);
    fy = float(pointerValue(y, h)) / float(kPointerScale);
    return true;
}

void InputSystem::warpPointer(float fx, float fy)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    // Only a pointer that is in the game's window follows the game's cursor.
    SDL_Window* window = SDL_GetMouseFocus();
    int w = 0, h = 0;
    if (!window || !windowSize(SDL_GetWindowID(window), w, h)) return;
    SDL_WarpMouseInWindow(window, int(std::clamp(fx, 0.0f, 1.0f) * float(w - 1) + 0.5f),
                          int(std::clamp(fy, 0.0f, 1.0f) * float(h - 1) + 0.5f));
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
        // A window's events say where the pointer is; events of no window (injected) only how it moved.
        if (SDL_GetRelativeMouseMode() || !postPointer(e.motion.windowID, e.motion.x, e.motion.y, e.motion.timestamp))
            injectMouseMotion(e.motion.xrel, e.motion.yrel, e.motion.timestamp);
        return true;
    case SDL_MOUSEWHEEL: {
        const int32_t notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        injectMouseWheel(notches, e.wheel.timestamp);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // A click lands where the pointer is, even when no motion came before it.
        if (!SDL_GetRelativeMouseMode()) postPointer(e.button.windowID, e.button.x, e.button.y, e.button.timestamp);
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
        if (e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_LEAVE) {
            m_pointerOutside = e.window.event == SDL_WINDOWEVENT_LEAVE;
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
