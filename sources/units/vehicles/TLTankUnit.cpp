/** @file TLTankUnit.cpp The tank: construction, weapon roles, bodies, the step, terrain following, orders and death. */
#include "units/vehicles/TLTankUnit.h"

#include "core/config/CVar.h"
#include "engine/factory/EnumTables.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/Matrix.h"
#include "core/maths/MathUtil.h"
#include "core/maths/RandomTable.h"
#include "engine/command/CommandBlocks.h"
#include "map/TacticHost.h"
#include "map/bridges/Bridge.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "map/trees/TreeContainer.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "physics/shapes/Box.h"
#include "physics/shapes/Transform.h"
#include "render/device/MovableNode.h"
#include "render/draw/InstanceBuffer.h"
#include "render/objects/OFSRenderObject.h"
#include "render/scene/SceneManager.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitPoint.h"
#include "units/core/UnitRows.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TankAttackCommands.h"
#include "units/vehicles/TankMoveCommands.h"
#include "units/vehicles/TLCannonUnit.h"
#include "units/vehicles/VehicleCVars.h"
#include "units/vehicles/VehicleMath.h"
#include "units/vehicles/VehicleWeapons.h"
#include "world/decals/GroundRings.h"

#include <algorithm>
#include <cmath>

using vehicles::angleAxis;
using vehicles::flatUnit;

namespace {

// Half extents of the 65 by 35 footprint whose edge midpoints correctTransform samples for ground
// height. They are the same for every tank and independent of the collision box measured in
// createPhysics.
constexpr float kTankHalfLength = 32.5f;
constexpr float kTankHalfWidth = 17.5f;


void tankLogLine(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

/// The sound file of a "SoundFX" entry (a variant drawn when there are several); empty without one.
std::string tankSoundFile(const std::string& name)
{
    const AttrHolder* media = unitenv::mediaConfig();
    return media ? GetSoundFxFile(*media, name) : std::string();
}

// Takes the pointer by reference and nulls it even without a physics manager, so a second release
// of the same body does nothing.
void releaseTankBody(Physics::PhysicObject*& body)
{
    if (!body) return;
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->releasePhysicObject(body);
    body = nullptr;
}

/// The body's first shape when it is a box (also a box placed off the body's origin), else null.
Phisics::Box* firstTankBox(Physics::PhysicObject* body)
{
    if (!body || body->shapes.empty()) return nullptr;
    Phisics::Shape* shape = body->shapes.front();
    // Unwraps one level of placement; the child may be null, hence the test in the return below.
    if (shape->getType() == Phisics::ShapeTransform) shape = static_cast<Phisics::Transform*>(shape)->child;
    return shape && shape->getType() == Phisics::ShapeBox ? static_cast<Phisics::Box*>(shape) : nullptr;
}

/// Every part of a unit with a render object and a mesh, depth first, the unit itself first.
void collectTankParts(TLBaseUnit* unit, std::vector<TLBaseUnit*>& out)
{
    auto* ofs = dynamic_cast<Scene::OFSRenderObject*>(unit->getRenderObject());
    if (ofs && ofs->getMesh()) out.push_back(unit);
    // The sub-units are visited even when the unit itself has no mesh, so a bare mount does not
    // hide the weapons below it.
    for (TLBaseUnit* sub : unit->getSubUnits()) collectTankParts(sub, out);
}

}  // namespace

// ---- construction ----

TLTankUnit::TLTankUnit() : m_primaryWeaponType(PlayerWeaponType::MainGun), m_orderTarget(std::make_unique<TLTarget>())
{
    // The type must be set before renewPathRequest, because the host builds the request from this
    // unit.
    setUnitType(UnitType::tank);
    setSpeed(0.0f);
    setFlag(UF_LAND_ALIGNED, true);
    renewPathRequest();
}

void TLTankUnit::renewPathRequest()
{
    // The base asked for its path request before the unit had a type: a vehicle's search differs.
    if (TacticUnitHost* host = TacticUnitHost::get()) setPathRequest(std::unique_ptr<UnitPathRequest>(host->makePathRequest(*this)));
}

// The queue and the ring are destroyed in the body, while the tank's own members and its base are
// still whole, so a command deleted with the queue can still reach the tank. After die the bodies
// and the combined object are already gone, and their release functions return at once.
TLTankUnit::~TLTankUnit()
{
    releaseCombinedRenderObject();
    releaseBodies();
    if (m_dcEngineSound != -1)
        if (MediaCenter* media = MediaCenter::getInstance()) media->stopSound(m_dcEngineSound, true, 0);
    m_mainQueue.reset();
    m_dcRing.reset();
}

void TLTankUnit::init(const OIP::IAttribute* description)
{
    // The base goes first: the parameters, render objects and sub-units read by the steps below
    // must be in place.
    TLBaseUnit::init(description);
    // With its parameters known: a vehicle with a turning radius searches with the wider mask.
    if (getParam(ParamType::RotateRadius) != 0.0f) renewPathRequest();
    buildCombinedRenderObject();
    if (unitrow::getStringOr(description, "Type") == "reactiv_artillery") setFlag(UF_ROCKET_ARTILLERY | UF_ROOT_ONLY, true);
    if (!m_dcRing) m_dcRing = std::make_unique<UnitRadiusSet>(unitenv::sceneManager());
    // A repeated init reuses the ring set; without the clear it would gain a second ring.
    m_dcRing->clear();
    const float radius = vehiclecvars::d_radiusDC->getFloat();
    // One segment for about 11 units of circumference: radius 100 gives 628.3 / 11, so 57
    // segments. A radius below about 1.75 gives 0, and then no ring is added.
    const int segments = int(radius * 2.0f * vehicles::kPi / 11.0f);
    if (segments > 0) m_dcRing->addRing("DirectDCRadius", radius, segments, 8, 8, radius, segments, 8, 8, "st_path_point_red.tga");
    m_dcRing->setVisible(false);
    setFlag(UF_DC_RING_ALLOWED | UF_ROOT_ONLY, true);
    findWeaponRoles();
}

// Sorts the weapons into roles in two passes. The first looks at mounts with CF_GUN and fills the
// turret and its weapons; the second goes through the whole tank for the armour machine gun, which
// may sit on a mount without a gun. When several weapons share a role, the last one found is kept.
// The sub-units must exist before this runs.
void TLTankUnit::findWeaponRoles()
{
    VehicleWeapons& weapons = vehicleweapons::weapons();
    std::vector<TLCannonUnit*> mounts;
    vehicles::collectMounts(*this, mounts);
    for (TLCannonUnit* mount : mounts) {
        if (!mount->hasFlag(TLCannonUnit::CF_GUN)) continue;
        m_turret = mount;
        std::vector<TLBaseUnit*> list;
        vehicles::collectWeapons(*mount, list);
        for (TLBaseUnit* w : list) {
            const int role = weapons.getPlayerWeaponType(*w);
            if (role == PlayerWeaponType::TurretMachineGun) {
                // The turret machine gun also becomes the secondary weapon, as the main gun below
                // becomes the primary one.
                m_turretMachineGun = m_secondaryWeapon = w;
            } else if (role == PlayerWeaponType::ArmorMachineGun) {
                m_armourMachineGun = w;
            } else if (role == PlayerWeaponType::MainGun) {
                m_mainGun = m_primaryWeapon = w;
            } else if (role == PlayerWeaponType::FlameThrower) {
                m_flameThrower = w;
            } else if (role == PlayerWeaponType::RocketLauncher) {
                m_rocketLauncher = w;
            } else if (role == PlayerWeaponType::SuperMainGun) {
                m_superMainGun = w;
            }
        }
    }
    std::vector<TLBaseUnit*> all;
    vehicles::collectWeapons(*this, all);
    for (TLBaseUnit* w : all)
        if (weapons.getPlayerWeaponType(*w) == PlayerWeaponType::ArmorMachineGun) m_armourMachineGun = w;
}

// Adds three bodies to the one of the base: a sensor, a collision body and a collision body for
// direct control. A body that exists already is kept. Without a physics manager, or when a
// creation fails, the pointers stay null, which the users of these bodies test for. The hull's box
// must be measured before the direct control body is sized, since that size is derived from it.
void TLTankUnit::createPhysics(const OIP::IAttribute* description)
{
    TLBaseUnit::createPhysics(description);
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics) return;
    const Matrix3 identity = Matrix3::identity();
    if (!m_sensorBody) m_sensorBody = physics->createPhysicObject("test\\TankSensor", "", Vector3::ZERO, identity, 0);
    if (!m_collisionBody)
        m_collisionBody = physics->createPhysicObject("test\\TankCollisionBody", "", Vector3::ZERO, identity, 0);
    if (!m_dcCollisionBody) m_dcCollisionBody = physics->createPhysicObject("test\\TankCollisionDC", "", Vector3::ZERO, identity, 0);
    if (m_collisionBody) {
        m_collisionBody->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerVehicle);
        m_collisionBody->setFrozen(true);
        // Starts switched off; onFlagsChanged turns it on and off with UF_VEHICLE_COLLISION.
        m_collisionBody->setCollisionEnabled(false);
        Vector3 low, high;
        // The hull's box as its shapes stand now (the world has not placed the new body yet).
        if (m_physicsBody)
            for (Phisics::Shape* shape : m_physicsBody->shapes) shape->updateAABB(false);
        if (firstTankBox(m_collisionBody) && m_physicsBody && m_physicsBody->getBoundingBox(low, high)) {
            const float scale = physics->physicsToGameScale;
            // The bounding box is in game units while a box shape is sized in physics units, hence
            // the division: with a scale of 10, a hull 60 long gives 6. The offset on the next
            // line stays in game units, because updatePhysicsBody adds it to the node's world
            // position.
            m_collisionBoxSize = (high - low) * (1.0f / scale);
            m_collisionBoxOffset = (low + high) * 0.5f - m_node->getWorldPosition();
            setBoxSize(m_collisionBody, m_collisionBoxSize);
        }
    }
    if (m_dcCollisionBody) {
        m_dcCollisionBody->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerVehicle);
        if (firstTankBox(m_dcCollisionBody)) {
            const float f = vehiclecvars::d_factorCollisionBodyTanks->getFloat();
            const float w = vehiclecvars::d_factorCollisionBodyTanksWidth->getFloat();
            // The width takes both factors: f = 1.2 and w = 0.9 scale x by 1.08, y and z by 1.2.
            setBoxSize(m_dcCollisionBody,
                       Vector3(w * f * m_collisionBoxSize.x, f * m_collisionBoxSize.y, f * m_collisionBoxSize.z));
        }
    }
    if (m_sensorBody) {
        m_sensorBody->setFrozen(true);
        m_sensorBody->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerVehicle);
    }
}

// Resizes the first shape and leaves the others alone. A null body, or one whose first shape is
// not a box, is left as it is.
void TLTankUnit::setBoxSize(Physics::PhysicObject* body, const Vector3& size)
{
    Phisics::Box* box = firstTankBox(body);
    if (!box) return;
    box->sizeX = size.x;
    box->sizeY = size.y;
    box->sizeZ = size.z;
}

void TLTankUnit::releaseBodies()
{
    releaseTankBody(m_sensorBody);
    releaseTankBody(m_collisionBody);
    releaseTankBody(m_dcCollisionBody);
}

// ---- the combined render object ----

void TLTankUnit::buildCombinedRenderObject()
{
    // Replaces the separate drawing of the parts by one instanced object. It is all or nothing: up
    // to the acquired buffer nothing of the tank is changed, so each early return leaves the parts
    // drawing themselves. An object that exists already is kept, which makes a repeated init
    // harmless here.
    CSceneManager* scene = unitenv::sceneManager();
    if (!scene || m_combinedRenderObject) return;
    std::vector<TLBaseUnit*> parts;
    collectTankParts(this, parts);
    if (parts.empty()) return;
    rend::InstanceBufferDesc desc;
    desc.name = getDescriptionName() + "_parts";
    for (TLBaseUnit* part : parts) {
        auto* ofs = static_cast<Scene::OFSRenderObject*>(part->getRenderObject());
        const TexturePtr texture = ofs->getTexture();
        // Parts of different textures draw themselves.
        if (!texture || (desc.texture && texture != desc.texture)) return;
        desc.texture = texture;
        // The meshes go in the order of the parts, and updateOFSIRO numbers its matrices in that
        // same order; the two must stay in step.
        desc.meshes.push_back(ofs->getMesh());
    }
    desc.batchSize = 20;
    desc.instanceCount = int32_t(parts.size());
    rend::InstanceBufferPtr buffer = rend::InstanceBuffer::acquire(desc);
    if (!buffer) return;
    m_combinedRenderObject = new Scene::OFSIRenderObject(scene, buffer, int32_t(parts.size()), true);
    scene->addRenderObject(8, m_combinedRenderObject);
    m_combinedRenderObject->setVisible(true);
    // Plain pointers: the list must be cleared before one of these parts is deleted, as
    // updateOFSIRO goes through it on each step.
    m_parts = parts;
    for (TLBaseUnit* part : parts) part->getRenderObject()->setVisible(false);
}

// Leaves the parts hidden; a caller that still wants the tank drawn has to show them itself, as
// die does.
void TLTankUnit::releaseCombinedRenderObject()
{
    if (!m_combinedRenderObject) return;
    if (CSceneManager* scene = unitenv::sceneManager()) scene->removeRenderObject(m_combinedRenderObject, true);
    m_combinedRenderObject = nullptr;
    m_parts.clear();
}

void TLTankUnit::updateOFSIRO()
{
    if (!m_combinedRenderObject) return;
    PROFILE_SCOPE("TLTankUnit::updateOFSIRO");
    int k = 0;
    for (TLBaseUnit* part : m_parts) {
        // Hidden again on each step: a part made visible in the meantime would be drawn twice.
        if (Scene::Renderable* own = part->getRenderObject()) own->setVisible(false);
        const float* w = part->getSceneNode()->getWorldMatrix();
        Matrix4 m = Matrix4::identity();
        // Transposes the node's matrix, which is stored column by column: the x translation in
        // w[12] lands in m[0][3].
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m.m[r][c] = w[c * 4 + r];
        m_combinedRenderObject->setPart(k++, m);
    }
    m_combinedRenderObject->setBoundsDirty();
}

void TLTankUnit::setSubPartsVisible(TLBaseUnit* unit, bool visible)
{
    if (!unit) return;
    if (Scene::Renderable* own = unit->getRenderObject()) own->setVisible(visible);
    for (TLBaseUnit* sub : unit->getSubUnits()) setSubPartsVisible(sub, visible);
}

// ---- flags ----

void TLTankUnit::onFlagsChanged(unsigned bits, bool on)
{
    // Several bits can change in one call, so the cases are separate tests and not a chain.
    if ((bits & UF_VISIBLE) && m_combinedRenderObject) m_combinedRenderObject->setVisible(on);
    if (bits & UF_DIRECT_CONTROL) {
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "Flag DirectControl " << (on ? 1 : 0) << " " << getName();
        OCC::LogStream::endl(log);
        if (on) {
            std::vector<TLBaseUnit*> weapons;
            vehicles::collectWeapons(*this, weapons);
            // A player taking over starts with the weapons' aim corrections reset.
            for (TLBaseUnit* w : weapons) vehicleweapons::weapons().resetAimCorrection(*w);
        } else if (m_dcEngineSound != -1) {
            if (MediaCenter* media = MediaCenter::getInstance()) media->stopSound(m_dcEngineSound, true, 0);
            // The id −1 means no sound; it keeps the destructor from stopping the same id again.
            m_dcEngineSound = -1;
        }
    }
    if ((bits & UF_VEHICLE_COLLISION) && m_collisionBody) m_collisionBody->setCollisionEnabled(on);
    // The box is scaled from the size measured in createPhysics and not from its present size, so
    // switching between moving and standing many times does not let it grow or shrink. With a
    // length of 6 and factors 1.5 and 1, it changes between 9 and 6.
    if ((bits & UF_VEHICLE_MOVING) && firstTankBox(m_collisionBody)) {
        const CVar* factors = on ? vehiclecvars::ai_tlTankCollisionBoxSizeAtMove : vehiclecvars::ai_tlTankCollisionBoxSizeAtStay;
        const float* f = factors->value.f;
        setBoxSize(m_collisionBody, Vector3(m_collisionBoxSize.x * f[0], m_collisionBoxSize.y * f[1], m_collisionBoxSize.z * f[2]));
    }
    TLBaseUnit::onFlagsChanged(bits, on);
}

// ---- commands ----

bool TLTankUnit::addCommand(AbstractCommand* command)
{
    // The command is taken over even when it is refused: a driven tank deletes it, so the caller
    // must not touch it after false.
    if (hasFlag(UF_DIRECT_CONTROL)) {
        deleteCommand(command);
        return false;
    }
    return TLBaseUnit::addCommand(command);
}

// Puts a command in front of what is left of the queue. Ordinary commands are cleared first; an
// important current command stays and goes on afterwards. If that command is or contains a move,
// the move is exchanged for a fresh copy, because its route starts from where the tank stood
// before. A null command changes nothing.
bool TLTankUnit::pushCommand(AbstractCommand* command)
{
    if (!command) return false;
    if (hasFlag(UF_DIRECT_CONTROL)) {
        deleteCommand(command);
        return false;
    }
    clearCommands(true);
    AbstractCommand* current = m_mainQueue->getCurrentCommand();
    if (current && current->IsImportant) {
        // An interrupted move starts afresh (a new route) once the pushed command is done.
        for (AbstractCommand* c = current; c; c = c->subQueue ? c->subQueue->getCurrentCommand() : nullptr) {
            if (std::string(c->getType()) != "AICMoveToEx") continue;
            // The move may sit in a nested queue, for instance below a patrol, so the exchange
            // happens in the queue that holds it. The copy goes in behind the old move before that
            // is removed, which keeps its place among the other commands.
            AbstractCmdQueue* queue = c->queue;
            if (AICommand* copy = dynamic_cast<AICommand*>(c) ? static_cast<AICommand*>(c)->clone() : nullptr) {
                queue->addCommand(copy, c);
                queue->removeCommand(c);
            }
            break;
        }
    }
    m_mainQueue->pushFront(command);
    return true;
}

// ---- parameters and attacks ----

float TLTankUnit::getParam(int type) const
{
    const float value = TLBaseUnit::getParam(type);
    // Low fuel slows a driven tank alone. The cut is made here so that whoever asks for the speed
    // gets the reduced one: 60 with a factor of 0.5 reads as 30.
    if (type == ParamType::Speed && hasFlag(UF_DIRECT_CONTROL) && m_fuel < vehiclecvars::d_minFuelToChangeDelta->getFloat())
        return value * vehiclecvars::d_minFuelChangeSpeed->getFloat();
    return value;
}

bool TLTankUnit::canAutoAttack() const
{
    if (hasFlag(UF_DIRECT_CONTROL) || m_onScriptedPath) return false;
    return TLBaseUnit::canAutoAttack();
}

// Decides by state and kind alone; distance, ammunition and the turret's limits are not looked at.
// Planes are refused, and a ballone is accepted only with its flag 0x100000 set.
bool TLTankUnit::canAttack(TLBaseUnit* unit) const
{
    if (!unit || hasFlag(UF_DEAD) || unit->hasFlag(UF_DEAD) || unit->isNotToBeAttacked()) return false;
    if (unit->getUnitType() == UnitType::plane) return false;
    if (unit->getUnitType() == UnitType::ballone && !unit->hasFlag(0x100000)) return false;
    return true;
}

// Measures from m_referencePoint, not from the tank; a zero point stands for the tank's own
// position. The limit is a squared distance already: 400 means 20 units.
bool TLTankUnit::isNear(const Vector3& point) const
{
    const Vector3 p = isZeroPoint(point) ? getPosition() : point;
    return (m_referencePoint - p).squaredLength() < vehiclecvars::d_TankDeltaIsNearSq->getFloat();
}

// Goes through the whole bridge list, which is why update calls it on randomly drawn steps and
// keeps the answer in UF_NEAR_BRIDGE. The limit is a squared distance.
bool TLTankUnit::checkIsNearBridge() const
{
    PROFILE_SCOPE("_checkIsNearBridge");
    const CHouseManager* houses = CHouseManager::getInstance();
    if (!houses) return false;
    const Vector3 p = getPosition();
    const float limit = vehiclecvars::d_tankNearBridgeDistanceSq->getFloat();
    for (CHouse* house : houses->getBridgeList())
        if (house->getKind() == 4 && (house->getPosition() - p).squaredLength() < limit) return true;
    return false;
}

// A bridge containing the point wins at once. Otherwise the nearest one within the radius is
// taken, measured flat to the segment between its ends; null when none is that close.
TLBridge* TLTankUnit::findBridge(const Vector3& point, float radius)
{
    CHouseManager* houses = CHouseManager::getInstance();
    if (!houses) return nullptr;
    if (auto* inside = dynamic_cast<TLBridge*>(houses->findHouseContaining(point, CHouseManager::Bridges))) return inside;
    // Else the bridge whose line from end to end passes nearest (a deck or an end cell lies on it).
    TLBridge* best = nullptr;
    float bestDistance = radius * radius;
    const Vector3 p(point.x, 0.0f, point.z);
    for (CHouse* house : houses->getBridgeList()) {
        auto* bridge = dynamic_cast<TLBridge*>(house);
        if (!bridge) continue;
        bridge->getNearestEnd(point);
        const Vector3 a(bridge->getEnd1().x, 0.0f, bridge->getEnd1().z);
        const Vector3 b(bridge->getEnd2().x, 0.0f, bridge->getEnd2().z);
        const Vector3 ab = b - a;
        const float length = ab.squaredLength();
        // t is the place of the nearest point along the line, held between the ends. With ends at
        // x = 0 and 100 and the point at x = 130, 1.3 becomes 1 and the distance is 30, so d = 900
        // passes a radius of 100 (10000). Ends that coincide use the first end and avoid a
        // division by zero.
        const float t = length > 0.0f ? std::clamp((p - a).dotProduct(ab) / length, 0.0f, 1.0f) : 0.0f;
        const float d = (a + ab * t - p).squaredLength();
        if (d <= bestDistance) {
            bestDistance = d;
            best = bridge;
        }
    }
    return best;
}

// Units named in the target come before its squad and are returned without a look at UF_DEAD; the
// search in the squad leaves dead units out. Null when the target has neither.
TLBaseUnit* TLTankUnit::firstTargetUnit(const TLTarget& target)
{
    if (target.getUnitCount() > 0) return target.getUnit(0);
    if (!target.squad) return nullptr;
    FILTER_UNITS_SQUADS alive;
    alive.noFlags = UF_DEAD;
    return target.squad->findUnits(alive);
}

// ---- the step ----

bool TLTankUnit::update()
{
    // One simulation step. The base update runs the commands, which leave a wanted speed and a
    // look-at point; the rest turns the tank towards that point, eases the real speed to the
    // wanted one, moves it, settles it on the ground and refreshes what others see of it. The
    // order matters: turning may cancel the wanted speed, and drawing and footprint need the final
    // position.
    PROFILE_SCOPE("TLTankUnit::update");
    if (hasFlag(UF_DEAD)) return false;
    const float dt = unitenv::stepTime();
    TacticUnitHost* host = TacticUnitHost::get();
    // The mark of the last step is withdrawn before the commands run, so a path search made by
    // them does not meet the tank's own footprint. It is set again near the end if the tank
    // stands.
    if (!isZeroPoint(m_footprint)) {
        if (host) host->removeTankFootprint(m_footprint);
        m_footprint = Vector3::ZERO;
    }
    // An idle tank drops its attack state and halts. On a scripted path the empty queue is normal,
    // and the speed must survive.
    if (m_mainQueue->isEmpty() && !m_onScriptedPath) {
        setFlag(UF_USER_TARGET | UF_IN_ATTACK | UF_SENDED_AI, false);
        setSpeed(0.0f);
    }
    const bool result = TLBaseUnit::update();
    // The base update may have ended the tank (a command killed it): nothing more moves then.
    if (hasFlag(UF_DEAD)) return result;
    if (m_squad) m_squad->setFlag(UF_NO_TASKS | UF_ROOT_ONLY, m_mainQueue->isEmpty());

    const Quaternion rotation = getRotation();
    const Vector3 forward = rotation.rotate(Vector3(0.0f, 0.0f, -1.0f));
    const Vector3 flatForward = flatUnit(forward);
    const Vector3 up = rotation.rotate(Vector3(0.0f, 1.0f, 0.0f));
    Vector3 toLookAt = flatUnit(m_lookAt - getPosition());

    if (hasFlag(UF_DIRECT_CONTROL)) updateDirectControl();
    // Tested again because the direct control step can end the tank as well.
    if (hasFlag(UF_DEAD)) return result;
    if (m_dcRing) {
        const bool ring = hasFlag(UF_DC_RING_ALLOWED) && hasFlag(UF_DIRECT_CONTROL);
        m_dcRing->setVisible(ring);
        if (ring) m_dcRing->setPosition(getPosition());
    }

    // u is the wanted speed of this step, signed along the forward axis, and v the direction of
    // travel: a speed of 30 in reverse gives u = −30 and v pointing backwards.
    float u = m_speed;
    Vector3 v = flatForward;
    const bool reverse = hasFlag(UF_REVERSE);
    if (reverse) {
        v = -v;
        u = -u;
    }
    // A zero look-at point means there is nothing to turn to. The length test drops a goal that
    // gives no usable flat direction, such as one straight above the tank.
    if (!isZeroPoint(m_lookAt) && toLookAt.squaredLength() > 0.5f) {
        // Degrees per second become radians for this step: 60 with a step of 0.05 allows 3
        // degrees, about 0.052.
        const float limit = getParam(ParamType::RotateSpeed) * vehicles::kPi / 180.0f * dt;
        if (vehiclecvars::d_useOldRotate->getBool()) {
            // This way turns a tenth of the remaining angle, capped at the limit; when the cap
            // applies, the tank turns on the spot.
            const Quaternion q = Quaternion::slerp(Quaternion::IDENTITY, vehicles::flatTurn(v, toLookAt), 0.1f);
            float angle;
            Vector3 axis;
            q.toAngleAxis(angle, axis);
            if (limit < angle) {
                angle = limit;
                u = 0.0f;
            }
            rotate(angleAxis(angle, axis));
            setTurningVelocity(Vector3(0.0f, -Sign(axis.y) * angle, 0.0f));
        } else {
            Vector3 to = m_lookAt - getPosition();
            to.y = 0.0f;
            if (to.squaredLength() > 1e-12f) to.normalize();
            // In reverse the tail has to face the goal, so the nose is aimed the opposite way.
            if (reverse) to = -to;
            const Vector3 side = rotation.rotate(Vector3(-1.0f, 0.0f, 0.0f));
            // The arc cosine gives the size of the turn without its side; a goal on the left makes
            // it negative. Turning by −a about the up axis then goes towards the goal on both
            // sides.
            float a = SafeAcos(to.dotProduct(flatForward));
            if (side.dotProduct(to) > 0.0f) a = -a;
            // While the goal is further off than one step can turn, the tank turns by the limit
            // and wants no speed. With a limit of 3 degrees, a goal 10 degrees off leaves 7, 4 and
            // 1; the fourth step closes the rest and keeps its speed.
            if (std::fabs(a) > limit) {
                rotate(angleAxis(-Sign(a) * limit, up));
                u = 0.0f;
            } else {
                rotate(angleAxis(-a, up));
            }
        }
    }

    const float k = vehiclecvars::ai_tlTankSpeedChangeFactor->getFloat();
    bool smoothed = false;
    TLBaseUnit* driven = host ? host->getDirectControlUnit() : nullptr;
    // The way ahead is tested near the unit under direct control, that unit included, as its
    // distance to itself is zero. Tanks far from it, and tanks on a scripted path, skip the test.
    if (driven && !m_onScriptedPath &&
        (driven->getPosition() - getPosition()).squaredLength() < vehiclecvars::d_useCheckPathDistSq->getFloat() &&
        !checkPathAhead(u >= 0.0f)) {
        smoothed = true;
        if (!vehiclecvars::d_tankStopInstant->getBool() && hasFlag(UF_DIRECT_CONTROL)) {
            u = 0.0f;
            // A blocked driven tank fades out unless instant stops are set: with k = 0.1, a speed
            // of 20 becomes 18, then 16.2. Other tanks stop at once.
            m_currentSpeed = (1.0f - k) * m_currentSpeed;
        } else {
            m_currentSpeed = 0.0f;
        }
    }
    // Moves the real speed a share k towards the wanted one: with k = 0.1, 20 heading for 30
    // becomes 21, then 21.9. Skipped when the blocked case above has set the speed.
    if (!smoothed) m_currentSpeed = k * u + (1.0f - k) * m_currentSpeed;
    // Judged by the wanted speed, so a tank turning on the spot counts as stopped even while it
    // still rolls out.
    const bool stopped = std::fabs(u) < 10.0f;

    Vector3 position = getPosition();
    const float height = position.y;
    position += getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f)) * (dt * m_currentSpeed);
    // Moving along a tilted forward axis would also change the height; that is left to
    // correctTransform.
    position.y = height;
    setPosition(position);

    if (m_currentSpeed != 0.0f) {
        const Vector3 pitchAxis = getRotation().rotate(Vector3(1.0f, 0.0f, 0.0f));
        // Dips the nose by 0.0003 rad for each unit between real and wanted speed: a gap of 20
        // gives 0.006. It comes before correctTransform, which works the tilt back towards the
        // ground.
        rotate(angleAxis(-0.0003f * std::fabs(m_currentSpeed - m_speed), pitchAxis));
        if (hasFlag(UF_LAND_ALIGNED)) correctTransform();
    }
    // Vehicles with a turning radius do not topple trees.
    if (m_physicsBody && getParam(ParamType::RotateRadius) == 0.0f)
        if (CTreeContainer* trees = CTreeContainer::getInstance()) trees->toppleByTank(*this);
    if (m_sensorBody) m_sensorBody->setCollisionEnabled(!stopped);
    // The drawn value is the chance per step: 0.05 renews the flag about once in twenty steps, so
    // in between it may lag behind the tank's position.
    if (RandomTable::nextFloat() < vehiclecvars::d_tankCheckNearBridgeRandom->getFloat())
        setFlag(UF_NEAR_BRIDGE | UF_ROOT_ONLY, checkIsNearBridge());

    AbstractCommand* current = m_mainQueue->getCurrentCommand();
    // A move also has moments without speed, when the tank turns on the spot; testing the command
    // keeps those from leaving a footprint.
    const bool moving = current && std::string(current->getType()) == "AICMoveToEx";
    if (!vehiclecvars::d_noAddTankToPathMap->getBool() && stopped && !hasFlag(UF_NEAR_BRIDGE) && !moving) {
        // The point is stored so that the removal names exactly the place that was marked,
        // wherever the tank is by then.
        m_footprint = getPosition();
        if (host) host->addTankFootprint(m_footprint);
    }
    // Comes after the last change of position and rotation in this step; earlier, the drawn parts
    // would trail behind the tank.
    updateOFSIRO();

    // Takes up the squad's target again. A tank whose queue ran empty lost UF_IN_ATTACK at the
    // start of the step, so it gets a new order here for as long as the squad has a target. The
    // order keeps whether the target came from the player, which decides the branch in
    // executeOrder.
    if (!hasFlag(UF_SUB_UNIT | UF_DEAD | UF_IN_ATTACK) && m_squad && m_squad->getTargetSquad()) {
        TLTarget order;
        order.squad = m_squad->getTargetSquad();
        order.setFlag(TGT_ATTACK_FLAG_800, true);
        order.setFlag(TGT_USER_ORDER, m_squad->hasFlag(UF_TARGET_BY_ORDER));
        giveOrder(order);
    }
    return result;
}

// Settles the tank on the ground from four heights: rear, front, left and right. Their mean gives
// the height, the line from front to rear the pitch and the line across the roll. Both rotations
// are approached over several calls, so the hull sways over edges and does not snap to them. It
// runs from update while the tank has speed.
void TLTankUnit::correctTransform()
{
    PROFILE_SCOPE("TLTankUnit::correctTransform");
    const Quaternion rotation = getRotation();
    const Vector3 forward = rotation.rotate(Vector3(0.0f, 0.0f, -1.0f));
    const Vector3 side = rotation.rotate(Vector3(-1.0f, 0.0f, 0.0f));
    Vector3 position = getPosition();
    Vector3 samples[4] = {position - forward * kTankHalfLength, position + forward * kTankHalfLength,
                          position + side * kTankHalfWidth, position - side * kTankHalfWidth};
    // The heights are measured on every n-th call and reused in between: with n = 3 the counter
    // goes 2, 1, 0 and then measures.
    if (--m_heightSkipCounter < 1) {
        m_heightSkipCounter = vehiclecvars::ai_tlTankSkipCorrectTransformTimes->getInt();
        if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
            // The search starts 30 above the hull, which leaves surfaces higher up out of it. A
            // negative height at the first sample means nothing was found; then the four samples
            // are measured from 800 above.
            float above = 30.0f;
            const float first = physics->getHeightBelow(samples[0] + Vector3(0.0f, above, 0.0f), 0x8021, nullptr);
            if (first < 0.0f) above = 800.0f;
            for (int i = 0; i < 4; ++i)
                m_groundHeights[i] = i == 0 && above == 30.0f
                                         ? first
                                         : physics->getHeightBelow(samples[i] + Vector3(0.0f, above, 0.0f), 0x8021, nullptr);
        }
    }
    const float mean = (m_groundHeights[0] + m_groundHeights[1] + m_groundHeights[2] + m_groundHeights[3]) * 0.25f;
    const TacticHost* level = TacticHost::get();
    const bool arranging = level && level->isArrangeMode();
    // Interpolated, a tank at height 10 over ground at 20 goes to 12, then 13.6. In arrange mode
    // it is put on the ground at once.
    position.y = hasFlag(UF_ALIGN_INTERPOLATED) && !arranging ? 0.2f * mean + 0.8f * position.y : mean;
    setPosition(position);

    for (int i = 0; i < 4; ++i) samples[i].y = m_groundHeights[i];
    const float dt = unitenv::stepTime();
    // Compares the hull's own backward direction with the line from front to rear along the
    // ground. On a level tank, a front 6.5 higher over the length of 65 gives about 0.1 rad.
    Quaternion pitch = (forward * -kTankHalfLength).normalizedCopy().getRotationToSafe((samples[0] - samples[1]).normalizedCopy());
    const Quaternion roll = (side * kTankHalfWidth).normalizedCopy().getRotationToSafe((samples[2] - samples[3]).normalizedCopy());
    float angle;
    Vector3 axis;
    pitch.toAngleAxis(angle, axis);
    // The axis can come out pointing to either side. Turning it to the side vector gives the angle
    // a sign, so that uphill and downhill do not add up in the accumulator.
    if (axis.dotProduct(side) < 0.0f) {
        axis = -axis;
        angle = -angle;
    }
    // Works like a damped spring: the error pushes and a tenth is lost on each call. A steady
    // error of 0.1 with a step of 0.05 adds 0.0115, which starts at 0.010 and settles near 0.104.
    m_pitchAccumulator = (m_pitchAccumulator + angle * 2.3f * dt) * 0.9f;
    pitch = angleAxis(m_pitchAccumulator, axis);
    // The roll needs no accumulator; it closes 30 percent of the remaining angle on each call.
    rotate(pitch * Quaternion::slerp(Quaternion::IDENTITY, roll, 0.3f));
}

void TLTankUnit::updatePhysicsBody()
{
    TLBaseUnit::updatePhysicsBody();
    const Quaternion orientation = m_node->getWorldOrientation();
    const Vector3 position = m_node->getWorldPosition();
    const Vector3 velocity = orientation.rotate(Vector3(0.0f, 0.0f, -1.0f)) * std::fabs(m_speed);
    for (Physics::PhysicObject* body : {m_sensorBody, m_collisionBody, m_dcCollisionBody}) {
        if (!body) continue;
        body->setOrientation(orientation);
        // The sensor sits at the node's origin; the two collision bodies are shifted by the offset
        // that createPhysics took from the hull's box.
        body->setPosition(body == m_sensorBody ? position : position + m_collisionBoxOffset);
        // Kinematic because the bodies follow the node; the velocity tells the physics how fast
        // they are going.
        body->setKinematic(true);
        body->setLinearVelocity(velocity);
    }
}

void TLTankUnit::removeFromMap()
{
    // Withdrawn before the base removes the tank: its update would no longer come to take the mark
    // away.
    if (!isZeroPoint(m_footprint)) {
        if (TacticUnitHost* host = TacticUnitHost::get()) host->removeTankFootprint(m_footprint);
        m_footprint = Vector3::ZERO;
    }
    TLBaseUnit::removeFromMap();
}

// ---- orders ----

void TLTankUnit::queueOrder(AbstractCommand* command, AbstractCommand* after)
{
    // A driven tank takes no orders: what they would queue is dropped.
    if (hasFlag(UF_DIRECT_CONTROL))
        deleteCommand(command);
    else
        m_mainQueue->addCommand(command, after);
}

// Turns an order into commands; the first case that fits wins: rotate, patrol, attack, move. Flag
// 0x4 adds to the queue, without it the queue is cleared first. q is the command the new one is
// placed behind, or null. False means the order led to no command.
bool TLTankUnit::executeOrder(TLTarget& target)
{
    const std::string& cursor = target.cursorName;
    if (cursor == "rotate") {
        m_mainQueue->clear(false, false);
        addCommand(new AICRotateTo(target.point));
        return true;
    }
    AbstractCommand* q = nullptr;
    const bool playerOrder = target.hasFlag(TGT_USER_ORDER);
    if (!target.hasFlag(0x4)) {
        // An order that is not from the player spares an important command; if one is left, it
        // becomes q.
        clearCommands(!playerOrder);
        q = m_mainQueue->getCurrentCommand();
        if (!playerOrder && q && q->IsImportant) {
            const std::string type = q->getType();
            if (type == "AICMoveToEx" || type == "AICPatrol") {
                // The order runs first; then a fresh copy of the interrupted command (the unit's
                // giveOrder takes the old one out of the queue).
                m_mainQueue->anchorCommand = q;
                // The copy goes in right behind q, and the order is later placed right behind q as
                // well, so it ends up ahead of the copy: old command, order, copy.
                if (AICommand* copy = dynamic_cast<AICommand*>(q) ? static_cast<AICommand*>(q)->clone() : nullptr) m_mainQueue->addCommand(copy, q);
            } else {
                tankLogLine("ERROR", std::string("TLTankUnit::setTargetImplOld") + " " + type);
            }
        }
    }
    if (cursor == "patrol" && hasFlag(UF_SELECTED)) {
        // The patrol that stays in the queue (not the one the order is about to take out).
        AITankCommands::AICPatrol* running = nullptr;
        for (AbstractCommand* c : m_mainQueue->commands)
            if (c != m_mainQueue->anchorCommand && !running) running = dynamic_cast<AITankCommands::AICPatrol*>(c);
        if (AITankCommands::AICPatrol* patrol = running) {
            // With 0x4 the running patrol gains a point; without it, the patrol starts over from
            // the new one.
            if (target.hasFlag(0x4))
                patrol->addPatrolPoint(target.point);
            else
                patrol->restartPatrol(target.point);
            return true;
        }
        auto* patrol = new AITankCommands::AICPatrol(target.point);
        // An important patrol survives the clearing by later orders that are not the player's, and
        // is resumed through the copy made above.
        patrol->IsImportant = !patrol->IsNotImportant;
        queueOrder(patrol, q);
        return true;
    }
    if (target.hasFlag(TGT_ATTACK_POINT) || firstTargetUnit(target)) {
        if (!playerOrder) {
            const float low = vehiclecvars::ai_tlTimeToAICommandAttackMin->getFloat();
            const float high = vehiclecvars::ai_tlTimeToAICommandAttackMax->getFloat();
            // Orders not from the player put the attack into one block with a randomly drawn
            // delay, and skip the minimum range test below.
            auto* block = new CommandBlockOR;
            block->addCommand(new AICTimeDelay(RandomTable::range(low, high)));
            block->addCommand(new AITankCommands::AICInAttack(target));
            queueOrder(block, q);
            return true;
        }
        // A unit named without a point is measured at the unit.
        TLBaseUnit* aimed = firstTargetUnit(target);
        const Vector3 at = isZeroPoint(target.point) && aimed ? aimed->getPosition() : target.point;
        const float minimum = getParam(ParamType::FireRangeMin);
        // Compared in squares: a minimum of 200 gives 40000, so a target 150 away (22500) is
        // refused.
        if (minimum * minimum > (getPosition() - at).squaredLength()) return false;
        queueOrder(new AITankCommands::AICInAttack(target), q);
        return true;
    }
    if (target.hasFlag(TGT_POINT)) {
        auto* move = new AITankCommands::AICMoveToEx(target.point, 40.0f, 10000, target.hasFlag(0x4));
        // Flag 0x10 makes the move important, so that a pushed command or an automatic order
        // interrupts it without discarding it.
        if (target.hasFlag(0x10)) move->IsImportant = true;
        move->fromOrder = true;
        queueOrder(move, q);
        return true;
    }
    return false;
}

// ---- death ----

bool TLTankUnit::die(bool quiet)
{
    // The queues are emptied first, so that no command is left working on the bodies and render
    // objects released below.
    clearAllQueues(true);
    MediaCenter* media = MediaCenter::getInstance();
    const std::string dead = tankSoundFile("DeadTank");
    if (media && !dead.empty()) media->playSound3D(dead, getPosition(), false, 1, 1.0f);

    TacticUnitHost* host = TacticUnitHost::get();
    TLBaseUnit* driven = host ? host->getDirectControlUnit() : nullptr;
    // A bonus can drop when the unit under direct control belongs to another player than the dead
    // one. The random number is drawn last, so it is used up only when the other conditions hold.
    if (driven && !quiet && !hasFlag(UF_SUB_UNIT) && driven->getPlayerId() != getPlayerId() &&
        RandomTable::nextFloat() < vehiclecvars::d_probToBonusFromDead->getFloat()) {
        const float delta = vehiclecvars::d_bonusFromDeadDelta->getFloat();
        // Scatters the bonus over a square around the tank: a delta of 40 gives −20 to 20 on both
        // axes.
        const float x = RandomTable::range(-delta * 0.5f, delta * 0.5f);
        const float z = RandomTable::range(-delta * 0.5f, delta * 0.5f);
        if (MiscsManager* miscs = MiscsManager::getInstance()) miscs->spawnBonus(getPosition() + Vector3(x, 0.0f, z), -1);
    }

    releaseBodies();
    m_dcRing.reset();
    releaseCombinedRenderObject();
    // Must follow the release: the parts were hidden while the combined object drew them, and with
    // that gone nothing hides them again.
    setSubPartsVisible(this, true);

    if (host && (host->getPathCellBits(getPosition()) & kBridgeCellBits)) {
        if (TLBridge* bridge = findBridge(getPosition(), 100.0f)) {
            // Otherwise the bridge would go on naming the dead tank as its crosser.
            bridge->setCrosser(nullptr, true);
            setFlag(UF_ON_BRIDGE | UF_ROOT_ONLY, false);
        } else {
            tankLogLine("ERROR", "bridge obstacle but no userData");
        }
    }
    if (hasFlag(UF_DIRECT_CONTROL)) {
        if (host) host->setDirectControlUnit(nullptr);
        // Without a level nobody else lets go of the tank.
        setFlag(UF_DIRECT_CONTROL | UF_DC_PRIMARY_FIRE | UF_DC_SECONDARY_FIRE | UF_ROOT_ONLY, false);
        if (host && vehiclecvars::d_noShowInterfaceDCDead->getBool()) host->setInterfaceVisible(false, false);
    }
    // The base comes last, so the tank's own additions are gone before the general death of a unit
    // runs.
    return TLBaseUnit::die(quiet);
}
