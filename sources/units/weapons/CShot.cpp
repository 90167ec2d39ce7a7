/*
 * Flies one projectile along a gravity arc and decides how it ends. Each update() computes the new
 * position from start point, launch velocity and time flown, then casts a ray over the piece just
 * covered; accept() filters what that ray may meet, using shooter data set for the duration of the
 * cast. A hit may damage a unit at once, while water or a shallow impact can restart the arc
 * instead of ending it. A hit that stands or a run-out fuse leads to finish(), which sets off the
 * explosion, gas or push. update() returns true once the shot is over.
 */
#include "units/weapons/CShot.h"

#include "core/config/CVar.h"
#include "core/maths/Matrix.h"
#include "core/maths/Quaternion.h"
#include "core/maths/RandomTable.h"
#include "core/memory/PtrArray.h"
#include "engine/factory/EnumTables.h"
#include "map/houses/House.h"
#include "map/objects/TLBaseObject.h"
#include "physics/game/MaterialManager.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/device/MovableNode.h"
#include "render/objects/OFSRenderObject.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "units/core/DamageInfo.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitEnv.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/weapons/Ballistics.h"
#include "units/weapons/CExploManager.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/TLCannonRecoilUnit.h"
#include "units/weapons/WeaponCVars.h"
#include "units/weapons/WeaponHooks.h"
#include "world/Landscape.h"
#include "world/particles/ParticleSystem.h"

#include <cfloat>
#include <cmath>
#include <map>
#include <vector>

namespace {

/// What every shot casts its ray against: units, houses, terrain, water, misc objects.
constexpr int kShotRayMask = 0x9867;
/// The projectile's model looks along −Z.
constexpr Vector3 kModelForward{0.0f, 0.0f, -1.0f};

/// The debug view's flight paths, one line per shot while the view is on.
struct ShotTrail {
    CPolyLineRenderObject* line = nullptr;
    std::vector<Vector3> points;
};
// Keyed by address, so a shot's entry must go before the shot does; otherwise a later shot at the
// same address would continue its line.
std::map<const CShot*, ShotTrail>& shotTrails()
{
    static std::map<const CShot*, ShotTrail> trails;
    return trails;
}

AdvParticleSystem* makeShotEffect(CSceneManager* scene, const std::string& name)
{
    if (!scene || name.empty()) return nullptr;
    return dynamic_cast<AdvParticleSystem*>(scene->createParticleSystem(name));
}

}  // namespace

CShot::CShot(const ShotParams& params) : m_params(params), m_position(params.start)
{
    m_scene = unitenv::sceneManager();
    if (MovableTree* tree = m_scene ? m_scene->getMovableTree() : nullptr) {
        m_node = tree->createNode(nullptr);
        m_node->setPosition(m_position);
    }
    const AmmoParams* ammo = m_params.ammo;
    // An action time of 0 means none was given and becomes 5 seconds; -1 passes through and marks
    // the altitude fuse.
    m_actionTime = ammo && ammo->actionTime != 0.0f ? ammo->actionTime : 5.0f;
    // Shots of a shooter nobody sees fly without trail and model; they hit all the same.
    const TLBaseUnit* shooter = m_params.getShooter();
    // The fuse is set before this return because unseen shots need it too. A shooter id of 0 means
    // no shooter, and such shots are shown.
    if (!ammo || !m_node || (m_params.shooterId && (!shooter || !shooter->hasFlag(UF_VISIBLE)))) return;
    if ((m_trail = makeShotEffect(m_scene, ammo->traceFxName))) {
        m_trail->setNode(m_node);
        m_trail->setPersistent(true);
    }
    if (!ammo->meshName.empty()) {
        m_mesh = new Scene::OFSRenderObject(m_scene, ammo->meshName, true, -1.0f);
        m_scene->addRenderObject(8, m_mesh);
        m_mesh->setNode(m_node);
    }
}

CShot::~CShot()
{
    dropDebugTrail();
    if (m_mesh && m_scene) m_scene->removeRenderObject(m_mesh, true);
    if (m_trail) {
        // Let it go: without a node it emits no more and ends once its particles are gone.
        m_trail->setPersistent(false);
        m_trail->setNode(nullptr);
    }
    if (m_node && m_scene && m_scene->getMovableTree()) m_scene->getMovableTree()->destroyNode(m_node);
}

// Called by the ray cast in update() for the shapes it meets; false lets the ray pass on. It reads
// the m_cast fields, which are meant for that cast alone. A shape without an owner is accepted.
bool CShot::accept(Phisics::Shape* shape, const Phisics::ContactPoint&)
{
    const auto* object = shape ? static_cast<const Physics::PhysicObject*>(shape->getOwner()) : nullptr;
    if (!object) return true;
    const int kind = object->ownerKind;
    // Water stops the ray once per shot; after that it must be ignored, or the shot would be
    // slowed again under the surface.
    if (kind == Physics::OwnerWater) return !m_passedWater;
    if (kind != Physics::OwnerSoldier && kind != Physics::OwnerVehicle) return true;
    auto* unit = static_cast<TLBaseUnit*>(object->owner);
    if (!unit) return true;
    unit = unit->getRootUnit();
    if (kind == Physics::OwnerVehicle && unit == m_castShooter) return false;  // a vehicle never hits itself
    if (m_castByTank) return true;
    // Own infantry does not stop the shots of anyone but a tank.
    return !(kind == Physics::OwnerSoldier && unit->getPlayerId() == m_castPlayer);
}

bool CShot::update(float dt)
{
    const Vector3 previous = m_position;
    updateDebugTrail();
    // For a draw between 0 and 1 a step of 0.04 s counts as 0.02 to 0.06 s. Only the pace varies:
    // the arc depends on m_time alone and keeps its shape.
    m_time += dt * (0.5f + RandomTable::nextFloat());
    m_position = ShotPositionAt(m_params.start, m_params.velocity, m_time);
    m_velocity = m_params.velocity + kShotGravity * m_time;
    if (m_node) {
        m_node->setPosition(m_position);
        m_node->setOrientation(kModelForward.getRotationToSafe(m_position - previous));
    }
    TLBaseUnit* shooter = m_params.getShooter();
    const AmmoParams& ammo = *m_params.ammo;
    if (ammo.damageType == AmmoDamageType::Fire) flameStep(shooter);

    bool hitStands = false;
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (physics) {
        m_castShooter = shooter;
        m_castPlayer = shooter ? shooter->getPlayerId() : -1;
        m_castByTank = shooter && shooter->getUnitType() == UnitType::tank;
        // A soldier firing from a house does not hit his own house.
        const bool inHouse = shooter && shooter->getUnitType() == UnitType::soldier && shooter->getUnitState() == UnitState::HOUSE;
        // Switched on for this one cast and off right after it, so shots from elsewhere still meet
        // the house.
        if (inHouse) shooter->setCoverIgnoresRays(true);
        Phisics::RayCastResult hit;
        // The ray covers the whole piece flown in this update, so a fast shot does not jump over a
        // thin obstacle.
        Physics::PhysicObject* object = physics->rayCast(previous, m_position, kShotRayMask, &hit, this);
        if (inHouse) shooter->setCoverIgnoresRays(false);
        m_castShooter = nullptr;
        if (object && hit.shape) {
            // A push returns here without reaching finish(), which repeats the test for a push
            // that runs out of time.
            if (ammo.hasMaxDamage && ammo.maxDamage < 0.0f) {
                // A pure push: nothing is damaged, nothing explodes.
                dropDebugTrail();
                physics->addShockWave(hit.point, 1.0f);
                m_position = hit.point;
                m_state = PushOnly;
                return true;
            }
            hitStands = true;
            m_lastHitKind = object->ownerKind;
            m_hitNormal = hit.normal;
            bool restarted = false;
            switch (object->ownerKind) {
            case Physics::OwnerHouse:
                if (auto* house = dynamic_cast<CHouse*>(static_cast<TLBaseObject*>(object->owner))) house->onShotHit(shooter);
                break;
            case Physics::OwnerSoldier:
                if (object->owner) hitUnit(static_cast<TLBaseUnit*>(object->owner), shooter);
                break;
            case Physics::OwnerVehicle:
                // Other vehicles take no direct damage here; the explosion in finish() is what
                // reaches them.
                if (auto* unit = static_cast<TLBaseUnit*>(object->owner); unit && unit->getUnitType() == UnitType::ArtilleryUnit)
                    hitUnit(unit, shooter);
                break;
            case Physics::OwnerWater:
                // Slowed to a tenth, the shot goes on from the end of this piece of its path.
                m_passedWater = true;
                restart(m_position, m_velocity * 0.1f);
                restarted = true;
                break;
            case Physics::OwnerTerrain:
                // The flag tells the gun that a shot meant for a unit fell into the ground; shots
                // at a bare point leave it alone.
                if (auto* gun = dynamic_cast<TLCannonRecoilUnit*>(m_params.getRecoilSubUnit()); gun && gun->aimedAtUnit)
                    gun->lastShotHitGround = true;
                break;
            default: break;  // misc objects: explosions reach them through their manager
            }
            // Tried for water too. A ricochet there replaces the restart above, and since m_time
            // is already 0 the fuse is not charged twice.
            if (impactAndRicochet(object, hit, previous)) restarted = true;
            if (restarted)
                hitStands = false;
            else
                m_position = hit.point;
            if (m_node) m_node->setPosition(m_position);
        }
    }
    // The altitude fuse goes off once the shot is above its target.
    if (m_actionTime == -1.0f && m_params.target.y < m_position.y) m_actionTime = 0.0f;
    // A hit outranks the fuse, and the fuse outranks the map's edge. An altitude fuse just set to
    // 0 goes off here once m_time is above 0, which right after a restart means the next update;
    // while still -1 it stays quiet.
    if (hitStands)
        m_state = Hit;
    else if (m_actionTime >= 0.0f && m_actionTime < m_time)
        m_state = TimedOut;
    else if (hasLeftMap()) {
        // Nothing is left to meet out there: the shot is dropped without effect.
        dropDebugTrail();
        m_state = LeftMap;
        return true;
    } else
        return false;
    dropDebugTrail();
    finish(shooter);
    return true;
}

// Start, velocity and time must change together, since update() works out the position from all
// three. m_velocity is left alone because update() derives it anew.
void CShot::restart(const Vector3& point, const Vector3& velocity)
{
    m_params.start = point;
    m_params.velocity = velocity;
    m_position = point;
    // The action time keeps counting across the restart; an altitude fuse stays a fuse.
    if (m_actionTime != -1.0f) {
        // With 5 s of action time and 1.2 s flown, 3.8 s remain for the new arc.
        m_actionTime -= m_time;
        // Nothing is left of it: the shot ends at the next test rather than counting below zero for ever.
        if (m_actionTime <= 0.0f) m_actionTime = 0.0f;
    }
    m_time = 0.0f;
}

// Shows the impact effect for the two materials and returns true only if the shot bounced, in
// which case restart() has already been called.
bool CShot::impactAndRicochet(const Physics::PhysicObject* object, const Phisics::RayCastResult& hit, const Vector3& from)
{
    const Physics::MaterialManager* materials = Physics::MaterialManager::getInstance();
    const std::string& name = m_params.ammo->materialName;
    if (!materials || !object->material || name.empty()) return false;
    const Physics::MaterialInteraction* interaction =
        materials->getInteraction(materials->getMaterialId(name), object->material, FLT_MAX, nullptr);
    if (!interaction) return false;
    const Vector3 d = m_position - from;
    const Vector3& n = hit.normal;
    // For d = (3, -1, 0) on flat ground, n = (0, 1, 0), the product is -1 and the result is (3, 1,
    // 0).
    const Vector3 reflected = d - n * (2.0f * n.dotProduct(d));
    const Vector3 away = reflected.normalizedCopy();
    if (AdvParticleSystem* fx = makeShotEffect(m_scene, interaction->effect))
        if (MovableNode* node = fx->getNode()) {
            node->setPosition(hit.point);
            Matrix3 m;
            Vector3::UNIT_Y.getRotationToSafe(away).toRotationMatrix(m);
            node->setOrientationFromMatrix(m);
        }
    if (!weaponcvars::d_enableRicochet->getBool()) return false;
    // Only shallow hits bounce. The path (3, -1, 0) on flat ground gives 0.32 and passes a limit
    // of 0.4, while a vertical drop gives 1 and does not.
    if (!(std::fabs(n.dotProduct(d.normalizedCopy())) <= interaction->reflectionCos)) return false;
    const float speed = m_velocity.length();
    // The shot keeps the length it had left: with a piece of 10 and the hit at 4, it starts 6
    // beyond the contact point in the new direction, at half the speed.
    restart(hit.point + away * (d.length() - hit.distance), away * (speed * 0.5f));
    return true;
}

void CShot::hitUnit(TLBaseUnit* unit, TLBaseUnit* shooter)
{
    const AmmoParams& ammo = *m_params.ammo;
    const float m = m_params.modifiers.present ? m_params.modifiers.damage : 1.0f;
    DamageInfo damage;
    damage.kind = DAMAGE_SHOT;
    damage.healthDamage = m * (ammo.minDamage + (ammo.maxDamage - ammo.minDamage) * RandomTable::nextFloat());
    const float a = unit->getArmour();
    const float g = ammo.damageArmor * m;
    // With g = 100: armour 250 stops everything; armour 150 loses 66.7 times r and health nothing;
    // armour 25 loses 100 times r and lets 75 % of the health damage through. Without armour the
    // health damage is untouched.
    if (a > 2.0f * g) {
        damage.healthDamage = 0.0f;  // the armour holds
    } else if (a > 0.0f) {
        const float r = RandomTable::nextFloat();
        if (a < g) {
            damage.armourDamage = g * r;
            damage.healthDamage *= 1.0f - a / g;
        } else {
            damage.armourDamage = g * g * r / a;
            damage.healthDamage = 0.0f;
        }
    }
    damage.attacker = shooter;
    unit->hit(damage);
}

void CShot::flameStep(TLBaseUnit* shooter)
{
    static DamageInfo flame;  // one record for every flame step
    flame = DamageInfo();
    flame.kind = DAMAGE_FIRE;
    flame.attacker = shooter;
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(shooter ? shooter->getPlayerId() : -1, true);
    // If sub-units were let in, a vehicle could burn once for itself and again for each mounted
    // part.
    filter.noFlags = UF_SUB_UNIT | UF_DEAD;
    filter.setArea(m_position, weaponcvars::d_tankFlameDist->getFloat(), false);
    PtrArray found;
    units->getUnits(filter, &found);
    for (int i = 0; i < found.getCount(); ++i) found.get<TLBaseUnit>(i)->hit(flame);
}

void CShot::finish(TLBaseUnit* shooter)
{
    const AmmoParams& ammo = *m_params.ammo;
    if (ammo.hasMaxDamage && ammo.maxDamage < 0.0f) {
        if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->addShockWave(m_position, 1.0f);
        return;
    }
    int type = ammo.damageType;
    if (shooter && shooter->getUnitType() == UnitType::ArtilleryUnit && shooter->getSquad()) {
        // The ammunition the gun's squad has chosen, asked of the hooks when some are installed.
        const TLBaseSquad& squad = *shooter->getSquad();
        const ShotHooks* hooks = ShotHooks::get();
        if (const int selected = hooks ? hooks->selectedDamageType(squad) : squad.getAmmoDamageType(); selected >= 0)
            type = selected;
    }
    // A radius of 0 means no explosion; the shot then does no more than the direct damage of
    // hitUnit().
    if ((type == AmmoDamageType::Frag || type == AmmoDamageType::ArmourPiersing) && ammo.damageRadius != 0.0f) {
        ExploParams e;
        e.minDamage = ammo.minDamage;
        e.maxDamage = ammo.maxDamage;
        e.armourDamage = ammo.damageArmor;
        if (m_params.modifiers.present) {
            e.minDamage *= m_params.modifiers.damage;
            e.maxDamage *= m_params.modifiers.damage;
            e.armourDamage *= m_params.modifiers.damage;
        }
        e.radius = ammo.damageRadius;
        e.effectName = m_params.exploFxName;
        if (type == AmmoDamageType::ArmourPiersing) {
            const float k = weaponcvars::ai_tlAPArmorDamageCoef->getFloat();
            e.minDamage *= k;
            e.maxDamage *= k;
            e.armourDamage *= k;
            e.radius *= weaponcvars::ai_tlAPRadiusCoef->getFloat();
        }
        e.soundName = m_params.recoil->exploSoundFx;
        e.source = shooter;
        e.position = m_position;
        e.normal = m_hitNormal.normalizedCopy();
        e.direction = m_velocity.normalizedCopy();
        if (CExploManager* explosions = CExploManager::getInstance()) explosions->explode(e);
    } else if (type == AmmoDamageType::Gas) {
        // The cloud gets the ammunition's full action time, not what is left in m_actionTime.
        if (ShotHooks* hooks = ShotHooks::get()) hooks->startGasCloud(m_position, ammo.damageRadius, ammo.actionTime, shooter);
    }
}

bool CShot::hasLeftMap() const
{
    if (m_position.y < kFloorHeight) return true;
    const CLandscape* land = CLandscape::getInstance();
    // Without a known width the sides cannot be tested, so the floor is the only bound.
    if (!land || land->worldWidth() <= 0.0f) return false;
    // The map lies between 0 and its width in x, and between 0 and minus its depth in z, hence the
    // reversed signs.
    return m_position.x < -kEdgeMargin || m_position.x > land->worldWidth() + kEdgeMargin ||
           m_position.z > kEdgeMargin || m_position.z < -land->worldDepth() - kEdgeMargin;
}

void CShot::updateDebugTrail()
{
    auto& trails = shotTrails();
    // Any one shot clears the lines of all shots here, so the others find nothing left to remove.
    if (!unitenv::isDebugView() || !m_scene) {
        // The view is off: every shot's line goes.
        for (auto& entry : trails)
            if (entry.second.line && m_scene) m_scene->removeRenderObject(entry.second.line, true);
        trails.clear();
        return;
    }
    ShotTrail& trail = trails[this];
    if (!trail.line) {
        trail.line = new CPolyLineRenderObject(m_scene);
        m_scene->addRenderObject(9, trail.line);
    }
    if (trail.points.empty() || !(trail.points.back() == m_position)) trail.points.push_back(m_position);
    trail.line->setPoints(&trail.points);
}

void CShot::dropDebugTrail()
{
    auto& trails = shotTrails();
    auto it = trails.find(this);
    if (it == trails.end()) return;
    if (it->second.line && m_scene) m_scene->removeRenderObject(it->second.line, true);
    trails.erase(it);
}
