/** @file SceneManager.cpp Construction of the scene manager, its lists, lights, cameras, octree and picking. */
#include "render/scene/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/config/CoreCVars.h"
#include "core/memory/Memory.h"
#include "core/text/StringUtils.h"
#include "platform/gfx/Device.h"
#include "render/camera/Camera.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectParams.h"
#include "render/device/MovableNode.h"
#include "render/model/ModelInst.h"
#include "render/scene/ParticleManager.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderLog.h"
#include "render/objects/Renderable.h"
#include "render/effects/SemanticEffect.h"
#include "render/device/StateMgr.h"
#include "render/effects/Technique.h"

namespace {

// Keeps what a scene consists of and works out what a frame sees. Objects enter numbered render
// lists; findVisibleObjects filters each into a visible list and gathers shadow casters, while an
// octree answers frustum, sphere and box queries separately. While m_drawing is set, removals
// leave null entries, and deletions and camera changes are put off until flushDeferredDeletes.
// Lights live in reusable slots addressed by index, and picking turns pixels into world rays
// through the current camera. Hooks and counters shared by all scene managers sit in one
// process-wide record.
const std::vector<Scene::Renderable*> kNoObjects;

struct Globals {
    bool deviceLost = false;
    int32_t wireframe = 0;
    int32_t immediateDraws = 0;
    int32_t bufferDraws = 0;
    float time = 0.0f;
    CSceneManager::InterfaceRepaint interfaceRepaint = nullptr;
    CSceneManager::InstanceObjectMaker instanceMaker;
    ModelInstancePasses* passes = nullptr;
};

// Built on first use, so a hook installed during another source file's static initialisation
// already finds the record ready.
Globals& globals()
{
    static Globals g;
    return g;
}

// Adapts the interface hook to the signature of a repaint function; the camera is ignored, and the
// cursor layer is not asked for.
void repaintInterfaceWindows(CSceneManager* manager, CBaseCamera*)
{
    if (manager) manager->repaintInterface(false);
}

void setMemoryStackDepth(CVar* variable)
{
    if (variable) Mem_SetCallStackDepth(variable->getInt());
}

// One NaN or infinite element is enough to refuse the whole matrix.
bool isFinite(const Matrix4& m)
{
    for (const auto& row : m.m)
        for (float f : row)
            if (!std::isfinite(f)) return false;
    return true;
}

bool validList(int list) { return list >= 0 && list < CSceneManager::kRenderLists; }

// Keeps the order of the remaining entries. Called with null, it sweeps out the holes that nullAll
// left.
void eraseAll(std::vector<Scene::Renderable*>& list, const Scene::Renderable* object)
{
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

// Length and positions stay as they are, so a walk in progress keeps valid indices and iterators.
// The const_cast only matches the element type; the object itself is not touched.
void nullAll(std::vector<Scene::Renderable*>& list, const Scene::Renderable* object)
{
    std::replace(list.begin(), list.end(), const_cast<Scene::Renderable*>(object), static_cast<Scene::Renderable*>(nullptr));
}

}  // namespace

// --- construction ------------------------------------------------------------------------------

CSceneManager::CSceneManager(gfx::Device* device, gfx::EffectDevice* effects) : m_device(device)
{
    m_frameTimer.reset();

    createScreenTargets();
    createTempTarget();
    createShadowTargets();

    // Without an effect device from the caller, the one that Technique holds is used.
    m_effectManager = new rend::EffectManager(effects ? effects : rend::Technique::device(), m_hardwareShadowMaps);
    // Only this effect is kept in a member: setupCommonParams writes the frame's values to it and
    // does nothing when it is null.
    m_commonEffect = m_effectManager->getEffect("Common", 0);
    m_effectManager->getEffect("Default", 0);
    m_effectManager->getEffect("LandWater", 0);

    m_movableTree = new MovableTree();
    // A null entry means the list has no repaint function; the interface list alone starts with
    // one.
    m_repaint.fill(nullptr);
    m_repaint[kInterfaceList] = &repaintInterfaceWindows;

    m_primitiveCount = 0;
    rend::CStateMgr::textureBinds() = 0;
    m_particleManager = Scene::ParticleManager::make(this);

    if (m_hardwareShadowMaps) {
        if (const rend::TechniqueParamInfo* define = rend::TechniqueParamTable::find("USE_DEPTH_TEXTURE"))
            rend::GlobalDefines::set(define->index, 1);
    }

    // This saves regrowth while casters are collected. It is not a limit, since push_back grows
    // past it.
    m_shadowCasters.reserve(kShadowCasterCapacity);
    m_shadowCamera = new CGameCamera("shadow");

    if (cvars::d_memStackDepth) cvars::d_memStackDepth->setCallback(&setMemoryStackDepth, true);
}

// The order matters: render objects go while the octree still exists, so each can be unlinked from
// it before its memory is freed.
CSceneManager::~CSceneManager()
{
    deleteAndClear(m_camera);
    InvalidateDeviceObjects();
    deleteAllRenderObjects();
    // Retired cameras and postponed deletions have no other owner, so anything still waiting must
    // be freed here.
    flushDeferredDeletes();
    deleteAndClear(m_particleManager);
    deleteAndClear(m_effectManager);
    deleteAndClear(m_movableTree);
    deleteAndClear(m_shadowCamera);
    m_visibilityMgr.reset();
    m_lights.clear();
    m_frameRates.clear();
    m_instanceObjects.clear();
    m_renderTargets.clear();
    m_depthTexture = OCC::SmartPtr<CTexture>();
}

// --- render lists --------------------------------------------------------------------------------

bool CSceneManager::addRenderObject(int list, Scene::Renderable* object)
{
    if (!object) {
        rend::logEntry("ERROR", "RenderObject==NULL");
        return false;
    }
    if (!validList(list)) {
        // A list number outside the table would write past it.
        rend::logEntry("ERROR", "CSceneManager::addRenderObject: list " + std::to_string(list) + " is not one of 0 to " +
                                    std::to_string(kRenderLists - 1));
        return false;
    }
    m_renderLists[static_cast<size_t>(list)].push_back(object);
    // An object may be listed several times, in one list or in many. Added to lists 2 and 5 it
    // counts 2, and deleteAllRenderObjects counts it down to know when the last listing is gone.
    ++m_listedEntries[object];
    return true;
}

// An unknown list number answers a shared empty vector, so callers can loop over the result
// without a check. The reference is live: later additions and removals show through it.
const std::vector<Scene::Renderable*>& CSceneManager::getRenderList(int list) const
{
    return validList(list) ? m_renderLists[static_cast<size_t>(list)] : kNoObjects;
}

const std::vector<Scene::Renderable*>& CSceneManager::getVisibleList(int list) const
{
    return validList(list) ? m_visibleLists[static_cast<size_t>(list)] : kNoObjects;
}

// The count map answers without a search through the lists; an object has an entry there only
// while it is listed.
bool CSceneManager::holdsRenderObject(const Scene::Renderable* object) const
{
    return m_listedEntries.count(object) != 0;
}

void CSceneManager::setRepaintFunction(int list, RepaintFunction function)
{
    if (validList(list)) m_repaint[static_cast<size_t>(list)] = function;
}

CSceneManager::RepaintFunction CSceneManager::getRepaintFunction(int list) const
{
    return validList(list) ? m_repaint[static_cast<size_t>(list)] : nullptr;
}

// Takes the object out of the lists and the name map without deleting it. Only addresses are
// compared; the object is never read.
void CSceneManager::forgetObject(Scene::Renderable* object)
{
    m_listedEntries.erase(object);
    for (auto& list : m_renderLists) {
        // Constant-time removal: the last entry fills the hole, so list order is not kept.
        for (size_t i = 0; i < list.size();) {
            // The index stays put after a removal, because the entry moved in from the end is
            // still untested. Removing A from A, B, A: the last A fills slot 0, is found there
            // again, and B then takes its place.
            if (list[i] == object) {
                list[i] = list.back();
                list.pop_back();
            } else {
                ++i;
            }
        }
    }
    if (m_drawing) {
        // The frame is walking these lists right now: entries become null instead of moving, the
        // walks skip nulls, and the frame's end drops them.
        for (auto& list : m_visibleLists) nullAll(list, object);
        nullAll(m_shadowCasters, object);
        nullAll(plainPassList(), object);
    } else {
        for (auto& list : m_visibleLists) eraseAll(list, object);
        eraseAll(m_shadowCasters, object);
    }
    eraseAll(m_pendingReinsert, object);
    // Several names may lead to the same object, so the search goes on after a hit. A later
    // getInstanceRenderObj with such a name makes a new object.
    for (auto it = m_instanceObjects.begin(); it != m_instanceObjects.end();) {
        if (it->second == object)
            it = m_instanceObjects.erase(it);
        else
            ++it;
    }
}

// Expects an object that forgetObject has already taken out of the lists, and ends its life now
// or, during a frame, at the next flush.
void CSceneManager::destroyObject(Scene::Renderable* object)
{
    object->setBeingDestroyed(true);
    // The octree lets go at once even when the deletion is postponed; otherwise a query later in
    // the same frame could still return the object.
    if (object->node && m_visibilityMgr) m_visibilityMgr->remove(object);
    if (m_drawing) {
        // Something drawn later in this frame may still hold it (the loop, a caller up the stack).
        if (std::find(m_deferredDeletes.begin(), m_deferredDeletes.end(), object) == m_deferredDeletes.end())
            m_deferredDeletes.push_back(object);
        return;
    }
    delete object;
}

// Must run when no walk over the visible lists is in progress, because it moves their entries and
// frees objects such a walk might still hold.
void CSceneManager::flushDeferredDeletes()
{
    for (auto& list : m_visibleLists) eraseAll(list, nullptr);
    eraseAll(m_shadowCasters, nullptr);
    std::vector<Scene::Renderable*> doomed;
    // The queue is swapped out first, so a destructor that queues another object appends to the
    // emptied member and not to the vector being walked. Such an object waits for the next flush.
    doomed.swap(m_deferredDeletes);
    for (Scene::Renderable* object : doomed) delete object;
    std::vector<CGameCamera*> cameras;
    cameras.swap(m_retiredCameras);
    for (CGameCamera* camera : cameras) delete camera;
}

// Being static, this list is shared by all scene managers. Removals during a frame put nulls into
// it, so whoever walks it has to skip them.
std::vector<Scene::Renderable*>& CSceneManager::plainPassList()
{
    static std::vector<Scene::Renderable*> list;
    return list;
}

// Answers false for null and for an object in no list. An unlisted object is not deleted even when
// deleteObject is set, so it stays the caller's.
bool CSceneManager::removeRenderObject(Scene::Renderable* object, bool deleteObject)
{
    if (!object) return false;
    if (!holdsRenderObject(object)) return false;
    // Every list lets go, not only the first that holds it: a second entry would dangle.
    forgetObject(object);
    if (deleteObject) destroyObject(object);
    return true;
}

// Deletes each listed object once, whichever lists hold it. During a frame the objects are only
// queued, and the lists being walked keep their length with null entries.
bool CSceneManager::deleteAllRenderObjects()
{
    if (m_drawing) {
        for (auto& list : m_visibleLists) std::fill(list.begin(), list.end(), nullptr);
        std::fill(m_shadowCasters.begin(), m_shadowCasters.end(), nullptr);
        std::fill(plainPassList().begin(), plainPassList().end(), nullptr);
    } else {
        clearVisibleObjects();
    }
    // Remembers addresses across all lists. An object in lists 2 and 5 is released at list 2; at
    // list 5 its address is recognised and the freed memory is not read.
    std::set<Scene::Renderable*> deleted;
    auto release = [&](Scene::Renderable* object) {
        // An object listed twice is deleted once.
        if (!deleted.insert(object).second) return;
        object->setBeingDestroyed(true);
        eraseAll(m_pendingReinsert, object);
        if (object->node && m_visibilityMgr) m_visibilityMgr->remove(object);
        if (m_drawing)
            m_deferredDeletes.push_back(object);
        else
            delete object;
    };
    for (auto& list : m_renderLists) {
        // Taken out whole: a destructor that removes other objects finds none of these listed any more,
        // and one that adds objects puts them into the emptied list, handled by the next round.
        while (!list.empty()) {
            std::vector<Scene::Renderable*> taken;
            taken.swap(list);
            for (Scene::Renderable* object : taken) {
                // Still listed while another list holds it, as a destructor running meanwhile may ask.
                auto entry = m_listedEntries.find(object);
                // The counts of the whole batch drop before the first destructor runs. An object
                // also held by a later list goes from 2 to 1 and holdsRenderObject still answers
                // true; one held only here is unlisted.
                if (entry != m_listedEntries.end() && --entry->second == 0) m_listedEntries.erase(entry);
            }
            for (Scene::Renderable* object : taken) release(object);
        }
    }
    // The name map does not own its objects, so a name left in it would make getInstanceRenderObj
    // hand out a deleted one.
    m_instanceObjects.clear();
    return true;
}

// --- visibility ----------------------------------------------------------------------------------

void CSceneManager::clearVisibleObjects()
{
    PROFILE_SCOPE("scene ClearVisibleObjects");
    for (auto& list : m_visibleLists) list.clear();
    m_shadowCasters.clear();
}

void CSceneManager::findVisibleObjects(CGameCamera* camera)
{
    PROFILE_SCOPE("scene findvisibleobjects");
    // Clearing comes before the camera test, so a call without a camera leaves an empty frame and
    // not the objects of the previous one.
    clearVisibleObjects();
    if (!camera) return;
    for (int i = 0; i < kRenderLists; ++i) {
        auto& list = m_renderLists[static_cast<size_t>(i)];
        if (list.empty()) continue;
        auto& visible = m_visibleLists[static_cast<size_t>(i)];
        visible.reserve(list.size());
        // Only the lists below kFirstOverlayList can contribute shadow casters; overlay objects
        // are drawn but never collected for the shadow pass.
        const bool sceneList = i < kFirstOverlayList;
        // By index: an object's visibility code may add objects to this list.
        for (size_t k = 0; k < list.size(); ++k) {
            Scene::Renderable* object = list[k];
            // Runs for every listed object, hidden ones included, before the object is asked
            // whether it is visible.
            object->prepareVisibility(camera);
            // Only a visible object is offered for instancing. One that accepts is kept out of the
            // visible list and the shadow casters, and its frustum test is skipped.
            if (!object->isVisible() || object->addToInstancing()) continue;
            if (!object->isInFrustum(camera)) continue;
            visible.push_back(object);
            if (m_shadowsEnabled && sceneList && object->castsShadow()) m_shadowCasters.push_back(object);
        }
    }
}

// --- cameras -------------------------------------------------------------------------------------

void CSceneManager::retireCamera()
{
    // The frame being drawn keeps using the camera it started with (callbacks may switch cameras).
    if (m_drawing && m_camera)
        m_retiredCameras.push_back(m_camera);
    else
        delete m_camera;
    // Cleared on both paths: the camera is either deleted or now belongs to the retired list. The
    // caller installs a successor afterwards.
    m_camera = nullptr;
}

// Takes ownership: the camera is deleted when another replaces it or when the scene manager goes.
// Null leaves the scene without a camera.
void CSceneManager::setCamera(CGameCamera* camera)
{
    // Taking the current camera again must not delete it.
    if (camera == m_camera) return;
    retireCamera();
    m_camera = camera;
    m_badCameraReported = false;
}

// The returned camera stays owned here, so callers must not delete it or keep the pointer past the
// next camera change.
CGameCamera* CSceneManager::createCamera(const std::string& name)
{
    retireCamera();
    m_camera = new CGameCamera(name);
    m_badCameraReported = false;
    return m_camera;
}

// --- model instances and the octree --------------------------------------------------------------

void CSceneManager::setInstanceObjectMaker(InstanceObjectMaker maker) { globals().instanceMaker = std::move(maker); }

bool CSceneManager::hasInstanceObjectMaker() { return bool(globals().instanceMaker); }

// The passes are not owned and must stay alive until they are replaced or withdrawn with null,
// after which modelInstancePasses answers its own bucket passes.
void CSceneManager::setModelInstancePasses(ModelInstancePasses* passes) { globals().passes = passes; }

ModelInstancePasses& CSceneManager::modelInstancePasses()
{
    static Scene::ModelInstBucketPasses buckets;
    return globals().passes ? *globals().passes : buckets;
}

// There is one object per name, and the mesh matters only on the first request: the same name with
// another mesh answers the object made earlier.
Scene::Renderable* CSceneManager::getInstanceRenderObj(const std::string& name, const std::string& mesh)
{
    PROFILE_SCOPE("CSceneManager::getInstanceRenderObj");
    auto it = m_instanceObjects.find(name);
    if (it != m_instanceObjects.end()) return it->second;
    const InstanceObjectMaker& maker = globals().instanceMaker;
    Scene::Renderable* object = maker ? maker(this, 1, name, mesh) : nullptr;
    // A failure is not remembered, so the next request for this name asks the maker again and
    // warns again.
    if (!object) {
        rend::logEntry("WARNING", "CSceneManager::getInstanceRenderObj: no instance object for \"" + name + "\" (mesh \"" +
                                      mesh + "\")");
        return nullptr;
    }
    m_instanceObjects[name] = object;
    // The listing is what gives the object an owner: deleteAllRenderObjects frees listed objects,
    // not those known by name alone.
    addRenderObject(kInstanceObjectList, object);
    return object;
}

void CSceneManager::setupVisibilityManager(const Scene::OctBox& bounds)
{
    // The old octree lets go of its objects as it goes (their node links are cleared).
    m_visibilityMgr.reset();
    int depth = cvars::w_visMgrDepth ? cvars::w_visMgrDepth->getInt() : 6;
    // Finiteness is tested apart from order, since infinite bounds would pass the comparisons. A
    // box that is flat along one axis is refused too.
    const bool boundsOk = std::isfinite(bounds.minX) && std::isfinite(bounds.maxX) && std::isfinite(bounds.minY) &&
                          std::isfinite(bounds.maxY) && std::isfinite(bounds.minZ) && std::isfinite(bounds.maxZ) &&
                          bounds.minX < bounds.maxX && bounds.minY < bounds.maxY && bounds.minZ < bounds.maxZ;
    if (!boundsOk) {
        rend::logEntry("ERROR", "CSceneManager::setupVisibilityManager: world bounds are empty or not finite; no octree");
        // The old octree is already gone here, so until a valid setup the queries find nothing and
        // insertVisible answers false.
        return;
    }
    // A value outside the range is not clamped to the nearer limit: both -1 and 17 become 6.
    if (depth < 0 || depth > 16) {
        rend::logEntry("WARNING", "CSceneManager::setupVisibilityManager: depth " + std::to_string(depth) +
                                      " is outside 0 to 16; using 6");
        depth = 6;
    }
    m_visibilityMgr = std::make_unique<Scene::LOctree>(bounds, depth);
}

// Serves both a first insertion and a later move; the object's node link tells which of the two is
// needed. True means the object is indexed with its present bounds.
bool CSceneManager::insertVisible(Scene::Visible* object)
{
    if (!object || !m_visibilityMgr) return false;
    if (object->kind < 0 || object->kind >= Scene::LOctreeNode::KINDS) {
        rend::logEntry("WARNING", "CSceneManager::insertVisible: object kind " + std::to_string(object->kind) +
                                      " is not one of 0 to " + std::to_string(Scene::LOctreeNode::KINDS - 1) + "; not indexed");
        return false;
    }
    if (!isFinite(object->centre) || !std::isfinite(object->radius) || object->radius <= 0.0f) {
        // Such bounds would sort the object nowhere sensible and spread NaN into the queries.
        rend::logEntry("WARNING", "CSceneManager::insertVisible: object with centre (" + std::to_string(object->centre.x) +
                                      ", " + std::to_string(object->centre.y) + ", " + std::to_string(object->centre.z) +
                                      ") and radius " + std::to_string(object->radius) + " is not indexed");
        // The object may have been indexed earlier with good bounds. Left there, it would still be
        // found at a place it no longer occupies.
        if (object->node) m_visibilityMgr->remove(object);
        return false;
    }
    if (object->node)
        m_visibilityMgr->update(object);
    else
        m_visibilityMgr->insert(object);
    return true;
}

void CSceneManager::removeVisible(Scene::Visible* object)
{
    if (!object) return;
    if (object->node && m_visibilityMgr) m_visibilityMgr->remove(object);
    // The pending request goes too, so the list keeps no pointer to an object its owner may be
    // about to free. The cast matters: the address of the Visible base can differ from that of the
    // Renderable.
    m_pendingReinsert.erase(std::remove_if(m_pendingReinsert.begin(), m_pendingReinsert.end(),
                                           [object](Scene::Renderable* r) { return static_cast<Scene::Visible*>(r) == object; }),
                            m_pendingReinsert.end());
}

// However often an object asks, it is queued once. The pointer is not owned; removing the object
// also takes it out of the queue.
void CSceneManager::requestReinsert(Scene::Renderable* object)
{
    if (!object) return;
    if (std::find(m_pendingReinsert.begin(), m_pendingReinsert.end(), object) == m_pendingReinsert.end())
        m_pendingReinsert.push_back(object);
}

namespace {
void reportFull(const Scene::VisibleList& list, const char* query)
{
    if (list.count >= Scene::VisibleList::CAPACITY)
        rend::logEntry("WARNING", std::string("CSceneManager::") + query + ": more than " +
                                      std::to_string(Scene::VisibleList::CAPACITY) + " objects found; the rest are dropped");
}
}  // namespace

// Answers a reference to the single result list that the sphere and box queries use as well, so
// the next query overwrites it. With a handler, full lists are passed on during the query and the
// returned list holds only the last part.
const Scene::VisibleList& CSceneManager::findInstancesInFrustum(const Frustum& frustum, uint32_t kindMask,
                                                                Scene::VisibleList::FullHandler onFull,
                                                                void* onFullContext)
{
    // Reset before the octree test, so a scene without an octree answers an empty list and not the
    // previous result.
    m_queryResult.count = 0;
    m_queryResult.flushes = 0;
    if (!m_visibilityMgr) return m_queryResult;
    m_queryResult.onFull = onFull;
    m_queryResult.onFullContext = onFullContext;
    m_visibilityMgr->findInFrustum(frustum, kindMask, m_queryResult);
    // The handler and its context belong to this call alone. findModelInstances passes the address
    // of a local variable, which would dangle if it were kept for the next query.
    m_queryResult.onFull = nullptr;
    m_queryResult.onFullContext = nullptr;
    if (!onFull) reportFull(m_queryResult, "findInstancesInFrustum");
    if (m_queryResult.flushes > 0) noteFullList();
    return m_queryResult;
}

void CSceneManager::findModelInstances(ModelInstancePasses& passes, const CBaseCamera& camera)
{
    // Carries the call's state through the handler's void pointer, because the lambda below
    // captures nothing. It lives on the stack, which is enough since the handler is dropped when
    // the query returns.
    struct Turn {
        CSceneManager* scene;
        ModelInstancePasses* passes;
        const CBaseCamera* camera;
    } turn{this, &passes, &camera};
    auto hand = [](const Scene::VisibleList& list, void* context) {
        const auto* t = static_cast<const Turn*>(context);
        if (list.flushes == 0)
            t->passes->findVisible(*t->scene, *t->camera, list);
        else
            t->passes->findMoreVisible(*t->scene, *t->camera, list);
    };
    // The outer call hands over what is left after the query. Without any flush that is the whole
    // result, even an empty one, and it goes to findVisible; after a flush it goes to
    // findMoreVisible.
    hand(findInstancesInFrustum(camera.getFrustum(), kModelInstanceKinds, hand, &turn), &turn);
}

const Scene::VisibleList& CSceneManager::findInstancesInSphere(const Vector3& centre, float radius, uint32_t kindMask)
{
    m_queryResult.count = 0;
    if (!m_visibilityMgr) return m_queryResult;
    // A radius of 0 is allowed; a negative one is refused along with NaN and infinity.
    if (!isFinite(centre) || !std::isfinite(radius) || radius < 0.0f) {
        rend::logEntry("WARNING", "CSceneManager::findInstancesInSphere: sphere radius " + std::to_string(radius) +
                                      " or centre is not finite; nothing found");
        return m_queryResult;
    }
    m_visibilityMgr->findInSphere(centre, radius, kindMask, m_queryResult);
    reportFull(m_queryResult, "findInstancesInSphere");
    return m_queryResult;
}

const Scene::VisibleList& CSceneManager::findInstancesInBox(const Scene::OctBox& box, uint32_t kindMask)
{
    m_queryResult.count = 0;
    if (!m_visibilityMgr) return m_queryResult;
    // Only finiteness is tested. A box whose minimum lies above its maximum is passed on as it
    // stands.
    const float v[6] = {box.minX, box.maxX, box.minY, box.maxY, box.minZ, box.maxZ};
    for (float f : v) {
        if (!std::isfinite(f)) {
            rend::logEntry("WARNING", "CSceneManager::findInstancesInBox: box is not finite; nothing found");
            return m_queryResult;
        }
    }
    m_visibilityMgr->findInBox(box, kindMask, m_queryResult);
    reportFull(m_queryResult, "findInstancesInBox");
    return m_queryResult;
}

// --- lights --------------------------------------------------------------------------------------

namespace {
// Brings a record into use. The matrices are flagged stale because a reused slot may still hold
// those computed for its former light.
void takeSlot(rend::SceneLight& record)
{
    record.viewStale = record.projectionStale = record.viewProjectionStale = record.shadowStale = 1;
    record.active = 1;
    record.free = 0;
}
}  // namespace

// Answers the index by which the light is addressed from now on. Free slots are refilled first:
// with records 0, 1 and 2 and light 1 removed, the next light gets 1 and the one after it 3. Index
// 0 is the light the frame parameters take as the sun.
int CSceneManager::addLight(const rend::D3DLIGHT9& parameters)
{
    for (size_t i = 0; i < m_lights.size(); ++i) {
        if (!m_lights[i].free) continue;
        m_lights[i].light = parameters;
        takeSlot(m_lights[i]);
        return static_cast<int>(i);
    }
    m_lights.emplace_back();
    m_lights.back().setLight(parameters);
    takeSlot(m_lights.back());
    return static_cast<int>(m_lights.size()) - 1;
}

int CSceneManager::addDefaultLight()
{
    for (size_t i = 0; i < m_lights.size(); ++i) {
        if (!m_lights[i].free) continue;
        takeSlot(m_lights[i]);
        return static_cast<int>(i);
    }
    m_lights.emplace_back();
    takeSlot(m_lights.back());
    return static_cast<int>(m_lights.size()) - 1;
}

namespace {
// Checks the range only, so a record flagged free still passes; the log entry names the calling
// setter.
bool lightIndexOk(int index, size_t count, const char* what)
{
    if (index >= 0 && static_cast<size_t>(index) < count) return true;
    rend::logEntry("ERROR", std::string("CSceneManager::") + what + ": no light " + std::to_string(index) + " (" +
                                std::to_string(count) + " records)");
    return false;
}
}  // namespace

void CSceneManager::setLightDiffuse(int index, const Colour& colour)
{
    if (!lightIndexOk(index, m_lights.size(), "setLightDiffuse")) return;
    // Alpha keeps its value, and no matrix is flagged stale because none depends on the colour.
    gfx::D3DCOLORVALUE& c = m_lights[static_cast<size_t>(index)].light.Diffuse;
    c.r = colour.r;
    c.g = colour.g;
    c.b = colour.b;
}

void CSceneManager::setLightAmbient(int index, const Colour& colour)
{
    if (!lightIndexOk(index, m_lights.size(), "setLightAmbient")) return;
    gfx::D3DCOLORVALUE& c = m_lights[static_cast<size_t>(index)].light.Ambient;
    c.r = colour.r;
    c.g = colour.g;
    c.b = colour.b;
}

void CSceneManager::setLightPosition(const Vector3& position, int index)
{
    if (!lightIndexOk(index, m_lights.size(), "setLightPosition")) return;
    if (!isFinite(position)) {
        rend::logEntry("ERROR", "CSceneManager::setLightPosition: position of light " + std::to_string(index) +
                                    " is not finite; kept the old one");
        return;
    }
    rend::SceneLight& l = m_lights[static_cast<size_t>(index)];
    l.light.Position[0] = position.x;
    l.light.Position[1] = position.y;
    l.light.Position[2] = position.z;
    // Moving the light changes its view and what is combined from it, but not its projection, so
    // projectionStale is left alone.
    l.viewStale = l.viewProjectionStale = l.shadowStale = 1;
}

// The record is only marked, not erased, so the indices of the other lights stay valid. Removing
// the same light twice answers true both times.
bool CSceneManager::removeLight(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_lights.size()) return false;
    m_lights[static_cast<size_t>(index)].free = 1;
    return true;
}

// Unlike removeLight this drops the records themselves: indices start again at 0, and pointers
// obtained from getLight dangle.
void CSceneManager::removeAllLights() { m_lights.clear(); }

// Null stands for an index out of range as well as for a freed slot. Neither is logged, so asking
// for light 0 in a scene without a sun stays quiet.
rend::SceneLight* CSceneManager::getLight(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_lights.size()) return nullptr;
    rend::SceneLight& l = m_lights[static_cast<size_t>(index)];
    return l.free ? nullptr : &l;
}

int CSceneManager::countLights() const
{
    return static_cast<int>(std::count_if(m_lights.begin(), m_lights.end(), [](const rend::SceneLight& l) { return !l.free; }));
}

// --- particles -----------------------------------------------------------------------------------

Scene::ParticleSystem* CSceneManager::createParticleSystem(const std::string& fileName)
{
    if (!m_particleManager) return nullptr;
    std::string folder, name, extension;
    // The folder is split off and then dropped; only the name and extension reach the particle
    // manager.
    SplitPath(fileName, &folder, &name, &extension);
    return m_particleManager->createSystem("AdvancedSystem", name, extension);
}

bool CSceneManager::destroyParticleSystems(bool flag)
{
    // Handing the flag back matches what the base particle manager answers.
    if (!m_particleManager) return flag;
    return m_particleManager->removeAllSystems(flag);
}

// --- picking -------------------------------------------------------------------------------------

bool CSceneManager::getViewport(gfx::D3DVIEWPORT9& viewport) const
{
    // The manager's own device comes first, and the global one stands in when it has none.
    gfx::Device* device = m_device ? m_device : rend::g_device;
    if (!device) return false;
    return gfx::SUCCEEDED(device->GetViewport(&viewport));
}

// Without a camera, or for a point with no pixel, the answer is (0, 0, 0). A real result cannot
// look like that, because half a pixel is added to x and y.
Vector3 CSceneManager::worldToScreen(const Vector3& point, Vector3* projected) const
{
    if (!m_camera) return Vector3(0.0f, 0.0f, 0.0f);
    const Vector3 q = m_camera->projectPoint(point);
    // Stored before the finiteness test, so the caller may receive infinite or NaN coordinates
    // here.
    if (projected) *projected = q;
    gfx::D3DVIEWPORT9 vp{};
    if (!getViewport(vp)) vp = gfx::D3DVIEWPORT9{0, 0, 0, 0, 0.0f, 1.0f};
    const float w = static_cast<float>(vp.Width);
    const float h = static_cast<float>(vp.Height);
    // A point in the eye plane projects to infinity; it has no pixel.
    if (!isFinite(q)) return Vector3(0.0f, 0.0f, 0.0f);
    // Maps -1 to 1 onto pixel centres, with y flipped because rows count downwards. At 800 x 600,
    // x = 0 gives 1 * 800 / 2 = 400, then 400.5; y = 0.5 gives 0.5 * 600 / 2 = 150, then 150.5.
    return Vector3(std::trunc((q.x + 1.0f) * w / 2.0f) + 0.5f, std::trunc((1.0f - q.y) * h / 2.0f) + 0.5f, q.z);
}

bool CSceneManager::pickRay(float x, float y, CRay& ray) const
{
    if (!m_camera) return false;
    gfx::D3DVIEWPORT9 vp{};
    if (!getViewport(vp) || vp.Width == 0 || vp.Height == 0) {
        // Picking runs every frame under the mouse: reported once until the viewport has a size again.
        if (!m_badViewportReported) rend::logEntry("WARNING", "CSceneManager::getPickRay: viewport has no size; no pick ray");
        m_badViewportReported = true;
        return false;
    }
    m_badViewportReported = false;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    // The camera takes offsets from the middle of the view, -0.5 to 0.5 with y upwards. At 800 x
    // 600, pixel (600, 150) becomes 0.75 - 0.5 = 0.25 and 0.5 - 0.25 = 0.25.
    m_camera->makePickRay(ray, x / static_cast<float>(vp.Width) - 0.5f, 0.5f - y / static_cast<float>(vp.Height));
    return isFinite(ray.origin) && isFinite(ray.direction);
}

CRay CSceneManager::getPickRay(float x, float y) const
{
    CRay ray;
    ray.origin = Vector3(0.0f, 0.0f, 0.0f);
    ray.direction = Vector3(0.0f, 0.0f, 1.0f);
    // pickRay can write to its argument and still fail, so it gets a separate ray and the default,
    // from the origin along +z, survives a failure.
    CRay made;
    if (pickRay(x, y, made)) ray = made;
    return ray;
}

bool CSceneManager::pickPlanePoint(float x, float y, const Plane& plane, Vector3& point) const
{
    CRay ray;
    if (!pickRay(x, y, ray)) return false;
    // With a unit direction, t below is a distance in world units.
    ray.direction.normalize();
    constexpr float kEpsilon = 1.1920929e-7f;
    Vector3 n = plane.getNormal();
    float distance = -plane.d;  // n · p = distance
    float k = ray.direction.dotProduct(n);
    if (k < kEpsilon) {
        // Seen from the back: the same plane with the other normal. Its distance changes sign too,
        // or every plane off the origin would be met in the wrong place.
        n = -n;
        distance = -distance;
        k = ray.direction.dotProduct(n);
        // Too small with either normal means the ray runs along the plane, so there is no single
        // meeting point.
        if (k < kEpsilon) return false;
    }
    // Solves n · (origin + t * direction) = distance for t. For the plane y = 0 and a ray from (0,
    // 10, 0) straight down, the normal was flipped to (0, -1, 0), k is 1 and t = (0 + 10) / 1 =
    // 10, which gives (0, 0, 0).
    const float t = (distance - n.dotProduct(ray.origin)) / k;
    // Written as a negation so that NaN is refused together with planes behind the ray's origin.
    if (!(t >= 0.0f)) return false;
    point = ray.origin + ray.direction * t;
    return true;
}

// Succeeds only when all four corners meet the plane. On failure the vector may hold the corners
// found so far, so it must not be used.
bool CSceneManager::pickScreenCornersOnPlane(const Plane& plane, std::vector<Vector3>& points) const
{
    points.clear();
    gfx::D3DVIEWPORT9 vp{};
    if (!getViewport(vp)) return false;
    const float w = static_cast<float>(vp.Width);
    const float h = static_cast<float>(vp.Height);
    // The corners go round the screen from the top left, so neighbouring points in the result
    // share an edge of the visible area.
    const float corners[4][2] = {{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}};
    for (const auto& c : corners) {
        Vector3 p;
        if (!pickPlanePoint(c[0], c[1], plane, p)) return false;
        points.push_back(p);
    }
    return true;
}

// --- global state --------------------------------------------------------------------------------

bool CSceneManager::isDeviceLost() { return globals().deviceLost; }
void CSceneManager::setDeviceLost(bool lost) { globals().deviceLost = lost; }
void CSceneManager::setWireframe(int32_t mode) { globals().wireframe = mode; }
int32_t CSceneManager::getWireframe() { return globals().wireframe; }
int32_t& CSceneManager::immediateDrawCalls() { return globals().immediateDraws; }
int32_t& CSceneManager::bufferDrawCalls() { return globals().bufferDraws; }
float& CSceneManager::accumulatedTime() { return globals().time; }
void CSceneManager::setInterfaceRepaint(InterfaceRepaint repaint) { globals().interfaceRepaint = repaint; }

// Does nothing until a repaint hook is installed with setInterfaceRepaint.
void CSceneManager::repaintInterface(bool cursorLayer)
{
    if (globals().interfaceRepaint) globals().interfaceRepaint(this, cursorLayer, nullptr);
}

// Only stores the settings; applyFogStates and setupCommonParams read them when they run.
void CSceneManager::setFog(bool enabled, gfx::D3DCOLOR colour, float density)
{
    m_fogEnabled = enabled;
    m_fogColour = colour;
    if (!std::isfinite(density)) {
        rend::logEntry("WARNING", "CSceneManager::setFog: density is not finite; using 0");
        density = 0.0f;
    }
    m_fogDensity = density;
}

void CSceneManager::setShadowMapSize(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) {
        // A size of 0 would divide the shadow lookups' texel steps by zero.
        rend::logEntry("WARNING", "CSceneManager::setShadowMapSize: " + std::to_string(width) + " x " +
                                      std::to_string(height) + " is not a size; kept " + std::to_string(m_shadowMapWidth) +
                                      " x " + std::to_string(m_shadowMapHeight));
        return;
    }
    // Only the numbers used by the shader inputs change here; no shadow target is created again.
    m_shadowMapWidth = width;
    m_shadowMapHeight = height;
}

// The camera must not be null, as its matrices are read without a check.
bool CSceneManager::cameraUsable(const CGameCamera* camera)
{
    gfx::D3DVIEWPORT9 vp{};
    const bool haveViewport = getViewport(vp);
    std::string fault;
    // A viewport that cannot be read is not counted as a fault; only one that was read and has no
    // width or height is.
    if (haveViewport && (vp.Width == 0 || vp.Height == 0))
        fault = "the viewport has no size";
    else if (!isFinite(camera->getViewMatrix()) || !isFinite(camera->getProjectionMatrix()) || !isFinite(camera->getPosition()))
        fault = "the camera's matrices are not finite";
    if (fault.empty()) {
        m_badCameraReported = false;
        return true;
    }
    // Once per bad spell, not once per frame.
    if (!m_badCameraReported)
        rend::logEntry("ERROR", "CSceneManager::beginRender: camera \"" + camera->getName() + "\" skipped: " + fault);
    // Success clears this flag, as does setting a different camera. Frames that go bad, bad, good,
    // bad therefore log twice.
    m_badCameraReported = true;
    return false;
}
