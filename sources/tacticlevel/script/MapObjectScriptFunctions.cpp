/** @file MapObjectScriptFunctions.cpp The mission script functions of the map's objects: houses, bridges, miscs, explosions, fords and key points. */
#include <string>
#include <vector>

#include "core/memory/PtrArray.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "tacticlevel/script/ScriptFamilies.h"
#include "tacticlevel/script/ScriptLibrary.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/ShotParams.h"

namespace {

/// A test-weapon shot falling from 5 above the point onto it; false when the weapon or the shots are missing.
bool fireTestShotAt(const Vector3& at)
{
    const GunsManager* guns = GunsManager::getInstance();
    CShotManager* shots = CShotManager::getInstance();
    const RecoilParams* weapon = guns ? guns->getRecoil(kTestExplosionWeapon) : nullptr;
    if (!weapon || !shots) return false;
    const ShotParams params(nullptr, weapon, at + Vector3(0.0f, 5.0f, 0.0f), Vector3::ZERO, at, ShotModifiers{});
    return shots->createShot(params);
}

void destroyHouses() { FireDemolitionShots(true, false, false); }
void destroyMiscs() { FireDemolitionShots(false, true, false); }

}  // namespace

int FireDemolitionShots(bool houses, bool miscs, bool units)
{
    // The positions first: a shot may change the lists it was taken from.
    std::vector<Vector3> targets;
    if (houses)
        if (CHouseManager* manager = CHouseManager::getInstance())
            for (const CHouse* house : manager->getHouses()) targets.push_back(house->getPosition());
    if (miscs)
        if (MiscsManager* manager = MiscsManager::getInstance())
            for (const CTacticMapMisc* misc : manager->getMiscs()) targets.push_back(misc->getPosition());
    if (units)
        if (TLUnitManager* manager = TLUnitManager::getInstance()) {
            PtrArray all;
            manager->getUnits(FILTER_UNITS_SQUADS(), &all);
            for (int i = 0; i < all.getCount(); ++i) targets.push_back(all.get<TLBaseUnit>(i)->getPosition());
        }
    int fired = 0;
    for (const Vector3& at : targets) fired += fireTestShotAt(at) ? 1 : 0;
    return fired;
}

MISSION_SCRIPT_FUNCTION(destroy_houses, destroyHouses)
MISSION_SCRIPT_FUNCTION(destroy_miscs, destroyMiscs)

bool MapObjectScriptFunctionsRegistered()
{
    return ScriptFuncNamespacedestroy_houses::registered && ScriptFuncNamespacedestroy_miscs::registered;
}
