/** @file RadixSpace.h The broad phase: sweep and prune along x with radix-sorted keys, and two loose octrees. */
#pragma once

#include "physics/space/GroundGrid.h"
#include "physics/space/Octree.h"
#include "physics/space/RadixSorter.h"
#include "physics/space/RayGrid.h"
#include "physics/space/Space.h"

#include <memory>

namespace Phisics {

/**
 * The space a world uses. Pair collision sweeps the shapes' server boxes
 * along x: static scenery and sleeping bodies (inactive) are tested only
 * against awake bodies (active), never against each other. Queries go
 * through the query octree, which holds the shapes as the last completed
 * step left them; the step rebuilds the other (server) octree and the
 * synchronisation swaps the two, so game-thread queries and the step never
 * share a tree.
 *
 * Owns: both octrees, both sorters and the sweep and query scratch buffers
 * (kept per space so two worlds never share them).
 */
class RadixSpace : public Space {
public:
    explicit RadixSpace(World* world);
    ~RadixSpace() override;

    Shape* raycastClosest(Ray* ray, RayCastResult& result, int groupMask, int queryMask,
                          RayCastListener* listener) override;
    Shape* raycastDown(const Vector3& origin, const Vector3& down, RayCastResult& result, int groupMask) override;
    bool aabbOverlap(const AABB& box, std::vector<Shape*>& out, int groupMask, int queryMask) override;
    bool sphereOverlap(const Vector3& centre, float radius, std::vector<Shape*>& out, int groupMask, int queryMask,
                       RayCastListener* filter) override;
    void setBounds(const AABB& bounds, int limitX, int limitY, int limitZ) override;
    int collide(std::vector<ContactPoint>& out, float dt) override;
    void updateFromBodies() override;
    void removeAll() override;
    void sync() override;
    void removeNow(Shape* shape) override;
    /// Keeps the ground grid and the ray grid true; the first terrain to join the space gets a ground grid.
    void clientBoxChanged(Shape* shape) override;

    /// Active: enabled, with a body that is neither Static nor asleep (server copies).
    static bool isActive(const Shape* s);

    Octree* serverOctree() const { return mServer; }
    Octree* queryOctree() const { return mQuery; }
    int sphereOverlapCount = 0;
    int boxOverlapCount = 0;
    int rayCastCount = 0;
    /// Straight-down casts the ground grid answered from the terrain alone, since the last sync.
    int openGroundCount = 0;
    const GroundGrid* groundGrid() const { return mGround.get(); }
    const RayGrid* rayGrid() const { return mRays.get(); }
    /// Pair tests made by the last collide (after the sweep, before the exact test).
    int lastPairTests = 0;

private:
    struct Entry {
        const AABB* box;
        Shape* shape;
    };
    void testPair(Shape* p, Shape* q, std::vector<ContactPoint>& out);
    /// raycastClosest through the ray grid; false when the grid cannot walk this ray (nothing done then).
    bool closestAlongGrid(Ray* ray, RayCastResult& result, int groupMask, int queryMask, RayCastListener* listener,
                          Shape*& best);
    /// The nearest exact hit of the ray among the gathered candidates.
    Shape* closestCandidate(Ray* ray, RayCastResult& result, int groupMask, int queryMask, RayCastListener* listener);
    void destroyOctree(Octree*& tree);
    /// The terrain when the query octree would give it alone to a straight-down cast through this column.
    Terrain* openGround(const Vector3& origin, const Vector3& down, int groupMask) const;
    /// Counts every live shape afresh in a grid over terrain (null: none).
    void rebuildGround(Terrain* terrain);
    /// The cast's answer from the terrain's cell under the origin (the ray cast's point, bit for bit).
    Shape* terrainBelow(Terrain* terrain, const Vector3& origin, const Vector3& down, RayCastResult& result);

    RadixSorter mInactiveSorter;
    RadixSorter mActiveSorter;
    Octree* mServer = nullptr;
    Octree* mQuery = nullptr;
    int mLimits[3] = {10, 10, 10};
    std::vector<ContactPoint> mScratch;
    std::vector<float> mActiveKeys, mInactiveKeys;
    std::vector<Entry> mActive, mInactive;
    std::vector<Shape*> mCandidates;
    std::vector<ContactPoint> mRayHits;
    std::unique_ptr<GroundGrid> mGround;
    std::unique_ptr<RayGrid> mRays;
};

}  // namespace Phisics
