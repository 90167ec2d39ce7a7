/** @file InputEvents.h The key and mouse events the input hands to the interface and the levels. */
#pragma once

#include "core/maths/Vector.h"

#include <cstdint>
#include <functional>

/**
 * What one poll of the keyboard or the mouse reports, event by event. The interface toolkit
 * turns these into its own key and mouse events; the field meanings and the ids are the ones
 * its listeners expect.
 */
namespace input_events {

/// Event ids; scripts and the interface compare against these numbers.
enum EventId : int32_t {
    MOUSE_PRESSED = 501,
    MOUSE_RELEASED = 502,
    MOUSE_MOVED = 503,
    MOUSE_WHEEL = 504,
    MOUSE_DRAGGED = 507,
    KEY_TYPED = 2500,     ///< right after KEY_RELEASED of the same key
    KEY_PRESSED = 2501,   ///< every poll while the key is down
    KEY_RELEASED = 2502,  ///< the poll after the key came up
};

/// Modifier bits of both kinds of event.
enum Modifier : int32_t {
    MOD_SHIFT = 1,
    MOD_CTRL = 2,
    MOD_ALT = 8,
};

inline constexpr char16_t kNoCharacter = 0xFFFF;

struct KeyEvent {
    Vector3 position;           ///< the mouse position when the event was made
    uint32_t time = 0;          ///< milliseconds since this key's previous KEY_PRESSED
    /// When the key went down, in milliseconds by its input record's own clock, not by the frame that
    /// reports it (two taps a slow frame apart are still told apart by it); 0: not known.
    uint32_t stamp = 0;
    int32_t modifiers = 0;
    int32_t id = 0;
    bool consumed = false;      ///< a receiver may set it
    int32_t clickCount = 1;
    int32_t keyCode = 0;        ///< the key after the bindings
    char16_t character = kNoCharacter;  ///< what the key types under the current shift state
};

struct MouseEvent {
    Vector3 position;
    Vector3 movement;           ///< this poll's movement so far, times the mouse speed
    uint32_t time = 0;
    int32_t modifiers = 0;
    int32_t id = 0;
    bool consumed = false;      ///< a receiver may set it (the wheel looks at it)
    int32_t clickCount = 1;     ///< 2 for a double click; −1 for moved and wheel
    int32_t button = -1;        ///< 0 left, 1 right, 2 middle, −1 none
};

/// Receivers of the events; the event lives only for the call.
using KeyCallback = std::function<void(KeyEvent&)>;
using MouseCallback = std::function<void(MouseEvent&)>;

} // namespace input_events
