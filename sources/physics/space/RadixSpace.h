/** @file RadixSpace.h The broad phase: sweep and prune along x with radix-sorted keys, and two loose octrees. */
#pragma once

#include "physics/space/GroundGrid.h"
#include "physics/space/Octree.h"
#include "physics/space/RadixSorter.h"
#include "physics/space/RayGrid.h"
#include "physics/shapes/Terrain.h"
#include "physics/space/Space.h"

#include <cmath>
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
class RadixSpace final : public Space {
public:
    explicit RadixSpace(World* world);
    ~RadixSpace() override;

    Shape* raycastClosest(Ray* ray, RayCastResult& result, int groupMask, int queryMask,
                          RayCastListener* listener) override;
    /// Inline, so the ground contacts asked by the thousand through the final class meet no virtual call.
    Shape* raycastDown(const Vector3& origin, const Vector3& down, RayCastResult& result, int groupMask) override {
        // PERF: over open ground the ground grid answers without the octree walk, and the
        // terrain's cell gives the point the cast below would, so results stay the same.
        if (Terrain* ground = openGround(origin, down, groupMask)) {
            ++openGroundCount;
            return terrainBelow(ground, origin, down, result);
        }
        return castDownAmongShapes(origin, down, result, groupMask);
    }
    /**
     * raycastDown's hit where a cell with nothing but the terrain over it answers at once: the
     * terrain, with the point the cast gives to the bit, counted as the cast counts it. Null says
     * nothing (a miss there included): ask raycastDown.
     */
    Terrain* groundHitDown(const Vector3& origin, const Vector3& down, int groupMask, Vector3& hit) {
        // PERF: a soldier's every step asks this; over open ground one byte replaces the grid's
        // group word, the path's plan and the cast's record.
        if (mGround == nullptr || down.x != 0.0f || down.z != 0.0f || !(down.y < 0.0f)) return nullptr;
        if (!mGround->clearAt(origin.x, origin.z, static_cast<unsigned>(groupMask))) return nullptr;
        Terrain* terrain = mGround->terrain();
        if (!passesMasks(terrain, groupMask, -1) || shapeDisabled(terrain) ||
            !mGround->surelySpansPath(origin.y, down.y, static_cast<unsigned>(groupMask)))
            return nullptr;
        if (!terrain->hitStraightDown(origin, down, hit) || !(dropTo(origin, hit) < lengthAlongY(down.y))) return nullptr;
        ++openGroundCount;
        ++rayCastCount;
        return terrain;
    }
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
    /// The groups groundHitDown answers for (those the ground is most asked with), kept across ground grids.
    void setClearGroups(unsigned groups);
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
    Terrain* openGround(const Vector3& origin, const Vector3& down, int groupMask) const {
        if (mGround == nullptr || down.x != 0.0f || down.z != 0.0f) return nullptr;
        const unsigned wanted = static_cast<unsigned>(groupMask);
        if ((mGround->groupsOver(origin.x, origin.z) & wanted) != 0) return nullptr;
        // Nothing else of the asked groups stands over this column: the octree would give the
        // terrain alone, if it gives it at all.
        Terrain* terrain = mGround->terrain();
        if (!passesMasks(terrain, groupMask, -1)) return nullptr;
        if (down.y < 0.0f && !shapeDisabled(terrain) && mGround->surelyCollectsTerrain(origin, down.y, wanted)) return terrain;
        return collectsTerrain(terrain, origin, down, groupMask) ? terrain : nullptr;
    }
    static bool shapeDisabled(const Shape* s) { return s->client.disabled; }
    /// The octree's own answer whether its walk collects the terrain for this segment.
    bool collectsTerrain(const Terrain* terrain, const Vector3& origin, const Vector3& down, int groupMask) const;
    /// raycastDown where the ground grid cannot answer alone.
    Shape* castDownAmongShapes(const Vector3& origin, const Vector3& down, RayCastResult& result, int groupMask);
    /// Takes the ground grid's path to the terrain afresh from the query octree.
    void takeGroundPath();
    /// Counts every live shape afresh in a grid over terrain (null: none).
    void rebuildGround(Terrain* terrain);
    /// The cast's answer from the terrain's cell under the origin (the ray cast's point, bit for bit).
    Shape* terrainBelow(Terrain* terrain, const Vector3& origin, const Vector3& down, RayCastResult& result) {
        ++rayCastCount;
        result.distance = lengthAlongY(down.y);
        result.shape = nullptr;
        result.normal = Vector3(0.0f, 0.0f, 0.0f);
        Vector3 hit;
        if (!terrain->hitStraightDown(origin, down, hit)) return nullptr;
        const float d = dropTo(origin, hit);
        if (!(d < result.distance)) return nullptr;
        result.distance = d;
        result.point = hit;
        result.shape = terrain;
        return terrain;
    }
    /// The distance the cast records to a terrain hit below origin.
    static float dropTo(const Vector3& origin, const Vector3& hit) {
        // The hit keeps the origin's x and z, so its distance is the drop alone (takeNearerHit's value).
        return hit.x == origin.x && hit.z == origin.z ? lengthAlongY(hit.y - origin.y) : length(sub(hit, origin));
    }
    /// length() of a vector with x and z zero, without the root where it is not needed: in binary
    /// floating point the root of a rounded square is the number itself, while the square neither
    /// overflows nor underflows.
    static float lengthAlongY(float y) {
        const float a = std::fabs(y);
        return a == 0.0f || (a > 0x1p-60f && a < 0x1p60f) ? a : std::sqrt(y * y);
    }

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
    unsigned mClearGroups = ~0u;
    std::unique_ptr<RayGrid> mRays;
};

}  // namespace Phisics
