/** @file CavalryCharge.cpp The cavalry charge with the sabre, and the set of enemies the charges of a battle have claimed. */
#include "units/cavalry/CavalryCommands.h"

#include "app/media/MediaCenter.h"
#include "core/diag/Profiler.h"
#include "engine/command/CommandBlocks.h"
#include "engine/factory/EnumTables.h"
#include "units/cavalry/TLCavalryUnit.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/SavedFields.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitSelection.h"
#include "units/graphics/TLSkinnedUnit.h"
#include "units/manager/TLUnitManager.h"

#include <memory>
#include <unordered_set>

using namespace cavalryflags;

// ---- the claimed enemies ----

namespace {

/// The claims of one battle: they go with the unit manager that holds the battle's units.
struct ClaimSet {
    const TLUnitManager* manager = nullptr;
    std::unordered_set<uint32_t> units;
};

std::weak_ptr<ClaimSet>& currentClaims()
{
    static std::weak_ptr<ClaimSet> current;
    return current;
}

/// The running battle's claims; made (and tied to the battle's unit manager) when asked to.
std::shared_ptr<ClaimSet> claimsOfBattle(bool make)
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    std::shared_ptr<ClaimSet> claims = currentClaims().lock();
    if (claims && claims->manager == manager) return claims;
    if (!make || !manager) return nullptr;
    claims = std::make_shared<ClaimSet>();
    claims->manager = manager;
    // The manager's listener holds the set: it lives as long as that manager and drops the
    // units the manager deletes, so a charge never names a unit of another battle.
    manager->addUnitGoneListener([claims](TLBaseUnit* unit) { claims->units.erase(unit->getUnikalNumber()); });
    currentClaims() = claims;
    return claims;
}

}  // namespace

namespace cavalrytargets {

bool claim(const TLBaseUnit* unit)
{
    std::shared_ptr<ClaimSet> claims = unit ? claimsOfBattle(true) : nullptr;
    return claims && claims->units.insert(unit->getUnikalNumber()).second;
}

void release(uint32_t unitNumber)
{
    if (std::shared_ptr<ClaimSet> claims = claimsOfBattle(false)) claims->units.erase(unitNumber);
}

bool isClaimed(const TLBaseUnit* unit)
{
    std::shared_ptr<ClaimSet> claims = unit ? claimsOfBattle(false) : nullptr;
    return claims && claims->units.count(unit->getUnikalNumber()) != 0;
}

TLBaseUnit* firstUnclaimed(const TLBaseSquad* squad)
{
    if (!squad) return nullptr;
    std::shared_ptr<ClaimSet> claims = claimsOfBattle(false);
    for (int i = 0; i < squad->getUnitCount(); ++i) {
        TLBaseUnit* unit = squad->getUnit(i);
        if (!unit->hasFlag(UF_DEAD) && !(claims && claims->units.count(unit->getUnikalNumber()))) return unit;
    }
    return nullptr;
}

int count()
{
    std::shared_ptr<ClaimSet> claims = claimsOfBattle(false);
    return claims ? int(claims->units.size()) : 0;
}

}  // namespace cavalrytargets

// ---- the charge ----

namespace AICavalryCommands {

namespace {

/// A blow of the sabre: four of these in a row.
DamageInfo sabreDamage(TLBaseUnit* rider)
{
    DamageInfo d;
    d.attacker = rider;
    d.healthDamage = 1000.0f;
    d.armourDamage = 1000.0f;
    d.kind = 5;
    return d;
}

bool isSelectedLeader(const TLBaseUnit& unit)
{
    TLBaseSquad* squad = unit.getSquad();
    return unit.hasFlag(UF_SELECTED) && squad && squad->getLeader(false) == &unit;
}

}  // namespace

AICAttack::AICAttack(TLBaseSquad* squad) : targetSquad(squad ? squad->getUnikalNumber() : 0) {}

AICAttack::~AICAttack() { releaseTarget(); }

void AICAttack::savedFields(unitsave::Fields& f)
{
    if (f.pass() == unitsave::Fields::Save && !isLoadPending()) {
        const TLBaseSquad* squad = getTargetSquad();
        // A target squad that is gone (or out of the save) is written as gone, as it was loaded: not as none.
        loadedSquadUnit = squad && squad->getUnitCount() > 0 ? squad->getUnit(0)->getUnikalNumber() : targetSquad ? unitsave::kGoneUnit : 0;
    }
    f.unit("TargetUnit", targetUnit).unit("TargetSquadUnit", loadedSquadUnit).dropSteps();
}

void AICAttack::afterBattleLoaded()
{
    AICommand::afterBattleLoaded();
    TLUnitManager* manager = TLUnitManager::getInstance();
    const TLBaseUnit* member = manager && loadedSquadUnit ? manager->getUnitById(loadedSquadUnit) : nullptr;
    const TLBaseSquad* squad = member ? member->getSquad() : nullptr;
    // A squad the save no longer held stays gone (no squad has that number), so the next save writes it so again.
    targetSquad = squad ? squad->getUnikalNumber() : loadedSquadUnit ? unitsave::kGoneUnit : 0;
    // The loaded charge claims its enemy again; one that is gone (or claimed by now) ends the charge at its start.
    if (TLBaseUnit* enemy = getTargetUnit(); enemy && !cavalrytargets::claim(enemy)) targetUnit = 0;
}

TLBaseSquad* AICAttack::getTargetSquad() const
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    return manager && targetSquad ? manager->getSquadById(targetSquad) : nullptr;
}

TLBaseUnit* AICAttack::getTargetUnit() const
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    return manager && targetUnit ? manager->getUnitById(targetUnit) : nullptr;
}

void AICAttack::releaseTarget()
{
    if (targetUnit) cavalrytargets::release(targetUnit);
}

int AICAttack::onEvent(int event)
{
    TLSkinnedUnit* rider = getTypedUnit();
    // A loaded charge names the saved battle's units until the battle is loaded, and claims its enemy then.
    if (event == CmdEventAdded && isLoadPending()) return CmdResultRunning;
    if (event == CmdEventAdded) {
        TLBaseSquad* squad = getTargetSquad();
        TLBaseUnit* enemy = cavalrytargets::firstUnclaimed(squad);
        if (!squad || !enemy || !rider || !rider->canAttack(enemy)) return CmdResultDone;
        if (!cavalrytargets::claim(enemy)) return CmdResultDone;
        targetUnit = enemy->getUnikalNumber();
        return CmdResultRunning;
    }
    if (event == CmdEventStarted) {
        TLBaseUnit* enemy = getTargetUnit();
        if (rider && enemy && isSelectedLeader(*rider))
            if (TLBaseUnit::UnitSelection* marker = rider->getSelection()) marker->setTargetSquad(enemy->getSquad());
        if (rider) rider->setFlag(UF_IN_ATTACK, true);
        if (!enemy || enemy->hasFlag(UF_DEAD)) {
            releaseTarget();
            targetUnit = 0;
            return CmdResultDone;
        }
        getQueue(true)->clear(false, false);
        return CmdResultRunning;
    }
    if (event == CmdEventRemoving) {
        releaseTarget();
        if (rider) {
            rider->setFlag(UF_IN_ATTACK, false);
            if (TLBaseSquad* squad = rider->getSquad()) {
                int charging = 0;
                for (int i = 0; i < squad->getUnitCount(); ++i) charging += squad->getUnit(i)->getMainQueue()->isExecuting("AICAttack");
                if (charging == 0) squad->setTargetSquad(nullptr, false);
            }
            if (TLBaseUnit::UnitSelection* marker = rider->getSelection()) marker->setTargetSquad(nullptr);
        }
    }
    return CmdResultRunning;
}

int AICAttack::update()
{
    PROFILE_SCOPE("cavalry AICAttack::update");
    TLSkinnedUnit* rider = getTypedUnit();
    if (!rider) return 1;
    AbstractCmdQueue* sub = getQueue(true);
    if (sub->isEmpty() || restart) {
        restart = false;
        sub->clear(false, false);
        using Near = CmdCallFunction1<AICAttack, float>;
        using Dead = CmdCallFunction1<AICAttack, bool>;
        using Step = CmdCallFunction0<AICAttack>;
        // Approach: gallop after the enemy until near its squad, or until it has died.
        auto* approach = new CommandBlockOR;
        approach->addCommand(new Near(&AICAttack::isNearTarget, this, 60.0f))
            ->addCommand(new Dead(&AICAttack::isTargetDead, this, true))
            ->addCommand(new AICMoveToEx(getTargetUnit(), rider->hasFlag(kMoving), 64.0f, 64.0f, false));
        sub->addCommand(approach);
        // The pass: within 200 of the squad gallop through with the sabre swinging, else start again.
        auto* swing = new CommandBlockAND;
        auto* strike = new CommandBlockSerial;
        strike->addCommand(new AICFrameDelay(15))->addCommand(new Step(&AICAttack::sabreBlow, this));
        swing->addCommand(new AICPlayAnimation(AnimationType::shoot, false, -1, false))->addCommand(strike);
        auto* pass = new CommandBlockOR;
        pass->addCommand(new AICJustMove(rider->getParam(ParamType::RunSpeed)))
            ->addCommand(new Near(&AICAttack::isBlockedAhead, this, 5.0f))
            ->addCommand(swing);
        auto* inReach = new CommandIF(new Near(&AICAttack::isNearTarget, this, 200.0f), pass, new Step(&AICAttack::requestRestart, this));
        sub->addCommand(new CommandIF(new Dead(&AICAttack::isTargetDead, this, false), inReach, nullptr));
        // The second blow, unless the charge starts again.
        sub->addCommand(new CommandIF(new Step(&AICAttack::isRestartRequested, this), new CommandBlockSerial,
                                      new Step(&AICAttack::sabreBlow, this)));
        // Ride on and rein in where there is room ahead.
        auto* rideOn = new CommandBlockOR;
        rideOn->addCommand(new AICJustMove(rider->getParam(ParamType::RunSpeed)))
            ->addCommand(new AICPlayAnimation(AnimationType::run, true, -1, false))
            ->addCommand(new AICFrameDelay(60));
        auto* reinIn = new CommandBlockOR;
        reinIn->addCommand(new AICJustMove(rider->getParam(ParamType::Speed)))
            ->addCommand(new AICPlayAnimation(AnimationType::run_to_stay, false, -1, false));
        auto* away = new CommandBlockSerial;
        away->addCommand(rideOn)->addCommand(reinIn);
        sub->addCommand(new CommandIF(new Step(&AICAttack::isFreeAhead, this), away, nullptr));
    }
    sub->update();
    return sub->isEmpty() ? 1 : 0;
}

bool AICAttack::isNearTarget(float distance)
{
    const TLBaseUnit* rider = getUnit();
    TLBaseSquad* squad = getTargetSquad();
    // No squad left to reach: as good as there.
    if (!rider || !squad) return true;
    return (rider->getPosition() - squad->calcCenter(true)).squaredLength() < distance * distance;
}

bool AICAttack::isTargetDead(bool expected)
{
    const TLBaseUnit* enemy = getTargetUnit();
    const bool dead = !enemy || enemy->hasFlag(UF_DEAD);
    return dead == expected;
}

bool AICAttack::isBlockedAhead(float distance)
{
    const TLBaseUnit* rider = getUnit();
    const TacticUnitHost* host = TacticUnitHost::get();
    if (!rider || !host) return false;
    const Vector3 ahead = rider->getPosition() + rider->getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f)) * distance;
    return !host->isPassable(ahead, *rider);
}

bool AICAttack::isFreeAhead() { return !isBlockedAhead(100.0f); }

bool AICAttack::sabreBlow()
{
    TLBaseUnit* enemy = getTargetUnit();
    if (!enemy || enemy->hasFlag(UF_DEAD)) return true;
    if (enemy->getUnitType() == UnitType::soldier) {
        // He falls as a running man.
        enemy->setSpeed(enemy->getParam(ParamType::RunSpeed));
        enemy->setFlag(UF_SOLDIER_ALWAYS_RUN | UF_ROOT_ONLY, true);
    }
    TLBaseUnit* rider = getUnit();
    // The cut is heard where it falls: the rider's shot sound.
    if (MediaCenter* media = MediaCenter::getInstance())
        if (rider && !rider->getShotSoundFx().main.empty()) media->playSound3D(rider->getShotSoundFx().main, enemy->getPosition(), false, 1, 1.0f);
    const DamageInfo blow = sabreDamage(rider);
    for (int i = 0; i < 4; ++i) enemy->hit(blow);
    return true;
}

bool AICAttack::requestRestart()
{
    restart = true;
    return true;
}

bool AICAttack::isRestartRequested() { return restart; }

}  // namespace AICavalryCommands
