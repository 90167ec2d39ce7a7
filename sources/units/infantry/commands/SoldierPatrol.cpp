/** @file SoldierPatrol.cpp The patrol with its engagements, the gun capture, the dodge and the flight step. */
#include "units/infantry/commands/SoldierPatrol.h"

#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "engine/command/CommandBlocks.h"
#include "engine/factory/EnumTables.h"
#include "units/artillery/TLArtilleryUnit.h"
#include "units/cavalry/CavalryCommands.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/SavedFields.h"
#include "core/memory/PtrArray.h"
#include "units/infantry/InfantryCVars.h"
#include "units/infantry/InfantryMaths.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/TLManUnit.h"
#include "units/infantry/commands/SoldierCombat.h"
#include "units/infantry/commands/SoldierCommands.h"
#include "units/infantry/commands/SoldierMove.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"

#include "core/config/CVar.h"

#include <algorithm>

namespace AISoldierCommands {

namespace {

// It is compared with squared distances, hence 8 × 8. The test uses >=, so a man exactly 8 away
// already counts as away from his place.
constexpr float kSlotReachSq = 64.0f;  ///< a man is at his formation place within 8

bool gunCrewComplete(const TLArtilleryUnit& gun) { return int(gun.getCrewSlots().size()) == gun.getCrewCount(); }

}  // namespace

// ---- the patrol ----

AICPatrol::AICPatrol(const Vector3& point) : m_points{Vector3::ZERO, point} {}

AICPatrol::~AICPatrol() = default;

// Only the round and the current index are saved. The cavalry mark and the engaging mark are left
// out because the start event sets both again.
void AICPatrol::savedFields(unitsave::Fields& f) { f("Points", m_points)("PointIndex", m_pointIndex).dropSteps(); }

// Starts the patrol afresh or resumes a loaded one. A loaded index outside the points falls
// through to the fresh start, which overwrites point 0 with the unit's present position.
int AICPatrol::onEvent(int event)
{
    if (event != CmdEventStarted) return CmdResultRunning;
    TLSkinnedUnit* unit = getTypedUnit();
    // A patrol is its start and at least one point (a damaged save may hold fewer).
    if (!unit || m_points.size() < 2) return CmdResultDone;
    m_isCavalry = unit->getUnitType() == UnitType::cavalry;
    m_engaging = false;
    // A loaded patrol goes on to the point it was bound for, round the points it had.
    if (takeResume() && m_pointIndex >= 0 && m_pointIndex < int(m_points.size())) {
        goToPoint(m_pointIndex);
        return CmdResultRunning;
    }
    // Point 0 is only a zero placeholder until now. With one ordered point the round becomes
    // start, point, start, point, so the first leg goes to index 1.
    m_points[0] = unit->getPosition();
    setImportant(true);
    m_pointIndex = 1;
    goToPoint(1);
    return CmdResultRunning;
}

// Appends one walking leg to the end of the sub-queue; an index out of range queues nothing. The
// soldier's walk takes squared distances, so 4 means he stops within 2 of the point.
void AICPatrol::goToPoint(int index)
{
    if (index < 0 || index >= int(m_points.size())) return;
    AbstractCmdQueue* q = getQueue(true);
    if (m_isCavalry)
        q->addCommand(new AICavalryCommands::AICMoveToEx(m_points[size_t(index)], false, false, false, 64.0f, 64.0f, false));
    else
        q->addCommand(new AICMoveToEx(m_points[size_t(index)], false, 4.0f, 4.0f, true));
}

// Serves both as the test before a follower's wait and as the condition that ends that wait.
// Without a unit or squad it answers true, so nobody is kept waiting for a place that does not
// exist.
bool AICPatrol::isAwayFromSlot()
{
    TLSkinnedUnit* unit = getTypedUnit();
    TLBaseSquad* squad = unit ? unit->getSquad() : nullptr;
    if (!unit || !squad) return true;
    // Starting from the unit's own position makes the distance 0, meaning in place, if the squad
    // leaves the value unchanged.
    Vector3 slot = unit->getPosition();
    squad->getUnitPosition(unit, 100000.0f, slot);
    return infantry::flatDistSq(slot, unit->getPosition()) >= kSlotReachSq;
}

// Runs from the sub-queue right after the attack and lets engage accept a new target again.
bool AICPatrol::endEngage()
{
    m_engaging = false;
    return true;
}

// Keeps the sub-queue supplied and looks for enemies on every step. While the unit exists it
// returns 0, so the patrol does not end by itself; the points are walked round and round.
int AICPatrol::update()
{
    PROFILE_SCOPE("soldier AICPatrol::update");
    TLSkinnedUnit* unit = getTypedUnit();
    if (!unit) return 1;
    AbstractCmdQueue* q = getQueue(true);
    // Updated before the empty test, so a leg that finishes in this step is followed by the next
    // one without a gap.
    q->update();
    if (q->isEmpty()) {
        TLBaseSquad* squad = unit->getSquad();
        const bool follower = squad && squad->getLeader(true) != unit;
        // A follower in his place stands still until his place moves 8 or more away from him. The
        // leader, a unit without a squad and a follower out of place walk to the next point
        // instead.
        if (follower && !isAwayFromSlot()) {
            auto* wait = new CommandBlockOR();
            wait->addCommand(new CmdCallFunction0<AICPatrol>(&AICPatrol::isAwayFromSlot, this));
            if (m_isCavalry)
                wait->addCommand(new AICPlayAnimation(AnimationType::stay, true));
            else
                wait->addCommand(new AICStayAtPlace(Vector3::ZERO, true, true));
            q->addCommand(wait);
        } else {
            // Wraps round to the start: with three points, index 2 gives 3 % 3 = 0. The start
            // event refuses fewer than two points, so the divisor is not zero.
            m_pointIndex = (m_pointIndex + 1) % int(m_points.size());
            goToPoint(m_pointIndex);
        }
    }
    scanForEnemies();
    return 0;
}

void AICPatrol::scanForEnemies()
{
    AbstractCmdQueue* q = getQueue(false);
    if (q && q->isExecuting("AICInAttack")) return;
    TLSkinnedUnit* unit = getTypedUnit();
    TLBaseSquad* squad = unit ? unit->getSquad() : nullptr;
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!unit || !squad || !manager) return;
    // Half the view radius with a random spread of 50 either way: a view radius of 300 searches
    // 100 to 200. A small view radius can give zero or less, and then this step's search is
    // skipped.
    const float radius = 0.5f * squad->getViewRadius() + RandomTable::range(-50.0f, 50.0f);
    if (!(radius > 0.0f)) return;
    FILTER_UNITS_SQUADS near;
    near.setPlayer(unit->getPlayerId(), true);
    near.setSkipAnimals(true);
    near.setArea(unit->getPosition(), radius, false);
    near.noFlags = UF_DEAD;
    PtrArray found;
    if (manager->getUnits(near, &found) == 0) return;
    std::vector<TLBaseUnit*> enemies;
    for (int i = 0; i < found.getCount(); ++i)
        if (TLBaseUnit* u = found.get<TLBaseUnit>(i); u && !u->hasFlag(UF_SUB_UNIT)) enemies.push_back(u);
    const Vector3 here = unit->getPosition();
    // Nearest first, by squared distance; the stable sort keeps equally distant units in the order
    // they were found.
    std::stable_sort(enemies.begin(), enemies.end(), [&here](const TLBaseUnit* a, const TLBaseUnit* b) {
        return (a->getPosition() - here).squaredLength() < (b->getPosition() - here).squaredLength();
    });
    // Only the first acceptable unit is engaged in one scan. Cavalry passes over units already
    // claimed, so it may take one farther away.
    for (TLBaseUnit* enemy : enemies) {
        if (m_isCavalry && cavalrytargets::isClaimed(enemy)) continue;
        TLTarget target;
        target.setFlag(TGT_ATTACK_FLAG_800, true);
        target.addUnit(enemy);
        target.squad = enemy->getSquad();
        engage(target);
        return;
    }
}

// Puts an attack in front of the current leg. The engaging mark blocks a second attack until
// endEngage has run.
void AICPatrol::engage(const TLTarget& target)
{
    if (m_engaging) return;
    AbstractCommand* attack = nullptr;
    if (m_isCavalry) {
        TLBaseUnit* first = target.getUnitCount() > 0 ? target.getUnit(0) : nullptr;
        TLBaseSquad* squad = first ? first->getSquad() : target.squad;
        // Leaving before the mark is set matters: nothing was queued to clear it, so a later scan
        // can still engage.
        if (!squad) return;
        attack = new AICavalryCommands::AICAttack(squad);
    } else {
        attack = new AICInAttack(target);
    }
    m_engaging = true;
    AbstractCmdQueue* q = getQueue(true);
    // The end of the attack comes after it: the attack goes in front of it.
    q->pushFront(new CmdCallFunction0<AICPatrol>(&AICPatrol::endEngage, this));
    // A queue holding a walk now reads attack, endEngage, walk, so the interrupted leg is still
    // there when the fight is over.
    q->pushFront(attack);
}

// ---- the gun capture ----

AICCaptureGun::AICCaptureGun(TLBaseUnit* gun) : m_gun(gun ? gun->getUnikalNumber() : 0) {}

void AICCaptureGun::savedFields(unitsave::Fields& f) { f.unit("Gun", m_gun).dropSteps(); }

void AICUnderAttack::savedFields(unitsave::Fields& f) { f("Direction", m_direction).dropSteps(); }

void AICFleeStep::savedFields(unitsave::Fields& f) { f("Threat", m_threat).dropSteps(); }

// The gun is looked up by number at each use instead of being kept as a pointer, so callers must
// check for null every time.
TLBaseUnit* AICCaptureGun::getGun() const { return m_gun ? infantry::unitById(m_gun) : nullptr; }

// Ends the whole capture when there is nothing left to join. A unit that is not artillery fails
// the cast and counts as done too.
bool AICCaptureGun::gunDoneOrComplete()
{
    auto* gun = dynamic_cast<TLArtilleryUnit*>(getGun());
    return !gun || gun->hasFlag(UF_DEAD) || gunCrewComplete(*gun);
}

// Stops the walk a little inside joinCrew's limit. With a reach of 20 it needs a squared distance
// below 360, about 19, while joinCrew accepts anything below 400.
bool AICCaptureGun::isNear()
{
    TLManUnit* man = getTypedUnit();
    TLBaseUnit* gun = getGun();
    if (!man || !gun) return true;
    const float reach = infantrycvars::ai_tlCaptureGunDistance->getFloat();
    return (gun->getPosition() - man->getPosition()).squaredLength() < 0.9f * reach * reach;
}

// Checks the gun and the distance again, because the walk may also have ended without isNear being
// met. It returns true in every case, so a man who could not join does not hold up the queue.
bool AICCaptureGun::joinCrew()
{
    TLManUnit* man = getTypedUnit();
    auto* gun = dynamic_cast<TLArtilleryUnit*>(getGun());
    if (!man || !gun || gun->hasFlag(UF_DEAD)) return true;
    const float reach = infantrycvars::ai_tlCaptureGunDistance->getFloat();
    if ((gun->getPosition() - man->getPosition()).squaredLength() < reach * reach) gun->takeCrewMember(man);
    return true;
}

int AICCaptureGun::onEvent(int event)
{
    if (event != CmdEventStarted) return CmdResultRunning;
    TLManUnit* man = getTypedUnit();
    auto* gun = dynamic_cast<TLArtilleryUnit*>(getGun());
    if (!man || !gun) return CmdResultDone;
    // With no place left at the gun, the squad also drops its target, but only if that target is
    // this gun's squad.
    if (gunCrewComplete(*gun)) {
        TLBaseSquad* squad = man->getSquad();
        if (squad && gun->getSquad() && squad->getTargetSquad() == gun->getSquad()) squad->setTargetSquad(nullptr, false);
        return CmdResultDone;
    }
    man->setFlag(UF_IN_ATTACK, true);
    // The nesting is: gun done or complete, OR (walk OR near, then join). The gun check stands
    // outside the series, so it covers the walk and the joining alike.
    auto* walk = new CommandBlockOR();
    walk->addCommand(new AICMoveToEx(gun, true, 4.0f, 4.0f, true, false, Vector3::ZERO));
    walk->addCommand(new CmdCallFunction0<AICCaptureGun>(&AICCaptureGun::isNear, this));
    auto* serial = new CommandBlockSerial();
    serial->addCommand(walk);
    serial->addCommand(new CmdCallFunction0<AICCaptureGun>(&AICCaptureGun::joinCrew, this));
    auto* block = new CommandBlockOR();
    block->addCommand(new CmdCallFunction0<AICCaptureGun>(&AICCaptureGun::gunDoneOrComplete, this));
    block->addCommand(serial);
    getQueue(true)->addCommand(block);
    return CmdResultRunning;
}

// ---- the dodge ----

int AICUnderAttack::onEvent(int event)
{
    if (event == CmdEventAdded) {
        setImportant(true);
        return CmdResultRunning;
    }
    if (event != CmdEventStarted) return CmdResultRunning;
    TLManUnit* man = getTypedUnit();
    // Only a standing man dodges; in any other state the command ends at once and leaves the main
    // queue untouched.
    if (!man || man->getUnitState() != UnitState::STAND) return CmdResultDone;
    const float m = RandomTable::range(-1.0f, 1.0f);
    const float o = RandomTable::range(0.1f, 1.0f);
    const float t = RandomTable::range(10.0f, 100.0f);
    // For direction (0, 0, 1) the side is (−1, 0, 0); with m = 0.5, o = 1 and t = 40 the man goes
    // to (−20, 0, 40) from where he stands. As o is at least 0.1, the point always lies partly
    // along the direction, never straight to the side.
    const Vector3 side = m_direction.crossProduct(Vector3::UNIT_Y);
    const Vector3 point = man->getPosition() + (side * m + m_direction * o) * t;
    AbstractCmdQueue* q = getQueue(true);
    // Even chances: run to the point and then lie down, or lie down first and move there without
    // running.
    if (RandomTable::nextFloat() < 0.5f) {
        q->addCommand(new AICMoveToEx(point, true, 4.0f, 4.0f, true));
        q->addCommand(new AICChangeState(UnitState::LYING));
    } else {
        q->addCommand(new AICChangeState(UnitState::LYING));
        q->addCommand(new AICMoveToEx(point, false, 4.0f, 4.0f, true));
    }
    q->addCommand(new CmdCallFunction0<AICUnderAttack>(&AICUnderAttack::clearMainQueue, this));
    return CmdResultRunning;
}

bool AICUnderAttack::clearMainQueue()
{
    // This command is important itself, so the clear spares it while it runs.
    if (TLManUnit* man = getTypedUnit()) man->getMainQueue()->clear(true, true);
    return true;
}

// Ends at once for a dead or missing man, otherwise when the sub-queue has gone idle, which is
// after the main queue was cleared as its last step.
int AICUnderAttack::update()
{
    PROFILE_SCOPE("soldier AICUnderAttack::update");
    TLManUnit* man = getTypedUnit();
    if (!man || man->hasFlag(UF_DEAD)) return 1;
    AbstractCmdQueue* q = getQueue(false);
    if (q) q->update();
    return infantry::isIdle(q) ? 1 : 0;
}

// ---- the flight step ----

int AICFleeStep::onEvent(int event)
{
    if (event != CmdEventStarted) return CmdResultRunning;
    TLManUnit* man = getTypedUnit();
    if (!man) return CmdResultDone;
    AbstractCmdQueue* q = getQueue(true);
    q->clear(false, false);
    Vector3 away = man->getPosition() - m_threat;
    // The flight is level, so the height difference to the threat must not shorten the horizontal
    // part once normalised.
    away.y = 0.0f;
    // A man exactly above or below the threat has no direction away. The vector then stays zero
    // and only the random offset below moves him.
    if (away.squaredLength() > 0.0f) away.normalize();
    const float r1 = RandomTable::nextFloat(), r2 = RandomTable::nextFloat(), r3 = RandomTable::nextFloat();
    const float sx = RandomTable::nextFloat() < 0.5f ? -1.0f : 1.0f, sz = RandomTable::nextFloat() < 0.5f ? -1.0f : 1.0f;
    // Example: man at the origin, threat at (0, 0, −50), r1 = 0.5, r2 = r3 = 0 and both signs
    // positive give (0, 0, 150) + (10, 0, 10) = (10, 0, 160).
    const Vector3 destination = man->getPosition() + away * (100.0f * (1.0f + r1)) +
                                Vector3(sx * 10.0f * (1.0f + r2), 0.0f, sz * 10.0f * (1.0f + r3));
    // The order matters: he gets up and turns before the run, and lies down only once it is over.
    q->addCommand(new AICChangeState(UnitState::STAND));
    q->addCommand(new AICRotateTo(destination, 0.0f));
    q->addCommand(new AICMoveToEx(destination, true, 4.0f, 4.0f, true));
    q->addCommand(new AICChangeState(UnitState::LYING));
    return CmdResultRunning;
}

}  // namespace AISoldierCommands
