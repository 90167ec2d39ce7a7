/** @file ManOrders.cpp A soldier's orders turned into commands of his main queue. */
#include "units/infantry/TLManUnit.h"

#include "core/config/CVar.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "map/houses/House.h"
#include "render/objects/SkinnedRenderObject.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/UnitCommands.h"
#include "units/core/TLTarget.h"
#include "units/infantry/InfantryCVars.h"
#include "units/infantry/InfantryMaths.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/commands/SoldierCombat.h"
#include "units/infantry/commands/SoldierCommands.h"
#include "units/infantry/commands/SoldierMove.h"

namespace {

constexpr unsigned kRunOrder = 0x1;
constexpr unsigned kAppend = 0x4;
constexpr unsigned kImportantMove = 0x10;
constexpr unsigned kAttackFlags = TGT_UNITS | TGT_ATTACK_POINT | TGT_ATTACK_FLAG_800;  // 0xA40

/// A frame delay of a random whole number of frames in [from, from + span); none for 0 frames.
void queueRandomDelay(TLBaseUnit& unit, float from, float span)
{
    const int frames = int(from + span * RandomTable::nextFloat());
    if (frames > 0) unit.addCommand(new AICFrameDelay(frames));
}

int livingMen(const TLBaseSquad* squad)
{
    // A null squad ends the loop at once and counts as no men.
    int n = 0;
    for (int i = 0; squad && i < squad->getUnitCount(); ++i)
        if (!squad->getUnit(i)->hasFlag(UF_DEAD)) ++n;
    return n;
}

int currentAnimation(const TLBaseUnit& unit)
{
    auto* figures = dynamic_cast<Scene::SkinnedContainerRO*>(unit.getRenderObject());
    return figures ? figures->getTypeKey() : -1;
}

}  // namespace

// Handles the orders that need their own commands, namely taking over a gun, turning and
// patrolling, and passes the rest to executePlainOrder(). False means that the order was not
// taken.
bool TLManUnit::executeOrder(TLTarget& target)
{
    // Read before anything can change the speed; executePlainOrder() needs the old value to notice
    // that the man has stopped running.
    const bool wasRunning = isRunSpeed();
    target.setFlag(kRunOrder, true);
    // In a house he ignores orders of the AI, and in a trench those that are neither an attack nor
    // from the player. Returning here leaves his queue untouched, so he goes on with what he was
    // doing.
    if ((target.hasFlag(TGT_AI_ORDER) && m_house) ||
        (m_trench && !target.hasFlag(kAttackFlags) && !target.hasFlag(TGT_USER_ORDER)))
        return false;

    // A gun of his own side, or one nobody serves, is taken over rather than attacked.
    if (target.hasFlag(TGT_UNITS | TGT_ATTACK_FLAG_800)) {
        TLBaseUnit* first = nullptr;
        if (target.hasFlag(TGT_UNITS))
            first = target.getUnitCount() > 0 ? target.getUnit(0) : nullptr;
        else if (target.squad && target.squad->getUnitCount() > 0)
            first = target.squad->getUnit(0);
        if (first && first->getUnitType() == UnitType::ArtilleryUnit &&
            (first->getPlayerId() == getPlayerId() || !first->hasCrew())) {
            const SoldierCommandMakers& makers = SoldierCommandMakers::instance();
            // Taking a gun needs at least two living men in the squad and a registered maker.
            // Otherwise the order is refused, with no fallback to an attack, and the queue is
            // kept.
            if (livingMen(m_squad) < 2 || !makers.captureGun) return false;
            m_mainQueue->clear(true, false);
            addCommand(makers.captureGun(first));
            return true;
        }
    }

    if (target.cursorName == "rotate") {
        m_mainQueue->clear(true, false);
        queueRandomDelay(*this, 1.0f, 9.0f);
        Vector3 point = target.point;
        // Each man shifts the point by up to 20 units along x and z, so that the squad does not
        // turn to exactly the same spot.
        point.x += RandomTable::range(-20.0f, 20.0f);
        point.z += RandomTable::range(-20.0f, 20.0f);
        addCommand(new AISoldierCommands::AICRotateTo(point, 0.0f));
        return true;
    }

    if (target.cursorName == "patrol" && hasFlag(UF_SELECTED)) {
        const SoldierCommandMakers& makers = SoldierCommandMakers::instance();
        setFlag(UF_USER_TARGET, true);
        if (!target.hasFlag(kAppend)) m_mainQueue->clear(true, false);
        // An appended point joins the patrol that is already running and keeps the queue. If no
        // patrol runs, the code goes on and starts a new one, which clears the queue even for an
        // appended order.
        if (target.hasFlag(kAppend) && makers.patrolAddPoint)
            if (AbstractCommand* patrol = m_mainQueue->findCommandInTree("AICPatrol"); patrol && m_mainQueue->isExecuting("AICPatrol")) {
                makers.patrolAddPoint(patrol, target.point);
                return true;
            }
        if (!makers.patrol) return false;
        m_mainQueue->clear(true, false);
        addCommand(makers.patrol(target.point));
        return true;
    }

    return executePlainOrder(target, wasRunning);
}

// First makes room in the queue, then sets the speed, then picks the commands by where the man is
// and what the target names. The order of the tests matters: a man in a house is dealt with before
// attacks, and attacks before trenches, houses and plain points.
bool TLManUnit::executePlainOrder(TLTarget& target, bool wasRunning)
{
    if (!target.hasFlag(kAppend) && !m_mainQueue->isEmpty()) {
        if (target.hasFlag(TGT_USER_ORDER)) {
            // A stance change under way is not cut short by the player.
            const int playing = currentAnimation(*this);
            if (playing == AnimationType::stand_to_lie || playing == AnimationType::lie_to_stand) return false;
            m_mainQueue->clear(false, false);
        } else {
            m_mainQueue->clear(true, true);
            AbstractCommand* front = m_mainQueue->getCurrentCommand();
            // The cast gives null for an empty queue as well as for another kind of command, so
            // both skip the restart.
            auto* move = dynamic_cast<AISoldierCommands::AICMoveToEx*>(front);
            if (move && move->IsImportant) {
                // The important move starts afresh ahead of what this order adds.
                if (AICommand* copy = move->clone()) {
                    // The copy goes in while the original is still queued, since the original is
                    // passed along with it; only then is the original removed.
                    m_mainQueue->addCommand(copy, move);
                    m_mainQueue->removeCommand(move);
                }
            }
        }
    } else if (target.hasFlag(kAppend)) {
        // A man told to stay in place would hold up whatever is appended behind that command, so
        // it is dropped first.
        if (AbstractCommand* front = m_mainQueue->getCurrentCommand(); front && std::string(front->getType()) == "AICStayAtPlace")
            m_mainQueue->removeCommand(front);
    }

    // Must come before the isRunSpeed() test further down, which compares the new speed with
    // wasRunning.
    selectMoveSpeed(int(target.flags));
    if (infantrycvars::d_resetAlignSetTarget->getBool()) setFlag(UF_LAND_ALIGNED, false);

    if (m_house) return orderInHouse(target);

    const bool run = hasFlag(UF_SOLDIER_ALWAYS_RUN);
    if (target.hasFlag(TGT_ATTACK_POINT) || target.hasFlag(TGT_ATTACK_FLAG_800)) {
        // Attacking a bare point, with no units listed, needs shells in the squad; a man without a
        // squad counts as having none. Attacks on a squad or on listed units pass without this
        // check.
        if (target.hasFlag(TGT_ATTACK_POINT) && !target.hasFlag(TGT_ATTACK_FLAG_800) && target.getUnitCount() == 0 &&
            (!m_squad || m_squad->getShellsCount() <= 0))
            return false;
        const SoldierCommandMakers& makers = SoldierCommandMakers::instance();
        addCommand(makers.attack ? makers.attack(target) : new AISoldierCommands::AICInAttack(target));
        return true;
    }

    if (m_trench && !target.hasFlag(kAttackFlags)) return orderInTrench(target);

    if (target.house && target.house->getKind() == infantry::kTrenchKind) {
        if (m_trench) return true;
        queueRandomDelay(*this, 0.0f, 10.0f);
        addCommand(new AISoldierCommands::AICMoveToEx(target, run, 4.0f, 4.0f, true));
        addCommand(new AICUnitStep("EnterTrench", 0, false, target.house));
        return true;
    }

    if (target.house && target.house->getKind() != infantry::kBridgeKind) {
        SquadFormation* formation = m_squad ? m_squad->getFormation() : nullptr;
        // The leader sets off at once, while the others wait up to 9 frames, so that they do not
        // reach the door in one clump.
        if (formation && formation->getLeader() != this) queueRandomDelay(*this, 0.0f, 10.0f);
        // The way in takes three steps: a walk to the point as open ground, a move with the house
        // as target, then the entering itself. The house is removed from a copy, because the later
        // steps still need it in the target.
        TLTarget entry(target);
        entry.house = nullptr;
        entry.setFlag(TGT_HOUSE, false);
        addCommand(new AISoldierCommands::AICMoveToEx(entry, run, 4.0f, 4.0f, true));
        addCommand(new AISoldierCommands::AICMoveToEx(target, run, 4.0f, 4.0f, true));
        addCommand(new AICUnitStep("EnterHouse", 0, false, target.house));
        return true;
    }

    // Only a plain move is left from here on, and that needs a point.
    if (!target.hasFlag(TGT_POINT)) return false;
    TLManSquad* squad = getManSquad();
    // The leader is chosen by the squad's common point rather than by this man's own; target.point
    // serves only a man without an infantry squad.
    addCommand(new AISoldierCommands::AICSelectLeaderByPos(squad ? squad->getFormationPoint() : target.point));
    // The formation keeps its layout flag until the squad's new move point asks for a new one.
    if (SquadFormation* formation = m_squad ? m_squad->getFormation() : nullptr) formation->changed = false;
    if (wasRunning && !isRunSpeed() && getUnitState() == UnitState::LYING)
        addCommand(new AICPlayAnimation(AnimationType::stand_to_lie, false, -1, false));
    auto* move = new AISoldierCommands::AICMoveToEx(target, run, 4.0f, 4.0f, true);
    // An order that is not from the player looks for this mark at the front of the queue and
    // restarts such a move instead of losing it.
    if (target.hasFlag(kImportantMove)) move->IsImportant = true;
    addCommand(move);
    addCommand(new AISoldierCommands::AICWaitLeader());
    return true;
}
