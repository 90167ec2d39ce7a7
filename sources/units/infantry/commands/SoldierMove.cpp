/** @file SoldierMove.cpp The soldier's walk: route requests, formation legs, bridges, trench edges, jumps, obstacles, prediction. */
#include "units/infantry/commands/SoldierMove.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "engine/command/CommandBlocks.h"
#include "engine/factory/EnumTables.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/SavedFields.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/UnitCommands.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitPoint.h"
#include "units/core/UnitSelection.h"
#include "units/infantry/InfantryCVars.h"
#include "units/infantry/InfantryMaths.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/TLManUnit.h"
#include "units/infantry/commands/SoldierCommands.h"
#include "units/manager/TLUnitManager.h"
#include "world/Landscape.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace AISoldierCommands {

using infantry::flatDistSq;

namespace {

// Walks one soldier over the ground, either along a route of his own or after his squad's leader
// in formation. The start event finds the first route and update then takes one step at a time: it
// checks the ends, renews the route, passes waypoints, sets speed and heading, and moves him.
// Stance changes, climbs and jumps are queued in the command's sub-queue. They share the move
// flags with update: MF_SUSPENDED holds the step back until a queued call clears it, and
// MF_FINISHED ends the walk at the next update.
constexpr int kRouteList = 9;

/// The height of the ground at a point as the path finder's waypoints get it.
float groundHeightOf(const Vector3& point)
{
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) return physics->getGroundHeight(point);
    if (const CLandscape* land = CLandscape::getInstance()) return land->GetHeight(point);
    return point.y;
}

float jumpHeight(const Vector3& point) { return getHeight(point); }

/// The height under a point that trenches and bridges give first, else the landscape's.
float coverHeight(const Vector3& point, bool& inTrench)
{
    inTrench = false;
    if (CHouseManager* houses = CHouseManager::getInstance()) {
        // Trenches are asked before bridges, so where both contain the point the trench wins, and
        // inTrench is set for a trench alone.
        CHouse* object = houses->findHouseContaining(point, CHouseManager::Trenches);
        if (object) inTrench = true;
        if (!object) object = houses->findHouseContaining(point, CHouseManager::Bridges);
        if (object)
            if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
                bool found = false;
                // The search begins 100 above the point, so the floor is found even when the point
                // itself lies somewhat below it.
                const float h = physics->getHeightBelow(point + Vector3(0.0f, 100.0f, 0.0f), Physics::kGroundMask, nullptr, &found);
                return found ? h : -1.0f;
            }
    }
    if (const CLandscape* land = CLandscape::getInstance()) return land->GetHeight(point);
    return point.y;
}

}  // namespace

// ---- helpers shared with the trench walk ----

float getHeight(const Vector3& point)
{
    PROFILE_SCOPE("AISoldierCommands getHeight");
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
        bool found = false;
        // Starts only 30 above the point, so a surface higher than that over it is not taken for
        // the ground. When nothing is hit the landscape's height is used.
        const float h = physics->getHeightBelow(point + Vector3(0.0f, 30.0f, 0.0f), Physics::kGroundMask, nullptr, &found);
        if (found) return h;
    }
    if (const CLandscape* land = CLandscape::getInstance()) return land->GetHeight(point);
    return point.y;
}

// Samples the ground in steps of 1 along the heading and returns the distance at which it comes
// back within 3 of the starting height after having left it. With ground at 50, a floor at 30 from
// 4 on and ground at 50 again from 25 on, the result is 25. If it never comes back, the result is
// the first whole step not below maxLength.
float getTrenchLength(const Vector3& start, const Quaternion& rotation, float maxLength)
{
    PROFILE_SCOPE("AISoldierCommands getTrenchLength");
    const Vector3 forward = rotation.rotate(Vector3(0.0f, 0.0f, -1.0f));
    const float startHeight = getHeight(start);
    bool left = false;
    float walked = 0.0f;
    for (; walked < maxLength; walked += 1.0f) {
        const float h = getHeight(start + forward * walked);
        if (!left && std::fabs(h - startHeight) >= 3.0f) left = true;
        else if (left && std::fabs(h - startHeight) < 3.0f) return walked;
    }
    return walked;
}

// The distance covered in one simulation step, times the factor, plus a fixed addition. At 60 a
// second and a step of 0.05 it is 3, so a factor of 10 looks 30 ahead.
float stepLength(const TLBaseUnit& unit, float factor, float add)
{
    return unit.getSpeed() * unitenv::stepTime() * factor + add;
}

Vector3 stepPoint(const TLBaseUnit& unit, float factor, float add)
{
    return unit.getPosition() + unit.getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f)) * stepLength(unit, factor, add);
}

Quaternion turnTowards(const TLBaseUnit& unit, const Vector3& direction, float maxDot)
{
    Vector3 d = direction;
    d.y = 0.0f;
    // A direction with no horizontal part gives no heading, so the present rotation is kept and
    // nothing of zero length is normalized.
    if (d.length() <= 1e-6f) return unit.getRotation();
    d.normalize();
    const Vector3 forward(0.0f, 0.0f, -1.0f);
    const float c = d.dotProduct(forward);
    Quaternion wanted;
    if (c > -0.7f) {
        wanted = forward.getRotationTo(d);
    } else {
        // Close to straight back, the axis of a single rotation from forward is poorly defined.
        // Turning first to the side and then on to the direction keeps both turns well away from
        // 180 degrees: for exactly backwards they are 90 each.
        const Vector3 side(-1.0f, 0.0f, 0.0f);
        wanted = side.getRotationTo(d) * forward.getRotationTo(side);
    }
    if (maxDot != 0.0f && maxDot < std::fabs(c)) return Quaternion::slerp(unit.getRotation(), wanted, maxDot / std::fabs(c));
    return wanted;
}

// ---- construction ----

void AICMoveToEx::construct(bool run, float finalEpsSq, float stopDistSq, bool playMoveAnimation)
{
    m_run = run ? 1 : 0;
    m_finalEpsSq = finalEpsSq;
    m_stopDistSq = stopDistSq;
    m_playMoveAnimation = playMoveAnimation;
    // The countdown starts full, so the marker is first refreshed after that many updates and not
    // at once.
    m_markerRefreshCountdown = infantrycvars::d_ManRefreshPathDelay->getInt();
    setFlag(MF_SUSPENDED, false);
    // -1 means that no route has been asked for yet. findPath sets the index to 0, even when it
    // finds nothing.
    m_routeIndex = -1;
}

// The order's parts are applied in turn: the point first, then the first unit, whose position
// replaces it, and then the house, which adds its object but leaves the point alone. A unit, a
// house or the nudge flag gives the walk a goal of its own, so it does not follow the squad's
// leader.
AICMoveToEx::AICMoveToEx(const TLTarget& target, bool run, float finalEpsSq, float stopDistSq, bool playMoveAnimation)
{
    construct(run || target.hasFlag(0x1), finalEpsSq, stopDistSq, playMoveAnimation);
    m_target = target.point;
    if (target.hasFlag(TGT_NUDGE)) {
        m_searchBudget = 100;
        setFlag(MF_OWN_GOAL, true);
    }
    if (target.hasFlag(TGT_UNITS) && target.getUnitCount() > 0) {
        TLBaseUnit* unit = target.getUnit(0);
        m_targetUnit = unit->getUnikalNumber();
        // The goal is scattered by up to 100 on each horizontal axis, so several men sent to the
        // same unit do not all head for one spot.
        m_target = unit->getPosition() + Vector3(RandomTable::range(-100.0f, 100.0f), 0.0f, RandomTable::range(-100.0f, 100.0f));
        setFlag(MF_OWN_GOAL, true);
    }
    if (target.house) {
        setFlag(MF_OWN_GOAL, true);
        m_targetObject = target.house;
        if (target.house->getKind() == infantry::kTrenchKind) setFlag(MF_TRENCH_TARGET, true);
    }
}

AICMoveToEx::AICMoveToEx(TLBaseUnit* unit, bool run, float finalEpsSq, float stopDistSq, bool playMoveAnimation, bool precise,
                         const Vector3& offset)
{
    construct(run, finalEpsSq, stopDistSq, playMoveAnimation);
    // The unit is kept by number and looked up when needed. Without a unit the number is 0 and the
    // goal is the offset itself.
    m_targetUnit = unit ? unit->getUnikalNumber() : 0;
    m_followOffset = offset;
    m_target = (unit ? unit->getPosition() : Vector3::ZERO) + offset;
    setFlag(MF_OWN_GOAL, true);
    setFlag(MF_PRECISE_FOLLOW, precise);
}

AICMoveToEx::AICMoveToEx(const Vector3& point, bool run, float finalEpsSq, float stopDistSq, bool playMoveAnimation)
{
    construct(run, finalEpsSq, stopDistSq, playMoveAnimation);
    m_target = point;
}

AICMoveToEx::~AICMoveToEx()
{
    // The path variables are shared by the whole program, so changed values must not outlive the
    // walk that changed them.
    if (m_costSettingsSaved) setFollowCosts(false);
    deleteDebugLine();
}

AICommand* AICMoveToEx::clone() const
{
    auto* copy = new AICMoveToEx(m_target, m_run != 0, m_finalEpsSq, m_stopDistSq, true);
    copy->m_targetUnit = m_targetUnit;
    // A loaded walk not started yet knows its man only by the saved number.
    copy->m_loadedFollowed = m_loadPending ? m_loadedFollowed : 0;
    copy->m_loadPending = m_loadPending && m_loadedFollowed;
    copy->m_followOffset = m_followOffset;
    if (!copy->IsNotImportant) copy->IsImportant = IsImportant;
    // Carried over because a copy without this flag would follow its leader's formation instead of
    // going to the goal.
    copy->setFlag(MF_OWN_GOAL, hasFlag(MF_OWN_GOAL));
    return copy;
}

TLBaseUnit* AICMoveToEx::getTargetUnit() const { return infantry::unitById(m_targetUnit); }

void AICMoveToEx::getFullType(std::string& out) const
{
    std::ostringstream text;
    text << getType() << "i: " << m_routeIndex << " : Points count: " << m_route.size() << "\n"
         << "V3{" << m_target.x << ", " << m_target.y << ", " << m_target.z << "}";
    out += text.str();
}

// Made to be queued behind an animation, so a flag such as MF_SUSPENDED changes only when the
// queue gets that far.
bool AICMoveToEx::changeFlags(unsigned mask, bool on)
{
    setFlag(mask, on);
    return true;
}

// The speed and MF_AIRBORNE change together: while the flag is set, setStanceSpeed leaves the
// speed alone and the jump speed survives the following steps.
bool AICMoveToEx::setJumpSpeed(bool on)
{
    if (TLManUnit* man = getTypedUnit()) man->setSpeed(on ? m_jumpSpeed : m_speedBeforeJump);
    setFlag(MF_AIRBORNE, on);
    return true;
}

bool AICMoveToEx::isSelectedLeader() const
{
    TLManUnit* man = getTypedUnit();
    TLBaseSquad* squad = man ? man->getSquad() : nullptr;
    return man && man->hasFlag(UF_SELECTED) && squad && squad->getLeader(false) == man;
}

// ---- route requests ----

void AICMoveToEx::setFollowCosts(bool on)
{
    CVar* heuristic = infantrycvars::pathVariable("w_pmHeuristicFactor");
    CVar* pathCost = infantrycvars::pathVariable("d_usePathCost");
    CVar* bridges = infantrycvars::pathVariable("d_advancedBridgeHandling");
    // All three variables are needed. If one is missing nothing is changed or saved, and a later
    // call to restore them does nothing either.
    if (!heuristic || !pathCost || !bridges) return;
    if (on) {
        // The values are saved on the first call only. A second call would otherwise save the
        // changed values as the ones to restore.
        if (!m_costSettingsSaved) {
            m_savedHeuristicFactor = heuristic->getInt();
            m_savedUsePathCost = pathCost->getBool();
            m_savedAdvancedBridgeHandling = bridges->getBool();
            m_costSettingsSaved = true;
        }
        heuristic->setInt(infantrycvars::d_heuristicFactorFollowChange->getInt());
        pathCost->setInt(0);
        bridges->setInt(0);
    } else if (m_costSettingsSaved) {
        heuristic->setInt(m_savedHeuristicFactor);
        pathCost->setInt(m_savedUsePathCost ? 1 : 0);
        bridges->setInt(m_savedAdvancedBridgeHandling ? 1 : 0);
        m_costSettingsSaved = false;
    }
}

// Replaces the route by a new one to the goal and returns whether it has any points. The old route
// is gone even when the search fails, so a caller that goes on after a failure has to cope with an
// empty one.
bool AICMoveToEx::findPath(const Vector3& goal, int minimumBudget)
{
    TLManUnit* man = getTypedUnit();
    TacticUnitHost* host = TacticUnitHost::get();
    m_route.clear();
    m_routeIndex = 0;
    if (!man || !host) return false;
    // The stop distance is turned into units of 16, rounded down: a stopDistSq of 4 gives a
    // tolerance of 0, one of 1024 gives 32 / 16 = 2.
    const int tolerance = int(std::floor(std::sqrt(m_stopDistSq) * 0.0625f));
    // The budget grows with the square of the distance. For a goal 1600 away it is 2560000 / 256 =
    // 10000, while within about 250 a minimum of 250 decides.
    const int budget = std::max(minimumBudget, int(std::floor((goal - man->getPosition()).squaredLength() / 256.0f)));
    const bool follow = hasFlag(MF_FOLLOW_COSTS);
    if (follow) setFollowCosts(true);
    CVar* force = hasFlag(MF_FORCE_BRIDGE_PASS) ? infantrycvars::pathVariable("d_needForceBridgeFirstPass") : nullptr;
    const bool forced = force && force->getBool();
    // Forced on for this one search and put back right after it, so other searches see the
    // variable as it was.
    if (force) force->setInt(1);
    host->findUnitRoute(*man, goal, tolerance, budget, m_route);
    if (force) force->setInt(forced ? 1 : 0);
    if (follow) setFollowCosts(false);
    // Each waypoint gets the height of the ground under it, whatever height the search gave.
    for (Vector3& p : m_route) p.y = groundHeightOf(p);
    if (infantrycvars::d_soldiersHandleBridges->getBool()) {
        // Holds the indices of the first two waypoints that lie at a bridge end, or -1. With ends
        // at points 2 and 4 of the route they become 2 and 4, and checkLeg and passWaypoint
        // compare the route index with them.
        m_firstBridgePoint = m_secondBridgePoint = -1;
        for (size_t i = 0; i < m_route.size(); ++i)
            if (const void* bridge = host->getBridgeEndAt(m_route[i])) {
                m_routeBridge = bridge;
                if (m_firstBridgePoint < 0)
                    m_firstBridgePoint = int(i);
                else if (m_secondBridgePoint < 0)
                    m_secondBridgePoint = int(i);
            }
    }
    return !m_route.empty();
}

// ---- saves ----

namespace {

/// The move flags a walk keeps through a save; the others belong to a step in progress (a stance
/// animation, a jump, the lie-down at the end) that the loaded walk's fresh start does again.
constexpr unsigned kLastingMoveFlags = AICMoveToEx::MF_STOP | AICMoveToEx::MF_TRENCH_TARGET | AICMoveToEx::MF_OWN_GOAL |
                                       AICMoveToEx::MF_PRECISE_FOLLOW | AICMoveToEx::MF_FOLLOW_COSTS |
                                       AICMoveToEx::MF_FORCE_BRIDGE_PASS;

}  // namespace

void AICMoveToEx::save(const AttrHolder& attr)
{
    using namespace unitsave;
    AICommand::save(attr);
    // The start finds the route again and queues its own stance steps.
    dropSteps(attr);
    putPoint(attr, "Target", m_target);
    // Not looked up yet (or gone): as the save it came from held them.
    putUnit(attr, "FollowedUnit", m_loadPending ? m_loadedFollowed : m_targetUnit);
    putPoint(attr, "FollowOffset", m_followOffset);
    putInt(attr, "TargetHouse", m_loadPending ? m_loadedHouse : houseNumber(m_targetObject));
    // The mask is applied here and again in load, so a flag of a half-done step can't come back
    // even from a save that holds one.
    putInt(attr, "MoveFlags", int(flags & kLastingMoveFlags));
    putFloat(attr, "FinalEpsSq", m_finalEpsSq);
    putFloat(attr, "StopDistSq", m_stopDistSq);
    putInt(attr, "Run", m_run);
    putBool(attr, "PlayMoveAnimation", m_playMoveAnimation);
    putInt(attr, "SearchBudget", m_searchBudget);
}

// Reads only numbers and values. The unit and the house are looked up later, in afterBattleLoaded
// or at the start, and until then m_loadPending marks the saved numbers as the ones that count.
bool AICMoveToEx::load(const AttrHolder& attr)
{
    using namespace unitsave;
    if (!AICommand::load(attr)) return false;
    m_target = takePoint(attr, "Target");
    m_targetUnit = 0;
    m_loadedFollowed = takeUnit(attr, "FollowedUnit");
    m_followOffset = takePoint(attr, "FollowOffset");
    m_targetObject = nullptr;
    m_loadedHouse = takeInt(attr, "TargetHouse", -1);
    flags = unsigned(takeInt(attr, "MoveFlags", 0)) & kLastingMoveFlags;
    m_finalEpsSq = takeFloat(attr, "FinalEpsSq", 4.0f);
    m_stopDistSq = takeFloat(attr, "StopDistSq", 4.0f);
    m_run = takeInt(attr, "Run", 0);
    m_playMoveAnimation = takeBool(attr, "PlayMoveAnimation", true);
    m_searchBudget = takeInt(attr, "SearchBudget", 10000);
    m_route.clear();
    // Back to "no route", as after construction. The route is not saved, so the start has to find
    // it again.
    m_routeIndex = -1;
    m_loadPending = true;
    m_lostOnLoad = false;
    return true;
}

void AICMoveToEx::afterBattleLoaded()
{
    AICommand::afterBattleLoaded();
    if (!m_loadPending) return;
    TLBaseUnit* followed = m_loadedFollowed ? unitsave::loadedUnit(m_loadedFollowed) : nullptr;
    CHouse* house = m_loadedHouse >= 0 ? unitsave::houseByNumber(m_loadedHouse) : nullptr;
    // A walk after a unit or to a house that is gone keeps what it named, for a save of the loaded battle.
    if ((m_loadedFollowed && !followed) || (m_loadedHouse >= 0 && !house)) {
        // m_loadPending stays set on this way out. That makes save write the loaded numbers again,
        // while m_lostOnLoad ends the walk when it is started.
        m_lostOnLoad = true;
        return;
    }
    m_loadPending = false;
    m_targetUnit = followed ? followed->getUnikalNumber() : 0;
    m_targetObject = house;
}

// ---- events ----

int AICMoveToEx::onEvent(int event)
{
    // Sets the walk up when it is started. Being added only places the flag marker, and being
    // removed stops the man and takes the marker and the debug line away. Other events pass
    // through without effect.
    TLManUnit* man = getTypedUnit();
    if (event == CmdEventStarted && m_lostOnLoad) return CmdResultDone;
    // Covers a walk whose numbers are still unresolved when it starts. A unit or house that can't
    // be found ends it here, before any route is searched for.
    if (event == CmdEventStarted && m_loadPending) {
        m_loadPending = false;
        // The stance steps of the saved sub-queue lost the calls that ended them; the start queues its own.
        if (AbstractCmdQueue* sub = getQueue(false)) sub->clear(false, false);
        if (m_loadedFollowed) {
            TLBaseUnit* followed = unitsave::loadedUnit(m_loadedFollowed);
            if (!followed) return CmdResultDone;
            m_targetUnit = followed->getUnikalNumber();
        }
        if (m_loadedHouse >= 0 && !(m_targetObject = unitsave::houseByNumber(m_loadedHouse))) return CmdResultDone;
    }
    switch (event) {
    case CmdEventAdded:
        if (CVar* v = infantrycvars::pathVariable("d_soldiersSetForceBridgePath"); v && v->getBool()) setFlag(MF_FORCE_BRIDGE_PASS, true);
        if (man && man->getSelection()) man->getSelection()->placeFlag(m_target);
        return CmdResultRunning;
    case CmdEventRemoving:
        if (man) {
            man->setSpeed(0.0f);
            if (man->getSelection()) man->getSelection()->hideFlag();
        }
        deleteDebugLine();
        return CmdResultRunning;
    case CmdEventStarted:
        break;
    default:
        return CmdResultRunning;
    }
    if (!man) return CmdResultDone;
    TLBaseSquad* squad = man->getSquad();
    if (squad && squad->isOnBridge()) setFlag(MF_BRIDGE_IN_FILE, true);
    if (TLBaseUnit* unit = getTargetUnit())
        man->setTargetUnit(unit);
    else
        man->setTargetPoint(m_target);
    TLBaseUnit* leader = squad ? squad->getLeader(true) : nullptr;
    // The leader, a man without one and a walk with its own goal search for a route now. The
    // others start without a route and get theirs from followFormation in update.
    if (hasFlag(MF_OWN_GOAL) || !leader || leader == man) {
        if (!findPath(m_target, m_searchBudget)) {
            // A failed search ends the walk with exit code 1, except towards a trench: there the
            // route is made up of the trench's point alone.
            if (!hasFlag(MF_TRENCH_TARGET)) {
                exitCode = 1;
                return CmdResultDone;
            }
        } else if (isSelectedLeader() && man->getSelection()) {
            man->getSelection()->setPath(m_route);
        }
        if (hasFlag(MF_TRENCH_TARGET)) {
            // The trench's own point is the last waypoint.
            if (m_route.size() == 1)
                m_route[0] = m_target;
            else if (m_route.size() > 1 && flatDistSq(m_route.back(), m_target) <= m_finalEpsSq)
                m_route.back() = m_target;
            else
                m_route.push_back(m_target);
            m_routeIndex = 0;
        }
    }
    if (man->getUnitState() == UnitState::LYING && m_run == 1) {
        // The step waits until he is on his feet. The call that clears the flag has to come behind
        // the animation in the queue, otherwise he would set off while still getting up.
        setFlag(MF_SUSPENDED, true);
        AbstractCmdQueue* q = getQueue(true);
        q->addCommand(new AICPlayAnimation(AnimationType::lie_to_stand, false, -1, false));
        q->addCommand(new CmdCallFunction2<AICMoveToEx, unsigned, bool>(&AICMoveToEx::changeFlags, this, MF_SUSPENDED, false));
    }
    return CmdResultRunning;
}

// ---- the step ----

void AICMoveToEx::queueLieDown()
{
    // The calls run in the order in which they are queued, so MF_FINISHED is set only after the
    // animation. It is cleared first so that hasEnded does not cut the lying down short.
    setFlag(MF_SUSPENDED | MF_LIE_DOWN_QUEUED, true);
    setFlag(MF_FINISHED, false);
    AbstractCmdQueue* q = getQueue(true);
    q->addCommand(new AICPlayAnimation(AnimationType::stand_to_lie, false, -1, false));
    q->addCommand(new CmdCallFunction2<AICMoveToEx, unsigned, bool>(&AICMoveToEx::changeFlags, this, MF_SUSPENDED, false));
    q->addCommand(new CmdCallFunction2<AICMoveToEx, unsigned, bool>(&AICMoveToEx::changeFlags, this, MF_FINISHED, true));
}

// Runs the parts of one step in a fixed order. The checks return kWalkOn to go on, and any other
// result goes straight back to the caller. The speed is set before paceAndTurn scales it, and the
// heading is turned before step moves him along it.
int AICMoveToEx::update()
{
    PROFILE_SCOPE("soldier AICMoveToEx::update");
    TLManUnit* man = getTypedUnit();
    if (!man) return 1;
    if (hasEnded(*man)) return 1;
    showRoute(*man);
    followMovedTarget(*man);

    bool formationLeg = false;
    if (!hasFlag(MF_OWN_GOAL) && man->getSquad() && man->getSquad()->getLeader(true)) formationLeg = followFormation();
    // With this switch on, a man who is not following a formation stays where he is, and his walk
    // does not end.
    if (!formationLeg && infantrycvars::d_leaderNoMove->getBool()) return 0;
    if (const int result = checkLeg(*man, formationLeg); result != kWalkOn) return result;
    if (const int result = passWaypoint(*man, formationLeg); result != kWalkOn) return result;
    playMoveAnimation(*man, formationLeg);
    setStanceSpeed(*man);
    if (!hasFlag(MF_SUSPENDED))
        if (const int result = paceAndTurn(*man, formationLeg); result != kWalkOn) return result;
    checkHeightsNow();
    // A suspended man plays his queued animation without being moved. An empty route gives 1 here
    // as well, since there is nothing left to walk.
    if (hasFlag(MF_SUSPENDED) || (formationLeg && m_route.empty())) return m_route.empty() ? 1 : 0;
    return step(*man);
}

bool AICMoveToEx::hasEnded(TLManUnit& man) const
{
    // The ends that need no look at the ground.
    if (hasFlag(MF_STOP | MF_FINISHED)) return true;
    if (man.getUnitState() == UnitState::HOUSE) return true;
    return m_targetObject && m_targetObject->isDead();
}

void AICMoveToEx::showRoute(TLManUnit& man)
{
    // The remaining route, drawn while the switch is on and this move is its queue's front.
    updateDebugLine(infantrycvars::d_showSoldierRoutes->getBool() && queue && queue->getCurrentCommand() == this);
    // A selected leader's route marker, refreshed now and then.
    if (--m_markerRefreshCountdown <= 0) {
        m_markerRefreshCountdown = infantrycvars::d_ManRefreshPathDelay->getInt();
        // The index may equal the route's size once the last waypoint is passed, and the marker
        // then gets an empty path. A larger index would make an invalid range.
        if (isSelectedLeader() && man.getSelection() && m_routeIndex >= 0 && size_t(m_routeIndex) <= m_route.size())
            man.getSelection()->setPath(std::vector<Vector3>(m_route.begin() + m_routeIndex, m_route.end()));
    }
}

void AICMoveToEx::followMovedTarget(TLManUnit& man)
{
    PROFILE_SCOPE("1");
    TLBaseUnit* followed = getTargetUnit();
    // One look in 30 steps, shifted by the man's slot so that the men don't all search in the same
    // step: slot 7 looks at steps 23, 53 and so on.
    if (!followed || (man.getStepSlot() + unitenv::stepCounter()) % 30 != 0) return;
    // A walk that is not precise tolerates 500, well above its own scatter. That is at most about
    // 141 (100 on both axes), so without an offset the scatter alone does not bring on a new
    // search.
    const float reach = hasFlag(MF_PRECISE_FOLLOW) ? 10.0f : 500.0f;
    if ((followed->getPosition() - m_target).length() <= reach) return;
    m_target = followed->getPosition() + m_followOffset;
    if (!hasFlag(MF_PRECISE_FOLLOW)) {
        m_target.x += RandomTable::range(-100.0f, 100.0f);
        m_target.z += RandomTable::range(-100.0f, 100.0f);
    }
    findPath(m_target, 250);
    m_route.push_back(man.getPosition());
}

int AICMoveToEx::checkLeg(TLManUnit& man, bool formationLeg)
{
    TLBaseSquad* squad = man.getSquad();
    if (formationLeg) {
        // Behind a leader who went into a house.
        TLBaseUnit* leader = squad->getLeader(true);
        if (leader && leader->getUnitType() == UnitType::soldier && leader->getUnitState() == UnitState::HOUSE) return 1;
        return kWalkOn;
    }
    // The own route's ends, and a bridge crossed in file.
    if (m_route.empty()) return 1;
    // Being near the goal is not enough while the sub-queue is busy: the walk goes on until the
    // queued animation is done.
    if (flatDistSq(man.getPosition(), m_target) < m_stopDistSq && infantry::isIdle(getQueue(false))) return 1;
    if (m_firstBridgePoint < 0 || !m_routeBridge || hasFlag(MF_BRIDGE_IN_FILE)) return kWalkOn;
    const float reserve = infantrycvars::d_soldierMoveDistToBridgeReserve->getFloat();
    if (m_firstBridgePoint < int(m_route.size()) && m_routeIndex == m_firstBridgePoint &&
        (man.getPosition() - m_route[size_t(m_firstBridgePoint)]).length() < reserve && squad) {
        // The variable is forced on just for the splitting of the formation and then restored, the
        // same way findPath treats its own bridge switch.
        CVar* force = infantrycvars::pathVariable("d_soldiersSetForceBridgePath");
        const bool was = force && force->getBool();
        if (force) force->setInt(1);
        if (TLUnitManager* manager = TLUnitManager::getInstance()) manager->splitFormation(squad->getFormation());
        if (force) force->setInt(was ? 1 : 0);
        squad->setFormationMarker(1);
        // Makes the splitting happen once: from now on the bridge part of this check is left
        // early.
        setFlag(MF_BRIDGE_IN_FILE, true);
    }
    if (!hasFlag(MF_BRIDGE_IN_FILE) && m_routeIndex == m_secondBridgePoint + 1 && squad) squad->setFormationMarker(0);
    return kWalkOn;
}

int AICMoveToEx::passWaypoint(TLManUnit& man, bool formationLeg)
{
    PROFILE_SCOPE("2");
    // An index outside the route, such as the -1 of a walk that never got one, ends the walk
    // before the route is read.
    if (m_routeIndex < 0 || m_routeIndex >= int(m_route.size())) return 1;
    const bool last = m_routeIndex == int(m_route.size()) - 1;
    // The last waypoint has the walk's own end distance, the ones between share a common one, and
    // those at bridge ends have a third, which replaces either. All are squared and horizontal.
    float reachSq = last ? m_finalEpsSq : infantrycvars::d_soldiersInternalEpsSq->getFloat();
    if (m_routeIndex == m_firstBridgePoint || m_routeIndex == m_secondBridgePoint)
        reachSq = infantrycvars::d_soldiersInternalBridgeEpsSq->getFloat();
    if (flatDistSq(man.getPosition(), m_route[size_t(m_routeIndex)]) >= reachSq) return kWalkOn;
    ++m_routeIndex;
    // In a formation leg the index may run past the end of the route: followFormation sees that at
    // the next step and searches for the next piece.
    if (formationLeg || m_routeIndex < int(m_route.size())) return kWalkOn;
    // The last waypoint: a lying runner lies down again, a walk with steps still queued waits for them.
    if (!hasFlag(MF_LIE_DOWN_QUEUED) && man.getUnitState() == UnitState::LYING && m_run == 1) {
        queueLieDown();
    } else if (!hasFlag(MF_SUSPENDED)) {
        return 1;
    } else {
        // Queued once only, since this branch is reached at every step while he stands at the last
        // waypoint.
        if (!m_finishQueued)
            getQueue(true)->addCommand(
                new CmdCallFunction2<AICMoveToEx, unsigned, bool>(&AICMoveToEx::changeFlags, this, MF_FINISHED, true));
        m_finishQueued = true;
    }
    // Puts the index back on the last waypoint so that it stays valid while the queue empties. On
    // a route of 4 points it goes from 3 to 4 and back to 3.
    --m_routeIndex;
    return kWalkOn;
}

void AICMoveToEx::playMoveAnimation(TLManUnit& man, bool formationLeg)
{
    // The walk, run or wading animation, kept going while it plays.
    PROFILE_SCOPE("3");
    // A new animation is queued only when the sub-queue is idle, so a stance change, climb or jump
    // in progress is not mixed with the walk.
    if (infantry::isIdle(getQueue(false)) && (!formationLeg || !m_route.empty())) {
        int animation = -1;
        if (man.hasFlag(UF_IN_WATER_NOW))
            animation = AnimationType::walk_water;
        else if (m_playMoveAnimation)
            animation = m_run ? AnimationType::run : AnimationType::walk;
        if (animation >= 0) getQueue(true)->addCommand(new AICPlayAnimation(animation, false, -1, true));
    }
    // The sub-queue is advanced here, whichever animation it holds. The queued calls that clear
    // MF_SUSPENDED depend on it, so it must run while he is suspended too.
    if (AbstractCmdQueue* sub = getQueue(false)) sub->update();
}

void AICMoveToEx::setStanceSpeed(TLManUnit& man)
{
    // Kept while a trench jump carries him.
    PROFILE_SCOPE("4");
    if (hasFlag(MF_AIRBORNE)) return;
    // Water comes before running. The speed is set afresh at each step, and the formation factor
    // that paceAndTurn multiplies in later therefore does not build up from step to step.
    if (man.hasFlag(UF_IN_WATER_NOW))
        man.setSpeed(man.getParam(ParamType::CrawlSpeed));
    else if (m_run)
        man.setSpeed(man.getParam(ParamType::RunSpeed));
    else
        man.selectMoveSpeed(0);
}

int AICMoveToEx::paceAndTurn(TLManUnit& man, bool formationLeg)
{
    // Pace towards the formation place, and the turn towards the waypoint.
    PROFILE_SCOPE("5");
    float factor = 1.0f;
    if (formationLeg) {
        TLBaseSquad* squad = man.getSquad();
        // Starts as his own position, which gives a distance of 0 and a factor of 1 if the squad
        // leaves it unchanged.
        Vector3 place = man.getPosition();
        squad->getUnitPosition(&man, 0.0f, place);
        const float d = std::min(100.0f, std::sqrt(flatDistSq(man.getPosition(), place)));
        const Vector3 toTarget = m_target - man.getPosition(), toPlace = place - man.getPosition();
        // A place in the direction of the target means that he lags and speeds up, one behind him
        // that he is ahead and slows down.
        const float k = toTarget.x * toPlace.x + toTarget.z * toPlace.z > 0.0f ? 1.5f : 0.5f;
        // The change grows with the distance up to 100: 50 behind his place gives 0.5 * 0.5 + 1 =
        // 1.25, 50 ahead of it 0.75, and the limits are 1.5 and 0.5.
        factor = (k - 1.0f) * d * 0.01f + 1.0f;
        man.setSpeed(man.getSpeed() * factor);
        // The animation takes the same factor, so the feet keep pace with the ground.
        man.setAnimationSpeed(factor);
        Vector3 slot = man.getPosition();
        // With such a long time ahead this is his place at the end of the formation's way. Within
        // 8 of it he has arrived.
        squad->getUnitPosition(&man, 100000.0f, slot);
        if (flatDistSq(man.getPosition(), slot) < 64.0f) {
            if (!(man.getUnitState() == UnitState::LYING && m_run == 1)) return 1;
            if (!hasFlag(MF_LIE_DOWN_QUEUED)) {
                // The looping run has to be cleared first, or the lying down would wait behind it.
                getQueue(true)->clear(false, false);
                queueLieDown();
            }
            if (hasFlag(MF_LIE_DOWN_QUEUED) && infantry::isIdle(getQueue(false))) return 1;
        }
    }
    if (m_routeIndex >= 0 && m_routeIndex < int(m_route.size())) {
        Vector3 direction = m_route[size_t(m_routeIndex)] - man.getPosition();
        direction.y = 0.0f;
        const Quaternion wanted = turnTowards(man, direction, infantrycvars::ai_tlMaxDotRotateSoldiers->getFloat());
        // Part of the turn is made at each step, and more of it when he hurries: 0.6 at the normal
        // pace, 0.75 at a factor of 1.25. He therefore swings round over several steps.
        Quaternion next = Quaternion::slerp(man.getRotation(), wanted, std::min(1.0f, factor * 0.6f));
        next.normalize();
        man.setRotation(next);
    }
    return kWalkOn;
}

void AICMoveToEx::checkHeightsNow()
{
    // A trench ahead of a runner, checked now and then.
    PROFILE_SCOPE("7");
    if (m_heightsTimer > 0.0f) m_heightsTimer -= unitenv::stepTime();
    if (m_heightsTimer > 0.0f) return;
    // Set before handleHeights, which may put the timer to -1 in order to be asked again at the
    // next step. The other way round that would be overwritten.
    m_heightsTimer = infantrycvars::ai_tlTimeToNextHandleHeights->getFloat();
    if (!hasFlag(MF_IN_TRENCH | MF_TRENCH_TARGET)) handleHeights();
}

int AICMoveToEx::step(TLManUnit& man)
{
    // The step, unless something low stands in the way.
    PROFILE_SCOPE("8");
    Vector3 next = stepPoint(man, 1.0f, 0.0f);
    climbOverMiscAhead(man);
    // May change the height of the next point. A true result means that a trench animation was
    // queued and he stays where he is. In a jump the check is left out, so he is carried over the
    // gap instead of being drawn to its floor.
    if (!hasFlag(MF_SUSPENDED | MF_AIRBORNE) && jumpTrenchEdgeAhead(man, next)) return 0;
    man.setPosition(next);
    return m_route.empty() ? 1 : 0;
}

void AICMoveToEx::climbOverMiscAhead(TLManUnit& man)
{
    if (m_miscCheckTimer > 0.0f) m_miscCheckTimer -= unitenv::stepTime();
    TLBaseSquad* squad = man.getSquad();
    const bool leaderSkips = infantrycvars::d_soldiersLeaderNoClimbMisc->getBool() && squad && squad->getLeader(false) == &man;
    // While the timer runs no ray is cast, which keeps the cost down. A leader is left out
    // altogether when the switch says so.
    if (leaderSkips || m_miscCheckTimer > 0.0f) return;
    PROFILE_SCOPE("checkMiscNear");
    m_miscCheckTimer = infantrycvars::ai_tlTimeToCheckMisc->getFloat();
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics) return;
    Physics::RayCastHit hit;
    const Vector3 up(0.0f, 10.0f, 0.0f);
    // The ray runs 10 above the ground and reaches 60 beyond the coming step, so an obstacle is
    // seen well before he touches it.
    Physics::PhysicObject* owner = physics->rayCast(man.getPosition() + up, stepPoint(man, 1.0f, 60.0f) + up, 0x8000, &hit, nullptr);
    if (!owner) return;
    // Something is ahead, so the next step looks again without waiting for the timer.
    m_miscCheckTimer = -1.0f;
    // Houses stop him; map objects are climbed over (their "not climbable" flag is theirs to give).
    if (stepLength(man, 1.0f, 5.0f) >= hit.distance && owner->ownerKind != Physics::OwnerHouse) {
        setFlag(MF_SUSPENDED, true);
        AbstractCmdQueue* q = getQueue(true);
        q->clear(false, false);
        q->addCommand(new AICPlayAnimation(AnimationType::climb_over, false, -1, false));
        q->addCommand(new CmdCallFunction2<AICMoveToEx, unsigned, bool>(&AICMoveToEx::changeFlags, this, MF_SUSPENDED, false));
    }
}

bool AICMoveToEx::jumpTrenchEdgeAhead(TLManUnit& man, Vector3& next)
{
    PROFILE_SCOPE("checkTrenchNear");
    bool trenchAhead = false;
    const float h = coverHeight(next, trenchAhead);
    // Inside the trench he takes the floor's height at once, with no easing and no edge checks.
    if (hasFlag(MF_IN_TRENCH)) {
        next.y = h;
        return false;
    }
    const float delta = h - man.getPosition().y;
    // Both are needed: a drop of more than 15 outside a trench is no entry, and a shallower floor
    // is simply walked down to.
    if (trenchAhead && delta < -15.0f) {
        // Down into the trench ahead.
        setFlag(MF_SUSPENDED, true);
        AbstractCmdQueue* q = getQueue(true);
        // The walk animation loops, so it is cleared to let the entry into the trench start at
        // once.
        q->clear(false, false);
        if (man.getUnitState() == UnitState::LYING) {
            // A lying man changes to the trench state here. From the next step on the flag gives
            // him the trench floor's height directly.
            setFlag(MF_IN_TRENCH, true);
            q->addCommand(new CmdCallFunctionGeneral1<TLManUnit, void, int>(&TLManUnit::setUnitState, &man, UnitState::TRENCH));
            if (man.hasFlag(UF_SOLDIER_ALWAYS_LIE))
                q->addCommand(
                    new CmdCallFunctionGeneral1<TLBaseUnit, void, unsigned>(&TLBaseUnit::removeFlag, &man, UF_SOLDIER_ALWAYS_LIE));
            q->addCommand(new AICPlayAnimation(AnimationType::lie_to_trench, false, -1, false));
        } else {
            q->addCommand(new AICPlayAnimation(AnimationType::stand_to_trench, false, -1, false));
        }
        q->addCommand(new CmdCallFunction2<AICMoveToEx, unsigned, bool>(&AICMoveToEx::changeFlags, this, MF_SUSPENDED, false));
        return true;
    }
    // The way up is decided by where he stands now, the way down by the point ahead.
    CHouseManager* houses = CHouseManager::getInstance();
    const bool inTrenchNow = houses && houses->findHouseContaining(man.getPosition(), CHouseManager::Trenches);
    if (delta > 15.0f && inTrenchNow) {
        // Up out of the trench he stands in.
        setFlag(MF_SUSPENDED, true);
        AbstractCmdQueue* q = getQueue(true);
        q->clear(false, false);
        if (man.getUnitState() == UnitState::LYING) q->addCommand(new AICChangeState(UnitState::STAND));
        q->addCommand(new AICPlayAnimation(AnimationType::trench_to_stand, false, -1, false));
        q->addCommand(new CmdCallFunction2<AICMoveToEx, unsigned, bool>(&AICMoveToEx::changeFlags, this, MF_SUSPENDED, false));
        return true;
    }
    // Up to a difference of 15 the height closes 45 percent of the gap at each step: from 100
    // towards 110 it goes to 104.5. A larger jump in height that is neither way of the trench is
    // ignored, and he keeps his own.
    next.y = std::fabs(delta) > 15.0f ? man.getPosition().y : 0.55f * man.getPosition().y + 0.45f * h;
    return false;
}

// ---- the formation leg ----

bool AICMoveToEx::followFormation()
{
    // Steers a follower and returns whether he has a formation route to walk. False means that
    // there is no leader but himself, or no route to his place, and update then treats him as
    // walking on his own.
    TLManUnit* man = getTypedUnit();
    TLBaseSquad* squad = man ? man->getSquad() : nullptr;
    TLBaseUnit* leader = squad ? squad->getLeader(true) : nullptr;
    if (!leader || leader == man) return false;
    SquadFormation* formation = squad->getFormation();
    const bool newType = formation && formation->isNewType();
    // The place is worked out again only by chance at a step, so the men's searches are spread
    // over time.
    if (newType && RandomTable::nextFloat() < infantrycvars::ai_tlProbToRecalcFormationPath->getFloat()) {
        const float shortHorizon = infantrycvars::d_timeToPosIn->getFloat();
        Vector3 aim = man->getPosition();
        if (infantrycvars::d_useLongTimePosIn->getBool() && m_longPosInCounter > 0) {
            squad->getUnitPosition(man, infantrycvars::d_timeToPosInLong->getFloat(), aim);
            if (--m_longPosInCounter == 0) {
                Vector3 nearAim = man->getPosition();
                squad->getUnitPosition(man, shortHorizon, nearAim);
                const Vector3 a = aim - man->getPosition(), b = nearAim - man->getPosition();
                // When the far and the near place lie in opposite directions from him, a sudden
                // switch to the near one would turn him round, so the far one stays in use for
                // another count.
                if (a.x * b.x + a.z * b.z < 0.0f) m_longPosInCounter = infantrycvars::d_frameCountToUseLongPosIn->getInt();
            }
        } else {
            squad->getUnitPosition(man, shortHorizon, aim);
        }
        aim.y = getHeight(aim);
        m_target = aim;
        const float distSq = (aim - man->getPosition()).squaredLength();
        // Close to his place he switches to looking further ahead, which gives him a point to walk
        // to in place of one he already stands on.
        if (distSq < infantrycvars::d_minDistSqToStartLongPosIn->getFloat())
            m_longPosInCounter = infantrycvars::d_frameCountToUseLongPosIn->getInt();
        // A new route is searched for only when the place is near enough. Otherwise the target
        // moves but the old route stays in use.
        if (distSq < infantrycvars::ai_tlDistSqToRecalcFormationPath->getFloat()) {
            const bool follow = infantrycvars::d_ChangeUseCostFollow->getBool();
            const bool had = hasFlag(MF_FOLLOW_COSTS);
            if (follow) setFlag(MF_FOLLOW_COSTS, true);
            if (!findPath(m_target, 250)) m_target = leader->getPosition();
            // The cost flag goes back to what it was before, so a walk that had it set from the
            // start keeps it.
            if (follow && !had) setFlag(MF_FOLLOW_COSTS, false);
        }
    }
    // While waypoints are left, the route is walked on. What follows runs only when it is used up.
    if (m_routeIndex >= 0 && m_routeIndex < int(m_route.size())) return true;
    // The leader stood still when the last route was searched for, and that route has now been
    // walked to its end, so the walk is over at the next update.
    if (hasFlag(MF_LEADER_STOPPED)) setFlag(MF_FINISHED, true);
    Vector3 slot = man->getPosition();
    squad->getUnitPosition(man, 1.0f, slot);
    const bool follow = infantrycvars::d_ChangeUseCostFollow->getBool();
    const bool had = hasFlag(MF_FOLLOW_COSTS);
    if (follow) setFlag(MF_FOLLOW_COSTS, true);
    const bool found = findPath(slot, 250);
    if (follow && !had) setFlag(MF_FOLLOW_COSTS, false);
    if (!found) return false;
    if (man->getSelection() && !man->getSelection()->isFlagPlaced() && man->hasFlag(UF_SELECTED))
        man->getSelection()->setPath(m_route);
    // Only noted here and acted on when this new route is used up, so he still walks to his place
    // beside a leader who has stopped.
    if (leader->getSpeed() == 0.0f) setFlag(MF_LEADER_STOPPED, true);
    m_target = slot;
    return true;
}

// ---- the trench jump ----

void AICMoveToEx::handleHeights()
{
    // Queues a jump across a trench for a running man. The cheap conditions come first and the
    // sampled trench length last.
    PROFILE_SCOPE("AICMoveToEx::handleHeights");
    TLManUnit* man = getTypedUnit();
    if (!man || m_run != 1 || hasFlag(MF_IN_TRENCH) || man->getUnitState() == UnitState::TRENCH) return;
    CHouseManager* houses = CHouseManager::getInstance();
    if (!houses || !houses->findHouseContaining(man->getPosition(), CHouseManager::Trenches)) return;
    // From here on the ground ahead is checked at every step, since the right moment for the jump
    // lasts only a short while.
    m_heightsTimer = -1.0f;
    const float here = man->getPosition().y;
    // Two looks ahead decide: ten steps on the ground must lie more than 5 lower, and one step on
    // it must be higher than where he is.
    if (jumpHeight(stepPoint(*man, 10.0f, 0.0f)) - here >= -5.0f) return;
    if (jumpHeight(stepPoint(*man, 1.0f, 0.0f)) - here <= 0.0f) return;
    const float length = getTrenchLength(stepPoint(*man, 7.0f, 0.0f), man->getRotation(), 40.0f);
    // The measuring stops at 40, so a gap with no far side in reach comes out above 36 as well,
    // and he does not jump.
    if (length > 36.0f) return;
    // The jump speed applies for the 11 frames between the two delays (9 and 20), so it is set to
    // cover the length in 11 steps: for 33 that is 3 a step.
    m_jumpSpeed = length / unitenv::stepTime() * (1.0f / 11.0f);
    // Taken before the jump is queued, because the second call to setJumpSpeed gives this speed
    // back.
    m_speedBeforeJump = man->getSpeed();
    AbstractCmdQueue* q = getQueue(true);
    q->clear(false, false);
    auto* jump = new CommandBlockAND();
    jump->addCommand(new AICPlayAnimation(AnimationType::jump_trench, false, -1, false));
    auto* up = new CommandBlockSerial();
    up->addCommand(new AICFrameDelay(9));
    up->addCommand(new CmdCallFunction1<AICMoveToEx, bool>(&AICMoveToEx::setJumpSpeed, this, true));
    jump->addCommand(up);
    auto* down = new CommandBlockSerial();
    down->addCommand(new AICFrameDelay(20));
    down->addCommand(new CmdCallFunction1<AICMoveToEx, bool>(&AICMoveToEx::setJumpSpeed, this, false));
    jump->addCommand(down);
    q->addCommand(jump);
    q->addCommand(new CmdCallFunction2<AICMoveToEx, unsigned, bool>(&AICMoveToEx::changeFlags, this, MF_IN_TRENCH, false));
    q->addCommand(new CmdCallFunction2<AICMoveToEx, unsigned, bool>(&AICMoveToEx::changeFlags, this, MF_SUSPENDED, false));
    // Set for the length of the jump, so handleHeights does not queue a second one. The call
    // behind the jump clears it again.
    setFlag(MF_IN_TRENCH, true);
}

// ---- prediction ----

Vector3 AICMoveToEx::predictPosition(float time, Vector3& direction) const
{
    // Follows the route from where he is at his present speed, with horizontal distances only. At
    // speed 10 with legs of 30 and 40, a time of 5 uses 3 on the first leg and ends 20 along the
    // second.
    TLManUnit* man = getTypedUnit();
    const Vector3 forward = man ? man->getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f)) : Vector3(0.0f, 0.0f, -1.0f);
    const Vector3 position = man ? man->getPosition() : Vector3::ZERO;
    const float speed = man ? std::fabs(man->getSpeed()) : 0.0f;
    direction = forward;
    // A man standing still or without a waypoint is predicted where he is. This also keeps the
    // division by the speed below from dividing by zero.
    if (speed == 0.0f || m_routeIndex < 0 || m_routeIndex >= int(m_route.size())) return position;
    Vector3 from(position.x, 0.0f, position.z);
    float left = time;
    for (size_t i = size_t(m_routeIndex); i < m_route.size(); ++i) {
        const Vector3 to(m_route[i].x, 0.0f, m_route[i].z);
        Vector3 leg = to - from;
        const float length = leg.length();
        const float cost = length / speed;
        // A leg of no length is passed over, as it has no direction to divide out.
        if (left <= cost && length > 0.0f) {
            direction = leg / length;
            return from + direction * (left * speed);
        }
        left -= cost;
        // Time left over beyond the route does not carry him further: the last waypoint is the
        // answer, with the direction of the last leg.
        if (i + 1 == m_route.size()) {
            direction = length > 0.0f ? leg / length : forward;
            return m_route[i];
        }
        from = to;
    }
    return m_route.back();
}

// ---- the route's debug line ----

void AICMoveToEx::updateDebugLine(bool show)
{
    if (!show) {
        deleteDebugLine();
        return;
    }
    TLManUnit* man = getTypedUnit();
    CSceneManager* scene = unitenv::sceneManager();
    if (!man || !scene) return;
    std::vector<Vector3> points{man->getPosition()};
    for (size_t i = size_t(std::max(0, m_routeIndex)); i < m_route.size(); ++i) {
        Vector3 p = m_route[i];
        p.y = getHeight(p) + 5.0f;
        points.push_back(p);
        // Up by 25 and back down again, so a post stands at each waypoint in one unbroken line.
        points.push_back(p + Vector3(0.0f, 25.0f, 0.0f));
        points.push_back(p);
    }
    points.push_back(m_target);
    if (!m_debugLine) {
        m_debugLine = new CPolyLineRenderObject(scene, &points);
        m_debugLine->setOutlineColour(0x88FFFF00u);
        scene->addRenderObject(kRouteList, m_debugLine);
        // The scene is kept with the line so that the line is later taken out of the same scene it
        // was put into.
        m_debugScene = scene;
    } else {
        m_debugLine->setPoints(&points);
    }
    m_debugLine->setVisible(true);
}

// Can be called repeatedly, as removal, the destructor and the switched-off display all do: both
// pointers are null after the first call and the rest has no effect.
void AICMoveToEx::deleteDebugLine()
{
    if (m_debugLine && m_debugScene) m_debugScene->removeRenderObject(m_debugLine, true);
    m_debugLine = nullptr;
    m_debugScene = nullptr;
}

}  // namespace AISoldierCommands
