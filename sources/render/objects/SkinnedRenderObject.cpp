/** @file SkinnedRenderObject.cpp Figures: meshes by level of detail, the animation table, bone attachments, group play. */
#include "render/objects/SkinnedRenderObject.h"

#include <algorithm>
#include <cmath>

#include "core/diag/Profiler.h"
#include "core/diag/VerboseLevels.h"
#include "core/maths/RandomTable.h"
#include "render/camera/Camera.h"
#include "render/device/MovableNode.h"
#include "render/device/RenderLog.h"
#include "render/effects/SemanticEffect.h"
#include "render/model/MeshContainer.h"
#include "render/objects/InstanceRenderObject.h"
#include "render/scene/SceneManager.h"

namespace Scene {

// --- SkinnedRenderObject --------------------------------------------------------------------------

SkinnedRenderObject::SkinnedRenderObject(CSceneManager* scene, const std::vector<std::string>& meshNames, float scale,
                                         bool shadowCaster)
    : MovableEncodedRO(scene), m_scale{scale, scale, scale}, m_meshNames(meshNames), m_meshes(meshNames.size())
{
    // A function-local static runs its initialiser once for the whole program, so the class is
    // bound by the first figure built and not again.
    static const bool bound = bindVerboseClass<SkinnedRenderObject>("SkinnedRenderObject");
    (void)bound;
    setCastsShadow(shadowCaster);
    // m_meshes already has one slot per name at this point, which loadMeshes relies on when it
    // writes by index.
    loadMeshes();
}

SkinnedRenderObject::~SkinnedRenderObject() = default;

void SkinnedRenderObject::loadMeshes()
{
    // Registration runs once and before the first request to the container below.
    static const bool registered = (registerSkinnedMeshResources(), true);
    (void)registered;
    MeshContainer* container = MeshContainer::getInstance();
    auto request = [&](const std::string& name) {
        // The cast yields an empty handle when the container returns something other than a
        // skinned mesh, and a missing container is treated the same way. All three scale
        // components start equal, so the middle one stands for the whole.
        return container ? SkinnedMeshPtr::dynamicCast(container->getSkinnedMesh(name, m_scale[1])) : SkinnedMeshPtr();
    };
    for (size_t i = 0; i < m_meshNames.size(); ++i) {
        SkinnedMeshPtr mesh = request(m_meshNames[i]);
        if (!mesh) {
            rend::logEntry("ERROR", "Cannot find: " + m_meshNames[i]);
            // A missing level borrows the mesh named just before it, so the figure does not vanish
            // at that distance. It goes back one name only: if that fails too, or the first name
            // fails, the slot stays empty and getCurrentMesh returns an empty handle there.
            if (i > 0) mesh = request(m_meshNames[i - 1]);
        }
        m_meshes[i] = mesh;
    }
}

SkinnedMeshPtr SkinnedRenderObject::getCurrentMesh() const
{
    if (m_lod < 0 || size_t(m_lod) >= m_meshes.size()) return SkinnedMeshPtr();
    return m_meshes[size_t(m_lod)];
}

void SkinnedRenderObject::SetLOD(float distance)
{
    const int32_t n = int32_t(m_meshNames.size());
    if (n <= 1) {
        m_lod = 0;
        return;
    }
    // Counts the distances that are not greater than the given one, so m_lodDistances must be in
    // ascending order. With limits 10 and 20, distance 5 gives level 0, exactly 10 gives 1 and 25
    // gives 2; a figure with two meshes then clamps that 2 to 1.
    const int32_t level = int32_t(std::upper_bound(m_lodDistances.begin(), m_lodDistances.end(), distance) - m_lodDistances.begin());
    m_lod = std::clamp(level, 0, n - 1);
}

void SkinnedRenderObject::updateLOD(CBaseCamera* camera)
{
    PROFILE_SCOPE("skin SetLOD camera");
    // One mesh leaves nothing to choose, so the distance is not computed.
    if (m_meshNames.size() <= 1 || !camera) {
        m_lod = 0;
        return;
    }
    SetLOD((camera->getPosition() - getWorldPosition()).length());
}

void SkinnedRenderObject::setAnimation(const AnimationKey& key, const std::string& fileName)
{
    AnimationContainer* container = AnimationContainer::getInstance();
    // The animation is requested for the mesh of the level of detail current at this moment, so
    // the meshes must be loaded first.
    AnimationPtr a = container ? container->getAnimation(fileName, getCurrentMesh()) : AnimationPtr();
    if (!a) rend::logEntry("WARNING", "Null animation: " + fileName);
    // A failed load is stored as an empty handle. The key then exists: countAnimations can count
    // it, and findAnimation returns the empty handle for it instead of falling back to state 0.
    m_animations[key] = a;
}

void SkinnedRenderObject::removeAnimations(const AnimationKey& key)
{
    for (auto it = m_animations.begin(); it != m_animations.end();)
        it = key.matches(it->first) ? m_animations.erase(it) : std::next(it);
}

int32_t SkinnedRenderObject::countAnimations(const AnimationKey& key) const
{
    return int32_t(std::count_if(m_animations.begin(), m_animations.end(), [&](const auto& e) { return key.matches(e.first); }));
}

// The exact key is tried first, then the same type and variant under state 0, which serves as the
// shared set. Asking for (3, 7, 1) finds (0, 7, 1) when no entry exists for state 3.
AnimationPtr SkinnedRenderObject::findAnimation(int32_t state, int32_t type, int32_t variant) const
{
    auto it = m_animations.find({state, type, variant});
    if (it != m_animations.end()) return it->second;
    it = m_animations.find({0, type, variant});
    return it != m_animations.end() ? it->second : AnimationPtr();
}

int32_t SkinnedRenderObject::play(int32_t state, int32_t type, int32_t variant, int32_t loop)
{
    // The two early exits differ. Without a mesh the current animation is untouched and the type
    // is returned; without an animation m_animation is now empty, the result is 0, and the next
    // update marks the figure finished.
    if (!getCurrentMesh()) return type;
    m_animation = findAnimation(state, type, variant);
    if (!m_animation) return 0;
    const int32_t result = MovableEncodedRO::play(state, type, variant, loop);
    // Taken after the base call so that the animation's own length is the one that stands.
    m_frameCount = m_animation->getFrameCount();
    return result;
}

bool SkinnedRenderObject::hasTrack(int32_t state, int32_t type, int32_t variant)
{
    // The base table is asked with 0 in the last field whatever the variant; only the animation
    // table is searched by variant, with its fallback to state 0.
    return MovableEncodedRO::hasTrack(EncodedTrackKey{state, type, 0}) || findAnimation(state, type, variant);
}

// A figure without an animation counts as visible.
bool SkinnedRenderObject::isFrameVisible() const { return !m_animation || m_animation->isFrameVisible(m_frame); }

Matrix4 SkinnedRenderObject::getBonePose(int32_t bone) const
{
    Matrix4 pose = Matrix4::identity();
    if (m_animation) m_animation->getBonePose(pose, m_frame, bone);
    return pose;
}

Matrix4 SkinnedRenderObject::getBonePoseByName(const std::string& bone) const
{
    const SkinnedMeshPtr mesh = getCurrentMesh();
    // A missing mesh and an unknown bone both end as a negative index and give the identity pose.
    const int32_t index = mesh ? mesh->getBoneIndex(bone) : -1;
    return index < 0 ? Matrix4::identity() : getBonePose(index);
}

const Matrix4* SkinnedRenderObject::getBonesRenderTransforms() const
{
    PROFILE_SCOPE("skin getBonesRenderTransforms");
    return m_animation ? m_animation->getFrameMatrices(m_frame) : nullptr;
}

int32_t SkinnedRenderObject::getDrawnBoneCount() const
{
    const SkinnedMeshPtr mesh = getCurrentMesh();
    if (!mesh) return 0;
    const int32_t bones = mesh->getBoneCount();
    // The matrices come from the animation, so the count is held to the bones it has: a mesh of 40
    // bones with an animation of 32 draws 32.
    return m_animation ? std::min(bones, m_animation->getBoneCount()) : bones;
}

bool SkinnedRenderObject::attach(const std::string& bone, const std::string& name, Renderable* object)
{
    const SkinnedMeshPtr mesh = getCurrentMesh();
    // The bone name is resolved once, against the current mesh. The stored index is used from then
    // on, also after the level of detail changes.
    const int32_t index = mesh ? mesh->getBoneIndex(bone) : -1;
    if (index < 0) return false;
    m_attachments.push_back({name, index, object});
    // findAttachment does a binary search, so the list must stay sorted by name. The stable sort
    // keeps equal names in the order they were attached, and the search returns the first of them.
    std::stable_sort(m_attachments.begin(), m_attachments.end(),
                     [](const SkinAttachment& a, const SkinAttachment& b) { return a.name < b.name; });
    return true;
}

Renderable* SkinnedRenderObject::findAttachment(const std::string& name) const
{
    auto it = std::lower_bound(m_attachments.begin(), m_attachments.end(), name,
                               [](const SkinAttachment& a, const std::string& n) { return a.name < n; });
    return it != m_attachments.end() && it->name == name ? it->object : nullptr;
}

void SkinnedRenderObject::update()
{
    // Once finished, attached objects are no longer moved and stay at the pose they were last
    // given.
    if (!m_animation || m_finished) {
        m_finished = true;
        return;
    }
    // The frame must advance before the loop, or attachments would trail the figure by one update.
    advance();
    for (const SkinAttachment& a : m_attachments) {
        if (!a.object || !a.object->getNode() || !a.object->isVisible()) continue;
        Matrix4 pose = Matrix4::identity();
        m_animation->getBonePose(pose, m_frame, a.bone);
        Quaternion q;
        q.fromMatrix4(pose);
        // The bone's position is the fourth column of its pose. It goes to the attachment's own
        // node, so an object without a node is passed over above.
        a.object->getNode()->setPosition(pose.m[0][3], pose.m[1][3], pose.m[2][3]);
        a.object->getNode()->setOrientation(q);
    }
}

bool SkinnedRenderObject::isInFrustum(CBaseCamera* camera)
{
    PROFILE_SCOPE("skin isvisible");
    // A frame the animation marks as hidden fails here, before the base test is made.
    if (m_animation && !m_animation->isFrameVisible(m_frame)) return false;
    return MovableEncodedRO::isInFrustum(camera);
}

// Returns true on every path, also when nothing was added, so the figure is never drawn on its
// own. The frustum test comes first and spares culled figures the level choice and matrix work.
bool SkinnedRenderObject::addToInstancing()
{
    PROFILE_SCOPE("skinobject addToInstancing");
    CSceneManager* scene = getSceneManager();
    if (!scene) return true;
    CBaseCamera* camera = scene->getCamera();
    {
        PROFILE_SCOPE("skinobject is visible");
        if (!isInFrustum(camera)) return true;
    }
    updateLOD(camera);
    const SkinnedMeshPtr mesh = getCurrentMesh();
    if (!mesh || mesh->getBoneCount() == 0) return true;
    const Matrix4* matrices = getBonesRenderTransforms();
    if (!matrices) return true;
    float w[16];
    getWorldTransform_(w);
    Matrix4 world;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) world.m[c][r] = w[r * 4 + c];
    const std::string effect = getEffect() ? getEffect()->name() : std::string(kEffect);
    // The batch is chosen by scene and effect name, with the class default when no effect is set.
    // The shadow effect is the fixed kShadowEffect here, not the object's own.
    InstanceRenderObject* target = InstanceRenderObject::forScene(scene, effect, kShadowEffect);
    if (!target) return true;
    PROFILE_SCOPE("skin add");
    // The mesh's first material supplies the texture only when none is set. It is then kept in
    // m_texture and stays in use when another level is drawn.
    if (!m_texture && mesh->getMaterialCount()) m_texture = mesh->getMaterial(0).texture;
    const MeshPtr asMesh(mesh);
    const int32_t bones = getDrawnBoneCount();
    target->addInstance2(asMesh, m_texture, world, matrices, bones, m_instanceKey != 0);
    // The shadow batch gets the same matrices and bone count as the visible one, so the shadow
    // matches the pose drawn.
    target->addShadowInstance2(asMesh, m_texture, world, matrices, bones, m_instanceKey != 0);
    return true;
}

// --- SkinnedContainerRO ---------------------------------------------------------------------------

SkinnedContainerRO::SkinnedContainerRO(CSceneManager* scene) : MovableEncodedRO(scene) {}

SkinnedContainerRO::~SkinnedContainerRO()
{
    // The container owns its children. Each must be in the list only once, or it would be deleted
    // twice.
    for (SkinnedRenderObject* child : m_children) delete child;
    m_children.clear();
    m_byMeshType.clear();
    m_byName.clear();
}

// A child joins as it is: the node, effect, visibility and speed set on the group earlier are not
// passed on to it. A name used twice refers to the child added last, though both stay in the list.
void SkinnedContainerRO::addChild(SkinnedRenderObject* child, const std::string& name, int32_t meshType)
{
    if (!child) return;
    m_children.push_back(child);
    m_byMeshType.emplace(meshType, child);
    m_byName[name] = child;
}

void SkinnedContainerRO::removeChild(SkinnedRenderObject* child)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // A pointer that is not in the list is neither removed nor deleted.
    if (it == m_children.end()) return;
    m_children.erase(it);
    for (auto t = m_byMeshType.begin(); t != m_byMeshType.end(); ++t)
        if (t->second == child) {
            m_byMeshType.erase(t);
            // Erasing invalidates the iterator, so the loop has to stop here.
            break;
        }
    for (auto n = m_byName.begin(); n != m_byName.end(); ++n)
        if (n->second == child) {
            m_byName.erase(n);
            break;
        }
    // Deleted last, after the lookups have let go of it; the caller's pointer is invalid from here
    // on.
    delete child;
}

SkinnedRenderObject* SkinnedContainerRO::findByName(const std::string& name) const
{
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

SkinnedRenderObject* SkinnedContainerRO::findByMeshType(int32_t meshType) const
{
    auto it = m_byMeshType.find(meshType);
    return it == m_byMeshType.end() ? nullptr : it->second;
}

bool SkinnedContainerRO::allFinished() const
{
    // True for a group without children.
    return std::all_of(m_children.begin(), m_children.end(), [](const SkinnedRenderObject* c) { return c->isFinished(); });
}

bool SkinnedContainerRO::isVariantAnimation(const AnimationKey& key) const
{
    for (const SkinnedRenderObject* c : m_children) {
        const AnimationPtr a = c->findAnimation(key.state, key.type, key.variant);
        // One child whose animation carries the variant mark is enough for the whole group.
        if (a && a->variant) return true;
    }
    return false;
}

// Returns whether anything changed. The comparison is with the group's own flag, so a repeated
// value does not reach the children.
bool SkinnedContainerRO::setChildFlag(bool paused)
{
    if (m_paused == paused) return false;
    m_paused = paused;
    for (SkinnedRenderObject* c : m_children) c->setPaused(paused);
    return true;
}

rend::SemanticEffect* SkinnedContainerRO::setEffect(const std::string& name)
{
    rend::SemanticEffect* result = MovableEncodedRO::setEffect(name);
    // Each child stores the effect for itself. The result is that of the last child, or the
    // group's own when there are none.
    for (SkinnedRenderObject* c : m_children) result = c->setEffect(name);
    return result;
}

void SkinnedContainerRO::update()
{
    MovableEncodedRO::update();
    for (SkinnedRenderObject* c : m_children) c->update();
}

void SkinnedContainerRO::setNode(MovableNode* node)
{
    MovableEncodedRO::setNode(node);
    // Passes on m_node, so the children follow exactly the node the base call left in place.
    for (SkinnedRenderObject* c : m_children) c->setNode(m_node);
}

void SkinnedContainerRO::setVisible(bool visible)
{
    m_visible = visible;
    for (SkinnedRenderObject* c : m_children) c->setVisible(visible);
}

bool SkinnedContainerRO::isInFrustum(CBaseCamera* camera)
{
    bool any = false;
    // The call stands left of the || so that each child is tested even after one has been found
    // visible.
    for (SkinnedRenderObject* c : m_children) any = c->isInFrustum(camera) || any;
    return any;
}

bool SkinnedContainerRO::addToInstancing()
{
    PROFILE_SCOPE("skincont addToInstancing");
    // Each child does its own culling and picks its own level, so the group makes no test first.
    for (SkinnedRenderObject* c : m_children) c->addToInstancing();
    return true;
}

int32_t SkinnedContainerRO::play(int32_t state, int32_t type, int32_t variant, int32_t loop)
{
    int32_t count = 0;
    // The first child with any variants for this state and type sets the count for the whole
    // group.
    for (const SkinnedRenderObject* c : m_children)
        if ((count = c->countVariants(state, type)) != 0) break;
    m_stateKey = state;
    m_typeKey = type;
    const float r = RandomTable::nextFloat();  // drawn on every play, whatever the variant asked
    // With 4 variants the factor is 3.5, so r = 0.9 gives 3.15 and variant 3, and even r = 1 stays
    // in range. With none the product is at most 0 and ends as 0.
    const int32_t drawn = std::max(0, int32_t((float(count) - 0.5f) * r));
    m_time = 0.0f;
    m_loop = loop & 0xFF;
    m_frame = 0;
    m_paused = false;
    if (variant >= 0) {
        // A variant asked for by number is used as given, without a check against the count.
        m_variant = variant;
    } else {
        m_variant = drawn;
        // A variant animation repeats the group's last variant; before any play there is none to repeat.
        if (isVariantAnimation({state, type, drawn}) && m_previousVariant >= 0) m_variant = m_previousVariant;
    }
    m_previousVariant = m_variant;
    // The children receive the variant already settled, so the whole group plays the same one and
    // does not draw again.
    for (SkinnedRenderObject* c : m_children) c->play(state, type, m_variant, loop);
    return MovableEncodedRO::play(state, type, m_variant, loop);
}

// Only the children are changed. getSpeed reads the first child and falls back to the group's own
// m_speed when there is none.
void SkinnedContainerRO::setSpeed(float speed)
{
    for (SkinnedRenderObject* c : m_children) c->setSpeed(speed);
}

float SkinnedContainerRO::getSpeed() { return m_children.empty() ? m_speed : m_children.front()->getSpeed(); }

void SkinnedContainerRO::setLoop(int32_t loop)
{
    m_loop = loop;
    for (SkinnedRenderObject* c : m_children) c->setLoop(loop);
}

bool SkinnedContainerRO::hasTrack(int32_t state, int32_t type, int32_t variant)
{
    // Only the children's animation tables are searched, including their fallback to state 0; the
    // group's own base table is not asked.
    return std::any_of(m_children.begin(), m_children.end(),
                       [&](const SkinnedRenderObject* c) { return bool(c->findAnimation(state, type, variant)); });
}

}  // namespace Scene
