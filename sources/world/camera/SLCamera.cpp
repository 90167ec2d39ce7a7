/** @file SLCamera.cpp Strategic camera movement, limits and its saved state. */
#include "world/camera/SLCamera.h"

#include <algorithm>
#include <cmath>

#include "core/config/CVar.h"
#include "core/attr/XmlValues.h"
#include "render/levels/LevelSceneManagers.h"

namespace {

// Moves the strategic camera's eye within a rectangle in x and z, and works most moves out from
// the ground point, where the line of sight meets y = 0. onSceneMouse and onSceneKey filter the
// scene's events and hand them to onMouse and onKey, which pick panning, zooming, turning or free
// movement by controlMode. The constructor reads only projection and rectangle; elevation,
// viewDistance and zoomReserve stay 0 until resetLimits fills them and places the eye.
// wheelPosition is shared by the wheel and the Page keys and is an absolute zoom setting, not a
// step.
CVar* const sl_camProj = CVar_Register("sl_camProj", CVAR_VEC3, "100.0 4000.0 0.7854", 1, "strateg camera projection params: znear, zfar, fov");
CVar* const sl_camLimit = CVar_Register("sl_camLimit", CVAR_VEC4, "0.0 8000.0 0.0 8000.0", 1,
                                        "strateg camera translation limits: min x, max x, min y, max y");
CVar* const sl_camAngleLimit = CVar_Register("sl_camAngleLimit", CVAR_VEC3, "-30.0 30.0 1.0", 1,
                                             "strateg camera horizont angle limits: min, max, min horz angle");
CVar* const sl_camSpeed = CVar_Register("sl_camSpeed", CVAR_VEC4, "9.0 6.0 9.0 6.0", 1,
                                        "strateg camera speed coefs: mouse, normal mouse, keyboard, normal keyboard");
// The first value becomes zoomReserve and the second viewDistance. With the defaults the eye
// stands 200 + 300 = 500 from the ground point at wheel position 0 and 300 at position 200.
CVar* const sl_camHLimit = CVar_Register("sl_camHLimit", CVAR_VEC3, "200.0 300.0 0.0", 1, "strateg camera height limits: max, min");

constexpr float kRadians = 3.14159265f / 180.0f;

void readLimits(SLCamera& c)
{
    const float* l = sl_camLimit->value.f;
    // Map y runs against world z, so the y limits are negated and swapped to keep min below max: y
    // 0..8000 becomes z -8000..0.
    c.minX = l[0], c.maxX = l[1], c.minZ = -l[3], c.maxZ = -l[2];
}

}  // namespace

SLCamera::SLCamera(const std::string& name) : CGameCamera(name)
{
    const float* p = sl_camProj->value.f;
    setFov(p[2]);
    setNearFar(p[0], p[1]);
    readLimits(*this);
    setAspect(4.0f / 3.0f);
    updateProjection();
}

void SLCamera::clampEye()
{
    Vector3 eye = getPosition();
    // std::clamp is undefined when its upper bound is below the lower one; the inner max pins the
    // eye to the minimum if the limits are inverted.
    eye.x = std::clamp(eye.x, minX, std::max(minX, maxX));
    eye.z = std::clamp(eye.z, minZ, std::max(minZ, maxZ));
    setPosition(eye);
}

void SLCamera::pan(int sideways, int forward)
{
    setPosition(getPosition() + getRight() * float(sideways));
    clampEye();
    const Vector3 up = getUp();
    // The view is nearly vertical, so the camera's up vector points forward across the map. Its y
    // part is dropped to keep the eye's height while scrolling.
    setPosition(getPosition() + Vector3(up.x * float(forward), 0, up.z * float(forward)));
    clampEye();
}

Vector3 SLCamera::groundPoint() const
{
    const Vector3 eye = getPosition(), dir = getDirection();
    // A level view never meets the ground, and the division below would blow up; the point under
    // the eye stands in.
    if (std::fabs(dir.y) < 1e-6f) return {eye.x, 0, eye.z};
    const float t = -eye.y / dir.y;
    return eye + dir * t;
}

float SLCamera::distanceToGround() const { return (groundPoint() - getPosition()).length(); }

void SLCamera::lookAtTarget(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    distanceToTarget = (target - eye).length();
    lookAt(eye, target, up);
}

void SLCamera::zoom(float w)
{
    const float base = zoomReserve > 0.0001f && viewDistance > 0.0001f ? zoomReserve + viewDistance : 2000.0f;
    const Vector3 G = groundPoint();
    const float d = (G - getPosition()).length();
    // base - w is the wanted distance to the ground point, so the eye advances by what it has too
    // much. At distance 500 with base 500 and w 200 it moves 200 forward, leaving 300.
    setPosition(getPosition() + getDirection() * (d - (base - w)));
    lookAtTarget(getPosition(), G, {0, 1, 0});
    clampEye();
}

void SLCamera::centreOn(const Vector3& point)
{
    const Vector3 G = groundPoint();
    // Shifting the eye by the ground point's horizontal error keeps height and angle. Near the
    // edge of the rectangle the clamp may stop the view short of the point.
    setPosition(getPosition() + Vector3(point.x - G.x, 0, point.z - G.z));
    clampEye();
}

void SLCamera::turn(float a)
{
    if (a == 0) return;
    const Vector3 G = groundPoint();
    const Vector3 v = G - getPosition();
    // The heading is 0 when the view runs towards +z, as it does after resetView with the default
    // angles.
    const float l = std::atan2(v.x, v.z);
    const float* limits = sl_camAngleLimit->value.f;
    const float lo = limits[0] * kRadians, hi = limits[1] * kRadians;
    // The turn is cut to what the range still allows: at heading 25 degrees with a limit of 30, a
    // turn of 10 becomes 5.
    if (l + a > hi) a = hi - l;
    if (l + a < lo) a = lo - l;
    if (std::fabs(a) < 0.0001f) return;
    // Rotates the eye-to-ground vector about the vertical axis; y is untouched, so height and
    // distance stay the same.
    const Vector3 turned(std::sin(a) * v.z + std::cos(a) * v.x, v.y, std::cos(a) * v.z - std::sin(a) * v.x);
    lookAtTarget(G - turned, G, {0, 1, 0});
    clampEye();
}

void SLCamera::resetView()
{
    const Vector3 target((maxX - minX) / 2, 0, -(maxZ - minZ) / 2);
    // With the default limits the target is (4000, 0, -4000) and the eye stands about 299.95 up
    // and 5.2 further towards -z.
    const Vector3 eye(target.x, viewDistance * std::sin(elevation), viewDistance * std::cos(elevation) + target.z);
    lookAtTarget(eye, target, {0, 1, 0});
}

void SLCamera::resetLimits()
{
    readLimits(*this);
    // The extra degree beyond 90 keeps the view off the vertical, where it would be parallel to
    // the up vector (0, 1, 0) and have no heading for turn.
    elevation = (sl_camAngleLimit->value.f[2] + 90.0f) * kRadians;
    zoomReserve = sl_camHLimit->value.f[0];
    viewDistance = sl_camHLimit->value.f[1];
    // The reset view stands at the view distance, which is where the wheel is turned fully forward.
    wheelPosition = zoomReserve;
    resetView();
}

void SLCamera::toggleControlMode()
{
    controlMode = 1 - controlMode;
    // Switching either way rereads the limits and restarts from the reset view.
    resetLimits();
}

void SLCamera::saveState(AttrHolder& parent) const
{
    AttrHolder camera = parent.getObjectAttribute("Camera", true);
    if (!camera) return;
    if (auto f = camera.getFloatAttribute("DistanceToTarget", true)) f->setValue(distanceToTarget);
    const struct {
        const char* name;
        Vector3 v;
    } vectors[] = {{"Pos", getPosition()}, {"Direction", getDirection()}, {"m_vU", getRight()}, {"m_vV", getUp()}};
    for (const auto& v : vectors)
        if (auto s = camera.getStringAttribute(v.name, true)) s->setValue(Vector3ToString(v.v));
}

bool SLCamera::loadState(const AttrHolder& parent)
{
    AttrHolder camera = parent.getObjectAttribute("Camera", false);
    if (!camera) return false;
    auto distance = camera.getFloatAttribute("DistanceToTarget", false);
    distanceToTarget = distance ? float(distance->getValue()) : 0.0f;
    auto text = [&](const char* name) {
        auto s = camera.getStringAttribute(name, false);
        return s ? s->getValue() : std::string();
    };
    if (!text("Pos").empty()) setPosition(StringToVector3(text("Pos")));
    // The names pair with saveState: m_vU holds the right axis and m_vV the up axis.
    setAxes(StringToVector3(text("m_vU")), StringToVector3(text("m_vV")), StringToVector3(text("Direction")));
    return true;
}

void SLCamera::onMouse(SLCameraInput& e, int width, int height)
{
    // Moves pass even when already handled, so the edges keep scrolling under the interface.
    if (e.handled && e.id != 503) return;
    const float* speed = sl_camSpeed->value.f;
    const int s = int(e.modifiers & 2 ? speed[0] : speed[1]);
    if (e.id == 503) {
        if (controlMode == 0) {
            // The four edges are tested separately, so a corner scrolls both ways at once.
            if (e.x < 4) pan(-10 * s, 0);
            if (e.y < 4) pan(0, 10 * s);
            if (e.x >= width - 4) pan(10 * s, 0);
            if (e.y >= height - 4) pan(0, -10 * s);
        } else if (e.deltaValid) {
            rotateYawPitch(float(e.dx) * -0.02f, float(e.dy) * -0.02f);
        }
    } else if (e.id == 504 && controlMode == 0) {
        zoom(e.wheel);
    } else if (e.id == 507 && e.button == 2 && e.deltaValid) {
        turn(float(e.dx) * -0.002f);
    }
}

void SLCamera::onSceneMouse(SLCameraInput e, float wheelTurn)
{
    if (e.id == 504) {
        // A handled wheel event must stop here, before wheelPosition changes; the test in onMouse
        // would come too late.
        if (e.handled || wheelTurn == 0) return;
        // The input's own wheel depth has the range the last battle gave it; the map keeps its own, between
        // the farthest view (0) and the nearest (the reserve), so the eye never passes the ground.
        wheelPosition = std::clamp(wheelPosition + wheelTurn * wheelNotchScale(), 0.0f, std::max(0.0f, zoomReserve));
        e.wheel = wheelPosition;
    }
    // Before the scene gives the screen's size only the left and top edges would be known: no edge scrolling.
    if (e.id == 503 && (screenWidth <= 0 || screenHeight <= 0)) return;
    onMouse(e, screenWidth, screenHeight);
}

float SLCamera::wheelNotchScale() const
{
    // A notch is 120 of the wheel. Over a wide zoom range that would take dozens of notches to cross
    // and each would barely show, so the range is crossed in kNotchesAcrossZoom at the most.
    constexpr float kNotch = 120.0f;
    // A reserve of 200 gives 1; a reserve of 6000 gives 5, so a notch moves 600 and ten cross the
    // range.
    return std::max(1.0f, zoomReserve / (kNotchesAcrossZoom * kNotch));
}

void SLCamera::onSceneKey(SLCameraInput e)
{
    // Only a press moves the view (the typed and released events of the same key come too).
    if (e.id != 2501) return;
    onKey(e, debugHotkeys);
}

void SLCamera::onKey(SLCameraInput& e, bool debug)
{
    if (e.handled) return;
    const float* speed = sl_camSpeed->value.f;
    const float s = float(int(e.modifiers & 2 ? speed[2] : speed[3]));
    const bool free = controlMode == 1;
    switch (e.keyCode) {
    case 200: free ? moveRelative(0, 0, 10 * s) : pan(0, int(10 * s)); break;
    case 208: free ? moveRelative(0, 0, -10 * s) : pan(0, int(-10 * s)); break;
    case 203: free ? moveRelative(-10 * s, 0, 0) : pan(int(-10 * s), 0); break;
    case 205: free ? moveRelative(10 * s, 0, 0) : pan(int(10 * s), 0); break;
    case 201:
        if (!debug) break;
        // The Page keys do not clamp wheelPosition; the next accepted wheel turn brings it back
        // into range.
        if (free) moveRelative(0, 10 * s, 0);
        else zoom(wheelPosition -= 10 * s);
        break;
    case 209:
        if (!debug) break;
        if (free) moveRelative(0, -10 * s, 0);
        else zoom(wheelPosition += 10 * s);
        break;
    case 44:
        if (debug && (e.keyFlags & 8) && (e.keyFlags & 2)) {
            elevation = 1.5725416f;
            // This rectangle replaces the configured one until resetLimits runs again.
            minX = 0, maxX = 8000, minZ = -8000, maxZ = 0;
            resetView();
        }
        break;
    case 50:
        if (debug && (e.keyFlags & 8) && e.time > 200) toggleControlMode();
        break;
    default: break;
    }
}

void installWorldCameras()
{
    // The caller receives a raw pointer to a new camera; nothing here keeps or deletes it.
    levels::levelHooks().strategicCamera = [](const std::string& name) -> CGameCamera* { return new SLCamera(name); };
}
