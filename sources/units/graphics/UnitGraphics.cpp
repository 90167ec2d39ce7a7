/** @file UnitGraphics.cpp A unit's meshes, dead mesh, physics body, keyframe animations and animation markers. */
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitNumbers.h"

#include "core/attr/OIPAttribute.h"
#include "engine/factory/EnumRegistry.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/model/MeshContainer.h"
#include "render/objects/OFSRenderObject.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/scene/SceneManager.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitRows.h"

namespace {

constexpr int kModelList = 8;
constexpr uint32_t kCullModeState = 22;

// The test is the lookup itself: a mesh exists when the container returns one. An empty name or a
// missing container counts as no mesh.
bool meshExists(const std::string& name)
{
    MeshContainer* meshes = MeshContainer::getInstance();
    return meshes && !name.empty() && meshes->getMesh(name, 0.125f);
}

int enumValue(const char* table, const std::string& name) { return GetEnumTable(table).getValue(name.c_str()); }

// A null node is treated like a missing child: both reach numberOf as null, with 0 as the
// fallback.
int intChild(const OIP::IAttribute* node, const char* name)
{
    return saturatingInt(unitrow::numberOf(node ? node->findChild(name) : nullptr, 0.0f));
}

}  // namespace

// Builds the living mesh and, if one can be found, a hidden dead mesh. Unlike the skinned version
// it works only once: with a render object already present, a second call changes nothing.
void TLBaseUnit::createGraphics(const OIP::IAttribute* description)
{
    CSceneManager* scene = unitenv::sceneManager();
    if (!scene || m_renderObject) return;
    const std::string mesh = unitrow::getStringOr(description, "Mesh");
    auto* main = new Scene::OFSRenderObject(scene, mesh, true, -1.0f);
    scene->addRenderObject(kModelList, main);
    main->setNode(m_node);
    // Set before the dead mesh is looked for, so the early returns below still leave the unit with
    // its living mesh.
    m_renderObject = main;

    std::string dead = unitrow::getStringOr(description, "Mesh_dead");
    if (dead.empty()) return;
    // The fallback applies only when "Mesh_dead" is given but cannot be found. It swaps the last
    // four characters of the living mesh's name: "tank.bin" gives "tank" and then "tank_dead.bin".
    // The length test keeps the unsigned subtraction from wrapping on shorter names.
    if (!meshExists(dead) && mesh.size() >= 4) dead = mesh.substr(0, mesh.size() - 4) + "_dead.bin";
    if (!meshExists(dead)) return;
    auto* deadObject = new CObjFileRenderObject(scene, dead, "", "", true, -1.0f);
    deadObject->setEffect("ObjFileRenderObject");
    deadObject->setRenderState(kCullModeState, 2);
    scene->addRenderObject(kModelList, deadObject);
    // Both meshes are in the scene from the start, and this one waits unseen.
    deadObject->setVisible(false);
    m_deadRenderObject = deadObject;
}

// Makes the body once, and only if the description names one and the physics manager exists. It
// starts at the origin without rotation, not at the unit's position.
void TLBaseUnit::createPhysics(const OIP::IAttribute* description)
{
    const std::string body = unitrow::getStringOr(description, "PhysicBody");
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (body.empty() || !physics || m_physicsBody) return;
    m_physicsBody = physics->createPhysicObject(body, "", Vector3::ZERO, Matrix3::identity(), 0);
    if (!m_physicsBody) return;
    // The unit drives its body until death hands it to the simulation.
    m_physicsBody->setFrozen(true);
    m_physicsBody->setKinematic(true);
    m_physicsBody->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerVehicle);
    // Reached only with a body in hand, so the flag is not set here for a unit without one.
    m_bodyDriven = true;
}

// Needs the render object, so createGraphics has to run first. The checked cast also covers a unit
// with no render object or one that cannot hold tracks: nothing is read then.
void TLBaseUnit::readKeyframeAnimations(const OIP::IAttribute* description)
{
    auto* tracks = dynamic_cast<Scene::MovableEncodedRO*>(m_renderObject);
    if (!tracks) return;
    // Cleared before the settings are looked up, so a description without them leaves no old
    // tracks behind.
    tracks->clearTracks();
    const OIP::IAttribute* settings = description ? description->findChild("KeyframeAnimSettings") : nullptr;
    const OIP::IAttribute* states = settings ? settings->findChild("AnimationsStates") : nullptr;
    if (!states) return;
    for (uint32_t s = 0; s < states->childCount(); ++s) {
        const OIP::IAttribute* state = states->childAt(s);
        const int stateValue = enumValue("UnitState", state->name().c_str());
        const OIP::IAttribute* animations = state->findChild("Animations");
        if (stateValue < 0 || !animations) continue;
        for (uint32_t a = 0; a < animations->childCount(); ++a) {
            const OIP::IAttribute* animation = animations->childAt(a);
            const int type = enumValue("AnimationType", animation->name().c_str());
            // Only the first file is used: one track for each state and animation, with no
            // numbered variants as skinned parts have.
            const std::string file = unitrow::getStringOr(animation, "FileName1");
            if (type >= 0 && !file.empty()) tracks->addTrack(stateValue, file, type);
        }
    }
}

// Files each marker under posture, animation and variant, with its type and frame as the value. A
// marker without "Variant" goes under variant 0.
void TLBaseUnit::readMarkers(const OIP::IAttribute* description)
{
    const OIP::IAttribute* markers = description ? description->findChild("Markers") : nullptr;
    if (!markers) return;
    for (uint32_t i = 0; i < markers->childCount(); ++i) {
        const OIP::IAttribute* marker = markers->childAt(i);
        MarkerKey key;
        key.state = enumValue("UnitState", unitrow::getStringOr(marker, "State"));
        key.animation = enumValue("AnimationType", unitrow::getStringOr(marker, "Animation"));
        key.variant = intChild(marker, "Variant");
        MarkerValue value;
        value.type = enumValue("AnimMarkerType", unitrow::getStringOr(marker, "MarkerType"));
        value.frame = intChild(marker, "FrameNum");
        // emplace adds and does not overwrite, and nothing here empties m_markers first, so
        // entries from an earlier read stay.
        m_markers.emplace(key, value);
    }
}
