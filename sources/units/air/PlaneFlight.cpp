/** @file PlaneFlight.cpp Frame, attitude, turn geometry and ballistics of aircraft; the attitude and turning parts. */
#include "units/air/PlaneFlight.h"

#include "units/core/TLBaseUnit.h"
#include "units/core/UnitEnv.h"
#include "world/Landscape.h"

#include <algorithm>
#include <cmath>

namespace planeflight {

namespace {

const Vector3 kUp(0.0f, 1.0f, 0.0f);

// lengthSq receives the squared length before scaling. A vector with almost no horizontal part
// stays near zero instead of being divided by zero.
Vector3 flatNormalised(const Vector3& v, float* lengthSq = nullptr)
{
    Vector3 out(v.x, 0.0f, v.z);
    const float sq = out.x * out.x + out.z * out.z;
    if (lengthSq) *lengthSq = sq;
    const float len = std::sqrt(sq);
    if (len > 1.0e-6f) out = out * (1.0f / len);
    return out;
}

// The axis is scaled to unit length here, so callers may pass any length, and a negated axis turns
// the other way. An axis near zero leaves the plane unturned.
void turnWorld(TLBaseUnit& plane, float angle, const Vector3& axis)
{
    const float len = axis.length();
    if (len < 1.0e-6f || angle == 0.0f) return;
    Quaternion q;
    q.fromAngleAxis(angle, axis * (1.0f / len));
    plane.rotate(q);
}

}  // namespace

float stepAngle() { return kTurnRate * unitenv::stepTime(); }
// A turn moves one step per update, so a window of two steps either side of the target cannot be
// jumped over.
float tolerance() { return 2.0f * stepAngle(); }

// Rounding can push the dot product of two unit vectors just past 1, where acos would give NaN.
float safeAcos(float x)
{
    if (x >= 1.0f) return 0.0f;
    if (x <= -1.0f) return kPi;
    return std::acos(x);
}

Frame frameOf(const TLBaseUnit& plane)
{
    Frame fr;
    const Quaternion q = plane.getRotation();
    fr.p = plane.getPosition();
    fr.f = q.rotate(Vector3(0.0f, 0.0f, -1.0f));
    fr.u = q.rotate(kUp);
    fr.l = q.rotate(Vector3(-1.0f, 0.0f, 0.0f));
    // flatForwardSq is the squared cosine of the climb angle: 1 in level flight, near 0 when
    // vertical.
    fr.h = flatNormalised(fr.f, &fr.flatForwardSq);
    fr.hl = flatNormalised(fr.l);
    return fr;
}

Vector3 flatDirection(const Vector3& from, const Vector3& to) { return flatNormalised(to - from); }

// Runs through the full circle from 0 at level, using the up vector to tell upright from inverted.
// Upright with the nose 30° down, a is 120° and the result is 450° - 120° = 330°.
float pitchOf(const Frame& fr)
{
    const float a = safeAcos(fr.f.y);
    if (fr.u.y >= 0.0f && fr.f.y >= 0.0f) return 0.5f * kPi - a;
    if (fr.u.y <= 0.0f) return a + 0.5f * kPi;
    return 2.5f * kPi - a;
}

float bankOf(const Frame& fr)
{
    // Beyond about 18° of climb or dive the bank is reported as 0.
    if (fr.flatForwardSq < 0.9f) return 0.0f;
    const Vector3 left(fr.h.z, 0.0f, -fr.h.x);
    float phi = safeAcos(fr.l.dotProduct(left));
    // Left wing low counts up from 0; left wing high counts down from a full turn, so 30° high
    // gives 330°.
    if (fr.l.y > 0.0f) phi = kTwoPi - phi;
    return phi;
}

bool isReached(float target, float current) { return std::fabs(wrapTarget(target) - current) < tolerance(); }

void setPitchKeepingHeading(TLBaseUnit& plane, float pitch)
{
    const Quaternion q = plane.getRotation();
    const Vector3 f = q.rotate(Vector3(0.0f, 0.0f, -1.0f));
    const float heading = std::atan2(f.x, -f.z);
    // Undoes the heading, then the pitch, so that what remains of the up vector's tilt is the
    // bank. The attitude is then rebuilt with the new pitch between the old roll and heading.
    const Quaternion q1 = MakeQuaternionFromAngleAxis(heading, kUp) * q;
    const Vector3 f1 = q1.rotate(Vector3(0.0f, 0.0f, -1.0f));
    const float oldPitch = std::atan2(f1.y, -f1.z);
    const Quaternion q2 = MakeQuaternionFromAngleAxis(-oldPitch, Vector3(1.0f, 0.0f, 0.0f)) * q1;
    const Vector3 u2 = q2.rotate(kUp);
    const float bank = std::atan2(u2.x, u2.y);
    const Quaternion yaw = MakeQuaternionFromAngleAxis(-heading, kUp);
    const Quaternion pitchQ = MakeQuaternionFromAngleAxis(pitch, Vector3(1.0f, 0.0f, 0.0f));
    const Quaternion roll = MakeQuaternionFromAngleAxis(bank, Vector3(0.0f, 0.0f, -1.0f));
    Quaternion result = yaw * pitchQ * roll;
    result.normalize();
    plane.setRotation(result);
}

// Radius of the level circle that starts along the heading and passes through the point: squared
// distance over twice the sideways offset. A point 300 ahead and 100 aside gives 100000 / 200 =
// 500. Without a sideways offset the path is straight, given as 1.0e8.
float radiusThrough(const Frame& fr, const Vector3& point)
{
    const float dx = point.x - fr.p.x, dz = point.z - fr.p.z;
    const float sq = dx * dx + dz * dz;
    if (std::fabs(fr.h.x) < 1.0e-6f) return std::fabs(dx) < 1.0e-6f ? 1.0e8f : sq / std::fabs(2.0f * dx);
    if (std::fabs(fr.h.z) < 0.001f) return std::fabs(dz) < 1.0e-6f ? 1.0e8f : sq / std::fabs(2.0f * dz);
    const float c = -fr.h.z / fr.h.x;
    const float e = 2.0f * (dz + c * dx);
    if (std::fabs(e) <= 0.001f) return 1.0e8f;
    return sq / std::fabs(e) * std::sqrt(c * c + 1.0f);
}

// Length of the straight leg left after turning onto the point, or -1 if it lies inside the turn
// circle. It is the tangent from the circle: 5 from the centre with radius 3 leaves 4, before any
// height difference is added.
float runInLength(const Frame& fr, const Vector3& point, float radius)
{
    if (radiusThrough(fr, point) < radius) return -1.0f;
    const Vector3 d = flatDirection(fr.p, point);
    const float side = fr.hl.dotProduct(d) >= 0.0f ? 1.0f : -1.0f;
    const Vector3 centre = fr.p + fr.hl * (side * radius);
    const float tx = point.x - centre.x, tz = point.z - centre.z;
    const float sq = tx * tx + tz * tz;
    if (sq < radius * radius) return -1.0f;
    const float dy = point.y - fr.p.y;
    return std::sqrt(sq - radius * radius + dy * dy);
}

Vector3 impactPoint(const Vector3& position, const Vector3& forward, float speed, float y0)
{
    const float h = position.y - y0;
    // Positive when climbing, which lengthens the fall; t is the later root of h + vy * t - g * t²
    // / 2 = 0.
    const float vy = speed * forward.y;
    // Below the height and climbing away there is no fall onto it: the bomb lands where it is.
    const float t = (vy + std::sqrt(std::max(0.0f, vy * vy + 2.0f * kGravity * h))) / kGravity;
    const float fall = std::max(0.0f, t);
    return Vector3(position.x + speed * forward.x * fall, y0, position.z + speed * forward.z * fall);
}

bool diveBombStart(const Vector3& position, float speed, const Vector3& target)
{
    const float theta = 1.0f;
    const float r = turnRadius(speed);
    const float tanT = std::tan(theta);
    const float a = position.y - 100.0f - r;
    // Horizontal distance at which the straight dive line, tangent to the nose-over arc, comes
    // down to height 100.
    const float b = (r / std::cos(theta) + a) / tanT;
    // Horizontal part of that line after the arc ends, so b - c is the ground covered by the arc
    // and c * tanT the height left above 100.
    const float c = (b + a * tanT) / (tanT * tanT + 1.0f);
    const float w = speed * std::sin(theta);
    const float s = std::sqrt(std::max(0.0f, w * w + 2.0f * kGravity * c * tanT));
    const float t = (s - w) / kGravity;
    // Ground covered by the arc plus that of a bomb released at its end. The dive is due once this
    // exceeds the flat distance; target.y is not read.
    const float lead = (b - c) + t * speed * std::cos(theta);
    const float dx = target.x - position.x, dz = target.z - position.z;
    return lead > std::sqrt(dx * dx + dz * dz);
}

bool strafeDiveStart(const Vector3& position, float speed, const Vector3& aim)
{
    const float angle = 0.7f;
    const float r = turnRadius(speed);
    // No ballistics here, just the point where the dive line reaches height 100. From height 600
    // with r = 200 the lead is about 667.
    const float lead = ((position.y - 100.0f) - r + r / std::cos(angle)) / std::tan(angle);
    const float dx = aim.x - position.x, dz = aim.z - position.z;
    return lead > std::sqrt(dx * dx + dz * dz);
}

Vector3 nextPosition(const TLBaseUnit& plane)
{
    const Vector3 f = plane.getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f));
    return plane.getPosition() + f * (plane.getSpeed() * unitenv::stepTime());
}

void flyForward(TLBaseUnit& plane) { plane.setPosition(nextPosition(plane)); }

float floorHeight(const Vector3& point)
{
    const CLandscape* land = CLandscape::getInstance();
    // Without a landscape the floor is so low that it does not restrict flight.
    if (!land || land->worldWidth() <= 0.0f) return -1.0e9f;
    return land->GetHeight(point) + 30.0f;
}

bool isOffMap(const Vector3& point)
{
    const CLandscape* land = CLandscape::getInstance();
    if (land && land->worldWidth() > 0.0f) {
        const float m = 3000.0f;
        // The map runs from 0 to its width in x but from 0 down to minus its depth in z. Altitude
        // is checked only in the fallback below.
        return point.x < -m || point.x > land->worldWidth() + m || point.z > m || point.z < -land->worldDepth() - m;
    }
    const float far = 0.5f * kParkCoordinate;
    return std::fabs(point.x) >= far || std::fabs(point.z) >= far || std::fabs(point.y) >= far;
}

// ---- pitch ----

int PitchPart::start(TLBaseUnit& plane)
{
    target = wrapTarget(target);
    const Frame fr = frameOf(plane);
    const float theta = pitchOf(fr);
    if (isReached(target, theta)) return 4;
    if (!absolute) target += theta;
    // With the nose near vertical the flat heading is poorly defined, so the up vector supplies
    // the axis.
    if (std::fabs(theta - 0.5f * kPi) < 0.01f || std::fabs(theta - 1.5f * kPi) < 0.01f)
        axis = fr.u.crossProduct(kUp);
    else
        axis = fr.h.crossProduct(kUp) * (fr.u.y < 0.0f ? -1.0f : 1.0f);
    const float delta = target - theta;
    // Takes the shorter way round: from 10° to 350° delta is 340°, so the nose goes down 20°
    // through level.
    sign = (delta > kPi || (delta > -kPi && delta < 0.0f)) ? -1.0f : 1.0f;
    return 3;
}

bool PitchPart::step(TLBaseUnit& plane)
{
    const float theta = pitchOf(frameOf(plane));
    const float delta = target - theta;
    turnWorld(plane, std::min(std::fabs(delta), stepAngle()), axis * sign);
    if (isReached(target, pitchOf(frameOf(plane)))) {
        // Snaps to the exact pitch, removing the remainder that the tolerance allows.
        setPitchKeepingHeading(plane, target);
        return true;
    }
    return false;
}

// ---- roll ----

int RollPart::start(TLBaseUnit& plane)
{
    target = wrapTarget(target);
    const float phi = bankOf(frameOf(plane));
    if (isReached(target, phi)) return 4;
    const float delta = target - phi;
    if (delta > kPi || (delta > -kPi && delta < 0.0f)) sign = -1.0f;
    return 3;
}

bool RollPart::step(TLBaseUnit& plane)
{
    const Frame fr = frameOf(plane);
    const float delta = target - bankOf(fr);
    // A positive turn about the nose lifts the left wing and so lowers the bank angle, hence the
    // minus. The roll ends within the tolerance, without a snap.
    turnWorld(plane, -std::min(std::fabs(delta), stepAngle()), fr.f * sign);
    return isReached(target, bankOf(frameOf(plane)));
}

// ---- level turn ----

void FlatRotatePart::start(TLBaseUnit& plane)
{
    const float y = plane.getPosition().y;
    target.y = y;
    keptAltitude = y;
}

bool FlatRotatePart::step(TLBaseUnit& plane)
{
    Frame fr = frameOf(plane);
    // A height change of more than 1 since the last step is accepted as the new altitude, not
    // flown back.
    if (std::fabs(fr.p.y - keptAltitude) > 1.0f) {
        setPitchKeepingHeading(plane, 0.0f);
        keptAltitude = fr.p.y;
        fr = frameOf(plane);
    }
    if (std::fabs(fr.f.y) > 0.001f) {
        setPitchKeepingHeading(plane, 0.0f);
        fr = frameOf(plane);
    }
    const Vector3 d = flatDirection(fr.p, target);
    // s is 1 for a point to the right, which needs a negative yaw about the up axis.
    const float s = -fr.hl.dotProduct(d) >= 0.0f ? 1.0f : -1.0f;
    const float tilt = safeAcos(fr.l.dotProduct(fr.hl));
    const float a = safeAcos(fr.h.dotProduct(d));
    const float w = stepAngle();
    const float yaw = a > w ? -s * w : (a > 0.001f ? -s * a : 0.0f);
    turnWorld(plane, yaw, kUp);
    // Banks into the turn until the wings tilt 45°. The frame is read again because the yaw has
    // just moved the nose.
    if (tilt < 0.25f * kPi) turnWorld(plane, s * w, frameOf(plane).f);
    // The update that finds the nose aligned does not move the plane, and the bank is left for the
    // caller to level.
    if (yaw == 0.0f) return true;
    flyForward(plane);
    return false;
}

}  // namespace planeflight
