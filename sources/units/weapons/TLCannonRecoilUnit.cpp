/*
 * Fires a gun's shots: checks the rate of fire and the ammunition, picks a muzzle, finds a launch
 * velocity, hands the shot over, then plays sound and flash. The step update advances the timer
 * that fireShot compares and resets. fireBurst sets the aim direction that fireShot and the
 * velocity search read, so a direct fireShot reuses the last one. A gun without a weapon record
 * reports its shots as done, so commands waiting on it still end.
 */
#include "units/weapons/TLCannonRecoilUnit.h"

#include "app/media/MediaCenter.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/Quaternion.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "map/TacticHost.h"
#include "render/device/MovableNode.h"
#include "render/scene/SceneManager.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitCVars.h"
#include "units/core/UnitRows.h"
#include "units/weapons/Ballistics.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/ShotParams.h"
#include "units/weapons/WeaponCVars.h"
#include "world/particles/ParticleSystem.h"

#include <cmath>

namespace {

SubUnitsFilter effectUnits()
{
    SubUnitsFilter filter;
    filter.unitType = UnitType::EffectUnit;
    filter.setFlag(SubUnitsFilter::MATCH_TYPE, true);
    return filter;
}

Vector3 worldPositionOf(TLBaseUnit* unit)
{
    MovableNode* node = unit->getSceneNode();
    return node ? node->getWorldPosition() : unit->getPosition();
}

Quaternion worldOrientationOf(TLBaseUnit* unit)
{
    MovableNode* node = unit->getSceneNode();
    return node ? node->getWorldOrientation() : unit->getRotation();
}

}  // namespace

TLCannonRecoilUnit::TLCannonRecoilUnit() { setUnitType(UnitType::CannonRecoil); }

TLCannonRecoilUnit::~TLCannonRecoilUnit() = default;

void TLCannonRecoilUnit::init(const OIP::IAttribute* description)
{
    TLBaseUnit::init(description);
    const OIP::IAttribute* row = getParamTable();
    // The parameter row's name is also the weapon's name in the guns manager; without a row the
    // name is empty and no lookup is made.
    const std::string name = row ? row->name().c_str() : "";
    const GunsManager* guns = GunsManager::getInstance();
    m_weapon = !name.empty() && guns ? guns->getRecoil(name) : nullptr;
    if (!m_weapon) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "None GunParams in recoilUnit: " << name;
        OCC::LogStream::endl(log);
    }
    const std::string role = unitrow::getStringOr(description, "PlayerWeaponType");
    m_playerWeaponType = role.empty() ? -1 : GetEnumTable("PlayerWeaponType").getValue(role.c_str());
    if (m_playerWeaponType != -1) setFlag(FLAG_HAS_WEAPON_ROLE | UF_ROOT_ONLY, true);
}

bool TLCannonRecoilUnit::canAttack(TLBaseUnit* target) const
{
    // The order of the tests matters: an artillery unit is decided by its crew alone, before the
    // rule that keeps machine guns off tanks and anti-aircraft guns.
    if (!target) return true;
    if (target->isNotToBeAttacked()) return false;
    const int rootType = const_cast<TLCannonRecoilUnit*>(this)->getRootUnit()->getUnitType();
    const int type = target->getUnitType();
    if (type == UnitType::ballone && rootType != UnitType::plane && rootType != UnitType::AAGun) return false;
    if (type == UnitType::ArtilleryUnit) return target->hasCrew();
    if (m_weapon && m_weapon->machineGun && (type == UnitType::tank || type == UnitType::AAGun)) return false;
    return true;
}

bool TLCannonRecoilUnit::update()
{
    m_timeSinceShot += unitenv::stepTime();
    return TLBaseUnit::update();
}

float TLCannonRecoilUnit::getRofModifier()
{
    // 0 means not read yet. The value 1 is stored before the player is asked, so a missing player
    // or a refused modifier is remembered too, and later changes of the modifier do not reach this
    // gun.
    if (m_rofModifier != 0.0f) return m_rofModifier;
    m_rofModifier = 1.0f;
    if (const TacticPlayerFace* player = unitenv::player(getPlayerId())) {
        const float m = player->getModifier(ParamsMod::ROFMod);
        // A factor of 0 or less would stop the gun for ever: such a modifier is not applied.
        if (std::isfinite(m) && m > 0.0f) m_rofModifier = m;
    }
    return m_rofModifier;
}

bool TLCannonRecoilUnit::isMachineGunRow() const
{
    const OIP::IAttribute* row = getParamTable();
    return row && unitrow::numberOf(row->findChild("MachineGun"), 0.0f, true) != 0.0f;
}

// Without a random tube the result is never null, as the gun stands in for a missing effect
// sub-unit. `none` becomes true only when a random tube is asked for and there is none.
TLBaseUnit* TLCannonRecoilUnit::muzzle(bool randomTube, bool& none) const
{
    none = false;
    if (!randomTube) {
        TLBaseUnit* first = findSubUnits(effectUnits());
        return first ? first : const_cast<TLCannonRecoilUnit*>(this);
    }
    PtrArray tubes;
    findSubUnits(effectUnits(), &tubes);
    if (tubes.getCount() == 0) {
        none = true;
        return nullptr;
    }
    return tubes.get<TLBaseUnit>(RandomTable::nextInt() % tubes.getCount());
}

bool TLCannonRecoilUnit::fireBurst(const Vector3& point)
{
    const int burst = m_weapon ? m_weapon->roundsPerBurst : 0;
    // With 3 rounds per burst, three successful calls count up to 3 and the fourth only resets the
    // count, without firing. A weapon with 0 rounds per burst takes this branch at every call.
    if (!m_weapon || m_shotsInBurst >= burst) {
        m_shotsInBurst = 0;
        return true;
    }
    bool none = false;
    // Must precede fireShot, which reads this direction. It is measured from the first effect
    // sub-unit, even when the shot then leaves from a random tube.
    m_aimDirection = (point - worldPositionOf(muzzle(false, none))).normalizedCopy();
    const bool ok = fireShot(point);
    // A wait for the rate of fire leaves the count alone; a try without ammunition answers true
    // and counts as a shot.
    if (ok) ++m_shotsInBurst;
    return ok;
}

// Searches in two passes: first a fitting speed for each fixed elevation, then a fitting elevation
// for each fixed speed. The caller must have checked m_weapon.
Vector3 TLCannonRecoilUnit::aimedVelocity(const Vector3& start, const Vector3& point)
{
    const AmmoParams* ammo = GunsManager::getInstance() ? GunsManager::getInstance()->getAmmo(m_weapon->ammo) : nullptr;
    const float maxSpeed = ammo ? ammo->veloMax : 0.0f;
    const float minSpeed = ammo ? ammo->getMinVelocity() : 0.0f;
    const float lo = m_weapon->getMinYAngle(), hi = m_weapon->getMaxYAngle();
    // Clearing the flag makes each reported ground hit raise the step once, by 2 up to 10, where
    // only the highest elevation is left to the first pass.
    if (weaponcvars::d_useChangeAngleIfShotTerrain->getBool() && lastShotHitGround && m_elevationStep < 10) {
        m_elevationStep += 2;
        lastShotHitGround = false;
    }
    // The direct solution: the speed along each of the elevations from the current step up.
    const Vector3 axis = m_aimDirection.crossProduct(Vector3::UNIT_Y).normalizedCopy();
    // With limits 0 and 0.5 radians, step 4 starts the search at 0.2 radians. The first elevation
    // whose speed lies within the ammunition's range wins.
    for (int i = std::max(0, m_elevationStep); i <= 10; ++i) {
        const float t = float(i) * 0.1f;
        const float elevation = lo * (1.0f - t) + hi * t;
        Vector3 direction = m_aimDirection;
        // An aim straight up or down has no sideways axis to turn about, so it is used unturned.
        if (axis.squaredLength() > 0.5f) {
            Quaternion q;
            q.fromAngleAxis(elevation, axis);
            direction = q.rotate(m_aimDirection);
        }
        const float v = ballisticSpeedForDirection(start, point, direction);
        if (v >= minSpeed && v <= maxSpeed) return direction * v;
    }
    // Else the elevation for each speed from the fastest down, with the window turned by the vehicle's pitch.
    const Vector3 forward = worldOrientationOf(getRootUnit()).rotate(Vector3(0.0f, 0.0f, -1.0f));
    // The weapon's angle limits are relative to the vehicle, the solver's to the world: with the
    // nose 0.1 radians up, a window of 0 to 0.5 becomes 0.1 to 0.6.
    const float pitch = std::atan2(forward.y, std::sqrt(forward.x * forward.x + forward.z * forward.z));
    for (int i = 0; i <= 10; ++i) {
        const float t = float(i) * 0.1f;
        // Speeds of 300 and 100 give 200 at the middle step, i = 5.
        const float speed = maxSpeed * (1.0f - t) + minSpeed * t;
        const Vector3 v = ballisticVelocityForSpeed(start, point, speed, lo + pitch, hi + pitch);
        // The zero vector is the solver's answer for no solution at this speed.
        if (!(v == Vector3::ZERO)) return v;
    }
    // Neither pass found an arc: the shot leaves along the aim line at the lowest speed and may
    // miss the point.
    return m_aimDirection * minSpeed;
}

bool TLCannonRecoilUnit::fireShot(const Vector3& point)
{
    if (!m_weapon) return true;
    // "ROF" counts shots per minute: 120 with modifier 1 means a wait of 0.5 seconds, with
    // modifier 2 a wait of 0.25. A rate of 0 skips the wait and the division.
    if (m_weapon->rateOfFire != 0.0f && m_timeSinceShot <= 60.0f / (getRofModifier() * m_weapon->rateOfFire)) return false;
    // Reset before the ammunition is checked, so a gun with an empty squad also waits out its
    // interval before the next try.
    m_timeSinceShot = 0.0f;

    TLBaseUnit* root = getRootUnit();
    const bool machineGun = isMachineGunRow();
    const TLBaseSquad* squad = root->getSquad();
    // Machine guns draw on rounds, other guns on shells. A root without a squad counts as empty,
    // unless infinite ammunition is switched on.
    if (!squad || !(machineGun ? squad->hasRounds() : squad->hasShells())) {
        if (!unitcvars::ai_tlInfiniteAmmo->getBool()) return true;
    }

    bool none = false;
    TLBaseUnit* from = muzzle(unitrow::getStringOr(root->getParamTable(), "Type") == "reactiv_artillery", none);
    if (none) return true;
    const Vector3 start = worldPositionOf(from);
    // Passing the gun itself lets the record credit the root unit and still remember which gun
    // fired. The velocity set here is replaced below whenever the ammunition is known.
    ShotParams params(this, m_weapon, start, m_aimDirection, point, ShotModifiers::ofUnit(this));
    if (params.ammo) {
        if (!(point == Vector3::ZERO)) {
            params.velocity = aimedVelocity(start, point);
        } else {
            // No aim point: along the barrel, a machine gun scattered by a small angle.
            const float speed = (params.ammo->getMinVelocity() + params.ammo->veloMax) * 0.5f;
            // The barrel points along the muzzle's local −Z axis; m_aimDirection plays no part
            // here. The scattered direction is normalised again so that the speed stays exact.
            Vector3 barrel = worldOrientationOf(from).rotate(Vector3(0.0f, 0.0f, -1.0f));
            if (m_weapon->machineGun) barrel = barrel.randomDeviant(weaponcvars::d_deviantAngle->getFloat()).normalizedCopy();
            params.velocity = barrel * speed;
        }
    }
    // Sound and flash follow whether or not the shot manager accepts the shot.
    if (CShotManager* shots = CShotManager::getInstance()) shots->createShot(params);
    playShotSound();
    if (root->hasFlag(UF_VISIBLE)) showMuzzleFlash(from);
    return true;
}

void TLCannonRecoilUnit::playShotSound()
{
    if (getShotSoundInstance() != -1) return;  // a machine gun's loop is running
    MediaCenter* media = MediaCenter::getInstance();
    const std::string& file = getShotSoundFx().main;
    if (!media || file.empty() || file == "error") return;
    const bool loop = isMachineGunRow();
    const int handle = media->playSound3D(file, getRootUnit()->getPosition(), loop, 1, 1.0f);
    // Only a loop's handle is kept. Single sounds leave it at −1, so the next shot plays its own.
    if (loop) setShotSoundInstance(handle);
}

void TLCannonRecoilUnit::showMuzzleFlash(TLBaseUnit* muzzleUnit)
{
    CSceneManager* scene = unitenv::sceneManager();
    // m_weapon is read unchecked: call this only after fireShot's test for a weapon.
    if (!scene || m_weapon->fxName.empty()) return;
    auto* flash = dynamic_cast<AdvParticleSystem*>(scene->createParticleSystem(m_weapon->fxName));
    MovableNode* node = flash ? flash->getNode() : nullptr;
    if (!node) return;
    // The flash is placed once, where the muzzle is now; nothing here makes it follow a moving
    // gun.
    node->setPosition(worldPositionOf(muzzleUnit));
    node->setOrientation(worldOrientationOf(muzzleUnit));
}

namespace AICannonRecoilCommands {

// A machine gun's sound loops until it is stopped, so removing the command has to end it.
int AICShootBurst::onEvent(int event)
{
    if (event == CmdEventRemoving)
        if (TLCannonRecoilUnit* gun = getTypedUnit()) gun->stopShotSound();
    return CmdResultRunning;
}

int AICShootBurst::update()
{
    PROFILE_SCOPE("can rec AICShootBurst::update");
    TLCannonRecoilUnit* gun = getTypedUnit();
    // A gun that no longer exists ends the command as well; otherwise it runs, one fireBurst per
    // step, until that answers true.
    return !gun || gun->fireBurst(m_point) ? 1 : 0;
}

void AICShootBurst::save(const AttrHolder& attr)
{
    AIUnitCommand<TLCannonRecoilUnit>::save(attr);
    AttrHolder point = attr.getObjectAttribute("Point", true);
    point.getFloatAttribute("X", true)->setValue(double(m_point.x));
    point.getFloatAttribute("Y", true)->setValue(double(m_point.y));
    point.getFloatAttribute("Z", true)->setValue(double(m_point.z));
}

// A coordinate that was not saved reads as 0. With all three absent the point is the zero vector,
// which fireShot takes as firing along the barrel.
bool AICShootBurst::load(const AttrHolder& attr)
{
    if (!AIUnitCommand<TLCannonRecoilUnit>::load(attr)) return false;
    const AttrHolder point = attr.getObjectAttribute("Point", false);
    auto coordinate = [&point](const char* name) {
        const Attr::FloatPtr v = point.getFloatAttribute(name, false);
        return v ? float(v->getValue()) : 0.0f;
    };
    m_point = Vector3(coordinate("X"), coordinate("Y"), coordinate("Z"));
    return true;
}

}  // namespace AICannonRecoilCommands
