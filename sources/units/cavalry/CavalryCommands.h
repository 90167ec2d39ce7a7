/** @file CavalryCommands.h The horsemen's commands: the idle cycle, the forward step, the move along a route with a turning circle, the turn, the charge. */
#pragma once

#include "core/maths/Vector.h"
#include "units/commands/AICommand.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPolyLineRenderObject;
class CSceneManager;
class TLBaseSquad;
class TLSkinnedUnit;

namespace AICavalryCommands {

/**
 * One cycle of the idle "stay" animation. While it runs the rider has no tasks (UF_NO_TASKS);
 * when every living rider of the squad idles, so has the squad (for the squad alone). The rider's
 * update queues the next cycle when this one has ended.
 */
class AICStayAtPlace : public AIUnitCommand<TLSkinnedUnit> {
public:
    const char* getType() const override { return "AICStayAtPlace"; }
    int onEvent(int event) override;
    /// Nothing of its own; a loaded cycle starts again.
    void savedFields(unitsave::Fields& fields) override;
};

/** The horse's forward step along its heading at the command's speed (0: the unit's own), on the ground; never finishes. */
class AICJustMove : public ::AICJustMove {
public:
    explicit AICJustMove(float stepSpeed = 0.0f) { speed = stepSpeed; }
};

/**
 * The radius of the circle tangent to the heading at the unit that passes through the point
 * `offset` away (x and z used); 1e8 for a point straight ahead. `forward` is the horizontal
 * heading.
 */
float requiredTurnRadius(const Vector3& forward, const Vector3& offset);

/**
 * A horseman's move to a point, or after a unit (pursuit), along a route of the path finder.
 *
 * The horse keeps moving forward along its heading and turns toward one route point at a time
 * at its turning rate (`ai_tlCavalryRotateSpeedRun` / `...Walk` degrees a second) while its
 * walk or gallop cycle loops; where a bend is tighter than its turning circle (speed / rate),
 * or the square of twice that radius around it is not passable, its heading snaps toward the
 * point. At the gallop it tramples enemy soldiers within 20 every 10 steps. Riders of a compact
 * squad ride their leader's route. Arrived, it slows down through "run_to_walk" and
 * "walk_to_stay" while still moving on, when there is room 100 ahead.
 *
 * The goal is a free place near the point, reserved while the move lasts. A pursued unit is
 * held by its number; once it is gone the pursuit ends. No route (even after one random shift of
 * the goal) ends the move at its first update. Flags 0x100000 (moving) and 0x200000 (galloping)
 * are set while it runs and cleared on removal, which also stops the horse.
 */
class AICMoveToEx : public AICJustMove {
public:
    /// A move to a point.
    AICMoveToEx(const Vector3& target, bool running, bool noStartAnimation, bool pursuit, float waypointRadiusSq,
                float arriveRadiusSq, bool noMarker);
    /// A gallop after a unit.
    AICMoveToEx(TLBaseUnit* targetUnit, bool noStartAnimation, float waypointRadiusSq, float arriveRadiusSq, bool noMarker);
    /// A walk to the origin that a loaded save fills in.
    AICMoveToEx() : AICMoveToEx(Vector3::ZERO, false, false, false, 64.0f, 64.0f, true) {}
    ~AICMoveToEx() override;
    /// The goal or the pursued unit, walk or gallop, the radii and the marks; a loaded move takes a free place
    /// and finds its route again.
    void savedFields(unitsave::Fields& fields) override;


    const char* getType() const override { return "AICMoveToEx"; }
    int onEvent(int event) override;
    int update() override;

    /// Aims at the route point of that index (snapping the heading where the turn is too tight); past the end it stops.
    void setWaypoint(int index, bool clearTurn);
    /// A route to the goal: the leader's (compact squads) or the unit's own search; false when there is none.
    bool findRoute(const Vector3& goal, bool adjustGoal);
    /// Ends the move: slowing-down animations where there is room ahead (none in pursuit).
    void stop();

    const std::vector<Vector3>& getRoute() const { return route; }
    int getWaypointIndex() const { return waypointIndex; }
    const Vector3& getTargetPoint() const { return targetPoint; }
    bool isRunning() const { return running; }
    bool isStopped() const { return stopped; }
    bool hasFailed() const { return failed; }
    /// Whether the route was the leader's copy (false: the unit's own search).
    bool followsLeader() const { return followedLeader; }
    /// The turning rate of the move in radians a second.
    float turnRate() const;
    /// The horse's turning radius now: its speed over the turning rate.
    float turnRadius() const;

private:
    TLBaseUnit* pursuedUnit() const;
    void placeGoalNear(const Vector3& point, float step, float reserve);
    void queueTurningCycle();
    void updateDebugPath();
    void dropDebugPath();
    // The steps of the turning cycle (called by its call-back commands).
    bool markTurnDone();
    bool isTurnDone();
    bool never() { return false; }
    bool refreshMarker();
    bool trample();
    bool countCycle();

    CPolyLineRenderObject* debugPath = nullptr;
    CSceneManager* debugScene = nullptr;
    bool turnDone = false;
    bool running;
    bool stopped = false;
    bool noStartAnimation;
    bool pursuit;
    bool repath = false;
    bool failed = false;
    bool noMarker;
    bool followedLeader = false;
    bool reserved = false;
    int repathCountdown = 2;
    static constexpr int kTramplePeriod = 10;  ///< frames between trample searches at the gallop
    int trampleFrames = 0;                      ///< gallop frames since the last search
    Vector3 targetPoint{0.0f, 0.0f, 0.0f};
    uint32_t targetUnit = 0;  ///< the pursued unit's number; 0 none
    float waypointRadiusSq;
    float arriveRadiusSq;
    std::vector<Vector3> route;
    int waypointIndex = -1;
};

/**
 * A turn toward a point with the horse's turning animations, standing or at a walk (2 degrees a
 * step). Nothing of the horseman's orders queues it; it is there for scripts and tools.
 */
class AICRotate : public AIUnitCommand<TLSkinnedUnit> {
public:
    explicit AICRotate(const Vector3& point = Vector3::ZERO, bool moving = false) : targetPoint(point), moving(moving) {}
    const char* getType() const override { return "AICRotate"; }
    int onEvent(int event) override;
    int update() override;
    /// The point and whether it walks; a loaded turn starts again.
    void savedFields(unitsave::Fields& fields) override;


private:
    /// True when the point lies on the unit's negative side (and not straight ahead).
    bool sideOf() const;
    float angleTo() const;
    bool markFinished();
    bool turnStep();

    Vector3 targetPoint;
    bool side = false;
    bool finished = false;
    bool moving;
};

/**
 * The charge: the rider claims one living enemy of the target squad that no other charge
 * claims, gallops at it until within 60 of the squad's centre, then (within 200 of it) gallops
 * through swinging the sabre ("shoot") and strikes 15 steps into the swing, strikes again, rides
 * on 60 steps where there is room 100 ahead and reins in. Approach ended 200 or more from the
 * squad's centre: the charge starts again from the approach. Each blow is four hits of 1000.
 *
 * Refused when added without a target squad, without an unclaimed living enemy in it, or with
 * one the rider may not attack. The squad and the enemy are held by number: a target that dies
 * or is deleted ends the approach and takes no blow.
 */
class AICAttack : public AIUnitCommand<TLSkinnedUnit> {
public:
    explicit AICAttack(TLBaseSquad* targetSquad = nullptr);
    ~AICAttack() override;
    const char* getType() const override { return "AICAttack"; }
    int onEvent(int event) override;
    int update() override;
    /// The enemy and its squad (by one of its men); a loaded charge claims its enemy again once the battle is
    /// loaded and starts again from the approach.
    void savedFields(unitsave::Fields& fields) override;
    void afterBattleLoaded() override;

    /// The enemy this charge claims, or null (none, or gone).
    TLBaseUnit* getTargetUnit() const;
    TLBaseSquad* getTargetSquad() const;

    // The steps of the charge (public for the call-back commands and the tests).
    bool isNearTarget(float distance);
    bool isTargetDead(bool expected);
    bool isBlockedAhead(float distance);
    bool isFreeAhead();
    bool sabreBlow();
    bool requestRestart();
    bool isRestartRequested();

private:
    void releaseTarget();

    uint32_t targetSquad = 0;
    uint32_t targetUnit = 0;
    bool restart = false;
    uint32_t loadedSquadUnit = 0;  ///< a man of the target squad, by his number in the saved battle, until it is loaded
};

}  // namespace AICavalryCommands

/**
 * The enemies that cavalry charges have claimed: one set for the battle (it lives as long as the
 * battle's unit manager, which also drops from it every unit it deletes), so that riders charge
 * different enemies. Held by unit number.
 */
namespace cavalrytargets {

/// Claims the unit; false when it is claimed already (or null).
bool claim(const TLBaseUnit* unit);
void release(uint32_t unitNumber);
bool isClaimed(const TLBaseUnit* unit);
/// The first unit of the squad, in squad order, that is not dead and not claimed; null when none.
TLBaseUnit* firstUnclaimed(const TLBaseSquad* squad);
/// The number of units claimed in the running battle.
int count();

}  // namespace cavalrytargets
