/** @file TLCamera.cpp Battle camera movement, limits, input and its state file. */
#include "tacticlevel/camera/TLCamera.h"

#include <algorithm>
#include <cmath>

#include "core/attr/AttrVectors.h"
#include "gui/GuiEvents.h"
#include "render/levels/LevelSceneManagers.h"
#include "tacticlevel/level/TacticCVars.h"

namespace {

constexpr float kDegree = 3.14159265358979f / 180.0f;
/// How far the rays that look for the ground around the eye reach.
constexpr float kGroundProbe = 5000.0f;
const Vector3 kUp(0, 1, 0);

// Key codes (DirectInput scan codes) the camera answers.
constexpr int kMinus = 12, kEquals = 13, kBackspace = 14, kW = 17, kA = 30, kS = 31, kD = 32, kM = 50;
constexpr int kHome = 199, kUpArrow = 200, kPageUp = 201, kLeftArrow = 203, kRightArrow = 205, kDownArrow = 208,
              kPageDown = 209;
constexpr uint32_t kShift = 1, kCtrl = 2, kAlt = 8;

TLCameraHost g_defaultHost;
TLCameraHost* g_host = nullptr;
TLCamera* g_live = nullptr;

const float* camLimit() { return tlvars::tl_camLimit->value.f; }
const float* rotLimit() { return tlvars::tl_camRotLimit->value.f; }

/// The angle between a direction and straight up.
float angleToUp(const Vector3& v) { return v.normalizedCopy().angleBetween(kUp); }

Vector3 rotated(const Vector3& v, float angle, const Vector3& axis)
{
    Vector3 n = axis;
    if (n.normalize() <= 1e-6f) return v;
    Quaternion q;
    q.fromAngleAxis(angle, n);
    return q.rotate(v);
}

}  // namespace

TLCamera::TLCamera(const std::string& name) : CGameCamera(name)
{
    TLCameraHost& h = host();
    const int w = std::max(1, h.screenWidth()), hgt = std::max(1, h.screenHeight());
    h.setMouseRange(Vector3(0, 0, camLimit()[0]), Vector3(float(w), float(hgt), camLimit()[1]));
    const float* projection = tlvars::tl_camProj->value.f;
    setFov(projection[2]);
    setNearFar(projection[0], projection[1]);
    setAspect(float(w) / float(hgt));
    updateProjection();
    tlvars::tl_camLimit->setCallback(&TLCamera::onCamLimitChanged, false);
    g_live = this;
}

TLCamera::~TLCamera()
{
    if (g_live == this) g_live = nullptr;
}

void TLCamera::setHost(TLCameraHost* h) { g_host = h; }
TLCameraHost& TLCamera::host() { return g_host ? *g_host : g_defaultHost; }
TLCamera* TLCamera::getLive() { return g_live; }

void TLCamera::onCamLimitChanged(CVar* variable)
{
    host().setMouseZRange(variable->value.f[0], variable->value.f[1]);
    if (g_live) g_live->setPosition(g_live->getPosition());
}

void TLCamera::setBounds(const Vector3& a, const Vector3& b)
{
    boundsMin = a;
    boundsMax = b;
    if (boundsMin.x > boundsMax.x) std::swap(boundsMin.x, boundsMax.x);
    if (boundsMin.z > boundsMax.z) std::swap(boundsMin.z, boundsMax.z);
}

float TLCamera::getPivotHeight() { return camLimit()[2]; }

bool TLCamera::getPivotPoint(Vector3& out) const
{
    const Vector3 eye = getPosition(), dir = getDirection();
    if (std::fabs(dir.y) < 1e-6f) return false;
    const float along = (getPivotHeight() - eye.y) / dir.y;
    // Only a point ahead of the eye: behind it (an eye under the plane looking down, or above it looking
    // up) the view turns about a point the player does not see, and centring on it tips the view to the sky.
    if (along < 0.0f) return false;
    out = eye + dir * along;
    // Ground raised above the plane (a hill, or a map made higher in the editor) is what the view looks at: the view
    // turns and zooms about the point where it meets that ground, or the pivot under it would hold the eye down
    // against the ground at every distance.
    Vector3 ground;
    if (host().rayCastGround(eye, out, ground)) out = ground;
    return true;
}

Vector3 TLCamera::pivotOrAhead() const
{
    Vector3 p = getPosition() + getDirection() * distance;
    getPivotPoint(p);
    return p;
}

void TLCamera::setMode(int newMode)
{
    if (newMode == mode) return;
    if (newMode == 3) {
        host().setMouseZRange(10.0f, 10000.0f);
        tlvars::g_needCheckValidZ->setInt(0);
    } else {
        host().setMouseZRange(camLimit()[0], camLimit()[1]);
        tlvars::g_needCheckValidZ->setInt(1);
    }
    mode = newMode;
}

void TLCamera::clampToBounds(Vector3& p) const
{
    if (mode != 0 || !tlvars::tl_camVerifyLimits->getBool() || host().directControl()) return;
    p.x = std::max(std::min(p.x, boundsMax.x), boundsMin.x);
    p.z = std::max(std::min(p.z, boundsMax.z), boundsMin.z);
}

void TLCamera::lookFrom(const Vector3& eye, const Vector3& lookTarget, const Vector3& up, bool clamp)
{
    Vector3 dir = lookTarget - eye;
    distance = dir.length();
    if (distance > 1e-6f) {
        dir = dir / distance;
    } else {
        // The eye on the target gives no direction: keep looking the way the camera looks, or
        // straight down when that does not look below the horizon.
        dir = getDirection();
        if (!(dir.y < -1e-3f) || dir.length() < 0.5f) dir = Vector3(0, -1, 0);
        dir.normalize();
    }
    if (clamp) distance = std::max(std::min(distance, camLimit()[1]), camLimit()[0]);
    Vector3 t = lookTarget;
    clampToBounds(t);
    // An up vector along the view gives no sideways axis: the camera's own up then stands in.
    Vector3 u = up;
    if (u.crossProduct(dir).length() < 1e-4f) {
        u = getUp();
        if (u.crossProduct(dir).length() < 1e-3f) u = std::fabs(dir.z) < 0.9f ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
    }
    const Vector3 newEye = t - dir * distance;
    lookAt(newEye, newEye + dir, u);
}

void TLCamera::setDistance(float z)
{
    zoomValue = z;
    const Vector3 eye = getPosition(), dir = getDirection();
    if (mode == 3) {
        lookFrom(target - dir * z, target, kUp, false);
        return;
    }
    const Vector3 p = pivotOrAhead();
    const float m = std::max(10.0f, camLimit()[1] + camLimit()[0] - z);
    const Vector3 newEye = eye + dir.normalizedCopy() * ((p - eye).length() - m);
    lookFrom(newEye, p, kUp, true);
}

void TLCamera::moveToPoint(const Vector3& point)
{
    target = point;
    lookFrom(getPosition(), point, kUp, true);
    setDistance(200.0f);
}

void TLCamera::strafe(float d)
{
    const Vector3 eye = getPosition() + getRight() * d;
    lookFrom(eye, eye + getDirection() * distance, kUp, true);
}

void TLCamera::advance(float d)
{
    const Vector3 u = getUp(), e = getPosition();
    const Vector3 eye(e.x + u.x * d, e.y, e.z + u.z * d);
    lookFrom(eye, eye + getDirection() * distance, kUp, true);
}

void TLCamera::pan(int dx, int dz)
{
    if (host().directControl()) return;
    strafe(float(dx));
    advance(float(dz));
}

void TLCamera::keepAboveGround()
{
    if (mode != 0) return;
    const Vector3 eye = getPosition(), dir = getDirection();
    Vector3 hit;
    // An eye that went under the ground (a zoom towards a pivot below raised ground) sees nothing from there, and a
    // ray cast from it meets no ground: it comes back out along the view line, before the ground the line enters.
    Vector3 above;
    if (dir.y < 0.0f && host().rayCastGround(eye + kUp * kGroundProbe, eye, above) &&
        host().rayCastGround(eye - dir * kGroundProbe, eye, hit)) {
        lookFrom(hit - dir * (camLimit()[0] + 5.0f), hit, kUp, true);
        return;
    }
    if (!host().rayCastGround(eye, eye + dir * kGroundProbe, hit)) return;
    if ((hit - eye).length() < camLimit()[0]) lookFrom(hit - dir * (camLimit()[0] + 5.0f), hit, kUp, true);
}

void TLCamera::pitch(float a)
{
    if (std::fabs(a) < 0.001f) return;
    const Vector3 eye = getPosition();
    const Vector3 p = followed && !host().paused() ? followed->getSubjectPosition() : pivotOrAhead();
    const Vector3 v = p - eye;
    const Vector3 axis = getUp().crossProduct(v);
    const float k = angleToUp(v);
    const float* r = rotLimit();
    const float lo = (r[0] + 90.0f) * kDegree, hi = (r[1] + 90.0f) * kDegree, step = (r[2] + 90.0f) * kDegree;
    a = std::max(-step, std::min(a, step));
    if (k + a > hi) a = hi - 0.1f * kDegree - k;
    if (k + a < lo) a = lo + 0.1f * kDegree - k;
    if (std::fabs(a) < 0.001f) return;
    const Vector3 turned = rotated(v, a, axis);
    const float after = angleToUp(turned);
    if (after < lo || after > hi) return;
    lookFrom(p - turned.normalizedCopy() * distance, p, kUp, false);
}

void TLCamera::yaw(float a)
{
    if (std::fabs(a) < 0.0001f) return;
    Vector3 d = getDirection();
    if (std::fabs(d.y) < 0.0001f) d.y = 0.0001f;
    const Vector3 eye = getPosition();
    // The point of the view line at pivot height, when it lies ahead; else the point the view looks at.
    const float along = (getPivotHeight() - eye.y) / d.y;
    const Vector3 p = along >= 0.0f ? eye + d * along : eye + getDirection() * distance;
    const float radius = (p - eye).length();
    const Vector3 h = d.normalizedCopy();
    const float s = std::sin(a), c = std::cos(a);
    const Vector3 turned(h.z * s + h.x * c, h.y, h.z * c - h.x * s);
    lookFrom(p - turned * radius, p, kUp, true);
}

void TLCamera::pitchAndYaw(const Vector3& v)
{
    pitch(v.y);
    yaw(v.x);
}

void TLCamera::pitchAndTurn(const Vector3& v)
{
    pitch(v.y);
    rotateYawPitch(v.x * 80.0f, 0.0f);
}

void TLCamera::centreOn(const Vector3& q)
{
    // The view moves sideways as a whole: the point it turns about comes over the point, tilt and distance stay.
    const Vector3 eye = getPosition(), p = pivotOrAhead();
    const Vector3 newEye(eye.x + q.x - p.x, eye.y, eye.z + q.z - p.z);
    lookFrom(newEye, newEye + (p - eye), kUp, true);
}

void TLCamera::resetView()
{
    // The middle of the bounds (for bounds from x = 0 to z = 0 this is half their width and depth), on
    // the pivot plane: every later turn and zoom works about the pivot the view then looks at.
    const Vector3 t((boundsMin.x + boundsMax.x) * 0.5f, getPivotHeight(), (boundsMin.z + boundsMax.z) * 0.5f);
    const float delta = camLimit()[1] - camLimit()[2];
    const float beta = (rotLimit()[1] + 90.0f) * kDegree;
    lookFrom(Vector3(t.x, t.y - delta * std::cos(beta), t.z - delta * std::sin(beta)), t, kUp, true);
}

void TLCamera::cycleMode()
{
    mode = mode + 1 > 2 ? 0 : mode + 1;
    resetView();
}

void TLCamera::follow(CameraSubject* subject)
{
    followed = subject;
    if (!subject) return;
    const Vector3 p = subject->getSubjectPosition();
    target = p;
    const Vector3 f = subject->getSubjectOrientation().rotate(Vector3(0, 0, 1));
    lookFrom(p + f * 150.0f + Vector3(0, 300, 0), target, kUp, true);
    pitch(-1.0f);
    setDistance(300.0f);
}

void TLCamera::showWholeMap(int cellsX, int cellsZ, float cellWidth, float cellDepth)
{
    setNearFar(1.0f, 50000.0f);
    updateProjection();
    mode = 1;
    resetView();
    const float w = float(cellsX) * cellWidth, d = float(cellsZ) * cellDepth;
    lookFrom(Vector3(w / 2 + 5, w, -d / 2), Vector3(w / 2, 0, -d / 2), kUp, true);
}

void TLCamera::update(float stepTime)
{
    CGameCamera::update(stepTime);
    if (!followed) return;
    const Vector3 p = followed->getSubjectPosition();
    const Vector3 delta = p - target;
    target = p;
    lookFrom(getPosition() + delta, target, kUp, false);
}

int TLCamera::speedFactor(uint32_t modifiers)
{
    const float* speeds = tlvars::tl_camSpeeds->value.f;
    if (modifiers & kCtrl) return int(speeds[0]);
    if (modifiers & kShift) return int(speeds[2]);
    return int(speeds[1]);
}

void TLCamera::onMouseEvent(gui_elements::MouseEvent& e)
{
    if (!inputEnabled || (e.consumed && e.id != 503)) return;
    TLCameraHost& h = host();
    const float s = float(speedFactor(e.modifiers));
    const float dt = h.frameTime();
    const Vector3 move = h.mouseMovement();
    const float dx = move.x, dy = move.y;
    const float x = e.position[0], y = e.position[1];
    switch (mode) {
    case 0:
        if (e.id == 503 && !h.directControl() && h.pointerInWindow() && !h.selectionFrameDragged()) {
            const int k = int(300.0f * s * dt);
            if (x < 4) pan(-k, 0);
            if (y < 4) pan(0, k);
            if (x >= float(h.screenWidth() - 4)) pan(k, 0);
            if (y >= float(h.screenHeight() - 4)) pan(0, -k);
        } else if (e.id == 504) {
            setDistance(h.mousePosition().z);
        } else if (e.id == 507 && e.button == 2) {
            const Vector3 v(dt * dx * -0.03f, dt * dy * -0.06f, 0.0f);
            if (e.modifiers & kAlt)
                pitchAndTurn(v);
            else
                pitchAndYaw(v);
            h.setMousePosition(h.cursorPosition());
        }
        keepAboveGround();
        break;
    case 1:
        if (e.id == 507 && e.button == 2) {
            rotateYawPitch(dx * -0.1f, dy * -0.1f);
            h.setMousePosition(h.cursorPosition());
        }
        break;
    case 2:
        if (e.id == 504) {
            setDistance(h.mousePosition().z);
        } else if (e.id == 507 && h.localAltHeld() && (dx != 0 || dy != 0)) {
            if (e.button == 0)
                pitchAndYaw(Vector3(dt * dx * -0.3f, dt * dy * -0.42857143f, 0.0f));
            else if (e.button == 1)
                moveRelative(0, 0, dt * (dx + dy) * s * -30.0f * 0.5f);
            else if (e.button == 2)
                moveRelative(s * dt * dx * -30.0f, 0, s * dt * dy * -30.0f);
        }
        break;
    case 3:
        if (e.id == 504) {
            if (e.modifiers & kShift) {
                setDistance(50.0f);
            } else {
                Vector3 position = h.mousePosition();
                const float dz = e.movement[2];
                const float z = std::max(10.0f, (position.z - dz) * (1.0f - 0.001f * dz));
                position.z = z;
                setDistance(z);
                h.setMousePosition(position);
            }
        } else if (e.id == 507 && e.button == 2) {
            Vector3 position = h.mousePosition();
            position.x = x - dx;
            position.y = y - dy;
            Vector3 o = getPosition() - target;
            const Vector3 r = o.crossProduct(kUp).normalizedCopy();
            o = rotated(o, 0.002f * dx, kUp);
            const Vector3 p = rotated(o, 0.002f * dy, r);
            const float angle = angleToUp(p);
            o = angle > 0.05f ? p : rotated(o, 0.05f - angle, -r);
            lookFrom(target + o, target, kUp, false);
            h.setMousePosition(position);
        }
        break;
    default: break;
    }
}

void TLCamera::onKeyEvent(KeyEvent& e)
{
    if (!inputEnabled) return;
    TLCameraHost& h = host();
    const float s = float(speedFactor(e.modifiers));
    const float step = h.frameTime() * s * 300.0f;
    const int code = e.keyCode;
    const uint32_t mods = e.modifiers;
    if (h.hackHotkeys()) {
        const bool fovKeys = (mods & kCtrl) && (mods & kShift) && !(mods & kAlt);
        if (fovKeys && code == kMinus) setFov(getFov() * 1.1f), updateProjection();
        if (fovKeys && code == kEquals) setFov(getFov() * 0.9f), updateProjection();
        if (fovKeys && code == kBackspace) setFov(0.7853982f), updateProjection();
        if (code == kM && e.time > 200 && (mods & kAlt) && !(mods & (kCtrl | kShift))) cycleMode();
    }
    switch (mode) {
    case 0: {
        const int k = int(step);
        // A letter held with Ctrl or Alt is a chord of the level's (Ctrl+A selects, Ctrl+S, Alt+F ...), not a
        // pan; the arrows keep Ctrl as their fast speed.
        const bool letters = !(mods & (kCtrl | kAlt));
        if ((letters && code == kW) || code == kUpArrow) pan(0, k);
        if ((letters && code == kA) || code == kLeftArrow) pan(-k, 0);
        if ((letters && code == kS) || code == kDownArrow) pan(0, -k);
        if ((letters && code == kD) || code == kRightArrow) pan(k, 0);
        if (code == kHome && e.time > 200) resetView();
        keepAboveGround();
        break;
    }
    case 1:
        if (code == kUpArrow) moveRelative(0, 0, step);
        if (code == kDownArrow) moveRelative(0, 0, -step);
        if (code == kLeftArrow) moveRelative(-step, 0, 0);
        if (code == kRightArrow) moveRelative(step, 0, 0);
        if (code == kPageUp) moveRelative(0, step, 0);
        if (code == kPageDown) moveRelative(0, -step, 0);
        if (code == kHome && e.time > 200) resetView();
        break;
    case 3: {
        const float g = step * 0.1f;
        const Vector3 r = getRight();
        bool moved = true;
        switch (code) {
        case kUpArrow: target.z += r.z * g; break;
        case kDownArrow: target.z -= r.z * g; break;
        case kLeftArrow: target.x += r.x * g; break;
        case kRightArrow: target.x -= r.x * g; break;
        case kPageUp: target.y += g; break;
        case kPageDown: target.y -= g; break;
        case kHome: h.firstSelectedUnit(target); break;
        default: moved = false; break;
        }
        if (moved) lookFrom(getPosition(), target, kUp, false);
        break;
    }
    default: break;
    }
}

void TLCamera::saveState(AttrHolder& node) const
{
    if (!node) return;
    if (auto f = node.getFloatAttribute("Distance", true)) f->setValue(distance);
    node.addAttribute(MakeVectorAttribute(getPosition(), "EyePos"));
    node.removeAttribute("Rotation");
    node.addAttribute(MakeQuaternionAttribute(getOrientation(), "Rotation"));
}

void TLCamera::loadState(const AttrHolder& node)
{
    if (!node) return;
    if (auto f = node.getFloatAttribute("Distance", false)) distance = float(f->getValue());
    CameraPose pose;
    getPose(pose);
    const Vector3 eye = ReadVectorAttribute(node, "EyePos", false, getPosition());
    const AttrHolder rotation = node.getObjectAttribute("Rotation", false);
    const Quaternion q = rotation ? ReadQuaternionAttribute(rotation, getOrientation()) : getOrientation();
    pose.v[0] = eye.x, pose.v[1] = eye.y, pose.v[2] = eye.z;
    pose.v[3] = q.x, pose.v[4] = q.y, pose.v[5] = q.z, pose.v[6] = q.w;
    setPose(pose);
}

void installTacticCamera()
{
    levels::levelHooks().tacticCamera = [](const std::string& name) -> CGameCamera* { return new TLCamera(name); };
}
