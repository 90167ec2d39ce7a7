/** @file SLCamera.h The camera of the strategic map: edge and key scrolling over a rectangle, wheel zoom, a little yaw. */
#pragma once

#include <string>

#include "core/attr/Attr.h"
#include "render/camera/Camera.h"

/** What the strategic camera reads of an input event (mouse ids 503 move, 504 wheel, 507 drag; keys 2500). */
struct SLCameraInput {
    int id = 0;
    int x = 0, y = 0;          ///< mouse position in pixels
    float wheel = 0;           ///< wheel position
    int dx = 0, dy = 0;        ///< movement
    bool deltaValid = false;
    int button = 0;
    int keyCode = 0;           ///< DirectInput scan code of a key event
    uint32_t modifiers = 0;    ///< bit 2: the faster speed
    uint32_t keyFlags = 0;     ///< flags 8 and 2 of the debug keys
    float time = 0;            ///< the key's time value
    bool handled = false;
};

/**
 * Looks down at the strategic map from a fixed elevation. The eye moves within the rectangle of
 * `sl_camLimit` (y given as world -z); the wheel moves it along the view towards the ground point;
 * the view may turn about the ground point within the yaw range of `sl_camAngleLimit`. Control
 * mode 1 (a debug hotkey) is a free camera.
 *
 * Owns nothing beyond the camera. The shell gives the screen size with every mouse event; the scene the debug-hotkey switch.
 */
class SLCamera : public CGameCamera {
public:
    explicit SLCamera(const std::string& name);

    void pan(int sideways, int forward);
    void zoom(float wheel);
    void centreOn(const Vector3& point);
    void turn(float angle);
    void resetView();
    void resetLimits();
    void toggleControlMode();
    void lookAtTarget(const Vector3& eye, const Vector3& target, const Vector3& up);
    Vector3 groundPoint() const;
    float distanceToGround() const;
    void saveState(AttrHolder& parent) const;
    bool loadState(const AttrHolder& parent);

    /// Mouse and key events; screen width and height in pixels, debug hotkeys allowed or not.
    void onMouse(SLCameraInput& event, int screenWidth, int screenHeight);
    void onKey(SLCameraInput& event, bool debugHotkeys);

    /**
     * The scene's mouse and key events (positions in pixels), as the shell reads them from the interface's
     * events, through the two handlers above; wheelTurn is the wheel's turn of a wheel event (120 a notch).
     */
    void onSceneMouse(SLCameraInput event, float wheelTurn);
    /// The most notches of the wheel from the farthest view to the nearest.
    static constexpr float kNotchesAcrossZoom = 10.0f;
    /// What one unit of the wheel's turn moves the wheel position by (1 for a range of ten notches or less).
    float wheelNotchScale() const;
    void onSceneKey(SLCameraInput event);

    float viewDistance = 0, zoomReserve = 0, elevation = 0;
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    int controlMode = 0;
    float distanceToTarget = 0;
    float wheelPosition = 0;  ///< the wheel position the wheel and the Page keys move; zoom reserve = nearest
    int screenWidth = 0, screenHeight = 0;  ///< pixels; edge scrolling waits until the shell gives them
    bool debugHotkeys = false;

private:
    void clampEye();
};

/** Makes the strategic scene manager's cameras strategic cameras (every such manager from now on). */
void installWorldCameras();
