/** @file InputSystem.h The keyboard and the mouse as buffered devices, fed from SDL's events or injected by tests. */
#pragma once

#include "platform/input/BufferedDevice.h"

#include <cstdint>

union SDL_Event;

namespace plat::input {

/**
 * The two input devices of the game's window and what fills them.
 *
 * The window's event loop hands every SDL event to handleSdlEvent: key presses and releases
 * (never the keyboard's own repeats), relative mouse motion, wheel notches and buttons become
 * records in the devices, and focus changes reach both devices. Tests call the inject
 * functions instead, which make exactly the records the SDL events would make.
 *
 * While the mouse is acquired the system cursor is hidden and the mouse reports relative
 * motion without limits (SDL's relative mode); the game draws its own cursor.
 *
 * Owns: both devices. Main thread only.
 */
class InputSystem {
public:
    static constexpr uint32_t kKeyboardBuffer = 16;
    static constexpr uint32_t kMouseBuffer = 64;

    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    BufferedDevice& keyboard() { return m_keyboard; }
    BufferedDevice& mouse() { return m_mouse; }

    /// True when the event was an input or focus event (whether or not a device took it).
    bool handleSdlEvent(const SDL_Event& event);
    /// For loops without a window of their own (tools, tests): takes the input and window
    /// events off SDL's queue and handles them; other events stay queued.
    void pumpSdlEvents();

    // --- injection: the records a real device would produce ------------------------------------
    void injectKey(uint8_t keyCode, bool down, uint32_t timeMs);
    void injectMouseMotion(int32_t dx, int32_t dy, uint32_t timeMs);
    /// Notches forward (positive) or back; each is kWheelDelta.
    void injectMouseWheel(int32_t notches, uint32_t timeMs);
    /// Button 0 left, 1 right, 2 middle, 3..7 the others.
    void injectMouseButton(int button, bool down, uint32_t timeMs);
    void setFocus(bool focused);
    bool hasFocus() const { return m_keyboard.hasFocus(); }

private:
    void onMouseAcquired(bool acquired);

    BufferedDevice m_keyboard;
    BufferedDevice m_mouse;
};

} // namespace plat::input
