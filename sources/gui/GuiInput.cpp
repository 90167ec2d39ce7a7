/** @file GuiInput.cpp From device records to GUI events. */
#include "gui/GuiInput.h"

#include "gui/EventDispatcher.h"
#include "gui/overlays/OverlayManager.h"

namespace gui_elements {

namespace {

// Turns a device record into a mouse or key event and hands it to the dispatcher. The record's id
// picks the kind by range, 500 to 520 for mouse and 2500 to 2504 for keys; other ids answer false.
// The overlay variant handles mouse records itself to include the tool tip and leaves the rest to
// the dispatcher variant.
void fillCommon(GuiEvent& event, const InputRecord& r, int w, int h)
{
    // On a screen 1024 wide, x 512 becomes 0.5. The test keeps a zero or negative size from being
    // used as a divisor.
    event.position[0] = w > 0 ? r.x / static_cast<float>(w) : r.x;
    event.position[1] = h > 0 ? r.y / static_cast<float>(h) : r.y;
    event.modifiers = r.modifiers;
}

}  // namespace

MouseEvent makeMouseEvent(const InputRecord& r, int screenWidth, int screenHeight)
{
    MouseEvent event(r.id, r.button);
    fillCommon(event, r, screenWidth, screenHeight);
    event.movement[0] = r.moveX;
    event.movement[1] = r.moveY;
    event.movement[2] = r.wheel;
    event.parameter = r.clickCount;
    return event;
}

KeyEvent makeKeyEvent(const InputRecord& r, int screenWidth, int screenHeight)
{
    KeyEvent event(r.id, r.keyCode);
    fillCommon(event, r, screenWidth, screenHeight);
    event.character = r.character;
    event.time = r.time;
    event.parameter = 1;
    return event;
}

bool dispatchInput(EventDispatcher& dispatcher, const InputRecord& record, int screenWidth, int screenHeight)
{
    if (record.id >= GE_MOUSE_FIRST && record.id <= GE_MOUSE_LAST) {
        MouseEvent event = makeMouseEvent(record, screenWidth, screenHeight);
        return dispatcher.dispatchEvent(event);
    }
    if (record.id >= GE_KEY_FIRST && record.id <= GE_KEY_LAST) {
        KeyEvent event = makeKeyEvent(record, screenWidth, screenHeight);
        return dispatcher.dispatchEvent(event);
    }
    return false;
}

bool dispatchInput(OverlayManager& overlays, const InputRecord& record, int screenWidth, int screenHeight)
{
    if (record.id >= GE_MOUSE_FIRST && record.id <= GE_MOUSE_LAST) {
        MouseEvent event = makeMouseEvent(record, screenWidth, screenHeight);
        // Told before dispatching, so the tip also hears mouse events that the GUI goes on to
        // consume.
        overlays.tellToolTip(event);
        return overlays.getDispatcher().dispatchEvent(event);
    }
    return dispatchInput(overlays.getDispatcher(), record, screenWidth, screenHeight);
}

}  // namespace gui_elements
