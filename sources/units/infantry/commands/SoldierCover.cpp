/** @file SoldierCover.cpp The walk inside trenches, the attack from a house and the change of window. */
#include "units/infantry/commands/SoldierCover.h"

#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "map/bridges/Trench.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "physics/game/PhysicManager.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/SavedFields.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitEnv.h"
#include "units/infantry/InfantryCVars.h"
#include "units/infantry/InfantryMaths.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/TLManUnit.h"
#include "units/infantry/commands/SoldierCombat.h"
#include "units/infantry/commands/SoldierGrenade.h"

namespace AISoldierCommands {

namespace {

// Null counts as not living, so the result of a lookup by number can be passed in unchecked, and a
// target that can't be found ends the attack just as a dead one does.
bool livingUnit(const TLBaseUnit* unit) { return unit && !unit->hasFlag(UF_DEAD); }

/// The trench floor under a point: a downward cast from 20 above it, else the height it has.
float trenchFloor(const Vector3& point)
{
    // Starting 20 above lets the cast find the floor even when the point has sunk a little below
    // it: a point at height 3 is probed from 23 downwards.
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
        bool found = false;
        const float h = physics->getHeightBelow(point + Vector3(0.0f, 20.0f, 0.0f), 0x8027, nullptr, &found);
        if (found) return h;
    }
    return point.y;
}

// The squad's stock counts as well as the clip, so a man with an empty clip may still open fire.
bool hasRounds(const TLManUnit& man)
{
    const TLBaseSquad* squad = man.getSquad();
    return man.getRoundsInClip() > 0 || (squad && squad->hasRounds());
}

/// Makes the houses transparent to rays while it lives (a null house is skipped).
class RaysThrough {
public:
    // When both houses are the same, the second is dropped and the house is switched only once
    // each way.
    RaysThrough(CHouse* a, CHouse* b) : m_a(a), m_b(b != a ? b : nullptr)
    {
        if (m_a) m_a->setIgnoreRays(true);
        if (m_b) m_b->setIgnoreRays(true);
    }
    // Sets the flag to false rather than restoring an earlier value, so two guards on one house
    // shouldn't overlap.
    ~RaysThrough()
    {
        if (m_a) m_a->setIgnoreRays(false);
        if (m_b) m_b->setIgnoreRays(false);
    }
    // A copy would run the destructor a second time and end the transparency while the other guard
    // still lives.
    RaysThrough(const RaysThrough&) = delete;
    RaysThrough& operator=(const RaysThrough&) = delete;

private:
    CHouse* m_a;
    CHouse* m_b;
};

// Null for a null unit, for a unit that isn't a soldier and for a soldier outside any house.
CHouse* houseOf(const TLBaseUnit* unit)
{
    const auto* man = dynamic_cast<const TLManUnit*>(unit);
    return man ? man->getHouse() : nullptr;
}

}  // namespace

// A missing locator gives 1, the same as an ordinary window.
int windowVariant(const HouseLocator* locator) { return locator && locator->data == "behind_wall" ? 0 : 1; }

// ---- the walk inside trenches ----

AICMoveInTrench::AICMoveInTrench(const std::vector<TrenchWaypoint>& route, bool run, float reachSq)
    : m_reachSq(reachSq), m_run(run), m_waypoints(route)
{
    // Keeps a number for each waypoint under the same index. The walk finds its trench pieces
    // through these numbers and not through the pointers in the route.
    for (const TrenchWaypoint& w : route) m_trenchNumbers.push_back(unitsave::houseNumber(w.trench));
}

// Looks the piece up anew on each call. Null when the index is past the end or the number doesn't
// lead to a trench, so callers must check.
TLTrench* AICMoveInTrench::trenchAt(size_t index) const
{
    return index < m_trenchNumbers.size() ? dynamic_cast<TLTrench*>(unitsave::houseByNumber(m_trenchNumbers[index])) : nullptr;
}

AICMoveInTrench::~AICMoveInTrench() = default;

void AICMoveInTrench::savedFields(unitsave::Fields& f)
{
    f("ReachSq", m_reachSq)("Run", m_run)("WaypointIndex", m_waypointIndex);
    const AttrHolder& record = f.record();
    if (f.pass() == unitsave::Fields::Save) {
        const AttrHolder route = record.getObjectAttribute("Route", true);
        // The names run "0", "1", "2" without gaps, because loading stops at the first one
        // missing.
        for (size_t i = 0; i < m_waypoints.size(); ++i) {
            const AttrHolder point = route.getObjectAttribute(std::to_string(i), true);
            unitsave::putInt(point, "Trench", i < m_trenchNumbers.size() ? m_trenchNumbers[i] : -1);
            unitsave::putPoint(point, "Position", m_waypoints[i].position);
            unitsave::putPoint(point, "Direction", m_waypoints[i].direction);
        }
    } else if (f.pass() == unitsave::Fields::Load) {
        if (const AttrHolder route = record.getObjectAttribute("Route", false)) {
            m_waypoints.clear();
            m_trenchNumbers.clear();
            for (int i = 0;; ++i) {
                const AttrHolder point = route.getObjectAttribute(std::to_string(i), false);
                if (!point) break;
                m_trenchNumbers.push_back(unitsave::takeInt(point, "Trench", -1));
                TrenchWaypoint w;
                // The number has to be in the list before this call, since trenchAt reads it from
                // there by index.
                w.trench = trenchAt(m_trenchNumbers.size() - 1);
                w.position = unitsave::takePoint(point, "Position");
                w.direction = unitsave::takePoint(point, "Direction");
                m_waypoints.push_back(w);
            }
        }
    }
}

int AICMoveInTrench::onEvent(int event)
{
    if (event == CmdEventStarted && m_waypoints.empty()) return CmdResultDone;
    if (event == CmdEventRemoving && !m_waypoints.empty())
        if (TLManUnit* man = getTypedUnit()) {
            // After a finished walk the index is one past the end, so it is clamped: with 3
            // waypoints, index 3 becomes 2 and he is put in the last piece. A walk broken off at
            // index 1 puts him in the piece he was heading for.
            const size_t i = std::min(size_t(std::max(m_waypointIndex, 0)), m_waypoints.size() - 1);
            TLTrench* trench = trenchAt(i);
            // A piece destroyed meanwhile takes nobody in.
            if (trench && !trench->isDead()) man->setTrench(trench);
        }
    return CmdResultRunning;
}

int AICMoveInTrench::update()
{
    PROFILE_SCOPE("soldier AICMoveInTrench::update");
    TLManUnit* man = getTypedUnit();
    if (!man || m_waypoints.empty() || m_waypointIndex >= int(m_waypoints.size())) return 1;
    const TrenchWaypoint& point = m_waypoints[size_t(m_waypointIndex)];
    // Only a piece that is found and dead stops the walk; when the lookup gives null he walks on.
    if (TLTrench* piece = trenchAt(size_t(m_waypointIndex)); piece && piece->isDead()) return 1;
    const Vector3 position = man->getPosition();
    // Both sides are squared and height is left out, so a floor higher or lower than the waypoint
    // doesn't keep him from reaching it.
    if (infantry::flatDistSq(position, point.position) < m_reachSq) {
        // The reference still names the point just reached, so the rest of this step uses that
        // one; the next waypoint counts from the next update.
        if (++m_waypointIndex >= int(m_waypoints.size())) return 1;
    }
    Vector3 direction = point.position - position;
    direction.y = 0.0f;
    // Standing exactly on the point leaves no direction to normalise, so he keeps his facing.
    if (direction.squaredLength() > 0.0f) man->setRotation(turnTowards(*man, direction.normalizedCopy(), 0.0f));
    Vector3 next = stepPoint(*man, 1.0f, 0.0f);
    // Closes 45% of the gap to the floor in each update, which smooths steps between pieces. From
    // height 12 over a floor at 10 he goes to 11.1, then to about 10.6.
    next.y = 0.45f * trenchFloor(next) + 0.55f * position.y;
    man->setPosition(next);
    AbstractCmdQueue* q = getQueue(true);
    // The animation is only refilled when it runs out; its end never ends the walk, which depends
    // on the waypoints alone.
    if (q->isEmpty()) q->addCommand(new AICPlayAnimation(m_run ? AnimationType::run : AnimationType::walk, true));
    q->update();
    return 0;
}

// ---- the attack from a house ----

AICInHouseAttack::AICInHouseAttack(const TLTarget& order) : m_order(order)
{
    TLBaseUnit* unit = m_order.pickLivingUnit(true);
    // With nobody living to pick, the first unit of the order is taken even if dead; the start
    // event then ends the command at once.
    if (!unit && m_order.getUnitCount() > 0) unit = m_order.getUnit(0);
    m_targetUnit = unit ? unit->getUnikalNumber() : 0;
}

TLBaseUnit* AICInHouseAttack::getTargetUnit() const { return infantry::unitById(m_targetUnit); }

// Of the order only the flags are stored: the steps work from the target's number, and the start
// event needs the flags to set UF_USER_TARGET.
void AICInHouseAttack::savedFields(unitsave::Fields& f) { f.unit("TargetUnit", m_targetUnit)("OrderFlags", m_order.flags); }

int AICInHouseAttack::onEvent(int event)
{
    TLManUnit* man = getTypedUnit();
    if (event == CmdEventStarted) {
        // This comes before the flags are set, so a refused attack doesn't mark the man as
        // attacking.
        if (!livingUnit(getTargetUnit())) return CmdResultDone;
        if (man) {
            man->setFlag(UF_IN_ATTACK, true);
            man->setFlag(UF_USER_TARGET, m_order.hasFlag(TGT_USER_ORDER));
        }
    } else if (event == CmdEventRemoving && man) {
        man->setFlag(UF_IN_ATTACK | UF_USER_TARGET, false);
    }
    return CmdResultRunning;
}

int AICInHouseAttack::update()
{
    PROFILE_SCOPE("soldier AICInHouseAttack::update");
    TLManUnit* man = getTypedUnit();
    TLBaseUnit* target = getTargetUnit();
    if (!man || !livingUnit(target)) return 1;
    AbstractCmdQueue* q = getQueue(true);
    // A new choice is made only once the previous steps have run out. A man no longer in a house
    // queues nothing, and the command ends.
    if (q->isEmpty() && man->getHouse()) {
        const HouseLocator* window = man->getHouseLocatorObject();
        if (window && HouseLocator::faces(target, window)) {
            const int variant = windowVariant(window);
            // A draw of 0.3 goes straight to the rifle; 0.8 tries the grenade first and falls back
            // to the rifle if that is refused. There is no way back from rifle to grenade: a
            // refused volley leaves the queue empty and ends the attack.
            if (RandomTable::nextFloat() < 0.6f || !grenadeFromHouse(*man, *target)) fireFromWindow(*man, *target, variant);
        } else {
            q->addCommand(new AICHouseChangeLocator(target));
        }
    }
    // The fight goes on while the target lives: a step that ends the window change or the volley
    // leaves the next choice to the next step; only a step with nothing to do ends it.
    const bool busy = !infantry::isIdle(q);
    q->update();
    return busy ? 0 : 1;
}

// Queues a whole volley or, when it returns false, nothing. The variant is passed to both
// animations and the shot so that they match the window.
bool AICInHouseAttack::fireFromWindow(TLManUnit& man, TLBaseUnit& target, int variant)
{
    if (!hasRounds(man) && !infantrycvars::ai_tlInfiniteAmmo->getBool()) return false;
    if (houseOf(&target)) return false;
    {
        // His own house must not block the view test. The inner block ends the transparency before
        // any step is queued.
        RaysThrough through(man.getHouse(), nullptr);
        if (!man.isVisibleToMe(&target, Vector3::ZERO, 30.0f)) return false;
    }
    AbstractCmdQueue* q = getQueue(true);
    q->addCommand(new AICPlayAnimation(AnimationType::shoot_start, false, variant));
    q->addCommand(new AICFrameDelay(infantry::randomFrames(0.0f, 30.0f)));
    q->addCommand(new AICFire(&target, variant));
    q->addCommand(new AICPlayAnimation(AnimationType::shoot_end, false, variant));
    return true;
}

bool AICInHouseAttack::grenadeFromHouse(TLManUnit& man, TLBaseUnit& target)
{
    TLManSquad* squad = man.getManSquad();
    if (!squad || squad->getGrenadeCount() <= 0) return false;
    const float distSq = (target.getPosition() - man.getPosition()).squaredLength();
    // The limits are squares of 200 and 500, both excluded, measured in three dimensions: a target
    // 300 away gives 90000 and passes, one at exactly 200 is refused.
    if (distSq <= 40000.0f || distSq >= 250000.0f) return false;
    const int vehicle = target.getUnitType() == UnitType::tank ? 1 : 0;
    if (!squad->getGrenadeAreas().isFree(target.getPosition(), 100.0f, vehicle)) return false;
    {
        // Here the target's house is made transparent too, so a soldier inside a house can be a
        // grenade target although the rifle refuses him.
        RaysThrough through(man.getHouse(), houseOf(&target));
        if (!man.isVisibleToMe(&target, target.getPosition(), 30.0f)) return false;
    }
    AbstractCmdQueue* q = getQueue(true);
    q->addCommand(new AICFrameDelay(infantry::randomFrames(20.0f, 30.0f)));
    q->addCommand(new AICThrowGrenade(target.getPosition(), vehicle));
    return true;
}

// ---- the change of window ----

AICHouseChangeLocator::AICHouseChangeLocator(TLBaseUnit* faceUnit) : m_faceUnit(faceUnit ? faceUnit->getUnikalNumber() : 0) {}

void AICHouseChangeLocator::savedFields(unitsave::Fields& f) { f.unit("FaceUnit", m_faceUnit).dropSteps(); }

// Starting only queues the change; the window is picked when the queue first runs, and
// changeLocator then adds its waits and animations behind itself.
int AICHouseChangeLocator::onEvent(int event)
{
    if (event == CmdEventStarted)
        getQueue(true)->addCommand(new CmdCallFunction0<AICHouseChangeLocator>(&AICHouseChangeLocator::changeLocator, this));
    return CmdResultRunning;
}

// The idle test comes after the queue has run, so a change that was refused and added no steps
// ends in the same update.
int AICHouseChangeLocator::update()
{
    PROFILE_SCOPE("soldier AICHouseChangeLocator::update");
    AbstractCmdQueue* q = getQueue(false);
    if (q) q->update();
    return infantry::isIdle(q) ? 1 : 0;
}

bool AICHouseChangeLocator::changeLocator()
{
    TLManUnit* man = getTypedUnit();
    CHouse* house = man ? man->getHouse() : nullptr;
    if (!man || man->hasFlag(UF_DEAD) || !house || house->isDead() || !house->isVisible()) return false;
    TLBaseUnit* face = m_faceUnit ? infantry::unitById(m_faceUnit) : nullptr;
    HouseLocator* window = nullptr;
    if (HouseLocator* pick = house->getRandomFreeLocator(LocatorFire, nullptr)) {
        window = pick;
        if (face) {
            // Up to ten more draws follow the first. The loop may stop on a window that still
            // doesn't face the unit, hence the check after it; a null draw ends it early.
            for (int i = 0; i < 10 && window && !HouseLocator::faces(face, window); ++i)
                window = house->getRandomFreeLocator(LocatorFire, nullptr);
            if (window && !HouseLocator::faces(face, window)) window = nullptr;
        }
    }
    if (window) {
        // The place is taken before he is moved, and position and rotation both come from the same
        // window.
        man->occupyHouseLocator(window);
        man->setPosition(window->position);
        man->setRotation(window->getRotation());
    } else if (man->hasFlag(UF_VISIBLE)) {
        // No suitable new window was found, but a visible man may stay at the one he has and go
        // through the waits below there.
        window = man->getHouseLocatorObject();
        // Seen from outside and with no place of his own: nothing to look out of yet.
        if (!window) return false;
    } else {
        return false;
    }
    AbstractCmdQueue* q = getQueue(true);
    const int variant = windowVariant(window);
    if (!face) {
        q->addCommand(new AICPlayAnimation(AnimationType::shoot_start, false, variant));
        // The unsigned cast keeps the remainder from 0 to 29 even for a negative draw, so the wait
        // is an even number from 60 to 118. A draw of -1 leaves 15 and gives 90.
        q->addCommand(new AICFrameDelay(60 + 2 * int((unsigned(RandomTable::nextInt()) % 30u))));
        q->addCommand(new AICPlayAnimation(AnimationType::shoot_end, false, variant));
    }
    // Queued with or without a unit to face, from 120 to 178. During an attack it holds back the
    // next choice between firing, throwing and moving until he has stood at the window for a
    // while.
    q->addCommand(new AICFrameDelay(120 + 2 * int((unsigned(RandomTable::nextInt()) % 30u))));
    return true;
}

}  // namespace AISoldierCommands
