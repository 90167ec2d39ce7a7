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
 * (never the keyboard's own repeats), the pointer's place in the window, wheel notches and
 * buttons become records in the devices, and focus changes reach both devices. Mouse events of
 * no window (made up by tests) report relative motion instead. Tests call the inject functions,
 * which make exactly the records the SDL events would make.
 *
 * While the mouse is acquired the system cursor is hidden; the game draws its own where the
 * system's pointer is, so absolute pointers (tablets, remote desktops, X test input) work as a
 * mouse does.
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
    /// The pointer's place as fractions of the window's width and height (0 to 1).
    void injectPointer(float fx, float fy, uint32_t timeMs);
    /// Notches forward (positive) or back; each is kWheelDelta.
    void injectMouseWheel(int32_t notches, uint32_t timeMs);
    /// Button 0 left, 1 right, 2 middle, 3..7 the others.
    void injectMouseButton(int button, bool down, uint32_t timeMs);
    void setFocus(bool focused);
    bool hasFocus() const { return m_keyboard.hasFocus(); }

    /// Where the system's pointer is in the game's window (fractions of its size); false when it is outside.
    bool pointerPlace(float& fx, float& fy) const;
    /// The system's pointer has left the game's window (a window that never saw it leave has it inside);
    /// the cursor then rests at the window's edge without being pushed against it.
    bool pointerOutside() const { return m_pointerOutside; }
    void setPointerOutside(bool outside) { m_pointerOutside = outside; }
    /// Moves the system's pointer to the place (fractions of the window's size) when it is in the window,
    /// so it stays under the cursor the game moved (camera turns hold the cursor still).
    void warpPointer(float fx, float fy);

private:
    void onMouseAcquired(bool acquired);
    /// Pointer records for an event of the window; false when the event belongs to no window.
    bool postPointer(uint32_t windowId, int x, int y, uint32_t timeMs);

    BufferedDevice m_keyboard;
    BufferedDevice m_mouse;
    bool m_pointerOutside = false;
};

} // namespace plat::input
