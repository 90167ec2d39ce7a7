/*
 * Carries out an explosion from a single request and keeps no state between calls apart from a
 * file name. explode() measures the height of the burst above the ground, which decides the
 * default effect and whether a crater is possible, then runs shake, effect, crater, sound and
 * damage in that order. applyDamage() can also be called alone; it hurts units one by one with a
 * falloff and then passes one random strength on to houses, misc objects and physics bodies. The
 * source unit's type and player decide who is spared.
 */
#include "units/weapons/CExploManager.h"

#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/maths/Matrix.h"
#include "core/maths/Quaternion.h"
#include "core/maths/RandomTable.h"
#include "core/memory/PtrArray.h"
#include "engine/factory/EnumTables.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "map/trees/TreeContainer.h"
#include "physics/game/PhysicManager.h"
#include "render/camera/Camera.h"
#include "render/device/MovableNode.h"
#include "render/scene/SceneManager.h"
#include "units/core/DamageInfo.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitEnv.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/weapons/WeaponCVars.h"
#include "world/Landscape.h"
#include "world/decals/DecalManager.h"
#include "world/particles/ParticleSystem.h"

#include <cmath>

namespace {

// Ground lower than this counts as water, which rules out a crater.
constexpr float kWaterLevel = 50.0f;
constexpr float kNearGround = 30.0f;
constexpr float kTwoPi = 6.2831853f;

/// Makes the named effect in the level's scene and places it; null when it cannot be made.
AdvParticleSystem* startEffect(const std::string& name, const Vector3& position)
{
    CSceneManager* scene = unitenv::sceneManager();
    if (!scene || name.empty()) return nullptr;
    auto* system = dynamic_cast<AdvParticleSystem*>(scene->createParticleSystem(name));
    MovableNode* node = system ? system->getNode() : nullptr;
    if (!node) return nullptr;
    node->setPosition(position);
    return system;
}

void shakeCamera(const ExploParams& p)
{
    CSceneManager* scene = unitenv::sceneManager();
    CGameCamera* camera = scene ? scene->getCamera() : nullptr;
    if (!camera) return;
    CameraAffector* shaker = camera->createAffector("CameraSplineShaker");
    if (!shaker) return;  // five affectors already run
    CameraAffectorParams shake;
    shake.position = p.position;
    shake.strength = weaponcvars::cam_coef_shake->getFloat() * p.maxDamage;
    // A draw between 0 and 1 maps to a duration between 0.5 and 1.
    shake.duration = (RandomTable::nextFloat() + 1.0f) * 0.5f;
    shaker->init(shake);
}

void makeCrater(const ExploParams& p)
{
    const float factor = weaponcvars::tl_probFactorToExploCrater->getFloat();
    // With a factor of 20000 a maximum damage of 5000 gives a chance of 0.25, and 20000 or more
    // gives at least 1. A factor of zero or less is not divided by: any positive damage then has
    // the chance 1.
    const float chance = factor > 0.0f ? p.maxDamage / factor : (p.maxDamage > 0.0f ? 1.0f : 0.0f);
    if (!(RandomTable::nextFloat() < chance)) return;
    const float size = (RandomTable::nextFloat() + 1.0f) * 0.5f;
    const float heading = RandomTable::nextFloat() * kTwoPi;
    const float pick = RandomTable::nextFloat();
    // For an even draw the first two textures get 30 % each and the third 40 %.
    const char* texture = pick < 0.3f ? "zHole1.dds" : pick < 0.6f ? "zHole2.dds" : "zHole3.dds";
    if (CDecalManager* decals = CDecalManager::getInstance())
        decals->addDecal(p.position, Vector3(0.0f, -1.0f, 0.0f), Vector3(std::cos(heading), 0.0f, std::sin(heading)),
                         120.0f * size, 120.0f * size, texture, 300.0f, 1.0f, 2, 0.7f);
    if (RandomTable::nextFloat() < 0.5f) startEffect("CraterSmoke", p.position);
}

}  // namespace

CExploManager::CExploManager(const std::string& fileName) : m_fileName(fileName) {}

CExploManager::~CExploManager() = default;

std::string CExploManager::soundNameFor(const ExploParams& p)
{
    if (!p.soundName.empty()) return p.soundName;
    // Both bounds are exclusive: exactly 50000 or 1000 is still a medium explosion.
    if (p.maxDamage > 50000.0f) return "BigExplosion";
    if (p.maxDamage < 1000.0f) return "SmallExplosion";
    return "MediumExplosion";
}

std::string CExploManager::effectNameFor(const ExploParams& p, bool nearGround, bool& aligned)
{
    aligned = true;
    if (!p.effectName.empty()) return p.effectName;
    if (nearGround) return weaponcvars::d_DefaultExploName->getString();
    aligned = false;  // an air burst stands upright
    return "FireExplo";
}

Vector3 CExploManager::effectUpAxis(const Vector3& normal)
{
    Vector3 n = normal.normalizedCopy();
    if (n.squaredLength() <= 1e-12f) return Vector3::UNIT_Y;  // an explosion that hit nothing
    const float horizontal = std::sqrt(n.x * n.x + n.z * n.z);
    // A normal of (0.6, 0.8, 0) is scaled by 0.312 / 0.6 = 0.52 and becomes (0.312, 0.95, 0),
    // again of unit length. The horizontal test keeps a vertical normal away from the division by
    // zero; one pointing straight down is returned as it is.
    if (n.y < 0.95f && horizontal > 0.0f) {
        // Lean no further than y = 0.95, keeping the heading: x and z share what is left of the unit length.
        const float scale = std::sqrt(0.0975f) / std::sqrt(1.0f - n.y * n.y);
        n = Vector3(n.x * scale, 0.95f, n.z * scale);
    }
    return n;
}

bool CExploManager::explode(const ExploParams& p)
{
    PROFILE_SCOPE("CExploManager::explode");
    // 1. Over water, near the ground.
    const CLandscape* land = CLandscape::getInstance();
    const float ground = land ? land->GetHeight(p.position, false, true) : 0.0f;
    // Without a landscape the ground is taken as 0 and as water, so no crater is made.
    const bool overWater = !land || ground < kWaterLevel;
    // Over ground at 60 a burst at 85 is near and one at 90 is not; a point below the ground is
    // near as well.
    const bool nearGround = ground + kNearGround > p.position.y;
    // 2. The camera shakes.
    shakeCamera(p);
    // 3. The effect, aligned with the ground unless it bursts in the air.
    bool aligned = true;
    const std::string effect = effectNameFor(p, nearGround, aligned);
    if (AdvParticleSystem* system = startEffect(effect, p.position); system && aligned) {
        Matrix3 m;
        Vector3::UNIT_Y.getRotationToSafe(effectUpAxis(p.normal)).toRotationMatrix(m);
        system->getNode()->setOrientationFromMatrix(m);
    }
    // 4. A crater on dry ground.
    if (!overWater && nearGround) makeCrater(p);
    // 5, 6.
    playExploSound(p.position, p);
    // Damage goes last: a unit that dies from it may explode in turn, and this explosion's effect
    // and sound have then already started.
    applyDamage(p);
    return true;
}

void CExploManager::playExploSound(const Vector3& position, const ExploParams& p)
{
    MediaCenter* media = MediaCenter::getInstance();
    const AttrHolder* config = unitenv::mediaConfig();
    if (!media || !config) return;
    const std::string file = GetSoundFxFile(*config, soundNameFor(p));
    if (!file.empty()) media->playSound3D(file, position, false, 1, 1.0f);
}

void CExploManager::applyDamage(const ExploParams& p)
{
    PROFILE_SCOPE("CExploManager::applyDamage");
    TLBaseUnit* source = p.source;
    const int sourceType = source ? source->getUnitType() : -1;
    const int sourcePlayer = source ? source->getPlayerId() : -1;
    if (TLUnitManager* units = TLUnitManager::getInstance()) {
        FILTER_UNITS_SQUADS filter;
        filter.setArea(p.position, p.radius, true);
        // Grenades never hurt their own side.
        if (source && sourceType == UnitType::soldier) filter.setPlayer(sourcePlayer, true);
        // A list of its own: a unit dying here may explode in turn.
        PtrArray found;
        units->getUnits(filter, &found);
        for (int i = 0; i < found.getCount(); ++i) {
            TLBaseUnit* unit = found.get<TLBaseUnit>(i);
            if (unit == source) continue;
            if (source) {
                // Soldiers sheltering in houses are spared by explosions of their own side, while
                // the other side's still reach them.
                if (unit->getUnitType() == UnitType::soldier && unit->getUnitState() == UnitState::HOUSE &&
                    unit->getPlayerId() == sourcePlayer)
                    continue;
                if (sourceType == UnitType::AAGun && unit->getUnitType() != UnitType::plane) continue;
            }
            DamageInfo damage;
            damage.kind = DAMAGE_EXPLOSION;
            damage.source = p.position;
            damage.attacker = source;
            if (p.minDamage < 0.0f) {
                damage.healthDamage = -1.0f;
            } else {
                const float d = (unit->getPosition() - p.position).length();
                // A unit farther away than the radius by this measure keeps the record's default
                // amounts, but hit() is still called for it.
                if (d <= p.radius) {
                    // At 50 of a radius of 200 the factor is 0.75, so a random damage of 200 costs
                    // 150 health; at the rim it is 0. A zero radius is not divided by.
                    const float f = p.radius > 0.0f ? std::min(1.0f, 1.0f - d / p.radius) : 0.0f;
                    // Armour damage is dealt even when the armour is too strong for health to
                    // suffer.
                    if (p.armourDamage >= unit->getArmour())
                        damage.healthDamage = f * (p.minDamage + (p.maxDamage - p.minDamage) * RandomTable::nextFloat());
                    damage.armourDamage = f * p.armourDamage;
                }
            }
            unit->hit(damage);
        }
    }
    // Drawn once, so houses, misc objects and bodies share one strength, independent of the draws
    // made for the units.
    const float strength = p.minDamage + RandomTable::nextFloat() * (p.maxDamage - p.minDamage);
    if (sourceType != UnitType::AAGun) {
        if (CTreeContainer* trees = CTreeContainer::getInstance()) trees->applyExplosion(p.position, p.radius, false, true);
        if (CHouseManager* houses = CHouseManager::getInstance()) houses->applyExplosion(p.position, p.radius, strength, source);
        if (MiscsManager* miscs = MiscsManager::getInstance()) miscs->applyExplosion(p.position, p.radius, strength);
    }
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance())
        physics->applyExplosionImpulse(p.position, strength, p.radius);
}
