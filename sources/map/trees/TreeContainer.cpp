/** @file TreeContainer.cpp The placed trees: lists, the visible-tree cache, toppling, explosions, leaves, the map section. */
#include "map/trees/TreeContainer.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "map/MapUnitFace.h"
#include "map/objects/MapServices.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeTypes.h"
#include "physics/game/PhysicObject.h"
#include "render/camera/Camera.h"
#include "render/scene/SceneManager.h"
#include "world/Landscape.h"
#include "world/decals/PettyManager.h"

#include <algorithm>
#include <cmath>

namespace {

// The variable can change while no container exists, hence the test.
void onVisibleAllTrees(CVar* v)
{
    if (CTreeContainer* trees = CTreeContainer::getInstance()) trees->setEnabled(v->getBool());
}

CVar* tl_setVisibleAllTrees = CVar_Register("tl_setVisibleAllTrees", CVAR_BOOL, "true", CVAR_GROUP_DEBUG, "show all trees");
CVar* tl_timeUpdateVisibleTrees = CVar_Register("tl_timeUpdateVisibleTrees", CVAR_FLOAT, "0.3", CVAR_GROUP_GENERAL,
                                                "seconds between refreshes of the trees in view");

// Kind 3 gives the mask 8; the scene queries below pass it to ask for trees only.
constexpr uint32_t kTreeMask = 1u << Scene::TreeVisible::kVisibleKind;

/// (a − b) × (0, 1, 0), or +x when the two stand at one place.
Vector3 fallAxisFrom(const Vector3& from, const Vector3& tree)
{
    // With the tank at (10, 0, 0) and the tree at the origin the axis is (0, 0, 10), and a
    // right-handed turn about +z carries the top towards -x, away from the tank. The length is
    // left as it is, since fall() normalises.
    const Vector3 d = from - tree;
    Vector3 axis(-d.z, 0.0f, d.x);
    if (axis.length() <= 1e-6f) axis = Vector3(1, 0, 0);
    return axis;
}

}  // namespace

CTreeContainer::CTreeContainer(CSceneManager* scene) : m_scene(scene)
{
    for (auto& list : m_lists) list.reserve(50000);
    m_cached.reserve(kMaxCached);
    tl_setVisibleAllTrees->setCallback(&onVisibleAllTrees, true);
    if (m_scene) {
        m_renderObject = new Scene::TreesRenderObject(m_scene, this);
        m_scene->addRenderObject(8, m_renderObject);
    }
}

// The callback goes first, so a change of the variable no longer reaches a container being torn
// down. The trees leave the scene and are freed next, and the render object, which was given this
// container, goes last.
CTreeContainer::~CTreeContainer()
{
    tl_setVisibleAllTrees->setCallback(nullptr, false);
    clear();
    if (m_scene && m_renderObject) m_scene->removeRenderObject(m_renderObject, true);
    m_renderObject = nullptr;
}

// A sphere of radius zero tests only the point itself: a tree whose foot is outside the frustum
// counts as out of view even if its crown shows. Without a scene or camera nothing is in view, and
// fall() then lays trees down at once.
bool CTreeContainer::inView(const Vector3& p) const
{
    CGameCamera* camera = m_scene ? m_scene->getCamera() : nullptr;
    return camera && camera->getFrustum().isSphereVisible(p, 0.0f);
}

// Empties the cache first, so without a camera no tree is animated. At most kMaxCached trees are
// taken, in the order the scene returns them.
void CTreeContainer::refreshCache()
{
    m_cached.clear();
    CGameCamera* camera = m_scene ? m_scene->getCamera() : nullptr;
    if (!camera) return;
    const CBaseCamera view(*camera);  // a copy: the query must not see the camera move under it
    const Scene::VisibleList& found = m_scene->findInstancesInFrustum(view.getFrustum(), kTreeMask);
    for (uint32_t i = 0; i < found.count && m_cached.size() < kMaxCached; ++i)
        if (auto* tree = dynamic_cast<CTacticTree*>(found.objects[i])) m_cached.push_back(tree);
}

// Only cached trees are animated, so the cost follows the view and not the size of the map. With
// the default of 0.3 s at 60 frames a second the cache is refilled about every 18 frames, and a
// tree coming into view may stand still until then. While the container is disabled nothing moves.
void CTreeContainer::update(float dt)
{
    PROFILE_SCOPE("CTreeContainer::update");
    if (!m_enabled) return;
    m_refreshTimer -= dt;
    if (m_refreshTimer <= 0.0f) {
        m_refreshTimer = tl_timeUpdateVisibleTrees->getFloat();
        refreshCache();
    }
    for (CTacticTree* t : m_cached)
        if (t->getTreeKind() != CTreeType::Grass) t->update(dt);
}

// A stream takes precedence over the position and type id. The container owns the returned tree;
// when the type is unknown the tree is freed and null comes back.
CTacticTree* CTreeContainer::createTree(map::ByteStream* stream, const Vector3& position, int typeId, bool)
{
    auto* tree = stream ? new CTacticTree(*stream) : new CTacticTree(position, typeId);
    if (!addTree(tree)) {
        delete tree;
        return nullptr;
    }
    return tree;
}

// Ownership passes to the container only on true; after false the caller still has to delete the
// tree. The kind picks one of the three lists, so a missing type or a kind outside 0 to 2 is
// refused before anything is changed.
bool CTreeContainer::addTree(CTacticTree* tree)
{
    if (!tree) return false;
    CTreeType* type = tree->getType();
    if (!type || type->kind < 0 || type->kind > 2) return false;
    std::vector<CTacticTree*>& list = m_lists[type->kind];
    // removeTree finds the tree by this index without a search, so it must always equal the tree's
    // place in its list.
    tree->listIndex = int(list.size());
    list.push_back(tree);
    if (CTreeManager* manager = CTreeManager::getInstance()) type->loadMeshes(manager->getModelsDirectory());
    // The octree works with this sphere, so it is set before the tree is inserted.
    tree->centre = tree->getPosition();
    tree->radius = 160.0f;
    if (m_scene) m_scene->insertVisible(tree);
    return true;
}

// Frees the tree, so no pointer to it may be used afterwards. The last tree of the list moves into
// the gap, which means a loop over m_lists must not call this; removeTreesInRadius walks a
// separate vector instead.
void CTreeContainer::removeTree(CTacticTree* tree)
{
    if (!tree || !tree->getType()) return;
    std::vector<CTacticTree*>& list = m_lists[tree->getType()->kind];
    const int i = tree->listIndex;
    // The slot must hold this very tree. A clone with a copied index, or a tree never added, is
    // left alone and not freed.
    if (i < 0 || size_t(i) >= list.size() || list[size_t(i)] != tree) return;
    if (m_scene) m_scene->removeVisible(tree);
    // Removing slot 1 of 5 moves the tree of slot 4 there and sets its listIndex to 1. For the
    // last slot the tree is written over itself, which is harmless because it is deleted only
    // after pop_back.
    list[size_t(i)] = list.back();
    list[size_t(i)]->listIndex = i;
    list.pop_back();
    delete tree;
    resetRenderCounters();
    // The cache may hold the tree: it is refilled before it is used again.
    m_cached.clear();
    // A negative timer makes the next update refill the cache at once instead of waiting out the
    // interval.
    m_refreshTimer = -1.0f;
}

// Each tree leaves the scene before it is deleted, so the octree never holds a freed pointer. The
// cache points to the same trees and has to be emptied too.
void CTreeContainer::clear()
{
    for (auto& list : m_lists) {
        for (CTacticTree* t : list) {
            if (m_scene) m_scene->removeVisible(t);
            delete t;
        }
        list.clear();
    }
    m_cached.clear();
    resetRenderCounters();
    m_refreshTimer = -1.0f;
}

// A kind of 0 to 2 gives the size of one list. During an export -1 counts only the trees inside
// the bounds; in other cases the result is the total of all three lists.
int CTreeContainer::getTreeCount(int kind) const
{
    if (kind >= 0 && kind <= 2) return int(m_lists[kind].size());
    const CLandscape* land = CLandscape::getInstance();
    if (kind == -1 && land && land->hasFlag(CLandscape::kExportFlag)) {
        int n = 0;
        for (const auto& list : m_lists)
            for (const CTacticTree* t : list) {
                Vector3 p = t->getPosition();
                n += land->IsInsideBounds(false, p, false, 0.0f);
            }
        return n;
    }
    return int(m_lists[0].size() + m_lists[1].size() + m_lists[2].size());
}

// A kind outside 0 to 2 visits no tree, unlike collectTrees, where it means all of them. The
// result is true either way.
bool CTreeContainer::forEachTree(const std::function<void(const CTacticTree&)>& f, int kind) const
{
    if (kind >= 0 && kind <= 2)
        for (const CTacticTree* t : m_lists[kind]) f(*t);
    return true;
}

// Appends to what the vector already holds; collectTreesInRadius clears its vector first.
void CTreeContainer::collectTrees(int kind, std::vector<CTacticTree*>& out) const
{
    for (int k = 0; k < 3; ++k)
        if (kind == k || kind < 0 || kind > 2) out.insert(out.end(), m_lists[k].begin(), m_lists[k].end());
}

void CTreeContainer::collectTreesInRadius(const Vector3& centre, float radius, std::vector<CTacticTree*>& out,
                                          bool takeTrees, bool takeGrass) const
{
    out.clear();
    if (!m_scene) return;
    // With a radius of 100, a tree 200 away can be found because its own sphere of 160 reaches
    // into the query; the distance test below then drops it. Height counts in that distance. Trees
    // of any state are returned, so callers filter for standing ones themselves.
    const Scene::VisibleList& found = m_scene->findInstancesInSphere(centre, radius, kTreeMask);
    for (uint32_t i = 0; i < found.count; ++i) {
        auto* t = dynamic_cast<CTacticTree*>(found.objects[i]);
        // The octree answers by the trees' bounding spheres; the query is about where they stand.
        if (!t || (t->getPosition() - centre).length() > radius) continue;
        const bool grass = t->getTreeKind() == CTreeType::Grass;
        if ((grass && takeGrass) || (!grass && takeTrees)) out.push_back(t);
    }
}

int CTreeContainer::countTreesInRadius(const Vector3& centre, float radius, std::vector<CTacticTree*>& out) const
{
    collectTreesInRadius(centre, radius, out, true, false);
    return int(out.size());
}

bool CTreeContainer::removeTreesInRadius(const Vector3& centre, float radius, bool takeTrees, bool takeGrass)
{
    if (!m_enabled) return false;
    // A vector of its own, filled before the first removal, so that no list or scene result is
    // being walked while trees are taken out.
    std::vector<CTacticTree*> found;
    collectTreesInRadius(centre, radius, found, takeTrees, takeGrass);
    for (CTacticTree* t : found) removeTree(t);
    return true;
}

void CTreeContainer::toppleByTank(const MapUnitFace& tank)
{
    if (!m_enabled) return;
    Physics::PhysicObject* body = tank.getPhysicsBody();
    Vector3 a, b;
    if (!body || !body->getBoundingBox(a, b)) return;
    // The box grows by 100 up and down, so a tree rooted somewhat above or below the hull on
    // sloping ground still counts.
    a.y -= 100.0f;
    b.y += 100.0f;
    // Half the diagonal of the footprint: a 60 by 80 box gives 50, enough to reach the corners
    // from the middle. This is the coarse search; the box test in the loop decides.
    const float radius = 0.5f * std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z));
    const Vector3 at = tank.getPosition();
    m_work.reserve(10);
    collectTreesInRadius(at, radius, m_work, true, false);
    for (CTacticTree* t : m_work) {
        // Trees already falling or lying are passed over, so a tank that stays on the spot does
        // not restart a fall.
        if (t->getState() != CTacticTree::Standing || !t->getType() || !t->getType()->damagedByTank) continue;
        const Vector3& p = t->getPosition();
        if (!(p.x > a.x && p.x < b.x && p.y > a.y && p.y < b.y && p.z > a.z && p.z < b.z)) continue;
        // With draws spread evenly from 0 to 1, one felled tree in five sheds leaves.
        if (0.2f > RandomTable::nextFloat()) dropLeaves(t->getType(), p);
        t->fall(fallAxisFrom(at, p));
    }
}

// First topples standing trees by chance, then removes what takeTrees and takeGrass select within
// the same radius. The flags affect only the removal, so with takeTrees set the trees just felled
// disappear as well.
bool CTreeContainer::applyExplosion(const Vector3& centre, float radius, bool takeTrees, bool takeGrass)
{
    if (!m_enabled) return false;
    m_work.reserve(m_lists[0].size());
    collectTreesInRadius(centre, radius, m_work, true, false);
    for (CTacticTree* t : m_work) {
        if (t->getState() != CTacticTree::Standing) continue;
        const float d = (t->getPosition() - centre).length();
        // The chance of falling drops evenly with distance: at 50 from the centre of a radius of
        // 200 the ratio is 0.25, so about three draws in four fell the tree. With a radius of
        // zero, 0/0 is not a number, the comparison fails and the tree stays up.
        if (!(d / radius < RandomTable::nextFloat())) continue;
        if (0.2f > RandomTable::nextFloat()) dropLeaves(t->getType(), t->getPosition());
        t->fall(fallAxisFrom(centre, t->getPosition()));
    }
    // Must come after the loop, as it may free trees that m_work still points to. Those pointers
    // stay there until the next collectTreesInRadius clears the vector.
    removeTreesInRadius(centre, radius, takeTrees, takeGrass);
    return true;
}

void CTreeContainer::dropLeaves(const CTreeType* type, const Vector3& position)
{
    if (!type || type->leaves.empty() || !m_leaves) return;
    // One emitter serves all tree types, so size range and spawn box are set anew for each call,
    // before the leaves are spawned.
    m_leaves->setSizeRange(type->leafMin[0], type->leafMin[1], type->leafMax[0], type->leafMax[1]);
    m_leaves->setSpawnBox(type->emitterBox.x, type->emitterBox.y, type->emitterBox.z);
    m_leaves->spawnAt(position + type->emitterOffset, type->leaves);
}

int CTreeContainer::resetRenderCounters()
{
    m_renderCounters[0] = m_renderCounters[1] = 0;
    return -1;
}

// Adds to the trees already placed, without clearing them, and returns how many were accepted; a
// stream too short for the count gives 0.
int CTreeContainer::readSection(map::ByteStream& s, const std::string& mapName)
{
    uint32_t count = 0;
    if (!s.field(count)) return 0;
    // Every record takes at least 15 bytes: a damaged count is not trusted beyond the bytes there.
    const uint32_t possible = uint32_t(std::min<size_t>(s.remaining() / 15, 0xFFFFFFFFu));
    // The 15 bytes are version, type and position (1 + 2 + 12). With 150 bytes left, a count of a
    // million is cut to 10.
    if (count > possible) count = possible;
    int made = 0;
    for (uint32_t i = 0; i < count && s.remaining() > 0; ++i) {
        // The constructor consumes the whole record even when the type turns out to be unknown, so
        // the loop can leave that tree out and still start the next one at the right byte.
        auto* tree = new CTacticTree(s);
        if (addTree(tree)) {
            ++made;
            continue;
        }
        const Vector3& p = tree->getPosition();
        map::logWarning("CTreeContainer::readSection: map " + (mapName.empty() ? std::string("(unnamed)") : mapName) +
                        ": tree " + std::to_string(i) + " of the unknown type " + std::to_string(tree->getTypeId()) + " at (" +
                        std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ") is left out");
        delete tree;
    }
    return made;
}

// The counterpart of readSection. Without a landscape there are no bounds to test, and every tree
// is written.
void CTreeContainer::writeSection(MemoryBuffer& out) const
{
    const CLandscape* land = CLandscape::getInstance();
    // The count is of the records written: a count of every tree would make the reader take the
    // next section's bytes for the trees left out.
    const uint32_t countAt = out.position();
    uint32_t count = 0;
    map::append(out, count);
    for (const auto& list : m_lists)
        for (const CTacticTree* t : list) {
            // The record takes p as it stands after IsInsideBounds, not the tree's own position,
            // so the call has to come before the write.
            Vector3 p = t->getPosition();
            if (land && !land->IsInsideBounds(false, p, true, 0.0f)) continue;
            t->writeRecordAt(out, p);
            ++count;
        }
    const uint32_t end = out.position();
    // Steps back to overwrite the placeholder, then returns to the end so that later sections
    // follow the trees. Of five trees with two out of bounds, three records of 20 bytes follow a
    // count of 3.
    out.setPosition(countAt);
    map::append(out, count);
    out.setPosition(end);
}
