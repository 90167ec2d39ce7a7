/** @file MouseRecord.h The interface's record of one mouse event of the input, as the shell hands it on. */
#pragma once

#include "app/input/InputEvents.h"
#include "gui/GuiInput.h"

namespace input_events {

/// Position in pixels; the movement's depth is the wheel's turn (120 a notch), not its place.
inline gui_elements::InputRecord toInputRecord(const MouseEvent& event)
{
    gui_elements::InputRecord record;
    record.id = event.id;
    record.button = event.button;
    record.x = event.position.x;
    record.y = event.position.y;
    record.moveX = event.movement.x;
    record.moveY = event.movement.y;
    record.wheel = event.movement.z;
    record.clickCount = event.clickCount;
    record.modifiers = uint32_t(event.modifiers);
    record.time = int32_t(event.time);
    return record;
}

}  // namespace input_events
