/** @file SoldierMove.h The soldier's walk to a point: routes, formation keeping, bridges, water, trench edges and obstacles. */
#pragma once

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "units/commands/AICommand.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CHouse;
class CPolyLineRenderObject;
class CSceneManager;
class TLManUnit;
class TLTarget;

namespace AISoldierCommands {

/// Ground height below a point: a downward cast from 30 above it (ground and units' ground), else the landscape.
float getHeight(const Vector3& point);
/**
 * From the start along the rotation's forward axis in steps of one unit up to maxLength: once the
 * ground differs from the start's height by 3 or more, the length walked when it first comes back
 * within 3; the whole length walked when it never does (or never leaves).
 */
float getTrenchLength(const Vector3& start, const Quaternion& rotation, float maxLength);
/// The unit's speed × step time × factor + add.
float stepLength(const TLBaseUnit& unit, float factor, float add);
/// The unit's position + its forward axis × stepLength.
Vector3 stepPoint(const TLBaseUnit& unit, float factor, float add);
/**
 * The rotation facing the horizontal direction: the shortest arc from (0, 0, −1), or for a
 * direction nearly behind (dot ≤ −0.7) through (−1, 0, 0). With maxDot ≠ 0 below |dot| only part
 * of the way from the unit's rotation (maxDot ÷ |dot|).
 */
Quaternion turnTowards(const TLBaseUnit& unit, const Vector3& direction, float maxDot);

/** The common base of the soldier's walking commands; it adds nothing of its own. */
class AICJustMove : public AIUnitCommand<TLManUnit> {
public:
    const char* getType() const override { return "AICJustMove"; }
};

/**
 * Walks one soldier to a point. It asks the path finder for a route (or, in a squad behind its
 * leader, keeps to the soldier's formation place), turns him towards the current waypoint and
 * steps him forward each game step, and on the way handles what a man meets on foot: a followed
 * unit that moves on, the bridge a squad crosses in file, water, trench edges (drop in, climb
 * out, jump over) and low obstacles. Stance changes that go with the walk (getting up before a
 * run, lying down again at the end, entering a trench) are animations in its own sub-queue while
 * the walk waits (move flag 0x1000).
 *
 * Ends when the route is walked or the soldier is within the stop distance of the goal, at his
 * formation place, in a house, or when the house or trench aimed at is destroyed. Refused at its
 * start (exit code 1) when no route is found, unless the goal is a trench.
 *
 * The followed unit is held by its unique number, so a unit deleted meanwhile is simply no longer
 * followed. Owns: its route, the debug line of its route (in the scene), its sub-queue.
 */
class AICMoveToEx : public AICJustMove, public OCC::FlagObject<unsigned> {
public:
    enum MoveFlag : unsigned {
        MF_STOP = 0x10,
        MF_SUSPENDED = 0x1000,
        MF_IN_TRENCH = 0x2000,
        MF_AIRBORNE = 0x8000,
        MF_TRENCH_TARGET = 0x10000,
        MF_FINISHED = 0x20000,
        MF_LEADER_STOPPED = 0x40000,
        MF_OWN_GOAL = 0x80000,
        MF_PRECISE_FOLLOW = 0x100000,
        MF_LIE_DOWN_QUEUED = 0x200000,
        MF_FOLLOW_COSTS = 0x800000,
        MF_FORCE_BRIDGE_PASS = 0x1000000,
        MF_BRIDGE_IN_FILE = 0x2000000,
    };

    /// From an order: its point, unit (flag 0x40), house or trench; run = `run` or target flag 1.
    AICMoveToEx(const TLTarget& target, bool run, float finalEpsSq, float stopDistSq, bool playMoveAnimation);
    /// Following a unit at an offset (precise: re-plan once it is 10 from the goal, no random spread).
    AICMoveToEx(TLBaseUnit* unit, bool run, float finalEpsSq, float stopDistSq, bool playMoveAnimation, bool precise,
                const Vector3& offset);
    /// To a point.
    AICMoveToEx(const Vector3& point, bool run, float finalEpsSq, float stopDistSq, bool playMoveAnimation);
    /// A walk to the origin that a loaded save fills in.
    AICMoveToEx() : AICMoveToEx(Vector3::ZERO, false, 4.0f, 4.0f, true) {}
    ~AICMoveToEx() override;

    const char* getType() const override { return "AICMoveToEx"; }
    /// The goal, the followed unit and the house or trench by number, the distances, run and the lasting move
    /// flags; not the route and the stance steps, which the start makes again.
    void save(const AttrHolder& attr) override;
    /// The route is found again when the loaded walk starts; a followed unit or a house that is gone ends it then.
    bool load(const AttrHolder& attr) override;
    void afterBattleLoaded() override;
    /// Type name, "i: ", the waypoint index, " : Points count: ", the route size, "\n", the goal.
    void getFullType(std::string& out) const override;
    int onEvent(int event) override;
    int update() override;
    /// The same goal, run flag and distances with the move animation; the unit followed, the
    /// important mark (unless the copy is marked not important) and the own-goal bit copied.
    AICommand* clone() const override;

    /// Where the soldier will be after `time` seconds along the rest of the route at his speed.
    Vector3 predictPosition(float time, Vector3& direction) const;

    const Vector3& getTarget() const { return m_target; }
    const std::vector<Vector3>& getRoute() const { return m_route; }
    int getRouteIndex() const { return m_routeIndex; }
    bool isRun() const { return m_run != 0; }
    float getFinalEpsSq() const { return m_finalEpsSq; }
    float getStopDistSq() const { return m_stopDistSq; }
    int getSearchBudget() const { return m_searchBudget; }
    CHouse* getTargetObject() const { return m_targetObject; }
    TLBaseUnit* getTargetUnit() const;
    int getFirstBridgePoint() const { return m_firstBridgePoint; }
    int getSecondBridgePoint() const { return m_secondBridgePoint; }
    bool hasDebugLine() const { return m_debugLine != nullptr; }
    /// Sets or clears move flag bits; true (the form the call commands of its sub-queue need).
    bool changeFlags(unsigned mask, bool on);
    /// The jump speed: set on, restored off (the trench jump's call commands).
    bool setJumpSpeed(bool on);

private:
    void construct(bool run, float finalEpsSq, float stopDistSq, bool playMoveAnimation);
    bool findPath(const Vector3& goal, int minimumBudget);
    void setFollowCosts(bool on);
    bool followFormation();
    void handleHeights();
    void queueLieDown();
    // The steps of update: each that may end the walk gives update's result, or kWalkOn.
    static constexpr int kWalkOn = -1;
    bool hasEnded(TLManUnit& man) const;
    void showRoute(TLManUnit& man);
    void followMovedTarget(TLManUnit& man);
    int checkLeg(TLManUnit& man, bool formationLeg);
    int passWaypoint(TLManUnit& man, bool formationLeg);
    void playMoveAnimation(TLManUnit& man, bool formationLeg);
    void setStanceSpeed(TLManUnit& man);
    int paceAndTurn(TLManUnit& man, bool formationLeg);
    void checkHeightsNow();
    int step(TLManUnit& man);
    void climbOverMiscAhead(TLManUnit& man);
    /// True when a jump into or out of a trench was queued; else the step's height is set.
    bool jumpTrenchEdgeAhead(TLManUnit& man, Vector3& next);
    void updateDebugLine(bool show);
    void deleteDebugLine();
    bool isSelectedLeader() const;

    CPolyLineRenderObject* m_debugLine = nullptr;  ///< in m_debugScene's list; removed with the command
    CSceneManager* m_debugScene = nullptr;
    Vector3 m_followOffset{0.0f, 0.0f, 0.0f};
    bool m_costSettingsSaved = false;
    int m_savedHeuristicFactor = 0;
    bool m_savedUsePathCost = false;
    bool m_savedAdvancedBridgeHandling = false;
    int m_firstBridgePoint = -1;
    int m_secondBridgePoint = -1;
    const void* m_routeBridge = nullptr;
    Vector3 m_target{0.0f, 0.0f, 0.0f};
    uint32_t m_targetUnit = 0;  ///< unique number of the unit followed; 0 none
    float m_finalEpsSq = 4.0f;
    float m_stopDistSq = 4.0f;
    int m_run = 0;
    std::vector<Vector3> m_route;
    int m_routeIndex = -1;
    bool m_playMoveAnimation = true;
    int m_searchBudget = 10000;
    CHouse* m_targetObject = nullptr;
    int m_markerRefreshCountdown = 30;
    int m_longPosInCounter = 0;
    float m_miscCheckTimer = -1.0f;
    float m_heightsTimer = -1.0f;
    float m_jumpSpeed = 0.0f;
    float m_speedBeforeJump = 0.0f;
    bool m_finishQueued = false;
    bool m_loadPending = false;  ///< loaded, and what it names is not looked up yet
    bool m_lostOnLoad = false;   ///< what the loaded walk named is gone: it ends at its start
    uint32_t m_loadedFollowed = 0;  ///< the followed unit's number in the saved battle
    int m_loadedHouse = -1;
};

}  // namespace AISoldierCommands
