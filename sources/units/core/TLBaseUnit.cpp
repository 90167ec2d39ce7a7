/** @file TLBaseUnit.cpp The unit base: construction, flags, sub-units, rings, shot sound, size and the small operations. */
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitNumbers.h"

#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/device/MovableNode.h"
#include "render/objects/MovableEncodedRO.h"
#include "render/scene/SceneManager.h"
#include "units/commands/AICommand.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitRows.h"
#include "units/core/UnitSelection.h"
#include "units/core/RecoilRecord.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"
#include "world/decals/GroundRings.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes the pointer by reference and clears it even when the object belongs to no scene, so a
// member cannot be used after its object is gone.
void removeFromScene(Scene::Renderable*& object)
{
    if (!object) return;
    if (CSceneManager* scene = object->getSceneManager()) scene->removeRenderObject(object, true);
    object = nullptr;
}

}  // namespace

// ---- SubUnitsFilter ----

bool SubUnitsFilter::accepts(const TLBaseUnit& unit) const
{
    // Each test applies only when its own bit is set, so a filter without bits accepts every unit.
    // Required flags must all be present, while one absent flag is enough to refuse: with a mask
    // of 6, a unit that has only bit 2 fails either test.
    if (hasFlag(REQUIRE_FLAGS) && (unit.flags & requiredFlags) != requiredFlags) return false;
    if (hasFlag(MATCH_TYPE) && unit.getUnitType() != unitType) return false;
    if (hasFlag(EXCLUDE_TYPE) && unit.getUnitType() == excludedType) return false;
    if (hasFlag(MATCH_NAME) && unit.getName() != unitName) return false;
    if (hasFlag(MATCH_DESCRIPTION) && unit.getDescriptionName() != descriptionName) return false;
    if (hasFlag(REJECT_FLAGS) && (unit.flags & absentFlags)) return false;
    return true;
}

// ---- construction and destruction ----

TLBaseUnit::TLBaseUnit() : CNamedObject("U")
{
    setCallback(this, &TLBaseUnit::onFlagsChanged);
    if (CSceneManager* scene = unitenv::sceneManager())
        if (MovableTree* tree = scene->getMovableTree()) {
            // The tree is remembered only when the node comes from it; the destructor uses this to
            // decide whether to give the node back.
            m_nodeTree = tree;
            m_node = tree->createNode(nullptr);
        }
    // Without a scene the unit owns a free-standing node, so the position and rotation methods can
    // use m_node without a check.
    if (!m_node) {
        m_ownNode = std::make_unique<MovableNode>();
        m_node = m_ownNode.get();
    }
    m_mainQueue = std::make_unique<AICommandsQueue>(nullptr, this);
    m_secondQueue = std::make_unique<AICommandsQueue>(nullptr, this);
    if (TacticUnitHost* host = TacticUnitHost::get()) m_pathRequest.reset(host->makePathRequest(*this));
    m_explosionName = "UnitExplo";
}

TLBaseUnit::~TLBaseUnit()
{
    // Comes first because the closing sound is played at the unit's position, which still needs
    // the node.
    stopShotSound();
    // A pending removal must never call back a unit that is gone.
    if (m_removalTimer)
        if (GameTimerManager* timers = GameTimerManager::getInstance()) timers->removeTimer(m_removalTimer);
    m_removalTimer = 0;
    // Sub-units are owned and die with their parent. The link is cut first, so a sub-unit's
    // destructor cannot reach into a parent that is being taken apart.
    for (TLBaseUnit* sub : m_subUnits) {
        sub->m_parent = nullptr;
        delete sub;
    }
    m_subUnits.clear();
    removeFromScene(m_renderObject);
    deleteFireRangeRings();
    removeFromScene(m_deadRenderObject);
    if (m_physicsBody) {
        // The body lingers in the space until the physics' next update: ray casts meeting it then find no unit.
        m_physicsBody->setOwner(nullptr, Physics::OwnerNone);
        if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->releasePhysicObject(m_physicsBody);
        m_physicsBody = nullptr;
    }
    // The queues, the path request and the marker refer to this unit, so they go while its node
    // still exists.
    m_mainQueue.reset();
    m_secondQueue.reset();
    m_pathRequest.reset();
    if (m_selection) m_selection->destroy();
    m_selection.reset();
    // Only a node made by the tree is handed back to it; one the unit made itself is freed through
    // m_ownNode.
    if (m_nodeTree && m_node) m_nodeTree->destroyNode(m_node);
    m_node = nullptr;
    m_ownNode.reset();
}

// ---- flags ----

void TLBaseUnit::onFlagsChanged(unsigned bits, bool on)
{
    // The callback for flag changes. It carries death, visibility and selection over to the squad,
    // the marker and the sub-units, and calls setFlag itself on the way, so a new branch here must
    // not set again the bit that triggered it.
    if ((bits & UF_DEAD) && on) {
        setFlag(UF_SELECTED | UF_HIGHLIGHTED, false);
        if (m_squad) {
            FILTER_UNITS_SQUADS alive;
            alive.noFlags = UF_DEAD;
            // The squad dies with its last living unit. This unit must already carry UF_DEAD when
            // the search runs, or the last one would find itself alive and the squad would stay.
            if (!m_squad->findUnits(alive)) m_squad->setFlag(UF_DEAD, true);
        }
        setHealth(0.0f);
    }
    if (bits & UF_VISIBLE) {
        setVisible(on);
        // One visible root unit is enough to show the squad, but hiding it needs all of them
        // hidden. Sub-units do not touch the squad's flag.
        if (!m_parent && m_squad) {
            if (!on) {
                if (!m_squad->hasUnitWithFlags(UF_VISIBLE)) m_squad->setFlag(UF_VISIBLE | UF_ROOT_ONLY, false);
            } else {
                m_squad->setFlag(UF_VISIBLE | UF_ROOT_ONLY, true);
            }
        }
    }
    if ((bits & UF_SELECTED) && m_selection) m_selection->setSelected(on);
    // A hidden unit is not highlighted, but switching the highlight off goes through regardless,
    // so none can get stuck.
    if ((bits & UF_HIGHLIGHTED) && m_selection && (hasFlag(UF_VISIBLE) || !on)) m_selection->setHighlighted(on);
    // The test looks at the whole set of bits: when UF_SELECTED or UF_ROOT_ONLY is among them,
    // none of the others reach the sub-units either. Clearing selection and highlight together at
    // death therefore stays with this unit, while UF_DEAD itself is passed down.
    if (!(bits & (UF_SELECTED | UF_ROOT_ONLY)))
        for (TLBaseUnit* sub : m_subUnits) sub->setFlag(bits, on);
}

// ---- virtual operations with small bodies ----

void TLBaseUnit::setVisible(bool visible)
{
    // Only the meshes attached to the unit follow it: the dead mesh joins the unit at its death.
    for (Scene::Renderable* object : {m_renderObject, m_deadRenderObject})
        if (object && object->getNode()) object->setVisible(visible);
}

// The base ignores the second argument. A unit's forward direction is -Z in its own space, as
// elsewhere in this class.
void TLBaseUnit::getPositionAndDirection(Vector3& position, float, Vector3* direction) const
{
    position = getPosition();
    if (direction) *direction = getRotation().rotate(Vector3(0, 0, -1));
}

void TLBaseUnit::clearCommands(bool keepImportant) { m_mainQueue->clear(false, keepImportant); }

bool TLBaseUnit::addCommand(AbstractCommand* command)
{
    if (!command) return false;
    m_mainQueue->addCommand(command);
    return true;
}

// The command is gone after this call, so the caller must not use it again even though the result
// is false.
bool TLBaseUnit::pushCommand(AbstractCommand* command)
{
    // Only the unit types know where a pushed command belongs; a unit of no type drops it
    // rather than leaking it.
    deleteCommand(command);
    return false;
}

// The single place where the rings and the manager learn of a movement; code that moves the node
// directly would leave both behind. A unit that is not registered has a negative managerIndex and
// is not reported.
void TLBaseUnit::setPosition(const Vector3& position)
{
    m_node->setPosition(position);
    if (m_rings) m_rings->setPosition(position);
    if (managerIndex >= 0)
        if (TLUnitManager* manager = TLUnitManager::getInstance()) manager->onUnitMoved(this);
}

Vector3 TLBaseUnit::getPosition() const { return m_node->getPosition(); }

void TLBaseUnit::setRotation(const Quaternion& rotation) { m_node->setOrientation(rotation); }

Quaternion TLBaseUnit::getRotation() const { return m_node->getOrientation(); }

void TLBaseUnit::move(const Vector3& offset) { setPosition(getPosition() + offset); }

// The new rotation is applied after the present one, so the axis of q is read in the space around
// the unit and not in the unit's own. To turn about its own up axis, pass that axis already
// rotated, as AICRotateTo does.
void TLBaseUnit::rotate(const Quaternion& q) { setRotation(q * getRotation()); }

// Only an animated render object has a speed. For other units nothing is set and the result is 0,
// whatever factor was asked for.
float TLBaseUnit::setAnimationSpeed(float factor)
{
    auto* track = dynamic_cast<Scene::MovableEncodedRO*>(m_renderObject);
    if (!track) return 0.0f;
    track->setSpeed(factor);
    return factor;
}

float TLBaseUnit::getAnimationSpeed() const
{
    auto* track = dynamic_cast<Scene::MovableEncodedRO*>(m_renderObject);
    return track ? track->getSpeed() : 0.0f;
}

// Only the pointer is kept, so the table must outlive its use by the unit. Setting a table also
// restores full health. Sub-units keep their health and armour, and soldiers their armour.
void TLBaseUnit::setParams(const OIP::IAttribute* table)
{
    m_params = table;
    if (!table || hasFlag(UF_SUB_UNIT)) return;
    m_health = m_maxHealth = getParam(ParamType::Health);
    if (m_unitType != UnitType::soldier) m_armour = getParam(ParamType::Armor);
}

bool TLBaseUnit::canAutoAttack() const
{
    if (hasFlag(UF_DEAD | UF_IN_ATTACK)) return false;
    return !(m_squad && m_squad->getNoAutoAttack());
}

bool TLBaseUnit::isStayingAtPlace() const { return m_mainQueue->isExecuting("AICStayAtPlace"); }

// Takes the farthest reach of the sub-units on each axis, each measured as its position in the
// parent's space plus its own size.
Vector3 TLBaseUnit::getSize() const
{
    Vector3 size(0.0f, 0.0f, 0.0f);
    for (const TLBaseUnit* sub : m_subUnits) {
        const Vector3 extent = sub->getPosition() + sub->getSize();
        size.x = std::max(size.x, extent.x);
        size.y = std::max(size.y, extent.y);
        size.z = std::max(size.z, extent.z);
    }
    if (m_renderObject) {
        size.x = std::max(size.x, 15.0f);
        size.y = std::max(size.y, 15.0f);
        size.z = std::max(size.z, 15.0f);
    }
    // Anything shorter than 30 along the diagonal counts as a small unit of fixed size. A mesh
    // alone gives (15, 15, 15), squared 675, and so becomes (6, 0, 6). A sub-unit reaching to (26,
    // 5, 10) raises that to (26, 15, 15), squared 1126, which is kept.
    if (size.squaredLength() < 900.0f) size = Vector3(6.0f, 0.0f, 6.0f);
    return size;
}

void TLBaseUnit::stop()
{
    clearCommands(false);
    setFlag(UF_USER_TARGET, false);
}

void TLBaseUnit::updatePhysicsBody()
{
    if (m_physicsBody) {
        // The body lives in world space, while a sub-unit's node is placed relative to its parent,
        // so the world values are needed here.
        const Quaternion rotation = m_node->getWorldOrientation();
        m_physicsBody->setOrientation(rotation);
        m_physicsBody->setPosition(m_node->getWorldPosition());
        m_physicsBody->setLinearVelocity(rotation.rotate(Vector3(0, 0, -1)) * std::fabs(m_speed));
    }
    for (TLBaseUnit* sub : m_subUnits) sub->updatePhysicsBody();
}

// ---- plain operations ----

int TLBaseUnit::getPlayerId() const
{
    // The squad's player wins, then the parent's, found by the same rule one level up; the unit's
    // own number counts only when it has neither.
    if (m_squad) return m_squad->getPlayerId();
    if (m_parent) return m_parent->getPlayerId();
    return m_ownPlayerId;
}

TLBaseUnit* TLBaseUnit::getRootUnit(bool asNull)
{
    if (asNull) return nullptr;
    TLBaseUnit* unit = this;
    while (unit->m_parent) unit = unit->m_parent;
    return unit;
}

// Armour stops at 0 but has no upper limit here: 10 changed by -15 gives 0, not -5.
void TLBaseUnit::changeArmour(float delta)
{
    m_armour += delta;
    if (m_armour < 0.0f) m_armour = 0.0f;
}

// The unit and the point exclude each other: setting one clears the other, so a stale target
// cannot remain beside the new one.
void TLBaseUnit::setTargetUnit(TLBaseUnit* unit)
{
    m_targetUnit = unit;
    m_targetPoint = Vector3::ZERO;
}

void TLBaseUnit::setTargetPoint(const Vector3& point)
{
    m_targetUnit = nullptr;
    m_targetPoint = point;
}

// The parent takes ownership and deletes the sub-unit in its destructor. The unit must not belong
// to another parent at that moment, since it is not taken out of that one's list. From here on its
// position is relative to this unit's node.
void TLBaseUnit::addSubUnit(TLBaseUnit* unit)
{
    if (!unit) return;
    m_subUnits.push_back(unit);
    unit->m_parent = this;
    unit->setFlag(UF_SUB_UNIT, true);
    m_node->addChild(unit->m_node);
}

// Hands ownership back to the caller. The last sub-unit moves into the gap, so the order changes,
// and the list must not be walked while units are removed from it.
void TLBaseUnit::removeSubUnit(TLBaseUnit* unit)
{
    auto it = std::find(m_subUnits.begin(), m_subUnits.end(), unit);
    if (!unit || it == m_subUnits.end()) return;
    m_node->removeChild(unit->m_node);
    unit->m_parent = nullptr;
    unit->setFlag(UF_SUB_UNIT, false);
    *it = m_subUnits.back();
    m_subUnits.pop_back();
}

// Without a list the search stops at the first match; with one it adds every match, without
// emptying the list first, and returns the last. Each sub-unit is tested before its own children,
// and those are searched even when it was refused itself.
TLBaseUnit* TLBaseUnit::findSubUnits(const SubUnitsFilter& filter, PtrArray* list) const
{
    TLBaseUnit* found = nullptr;
    for (TLBaseUnit* sub : m_subUnits) {
        if (filter.accepts(*sub)) {
            if (!list) return sub;
            list->add(sub);
            found = sub;
        }
        if (filter.hasFlag(SubUnitsFilter::RECURSIVE)) {
            TLBaseUnit* deeper = sub->findSubUnits(filter, list);
            if (deeper) {
                if (!list) return deeper;
                found = deeper;
            }
        }
    }
    return found;
}

// includeSelf matters only for the unit the call is made on; everything below it is cleared in any
// case.
void TLBaseUnit::clearAllQueues(bool includeSelf)
{
    if (includeSelf) m_mainQueue->clear(false, false);
    for (TLBaseUnit* sub : m_subUnits) sub->clearAllQueues(true);
}

// A sub-unit answers with the range of its topmost parent, so every part of a unit agrees.
float TLBaseUnit::getFireRange() const
{
    const TLBaseUnit* root = this;
    while (root->m_parent) root = root->m_parent;
    if (root != this) return root->getFireRange();
    const float range = getParam(ParamType::FireRange);
    // These two cases keep the full range. Other units in a squad cannot fire farther than the
    // squad sees: range 400 with a view radius of 250 gives 250.
    if ((m_unitType == UnitType::ArtilleryUnit && hasFlag(UF_TRANSPORTED)) ||
        (m_unitType == UnitType::tank && hasFlag(UF_SOLDIER_CAN_USE_GRENADE)))
        return range;
    return m_squad ? std::min(range, m_squad->getViewRadius()) : range;
}

// Fills in only the name and the rate of fire. When there is no weapon, out is left as it was.
bool TLBaseUnit::getSquadWeapon(MapWeaponRecord& out) const
{
    const RecoilRecord* weapon = m_squad ? m_squad->getWeaponParams() : nullptr;
    if (!weapon) return false;
    out.name = weapon->name;
    out.rateOfFire = weapon->rateOfFire;
    return true;
}

const ShotSoundSet& TLBaseUnit::getShotSoundFx()
{
    // Looked up once per unit, and a failure is remembered too, so the error is logged a single
    // time. A later change of squad or weapon does not alter the sound.
    if (m_shotSoundResolved) return m_shotSound;
    m_shotSoundResolved = true;
    std::string name;
    // A unit in a squad uses the squad's weapon only; if that weapon is missing, the unit's own
    // table is not consulted.
    if (m_squad) {
        if (const RecoilRecord* weapon = m_squad->getWeaponParams()) name = weapon->shotSoundFx;
    } else {
        name = unitrow::getStringOr(m_params, "ShotSoundFx");
    }
    std::string files[3];
    const AttrHolder* media = unitenv::mediaConfig();
    if (media && !name.empty() && GetSoundFxFiles(*media, name, files) > 0 && !files[0].empty()) {
        m_shotSound = {files[0], files[1], files[2]};
    } else {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "not find ShotSoundFx for unit " << getName();
        OCC::LogStream::endl(log);
        m_shotSound.main = "error";
    }
    return m_shotSound;
}

// -1 means that no shot sound is running, so calling this again has no effect. The closing sound
// is played only after one was really running.
void TLBaseUnit::stopShotSound()
{
    if (m_shotSoundInstance == -1) return;
    if (MediaCenter* media = MediaCenter::getInstance()) {
        media->finishSound(m_shotSoundInstance);
        if (!m_shotSound.end.empty()) media->playSound3D(m_shotSound.end, getPosition(), false, 1, 1.0f);
    }
    m_shotSoundInstance = -1;
}

void TLBaseUnit::pointFuelArrow()
{
    TacticUnitHost* host = TacticUnitHost::get();
    Vector3 fuel;
    if (!host || !host->findNearestBonus(getPosition(), "Fuel", 10000.0f, fuel)) return;
    const CVar* size = CVar_Find("d_arrowSizeTrg1");
    const CVar* delta = CVar_Find("d_arrowDelta11");
    UnitRadiusSet* marks = getFireRangeRings();
    if (!marks) return;
    // The old arrow is removed first, so repeated calls move the arrow instead of piling up new
    // ones. When no fuel is found, the method has returned already and an earlier arrow stays.
    marks->removeArrow("fuel_arrow");
    if (GroundArrow* arrow = marks->addArrow("fuel_arrow", "arrow_fuel.tga", size ? saturatingInt(size->value.f[0]) : 63,
                                             size ? saturatingInt(size->value.f[1]) : 41)) {
        arrow->targetPoint = fuel;
        arrow->offset = delta ? delta->getFloat() : 87.0f;
    }
}

// Records the contact on both sides. Only root units take part: if either one is a sub-unit, the
// pair is dropped and not passed up to its parent.
void TLBaseUnit::addContact(TLBaseUnit* unit, TLBaseUnit* other)
{
    if (unit && unit->m_parent) unit = nullptr;
    if (other && other->m_parent) other = nullptr;
    if (!unit || !other || unit == other) return;
    unit->m_contacts.insert(other);
    other->m_contacts.insert(unit);
}

// Gives the height of the ground or, inside a house, of the surface found there. The house lists
// are tried in the order 2, 1, 0, and the first house that contains the point is kept in
// query.house, which is null on open ground.
float TLBaseUnit::groundHeightAt(GroundQuery& query)
{
    query.house = nullptr;
    if (UnitHouseQuery* houses = UnitHouseQuery::get()) {
        const struct { unsigned flag; int list; } order[] = {
            {GroundQuery::HOUSES_2, 2}, {GroundQuery::HOUSES_1, 1}, {GroundQuery::HOUSES_0, 0}};
        for (const auto& step : order)
            if ((query.flags & step.flag) && (query.house = houses->findHouseContaining(query.point, step.list))) break;
    }
    if (query.house) {
        Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
        Physics::RayCastHit hit;
        const Vector3 from(query.point.x, query.point.y + 100.0f, query.point.z);
        const Vector3 to(query.point.x, 0.0f, query.point.z);
        // The ray runs from 100 above the point down to height 0, so a surface outside that span
        // is not met. Without a hit, or without physics, the height is -1.
        if (physics) physics->rayCast(from, to, Physics::kGroundMask, &hit, nullptr);
        query.height = hit.shape ? hit.point.y : -1.0f;
        return query.height;
    }
    const CLandscape* land = CLandscape::getInstance();
    query.height = land ? land->GetHeight(query.point) : 0.0f;
    return query.height;
}

// The box is centred in x and z but lies above the origin: size 10 gives x and z from -5 to 5 and
// y from 5 to 10. The draws are made in the order x, z, y; changing it changes which numbers go to
// which axis.
Vector3 TLBaseUnit::randomPointInBox(float size)
{
    const float x = RandomTable::range(-size * 0.5f, size * 0.5f);
    const float z = RandomTable::range(-size * 0.5f, size * 0.5f);
    const float y = RandomTable::range(size * 0.5f, size);
    return Vector3(x, y, z);
}

// The marker exists only while the unit has a squad. Moving from one squad to another keeps the
// present marker. Animals and sub-units get none.
void TLBaseUnit::updateSelectionMarker()
{
    if (!m_squad) {
        if (m_selection) m_selection->destroy();
        m_selection.reset();
        return;
    }
    if (m_selection || m_unitType == UnitType::animal || hasFlag(UF_SUB_UNIT) || m_parent) return;
    m_selection = std::make_unique<UnitSelection>(*this);
    m_selection->create(unitenv::sceneManager());
}

// The squad must be stored first, because the marker is made or dropped according to it. The rings
// are not rebuilt for sub-units or for a dead unit that joins a squad.
bool TLBaseUnit::setSquad(TLBaseSquad* squad)
{
    m_squad = squad;
    updateSelectionMarker();
    if (!hasFlag(UF_SUB_UNIT) && !(hasFlag(UF_DEAD) && m_squad)) buildFireRangeRings();
    return m_squad != nullptr;
}

void TLBaseUnit::buildFireRangeRings()
{
    if (!m_rings) m_rings = std::make_unique<UnitRadiusSet>(unitenv::sceneManager());
    m_rings->clear();
    constexpr float kDot = 8.0f;
    // The number of dots is the circumference divided by 11, the dot's size of 8 plus a gap of 3:
    // a radius of 100 gives 628.3 / 11, so 57 dots. A minimum range of 0 gives no dots and hence
    // no ring.
    const float inner = getParam(ParamType::FireRangeMin);
    // A ring is a dot every few units: past the outer ring's limit it would be a flood of dots.
    const int innerCount = inner < 7000.0f ? saturatingInt(inner * 6.2831855f / (kDot + 3.0f)) : 0;
    if (innerCount > 0)
        m_rings->addRing("FireRangeMin", inner, innerCount, kDot, kDot, inner, innerCount, kDot, kDot,
                         "st_path_point_red.tga");
    const float outer = getParam(ParamType::FireRange);
    if (outer < 7000.0f) {
        const int outerCount = saturatingInt(outer * 6.2831855f / (kDot + 3.0f));
        if (outerCount > 0)
            m_rings->addRing("FireRangeMax", outer, outerCount, kDot, kDot, outer, outerCount, kDot, kDot,
                             "st_path_point.tga");
    }
    // The rings show only while asked for (the fire-range key), whatever the outer range.
    m_rings->setVisible(false);
    m_rings->setPosition(getPosition());
}

void TLBaseUnit::deleteFireRangeRings() { m_rings.reset(); }

std::string TLBaseUnit::getDescriptionName() const
{
    return m_description ? std::string(m_description->name().c_str()) : std::string();
}

void TLBaseUnit::setPathRequest(std::unique_ptr<UnitPathRequest> request) { m_pathRequest = std::move(request); }

// Ordering by number and not by address keeps the order independent of where units lie in memory.
// Both units are read, so a container sorted this way must drop a unit before it is deleted.
bool UnitsByNumber::operator()(const TLBaseUnit* a, const TLBaseUnit* b) const { return a->getUnikalNumber() < b->getUnikalNumber(); }

// Clears every reference this unit and its sub-units hold to the given units. The test compares
// addresses only and does not look into the units themselves.
void TLBaseUnit::forgetUnits(const std::unordered_set<const TLBaseUnit*>& gone)
{
    auto isGone = [&gone](const TLBaseUnit* unit) { return unit && gone.count(unit) != 0; };
    if (!m_enemies.empty()) m_enemies.erase(std::remove_if(m_enemies.begin(), m_enemies.end(), isGone), m_enemies.end());
    // Keep the nearest list packed and null-terminated.
    int n = 0;
    // The list has five slots, the last kept null as the end mark. Packing in place works because
    // n never runs ahead of i: A, B, C, D without B becomes A, C, D and two nulls.
    for (int i = 0; i < 4 && m_nearest[i]; ++i)
        if (!isGone(m_nearest[i])) m_nearest[n++] = m_nearest[i];
    for (int i = n; i < 5; ++i) m_nearest[i] = nullptr;
    if (isGone(m_targetUnit)) m_targetUnit = nullptr;
    for (auto it = m_contacts.begin(); it != m_contacts.end();) it = isGone(*it) ? m_contacts.erase(it) : std::next(it);
    if (isGone(m_lastHit.attacker)) m_lastHit.attacker = nullptr;
    for (TLBaseUnit* sub : m_subUnits) sub->forgetUnits(gone);
}

// Several markers can share a key; the first of the wanted type wins, and -1 means there is none.
int TLBaseUnit::findMarkerFrame(const MarkerKey& key, int markerType) const
{
    auto range = m_markers.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.type == markerType) return it->second.frame;
    return -1;
}
