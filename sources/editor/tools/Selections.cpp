/** @file Selections.cpp Selected misc objects and trees: moving, turning, picking, deleting and their outlines. */
#include "editor/tools/Selections.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "map/objects/MapMaths.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "platform/gfx/GfxTypes.h"
#include "render/model/Mesh.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/scene/SceneManager.h"
#include "world/Landscape.h"

namespace {

/// The outline of a thing whose size is unknown: a misc object's width on the game's maps.
constexpr float kDefaultOutlineSize = 24.0f;

/// The largest side of a box, or the default for an empty one.
float boxSize(const Vector3& minimum, const Vector3& maximum)
{
    // The largest side decides, so a 10 by 30 by 20 box gives 30. Inverted, near-zero or infinite
    // boxes fall back to 24, which keeps a useless scale away from the outline.
    const float side = std::max({maximum.x - minimum.x, maximum.y - minimum.y, maximum.z - minimum.z});
    return side > 0.01f && std::isfinite(side) ? side : kDefaultOutlineSize;
}

float meshSize(const MeshPtr& mesh)
{
    if (!mesh) return kDefaultOutlineSize;
    return boxSize(mesh->getBox().minimum, mesh->getBox().maximum);
}

/// Trees whose time step refits them (the trees' own sway step with a tiny time).
constexpr float kRefitStep = 0.001f;

}  // namespace

// --- misc objects --------------------------------------------------------------------------------

MapObjectSelection::~MapObjectSelection()
{
    // The scene must still be alive here. If it goes first, forgetOutlines has to be called before
    // this destructor runs.
    if (!outlineScene) return;
    for (CObjFileRenderObject* o : outlines) outlineScene->removeRenderObject(o, true);
}

// Drops the pointers without touching the scene or the objects, which suits a scene that has
// already disposed of them. The next outline request starts a new pool.
void MapObjectSelection::forgetOutlines()
{
    outlines.clear();
    outlineScene = nullptr;
    shown = 0;
}

// The height is looked up at the new place, after d is added, so an object follows slopes and the
// vertical part of d has no effect. Without followGround or a landscape, the full d applies.
void MapObjectSelection::moveBy(const Vector3& d, bool followGround)
{
    if (objects.empty()) return;
    const CLandscape* land = CLandscape::getInstance();
    for (CTacticMapMisc* o : objects) {
        Vector3 p = o->getPosition() + d;
        if (followGround && land) p.y = land->GetHeight(p);
        o->setPosition(p);
    }
}

// Adds the angles component by component and leaves positions alone, so each object turns in place
// and not about the middle of the group.
void MapObjectSelection::rotateBy(const Vector3& r)
{
    for (CTacticMapMisc* o : objects) o->setAngle(o->getAngle() + r);
}

// The list is emptied whether or not a manager exists, so no pointer to a removed object stays
// selected.
void MapObjectSelection::deleteAll()
{
    MiscsManager* manager = MiscsManager::getInstance();
    for (CTacticMapMisc* o : objects)
        if (manager) manager->removeMisc(o);
    objects.clear();
}

// Keeps the first of each object in the old order: A, B, A becomes A, B. A double entry would be
// moved twice by moveBy and handed to removeMisc twice by deleteAll.
void MapObjectSelection::removeDuplicates()
{
    std::unordered_set<const CTacticMapMisc*> seen;
    objects.erase(std::remove_if(objects.begin(), objects.end(), [&](const CTacticMapMisc* o) { return !seen.insert(o).second; }),
                  objects.end());
}

void MapObjectSelection::selectNear(const Vector3& point, float radius, bool replace)
{
    if (replace) objects.clear();
    // The manager writes into the selection itself, which may already hold some of the objects
    // when replace is false; hence the clean-up afterwards.
    if (const MiscsManager* manager = MiscsManager::getInstance()) manager->countMiscsInRadius(point, radius, &objects);
    removeDuplicates();
}

void MapObjectSelection::selectInRect(const Vector3& a, const Vector3& b, bool replace)
{
    if (replace) objects.clear();
    // Sorting the corners lets the frame be dragged in any direction: (200, 50) and (100, 80) give
    // low (100, 50) and high (200, 80).
    const Vector3 low(std::min(a.x, b.x), std::min(a.y, b.y), 0.0f);
    const Vector3 high(std::max(a.x, b.x), std::max(a.y, b.y), 0.0f);
    if (const MiscsManager* manager = MiscsManager::getInstance()) manager->collectMiscsOnScreen(low, high, &objects);
    removeDuplicates();
}

void MapObjectSelection::add(CTacticMapMisc* object)
{
    if (object && std::find(objects.begin(), objects.end(), object) == objects.end()) objects.push_back(object);
}

void MapObjectSelection::remove(const CTacticMapMisc* object)
{
    objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
}

// Hands out an outline from a pool that grows on demand and is reused between draws. The scene
// must not be null, because new outlines are added to it; both callers check that first.
CObjFileRenderObject* MapObjectSelection::outline(CSceneManager* scene, size_t index)
{
    if (outlineScene != scene) {
        // A new scene: the old one took its outline objects with it.
        outlines.clear();
        outlineScene = scene;
    }
    while (outlines.size() <= index) {
        auto* made = new CObjFileRenderObject(scene, kOutlineModel, "", "", false, -1.0f);
        // Its list draws only objects with an effect: without one the outline is never seen.
        made->setEffect(kOutlineEffect);
        made->setRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_CW);
        made->setRenderState(gfx::D3DRS_ZWRITEENABLE, 1);
        // Outlines start hidden; drawOutlines shows those it places.
        made->setVisible(false);
        scene->addRenderObject(kOutlineList, made);
        outlines.push_back(made);
    }
    return outlines[index];
}

// Returns slot 0, the same object drawOutlines uses for its first outline, so a placement made by
// the caller lasts only until the next draw with a selection.
CObjFileRenderObject* MapObjectSelection::getOutlineModel(CSceneManager* scene) { return scene ? outline(scene, 0) : nullptr; }

// Misc objects, houses and trees take pool slots in that order. Two objects, one house and one
// tree use slots 0 to 3 and set shown to 4; in a pool of six, slots 4 and 5 are then hidden.
void MapObjectSelection::drawOutlines(CSceneManager* scene, const std::vector<CTacticTree*>& trees)
{
    const CHouseManager* houses = CHouseManager::getInstance();
    const size_t houseCount = houses ? houses->getSelection().size() : 0;
    size_t n = 0;
    auto place = [&](const Vector3& at, const Vector3& angles, float size) {
        CObjFileRenderObject* o = outline(scene, n++);
        o->setPosition(at);
        o->setRotationAngles(angles);
        o->setUniformScale(size);
        o->setVisible(true);
    };
    if (scene && (!objects.empty() || houseCount > 0 || !trees.empty())) {
        for (CTacticMapMisc* o : objects) {
            // The height over land is kept apart from the position, so it is added here to put the
            // outline where the object appears.
            const Vector3 at(o->getPosition().x, o->getPosition().y + o->getHeightOverLand(), o->getPosition().z);
            place(at, o->getAngle(), meshSize(o->getMiscMesh()));
        }
        if (houses)
            for (CHouse* h : houses->getSelection()) {
                Vector3 low, high;
                // A house without bounds gets 48, twice the default size.
                const float size = h->getBounds(low, high) ? boxSize(low, high) : kDefaultOutlineSize * 2.0f;
                place(h->getPosition(), h->getRotation(), size);
            }
        for (CTacticTree* t : trees) place(t->getPosition(), Vector3(0, t->getYAngle(), 0), meshSize(t->getTreeMesh()));
    }
    shown = int(n);
    // This also runs with nothing selected or a null scene: n is then 0 and every pooled outline
    // is hidden.
    for (size_t i = n; i < outlines.size(); ++i) outlines[i]->setVisible(false);
}

// --- trees ---------------------------------------------------------------------------------------

void SelectedTrees::placeTree(CTacticTree* tree, const Vector3& position)
{
    // The tree leaves the scene's visible set before it moves and returns afterwards, so it is
    // entered with its new position. The centre is written after the update, so the insertion sees
    // the new point whatever that step did. Without a scene only the tree itself changes.
    CTreeContainer* container = CTreeContainer::getInstance();
    CSceneManager* scene = container ? container->getScene() : nullptr;
    if (scene) scene->removeVisible(tree);
    tree->setPosition(position);
    tree->update(kRefitStep);
    tree->centre = position;
    if (scene) scene->insertVisible(tree);
}

// Trees take the whole of d, height included; unlike misc objects they are not set on the ground.
void SelectedTrees::moveBy(const Vector3& d)
{
    for (CTacticTree* t : trees) placeTree(t, t->getPosition() + d);
}

// The position stays the same, so a refit is enough and the tree is not taken out of the scene and
// put back.
void SelectedTrees::rotateBy(const Vector3& r)
{
    for (CTacticTree* t : trees) {
        t->turn(r);
        t->update(kRefitStep);
    }
}

void SelectedTrees::deleteAll()
{
    CTreeContainer* container = CTreeContainer::getInstance();
    for (CTacticTree* t : trees)
        if (container) container->removeTree(t);
    trees.clear();
}

void SelectedTrees::addUnique(CTacticTree* tree)
{
    if (tree && std::find(trees.begin(), trees.end(), tree) == trees.end()) trees.push_back(tree);
}

void SelectedTrees::remove(const CTacticTree* tree) { trees.erase(std::remove(trees.begin(), trees.end(), tree), trees.end()); }

// Measures horizontally and includes the rim. The result counts the trees found, not those added:
// five in range with two already selected returns 5 while the list grows by three. With replace
// set, the old selection is lost even if no container exists.
int SelectedTrees::selectNear(const Vector3& point, float radius, bool replace)
{
    if (replace) trees.clear();
    const CTreeContainer* container = CTreeContainer::getInstance();
    if (!container) return 0;
    int n = 0;
    for (int kind = 0; kind < 3; ++kind)
        for (CTacticTree* t : container->getList(kind))
            if (map::distanceXZ(t->getPosition(), point) <= radius) {
                addUnique(t);
                ++n;
            }
    return n;
}

int SelectedTrees::selectInRect(CSceneManager* scene, const Vector3& a, const Vector3& b, bool replace)
{
    if (replace) trees.clear();
    const CTreeContainer* container = CTreeContainer::getInstance();
    if (!container || !scene) return 0;
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    // A frame over a wood takes thousands of trees: what is selected already is looked up in a set, not in the list.
    std::unordered_set<const CTacticTree*> held(trees.begin(), trees.end());
    int n = 0;
    for (int kind = 0; kind < 3; ++kind)
        for (CTacticTree* t : container->getList(kind)) {
            Vector3 projected;
            // The returned point is compared with the frame, while the second output supplies the
            // depth, which must lie in 0 to 1.
            const Vector3 s = scene->worldToScreen(t->getPosition(), &projected);
            // Points behind the eye project mirrored into the rectangle.
            if (projected.z < 0.0f || projected.z > 1.0f) continue;
            // Edges are excluded, so a frame without width or height selects nothing. Only the
            // tree's position is tested, not its crown or outline.
            if (s.x > x0 && s.x < x1 && s.y > y0 && s.y < y1) {
                // The set is updated along with the list, so a tree is added once; the count below
                // still rises for trees that were already selected.
                if (held.insert(t).second) trees.push_back(t);
                ++n;
            }
        }
    return n;
}
