/** @file Octree.h Loose octree over shapes' bounding boxes, used by the broad phase for local queries. */
#pragma once

#include "physics/base/AABB.h"

#include <vector>

namespace Phisics {

class Ray;
class Shape;

/// Filters the shapes a box query reports.
class OctreeListener {
public:
    virtual ~OctreeListener() = default;
    virtual bool accept(Shape* shape) = 0;
};

/**
 * One cell of a loose octree. A shape stored here has its centre in the cell
 * and is no larger than the cell, so the cell grown by half its size on every
 * side (looseBounds) contains it entirely.
 *
 * Owns: its eight children (created on demand) and the array of stored shape pointers.
 */
class OctreeNode {
public:
    OctreeNode(OctreeNode* parent, int depth);
    OctreeNode(const OctreeNode&) = delete;
    OctreeNode& operator=(const OctreeNode&) = delete;
    virtual ~OctreeNode();

    void setBounds(const AABB& b);
    void addObject(Shape* shape);
    /// Nothing when the shape is not stored here.
    void removeObject(Shape* shape);
    void clearObjects();
    /// Every extent of box ≤ this node's half size on that axis.
    bool fitsChild(const AABB& box) const;
    /// Octant bits of box's centre: 4·x + 2·y + z, each bit set for the upper half (strict).
    int childOctant(const AABB& box) const;

    OctreeNode* children[8] = {};
    OctreeNode* parent;
    AABB bounds;
    AABB looseBounds;
    Vector3 halfSize{0.0f, 0.0f, 0.0f};
    Vector3 centre{0.0f, 0.0f, 0.0f};
    std::vector<Shape*> objects;
    int subtreeCount = 0;  ///< shapes here and in all descendants
    /**
     * PERF: a bit for every collision group a shape here or below has had (never cleared while the
     * tree lives, so it may name groups long gone), so masked queries skip whole branches that hold
     * none of their groups: a ground ray through a crowd passes hundreds of soldiers' bodies.
     */
    unsigned groups = 0;
    int depth;

    /// Marks the group of a shape stored here (added, or its group changed) on this node and its ancestors.
    void noteGroup(int group);

private:
    void incrementCounts();
    void decrementCounts();
};

/**
 * A loose octree over a region; shapes outside it, or too big for any
 * child, live at the root. `index` says which of a shape's two octreeNodes
 * slots this tree maintains, so two trees can hold the same shapes.
 * update() reads server boxes (the physics step); the queries read client
 * boxes (the game thread, on the tree the step is not rebuilding).
 *
 * Owns: the nodes.
 */
class Octree {
public:
    Octree(const AABB& bounds, int index, int limitX, int limitY, int limitZ);
    Octree(const Octree&) = delete;
    Octree& operator=(const Octree&) = delete;
    ~Octree();

    void update(Shape* shape);
    void remove(Shape* shape);
    void clear();
    /// Appends enabled shapes of the groups of `groupMask` whose client box the ray's client segment crosses, in a fixed order.
    void collectSegment(const Ray* ray, std::vector<Shape*>& results, int groupMask = -1) const;
    /// The same for the segment from origin to origin + direction, without a ray shape.
    void collectSegment(const Vector3& origin, const Vector3& direction, std::vector<Shape*>& results,
                        int groupMask = -1) const;
    /// Whether collectSegment for this segment and groupMask would append shape (stored in this tree), at no walk's cost.
    bool wouldCollect(const Shape* shape, const Vector3& origin, const Vector3& direction, int groupMask = -1) const;
    /**
     * A quick sufficient test for wouldCollect, for a shape the segment's own tests already passed
     * (its group wanted, enabled, its client box met by segmentOverlapsAABB): true when the box lies
     * so deep inside the loose bounds of the shape's node (and so of every ancestor's, which hold
     * them) that the segment meets each by far more than any rounding, and the node holds a wanted
     * group (as every ancestor then does). `segmentSize`: the sum of the magnitudes of the segment's
     * midpoint and half direction. False says nothing: ask wouldCollect.
     */
    bool surelyCollects(const Shape* shape, float segmentSize, unsigned groupMask) const;
    /// Whether collectSegment would append a before b, both stored in this tree (a walk collecting both).
    bool collectsBefore(const Shape* a, const Shape* b) const;
    /// Appends shapes whose client box overlaps box and that the listener accepts.
    void queryBox(const AABB& box, std::vector<Shape*>& results, OctreeListener* listener) const;

    OctreeNode* root() const { return mRoot; }
    int index() const { return mIndex; }
    int maxDepth() const { return mMaxDepth; }

private:
    bool fits(const Shape* shape, const AABB& box) const;
    void insertFrom(Shape* shape, OctreeNode* node, int depth);
    void place(Shape* shape, OctreeNode* node);

    OctreeNode* mRoot;
    int mMaxDepth;
    int mLimitX, mLimitY, mLimitZ;
    AABB mBounds;
    int mIndex;
};

}  // namespace Phisics
