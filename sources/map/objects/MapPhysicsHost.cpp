/** @file MapPhysicsHost.cpp The physics' requests answered by the scene, the media centre and the map managers. */
#include "map/objects/MapPhysicsHost.h"

#include "app/CBrenmoor.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "map/objects/MapServices.h"
#include "map/objects/TLBaseObject.h"
#include "map/trees/TreeContainer.h"
#include "physics/game/PhysicObject.h"
#include "render/camera/Camera.h"
#include "render/draw/InstanceBuffer.h"
#include "render/device/MovableNode.h"
#include "render/model/Mesh.h"
#include "render/model/MeshContainer.h"
#include "render/objects/OFSRenderObject.h"
#include "render/scene/SceneManager.h"
#include "world/decals/DecalManager.h"
#include "world/particles/ParticleSystem.h"

#include <cmath>

namespace {

/**
 * The pieces of one broken object drawn as one instanced object: piece i's three rows (the
 * rotation rows with the position in w) become part i's matrix.
 */
class DebrisSet : public Physics::PhysicInstanceSet {
public:
    DebrisSet(CSceneManager* scene, Scene::OFSIRenderObject* object) : m_scene(scene), m_object(object) {}
    // Deleting the set is what takes the drawn pieces out of the scene, so the scene has to
    // outlive the set.
    ~DebrisSet() override
    {
        if (m_scene && m_object) m_scene->removeRenderObject(m_object, true);
    }
    // Rows come one at a time and m_rows keeps those received before: row 7 is part 2, i = 1, and
    // only that third of the part's matrix changes.
    void setInstanceRow(int row, const Vector4& value) override
    {
        if (row < 0) return;
        const int part = row / 3, i = row % 3;
        // Parts skipped over start as identity. The rows below touch columns 0 to 2 only, so the
        // fourth column keeps its 0, 0, 0, 1.
        if (size_t(part) >= m_rows.size()) m_rows.resize(size_t(part) + 1, Matrix4::identity());
        Matrix4& m = m_rows[size_t(part)];
        // The row is stored as column i, which puts its w into m[3][i], the translation.
        m.m[0][i] = value.x;
        m.m[1][i] = value.y;
        m.m[2][i] = value.z;
        m.m[3][i] = value.w;
        m_object->setPart(part, m);
        m_object->setBoundsDirty();
    }

private:
    CSceneManager* m_scene;
    Scene::OFSIRenderObject* m_object;
    std::vector<Matrix4> m_rows;
};

// Null without a mesh container or when the container has no resource for the name, so callers
// test a single result.
MeshPtr meshOf(const std::string& file)
{
    MeshContainer* meshes = MeshContainer::getInstance();
    if (!meshes) return MeshPtr();
    ResourcePtr r = meshes->getMesh(file, -1.0f);
    return r ? MeshPtr::staticCast(r) : MeshPtr();
}

}  // namespace

bool MapPhysicsHost::loadModel(const std::string& meshFile)
{
    if (!map::isSafeDataPath(meshFile)) return false;
    MeshPtr mesh = meshOf(meshFile);
    // A mesh object that exists but has not loaded counts as a failure too.
    return mesh && mesh->isLoaded();
}

Physics::PhysicInstanceSet* MapPhysicsHost::createDebrisSet(const std::string& name, const std::vector<std::string>& files)
{
    CSceneManager* scene = map::sceneManager();
    // The empty list is turned away here because the texture search below reads
    // desc.meshes.back().
    if (!scene || files.empty()) return nullptr;
    rend::InstanceBufferDesc desc;
    desc.name = name + "_debris";
    for (const std::string& f : files) {
        MeshPtr mesh = meshOf(f);
        // All or nothing: one missing model gives up before anything has been added to the scene.
        if (!mesh) return nullptr;
        desc.meshes.push_back(mesh);
    }
    // The texture of the first textured part of the last model.
    const MeshPtr& last = desc.meshes.back();
    for (size_t i = 0; i < last->getMaterialCount() && !desc.texture; ++i) desc.texture = last->getMaterial(i).texture;
    if (!desc.texture) return nullptr;
    desc.batchSize = 40;
    // One instance per file, in the order of the list. With 4 files the set takes rows 0 to 11 in
    // setInstanceRow.
    desc.instanceCount = int32_t(files.size());
    rend::InstanceBufferPtr buffer = rend::InstanceBuffer::acquire(desc);
    if (!buffer) return nullptr;
    auto* object = new Scene::OFSIRenderObject(scene, buffer, int32_t(files.size()), true);
    scene->addRenderObject(8, object);
    object->setVisible(true);
    return new DebrisSet(scene, object);
}

bool MapPhysicsHost::startEffect(const std::string& script, const Matrix3& orientation, const Vector3& position)
{
    CSceneManager* scene = map::sceneManager();
    if (!scene) return false;
    // The cast gives null for a system of another class as well as for none, so one test covers
    // both.
    auto* system = dynamic_cast<AdvParticleSystem*>(scene->createParticleSystem(script));
    if (!system) return false;
    if (MovableNode* node = system->getNode()) {
        node->setOrientationFromMatrix(orientation);
        node->setPosition(position);
    }
    return true;
}

// A result of -1 means nothing was started. isSoundPlaying and stopSound ignore negative handles,
// so a caller may store the result unchecked. A null position plays the sound without a place in
// the world.
int MapPhysicsHost::playSound(const std::string& name, const Vector3* position, float volume)
{
    MediaCenter* media = MediaCenter::getInstance();
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!media || !app || name.empty()) return -1;
    // The name is a key looked up with the media configuration, not a path; an empty result means
    // there is no file for it.
    const std::string file = GetSoundFxFile(app->GetMediaConfig(), name);
    if (file.empty()) return -1;
    if (position) return media->playSound3D(file, *position, false, 1, volume);
    return media->playSound(file, false, 1, volume);
}

bool MapPhysicsHost::isSoundPlaying(int handle) const
{
    MediaCenter* media = MediaCenter::getInstance();
    return media && handle >= 0 && media->isSoundPlaying(handle);
}

void MapPhysicsHost::stopSound(int handle)
{
    if (MediaCenter* media = MediaCenter::getInstance())
        if (handle >= 0) media->stopSound(handle, true, 0);
}

void MapPhysicsHost::shakeCamera(const Vector3& centre, float strength, float seconds)
{
    CSceneManager* scene = map::sceneManager();
    CGameCamera* camera = scene ? scene->getCamera() : nullptr;
    if (!camera) return;
    if (CameraAffector* shaker = camera->createAffector("CameraSplineShaker")) {
        CameraAffectorParams params;
        params.position = centre;
        params.strength = strength;
        params.duration = seconds;
        shaker->init(params);
    }
}

void MapPhysicsHost::addCrater(const Vector3& centre, const Vector3& tangent, float size, const std::string& texture,
                               float lifetime, float fadeIn, float cellRadius, float normalOffset)
{
    // The crater is a size by size square projected straight down. cellRadius loses its fraction
    // on the way: 2.9 becomes 2.
    if (CDecalManager* decals = CDecalManager::getInstance())
        decals->addDecal(centre, Vector3(0, -1, 0), tangent, size, size, texture, lifetime, fadeIn, int(cellRadius),
                         normalOffset);
}

void MapPhysicsHost::explodeObject(void* owner, int ownerKind, const Vector3& point, float radius, float damage)
{
    // The owner arrives as a bare pointer, and only its kind says that it may be cast. It must
    // have been stored as a TLBaseObject pointer, because a cast from void* cannot adjust a
    // pointer to a derived class.
    if (!owner || (ownerKind != Physics::OwnerHouse && ownerKind != Physics::OwnerMapObject)) return;
    // No causing unit is named, so no side's units can be spared on its account.
    static_cast<TLBaseObject*>(owner)->applyExplosion(point, radius, damage, nullptr);
}

void MapPhysicsHost::explodeTrees(const Vector3& centre, float radius)
{
    if (CTreeContainer* trees = CTreeContainer::getInstance()) trees->applyExplosion(centre, radius, true, true);
}
