/** @file TLBaseUnitCombat.cpp A unit from step to step: update, parameters, enemies, line of sight, damage, death and orders. */
#include "units/core/UnitPoint.h"
#include "units/core/TLBaseUnit.h"

#include "app/input/CDirectInput8.h"
#include "app/input/TLModifierFlags.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "engine/factory/EnumTables.h"
#include "gui/HotkeysManager.h"
#include "map/TacticHost.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "physics/shapes/Shape.h"
#include "render/device/MovableNode.h"
#include "render/device/Texture.h"
#include "render/objects/Renderable.h"
#include "units/commands/AICommand.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitCVars.h"
#include "units/core/UnitDebugRays.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitRows.h"
#include "units/core/UnitSelection.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "world/decals/GroundRings.h"

#include <algorithm>
#include <cmath>

namespace {

bool isLocalUnit(const TLBaseUnit& unit)
{
    // Without a tactical level no player is the local one.
    return TacticHost::get() && unit.getPlayerId() == unitenv::myPlayerId();
}

// Returns -1 until the hotkey manager exists, and the caller takes a negative key as not held.
// Once the lookup succeeds the code is fixed, so a later change of the console variable has no
// effect in the same run.
int fireRangeKey()
{
    // Looked up once per run, as soon as the key table exists.
    static int key = -1;
    static bool looked = false;
    if (!looked) {
        if (gui_elements::HotkeysManager* hotkeys = gui_elements::HotkeysManager::instance()) {
            key = hotkeys->getKeyCode(unitcvars::d_tlKeyForRad->getString());
            looked = true;
        }
    }
    return key;
}

/// How far short of the aim point a ground hit may lie and still count as behind the target.
constexpr float kGroundTolerance = 0.5f;

/// The shape filter of the line of sight: units count only when they are the target.
class IsVisibleHelper : public Phisics::RayCastListener {
public:
    IsVisibleHelper(const Physics::PhysicObject* self, const TLBaseUnit* target, const Physics::PhysicObject* targetBody)
        : m_self(self), m_target(target), m_targetBody(targetBody)
    {
    }
    // Decides shape by shape what can stop the ray. The caster's own body and uninvolved soldiers
    // or vehicles let it pass, so a comrade standing in the line does not hide the target.
    // Everything else, shapes without an owner included, blocks it.
    bool accept(Phisics::Shape* shape, const Phisics::ContactPoint&) override
    {
        const auto* object = static_cast<const Physics::PhysicObject*>(shape->getOwner());
        if (!object) return true;
        if (object == m_self) return false;
        if (object == m_targetBody) return true;
        if (object->ownerKind == Physics::OwnerSoldier || object->ownerKind == Physics::OwnerVehicle)
            return isTarget(object);
        return true;
    }
    bool isTarget(const Physics::PhysicObject* object) const
    {
        // The cast holds only for soldier and vehicle bodies, so callers check ownerKind first.
        // The root is compared as well because the body struck may belong to a sub-unit of the
        // target. Without a target no unit matches.
        auto* owner = static_cast<TLBaseUnit*>(object->owner);
        if (!owner || !m_target) return false;
        return owner == m_target || owner->getRootUnit() == m_target;
    }

private:
    const Physics::PhysicObject* m_self;
    const TLBaseUnit* m_target;
    const Physics::PhysicObject* m_targetBody;
};

// Writes y only on success, and both callers choose another height when the body or its box is
// missing. A box from 2 to 6 gives 4.
bool boxCentreY(Physics::PhysicObject* body, float& y)
{
    Vector3 lo, hi;
    if (!body || !body->getBoundingBox(lo, hi)) return false;
    y = (lo.y + hi.y) * 0.5f;
    return true;
}

// Puts the suffix before the extension: "tank.tga" becomes "tank_dead.tga". A dot ahead of the
// last slash belongs to a folder, so "v1.2/tank" becomes "v1.2/tank_dead".
std::string deadTextureName(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + "_dead";
    return name.substr(0, dot) + "_dead" + name.substr(dot);
}

}  // namespace

// ---- the step ----

bool TLBaseUnit::update()
{
    PROFILE_SCOPE("TLBaseUnit::update");
    if (unitenv::debugUnitId() != 0 && uint32_t(unitenv::debugUnitId()) == getUnikalNumber()) unitenv::debugUnitId() = 0;
    const float dt = unitenv::stepTime();
    if (m_unitType != UnitType::animal && m_unitType != UnitType::bird && !m_parent) {
        // Other players' units show while someone of the local side saw them lately; without a
        // tactical level there is no local side and visibility stays as it was set.
        if (TacticHost::get() && getPlayerId() != unitenv::myPlayerId()) {
            if (!hasFlag(UF_DEAD)) {
                // The flag is taken from the timer before the timer runs down. With 0.05 left and
                // a step of 0.1 the unit still shows in this step and is hidden in the next,
                // unless it is seen again. Dead units skip this and keep the visibility they had.
                setFlag(UF_VISIBLE, unitenv::isRevealAll() || m_seenTimer > 0.0f);
                if (m_seenTimer > 0.0f) m_seenTimer -= dt;
            }
        }
        if (m_rings) {
            bool show = false;
            if (unitenv::isDebugView() && unitcvars::d_showRadiusesInDebug->getBool()) {
                show = true;
            } else {
                const int key = fireRangeKey();
                const CDirectInput8* input = CDirectInput8::getInstance();
                const int player = getPlayerId();
                const TLModifierFlags& mods = TLModifierFlags::instance();
                // Only the squad's leader passes the last test, so a selected squad shows one set
                // of rings and not one for each member. A held modifier turns the key into another
                // combination and hides them.
                show = key >= 0 && input && input->isKeyDown(key) && !mods.isShift(player) && !mods.isCtrl(player) &&
                       !mods.isAlt(player) && isLocalUnit(*this) && hasFlag(UF_SELECTED) && m_squad &&
                       m_squad->getLeader(false) == this;
            }
            m_rings->setVisible(show);
        }
        if (m_selection) m_selection->update();
    }
    m_age += dt;
    if (!m_subUnits.empty()) {
        PROFILE_SCOPE("subunits update");
        for (size_t i = 0; i < m_subUnits.size(); ++i) m_subUnits[i]->update();
    }
    // giveOrder treats this as the script queue. It runs before the main queue, so a command it
    // puts there can start in the same step.
    m_secondQueue->update();
    m_mainQueue->update();
    {
        PROFILE_SCOPE("update graphics");
        // A body handed to the simulation at death carries the unit (and so its mesh) with it.
        if (m_physicsBody && hasFlag(UF_DEAD) && !m_bodyDriven) {
            // die clears m_bodyDriven when it frees the body, which switches this copying on. It
            // ends when removeFromMap drops the body.
            m_node->setPosition(m_physicsBody->nodePosition());
            m_node->setOrientation(m_physicsBody->nodeOrientation());
        }
        if (m_renderObject) m_renderObject->update();
        // Rounding lets a quaternion that is turned again and again drift from unit length, which
        // would distort the mesh, so it is normalised each step.
        Quaternion q = getRotation();
        q.normalize();
        setRotation(q);
    }
    return true;
}

// Reads the type's column from the unit's parameter row and adjusts it to the unit's state;
// without a row the result is 0. The speed of a tank in water returns early and so ignores
// m_speedOverride. With a table speed of 40, an override of 25 and a water factor of 0.5, the tank
// gets 25 on land and 20 in water.
float TLBaseUnit::getParam(int type) const
{
    if (!m_params) return 0.0f;
    const float value = unitrow::numberOf(unitrow::paramColumn(m_params, type), 0.0f, true);
    if (type == ParamType::Speed && unitcvars::d_SpeedChange->getBool() && m_unitType == UnitType::tank &&
        hasFlag(UF_IN_WATER_NOW))
        return unitcvars::d_speedBridgeFactor->getFloat() * value;
    float factor = 1.0f;
    if (type == ParamType::VisibleRange) {
        if (m_unitType == UnitType::soldier && getUnitState() == UnitState::LYING) factor = 0.8f;
        // Ambush replaces the factor for lying and is not multiplied with it: from a table range
        // of 100 a lying soldier sees 80, and 10 in ambush.
        if (hasFlag(UF_AMBUSH)) factor = 0.1f;
    } else if (type == ParamType::Armor || type == ParamType::Health) {
        if (TacticPlayerFace* player = unitenv::player(getPlayerId()))
            factor = player->getModifier(type == ParamType::Armor ? ParamsMod::ArmorMod : ParamsMod::MaxHealthMod);
    }
    // Zero stands for "no override", so an override cannot bring the speed down to 0.
    if (type == ParamType::Speed && m_speedOverride != 0.0f) return factor * m_speedOverride;
    return factor * value;
}

// ---- enemies ----

namespace {
// The innermost pool alive on this thread. updateEnemyList finds it here, so it needs no extra
// parameter.
thread_local const TLBaseUnit::SquadEnemyPool* t_enemyPool = nullptr;
}

// Gathers the enemies of a whole squad with one query, so that each member's updateEnemyList needs
// only an area test. The pool works by scope: it must be created before those calls and outlive
// them, and no unit may move in between, because the list is not refreshed.
TLBaseUnit::SquadEnemyPool::SquadEnemyPool(const TLBaseSquad* squad) : m_previous(t_enemyPool)
{
    t_enemyPool = this;
    TLUnitManager* manager = TLUnitManager::getInstance();
    const int count = squad ? squad->getUnitCount() : 0;
    if (!manager || count < 2) return;
    const int player = squad->getUnit(0)->getPlayerId();
    Vector3 sum(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; ++i) sum += squad->getUnit(i)->getPosition();
    const Vector3 centre = sum / float(count);
    // The spread is the distance from the centre to the farthest member. Two men 10 apart give a
    // spread of 5, and with a view radius of 50 the query reaches 50 + 5 + 1 = 56.
    float spread = 0.0f;
    for (int i = 0; i < count; ++i) spread = std::max(spread, (squad->getUnit(i)->getPosition() - centre).length());
    const float radius = squad->getViewRadius();
    // A point within the view radius of a man lies within radius + spread of the centre; one more for rounding.
    const float reach = std::fabs(radius) + spread + 1.0f;
    if (!std::isfinite(reach)) return;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, true);
    filter.setSkipAnimals(true);
    filter.setArea(centre, reach, false);
    // Kept between calls to reuse its storage, so it still holds the pointers of the last
    // gathering and must be cleared first.
    thread_local PtrArray found;
    found.clear();
    manager->getUnits(filter, &found);
    m_enemies.reserve(size_t(found.getCount()));
    for (int i = 0; i < found.getCount(); ++i) m_enemies.push_back(found.get<TLBaseUnit>(i));
    // These fields are filled only after a complete gathering. updateEnemyList compares them with
    // the asking unit before it uses the list.
    m_squad = squad;
    m_player = player;
    m_radius = radius;
    m_centre = centre;
    m_spread = spread;
}

// Makes the enclosing pool current again, so pools must end in the reverse order of their
// creation, as local variables do.
TLBaseUnit::SquadEnemyPool::~SquadEnemyPool() { t_enemyPool = m_previous; }

// Sets m_nearest to at most four attackable enemies, nearest first, and appends every attackable
// one to the list, if given, in no special order. The slots are emptied before the early return,
// so a unit without a squad keeps no old pointers.
void TLBaseUnit::updateEnemyList(PtrArray* list)
{
    PROFILE_SCOPE("TLBaseUnit::updateEnemyList");
    for (TLBaseUnit*& slot : m_nearest) slot = nullptr;
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!m_squad || !manager) return;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(getPlayerId(), true);
    filter.setSkipAnimals(true);
    const Vector3 here = getPosition();
    filter.setArea(here, m_squad->getViewRadius(), false);
    thread_local PtrArray candidates;
    candidates.clear();
    const SquadEnemyPool* pool = t_enemyPool;
    // The pool serves only a unit of the same squad, player and view radius that stands within the
    // spread. Its view then lies inside the gathered area: 4 from the centre with a radius of 50
    // it sees to 54, short of 56. A unit outside the spread makes its own query.
    if (pool && pool->m_squad == m_squad && pool->m_player == getPlayerId() && pool->m_radius == m_squad->getViewRadius() &&
        (here - pool->m_centre).length() <= pool->m_spread) {
        // The gathered enemies passed this filter but for its area, and nobody moved since.
        for (TLBaseUnit* enemy : pool->m_enemies)
            if (filter.isInArea(enemy->getPosition())) candidates.add(enemy);
    } else {
        manager->getUnits(filter, &candidates);
    }
    thread_local std::vector<std::pair<float, TLBaseUnit*>> accepted;
    accepted.clear();
    for (int i = 0; i < candidates.getCount(); ++i) {
        auto* enemy = candidates.get<TLBaseUnit>(i);
        // The pool shares only the search by area. Death and canAttack are tested here for each
        // asking unit, and only enemies that pass are marked as seen.
        if (enemy->hasFlag(UF_DEAD) || !canAttack(enemy)) continue;
        enemy->setSeenTimer(true);
        if (list) list->add(enemy);
        accepted.emplace_back((enemy->getPosition() - here).squaredLength(), enemy);
    }
    // Only the nearest few are kept: only they are put in order (the order is total, so they are the same few).
    constexpr size_t kNearest = 4;
    const size_t kept = std::min(accepted.size(), kNearest);
    // Breaking ties by managerIndex makes the pooled and the direct search agree even if they list
    // the enemies in a different order.
    std::partial_sort(accepted.begin(), accepted.begin() + std::ptrdiff_t(kept), accepted.end(), [](const auto& a, const auto& b) {
        return a.first < b.first || (a.first == b.first && a.second->managerIndex < b.second->managerIndex);
    });
    int n = 0;
    // A unit listed twice sorts next to itself, so comparing with the last stored entry drops the
    // repeat. A, A, B, C fills three slots and leaves the fourth null.
    for (size_t i = 0; i < kept && n < int(kNearest); ++i)
        if (n == 0 || m_nearest[n - 1] != accepted[i].second) m_nearest[n++] = accepted[i].second;
}

// Searches around the given point and not around the unit, so the result may lie outside the
// unit's own view. Returns null when the unit may not attack by itself, has no squad or finds
// nothing.
TLBaseUnit* TLBaseUnit::findNearestEnemyAt(const Vector3& point)
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!canAutoAttack() || !m_squad || !manager) return nullptr;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(m_squad->getPlayerId(), true);
    filter.setSkipAnimals(true);
    filter.setArea(point, m_squad->getViewRadius(), false);
    // The nearest the unit may attack; at equal distance the later one in the unit list.
    return manager->findNearest(filter, point, [](void* self, TLBaseUnit* enemy) {
        return static_cast<TLBaseUnit*>(self)->canAttack(enemy);
    }, this);
}

// Also returns false for a unit already listed. That keeps entries single, which removeEnemy
// relies on when it stops at the first match.
bool TLBaseUnit::addEnemy(TLBaseUnit* unit)
{
    if (unitenv::isAIStopped() || !unit) return false;
    if (std::find(m_enemies.begin(), m_enemies.end(), unit) != m_enemies.end()) return false;
    m_enemies.push_back(unit);
    return true;
}

bool TLBaseUnit::removeEnemy(TLBaseUnit* unit)
{
    auto it = std::find(m_enemies.begin(), m_enemies.end(), unit);
    if (it == m_enemies.end()) return false;
    *it = m_enemies.back();
    // The last entry has taken the gap, so the order changes: removing B from A, B, C, D leaves A,
    // D, C. A loop by index must look at the same index again after a removal.
    m_enemies.pop_back();
    return true;
}

// ---- line of sight ----

bool TLBaseUnit::isVisibleToMe(TLBaseUnit* target, const Vector3& point, float boxSize)
{
    PROFILE_SCOPE("isVisibleToMe");
    // The aim below relies on this test: when the point is zero, it reads the target's position
    // without checking the target again.
    if (!target && isZeroPoint(point)) return false;
    UnitHouseQuery* houses = UnitHouseQuery::get();
    // The house at the point, or else the target's own cover, is left out of ray casts during this
    // check, since its walls would otherwise hide whoever is inside. Both are put back near the
    // end, so no return may be added in between.
    void* house = houses ? houses->findHouse(point, 30.0f) : nullptr;
    TLBaseUnit* coverOwner = nullptr;
    if (house) {
        houses->setIgnoreRays(house, true);
    } else if (target && target->getUnitType() == UnitType::soldier &&
               (target->getUnitState() == UnitState::HOUSE || target->getUnitState() == UnitState::TRENCH)) {
        coverOwner = target;
        target->setCoverIgnoresRays(true);
    }

    const Vector3 position = getPosition();
    Vector3 eye;
    float h = 0.0f;
    if (boxCentreY(m_physicsBody, h)) {
        eye = Vector3(position.x, h, position.z);
    } else {
        eye = position + randomPointInBox(boxSize);
        // The height h is used again below for a target without a box. It is the middle of this
        // unit's box or, failing that, 15 above its position.
        h = position.y + 15.0f;
    }
    Vector3 aim;
    float targetY = 0.0f;
    if (target && boxCentreY(target->getPhysicsBody(), targetY)) {
        const Vector3 t = target->getPosition();
        aim = Vector3(t.x, targetY, t.z);
    } else {
        if (!isZeroPoint(point)) {
            aim = Vector3(point.x, h, point.z);
        } else {
            const Vector3 t = target->getPosition();
            aim = Vector3(t.x, h, t.z);
        }
        if (target && target->getUnitType() == UnitType::ArtilleryUnit && target->hasFlag(UF_SOLDIER_USE_GRENADE))
            aim.y -= 5.0f;
    }
    Vector3 direction = aim - eye;
    direction.normalize();
    // The ray runs on past the aim point so that it can reach the target's body or the ground
    // behind it. With the aim 100 away and d_RaycastEnd at 20 it is 120 long.
    const Vector3 end = aim + direction * unitcvars::d_RaycastEnd->getFloat();

    // This answer stands when the ray meets nothing or there is no physics: a bare point counts as
    // seen, while a target must be confirmed by a hit.
    bool visible = !target;
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
        IsVisibleHelper helper(m_physicsBody, target, target ? target->getPhysicsBody() : nullptr);
        Physics::RayCastHit hit;
        physics->rayCast(eye, end, 0x9827, &hit, &helper);
        if (hit.shape) {
            const auto* object = static_cast<const Physics::PhysicObject*>(hit.shape->getOwner());
            // The ground counts as seen only where the ray meets it at or beyond the aim point (a
            // target without a body is seen by the ground behind it); ground in between hides it.
            const bool groundBeyond = object && object->ownerKind == Physics::OwnerTerrain &&
                                      hit.distance >= (aim - eye).length() - kGroundTolerance;
            // Ground counts from 99.5 on when the aim is 100 away. The target's own body is
            // compared directly, whatever its owner kind, and other bodies count only through
            // their unit. Whatever else stops the ray, such as a wall, hides the target.
            visible = object && (groundBeyond || (target && object == target->getPhysicsBody()) ||
                                 ((object->ownerKind == Physics::OwnerSoldier || object->ownerKind == Physics::OwnerVehicle) &&
                                  helper.isTarget(object)));
        }
    }

    if (house) houses->setIgnoreRays(house, false);
    if (coverOwner) coverOwner->setCoverIgnoresRays(false);
    if (unitcvars::d_DebugRaycast->getBool())
        unitdebug::addRay(eye, end, visible ? 0x8800FF00u : 0x88FF0000u, unitcvars::d_raycastCount->getInt());
    else
        unitdebug::clearRays();
    return visible;
}

// ---- damage and death ----

void TLBaseUnit::hit(const DamageInfo& damage)
{
    const bool mine = isLocalUnit(*this);
    if ((unitcvars::d_noDamageMy->getBool() && mine) || unitcvars::d_noDamageAll->getBool() || m_godMode ||
        m_health < 0.001f)
        return;
    // Stored before the damage is applied, so that code reached through onDamage or kill can
    // already read this hit.
    m_lastHit = damage;
    // When onDamage returns true it has dealt with the damage, and health and armour are left
    // alone here. Otherwise the coefficient scales hits on local units only: at 0.5, a hit of 30
    // health and 10 armour passes on -15 and -5.
    if (!onDamage(damage)) {
        const float k = mine ? unitcvars::d_damageCoefOur->getFloat() : 1.0f;
        changeHealth(-k * damage.healthDamage);
        changeArmour(-k * damage.armourDamage);
        if (m_health < 0.001f) kill(false);
    }
    TLBaseUnit* attacker = damage.attacker;
    // Done even when onDamage took the damage. Hits from the unit's own player are left out, so
    // stray fire does not make comrades enemies.
    if (attacker && !attacker->hasFlag(UF_DEAD) && attacker->getPlayerId() != getPlayerId()) addEnemy(attacker);
}

void TLBaseUnit::kill(bool instant)
{
    // Tested again here because kill is also reached without hit, from a dying parent unit or from
    // removeFromMap.
    if ((unitcvars::d_noDamageMy->getBool() && isLocalUnit(*this)) || unitcvars::d_noDamageAll->getBool()) return;
    setFlag(UF_SELECTED | UF_HIGHLIGHTED, false);
    deleteFireRangeRings();
    if (!hasFlag(UF_REMOVED)) startRemovalTimer();
    die(instant);
}

void TLBaseUnit::startRemovalTimer()
{
    float t;
    if (m_unitType == UnitType::soldier || m_unitType == UnitType::animal) {
        t = unitcvars::ai_tlRemoveUnitTimeSoldier->getFloat();
    } else {
        const TacticUnitHost* host = TacticUnitHost::get();
        const unsigned cell = host ? host->getPathCellBits(getPosition()) : 0u;
        const float onBridge = unitcvars::ai_tlRemoveUnitTimeOnBridge->getFloat();
        const float normal = unitcvars::ai_tlRemoveUnitTime->getFloat();
        // A bridge has its own time only while that is above 0. With 10 on bridges and 60
        // elsewhere a wreck on a bridge goes after 10; with 0 on bridges it also waits 60. A
        // negative normal time becomes 0, and without a host no cell counts as a bridge.
        t = (cell & kBridgeCellBits) && onBridge > 0.0f ? onBridge : (normal > 0.0f ? normal : 0.0f);
    }
    GameTimerManager* timers = GameTimerManager::getInstance();
    if (!timers) return;
    // One pending removal per unit: a second kill restarts it instead of adding another.
    if (m_removalTimer) timers->removeTimer(m_removalTimer);
    m_removalTimer = timers->addTimer(this, &TLBaseUnit::removeFromMap, t, GTF_REMOVE_WHEN_STOPPED | GTF_RUNNING)->getId();
}

// With a body and time to fall, the unit passes to the simulation and keeps its mesh. Otherwise
// the body is released at once and the prepared dead mesh, if there is one, takes over the node.
// Both ways end with the sub-units killed and UF_DEAD set.
bool TLBaseUnit::die(bool instant)
{
    if (m_physicsBody && !instant) {
        m_physicsBody->setFrozen(false);
        m_physicsBody->setKinematic(false);
        m_bodyDriven = false;
        if (m_renderObject) {
            if (TexturePtr texture = m_renderObject->getTexture()) {
                const std::string dead = deadTextureName(texture->getName());
                CTextureContainer* textures = CTextureContainer::getInstance();
                // The texture is changed only if the dead one can be had; otherwise the wreck
                // keeps its normal look.
                if (textures && textures->GetTexture(dead)) m_renderObject->setTexture(dead);
            }
        }
    } else {
        if (m_physicsBody) {
            m_physicsBody->setOwner(nullptr, Physics::OwnerNone);
            if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->releasePhysicObject(m_physicsBody);
            m_physicsBody = nullptr;
        }
        if (m_renderObject) {
            m_renderObject->setNode(nullptr);
            m_renderObject->setVisible(false);
        }
        if (m_deadRenderObject) {
            m_deadRenderObject->setVisible(true);
            m_deadRenderObject->setNode(m_node);
        }
    }
    // Soldiers among the sub-units are not killed along with the unit; the other parts die in the
    // same manner as it does.
    for (size_t i = 0; i < m_subUnits.size(); ++i)
        if (m_subUnits[i]->getUnitType() != UnitType::soldier) m_subUnits[i]->kill(instant);
    setFlag(UF_DEAD, true);
    if (instant) {
        m_mainQueue->clear(false, false);
        setFlag(UF_VISIBLE, false);
    }
    return true;
}

void TLBaseUnit::removeFromMap()
{
    if (m_removalTimer) {
        // Called by the timer itself, or early by the game: either way it must not come again.
        if (GameTimerManager* timers = GameTimerManager::getInstance()) timers->removeTimer(m_removalTimer);
        m_removalTimer = 0;
    }
    clearAllQueues(true);
    if (!isZeroPoint(m_obstaclePoint))
        if (TacticUnitHost* host = TacticUnitHost::get()) host->releasePathObstacle(m_obstaclePoint);
    if (!hasFlag(UF_DEAD)) kill(true);
    // Set here as well, because kill returns without doing anything while damage is switched off.
    setFlag(UF_DEAD | UF_REMOVED, true);
    setFlag(UF_VISIBLE, false);
    // A unit that died slowly still has its body as a wreck, and this is where it is released.
    // After an instant death the pointer is already null.
    if (m_physicsBody) {
        // The body lingers in the space until the physics' next update: ray casts meeting it then find no unit.
        m_physicsBody->setOwner(nullptr, Physics::OwnerNone);
        if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->releasePhysicObject(m_physicsBody);
        m_physicsBody = nullptr;
    }
    // The scene keeps the mesh (hidden); the unit forgets it.
    if (m_renderObject) m_renderObject->setVisible(false);
    m_renderObject = nullptr;
    if (m_selection) m_selection->destroy();
    m_selection.reset();
}

// ---- orders ----

bool TLBaseUnit::giveOrder(TLTarget& target)
{
    if (hasFlag(UF_DEAD)) return false;
    // TLTarget's constructor takes the name from the mouse cursor of this machine, which says
    // nothing about another player's order.
    if (!isLocalUnit(*this)) target.cursorName.clear();
    // executeOrder gets the target by reference and may change its flags. Who gave the order is
    // judged by this copy, while the attack test at the end reads the flags as they are then.
    const unsigned before = target.flags;
    // Must come before the next test, which would otherwise still see the old hold. Without the
    // player's order, a holding unit takes only attack orders.
    if (before & TGT_USER_ORDER) setFlag(UF_HOLD_POSITION | UF_AMBUSH, false);
    if (hasFlag(UF_HOLD_POSITION) && !(before & (TGT_USER_ORDER | TGT_UNITS | TGT_ATTACK_POINT | TGT_ATTACK_FLAG_800)))
        return false;
    if (!(before & TGT_SCRIPT_ORDER) && m_clearScriptQueueOnOrder) m_secondQueue->clear(false, false);
    // A unit busy with the player's order or an attack yields only to a new order of the player or
    // to a nudge; plain AI and script orders are refused.
    if (hasFlag(UF_USER_TARGET | UF_IN_ATTACK) && !(before & (TGT_USER_ORDER | TGT_NUDGE))) return false;
    if ((before & TGT_AI_ORDER) && hasFlag(UF_SENDED_AI)) return false;
    // All three marks describe the order in force, so they are cleared and then set from the new
    // one. If executeOrder refuses, they stay clear.
    setFlag(UF_USER_TARGET | UF_IN_ATTACK | UF_SENDED_AI, false);
    const bool taken = executeOrder(target);
    if (AbstractCommand* anchor = m_mainQueue->anchorCommand) {
        // Cleared before the command is removed, so the queue never points to a command that is
        // gone. This happens even when the order was not taken.
        m_mainQueue->anchorCommand = nullptr;
        m_mainQueue->removeCommand(anchor);
    }
    if (!taken) return false;
    setFlag(UF_USER_TARGET, (before & TGT_USER_ORDER) != 0);
    if (before & TGT_AI_ORDER) setFlag(UF_SENDED_AI, true);
    if (target.flags & (TGT_UNITS | TGT_ATTACK_POINT | TGT_ATTACK_FLAG_800)) setFlag(UF_IN_ATTACK, true);
    setFlag(UF_AMBUSH, false);
    return true;
}
