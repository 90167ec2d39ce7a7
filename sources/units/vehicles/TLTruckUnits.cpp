/** @file TLTruckUnits.cpp The trucks: never attacking, or firing volleys at aircraft only. */
#include "units/vehicles/TLTruckUnits.h"

#include "core/config/CVar.h"
#include "engine/factory/EnumTables.h"
#include "core/diag/Profiler.h"
#include "render/device/MovableNode.h"
#include "units/commands/SavedFields.h"
#include "units/core/UnitPoint.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TLCannonUnit.h"
#include "units/vehicles/VehicleCVars.h"

namespace vehicles {

// The flag read is the target squad's own UF_DEAD, not that of its units. A truck without a squad,
// or a squad without a target, is left as it is.
void forgetDeadTargetSquad(TLBaseUnit& truck)
{
    TLBaseSquad* squad = truck.getSquad();
    if (squad && squad->getTargetSquad() && squad->getTargetSquad()->hasFlag(UF_DEAD)) squad->setTargetSquad(nullptr, false);
}

}  // namespace vehicles

// ---- the supply truck ----

TLTruckUnit::TLTruckUnit() { setUnitType(UnitType::supply); }

// Resetting the queue here means that whatever its teardown calls on the unit still meets a
// complete truck. In a base destructor the virtual calls would already resolve to the base's
// versions.
TLTruckUnit::~TLTruckUnit() { m_mainQueue.reset(); }

bool TLTruckUnit::update()
{
    vehicles::forgetDeadTargetSquad(*this);
    return TLTankUnit::update();
}

// ---- the anti-aircraft truck ----

TLAAGunTruck::TLAAGunTruck() { setUnitType(UnitType::AAGun); }

TLAAGunTruck::~TLAAGunTruck() { m_mainQueue.reset(); }

bool TLAAGunTruck::canAttack(TLBaseUnit* unit) const
{
    if (!unit || unit->isNotToBeAttacked()) return false;
    const int type = unit->getUnitType();
    return (type == UnitType::plane || type == UnitType::ballone) && !unit->hasFlag(UF_DEAD) && unit->hasFlag(UF_VISIBLE);
}

// Any order that names a unit must pass canAttack first, so one naming a ground unit is refused
// here and does not reach the tank's handling.
bool TLAAGunTruck::executeOrder(TLTarget& target)
{
    TLBaseUnit* u = firstTargetUnit(target);
    if (u) {
        // Only a hidden unit also makes the squad drop its target; the other refusals leave it in
        // place.
        if (!u->hasFlag(UF_VISIBLE)) {
            if (m_squad) m_squad->setTargetSquad(nullptr, false);
            return false;
        }
        if (!canAttack(u)) return false;
    }
    if (target.hasFlag(TGT_ATTACK_POINT)) return false;
    if (target.hasFlag(TGT_UNITS | TGT_ATTACK_FLAG_800) && u && !u->hasFlag(UF_DEAD)) {
        m_mainQueue->addCommand(new AAGunCommands::AICInAttack(target));
        return true;
    }
    return TLTankUnit::executeOrder(target);
}

bool TLAAGunTruck::update()
{
    vehicles::forgetDeadTargetSquad(*this);
    return TLTankUnit::update();
}

// ---- the volley ----

namespace AAGunCommands {

// The aim is worked out once, here, and does not follow the aircraft afterwards. Local -Z is the
// nose: an unrotated plane at (100, 50, 0) with a lead of 80 gives (100, 50, -80). With neither a
// point nor a unit the aim stays zero, and AICJustFire then picks its own.
AICInAttack::AICInAttack(const TLTarget& target)
{
    if (target.hasFlag(TGT_ATTACK_POINT)) {
        m_aimPoint = target.point;
    } else if (TLBaseUnit* s = TLTankUnit::firstTargetUnit(target)) {
        const Vector3 nose = s->getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f));
        m_aimPoint = s->getPosition() + nose * vehiclecvars::d_advAAFire->getFloat();
    }
}

void AICInAttack::save(const AttrHolder& attr)
{
    AICommand::save(attr);
    unitsave::dropSteps(attr);
    unitsave::putPoint(attr, "AimPoint", m_aimPoint);
}

bool AICInAttack::load(const AttrHolder& attr)
{
    if (!AICommand::load(attr)) return false;
    m_aimPoint = unitsave::takePoint(attr, "AimPoint");
    return true;
}

int AICInAttack::onEvent(int event)
{
    if (event == CmdEventStarted) {
        AbstractCmdQueue* volley = getQueue(true);
        volley->clear(false, false);
        volley->addCommand(new AICJustFire(m_aimPoint));
    }
    return CmdResultRunning;
}

int AICInAttack::update()
{
    PROFILE_SCOPE("aa AICInAttack::update");
    AbstractCmdQueue* volley = getQueue(true);
    volley->update();
    // The mounts turn and fire from their own queues, so the attack ends once the shots are handed
    // out, not once they are fired.
    return volley->isEmpty() ? 1 : 0;
}

void AICJustFire::savedFields(unitsave::Fields& f) { f("AimPoint", m_aimPoint); }

int AICJustFire::onEvent(int event)
{
    if (event != CmdEventStarted) return CmdResultRunning;
    TLBaseUnit* truck = getUnit();
    if (!truck) return CmdResultRunning;
    std::vector<TLCannonUnit*> mounts;
    vehicles::collectMounts(*truck, mounts);
    for (TLCannonUnit* mount : mounts) {
        mount->getMainQueue()->clear(false, false);
        if (!isZeroPoint(m_aimPoint)) {
            mount->addCommand(new AICannonCommands::AICRotateTo(m_aimPoint));
            mount->addCommand(new AICannonCommands::AICFire(m_aimPoint, false, false));
            continue;
        }
        std::vector<TLBaseUnit*> weapons;
        vehicles::collectWeapons(*mount, weapons);
        // A mount without weapons leaves the aim at zero, so the choice passes to the next mount
        // that has one.
        if (weapons.empty()) continue;
        MovableNode* node = weapons.front()->getSceneNode();
        // Writing the member sends the following mounts down the branch above. A weapon at (0, 10,
        // 0) facing -Z gives (0, 10, -300). This mount needs no turn, since its weapon already
        // points there.
        m_aimPoint = node->getWorldPosition() + node->getWorldOrientation().rotate(Vector3(0.0f, 0.0f, -1.0f)) * 300.0f;
        mount->addCommand(new AICannonCommands::AICFire(m_aimPoint, true, false));
    }
    return CmdResultRunning;
}

// The start event has done all the work, so the first update ends the command.
int AICJustFire::update()
{
    PROFILE_SCOPE("aa AICJustFire::update");
    return 1;
}

}  // namespace AAGunCommands
