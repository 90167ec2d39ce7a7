/** @file CavalryMove.cpp The horseman's move along a route with the horse's turning circle, its trampling and slowing down, and the turn with animations. */
#include "units/cavalry/CavalryCommands.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "core/memory/PtrArray.h"
#include "engine/command/CommandBlocks.h"
#include "engine/factory/EnumTables.h"
#include "physics/game/PhysicManager.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "units/cavalry/TLCavalryUnit.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/SavedFields.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitPoint.h"
#include "units/core/UnitSelection.h"
#include "units/infantry/commands/SoldierMove.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace cavalryflags;

namespace AICavalryCommands {

namespace {

// One degree in radians; the turning rates from the configuration and the 18 degree limit in
// AICRotate::update are multiplied by it.
constexpr float kDegree = 0.017453292f;
/// The rider's arrival tolerance in path cells (his path request's).
constexpr int kRiderTolerance = 2;
/// The scene list of markers and debug lines.
constexpr int kDebugLineList = 9;
constexpr unsigned kDebugRouteColour = 0x88FFFF00u;

const CVar* moveVar(const char* name) { return CVar_Find(name); }

// The fallback is used only when no variable of that name is found; a variable set to 0 returns 0.
float moveFloat(const char* name, float fallback)
{
    const CVar* v = moveVar(name);
    return v ? v->getFloat() : fallback;
}

bool moveBool(const char* name, bool fallback)
{
    const CVar* v = moveVar(name);
    return v ? v->getBool() : fallback;
}

/// The command of that type down the chain of current commands of the queue, or null.
AbstractCommand* currentOfType(const AbstractCmdQueue* queue, const char* type)
{
    // Goes from a queue to its current command and on into that command's own queue, so a move
    // nested in another command is found too. The outermost match wins.
    while (queue) {
        AbstractCommand* command = queue->getCurrentCommand();
        if (!command) return nullptr;
        if (std::strcmp(command->getType(), type) == 0) return command;
        queue = command->subQueue;
    }
    return nullptr;
}

/// The unit's heading without its height part, normalised.
Vector3 flatForward(const TLBaseUnit& unit)
{
    // Forward is the local negative z axis. The height part is dropped before normalising, so a
    // horse on a slope still gives a horizontal vector of length 1.
    Vector3 f = unit.getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f));
    f.y = 0.0f;
    f.normalize();
    return f;
}

float flatDistanceSq(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

// The circle's centre lies on the line through the unit at right angles to the heading, equally
// far from the unit and the point. That gives radius = d2 / (2 * sideways distance). Heading (0,
// -1) in x and z with offset (30, -40): 2500 / 60, about 41.7. A zero offset and a point straight
// behind also give 1e8.
float requiredTurnRadius(const Vector3& f, const Vector3& offset)
{
    const float dx = offset.x, dz = offset.z;
    const float d2 = dx * dx + dz * dz;
    // With the heading along z the centre lies on the x axis, so dx is the sideways distance.
    // Taking this case first also keeps f.x out of the divisor below.
    if (std::fabs(f.x) < 1e-6f) return std::fabs(dx) < 1e-6f ? 1e8f : d2 / std::fabs(2.0f * dx);
    if (std::fabs(f.z) < 0.001f) return std::fabs(dz) < 1e-6f ? 1e8f : d2 / std::fabs(2.0f * dz);
    // (c, 1) is at right angles to the heading and the centre is r * (c, 1). Heading (0.6, 0.8),
    // offset (10, 0): c = -1.333, e = -26.67, r = 3.75, and the centre (-5, 3.75) taken by length
    // gives 6.25.
    const float c = -1.0f / (f.x / f.z);
    const float e = 2.0f * (dz + dx * c);
    if (std::fabs(e) < 1e-6f) return 1e8f;
    const float r = -(d2 / e);
    return std::sqrt(c * r * c * r + r * r);
}

// ---- the move ----

AICMoveToEx::AICMoveToEx(const Vector3& target, bool running_, bool noStart, bool pursuit_, float waypointSq, float arriveSq,
                         bool noMarker_)
    : AICJustMove(0.0f), running(running_), noStartAnimation(noStart), pursuit(pursuit_), noMarker(noMarker_),
      targetPoint(target), waypointRadiusSq(waypointSq), arriveRadiusSq(arriveSq)
{
}

// Keeps the unit's number, not the pointer, so the unit may be deleted during the chase. A null
// unit gives number 0, and the move then fails when it starts. The target point stays at the
// origin until then, so no flag is placed when the command is added.
AICMoveToEx::AICMoveToEx(TLBaseUnit* unit, bool noStart, float waypointSq, float arriveSq, bool noMarker_)
    : AICJustMove(0.0f), running(true), noStartAnimation(noStart), pursuit(true), noMarker(noMarker_),
      targetUnit(unit ? unit->getUnikalNumber() : 0), waypointRadiusSq(waypointSq), arriveRadiusSq(arriveSq)
{
}

// Only the debug line is dropped here; the reserved place is given back by the removal event.
AICMoveToEx::~AICMoveToEx() { dropDebugPath(); }

// The route, the waypoint index and the reservation are not written, because the start event
// builds them again from these fields.
void AICMoveToEx::savedFields(unitsave::Fields& f)
{
    f("TargetPoint", targetPoint).unit("TargetUnit", targetUnit)("Running", running)("NoStartAnimation", noStartAnimation);
    f("Pursuit", pursuit)("NoMarker", noMarker)("WaypointRadiusSq", waypointRadiusSq)("ArriveRadiusSq", arriveRadiusSq);
    f.dropSteps();
}

// The side and the finished mark are left out, since the start event sets both.
void AICRotate::savedFields(unitsave::Fields& f) { f("TargetPoint", targetPoint)("Moving", moving).dropSteps(); }

// The variables hold degrees a second; the result is in radians. The fallback of 240 gives about
// 4.19.
float AICMoveToEx::turnRate() const
{
    return moveFloat(running ? "ai_tlCavalryRotateSpeedRun" : "ai_tlCavalryRotateSpeedWalk", 240.0f) * kDegree;
}

// At speed 100 and 240 degrees a second the radius is 100 / 4.19, about 23.9. A standing horse has
// radius 0, so no bend is too tight for it. With no turning rate the 1e8 makes practically every
// bend too tight, and the heading snaps instead.
float AICMoveToEx::turnRadius() const
{
    const TLBaseUnit* unit = getUnit();
    const float rate = turnRate();
    if (!unit || rate <= 0.0f) return 1e8f;
    return std::fabs(unit->getSpeed()) / rate;
}

// Looked up afresh on each call, so callers must test for null each time and not keep the pointer
// between updates.
TLBaseUnit* AICMoveToEx::pursuedUnit() const
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    return manager && targetUnit ? manager->getUnitById(targetUnit) : nullptr;
}

void AICMoveToEx::placeGoalNear(const Vector3& point, float step, float reserveRadius)
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) {
        targetPoint = point;
        return;
    }
    // The old place is given back while targetPoint still holds it; after the assignment below its
    // position would be lost and it would stay reserved.
    if (reserved) manager->reservePlace(targetPoint, false, 0.0f);
    const Vector3 free = manager->findFreePlace(getUnit(), point, step, true);
    // Nowhere free near it: the point itself rather than the map's corner.
    targetPoint = isZeroPoint(free) ? point : free;
    manager->reservePlace(targetPoint, true, reserveRadius);
    reserved = true;
}

// Added shows the flag, started chooses the goal and finds the route, removing undoes both. A
// failed start is not reported by the return value: it sets `failed`, and the next update ends the
// command.
int AICMoveToEx::onEvent(int event)
{
    TLBaseUnit* unit = getUnit();
    if (event == CmdEventAdded) {
        TLBaseUnit::UnitSelection* marker = unit ? unit->getSelection() : nullptr;
        if (marker && !marker->getTargetSquad() && !noMarker && !isZeroPoint(targetPoint)) marker->placeFlag(targetPoint);
        return CmdResultRunning;
    }
    if (event == CmdEventRemoving) {
        dropDebugPath();
        if (unit) {
            unit->setSpeed(0.0f);
            unit->setFlag(kMoving | kRunning | UF_ROOT_ONLY, false);
            if (TLBaseUnit::UnitSelection* marker = unit->getSelection()) marker->hideFlag();
        }
        TLUnitManager* manager = TLUnitManager::getInstance();
        // Done only when this move holds a place, so that it does not free one it never took.
        if (manager && reserved) manager->reservePlace(targetPoint, false, 0.0f);
        reserved = false;
        return CmdResultRunning;
    }
    if (event != CmdEventStarted) return CmdResultRunning;
    if (!unit) {
        failed = true;
        return CmdResultRunning;
    }
    if (pursuit) {
        const TLBaseUnit* chased = pursuedUnit();
        if (!chased) {
            failed = true;
            return CmdResultRunning;
        }
        // A pursuit aims at the unit's own position and does not look for a free place first, as a
        // move to a point does.
        targetPoint = chased->getPosition();
    } else {
        placeGoalNear(targetPoint, 60.0f, 60.0f);
    }
    // Makes sure the command's own queue exists, as subQueue is used directly for the start
    // animations below.
    getQueue(true);
    // Must come before setWaypoint, whose turning radius is computed from the unit's current
    // speed; with a speed of 0 no bend would seem too tight.
    unit->setSpeed(unit->getParam(running ? ParamType::RunSpeed : ParamType::Speed));
    bool found = findRoute(targetPoint, true);
    if (!found) {
        // One more try at a point shifted at random (z first, then x).
        TLUnitManager* manager = TLUnitManager::getInstance();
        if (manager && reserved) manager->reservePlace(targetPoint, false, 0.0f);
        reserved = false;
        // Two separate statements, because C++ does not fix the order in which the arguments of
        // one call are evaluated; this way the random draws keep theirs.
        const float dz = RandomTable::range(-100.0f, 100.0f);
        const float dx = RandomTable::range(-100.0f, 100.0f);
        placeGoalNear(Vector3(targetPoint.x + dx, targetPoint.y, targetPoint.z + dz), 60.0f, 60.0f);
        found = findRoute(targetPoint, true);
    }
    if (!found) {
        failed = true;
        return CmdResultRunning;
    }
    if (TLBaseUnit::UnitSelection* marker = unit->getSelection())
        if (!marker->getTargetSquad()) marker->setPath(route);
    unit->setFlag(kMoving | UF_ROOT_ONLY, true);
    if (running) {
        if (!noStartAnimation) subQueue->addCommand(new AICPlayAnimation(AnimationType::walk_to_run, false, -1, false));
        unit->setFlag(kRunning | UF_ROOT_ONLY, true);
    } else if (!noStartAnimation) {
        subQueue->addCommand(new AICPlayAnimation(AnimationType::stay_to_walk, false, -1, false));
    }
    // The queue is not cleared here, or the start animation just added would be lost. The first
    // turning cycle is queued once that animation has ended.
    setWaypoint(0, false);
    return CmdResultRunning;
}

// Does not queue the turn itself: it sets the index and perhaps the heading, and update queues a
// cycle toward the point when the queue is empty. Any index outside the route, or an empty route,
// stops the move, so while `stopped` is false after this call the index is valid.
void AICMoveToEx::setWaypoint(int index, bool clearTurn)
{
    waypointIndex = index;
    TLBaseUnit* unit = getUnit();
    if (!unit || route.empty() || index < 0 || index >= int(route.size())) {
        stop();
        return;
    }
    // The running cycle still turns toward the former point, so it is thrown away.
    if (clearTurn && subQueue) subQueue->clear(false, false);
    const Vector3 p = unit->getPosition();
    const Vector3 offset = route[size_t(index)] - p;
    const float minimum = turnRadius();
    // With a turning radius of 23.9, a point 30 straight to the side needs 900 / 60 = 15 and the
    // heading snaps; a point 30 aside and 40 ahead needs 41.7 and is ridden in a curve.
    bool snap = minimum > requiredTurnRadius(flatForward(*unit), offset);
    if (!snap)
        if (const TacticUnitHost* host = TacticUnitHost::get()) snap = !host->isAreaPassable(p, 2.0f * minimum, *unit);
    if (snap) unit->setRotation(AISoldierCommands::turnTowards(*unit, offset, 0.0f));
}

// Besides filling the route this may change the goal: with adjustGoal, a route that ends too far
// from targetPoint moves targetPoint and its reservation near the route's end. Without it
// targetPoint stays as the caller set it. Callers set targetPoint first, because the route's end
// is compared with it.
bool AICMoveToEx::findRoute(const Vector3& goal, bool adjustGoal)
{
    TLBaseUnit* unit = getUnit();
    if (!unit) return false;
    followedLeader = false;
    // A squared distance: the fallback of 10000 means 100.
    const float endSq = moveFloat("d_cavDistMaxEndSq", 10000.0f);
    TLBaseSquad* squad = unit->getSquad();
    if (moveBool("d_cavalryUsePathLeader", true) && squad && squad->hasFlag(kSquadCompact)) {
        TLBaseUnit* leader = squad->getLeader(false);
        // The leader has nobody to copy, and the route of a patrolling leader is not taken; such
        // riders go on to a search of their own.
        if (leader && leader != unit && !leader->getMainQueue()->isExecuting("AICPatrol")) {
            const auto* lead = dynamic_cast<const AICMoveToEx*>(currentOfType(leader->getMainQueue(), "AICMoveToEx"));
            if (lead && !lead->route.empty()) {
                route = lead->route;
                // The leader's last point is replaced by the rider's own goal, so riders sharing a
                // route still end at their own places. A last point 60 off in both x and z gives
                // 7200, below 10000, and is replaced.
                if (flatDistanceSq(route.back(), targetPoint) < endSq) {
                    route.back() = targetPoint;
                } else if (adjustGoal) {
                    Vector3 end = route.back();
                    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) end.y = physics->getGroundHeight(end);
                    placeGoalNear(end, 160.0f, 160.0f);
                    route.back() = targetPoint;
                }
                followedLeader = true;
                return true;
            }
        }
    }
    // The search budget grows with the box between rider and goal, one step per 16 × 16 block, doubled.
    const Vector3 p = unit->getPosition();
    // A goal 100 away in x and 40 in z gives (6 + 1) * (2 + 1) * 2 = 42. The added ones keep the
    // budget at 2 or more when both lie in the same block.
    int budget = (int(std::fabs(goal.x - p.x) / 16.0f) + 1) * (int(std::fabs(goal.z - p.z) / 16.0f) + 1) * 2;
    if (const CVar* bounds = moveVar("ai_tlCavalryIterPathFind")) {
        // The upper bound is applied first, so the lower one wins if the two cross.
        budget = std::min(budget, int(bounds->value.f[1]));
        budget = std::max(budget, int(bounds->value.f[0]));
    }
    route.clear();
    route.reserve(50);
    TacticUnitHost* host = TacticUnitHost::get();
    const bool found = host && host->findUnitRoute(*unit, goal, kRiderTolerance, budget, route);
    if (!found) return false;
    // Here the goal is added after the last point found, where the leader's copy has its last
    // point replaced. An empty route that counts as found is left empty, and setWaypoint then
    // stops the move.
    if (!route.empty() && flatDistanceSq(route.back(), targetPoint) < endSq) {
        route.push_back(targetPoint);
    } else if (adjustGoal && !route.empty()) {
        Vector3 end = route.back();
        if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) end.y = physics->getGroundHeight(end);
        placeGoalNear(end, 160.0f, 160.0f);
        route.push_back(targetPoint);
    }
    for (Vector3& q : route) q.y = AISoldierCommands::getHeight(q);
    return true;
}

// Works once; later calls return at the flag. The move does not end here: update keeps the horse
// stepping forward until the queue is empty. A pursuit leaves its queue alone, so the cycle in
// progress runs out.
void AICMoveToEx::stop()
{
    if (stopped) return;
    stopped = true;
    if (pursuit) return;
    AbstractCmdQueue* sub = getQueue(true);
    // Removes the turning cycle, so the slowing down starts at once and not after it.
    sub->clear(false, false);
    TLBaseUnit* unit = getUnit();
    if (!unit) return;
    const Vector3 ahead = unit->getPosition() + unit->getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f)) * 100.0f;
    // With no room ahead the queue stays empty and the move ends without the slowing-down ride.
    if (const TacticUnitHost* host = TacticUnitHost::get())
        if (!host->isPassable(ahead, *unit)) return;
    // A gallop slows in two stages, one after the other; a walk needs only the second.
    if (running) sub->addCommand(new AICPlayAnimation(AnimationType::run_to_walk, false, -1, false));
    sub->addCommand(new AICPlayAnimation(AnimationType::walk_to_stay, false, -1, false));
}

// Returns 1 to end the command and 0 to go on. The order matters: arrival and waypoints are
// settled first, then a cycle is queued if none is left, then the queue turns the horse, and the
// forward step comes last. setWaypoint can stop the move at several points, so `stopped` is tested
// again after each.
int AICMoveToEx::update()
{
    PROFILE_SCOPE("cavalry AICMoveToEx::update");
    TLBaseUnit* unit = getUnit();
    if (!unit || failed || moveBool("d_noMoveCavalry", false)) return 1;
    AbstractCmdQueue* sub = getQueue(true);
    if (route.empty()) stop();
    if (unitenv::isDebugView())
        updateDebugPath();
    else
        dropDebugPath();
    // Applied to squared radii: at the gallop 64 becomes 128, so the radius grows from 8 to about
    // 11.3.
    const float k = running ? 2.0f : 1.0f;
    // This test counts height and waits for an empty queue, so it acts between cycles. In the
    // middle of a cycle the move ends by passing the last route point instead.
    if ((unit->getPosition() - targetPoint).squaredLength() < arriveRadiusSq * k && sub->isEmpty()) stop();
    if (stopped) {
        sub->update();
        AICJustMove::update();
        return sub->isEmpty() ? 1 : 0;
    }
    const Vector3 p = unit->getPosition();
    if (waypointIndex >= 0 && waypointIndex < int(route.size()) &&
        flatDistanceSq(route[size_t(waypointIndex)], p) < waypointRadiusSq * k)
        setWaypoint(waypointIndex + 1, true);
    if (!stopped && waypointIndex >= 0 && waypointIndex < int(route.size())) {
        const Vector3& point = route[size_t(waypointIndex)];
        // A bend the horse cannot ride: close to the point it gives that point up, else it turns at once.
        if (turnRadius() > requiredTurnRadius(flatForward(*unit), point - p))
            setWaypoint(flatDistanceSq(point, p) < waypointRadiusSq * 5.0f ? waypointIndex + 1 : waypointIndex, true);
    }
    if (!stopped && sub->isEmpty()) {
        if (pursuit && repath) {
            const TLBaseUnit* chased = pursuedUnit();
            if (!chased) return 1;
            // The route is searched again only when the chased unit is more than 100 from the
            // point last aimed at; otherwise the old route serves until the next check.
            if ((chased->getPosition() - targetPoint).squaredLength() > 10000.0f) {
                targetPoint = chased->getPosition();
                if (!findRoute(targetPoint, false)) return 1;
                // A new route starts from its first point; the old index means nothing in it.
                setWaypoint(0, true);
            }
            repath = false;
        }
        if (!stopped) queueTurningCycle();
    }
    sub->update();
    // The trample period counts frames over the whole gallop, not within one turning cycle: a
    // gallop clip shorter than the period would otherwise end every cycle before anyone is trampled.
    if (running && ++trampleFrames >= kTramplePeriod) {
        trampleFrames = 0;
        trample();
    }
    // After the queue's update, so that the step follows the heading as just turned.
    AICJustMove::update();
    return 0;
}

// Queues two things side by side: the turn toward the current point, and the legs, which repeat
// the gait until the turn is done. The cycle ends when both have. The waypoint index must be
// valid, as it is not checked here; update calls this only while the move is not stopped.
void AICMoveToEx::queueTurningCycle()
{
    // Left over as true from the last cycle, it would let the legs stop before this turn is done.
    turnDone = false;
    AbstractCmdQueue* sub = getQueue(true);
    const Vector3 point = route[size_t(waypointIndex)];
    auto* turn = new CommandBlockOR;
    turn->addCommand(new AICRotateTo(point, false, turnRate(), false));
    // The condition is never met, so this loop does not end by itself and cannot end the OR; the
    // turn alone does that, and the marker is refreshed every 10 frames meanwhile.
    auto* marker = new CommandLoop(new CmdCallFunction0<AICMoveToEx>(&AICMoveToEx::never, this));
    marker->addCommand(new AICFrameDelay(10))->addCommand(new CmdCallFunction0<AICMoveToEx>(&AICMoveToEx::refreshMarker, this));
    turn->addCommand(marker);
    auto* turning = new CommandBlockSerial;
    turning->addCommand(turn)->addCommand(new CmdCallFunction0<AICMoveToEx>(&AICMoveToEx::markTurnDone, this));
    // The legs finish the cycle they are in before the turn counts as done.
    auto* legs = new CommandLoop(new CmdCallFunction0<AICMoveToEx>(&AICMoveToEx::isTurnDone, this));
    legs->addCommand(new AICPlayAnimation(running ? AnimationType::run : AnimationType::walk, false, -1, false));
    auto* both = new CommandBlockAND;
    both->addCommand(turning)->addCommand(legs);
    sub->addCommand(both);
    // Placed behind the whole block, so it counts finished cycles; one cleared by setWaypoint is
    // not counted.
    sub->addCommand(new CmdCallFunction0<AICMoveToEx>(&AICMoveToEx::countCycle, this));
}

bool AICMoveToEx::markTurnDone()
{
    turnDone = true;
    return true;
}

bool AICMoveToEx::isTurnDone() { return turnDone; }

bool AICMoveToEx::refreshMarker()
{
    TLBaseUnit* unit = getUnit();
    TLBaseSquad* squad = unit ? unit->getSquad() : nullptr;
    TLBaseUnit::UnitSelection* marker = unit ? unit->getSelection() : nullptr;
    // Only the selected leader redraws the path, and only from the current waypoint on, so the
    // part already ridden disappears.
    if (marker && unit->hasFlag(UF_SELECTED) && squad && squad->getLeader(false) == unit && waypointIndex >= 0 &&
        waypointIndex < int(route.size()))
        marker->setPath(std::vector<Vector3>(route.begin() + waypointIndex, route.end()));
    return true;
}

// Collects the soldiers in reach first and hits them afterwards, so deaths in the loop do not
// disturb the search. Dead ones are filtered out. Each soldier found is turned to the rider's
// heading, set running and hit four times with the same damage.
bool AICMoveToEx::trample()
{
    TLBaseUnit* rider = getUnit();
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!rider || !manager) return true;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(rider->getPlayerId(), true);
    filter.unitType = UnitType::soldier;
    filter.noFlags = UF_DEAD;
    filter.setArea(rider->getPosition(), 20.0f, false);
    PtrArray under;
    manager->getUnits(filter, &under);
    DamageInfo hoof;
    hoof.attacker = rider;
    hoof.healthDamage = 10000.0f;
    hoof.armourDamage = 10000.0f;
    hoof.kind = 6;
    for (int i = 0; i < under.getCount(); ++i) {
        TLBaseUnit* soldier = under.get<TLBaseUnit>(i);
        soldier->setRotation(rider->getRotation());
        soldier->setSpeed(soldier->getParam(ParamType::RunSpeed));
        soldier->setFlag(UF_SOLDIER_ALWAYS_RUN | UF_ROOT_ONLY, true);
        for (int n = 0; n < 4; ++n) soldier->hit(hoof);
    }
    return true;
}

bool AICMoveToEx::countCycle()
{
    // From 2 the counter goes 1, 0, -1, so every third finished cycle asks for a new look at the
    // target. Only a pursuit acts on the request.
    if (--repathCountdown < 0) {
        repathCountdown = 2;
        repath = true;
    }
    return true;
}

void AICMoveToEx::updateDebugPath()
{
    const TLBaseUnit* unit = getUnit();
    CSceneManager* scene = unitenv::sceneManager();
    if (!unit || !scene) return;
    // The line belongs to the scene it was added to; when the scene has changed it is dropped and
    // built anew below.
    if (debugPath && debugScene != scene) dropDebugPath();
    if (!debugPath) {
        debugPath = new CPolyLineRenderObject(scene);
        debugPath->setOutlineColour(kDebugRouteColour);
        scene->addRenderObject(kDebugLineList, debugPath);
        debugScene = scene;
    }
    std::vector<Vector3> points{unit->getPosition()};
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    auto groundUnder = [physics](const Vector3& q) {
        bool found = false;
        // Searches downward from 500 above the point; where no ground is found, or there is no
        // physics, the point's own height is used.
        const float h = physics ? physics->getHeightBelow(Vector3(q.x, q.y + 500.0f, q.z), Physics::kGroundMask, nullptr, &found) : 0.0f;
        return found ? h : q.y;
    };
    // Each route point ahead as a vertical tick 25 high.
    for (size_t i = size_t(std::max(waypointIndex, 0)); i < route.size(); ++i) {
        const Vector3& q = route[i];
        const float g = groundUnder(q) + 5.0f;
        for (float lift : {0.0f, 0.0f, 25.0f, 25.0f, 0.0f, 0.0f}) points.emplace_back(q.x, g + lift, q.z);
    }
    points.emplace_back(targetPoint.x, groundUnder(targetPoint) + 5.0f,
                        targetPoint.z);
    debugPath->setPoints(&points);
    debugPath->setVisible(true);
}

// Both pointers are cleared, so repeated calls from update, the removal event and the destructor
// do nothing more.
void AICMoveToEx::dropDebugPath()
{
    if (debugPath && debugScene) debugScene->removeRenderObject(debugPath, true);
    debugPath = nullptr;
    debugScene = nullptr;
}

// ---- the turn with animations ----

bool AICRotate::sideOf() const
{
    const TLBaseUnit* unit = getUnit();
    if (!unit) return false;
    const UnitDirections& d = calcDirections(DIR_FLAT_FORWARD | DIR_FLAT_SIDE | DIR_FLAT_TO_TARGET, targetPoint);
    // The sign of the dot product gives the side. The angle test keeps a point exactly ahead from
    // counting as the negative side.
    return d.flatToTarget.dotProduct(d.flatSide) < 0.0f && d.flatForward.angleBetween(d.flatToTarget) != 0.0f;
}

float AICRotate::angleTo() const
{
    if (!getUnit()) return 0.0f;
    const UnitDirections& d = calcDirections(DIR_FLAT_FORWARD | DIR_FLAT_TO_TARGET, targetPoint);
    return d.flatForward.angleBetween(d.flatToTarget);
}

bool AICRotate::markFinished()
{
    finished = true;
    return true;
}

bool AICRotate::turnStep()
{
    if (TLBaseUnit* unit = getUnit()) {
        Quaternion q;
        // 0.0349 radians is 2 degrees, about the vertical axis; the side chosen at the start gives
        // the sign.
        q.fromAngleAxis(side ? -0.034906585f : 0.034906585f, Vector3(0.0f, 1.0f, 0.0f));
        unit->rotate(q);
    }
    // False keeps the call-back going, so the horse turns on each step until the animation beside
    // it in the OR ends.
    return false;
}

namespace {

/// The animation alone, or at a walk: an OR of the forward step at "Speed" and the animation.
AbstractCommand* turnAnimation(const TLBaseUnit& unit, int standing, int walking, bool moving)
{
    if (!moving) return new AICPlayAnimation(standing, false, -1, false);
    auto* block = new CommandBlockOR;
    // The forward step never finishes, so the animation decides when the block ends.
    block->addCommand(new AICJustMove(unit.getParam(ParamType::Speed)))
        ->addCommand(new AICPlayAnimation(walking, false, -1, false));
    return block;
}

}  // namespace

int AICRotate::onEvent(int event)
{
    const TLBaseUnit* unit = getUnit();
    if (event != CmdEventStarted || !unit) return CmdResultRunning;
    // Fixed for the whole turn: it selects the animations and the direction, and update compares
    // against it to notice that the horse has turned past the point.
    side = sideOf();
    finished = false;
    getQueue(true)->addCommand(side ? turnAnimation(*unit, AnimationType::rotate_start_plus, AnimationType::rotate_start_plus_walk, moving)
                                    : turnAnimation(*unit, AnimationType::rotate_start_minus, AnimationType::rotate_start_minus_walk, moving));
    return CmdResultRunning;
}

// Runs the turn in stages, choosing the next only when the queue is empty: the start animation
// from onEvent, turning animations as long as needed, then the end animation and the finished
// mark.
int AICRotate::update()
{
    PROFILE_SCOPE("cavalry AICRotate::update");
    const TLBaseUnit* unit = getUnit();
    if (!unit) return 1;
    AbstractCmdQueue* sub = getQueue(true);
    if (sub->isEmpty()) {
        // The angle is checked only between animations, so the heading may pass the point during
        // one; the changed side then ends the turn, where the angle alone might still be above 18
        // degrees.
        if (finished || sideOf() != side || angleTo() <= 18.0f * kDegree) {
            sub->addCommand(side ? turnAnimation(*unit, AnimationType::rotate_end_plus, AnimationType::rotate_end_plus_walk, moving)
                                 : turnAnimation(*unit, AnimationType::rotate_end_minus, AnimationType::rotate_end_minus_walk, moving));
            // Queued behind the end animation, so the command finishes only after it has played.
            sub->addCommand(new CmdCallFunction0<AICRotate>(&AICRotate::markFinished, this));
        } else {
            auto* block = new CommandBlockOR;
            block->addCommand(new CmdCallFunction0<AICRotate>(&AICRotate::turnStep, this))
                ->addCommand(side ? turnAnimation(*unit, AnimationType::rotate_plus, AnimationType::rotate_plus_walk, moving)
                                  : turnAnimation(*unit, AnimationType::rotate_minus, AnimationType::rotate_minus_walk, moving));
            sub->addCommand(block);
        }
    }
    sub->update();
    return finished ? 1 : 0;
}

}  // namespace AICavalryCommands
