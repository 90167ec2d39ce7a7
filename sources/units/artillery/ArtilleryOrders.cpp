/** @file ArtilleryOrders.cpp The field gun's orders: moves, turns and attacks, and its stop and set-up animations. */
#include "units/artillery/TLArtilleryUnit.h"

#include "core/diag/LogStream.h"
#include "engine/factory/EnumTables.h"
#include "map/TacticHost.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "units/artillery/ArtilleryCommands.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/PlayAnimationKF.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitPoint.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "units/commands/UnitCommands.h"

#include <cmath>
#include <cstring>

namespace {

// Read on move orders only: with it the queues are kept and AICMoveToEx is told to append.
constexpr unsigned kAppendOrder = 0x4;       ///< the order goes after what the unit is doing
constexpr unsigned kSquadNoAttack = 0x10000000;
constexpr unsigned kBalloonLanded = 0x100000;
constexpr float kFacingCos = 0.95105652f;  ///< cos 18°
constexpr float kSpotterRadius = 6250.0f;
constexpr float kSpotterHeight = 500.0f;

// Tells by type name whether the command at the head of the queue is of this kind. An idle queue
// has no current command and gives false.
bool isCurrent(const AbstractCmdQueue& queue, const char* type)
{
    const AbstractCommand* current = queue.getCurrentCommand();
    return current && std::strcmp(current->getType(), type) == 0;
}

/// The living unit of the list that the fewest attackers aim at (the first of equals).
TLBaseUnit* leastAttacked(const PtrArray& units)
{
    TLBaseUnit* best = nullptr;
    for (int i = 0; i < units.getCount(); ++i) {
        auto* unit = units.get<TLBaseUnit>(i);
        // The strict comparison keeps the earlier unit on a tie: with 2, 1 and 1 attackers the
        // second unit is chosen. Null entries and dead units are passed over, so a list without a
        // living unit gives null.
        if (unit && !unit->isDead() && (!best || unit->getAttackers() < best->getAttackers())) best = unit;
    }
    return best;
}

/// The unit an attack order names: from its unit list, else from its target squad.
TLBaseUnit* chosenTarget(const TLTarget& target)
{
    // A filled unit list settles the choice: if all its units are dead the result is null and the
    // squad is not tried.
    if (target.getUnitCount() > 0) return leastAttacked(target.units);
    if (target.squad && target.hasFlag(TGT_ATTACK_FLAG_800)) return leastAttacked(target.squad->getUnits());
    return nullptr;
}

/// A machine gun fights only soldiers and manned guns: the list loses what it cannot take.
bool keepMachineGunTargets(TLTarget& target)
{
    // A reference, so the caller's order itself is changed. Entries are dropped from the head
    // until the head is a soldier or a gun with a current crew member; an emptied list gives false
    // and executeOrder() refuses the order.
    PtrArray& list = target.units;
    while (list.getCount() > 0) {
        auto* first = list.get<TLBaseUnit>(0);
        const auto* gun = dynamic_cast<const TLArtilleryUnit*>(first);
        if (first && (first->getUnitType() == UnitType::soldier || (gun && gun->getCurrentCrewMember()))) return true;
        list.removeUnordered(first);
    }
    return false;
}

}  // namespace

// Compares headings on the ground plane only; the gun's forward is its local -Z. A point 10° off
// the barrel has a cosine of 0.985 and counts as faced, one 20° off has 0.940 and does not.
bool TLArtilleryUnit::isFacing(const Vector3& point) const
{
    Vector3 forward = getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f));
    Vector3 to = point - getPosition();
    forward.y = to.y = 0.0f;
    // A point straight above or below leaves no horizontal direction to normalize, so it counts as
    // faced.
    if (to.squaredLength() < 1e-6f) return true;
    forward.normalize();
    to.normalize();
    return forward.dotProduct(to) >= kFacingCos;
}

// Casts a ray towards the aim and reports an obstacle only when it stands nearer than the gun's
// minimum range. Both ends are lifted by 12.5 so that the ray does not run along the ground.
// Without physics nothing blocks.
bool TLArtilleryUnit::isLineOfFireBlocked(const Vector3& aim) const
{
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics) return false;
    const Vector3 lift(0.0f, 12.5f, 0.0f);
    const Vector3 to = aim + lift;
    Vector3 direction = to - (getPosition() + lift);
    direction.normalize();
    // Starts 30 units out towards the aim, because at the gun's own position the ray would begin
    // where the gun's physics body sits.
    const Vector3 from = getPosition() + lift + direction * 30.0f;
    Physics::RayCastHit hit;
    const Physics::PhysicObject* object = physics->rayCast(from, to, 0x9027, &hit, nullptr);
    // Things with an owner: houses, units, map objects. The ground and the water have the physics itself as owner
    // here, and a slope before the muzzle is the shell's to clear, not the line of fire's.
    const bool owned = object && object->owner && object->ownerKind != Physics::OwnerTerrain &&
                       object->ownerKind != Physics::OwnerWater;
    // With a minimum range of 200, a house hit at 150 blocks the shot and one hit at 250 does not.
    return owned && hit.distance < getParam(ParamType::FireRangeMin);
}

// A null queue stands for the main queue, here and in the two helpers below.
void TLArtilleryUnit::queueAnimation(AbstractCmdQueue* queue, int animationType, bool loop, int stopFrame,
                                     bool keepIfPlaying)
{
    (queue ? queue : m_mainQueue.get())->addCommand(new AICPlayAnimationKF(animationType, true, loop, stopFrame, keepIfPlaying));
}

// The flags change when the queue reaches this step, not at the call, so a flag can be held until
// the commands queued before it are done.
void TLArtilleryUnit::queueFlags(AbstractCmdQueue* queue, unsigned bits, bool on, bool rootOnly)
{
    (queue ? queue : m_mainQueue.get())->addCommand(new AICUnitStep("SetFlags", int(rootOnly ? bits | UF_ROOT_ONLY : bits), on));
}

// The step finds its function under the name "CrewStance", which RegisterArtilleryObjects()
// defines, and ends in setCrewStance().
void TLArtilleryUnit::queueCrewStance(AbstractCmdQueue* queue, int state)
{
    (queue ? queue : m_mainQueue.get())->addCommand(new AICUnitStep("CrewStance", state));
}

// A running AICFire is told to finish quickly before the main queue is cleared, and the flag must
// be set first, while the command is still the current one. With anything else running, all queues
// are cleared.
void TLArtilleryUnit::abortFire()
{
    if (isCurrent(*m_mainQueue, "AICFire")) {
        m_mainQueue->getCurrentCommand()->QuickFinish = true;
        m_mainQueue->clear(true, false);
    } else {
        clearAllQueues(true);
    }
}

// Sorts an order into turn, move or attack and queues the commands for it. True means that a move
// or an attack was queued; a turn is carried out too but answers false, as refusals do.
bool TLArtilleryUnit::executeOrder(TLTarget& target)
{
    if (target.cursorName == "rotate") {
        rotateToPoint(target.point, nullptr);
        return false;
    }
    const bool attackCursor = target.cursorName == "attack" || target.cursorName == "attack_game";
    // Without an attack cursor or one of the three target flags the order is a plain move.
    if (!attackCursor && !target.hasFlag(TGT_ATTACK_POINT | TGT_UNITS | TGT_ATTACK_FLAG_800)) {
        // A gun of the local player moves only by the user's own order; guns of other players
        // accept automatic moves too.
        if (!target.hasFlag(TGT_USER_ORDER) && getPlayerId() == unitenv::myPlayerId()) return false;
        if (hasFlag(auHowitzer)) return false;
        const bool append = target.hasFlag(kAppendOrder);
        if (!append) clearAllQueues(true);
        addCommand(new AIArtilleryCommands::AICMoveToEx(target.point, 5.0f, append));
        queueFlags(nullptr, UF_USER_TARGET, false, false);
        return true;
    }

    // A machine gun attacks only with its crew lying or in a trench; a standing crew refuses the
    // order, and nothing is queued to make it lie down.
    if (hasFlag(auMachineGun) && m_unitState != UnitState::LYING && m_unitState != UnitState::TRENCH) return false;
    if (hasFlag(auPreparing)) return false;
    // auNoAttack holds back automatic attacks only; an order of the user passes.
    if (hasFlag(auNoAttack) && !target.hasFlag(TGT_USER_ORDER)) return false;
    if (m_squad) m_squad->setFlag(kSquadNoAttack | UF_ROOT_ONLY, false);
    const float range = getFireRange();
    // Targets closer than the minimum range plus 100 are refused: with a minimum of 300 an aim at
    // 390 is too near and one at 400 is accepted.
    const float closeLimit = getParam(ParamType::FireRangeMin) + 100.0f;
    if (hasFlag(auMachineGun) && target.getUnitCount() > 0 && !keepMachineGunTargets(target)) return false;

    TLBaseUnit* unit = chosenTarget(target);
    const Vector3 aim = unit ? unit->getPosition() : target.point;
    // A zero point means that no place was given, so without a unit there is nothing to aim at.
    if (!unit && isZeroPoint(target.point)) {
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "no pos no unit !";
        OCC::LogStream::endl(log);
        return false;
    }
    const float distance = (aim - getPosition()).length();
    if (distance > range) {
        // A gun told to hold its position does not drive after a target out of range. The order is
        // refused before abortFire(), so what the gun is doing goes on.
        if (hasFlag(UF_HOLD_POSITION) && !hasFlag(auHowitzer)) return false;
        abortFire();
        // The approach goes to 0.8 of the range, 800 for a range of 1000, against the 5 of a plain
        // move. It is queued ahead of the AICFire below. A crew in a trench gets no move.
        if (m_unitState != UnitState::TRENCH) addCommand(new AIArtilleryCommands::AICMoveToEx(aim, 0.8f * range, false));
    } else if (distance < closeLimit) {
        return false;
    } else {
        abortFire();
    }

    // Zeroing in is worked out anew for each order, so a spotter found for the last target does
    // not count for this one.
    setGunFlag(auZeroIn, false);
    TacticPlayerFace* owner = unitenv::player(getPlayerId());
    TLUnitManager* manager = TLUnitManager::getInstance();
    // An aim in the owner's own fog gets no spotter; if no owner is found, the search is still
    // made.
    if (manager && !(owner && owner->isPointInOwnFog(aim))) {
        // A raised observation balloon of the own side near the gun spots the fall of the shells.
        const Vector3 gun = getPosition();
        FILTER_UNITS_SQUADS spotters;
        spotters.setPlayer(getPlayerId(), false);
        spotters.unitType = UnitType::ballone;
        spotters.noFlags = kBalloonLanded | UF_DEAD;
        // The search is centred over the gun at a fixed height of 500, not over the target.
        spotters.setArea(Vector3(gun.x, kSpotterHeight, gun.z), kSpotterRadius, false);
        if (manager->getUnits(spotters) > 0) setGunFlag(auZeroIn, true);
    }
    // Mortars and howitzers fire indirectly, so obstacles near the muzzle do not stop them.
    if (!hasFlag(auMortar | auHowitzer) && isLineOfFireBlocked(aim)) return false;

    if (unit)
        addCommand(new AIArtilleryCommands::AICFire(unit, target.number));
    else
        addCommand(new AIArtilleryCommands::AICFire(target.point, target.number));
    // Queued behind AICFire, so the gun counts as attacking until the shooting is over. While
    // UF_IN_ATTACK is set, update() gives no attack order of its own.
    queueFlags(nullptr, UF_USER_TARGET | UF_IN_ATTACK, false, false);
    return true;
}

void TLArtilleryUnit::stop() { stopWith(true); }

// Breaks off what the gun does and queues the animations that lead from the interrupted pose to
// rest. An idle gun and one already staying at its place are left alone, so a repeated stop does
// not restart the animations.
void TLArtilleryUnit::stopWith(bool lieDownAfterMove)
{
    if (m_mainQueue->isEmpty() || isStayingAtPlace()) return;
    // Turning is done standing, so the crew has to lie down again before stay_start.
    if (m_mainQueue->isExecuting("AICRotateAtPlace")) {
        clearAllQueues(true);
        queueAnimation(nullptr, AnimationType::stand_to_lie);
    } else if (isCurrent(*m_mainQueue, "AICFire")) {
        m_mainQueue->getCurrentCommand()->QuickFinish = true;
        m_mainQueue->clear(true, false);
    } else {
        // Has to be read before the queues are cleared, since afterwards no move is left to find.
        const bool moving = m_mainQueue->isExecuting("AICMoveToEx");
        clearAllQueues(true);
        if (moving) {
            queueAnimation(nullptr, AnimationType::walk_to_stay);
            // The mortar passes false here, so its crew comes to a halt and stays standing.
            if (lieDownAfterMove) queueAnimation(nullptr, AnimationType::stand_to_lie);
        }
    }
    queueAnimation(nullptr, AnimationType::stay_start);
}

// Queues the animations that bring the crew to its feet and then the turn. With a null queue the
// gun's present work is dropped first; with a queue given, its commands stay and the turn goes
// after them.
void TLArtilleryUnit::rotateToPoint(const Vector3& point, AbstractCmdQueue* queue)
{
    AbstractCmdQueue* q = queue ? queue : m_mainQueue.get();
    if (q->isEmpty() || isStayingAtPlace()) {
        // Clearing has to come before the animations are queued, or they would be swept away with
        // the old commands.
        if (!queue) clearAllQueues(true);
        queueAnimation(q, AnimationType::stay_end);
        queueAnimation(q, AnimationType::lie_to_stand);
    } else if (!queue) {
        if (m_mainQueue->isExecuting("AICRotateAtPlace")) {
            // A gun that is already turning has its crew standing, so the new turn needs no
            // animation before it.
            clearAllQueues(true);
        } else if (isCurrent(*m_mainQueue, "AICFire")) {
            m_mainQueue->getCurrentCommand()->QuickFinish = true;
            m_mainQueue->clear(true, false);
            queueAnimation(q, AnimationType::lie_to_stand);
        } else if (m_mainQueue->isExecuting("AICMoveToEx")) {
            clearAllQueues(true);
            queueAnimation(q, AnimationType::walk_to_stay);
        }
    }
    q->addCommand(new AIArtilleryCommands::AICRotateAtPlace(point));
}

// Undoes the stay_end and lie_to_stand that rotateToPoint() queues, in the opposite order.
void TLArtilleryUnit::addDeployAnimations(AbstractCmdQueue* queue)
{
    queueAnimation(queue, AnimationType::stand_to_lie);
    queueAnimation(queue, AnimationType::stay_start);
}
