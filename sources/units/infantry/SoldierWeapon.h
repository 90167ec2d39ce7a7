/** @file SoldierWeapon.h The figures of a squad's weapon that the soldier's fire reads. */
#pragma once

#include <string>

struct RecoilRecord;

namespace infantry {

/**
 * A weapon as the fire command uses it: the record squads hold ("Rounds", "ROF") and the rest of
 * its "Recoils" row ("RoundsPerBurst", "MachineGun", "FXName"): the guns manager's record of that
 * name, else (no guns manager) the row itself read by name from the game parameters.
 */
struct SoldierWeapon {
    int rounds = 0;
    float rateOfFire = 0.0f;  ///< rounds a minute
    int roundsPerBurst = 1;
    bool machineGun = false;
    std::string fxName;
};

/// The figures of the record (its row's columns; missing ones keep the defaults above).
SoldierWeapon weaponFigures(const RecoilRecord& record);

}  // namespace infantry
