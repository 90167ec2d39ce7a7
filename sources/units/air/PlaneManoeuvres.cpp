/** @file PlaneManoeuvres.cpp Attitude changes, straight flight, climbs and dives, turns and pursuit of aircraft. */
#include "units/air/PlaneCommands.h"

#include "core/diag/Profiler.h"
#include "units/air/TLPlaneUnitEx.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitEnv.h"
#include "units/manager/TLUnitManager.h"

#include <algorithm>
#include <cmath>

using namespace planeflight;

namespace AIPlaneCommands {

namespace {

/// The unit of a target's unique number, or null when it is gone.
TLBaseUnit* unitById(uint32_t id)
{
    // Id 0 stands for no target, as AICMoveToMoving stores it when built from null, and is never
    // looked up.
    TLUnitManager* manager = TLUnitManager::getInstance();
    return manager && id ? manager->getUnitById(id) : nullptr;
}

/// A point a living plane can reach: not below its floor over the point.
Vector3 reachable(const TLBaseUnit& plane, Vector3 point)
{
    const auto* own = dynamic_cast<const TLPlaneUnitEx*>(&plane);
    // Only the height is lifted, x and z stay. A falling plane keeps the point as given, so that
    // it can come down below the floor.
    if (own && !own->isFalling()) point.y = std::max(point.y, floorHeight(point));
    return point;
}

}  // namespace

// ---- attitude ----

int AICPitchTo::onEvent(int event)
{
    TLBaseUnit* plane = getUnit();
    // Loaded under way, the change has its goal and its direction already.
    if (event != CmdEventStarted || !plane || takeResume()) return CmdResultRunning;
    // The part's answer is passed on as the event's result: 3 when there is a pitch to change, 4
    // when it is reached already.
    return m_part.start(*plane);
}

int AICPitchTo::update()
{
    TLBaseUnit* plane = getUnit();
    return !plane || m_part.step(*plane) ? 1 : 0;
}

// Turns and flies in the same update. The step that reaches the pitch returns before flyForward,
// so the plane does not advance in that last update.
int AICFlyPitchTo::update()
{
    TLBaseUnit* plane = getUnit();
    if (!plane || m_part.step(*plane)) return 1;
    flyForward(*plane);
    return 0;
}

int AICRollTo::onEvent(int event)
{
    TLBaseUnit* plane = getUnit();
    if (event != CmdEventStarted || !plane || takeResume()) return CmdResultRunning;
    return m_part.start(*plane);
}

int AICRollTo::update()
{
    TLBaseUnit* plane = getUnit();
    return !plane || m_part.step(*plane) ? 1 : 0;
}

int AICFlyRollTo::update()
{
    TLBaseUnit* plane = getUnit();
    if (!plane || m_part.step(*plane)) return 1;
    flyForward(*plane);
    return 0;
}

// ---- straight flight ----

int AICFlyStraight::update()
{
    TLBaseUnit* plane = getUnit();
    if (!plane) return 1;
    // Worked out anew in each update, because a plane that starts to fall loses the floor under
    // its goal.
    const Vector3 point = reachable(*plane, m_point);
    const float step = plane->getSpeed() * unitenv::stepTime();
    Vector3 next = nextPosition(*plane);
    // Arrival means that the next position lies within one step's length of the point. Positions
    // are one step apart, so a plane heading straight at the point cannot jump over this zone. The
    // plane is left where it was.
    if ((next - point).squaredLength() < step * step) return 1;
    // The height is taken from the goal at once instead of being climbed to, so the distance is
    // tested again with the new height.
    next.y = point.y;
    plane->setPosition(next);
    if ((next - point).squaredLength() < step * step) return 1;
    const Frame fr = frameOf(*plane);
    const Vector3 d = flatDirection(fr.p, point);
    const float side = fr.hl.dotProduct(d);
    // Positive when the point lies to the left, which gives a positive turn about the vertical
    // axis. With 0 the point is dead ahead or straight behind, and the angle is then 0 or π, so a
    // point behind is turned to by the left.
    const float s = side > 0.0f ? 1.0f : (side < 0.0f ? -1.0f : 0.0f);
    const float a = safeAcos(d.dotProduct(fr.h));
    const float angle = s != 0.0f ? s * a : a;
    if (std::fabs(angle) <= 0.001f) return 0;
    Quaternion q;
    q.fromAngleAxis((angle > 0.0f ? 1.0f : -1.0f) * std::min(std::fabs(angle), stepAngle()), Vector3(0.0f, 1.0f, 0.0f));
    plane->rotate(q);
    // Set again after the rotation, so that the update ends exactly on the computed position.
    plane->setPosition(next);
    return 0;
}

int AICJustFlyDistance::onEvent(int event)
{
    // Nothing to fly: the command is done as soon as it is added, before an update could move the
    // plane by one step.
    if (event == CmdEventAdded && m_distance <= 0.0f) return CmdResultDone;
    return CmdResultRunning;
}

int AICJustFlyDistance::update()
{
    TLBaseUnit* plane = getUnit();
    if (!plane) return 1;
    const Vector3 here = plane->getPosition();
    const Vector3 next = nextPosition(*plane);
    // Whole steps are counted, so the flight may overshoot by less than one step: for a distance
    // of 100 and steps of 15 it ends after seven steps, at 105.
    m_flown += (next - here).length();
    plane->setPosition(next);
    return m_flown >= m_distance ? 1 : 0;
}

int AICDiveClimb::onEvent(int event)
{
    TLBaseUnit* plane = getUnit();
    // A resumed change must not run the lines below: its target is an absolute height already, and
    // a relative one would have the start height added a second time.
    if (event != CmdEventStarted || !plane || takeResume()) return CmdResultRunning;
    m_band = 1.0e6f;
    const Vector3 p = plane->getPosition();
    m_start = p.y;
    if (!m_absolute) m_target += m_start;
    // An altitude under the landscape is flown at the lowest height above it instead.
    m_target = reachable(*plane, Vector3(p.x, m_target, p.z)).y;
    return CmdResultRunning;
}

// Phase 0 pitches towards ±35°, phase 2 holds that pitch until it is time to level, phase 1 levels
// out of a change too short to reach it. Climbing from 100 to 500 and reaching 35° at 160 gives a
// band of 60, so levelling begins above 440. Climbing from 100 to 140 without reaching it,
// levelling begins above 120, past the halfway height.
int AICDiveClimb::update()
{
    TLBaseUnit* plane = getUnit();
    if (!plane) return 1;
    const float y = plane->getPosition().y;
    const float e = m_target - y;
    float pitch;
    const float climb = e > 0.0f ? kClimbPitch : (e < 0.0f ? -kClimbPitch : 0.0f);
    if (m_phase == 2) {
        pitch = std::fabs(e) < m_band ? 0.0f : climb;
    } else if (std::fabs(e) < std::fabs(m_target - m_start) * 0.5f) {
        pitch = 0.0f;
        m_phase = 1;
    } else {
        pitch = climb;
    }
    if (m_phase == 0 && isReached(pitch, pitchOf(frameOf(*plane)))) {
        m_phase = 2;
        // The height used up while pitching is taken as the height needed to level out again.
        m_band = std::fabs(m_start - y);
    }
    // The part is started only when the wanted pitch changes, since its start sets direction and
    // axis for the whole turn; between changes it is just stepped.
    if (pitch != m_lastPitch) {
        m_lastPitch = pitch;
        m_part.target = pitch;
        m_part.absolute = true;
        m_part.start(*plane);
    }
    if (!isReached(pitch, pitchOf(frameOf(*plane)))) m_part.step(*plane);
    const Vector3 next = nextPosition(*plane);
    const float left = std::fabs(m_target - next.y);
    // The change ends within 1 of the target height, or once the plane is level again, even if
    // some height is left. Phase 0 is excepted from the level test, because a plane that starts
    // level would otherwise finish in its first update. The last position is not applied.
    if (left >= 1.0f && (m_phase == 0 || !isReached(0.0f, pitchOf(frameOf(*plane))) || left == 1.0f)) {
        plane->setPosition(next);
        return 0;
    }
    return 1;
}

// ---- turns ----

int AICFlatRotateToPoint::onEvent(int event)
{
    if (event == CmdEventStarted && !takeResume())
        if (TLBaseUnit* plane = getUnit()) m_part.start(*plane);
    return CmdResultRunning;
}

int AICFlatRotateToPoint::update()
{
    PROFILE_SCOPE("plane AICFlatRotateToPoint::update");
    TLBaseUnit* plane = getUnit();
    return !plane || m_part.step(*plane) ? 1 : 0;
}

int AICFlatRotateFromPoint::onEvent(int event)
{
    TLBaseUnit* plane = getUnit();
    if (event != CmdEventStarted || !plane || takeResume()) return CmdResultRunning;
    // The speed fixes the turn radius, so it is set before anything is measured: 300 at one radian
    // per second gives a radius of 300.
    plane->setSpeed(300.0f);
    const Frame fr = frameOf(*plane);
    // Brought to the plane's own height, so only the horizontal distance counts.
    m_point.y = fr.p.y;
    const float side = flatDirection(fr.p, m_point).dotProduct(fr.hl);
    const float m = side > 0.0f ? 1.0f : (side < 0.0f ? -1.0f : 0.0f);
    const float radius = turnRadius(plane->getSpeed());
    // The turn-away point lies on the wing side opposite the point. With a factor of 1.5 and a
    // radius of 300 it is 900 to the side.
    m_away.target = fr.p - fr.hl * (m * 2.0f * m_factor * radius);
    m_away.keptAltitude = fr.p.y;
    // Done at once when the circle through the point is already wider than the limit, 450 for a
    // factor of 1.5.
    return radiusThrough(fr, m_point) > m_factor * radius ? CmdResultDone : CmdResultRunning;
}

int AICFlatRotateFromPoint::update()
{
    PROFILE_SCOPE("plane AICFlatRotateFromPoint::update");
    TLBaseUnit* plane = getUnit();
    if (!plane) return 1;
    plane->setSpeed(300.0f);
    const float limit = m_factor * turnRadius(plane->getSpeed());
    if (radiusThrough(frameOf(*plane), m_point) > limit) return 1;
    // Headed on the turn-away point the turn no longer moves the plane: it flies on so the
    // point it turns from keeps drawing away.
    if (m_away.step(*plane)) flyForward(*plane);
    return radiusThrough(frameOf(*plane), m_point) <= limit ? 0 : 1;
}

int AICFlyAtDistanceToRotate::update()
{
    PROFILE_SCOPE("plane AICFlyAtDistanceToRotate::update");
    TLBaseUnit* plane = getUnit();
    if (!plane) return 1;
    // A result of −1, when no turn reaches the point, also counts as too short for a run-in of 0
    // or more, so the plane flies on until a turn would leave enough straight flight.
    if (runInLength(frameOf(*plane), m_point, turnRadius(plane->getSpeed())) < m_runIn) {
        flyForward(*plane);
        return 0;
    }
    return 1;
}

// ---- pursuit ----

AICMoveToMoving::AICMoveToMoving(TLBaseUnit* target) : m_target(target ? target->getUnikalNumber() : 0) {}

// Takes the present height as the one to keep during turns. A target already gone is not an error
// here; the first update ends the chase.
int AICMoveToMoving::onEvent(int event)
{
    TLBaseUnit* plane = getUnit();
    if (event != CmdEventStarted || !plane || takeResume()) return CmdResultRunning;
    m_turn.keptAltitude = plane->getPosition().y;
    if (TLBaseUnit* target = unitById(m_target)) m_turn.target = target->getPosition();
    return CmdResultRunning;
}

int AICMoveToMoving::update()
{
    PROFILE_SCOPE("plane AICMoveToMoving::update");
    TLBaseUnit* plane = getUnit();
    TLBaseUnit* target = unitById(m_target);
    // A target that died, was deleted or went back to its base far off the map ends the chase.
    if (!plane || !target || target->hasFlag(UF_DEAD) || isOffMap(target->getPosition())) return 1;
    // Read afresh in each update, so the turn follows the target as it moves.
    m_turn.target = target->getPosition();
    const Frame fr = frameOf(*plane);
    const Vector3 d = flatDirection(fr.p, m_turn.target);
    const float side = fr.hl.dotProduct(d);
    const float s = side > 0.0f ? 1.0f : (side < 0.0f ? -1.0f : 0.0f);
    const float a = safeAcos(fr.h.dotProduct(d));
    const float error = s != 0.0f ? -s * a : a;
    if (std::fabs(error) <= 0.01f) {
        // The wings are levelled only from the eleventh aligned update in a row. A turning update
        // resets the count, so short corrections do not make the plane roll back and forth.
        if (++m_aligned > 10) {
            m_roll.target = 0.0f;
            m_roll.step(*plane);
        }
        flyForward(*plane);
    } else {
        m_turn.step(*plane);
        m_aligned = 0;
    }
    // Caught within 10 units, measured in all three axes, so a difference in height counts too.
    return (plane->getPosition() - m_turn.target).squaredLength() < 100.0f ? 1 : 0;
}

int AICMoveTo::onEvent(int event)
{
    // A loaded move brings its manoeuvres with it.
    if (event == CmdEventAdded && !isLoadPending()) {
        AbstractCmdQueue* q = getQueue(true);
        // The order matters. A point inside the turning circle could not be reached by turning
        // towards it, so the plane first draws away until the circle through it is wide enough,
        // then turns in. Each turn leaves the plane banked, hence the roll to level after both,
        // before the straight flight.
        q->addCommand(new AICFlatRotateFromPoint(m_point, 1.5f));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(new AICFlatRotateToPoint(m_point));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(new AICFlyStraight(m_point));
    }
    return CmdResultRunning;
}

}  // namespace AIPlaneCommands
