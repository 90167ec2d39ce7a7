/*
 * Turns a firing unit, a weapon and an aim into one shot record. Construction resolves the weapon
 * first and its ammunition through it, and a failed lookup leaves a null pointer that makes
 * isValid answer false. Scattering and lobbing then both work from the stored start and target, so
 * a caller who wants both must scatter first. The shooter is kept as a number and looked up again
 * at each request.
 */
#include "units/weapons/ShotParams.h"

#include "core/diag/LogStream.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "map/TacticHost.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitEnv.h"
#include "units/manager/TLUnitManager.h"
#include "units/weapons/Ballistics.h"
#include "units/weapons/GunsManager.h"


namespace {

// Depth first: each sub-unit is tested before its own children, and the unit passed in is never
// tested itself.
TLBaseUnit* findSubUnitById(TLBaseUnit* unit, uint32_t number)
{
    for (TLBaseUnit* sub : unit->getSubUnits()) {
        if (sub->getUnikalNumber() == number) return sub;
        if (TLBaseUnit* deeper = findSubUnitById(sub, number)) return deeper;
    }
    return nullptr;
}

}  // namespace

ShotModifiers ShotModifiers::of(const TacticPlayerFace* player)
{
    ShotModifiers m;
    if (!player) return m;
    m.present = true;
    m.damage = player->getModifier(ParamsMod::DamageMod);
    m.rateOfFire = player->getModifier(ParamsMod::ROFMod);
    return m;
}

ShotModifiers ShotModifiers::ofUnit(const TLBaseUnit* unit)
{
    return unit ? of(unitenv::player(unit->getPlayerId())) : ShotModifiers();
}

ShotParams::ShotParams(TLBaseUnit* firingUnit, const RecoilRecord* weapon, const Vector3& startPoint,
                       const Vector3& direction, const Vector3& targetPoint, const ShotModifiers& shotModifiers)
    : start(startPoint), target(targetPoint), modifiers(shotModifiers)
{
    if (!weapon) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "ShotParams::ShotParams" << " mRecoilParams == NULL";
        OCC::LogStream::endl(log);
        return;
    }
    recoil = GunsManager::full(weapon);
    if (!recoil) {
        // The prefixes "recoil:" and "ammo:" keep a weapon and an ammunition of the same name from
        // silencing each other's report.
        if (GunsManager::firstReport("recoil:" + weapon->name)) {
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "ShotParams::ShotParams: the weapon \"" << weapon->name << "\" is not in the \"Recoils\" table; it does not fire";
            OCC::LogStream::endl(log);
        }
        return;
    }
    if (firingUnit) {
        TLBaseUnit* root = firingUnit->getRootUnit();
        shooterId = root->getUnikalNumber();
        // Only a gun below the root is recorded, because getRecoilSubUnit searches the root's
        // sub-units and not the root.
        if (firingUnit != root && firingUnit->getUnitType() == UnitType::CannonRecoil)
            recoilSubUnitId = firingUnit->getUnikalNumber();
    }
    if (recoil->ammo.empty()) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "ShotParams::ShotParams" << " ammo empty in recoil " << recoil->name;
        if (firingUnit) {
            TLBaseSquad* squad = firingUnit->getSquad() ? firingUnit->getSquad() : firingUnit->getRootUnit()->getSquad();
            log << " unit:" << (squad ? squad->getName() : std::string());
        }
        OCC::LogStream::endl(log);
        return;
    }
    ammo = GunsManager::getInstance() ? GunsManager::getInstance()->getAmmo(recoil->ammo) : nullptr;
    if (!ammo) {
        // Without its ammunition the shot has no speed, damage or effect: it is not made.
        if (GunsManager::firstReport("ammo:" + recoil->ammo)) {
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "ShotParams::ShotParams: the ammunition \"" << recoil->ammo << "\" of the weapon \"" << recoil->name
                << "\" is not in the \"Ammos\" table; the weapon does not fire";
            OCC::LogStream::endl(log);
        }
        return;
    }
    // A direction of (0, 0, −2) with a "VeloMax" of 300 gives (0, 0, −300).
    velocity = direction.normalizedCopy() * ammo->veloMax;
    exploFxName = ammo->exploFxName;
}

bool ShotParams::isValid() const { return recoil && ammo && recoil->valid && ammo->valid; }

void ShotParams::applyDispersion(float k, const Vector3& spread)
{
    // With precision 0.5 and k 0.8, q is 0.6: a spread of 10 then moves x and z by up to 6 either
    // way, and y by 0 to 6.
    const float q = 1.0f - (recoil ? recoil->precision : 0.0f) * k;
    const float r1 = RandomTable::nextFloat();
    const float r2 = RandomTable::nextFloat();
    const float r3 = RandomTable::nextFloat();
    target.x += q * spread.x * (2.0f * r1 - 1.0f);
    target.y += q * spread.y * r2;
    target.z += q * spread.z * (1.0f - 2.0f * r3);
    // The target must already be moved here; the length on the right is still that of the old
    // velocity, which preserves the speed.
    velocity = (target - start).normalizedCopy() * velocity.length();
}

void ShotParams::aimLob()
{
    // The sum of two unit vectors points halfway between them: a target level with the start gives
    // a 45° throw, one seen 30° above the horizon a 60° throw.
    const Vector3 dir = (Vector3::UNIT_Y + (target - start).normalizedCopy()).normalizedCopy();
    const float speed = BallisticLaunchSpeed(start, target, dir);
    // No lob reaches a target straight above or on the line of the throw: keep the aim already set.
    if (speed < 0.0f) return;
    velocity = dir * speed;
}

TLBaseUnit* ShotParams::getShooter() const
{
    if (!shooterId) return nullptr;
    const TLUnitManager* units = TLUnitManager::getInstance();
    return units ? units->getUnitById(shooterId) : nullptr;
}

TLBaseUnit* ShotParams::getRecoilSubUnit() const
{
    if (!recoilSubUnitId) return nullptr;
    TLBaseUnit* shooter = getShooter();
    // The search starts again from the root shooter, so a gun whose root is gone is not found
    // either.
    return shooter ? findSubUnitById(shooter, recoilSubUnitId) : nullptr;
}
