/** @file TLCamera.h The battle's camera: a pivot plane, distance limits, map bounds, four input modes, following. */
#pragma once

#include <string>

#include "core/attr/Attr.h"
#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"
#include "render/camera/Camera.h"

struct CVar;

/**
 * What the battle camera asks of the game around it: the frame time, the screen, the developer
 * keys, the mouse position it keeps in range, the ground under the view. Every answer has a
 * default, so the camera runs in tests and before a level exists; the tactical level installs
 * its own host while it lives.
 */
class TLCameraHost {
public:
    virtual ~TLCameraHost() = default;
    /// The shell's frame time in seconds.
    virtual float frameTime() const { return 1.0f / 30.0f; }
    virtual int screenWidth() const { return 1024; }
    virtual int screenHeight() const { return 768; }
    /// The developer hot keys are on (the field-of-view keys and the mode key need them).
    virtual bool hackHotkeys() const { return false; }
    virtual bool paused() const { return false; }
    /// A unit is under the player's direct control (panning and the bounds clamp are off).
    virtual bool directControl() const { return false; }
    /// The local player holds Alt (the per-player key states).
    virtual bool localAltHeld() const { return false; }
    /// The range the input keeps the mouse position in (x, y pixels; z moved by the wheel).
    virtual void setMouseRange(const Vector3& /*minimum*/, const Vector3& /*maximum*/) {}
    /// Only the wheel's part of that range.
    virtual void setMouseZRange(float /*minimum*/, float /*maximum*/) {}
    virtual Vector3 mousePosition() const { return Vector3(0, 0, 0); }
    virtual void setMousePosition(const Vector3& /*position*/) {}
    /// The position the mouse cursor keeps (a middle-button drag puts the mouse back there).
    virtual Vector3 cursorPosition() const { return Vector3(0, 0, 0); }
    /// The mouse movement of this frame in pixels (x, y).
    virtual Vector3 mouseMovement() const { return Vector3(0, 0, 0); }
    /// The system's pointer is over the game's window: a cursor resting at the edge because the pointer
    /// went elsewhere (another window, another screen) does not scroll the view.
    virtual bool pointerInWindow() const { return true; }
    /// The player drags a selection frame: the view holds still, so the frame keeps the ground it started on.
    virtual bool selectionFrameDragged() const { return false; }
    /// The first hit of the segment on collision group 32 (the ground and what stands on it).
    virtual bool rayCastGround(const Vector3& /*from*/, const Vector3& /*to*/, Vector3& /*hit*/) const { return false; }
    /// The position of the first unit carrying the selected flag; false when there is none.
    virtual bool firstSelectedUnit(Vector3& /*position*/) const { return false; }
};

/** What the camera follows: a position and an orientation read every step (a unit under direct control). */
class CameraSubject {
public:
    virtual ~CameraSubject() = default;
    virtual Vector3 getSubjectPosition() const = 0;
    virtual Quaternion getSubjectOrientation() const = 0;
};

/**
 * The camera named "TacticCamera" that the tactical scene manager makes. Every movement goes
 * through lookFrom, which keeps the eye-to-target distance inside `tl_camLimit` (x minimum,
 * y maximum) and the target inside the map bounds. The view turns about a pivot: the point
 * where the view line meets the plane at the height `tl_camLimit`.z.
 *
 * Modes: 0 normal (edge and key panning, wheel zoom, middle-button turning), 1 free flight,
 * 2 mouse-look (Alt with the buttons), 3 orbit about the target.
 *
 * A direction that cannot be looked along (eye on the target, or straight along the up vector)
 * never reaches the view matrix: the camera then keeps its own direction (or looks straight
 * down) and takes its own up vector, so the view stays a valid one.
 *
 * Owns nothing beyond the camera. The followed subject is borrowed: its owner stops the
 * following before it goes. Lifetime: as long as the tactical scene manager.
 */
class TLCamera : public CGameCamera {
public:
    explicit TLCamera(const std::string& name);
    ~TLCamera() override;

    /// The host of every battle camera; null restores the defaults.
    static void setHost(TLCameraHost* host);
    static TLCameraHost& host();

    // --- the virtual operations of the game camera
    void update(float stepTime) override;
    void onMouseEvent(gui_elements::MouseEvent& event) override;
    void onKeyEvent(KeyEvent& event) override;
    void moveTo(const Vector3& point) override { centreOn(point); }
    void orbit(float angle) override { yaw(angle); }

    // --- placement
    void setBounds(const Vector3& a, const Vector3& b);
    static float getPivotHeight();
    /// The view line's point on the pivot plane ahead of the eye; false (out unchanged) when the line is
    /// parallel to the plane or meets it behind the eye.
    bool getPivotPoint(Vector3& out) const;
    void setMode(int mode);
    void clampToBounds(Vector3& point) const;
    void lookFrom(const Vector3& eye, const Vector3& target, const Vector3& up, bool clamp);
    void setDistance(float z);
    void moveToPoint(const Vector3& point);
    void strafe(float d);
    void advance(float d);
    void pan(int dx, int dz);
    void keepAboveGround();
    void pitch(float angle);
    void yaw(float angle);
    void pitchAndYaw(const Vector3& v);
    void pitchAndTurn(const Vector3& v);
    void centreOn(const Vector3& point);
    /// Brings the view over the ground point (x, z) as centreOn does: tilt and distance stay (the house audit looks there).
    void moveOverPoint(float x, float z) { centreOn(Vector3(x, getPivotHeight(), z)); }
    void resetView();
    void cycleMode();
    void follow(CameraSubject* subject);
    /// The whole map from high above: the grid of W × H cells of the given sizes.
    void showWholeMap(int cellsX, int cellsZ, float cellWidth, float cellDepth);

    // --- the camera file
    void saveState(AttrHolder& node) const;
    void loadState(const AttrHolder& node);

    /// The change hook of `tl_camLimit`: the wheel's range follows the maximum distance.
    static void onCamLimitChanged(CVar* variable);
    /// The battle camera alive now (the last one made), or null.
    static TLCamera* getLive();

    Vector3 boundsMin{0, 0, -2000};
    Vector3 boundsMax{2000, 0, 0};
    int mode = 0;
    float zoomValue = 0;
    Vector3 target{0, 0, 0};
    float distance = 1;
    CameraSubject* followed = nullptr;
    bool turnWithVehicle = false;
    bool inputEnabled = true;

private:
    /// The pivot point, or without one the point the view looks at (the distance along the view).
    Vector3 pivotOrAhead() const;
    /// The speed factor of the modifier bits (Ctrl fast, Shift slow).
    static int speedFactor(uint32_t modifiers);
};

/** The tactical scene manager makes battle cameras from now on. */
void installTacticCamera();
