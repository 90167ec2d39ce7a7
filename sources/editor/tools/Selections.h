/** @file Selections.h The editor's group selections of misc objects and trees, and the outlines drawn at what is selected. */
#pragma once

#include <vector>

#include "core/maths/Vector.h"

class CSceneManager;
class CTacticMapMisc;
class CTacticTree;
class CObjFileRenderObject;

/**
 * The selected misc objects of the map (the gizmo moves and turns them, Ctrl+Delete deletes
 * them). It holds each object once; the order carries no meaning. It also draws the selection
 * outline ("Data\Misc\EditorSelection.obj", render list 8) at every selected misc object, house
 * and tree: one outline object per selected thing, placed again every drawn frame.
 *
 * Owns nothing of the map: the objects are the misc manager's. The outline objects belong to the
 * scene's list 8 (the scene manager deletes what is left when it goes). Lives with the editor.
 */
class MapObjectSelection {
public:
    static constexpr int kOutlineList = 8;
    static constexpr const char* kOutlineModel = "Data\\Misc\\EditorSelection.obj";
    static constexpr const char* kOutlineEffect = "ObjFileRenderObject";

    MapObjectSelection() = default;
    ~MapObjectSelection();
    MapObjectSelection(const MapObjectSelection&) = delete;
    MapObjectSelection& operator=(const MapObjectSelection&) = delete;

    /// Each object moved by d; on the ground when asked.
    void moveBy(const Vector3& d, bool followGround);
    /// Each object's three angles increased by r.
    void rotateBy(const Vector3& r);
    void clear() { objects.clear(); }
    /// Each object taken off the map and deleted.
    void deleteAll();
    /// The objects within the radius (ground-plane distance) of the point.
    void selectNear(const Vector3& point, float radius, bool replace);
    /// The objects whose screen position lies inside the pixel rectangle between a and b.
    void selectInRect(const Vector3& a, const Vector3& b, bool replace);
    void add(CTacticMapMisc* object);
    /// Drops an object that leaves the map (a paste refused, an erase).
    void remove(const CTacticMapMisc* object);
    const std::vector<CTacticMapMisc*>& getObjects() const { return objects; }
    bool empty() const { return objects.empty(); }

    /// The first outline object in the scene (made hidden on first use); null without a scene.
    CObjFileRenderObject* getOutlineModel(CSceneManager* scene);
    /// Places one outline at every selected misc object, house and tree of the editor's list; hides the rest.
    void drawOutlines(CSceneManager* scene, const std::vector<CTacticTree*>& trees);
    /// The outlines shown by the last draw.
    int shownOutlines() const { return shown; }
    /// Forgets the outline objects (their scene is going and takes them).
    void forgetOutlines();

private:
    void removeDuplicates();
    CObjFileRenderObject* outline(CSceneManager* scene, size_t index);

    std::vector<CTacticMapMisc*> objects;
    CSceneManager* outlineScene = nullptr;
    std::vector<CObjFileRenderObject*> outlines;
    int shown = 0;
};

/**
 * The editor's selected trees. Owns nothing: the trees are the tree container's, so a tree
 * removed from the container must leave this list first (deleteAll and the erase tools do).
 */
class SelectedTrees {
public:
    void moveBy(const Vector3& d);
    void rotateBy(const Vector3& r);
    /// Each tree removed from the tree container; the list emptied.
    void deleteAll();
    void addUnique(CTacticTree* tree);
    /// Trees within the radius (ground-plane distance) of the point; the number selected.
    int selectNear(const Vector3& point, float radius, bool replace);
    /// Trees whose screen projection lies strictly inside the pixel rectangle between a and b; the number selected.
    int selectInRect(CSceneManager* scene, const Vector3& a, const Vector3& b, bool replace);
    void remove(const CTacticTree* tree);
    void clear() { trees.clear(); }
    bool empty() const { return trees.empty(); }
    const std::vector<CTacticTree*>& getTrees() const { return trees; }

    /// Puts a tree at a new place: out of the scene's octree, moved, refitted, back in.
    static void placeTree(CTacticTree* tree, const Vector3& position);

private:
    std::vector<CTacticTree*> trees;
};
