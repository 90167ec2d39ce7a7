/** @file TLBalloneUnit.cpp Observation balloons: rise and descent, the automatic decision, spotting for the artillery, body and death. */
#include "units/air/TLBalloneUnit.h"

#include "units/commands/SavedFields.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "core/memory/PtrArray.h"
#include "engine/command/CommandBlocks.h"
#include "engine/factory/EnumTables.h"
#include "map/TacticHost.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/device/MovableNode.h"
#include "render/objects/MovableEncodedRO.h"
#include "units/air/AirHooks.h"
#include "units/commands/AICommand.h"
#include "units/core/UnitEnv.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "world/Landscape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

/// Balloons being deleted: their commands' removal must not queue more commands or reach other units.
std::vector<const TLBalloneUnit*>& balloonsGoing()
{
    // One list for all balloons, made on first use. It holds a balloon only while its destructor
    // runs.
    static std::vector<const TLBalloneUnit*> going;
    return going;
}

bool isGoing(const TLBalloneUnit* balloon)
{
    const auto& going = balloonsGoing();
    // Compares addresses only, so it can be asked about a balloon that is partly destroyed.
    return std::find(going.begin(), going.end(), balloon) != going.end();
}

float groundUnder(const Vector3& p)
{
    // A landscape without width is passed over in favour of the physics ground; with neither, the
    // ground is at 0.
    if (const CLandscape* land = CLandscape::getInstance())
        if (land->worldWidth() > 0.0f) return land->GetHeight(p, false, false);
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) return physics->getGroundHeight(p);
    return 0.0f;
}

}  // namespace

TLBalloneUnit::TLBalloneUnit()
{
    setUnitType(UnitType::ballone);
    setFlag(kLanded | UF_ROOT_ONLY, true);
}

TLBalloneUnit::~TLBalloneUnit()
{
    // The mark must come before the queue is cleared: clearing removes a running AICBalloneMove,
    // whose removal would otherwise queue a new look and set flags on the artillery.
    balloonsGoing().push_back(this);
    if (m_mainQueue) m_mainQueue->clear(false, false);
    auto& going = balloonsGoing();
    // Taken out again, since a later balloon could be created at the same address and would be
    // treated as one being deleted.
    going.erase(std::remove(going.begin(), going.end(), this), going.end());
}

void TLBalloneUnit::toggleHeight()
{
    clearCommands(false);
    // An interrupted move queues its closing look as it goes; the new move comes first.
    m_mainQueue->clear(false, false);
    auto* block = new CommandBlockOR;
    // The look never finishes by itself, so it accompanies the move for as long as that lasts, and
    // the move's end is what completes the block.
    block->addCommand(new AICBalloneLook("stay"))->addCommand(new AICBalloneMove);
    addCommand(block);
}

void TLBalloneUnit::spotForArtillery(bool on)
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    // Without a manager there are no guns to find, and a balloon being deleted must not reach
    // other units.
    if (!manager || isGoing(this)) return;
    const Vector3 p = getPosition();
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(getPlayerId(), false);
    filter.unitType = UnitType::ArtilleryUnit;
    // The area is centred at the raised height whatever the balloon's own height, so a balloon
    // that has come down searches the same area as when it was up.
    filter.setArea(Vector3(p.x, kRaisedHeight, p.z), 6250.0f, false);
    PtrArray guns;
    manager->getUnits(filter, &guns);
    for (int i = 0; i < guns.getCount(); ++i) {
        auto* gun = guns.get<TLBaseUnit>(i);
        // Machine guns of the artillery type are left out both when setting and when clearing.
        if (!gun->hasFlag(kArtilleryMachineGun)) gun->setFlag(kArtilleryZeroIn | UF_ROOT_ONLY, on);
    }
}

// Used for its side effect: with planes in view a raised balloon may come down, and with none a
// landed one goes up. In the other two cases nothing happens. The landed flag changes when a move
// starts, so a balloon still rising counts as raised and can be turned round on the way.
TLBaseUnit* TLBalloneUnit::findNearestEnemy()
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!canAutoAttack() || !m_squad || !manager) return nullptr;
    // Enemy aircraft in the air near the balloon: living planes that are shown (a plane waiting
    // on base is hidden and far away).
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(getPlayerId(), true);
    filter.unitType = UnitType::plane;
    filter.allFlags = UF_VISIBLE;
    filter.noFlags = UF_DEAD;
    filter.setArea(getPosition(), m_squad->getViewRadius(), false);
    const int planes = manager->getUnits(filter);
    if (planes > 0) {
        const CVar* chance = CVar_Find("d_ProbToBalloneDown");
        // A number is drawn only for a raised balloon. With the fallback of 0.01 it takes about a
        // hundred checks on average before it comes down.
        if (!isLanded() && RandomTable::nextFloat() <= (chance ? chance->getFloat() : 0.01f)) toggleHeight();
    } else if (isLanded()) {
        toggleHeight();
    }
    return nullptr;
}

bool TLBalloneUnit::update()
{
    PROFILE_SCOPE("TLBalloneUnit::update");
    // A dead balloon skips the base update and gets no new look.
    if (hasFlag(UF_DEAD)) return true;
    // An empty queue is filled with the look that fits the present state, so the balloon does not
    // stay without an animation.
    if (m_mainQueue->isEmpty()) addCommand(new AICBalloneLook(isLanded() ? "stay" : "binocular"));
    return TLBaseUnit::update();
}

bool TLBalloneUnit::die(bool)
{
    // The explosion is placed 130 above the balloon's position and is requested before the base
    // class handles the death. The argument is ignored; the base is always told true.
    if (AirWeaponFace* weapons = AirWeaponFace::get())
        weapons->requestExplosion("DeadTank", getPosition() + Vector3(0.0f, 130.0f, 0.0f));
    return TLBaseUnit::die(true);
}

void TLBalloneUnit::setPosition(const Vector3& position)
{
    Vector3 p = position;
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
        bool found = false;
        const float ground = physics->getGroundHeight(p, &found);
        // Only a height below a ground that was really found is corrected, so without a result the
        // wanted position stands.
        if (found && p.y < ground) p.y = ground;
    }
    TLBaseUnit::setPosition(p);
}

Vector3 TLBalloneUnit::getSize() const
{
    // Shared by all balloons and measured once, from the first body that yields a box. Zero means
    // not measured yet, so callers get zero until then.
    static Vector3 size(0.0f, 0.0f, 0.0f);
    if (size == Vector3::ZERO && m_physicsBody) {
        Vector3 lo, hi;
        if (m_physicsBody->getBoundingBox(lo, hi)) size = hi - lo;
    }
    return size;
}

void TLBalloneUnit::createPhysics(const OIP::IAttribute*)
{
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    // An existing body is kept, so a repeated call creates no second one.
    if (!physics || m_physicsBody) return;
    m_physicsBody = physics->createPhysicObject("test\\Ballone", "", Vector3::ZERO, Matrix3::identity(), 0);
    if (!m_physicsBody) return;
    // Frozen and kinematic, the body does not drift or fall on its own; updatePhysicsBody puts it
    // where the node is.
    m_physicsBody->setFrozen(true);
    m_physicsBody->setKinematic(true);
    m_physicsBody->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerSoldier);
}

void TLBalloneUnit::updatePhysicsBody()
{
    if (m_physicsBody) m_physicsBody->setPosition(m_node->getWorldPosition());
}

// ---- the squad ----

bool TLBalloneSquad::update()
{
    const bool alive = TLBaseSquad::update();
    // A squad that is gone, a stopped AI or a paused game makes no decision.
    if (alive && !unitenv::isAIStopped() && !unitenv::isPaused()) findEnemyAndAttack();
    return alive;
}

void TLBalloneSquad::findEnemyAndAttack()
{
    const unsigned step = unitenv::stepCounter();
    // A squad with slot 7 checks at steps 23, 53, 83 and so on. The second condition stops a
    // repeated call within the same step, which would give the balloons another chance to toggle.
    if ((step + getStepSlot()) % 30u != 0u || step == m_lastCheck) return;
    m_lastCheck = step;
    // Done before the war AI test, so the enemy lists of the local player's balloons are refreshed
    // even when they do not move by themselves.
    for (int i = 0; i < getUnitCount(); ++i) getUnit(i)->updateEnemyList(nullptr);
    if (getPlayerId() == unitenv::myPlayerId()) {
        // The local player's balloons move by themselves only while its war AI is on.
        const TacticPlayerFace* player = unitenv::player(getPlayerId());
        if (!player || !player->hasWarAI()) return;
    }
    for (int i = 0; i < getUnitCount(); ++i)
        if (auto* balloon = dynamic_cast<TLBalloneUnit*>(getUnit(i))) balloon->findNearestEnemy();
}

// ---- rise and descent ----

void AICBalloneMove::savedFields(unitsave::Fields& f)
{
    f("Up", up)("TargetHeight", targetHeight)("FactorRate", factorRate)("ClimbRate", climbRate);
}

void AICBalloneLook::savedFields(unitsave::Fields& f) { f("Animation", m_animation); }

// Start fixes direction, goal and rates. Removal, whether the move finished or was interrupted,
// updates the artillery and queues the look for the new state.
int AICBalloneMove::onEvent(int event)
{
    TLBalloneUnit* balloon = getTypedUnit();
    if (!balloon) return event == CmdEventStarted ? CmdResultDone : CmdResultRunning;
    if (event == CmdEventRemoving) {
        if (isGoing(balloon)) return CmdResultRunning;
        balloon->spotForArtillery(up);
        if (!balloon->hasFlag(UF_DEAD)) balloon->addCommand(new AICBalloneLook(up ? "binocular" : "stay"));
        return CmdResultRunning;
    }
    // Loaded under way, it knows where it goes already (and the balloon is no longer marked landed).
    if (event != CmdEventStarted || takeResume()) return CmdResultRunning;
    const Vector3 p = balloon->getPosition();
    up = balloon->isLanded();
    targetHeight = up ? TLBalloneUnit::kRaisedHeight : groundUnder(p);
    // Nothing to move. This also keeps the step count below from being zero, by which the view
    // rate is divided.
    if ((up && p.y >= targetHeight) || (!up && p.y <= targetHeight)) return CmdResultDone;
    // Changed at the start of the move, so the balloon counts as raised from the first step up and
    // as landed from the first step down.
    balloon->setFlag(TLBalloneUnit::kLanded | UF_ROOT_ONLY, !up);
    // Negative on the way down, and the rate takes over that sign. From 100 up to 500 it is 200
    // steps and a rate of 0.005 for a factor going from 1 to 2; from 500 down to 100 it is −200
    // and −0.005, so update just adds the rate.
    const float steps = (targetHeight - p.y) / climbRate;
    const float factor = balloon->getSquad() ? balloon->getSquad()->getViewFactor() : 1.0f;
    factorRate = std::fabs((up ? 2.0f : 1.0f) - factor) / steps;
    return CmdResultRunning;
}

int AICBalloneMove::update()
{
    PROFILE_SCOPE("AICBalloneMove::update");
    TLBalloneUnit* balloon = getTypedUnit();
    if (!balloon) return 1;
    const Vector3 p = balloon->getPosition();
    float y = up ? p.y + climbRate : p.y - climbRate;
    bool done = false;
    if ((up && y >= targetHeight) || (!up && y <= targetHeight)) {
        // The last step is cut to the goal: from 499 the balloon would reach 501 and is set to
        // 500.
        y = targetHeight;
        done = true;
    }
    if (TLBaseSquad* squad = balloon->getSquad()) {
        const float factor = squad->getViewFactor();
        // Touched only while the factor is short of its end value, and the clamp keeps rounding
        // from carrying it outside 1 to 2.
        if ((factor > 1.0f && !up) || (factor < 2.0f && up)) squad->setViewFactor(std::clamp(factor + factorRate, 1.0f, 2.0f));
    }
    balloon->setPosition(Vector3(p.x, y, p.z));
    return done ? 1 : 0;
}

int AICBalloneLook::onEvent(int event)
{
    TLBalloneUnit* balloon = getTypedUnit();
    // A loaded look is not skipped as a resumed move is: its animation has to be started again.
    if (event != CmdEventStarted || !balloon) return CmdResultRunning;
    // Any name other than "binocular" plays the stay animation.
    const int type = m_animation == "binocular" ? AnimationType::binocular : AnimationType::stay;
    if (auto* figure = dynamic_cast<Scene::MovableEncodedRO*>(balloon->getRenderObject()))
        figure->play(balloon->getUnitState(), type, -1, 1);
    return CmdResultRunning;
}
