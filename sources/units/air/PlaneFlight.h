/** @file PlaneFlight.h The flight model of aircraft: frame and attitude of a plane, turn geometry, bomb ballistics, and the attitude and turning parts the plane commands share. */
#pragma once

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"
#include "units/core/Turns.h"

class TLBaseUnit;

/**
 * Aircraft have no flight physics: a plane is turned by small rotations of at most one step of a
 * fixed turn rate and moved along its nose by its speed, once per game step. These functions
 * measure a plane and turn it; the commands of AIPlaneCommands are sequences of them.
 */
namespace planeflight {

using unitturns::kPi;
using unitturns::kTwoPi;
constexpr float kTurnRate = 1.0f;                ///< radians per second, roll, pitch and yaw alike
constexpr float kClimbPitch = 0.61086524f;       ///< 35°, the pitch of climbs and dives
constexpr float kGravity = 122.5f;               ///< what bombs are aimed for
constexpr float kParkCoordinate = 100000.0f;     ///< a waiting plane stands at this point on every axis

/// The step angle ω·dt of one update.
float stepAngle();
/// The attitude tolerance 2·ω·dt.
float tolerance();
/// The turn radius v/ω.
inline float turnRadius(float speed) { return speed / kTurnRate; }

/// Forward, up and left wing of the plane, their horizontal forms, and the position.
struct Frame {
    Vector3 p, f, u, l;
    Vector3 h, hl;        ///< horizontal forward and left wing, normalised when longer than 1e-6
    float flatForwardSq;  ///< |h|² before normalising
};
Frame frameOf(const TLBaseUnit& plane);
/// The horizontal direction from `from` to `to`, normalised when longer than 1e-6.
Vector3 flatDirection(const Vector3& from, const Vector3& to);
/// The arc cosine clamped to its domain.
float safeAcos(float x);

/// Pitch in [0, 2π): 0 level, small positive nose up, just below 2π nose down, π inverted.
float pitchOf(const Frame& frame);
/// Bank in [0, 2π): 0 wings level, small positive left wing down; 0 when the nose is near the vertical.
float bankOf(const Frame& frame);
/// A negative target angle taken plus 2π.
inline float wrapTarget(float angle) { return angle < 0.0f ? angle + kTwoPi : angle; }
/// The attitude counts as reached (no wrapping at 2π).
bool isReached(float target, float current);
/// Sets the pitch, keeping heading and bank.
void setPitchKeepingHeading(TLBaseUnit& plane, float pitch);

/// The radius of the circle that touches the heading at the plane and passes through the point.
float radiusThrough(const Frame& frame, const Vector3& point);
/// The run-in left after a turn of radius R towards the point; −1 when no such turn reaches it.
float runInLength(const Frame& frame, const Vector3& point, float radius);

/// Where a bomb released now falls onto the height y0.
Vector3 impactPoint(const Vector3& position, const Vector3& forward, float speed, float y0);
/// The dive bomber's test: a dive of one radian started now puts the bomb on the target.
bool diveBombStart(const Vector3& position, float speed, const Vector3& target);
/// The strafing test: a dive of 0.7 rad started now passes over the aim point.
bool strafeDiveStart(const Vector3& position, float speed, const Vector3& aim);

/// One forward step: position + forward × speed × step time.
Vector3 nextPosition(const TLBaseUnit& plane);
void flyForward(TLBaseUnit& plane);
/// The lowest height a living plane flies at over the point: the landscape plus a clearance; very low without a landscape.
float floorHeight(const Vector3& point);
/// True when the point lies far outside the battle map (a plane waiting on base stands there).
bool isOffMap(const Vector3& point);

/// Setting the pitch at the turn rate (absolute or relative to the pitch at start).
struct PitchPart {
    float target = 0.0f;
    float sign = 0.0f;
    Vector3 axis{0.0f, 0.0f, 0.0f};
    bool absolute = true;
    /// 3 when the pitch has to change, 4 when it is reached already.
    int start(TLBaseUnit& plane);
    /// One step; true when reached (the pitch is then set exactly).
    bool step(TLBaseUnit& plane);
};

/// Setting the bank at the turn rate.
struct RollPart {
    float target = 0.0f;
    float sign = 1.0f;
    int start(TLBaseUnit& plane);
    /// One step; true when reached.
    bool step(TLBaseUnit& plane);
};

/// A level, banked turn towards a point at the turn rate.
struct FlatRotatePart {
    Vector3 target{0.0f, 0.0f, 0.0f};
    float keptAltitude = 0.0f;
    void start(TLBaseUnit& plane);
    /// One step; true when the heading is on the point (then the plane has not moved).
    bool step(TLBaseUnit& plane);
};

}  // namespace planeflight
