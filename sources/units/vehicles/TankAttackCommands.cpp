/** @file TankAttackCommands.cpp The vehicle's attack with its firing position, and its patrol. */
#include "units/vehicles/TankAttackCommands.h"

#include "core/config/CVar.h"
#include "engine/factory/EnumTables.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "core/attr/OIPAttribute.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "units/commands/SavedFields.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitPoint.h"
#include "units/core/UnitRows.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TankMoveCommands.h"
#include "units/vehicles/TLCannonUnit.h"
#include "units/vehicles/VehicleCVars.h"
#include "units/vehicles/VehicleMath.h"

#include <cmath>
#include <sstream>

using vehicles::angleAxis;
using vehicles::flatUnit;

namespace {


// A negative number stands for no house found. It and a missing manager both give null, which the
// callers read as the house being gone.
CHouse* attackHouseByNumber(int number)
{
    const CHouseManager* houses = CHouseManager::getInstance();
    return number >= 0 && houses ? houses->findByNumber(number) : nullptr;
}


AITankCommands::AICMoveToEx* attackMoveTo(const Vector3& point)
{
    return new AITankCommands::AICMoveToEx(point, 40.0f, 10000, false);
}

}  // namespace

namespace AITankCommands {

// ---- the attack ----

AICInAttack::AICInAttack(const TLTarget& target)
{
    // An attack point takes precedence: units named by the same order are then ignored.
    if (target.hasFlag(TGT_ATTACK_POINT)) {
        m_targetPoint = target.point;
        if (target.hasFlag(TGT_TYPE_FLAG_8000)) {
            m_attackHouse = true;
            // When no house is found the number keeps its negative default while m_attackHouse is
            // set, so the attack ends as soon as it starts.
            if (const CHouseManager* houses = CHouseManager::getInstance())
                if (CHouse* house = houses->findHouse(target.point, 30.0f, Vector3::ZERO)) m_houseNumber = house->getObjectNumber();
        }
    } else if (TLBaseUnit* unit = TLTankUnit::firstTargetUnit(target)) {
        m_targetUnit.set(unit);
        // Remembers that the attack was aimed at a unit, so that an empty handle later means the
        // target is gone and not that m_targetPoint should be attacked.
        m_hadUnit = true;
    }
    m_playerOrder = target.hasFlag(TGT_USER_ORDER);
}

void AICInAttack::getFullType(std::string& out) const
{
    out += "AICInAttack: ";
    if (TLBaseUnit* unit = m_targetUnit.get()) {
        out += unit->getName();
        return;
    }
    out += vehicles::pointText(m_targetPoint);
}

void AICInAttack::save(const AttrHolder& attr)
{
    using namespace unitsave;
    AICommand::save(attr);
    // The hull's plan is made again whenever the sub-queue is empty.
    dropSteps(attr);
    // Not looked up yet: as the save it came from held it.
    putUnit(attr, "TargetUnit", m_loadedTarget ? m_loadedTarget : m_targetUnit.number());
    putBool(attr, "HadUnit", m_hadUnit);
    putPoint(attr, "TargetPoint", m_targetPoint);
    putBool(attr, "PlayerOrder", m_playerOrder);
    putBool(attr, "AttackHouse", m_attackHouse);
    putInt(attr, "House", m_houseNumber);
}

bool AICInAttack::load(const AttrHolder& attr)
{
    using namespace unitsave;
    if (!AICommand::load(attr)) return false;
    m_targetUnit.clear();
    m_loadedTarget = takeUnit(attr, "TargetUnit");
    // Without a stored HadUnit, a non-zero target number counts as having had a unit.
    m_hadUnit = takeBool(attr, "HadUnit", m_loadedTarget != 0);
    m_targetPoint = takePoint(attr, "TargetPoint");
    m_playerOrder = takeBool(attr, "PlayerOrder", false);
    m_attackHouse = takeBool(attr, "AttackHouse", false);
    m_houseNumber = takeInt(attr, "House", -1);
    return true;
}

// Second half of loading: load keeps only the unit's number, and this turns it into a handle.
void AICInAttack::afterBattleLoaded()
{
    AICommand::afterBattleLoaded();
    if (!m_loadedTarget) return;
    TLBaseUnit* target = unitsave::loadedUnit(m_loadedTarget);
    // One that is gone stays named as it was, for a save of the loaded battle; the start ends the attack.
    if (!target) return;
    m_targetUnit.set(target);
    m_loadedTarget = 0;
}

int AICInAttack::onEvent(int event)
{
    TLTankUnit* tank = getTypedUnit();
    if (event == CmdEventStarted) {
        if (m_loadedTarget) {
            m_targetUnit.set(unitsave::loadedUnit(m_loadedTarget));
            m_loadedTarget = 0;
        }
        if (!tank) return CmdResultDone;
        TLBaseUnit* target = m_targetUnit.get();
        if (m_hadUnit && (!target || target->hasFlag(UF_DEAD))) return CmdResultDone;
        if (m_attackHouse) {
            CHouse* house = attackHouseByNumber(m_houseNumber);
            if (!house || house->isDead()) return CmdResultDone;
        }
        TLBaseSquad* squad = tank->getSquad();
        if (squad && squad->usesShells() && !squad->hasShells()) return CmdResultDone;
        // The checks that can refuse the attack come before this line, so a refused start leaves
        // the flag, the squad's target and the mounts untouched.
        tank->setFlag(UF_IN_ATTACK, true);
        if (target && squad) squad->setTargetSquad(target->getSquad(), m_playerOrder);
        std::vector<TLCannonUnit*> mounts;
        vehicles::collectMounts(*tank, mounts);
        // Firing is left to the mounts' own queues, while think only plans the hull's movement.
        // Clearing first drops whatever a mount was still doing.
        for (TLCannonUnit* mount : mounts) {
            mount->getMainQueue()->clear(false, false);
            if (target)
                mount->addCommand(new AICannonCommands::AICFire(target, false, true));
            else
                mount->addCommand(new AICannonCommands::AICFire(m_targetPoint, false, true));
        }
        return CmdResultRunning;
    }
    if (event == CmdEventRemoving && tank) {
        tank->setFlag(UF_IN_ATTACK, false);
        std::vector<TLCannonUnit*> mounts;
        vehicles::collectMounts(*tank, mounts);
        for (TLCannonUnit* mount : mounts) {
            mount->getMainQueue()->clear(false, false);
            const TLBaseSquad* squad = mount->getRootUnit()->getSquad();
            if (!squad || !squad->getTargetSquad()) mount->addCommand(new AICannonCommands::AICRotateTo());
        }
        // Must follow the loop, which reads the squad's target: cleared earlier, every mount would
        // get the AICRotateTo even when a target squad was still set.
        if (TLBaseSquad* squad = tank->getSquad()) squad->setTargetSquad(nullptr, false);
    }
    return CmdResultRunning;
}

int AICInAttack::update()
{
    PROFILE_SCOPE("tank AICInAttack::update");
    AbstractCmdQueue* steps = getQueue(true);
    // think runs on every update, even in the middle of a move, so a lost target ends the attack
    // at once. With QuickFinish the current steps run out and no new plan is made.
    if ((QuickFinish && steps->isEmpty()) || think()) return 1;
    steps->update();
    return 0;
}

// Picks a random firing place around p, on the side of `from`. The distance is blended between the
// middle and the full fire range: with 200, 400 and r = 0.25 it is 250. The angle stays within 135
// degrees either way, which leaves out the quarter directly behind the target. The caller must
// have checked that the tank exists.
AICommand* AICInAttack::makeStandOff(const Vector3& p, const Vector3& from)
{
    TLTankUnit* tank = getTypedUnit();
    const float r = RandomTable::nextFloat();
    const float distance = (1.0f - r) * tank->getParam(ParamType::FireRangeMid) + r * tank->getFireRange();
    const float angle = RandomTable::range(-0.75f * vehicles::kPi, 0.75f * vehicles::kPi);
    Quaternion turn;
    turn.fromAngleAxis(angle, Vector3::UNIT_Y);
    const Vector3 direction = turn.rotate(flatUnit(from - p));
    return attackMoveTo(p + direction * distance);
}

// Returns true when the attack is over. Otherwise it queues at most one move, or one turn with a
// wait, and only when the earlier steps have run out.
bool AICInAttack::think()
{
    TLTankUnit* tank = getTypedUnit();
    if (!tank) return true;
    TLBaseUnit* target = m_targetUnit.get();
    if (m_hadUnit && (!target || target->hasFlag(UF_DEAD))) {
        // A dead target is replaced by a living member of its squad. This needs the handle to
        // still give the dead unit; once it gives null the squad cannot be reached and the attack
        // ends.
        TLBaseSquad* squad = target ? target->getSquad() : nullptr;
        FILTER_UNITS_SQUADS alive;
        alive.noFlags = UF_DEAD;
        target = squad ? squad->findUnits(alive) : nullptr;
        if (!target) return true;
        m_targetUnit.set(target);
    }
    if (m_attackHouse) {
        CHouse* house = attackHouseByNumber(m_houseNumber);
        if (!house || house->isDead()) return true;
    }
    const Vector3 p = target ? target->getPosition() : m_targetPoint;
    const Vector3 position = tank->getPosition();
    // Height is left out: a target 30 away in x and 40 in z is at distance 50, however high it
    // stands.
    const float d = std::sqrt((p.x - position.x) * (p.x - position.x) + (p.z - position.z) * (p.z - position.z));
    const float range = tank->getFireRange();
    const float minimum = tank->getParam(ParamType::FireRangeMin);
    AbstractCmdQueue* steps = getQueue(true);
    // The checks above run on every update, but a plan under way is not replaced by a new one.
    if (!steps->isEmpty()) return false;

    // Point targets and tanks holding position skip all repositioning and go straight to the turn
    // below.
    if (target && !tank->hasFlag(UF_HOLD_POSITION)) {
        if (minimum > d) {
            // One time in five a tank too close to a soldier drives over him: from (0, 0, 0) with
            // the soldier at (30, 0, 0) the goal is (160, 0, 0). Otherwise it backs off to a
            // stand-off, if the setting allows; if not, nothing is queued and the choice is made
            // again on the next update.
            if (target->getUnitType() == UnitType::soldier && RandomTable::nextFloat() < 0.2f) {
                // Through him and on beyond.
                steps->addCommand(attackMoveTo(p + (p - position) + flatUnit(p - position) * 100.0f));
            } else if (vehiclecvars::ai_tlTryHoldMinDistance->getBool()) {
                steps->addCommand(makeStandOff(p, position));
            }
            return false;
        }
        const bool visible = tank->isVisibleToMe(target, p, 30.0f);
        const TacticUnitHost* host = TacticUnitHost::get();
        const bool driven = host && host->getDirectControlUnit();
        // While the player drives some unit, a tank that already sees its target within range may
        // still change place, by chance. Without that, only a hidden or too distant target makes
        // it move.
        if ((driven && RandomTable::nextFloat() < vehiclecvars::ai_moveTankAttackProb->getFloat()) || !visible || range < d) {
            AICommand* move = makeStandOff(p, position);
            // The cast relies on makeStandOff returning an AICMoveToEx.
            if (!visible) static_cast<AICMoveToEx*>(move)->setWatchTarget(target);
            steps->addCommand(move);
            return false;
        }
    }
    // A non-zero RotateRadius means no turn is queued here, so such a vehicle keeps its heading.
    if (tank->getParam(ParamType::RotateRadius) != 0.0f) return false;
    const OIP::IAttribute* description = tank->getDescription();
    const bool turnsHull = description && unitrow::numberOf(description->findChild("TurnHullToTarget"), 0.0f, true) != 0.0f;
    steps->addCommand(new AICRotateTo(p, false, 0.0f, !turnsHull));
    // The wait of 2 to 3 keeps the queue filled, which puts off the next choice of position until
    // it has passed.
    steps->addCommand(new AICTimeDelay(2.0f + RandomTable::nextFloat()));
    return false;
}

// ---- the patrol ----

AICPatrol::AICPatrol(const Vector3& point) : m_points{Vector3::ZERO, point} {}

void AICPatrol::savedFields(unitsave::Fields& f) { f("Points", m_points)("Index", m_index); }

int AICPatrol::onEvent(int event)
{
    // A loaded patrol keeps its round: it goes on with the move it was making.
    if (event == CmdEventStarted && takeResume()) return CmdResultRunning;
    // The first point is only a placeholder until now; the patrol runs between the place where it
    // starts and the ordered point.
    if (event == CmdEventStarted && !m_points.empty())
        if (const TLBaseUnit* unit = getUnit()) m_points.front() = unit->getPosition();
    return CmdResultRunning;
}

int AICPatrol::update()
{
    PROFILE_SCOPE("tank AICPatrol::update");
    if (m_points.empty()) return 1;
    AbstractCmdQueue* legs = getQueue(true);
    legs->update();
    if (legs->isEmpty()) {
        // The index moves on before the leg is made, so it names the point being driven to. With
        // two points it goes from 0 to 1, the ordered point, then back to 0.
        m_index = (m_index + 1) % int(m_points.size());
        legs->addCommand(attackMoveTo(m_points[size_t(m_index)]));
    }
    return 0;
}

AICommand* AICPatrol::clone() const
{
    auto* copy = new AICPatrol(Vector3::ZERO);
    copy->m_points = m_points;
    copy->IsNotImportant = IsNotImportant;
    copy->IsImportant = !copy->IsNotImportant && IsImportant;
    // Set one step back because update advances before it drives: a copy taken at index 1 gets 0
    // and heads for point 1 again. At index 0 of two points it gets 1, which wraps to 0.
    copy->m_index = m_index == 0 ? int(m_points.size()) - 1 : m_index - 1;
    return copy;
}

// Dropping the current leg makes the next update advance from 0 to 1 and head for the new point at
// once.
void AICPatrol::restartPatrol(const Vector3& point)
{
    const TLBaseUnit* unit = getUnit();
    m_points = {unit ? unit->getPosition() : Vector3::ZERO, point};
    m_index = 0;
    if (subQueue) subQueue->clear(false, false);
}

}  // namespace AITankCommands
