/** @file AirWeapons.cpp The aircraft's weapons face over the guns, shot and explosion managers; the gun mounts' fire command. */
#include "units/air/AirWeapons.h"

#include "core/diag/Profiler.h"
#include "core/memory/PtrArray.h"
#include "engine/factory/EnumTables.h"
#include "units/core/UnitEnv.h"
#include "units/weapons/CExploManager.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/ShotParams.h"
#include "units/weapons/TLCannonRecoilUnit.h"

namespace {

/// The weapon sub-units under a mount, at every depth.
void weaponsOf(TLBaseUnit& mount, PtrArray& out)
{
    SubUnitsFilter filter;
    filter.setFlag(SubUnitsFilter::MATCH_TYPE, true);
    filter.unitType = UnitType::CannonRecoil;
    mount.findSubUnits(filter, &out);
}

}  // namespace

bool BattleAirWeapons::isBomb(const std::string& weapon) const
{
    const GunsManager* guns = GunsManager::getInstance();
    const RecoilParams* row = guns ? guns->getRecoil(weapon) : nullptr;
    return row && !row->machineGun;
}

bool BattleAirWeapons::fireShot(const AirShot& shot)
{
    const GunsManager* guns = GunsManager::getInstance();
    CShotManager* shots = CShotManager::getInstance();
    const RecoilParams* weapon = guns ? guns->getRecoil(shot.weapon) : nullptr;
    if (!weapon || !shots) return false;
    // A crash explosion has no shooter: the modifiers are those of the player the plane flew for.
    ShotParams params(shot.shooter, weapon, shot.start, shot.direction, shot.target,
                      ShotModifiers::of(unitenv::player(shot.playerId)));
    if (!(shot.velocity == Vector3::ZERO)) params.velocity = shot.velocity;
    if (!shot.effect.empty()) params.exploFxName = shot.effect;
    return shots->createShot(params);
}

void BattleAirWeapons::requestExplosion(const std::string& name, const Vector3& at)
{
    CExploManager* explosions = CExploManager::getInstance();
    if (!explosions) return;
    ExploParams request;
    request.position = at;
    request.effectName = name;
    explosions->explode(request);
}

AbstractCommand* BattleAirWeapons::makeGunFire() { return new AIPlaneCommands::AICFireGuns; }

void InstallAirWeapons()
{
    static BattleAirWeapons weapons;
    AirWeaponFace::install(&weapons);
}

namespace AIPlaneCommands {

int AICFireGuns::onEvent(int event)
{
    TLBaseUnit* mount = getUnit();
    if (event != CmdEventRemoving || !mount) return CmdResultRunning;
    PtrArray guns;
    weaponsOf(*mount, guns);
    for (int i = 0; i < guns.getCount(); ++i) guns.get<TLBaseUnit>(i)->stopShotSound();
    return CmdResultRunning;
}

int AICFireGuns::update()
{
    PROFILE_SCOPE("plane AICFireGuns::update");
    TLBaseUnit* mount = getUnit();
    if (!mount) return 1;
    PtrArray guns;
    weaponsOf(*mount, guns);
    for (int i = 0; i < guns.getCount(); ++i)
        if (auto* gun = dynamic_cast<TLCannonRecoilUnit*>(guns.get<TLBaseUnit>(i))) {
            // Along the barrel: the plane itself is the aim.
            gun->aimedAtUnit = false;
            gun->fireBurst(Vector3::ZERO);
        }
    return 0;
}

}  // namespace AIPlaneCommands
