/** @file TLCavalryUnit.cpp The horseman's orders, update, death and body, his squad's orders, the idle cycle and the factory keys. */
#include "units/cavalry/TLCavalryUnit.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "engine/factory/EnumTables.h"
#include "map/houses/House.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/device/MovableNode.h"
#include "units/cavalry/CavalryCommands.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/SavedFields.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitHooks.h"
#include "units/factory/FactoryKeys.h"
#include "units/core/UnitRows.h"
#include "units/query/UnitFilter.h"
#include "units/commands/UnitCommands.h"

#include <algorithm>

using namespace cavalryflags;

namespace {

// The variable is looked up on each call, so a changed setting counts from the next order. The
// fallback stands in only when no variable of that name is found.
float cavalryFloat(const char* name, float fallback)
{
    const CVar* v = CVar_Find(name);
    return v ? v->getFloat() : fallback;
}

bool cavalryBool(const char* name, bool fallback)
{
    const CVar* v = CVar_Find(name);
    return v ? v->getBool() : fallback;
}

/// A bridge (house kind 4) is the only house a horseman rides onto.
constexpr int kBridgeKind = 4;

}  // namespace

// Both functions in the hooks start empty and test as false until a maker is assigned, which is
// what executeOrder checks before it calls them.
CavalryPatrolHooks& CavalryPatrolHooks::instance()
{
    static CavalryPatrolHooks hooks;
    return hooks;
}

void RegisterCavalryObjects()
{
    // The two registrations can share one key because the unit and the squad are registered for
    // different base classes.
    unitfactory::registerKey<TLBaseUnit, TLCavalryUnit>("cavalry");
    unitfactory::registerKey<TLBaseSquad, TLCavalrySquad>("cavalry");
    // The horsemen's commands under the keys their saves write (their type names are other unit kinds' too).
    // Saves carry these keys: never rename one.
    unitsave::registerCommand<AICavalryCommands::AICStayAtPlace>("AICavalryCommands::AICStayAtPlace");
    unitsave::registerCommand<AICavalryCommands::AICJustMove>("AICavalryCommands::AICJustMove");
    unitsave::registerCommand<AICavalryCommands::AICMoveToEx>("AICavalryCommands::AICMoveToEx");
    unitsave::registerCommand<AICavalryCommands::AICRotate>("AICRotate");
    unitsave::registerCommand<AICavalryCommands::AICAttack>("AICavalryCommands::AICAttack");
}

// ---- the horseman ----

TLCavalryUnit::TLCavalryUnit()
{
    setUnitType(UnitType::cavalry);
    // Layer 0, blocked by 0xFF7FF0, arrival tolerance 2: the path finder's request for a rider.
    if (TacticUnitHost* host = TacticUnitHost::get()) setPathRequest(std::unique_ptr<UnitPathRequest>(host->makePathRequest(*this)));
    setFlag(kAlwaysRun | UF_LAND_ALIGNED, true);
}

TLCavalryUnit::~TLCavalryUnit() = default;

// The refusals come first and return false. After them exactly one branch is taken, in this order
// of precedence: attack on a squad, forced gallop, patrol, plain move.
bool TLCavalryUnit::executeOrder(TLTarget& target)
{
    if (isDying()) return false;
    if (target.house && target.house->getKind() != kBridgeKind) return false;
    // Read before the queue is cleared, so the new move is told how the rider was moving when the
    // order came.
    const bool wasMoving = hasFlag(kMoving);
    const bool wasRunning = hasFlag(kRunning);
    const bool alwaysRun = hasFlag(kAlwaysRun);
    if (target.squad) {
        // The first unit decides for the whole target squad. canAttack answers false for null, so
        // a squad that yields no first unit is refused too.
        TLBaseUnit* first = target.squad->getUnit(0);
        if (!canAttack(first)) return false;
    }
    setFlag(UF_NO_TASKS, false);
    m_lastOrderPoint = target.point;
    const bool append = target.hasFlag(kOrderAppend);

    if (target.squad) {
        m_mainQueue->clear(false, false);
        // With the target stored in the squad, update can send the riders on to further enemies
        // once this charge is over. The attack branch never reads the append bit, so an attack
        // always replaces what was queued.
        if (m_squad) m_squad->setTargetSquad(target.squad, target.hasFlag(TGT_USER_ORDER));
        addCommand(new AICavalryCommands::AICAttack(target.squad));
    } else if (target.hasFlag(kOrderRun)) {
        // A run order ignores the append bit as well, and gallops whatever kRunning and kAlwaysRun
        // say.
        m_mainQueue->clear(false, false);
        addCommand(new AICavalryCommands::AICMoveToEx(target.point, true, wasMoving, false, 64.0f, 64.0f, false));
    } else if (hasFlag(UF_SELECTED) && target.cursorName == "patrol") {
        const CavalryPatrolHooks& hooks = CavalryPatrolHooks::instance();
        if (!hooks.patrol) return false;
        setFlag(UF_USER_TARGET, true);
        if (!append) m_mainQueue->clear(false, false);
        // With the append bit the queue has not been cleared above, so a patrol that is executing
        // gets the point added and stays the same command.
        if (m_mainQueue->isExecuting("AICPatrol") && hooks.addPoint) {
            if (AbstractCommand* patrol = m_mainQueue->findCommandInTree("AICPatrol")) {
                hooks.addPoint(patrol, target.point);
                return true;
            }
        }
        // With no running patrol to extend, even an append order clears the queue and adds a new
        // patrol.
        m_mainQueue->clear(true, false);
        addCommand(hooks.patrol(target.point));
    } else {
        // The append bit keeps the earlier commands, and the move is told of it through its last
        // argument. The constructor sets kAlwaysRun, so a plain order is a gallop too for as long
        // as that bit stays on.
        if (!append) m_mainQueue->clear(false, false);
        addCommand(new AICavalryCommands::AICMoveToEx(target.point, wasRunning || alwaysRun, wasMoving, false, 64.0f, 64.0f,
                                                      append));
    }
    return true;
}

// A soldier's posture is read at the moment of the call, so the same man can be a valid target for
// one order and not for the next.
bool TLCavalryUnit::canAttack(TLBaseUnit* unit) const
{
    if (!unit || unit->isNotToBeAttacked()) return false;
    if (unit->getUnitType() == UnitType::cavalry) return true;
    return unit->getUnitType() == UnitType::soldier && unit->getUnitState() == UnitState::STAND;
}

bool TLCavalryUnit::update()
{
    PROFILE_SCOPE("TLCavalryUnit::update");
    // An empty queue means the last order is done, so the user's target mark is dropped and the
    // idle command is added. A dying rider gets no idle, which would otherwise follow his fall.
    if (!hasFlag(UF_DEAD) && m_mainQueue->isEmpty()) {
        setFlag(UF_USER_TARGET, false);
        if (!isDying()) addCommand(new AICavalryCommands::AICStayAtPlace);
    }
    // UF_IN_ATTACK keeps a charge in progress from being replaced by a new order on every update.
    if (!(flags & (UF_SUB_UNIT | UF_DEAD | UF_IN_ATTACK)) && m_squad && m_squad->getTargetSquad()) {
        TLBaseSquad* enemy = m_squad->getTargetSquad();
        if (enemy->hasFlag(UF_DEAD)) {
            m_squad->setTargetSquad(nullptr, false);
        } else if (cavalrytargets::firstUnclaimed(enemy)) {
            // The user-order mark is copied from the squad because executeOrder reads it when it
            // sets the squad's target again. When firstUnclaimed finds nobody, no order is given,
            // the target stays and the next update asks again.
            TLTarget next;
            next.squad = enemy;
            if (m_squad->hasFlag(UF_TARGET_BY_ORDER)) next.setFlag(TGT_USER_ORDER, true);
            giveOrder(next);
        }
    }
    // The base update runs last, so a command added above is already queued when it is called.
    return TLBaseUnit::update();
}

// A second call while he is dying returns at once and does not restart the fall. The argument is
// not used: each death plays an animation.
bool TLCavalryUnit::die(bool)
{
    if (isDying()) return true;
    setFlag(kDying | UF_ROOT_ONLY, true);
    if (m_physicsBody) {
        // The owner is removed before the body is released, so the body no longer refers to this
        // unit. The null pointer then makes updatePhysicsBody do nothing during the fall.
        m_physicsBody->setOwner(nullptr, Physics::OwnerNone);
        if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->releasePhysicObject(m_physicsBody);
        m_physicsBody = nullptr;
    }
    m_mainQueue->clear(false, false);
    // Gas is tested before the gallop, so a rider killed by gas plays death_by_gas even if
    // kRunning is set. The standing fall is what remains when neither applies.
    int fall = AnimationType::death_by_bullet_stand;
    if (m_lastHit.kind == DAMAGE_GAS)
        fall = AnimationType::death_by_gas;
    else if (hasFlag(kRunning))
        fall = AnimationType::death_by_bullet_run;
    addCommand(new AICPlayAnimation(fall, false, -1, false));
    // Dead only once the fall has been played.
    addCommand(new AICUnitStep("SetFlags", int(UF_DEAD), true));
    return true;
}

// Returns true for a rider who is already dying or dead, whose health is left alone. Gas takes all
// health whatever the amount of damage, yet still returns false, and die is not called here.
bool TLCavalryUnit::onDamage(const DamageInfo& damage)
{
    if (flags & (kDying | UF_DEAD)) return true;
    if (damage.kind == DAMAGE_GAS) setHealth(0.0f);
    return false;
}

// Does nothing when there is already a body, so calling it again cannot replace one that is in
// use.
void TLCavalryUnit::createPhysics(const OIP::IAttribute* description)
{
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics || m_physicsBody) return;
    const std::string twin = unitrow::getStringOr(description, "PhysicBody");
    m_physicsBody = physics->createPhysicObject(twin.empty() ? "test\\Cavalry" : twin, "", Vector3::ZERO, Matrix3::identity(), 0);
    if (!m_physicsBody) return;
    // Frozen and kinematic, the body is not driven by the simulation; updatePhysicsBody puts it
    // where the scene node is.
    m_physicsBody->setFrozen(true);
    m_physicsBody->setKinematic(true);
    m_physicsBody->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerSoldier);
}

// The copy goes one way, from node to body. A scene node is required whenever there is a body.
void TLCavalryUnit::updatePhysicsBody()
{
    if (!m_physicsBody) return;
    m_physicsBody->setOrientation(m_node->getWorldOrientation());
    m_physicsBody->setPosition(m_node->getWorldPosition() + Vector3(0.0f, 15.0f, 0.0f));
}

bool TLCavalryUnit::setSquad(TLBaseSquad* squad)
{
    // Set before the base call, so the squad already has the bit when the unit joins. A null squad
    // is passed straight on.
    if (squad) squad->setFlag(kAlwaysRun, true);
    return TLBaseUnit::setSquad(squad);
}

void TLCavalryUnit::getDebugInfo(std::string& text)
{
    TLBaseUnit::getDebugInfo(text);
    text += "\n \n";
    text += "\nSquad NO_TASKS: ";
    text += m_squad && m_squad->hasFlag(UF_NO_TASKS) ? "1" : "0";
}

// ---- the squad ----

TLCavalrySquad::~TLCavalrySquad() = default;

bool TLCavalrySquad::executeOrder(TLTarget& target)
{
    // With the variable off, kSquadCompact is not touched and keeps the value from an earlier
    // order.
    if (cavalryBool("d_cavalryUsePathLeader", true)) {
        bool compact = true;
        if (TLBaseUnit* leader = getLeader(false)) {
            const Vector3 at = leader->getPosition();
            // Distances are compared squared, which saves the roots. With the default of 200 the
            // limit is 40000: a farthest rider at 150 gives 22500 and the squad is compact, while
            // one at exactly 200 is not near enough.
            float farthest = 0.0f;
            for (int i = 0; i < getUnitCount(); ++i) {
                const TLBaseUnit* unit = getUnit(i);
                if (!unit->hasFlag(UF_DEAD)) farthest = std::max(farthest, (unit->getPosition() - at).squaredLength());
            }
            const float near = cavalryFloat("d_cavalryDeltaNear", 200.0f);
            compact = farthest < near * near;
        }
        // Stored before the base call, so whatever handles the order from there on sees the answer
        // for this order and not for the last one.
        setFlag(kSquadCompact, compact);
    }
    return TLBaseSquad::executeOrder(target);
}

// ---- the idle cycle ----

namespace AICavalryCommands {

namespace {

/// The squad's living riders and those of them idling.
void countIdle(const TLBaseSquad& squad, int& living, int& idle)
{
    // A rider whose fall is still playing lacks UF_DEAD and so counts as living but not idle,
    // which keeps the squad from being marked idle meanwhile.
    living = idle = 0;
    for (int i = 0; i < squad.getUnitCount(); ++i) {
        const TLBaseUnit* unit = squad.getUnit(i);
        if (unit->hasFlag(UF_DEAD)) continue;
        ++living;
        if (unit->getMainQueue()->isExecuting("AICStayAtPlace")) ++idle;
    }
}

}  // namespace

// Needs no fields of its own: its one step, the idle animation, is added anew at the start event.
void AICStayAtPlace::savedFields(unitsave::Fields& f) { f.dropSteps(); }

// Keeps the "no tasks" marks in step with the idle: set at its start, taken back at its removal.
int AICStayAtPlace::onEvent(int event)
{
    TLBaseUnit* unit = getUnit();
    if (!unit) return CmdResultRunning;
    TLBaseSquad* squad = unit->getSquad();
    if (event == CmdEventStarted) {
        unit->setFlag(UF_NO_TASKS, true);
        if (squad) {
            int living = 0, idle = 0;
            countIdle(*squad, living, idle);
            // The last rider to fall idle marks the squad: with four living, three idle are not
            // enough and the fourth sets the bit. This rider is in the count, so his own command
            // must already read as executing.
            if (living == idle) squad->setFlag(UF_NO_TASKS | UF_ROOT_ONLY, true);
        }
        // The animation runs in this command's sub-queue. Once the main queue is empty again,
        // TLCavalryUnit::update adds a fresh idle, and that makes the cycle.
        getQueue(true)->addCommand(new AICPlayAnimation(AnimationType::stay, false, -1, false));
    } else if (event == CmdEventRemoving) {
        unit->setFlag(UF_NO_TASKS, false);
        // One rider leaving his idle is enough to end the squad's, whatever the others do.
        if (squad) squad->setFlag(UF_NO_TASKS | UF_ROOT_ONLY, false);
    }
    return CmdResultRunning;
}

}  // namespace AICavalryCommands
