/** @file CameraInput.h The scene camera's share of the interface's mouse and key events, as the shell hands them on. */
#pragma once

#include "gui/GuiEvents.h"
#include "render/camera/Camera.h"
#include "world/camera/SLCamera.h"

namespace input_events {

/**
 * The strategic camera reads plain records (its library stands below the interface's events); the others the events.
 * The screen's size in pixels goes with every event: the strategic camera scrolls at its edges.
 */
inline void handMouseToCamera(CGameCamera& camera, gui_elements::MouseEvent& event, int screenWidth, int screenHeight)
{
    auto* strategic = dynamic_cast<SLCamera*>(&camera);
    if (!strategic) {
        camera.onMouseEvent(event);
        return;
    }
    strategic->screenWidth = screenWidth;
    strategic->screenHeight = screenHeight;
    SLCameraInput e;
    e.id = event.id;
    e.x = int(event.position[0]);
    e.y = int(event.position[1]);
    e.dx = int(event.movement[0]);
    e.dy = int(event.movement[1]);
    e.deltaValid = true;
    e.button = event.button;
    e.modifiers = event.modifiers;
    e.handled = event.consumed;
    strategic->onSceneMouse(e, event.movement[2]);
}

inline void handKeyToCamera(CGameCamera& camera, ::KeyEvent& event)
{
    auto* strategic = dynamic_cast<SLCamera*>(&camera);
    if (!strategic) {
        camera.onKeyEvent(event);
        return;
    }
    SLCameraInput e;
    e.id = event.id;
    e.keyCode = event.keyCode;
    e.modifiers = event.modifiers;
    e.time = float(event.time);
    e.handled = event.consumed;
    strategic->onSceneKey(e);
}

}  // namespace input_events
