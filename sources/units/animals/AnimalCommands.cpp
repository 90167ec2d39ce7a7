/** @file AnimalCommands.cpp The animal's walk and the bird's flight: route, steering, righting, heights. */
#include "units/animals/AnimalCommands.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/maths/Quaternion.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "physics/game/PhysicManager.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/SavedFields.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitHooks.h"
#include "units/infantry/commands/SoldierMove.h"

#include <cmath>
#include <string>

namespace AIAnimalCommands {

namespace {

/// The share `t` of a rotation (from no rotation), normalised.
Quaternion partOf(const Quaternion& full, float t)
{
    // Scales the angle and keeps the axis: a share of 0.1 of a 60° turn is a 6° turn. The result
    // is normalised because it is multiplied into a unit's rotation step after step, where small
    // errors would add up.
    Quaternion q = Quaternion::slerp(Quaternion::IDENTITY, full, t);
    q.normalize();
    return q;
}

int heightSkip()
{
    const CVar* v = CVar_Find("ai_tlAnimalSkipUpdateHeight");
    return v ? v->getInt() : 5;
}

}  // namespace

float groundBelow(const Vector3& point, float above, float fallback)
{
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics) return fallback;
    bool found = false;
    // The ray starts `above` over the point, so a point slightly under the terrain still finds its
    // surface. The found flag, not the height, decides on the fallback, as 0 is a valid height.
    const float h = physics->getHeightBelow(Vector3(point.x, point.y + above, point.z), Physics::kGroundMask, nullptr, &found);
    return found ? h : fallback;
}

AICMoveToEx::AICMoveToEx(const Vector3& target, bool running_) : running(running_), targetPoint(target) {}

int AICMoveToEx::onEvent(int event)
{
    TLBaseUnit* unit = getUnit();
    if (!unit) return CmdResultRunning;
    if (event == CmdEventStarted) {
        getQueue(true);
        unit->setSpeed(unit->getParam(running ? ParamType::RunSpeed : ParamType::WalkSpeed));
        // A walk or flight loaded while it ran goes on along the route it had (a flight's curve is random).
        if (takeResume() && nextPoint < route.size()) return CmdResultRunning;
        buildRoute(targetPoint);
        nextPoint = 0;
    } else if (event == CmdEventRemoving) {
        // Speed is cleared on removal, so a unit whose walk is cut short does not keep the walking
        // or running speed.
        unit->setSpeed(0.0f);
    }
    return CmdResultRunning;
}

int AICMoveToEx::update()
{
    PROFILE_SCOPE("animal AICMoveToEx::update");
    TLBaseUnit* unit = getUnit();
    if (!unit) return 1;
    // An empty route passes this test on the first update, so a walk without a path finishes
    // immediately. onArrive() is called in that case as well.
    if (nextPoint >= route.size()) {
        onArrive();
        return 1;
    }
    const Vector3 position = unit->getPosition();
    Vector3 d = route[nextPoint] - position;
    if (flat) d.y = 0.0f;
    const float dist = d.length();
    // Reaching a point uses up the whole update: the unit neither turns nor moves, and steering to
    // the next point starts with the following one.
    if (dist < arriveDistance) {
        ++nextPoint;
        return 0;
    }
    const float step = unitenv::stepTime() * unit->getSpeed();

    // Steer a share of the way toward the point; more when the arc would carry it past the point.
    const Quaternion rotation = unit->getRotation();
    // The local −Z axis is the animal's nose. The full turn from the nose to the point is cut down
    // to turnBlend of it, which bends the path into an arc.
    const Quaternion partial = partOf(rotation.rotate(Vector3(0.0f, 0.0f, -1.0f)).getRotationToSafe(d), turnBlend);
    float angle = 0.0f;
    Vector3 axis;
    partial.toAngleAxis(angle, axis);
    // step / angle is the radius of the arc being walked. With a step of 2 and a turn of 0.05 the
    // radius is 40: for a point 30 away the share doubles, say 0.1 to 0.2, while for one 50 away
    // it shrinks, say 0.3 to 0.2. The new share counts from the next update. A zero angle means
    // straight ahead and must not be divided by.
    if (angle != 0.0f) {
        if (std::fabs(step / angle) > dist)
            turnBlend = std::fmin(2.0f * turnBlend, 1.0f);
        else
            turnBlend = std::fmax(turnBlend * (2.0f / 3.0f), 0.1f);
    }
    Quaternion turned = partial * rotation;
    // Right it by a tenth of its tilt.
    const Quaternion level = turned.rotate(Vector3(0.0f, 1.0f, 0.0f)).getRotationToSafe(Vector3(0.0f, 1.0f, 0.0f));
    // Without this correction the tilt picked up from turning toward higher or lower points would
    // build up; a tenth per update removes it without a visible jerk.
    turned = partOf(level, 0.1f) * turned;
    turned.normalize();
    unit->setRotation(turned);

    Vector3 next = position + turned.rotate(Vector3(0.0f, 0.0f, -1.0f)) * step;
    // The ray or height lookup is spared on most updates. The counter starts at 0, so the first
    // step corrects the height; a skip of 5 then gives a correction on every fifth step.
    if (--heightCountdown < 1) {
        adjustHeight(next);
        heightCountdown = heightSkip();
    }
    unit->setPosition(next);
    AbstractCmdQueue* sub = getQueue(true);
    // The cycle is queued again whenever the sub-queue has run dry, so it lasts as long as the
    // movement does.
    if (sub->isEmpty()) sub->addCommand(new AICPlayAnimation(running ? AnimationType::run : AnimationType::walk, false, -1, true));
    sub->update();
    return 0;
}

void AICMoveToEx::save(const AttrHolder& attr)
{
    using namespace unitsave;
    AICommand::save(attr);
    putPoint(attr, "Target", targetPoint);
    putBool(attr, "Running", running);
    putFloat(attr, "TurnBlend", turnBlend);
    putInt(attr, "NextPoint", int(nextPoint));
    const AttrHolder points = attr.getObjectAttribute("Route", true);
    // Points are stored under "0", "1", "2" and so on; load() depends on this unbroken numbering
    // to restore their order.
    for (size_t i = 0; i < route.size(); ++i) putPoint(points, std::to_string(i).c_str(), route[i]);
}

bool AICMoveToEx::load(const AttrHolder& attr)
{
    using namespace unitsave;
    if (!AICommand::load(attr)) return false;
    targetPoint = takePoint(attr, "Target");
    running = takeBool(attr, "Running", false);
    turnBlend = takeFloat(attr, "TurnBlend", 0.1f);
    route.clear();
    if (const AttrHolder points = attr.getObjectAttribute("Route", false))
        for (int i = 0; i < points.getAttributeCount(); ++i) {
            const std::string name = std::to_string(i);
            // Reading stops at the first missing number, so the points after a gap are dropped
            // rather than moved up.
            if (!points.getObjectAttribute(name.c_str(), false)) break;
            route.push_back(takePoint(points, name.c_str()));
        }
    const int next = takeInt(attr, "NextPoint", 0);
    // A negative index is mapped to the end of the route, which makes the resume test in onEvent()
    // fail and a new route be built.
    nextPoint = next < 0 ? route.size() : size_t(next);
    // The ground is looked at again at the first step.
    heightCountdown = 0;
    return true;
}

void AICMoveToEx::buildRoute(const Vector3& point)
{
    route.clear();
    route.reserve(50);
    TLBaseUnit* unit = getUnit();
    TacticUnitHost* host = TacticUnitHost::get();
    if (!unit || !host) return;
    const Vector3 p = unit->getPosition();
    const float dx = point.x - p.x, dz = point.z - p.z;
    // A small search: twice the flat distance in 32-unit steps; arrival tolerance sqrt(10)/16 cells, 0.
    const int tolerance = int(std::sqrt(arriveDistance) * 0.0625f);
    // Each leg is cut to whole steps before doubling: 320 units give 2 × 10 = 20, 100 units give 2
    // × 3 = 6, and less than 32 units give 0.
    const int budget = 2 * int(std::sqrt(dx * dx + dz * dz) * 0.03125f);
    // A failed search may have left points behind; clearing them makes update() end the walk
    // instead of following a partial route.
    if (!host->findUnitRoute(*unit, point, tolerance, budget, route)) route.clear();
}

void AICMoveToEx::adjustHeight(Vector3& position)
{
    const float ground = AISoldierCommands::getHeight(position);
    const float c = running ? 0.5f : 0.95f;
    // c is the part of the old height that is kept. On ground at 10 with the animal at 20, a walk
    // gives 19.5 and a run gives 15, so a runner follows the slope more tightly.
    position.y = ground * (1.0f - c) + c * position.y;
}

// ---- the flight ----

AICFlyToEx::AICFlyToEx(const Vector3& target, bool running_) : AICMoveToEx(target, running_) { flat = false; }

// Needs no path finder: the route is one random midpoint and the target, so two flights between
// the same places differ.
void AICFlyToEx::buildRoute(const Vector3& point)
{
    route.clear();
    const TLBaseUnit* unit = getUnit();
    if (!unit) return;
    const Vector3 p = unit->getPosition();
    const float k = 0.3f * (1.0f + RandomTable::nextFloat());
    Vector3 mid = p * (1.0f - k) + point * k;
    const Vector3 d = point - p;
    // side is level and at right angles to the flight, across is at right angles to both. Shifting
    // the midpoint along these two bends the path without moving it forward or back.
    Vector3 side = d.crossProduct(Vector3(0.0f, 1.0f, 0.0f));
    side.normalize();
    Vector3 across = d.crossProduct(side);
    across.normalize();
    const float r1 = RandomTable::nextFloat();
    const float r2 = RandomTable::nextFloat();
    mid = mid + across * (700.0f * r1 - 350.0f) + side * (700.0f * r2 - 350.0f);
    // The very low fallback means that where no ground is found the midpoint is not raised. With
    // ground at 100, a midpoint at 120 is lifted to 150.
    const float ground = groundBelow(mid, 10000.0f, -1.0e9f);
    if (ground + 50.0f > mid.y) mid.y = ground + 50.0f;
    route = {mid, point};
}

void AICFlyToEx::adjustHeight(Vector3& position)
{
    const float ground = groundBelow(position, 1000.0f, -1.0e9f);
    // Only pushes upward, and by 30 % of the gap at a time: with ground and bird both at 100 the
    // new height is 103. A bird higher than 10 above the ground keeps its height.
    if (ground + 10.0f > position.y) position.y = 0.7f * position.y + 0.3f * (ground + 10.0f);
}

void AICFlyToEx::onArrive()
{
    // The last point counts as reached from up to 10 away, so the bird is moved the rest of the
    // way; otherwise it would stop in the air beside its perch.
    if (TLBaseUnit* unit = getUnit()) unit->setPosition(targetPoint);
}

}  // namespace AIAnimalCommands
