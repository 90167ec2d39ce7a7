/** @file GuiInput.h The shell's input records as the GUI takes them, and their hand-over to the dispatcher. */
#pragma once

#include <cstdint>

#include "gui/GuiEvents.h"

namespace gui_elements {

class EventDispatcher;
class OverlayManager;

/**
 * One record of the keyboard or mouse stream, in the device's terms: the cursor in
 * pixels. Mouse ids 501 (press, click count 2 for the second press of a double click),
 * 502, 503 (every frame, count -1), 504 (wheel) and 507 (held 101 ms or more and moved);
 * key ids 2501 (every frame while held), then 2502 and 2500 when the key goes up.
 */
struct InputRecord {
    int32_t id = 0;
    int32_t button = -1;       ///< 0 left, 1 right, 2 middle, -1 none
    float x = 0, y = 0;        ///< cursor in pixels
    float moveX = 0, moveY = 0, wheel = 0;  ///< accumulated relative movement (wheel × 120 a notch)
    int32_t clickCount = -1;   ///< 1 or 2 for presses and releases, -1 for motion and wheel
    uint32_t modifiers = 0;    ///< GuiModifier bits (shift, ctrl, alt)
    int32_t keyCode = 0;       ///< DirectInput scan code
    int32_t character = 0;     ///< the character for the shift state
    int32_t time = 0;          ///< key events: ms since that key's previous event
};

/// The mouse event of a record, its position divided by the screen size (0 sizes leave it in pixels).
gui_elements::MouseEvent makeMouseEvent(const InputRecord& record, int screenWidth, int screenHeight);
/// The key event of a record (the cursor position in the same fractions; parameter 1).
KeyEvent makeKeyEvent(const InputRecord& record, int screenWidth, int screenHeight);
/// Routes one record through the dispatcher; true when the GUI consumed it (the camera and
/// the level then do not see it). Ids that are neither mouse nor key ids answer false.
bool dispatchInput(EventDispatcher& dispatcher, const InputRecord& record, int screenWidth, int screenHeight);
/// The same through the overlays' dispatcher, the main tool tip hearing the mouse first (so it shows
/// once the mouse rests over an element with a tip).
bool dispatchInput(OverlayManager& overlays, const InputRecord& record, int screenWidth, int screenHeight);

}  // namespace gui_elements
