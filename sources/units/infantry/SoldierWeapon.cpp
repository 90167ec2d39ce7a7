/*
 * Gathers the figures of one weapon: the rounds and rate of fire are copied from the record given,
 * and the rest comes from the guns manager or, failing that, from the game parameters.
 */
#include "units/infantry/SoldierWeapon.h"

#include "app/GameParams.h"
#include "core/attr/OIPAttribute.h"
#include "units/core/RecoilRecord.h"
#include "units/core/UnitRows.h"
#include "units/weapons/GunsManager.h"

namespace infantry {

SoldierWeapon weaponFigures(const RecoilRecord& record)
{
    SoldierWeapon w;
    w.rounds = record.rounds;
    w.rateOfFire = record.rateOfFire;
    if (const RecoilParams* weapon = GunsManager::full(&record)) {
        w.roundsPerBurst = weapon->roundsPerBurst;
        w.machineGun = weapon->machineGun;
        w.fxName = weapon->fxName;
    } else if (const OIP::IAttribute* row = GetGameParam("Recoils", record.name)) {
        w.roundsPerBurst = int(unitrow::numberOf(row->findChild("RoundsPerBurst"), 1.0f));
        w.machineGun = unitrow::numberOf(row->findChild("MachineGun"), 0.0f, true) != 0.0f;
        w.fxName = unitrow::getStringOr(row, "FXName");
    }
    // If neither source knows the weapon, the rest keeps its defaults, such as one round per
    // burst.
    return w;
}

}  // namespace infantry
