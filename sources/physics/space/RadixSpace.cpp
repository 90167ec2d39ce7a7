/*
 * Finds touching shapes for the step and answers ray and overlap queries. collide() sorts the
 * shapes by the low x edge of their server boxes, sweeps them and passes the overlapping pairs to
 * testPair() for exact contacts. Rays try the ray grid first and fall back to the query octree,
 * casts straight down may be answered by one terrain cell, and box and sphere overlaps filter
 * octree results through helper listeners. updateFromBodies() refreshes the server octree, and
 * queries see that work only after sync() has swapped the trees. The ground and ray grids are kept
 * current by clientBoxChanged() and removeNow().
 */
#include "physics/space/RadixSpace.h"
#include "core/diag/DebugStats.h"

#include "physics/dynamics/Body.h"
#include "physics/shapes/Box.h"
#include "physics/shapes/Ray.h"
#include "physics/shapes/Sphere.h"
#include "physics/shapes/Terrain.h"
#include "physics/dynamics/WorldThread.h"

#include <cmath>

namespace Phisics {

std::unique_ptr<Space> makeBroadPhase(World* world) { return std::make_unique<RadixSpace>(world); }

RadixSpace::RadixSpace(World* w) : Space(w) {
    mInactiveSorter.resize(5000);
    mActiveSorter.resize(5000);
    // Resized and not just reserved: the size of mScratch and mRayHits is passed to the exact
    // tests as the room they may write in, so it caps the contacts of one pair at 1024 and of one
    // ray test at 100.
    mScratch.resize(1024);
    mRayHits.resize(100);
    mActiveKeys.reserve(5000);
    mInactiveKeys.reserve(5000);
    mActive.reserve(5000);
    mInactive.reserve(5000);
    mCandidates.reserve(64);
    // Comes last, as it builds the trees and the ray grid; both tree pointers are still null here,
    // so its clean-up finds nothing to delete.
    setBounds(AABB(-100000, 100000, -100000, 100000, -100000, 100000), 10, 10, 10);
}

RadixSpace::~RadixSpace() {
    // Trees and grids are emptied before Space::removeAll, because resetting the ground and ray
    // marks writes into the shapes, which must still be there.
    if (mServer) mServer->clear();
    if (mQuery) mQuery->clear();
    rebuildGround(nullptr);
    if (mRays) mRays->clear();
    Space::removeAll();
    delete mServer;
    delete mQuery;
    mServer = mQuery = nullptr;
}

void RadixSpace::destroyOctree(Octree*& tree) {
    if (tree == nullptr) return;
    tree->clear();
    delete tree;
    tree = nullptr;
}

void RadixSpace::setBounds(const AABB& bounds, int limitX, int limitY, int limitZ) {
    // Deletes both trees through one pointer. The first call leaves mServer null, the swap in
    // sync() then moves the old query tree into mServer and null into mQuery, and the second call
    // deletes that tree. Because sync() runs, the query counters restart here too.
    destroyOctree(mServer);
    sync();
    destroyOctree(mServer);
    mLimits[0] = limitX;
    mLimits[1] = limitY;
    mLimits[2] = limitZ;
    mServer = new Octree(bounds, 0, limitX, limitY, limitZ);
    // The second argument is the tree's fixed index into Shape::octreeNodes. It stays with the
    // tree through every swap, so after one sync() mServer is the tree with index 1.
    mQuery = new Octree(bounds, 1, limitX, limitY, limitZ);
    takeGroundPath();
    // The ray grid's cells follow the octrees' leaves: every shape is listed afresh.
    if (mRays) mRays->clear();
    // The old grid was cleared first so that no shape keeps a mark into it; place() would
    // otherwise take that mark for a listing in the new grid. A limitZ of -1 means the same depth
    // as x. With the default depth of 10 the grid reaches its cap of 256 cells a side, so a region
    // 200000 wide gets cells of 781.25.
    mRays = std::make_unique<RayGrid>(bounds, limitX, limitZ == -1 ? limitX : limitZ);
    for (Shape* s : shapes) mRays->place(s);
}

bool RadixSpace::isActive(const Shape* s) {
    return !s->server.disabled && s->body != nullptr && s->body->server.motionType != Static && !s->body->server.asleep;
}

void RadixSpace::updateFromBodies() {
    Space::updateFromBodies();
    if (mServer == nullptr) return;
    // Only the server tree is touched, so queries keep seeing the previous state until sync().
    for (Shape* s : shapes) mServer->update(s);
}

void RadixSpace::removeAll() {
    if (mServer) mServer->clear();
    if (mQuery) mQuery->clear();
    // Must run before Space::removeAll, since it walks shapes to reset their ground marks.
    rebuildGround(nullptr);
    if (mRays) mRays->clear();
    Space::removeAll();
}

void RadixSpace::rebuildGround(Terrain* terrain) {
    // The marks describe places in the grid about to be dropped, so every live shape gets a blank
    // one before a new grid lists it.
    for (Shape* s : shapes) s->groundMark = GroundMark();
    mGround.reset();
    if (terrain == nullptr) return;
    mGround = std::make_unique<GroundGrid>(terrain);
    mGround->setClearGroups(mClearGroups);
    for (Shape* s : shapes) mGround->place(s);
    takeGroundPath();
}

void RadixSpace::setClearGroups(unsigned groups) {
    mClearGroups = groups;
    if (mGround != nullptr) mGround->setClearGroups(groups);
}

void RadixSpace::takeGroundPath() {
    if (mGround != nullptr) mGround->takePath(mQuery);
}

void RadixSpace::clientBoxChanged(Shape* shape) {
    const int index = shape->spaceIndex;
    // Copies of a live shape (a ray copied for a cast) carry its index but are not it.
    if (index >= static_cast<int>(shapes.size()) || shapes[index] != shape) return;
    if (mRays != nullptr) mRays->place(shape);
    // The first terrain to arrive founds the ground grid, and a later change of its box rebuilds
    // the grid. Any further terrain is placed like an ordinary shape.
    if (shape->getType() == ShapeTerrain && (mGround == nullptr || mGround->terrain() == shape))
        rebuildGround(static_cast<Terrain*>(shape));  // the grid's plan follows its terrain's box
    else if (mGround != nullptr)
        mGround->place(shape);
}

void RadixSpace::removeNow(Shape* shape) {
    const int index = shape->spaceIndex;
    // Checked by identity as well as by index, so a copy that carries a live shape's index cannot
    // take the original out of the grids and trees.
    const bool live = index >= 0 && index < static_cast<int>(shapes.size()) && shapes[index] == shape;
    if (live) {
        // Without its terrain the ground grid has no meaning and goes as a whole. The next one is
        // founded when clientBoxChanged() is called for a terrain.
        if (mGround != nullptr && mGround->terrain() == shape)
            rebuildGround(nullptr);
        else if (mGround != nullptr)
            mGround->remove(shape);
        if (mRays != nullptr) mRays->remove(shape);
        for (Octree* tree : {mServer, mQuery})
            if (tree != nullptr && shape->octreeNodes[tree->index()] != nullptr) tree->remove(shape);
        shape->octreeNodes[0] = shape->octreeNodes[1] = nullptr;
    }
    Space::removeNow(shape);
}

void RadixSpace::sync() {
    Space::sync();
    // A plain exchange of pointers with no lock, so neither a query nor a step may be using the
    // trees meanwhile. The ground grid's path came from the former query tree and is therefore
    // taken again right after.
    std::swap(mServer, mQuery);
    takeGroundPath();
    // The query counts restart at every synchronisation, whether or not a display slot shows them.
    static const int group = DebugStats_GetGroup("physics");
    DebugStats_AddLine(group, L"%-20s\t%-d", "num shapes", int(shapes.size()));
    DebugStats_AddLine(group, L"%-20s\t%-d", "numRaycastClosest", rayCastCount);
    DebugStats_AddLine(group, L"%-20s\t%-d", "numAABBOverlap", boxOverlapCount);
    DebugStats_AddLine(group, L"%-20s\t%-d", "numSphereOverlap", sphereOverlapCount);
    sphereOverlapCount = 0;
    boxOverlapCount = 0;
    rayCastCount = 0;
    openGroundCount = 0;
}

void RadixSpace::testPair(Shape* p, Shape* q, std::vector<ContactPoint>& out) {
    // Counts every pair the sweep proposes, including those rejected below.
    ++lastPairTests;
    if (p->body == q->body) return;
    const AABB& a = p->server.aabb;
    const AABB& b = q->server.aabb;
    // The sweep has already established overlap in x, so only y and z are left to check. Boxes
    // that just touch go on to the exact test.
    if (a.minY > b.maxY || b.minY > a.maxY || a.minZ > b.maxZ || b.minZ > a.maxZ) return;
    if (pairFilter[p->collisionGroup][q->collisionGroup] != 0) return;
    // The order of p and q depends on the sweep that found the pair: the inactive shape comes
    // first from the first sweep, the active one from the second.
    const int n = p->collide(q, ContactArray{mScratch.data(), static_cast<int>(mScratch.size())}, true);
    out.insert(out.end(), mScratch.begin(), mScratch.begin() + n);
}

// Appends to out without clearing it, and the final count is the size of the whole vector,
// contacts already in it included.
int RadixSpace::collide(std::vector<ContactPoint>& out, float dt) {
    lastPairTests = 0;
    if (world == nullptr || shapes.empty()) return 0;
    mActive.clear();
    mInactive.clear();
    mActiveKeys.clear();
    mInactiveKeys.clear();
    for (Shape* s : shapes) {
        // Must precede the split: isActive() is false for a disabled shape too, which would
        // otherwise be swept as scenery.
        if (s->server.disabled) continue;
        if (isActive(s)) {
            mActive.push_back({&s->server.aabb, s});
            // Keys and entries are pushed in step, so an index from the sorter serves both arrays.
            mActiveKeys.push_back(s->server.aabb.minX);
        } else {
            mInactive.push_back({&s->server.aabb, s});
            mInactiveKeys.push_back(s->server.aabb.minX);
        }
    }
    const int nA = static_cast<int>(mActive.size());
    const int nI = static_cast<int>(mInactive.size());
    if (nA == 0) return 0;
    if (nI > 0) mInactiveSorter.sort(mInactiveKeys.data(), nI);
    mActiveKeys.push_back(kMaxFloat);
    mActiveKeys.push_back(kMaxFloat);
    // One kMaxFloat key takes part in the sort with index nA, for which mActive has no entry. The
    // loops below stop at nA so that it is never looked up.
    mActiveSorter.sort(mActiveKeys.data(), nA + 1);
    mActiveKeys.pop_back();
    const std::uint32_t* act = mActiveSorter.getIndices();  // nA + 1 entries, the sentinel last
    const std::uint32_t* ina = nI > 0 ? mInactiveSorter.getIndices() : nullptr;

    if (nI > 0) {
        // Finds the pairs where the active box starts within the inactive one, equal starts
        // included. Inactive [0, 10] with active [4, 6] is tested here, as 4 lies in 0 to 10. The
        // cursor c never moves back, because both lists rise in minX.
        int c = 0;
        for (int k = 0; k < nI; ++k) {
            const Entry& I = mInactive[ina[k]];
            while (c < nA && mActiveKeys[act[c]] < I.box->minX) ++c;
            for (int a = c; a < nA && mActiveKeys[act[a]] <= I.box->maxX; ++a) testPair(I.shape, mActive[act[a]].shape, out);
        }
        // Finds the remaining pairs, where the inactive box starts strictly after the active one.
        // Active [4, 6] with inactive [5, 9] is tested here, having been skipped above because 4 <
        // 5. The <= in the cursor's loop leaves equal starts to the first sweep; a plain < would
        // test those pairs twice.
        int cur = 0;
        for (int k = 0; k < nA; ++k) {
            const Entry& A = mActive[act[k]];
            while (cur < nI && mInactiveKeys[ina[cur]] <= A.box->minX) ++cur;
            for (int i = cur; i < nI && mInactiveKeys[ina[i]] <= A.box->maxX; ++i)
                testPair(A.shape, mInactive[ina[i]].shape, out);
        }
    }
    // Starting q after p gives each active pair once. Keys rise, so the first one past A's maxX
    // ends the search: a box [0, 5] meets one starting at 3 and stops at one starting at 7.
    for (int p = 0; p < nA; ++p) {
        const Entry& A = mActive[act[p]];
        for (int q = p + 1; q < nA && A.box->maxX >= mActiveKeys[act[q]]; ++q) testPair(A.shape, mActive[act[q]].shape, out);
    }
    return static_cast<int>(out.size());
}

Shape* RadixSpace::raycastClosest(Ray* ray, RayCastResult& result, int groupMask, int queryMask,
                                  RayCastListener* listener) {
    Shape* best = nullptr;
    // True means the grid's answer is final, even when best is null for a miss; only a ray the
    // grid refuses goes on to the octree.
    if (closestAlongGrid(ray, result, groupMask, queryMask, listener, best)) return best;
    mCandidates.clear();
    if (mQuery != nullptr) mQuery->collectSegment(ray, mCandidates, groupMask);
    return closestCandidate(ray, result, groupMask, queryMask, listener);
}

bool RadixSpace::closestAlongGrid(Ray* ray, RayCastResult& result, int groupMask, int queryMask,
                                  RayCastListener* listener, Shape*& best) {
    // PERF: a shot meets the few shapes near its line, nearest first, and stops past the nearest
    // hit, where the octree walk collects every shape of every node its segment enters. A shape
    // is kept only as the walk would keep it: one the walk collects (its own tests), the nearest,
    // and of equal distances the walk's first, so the hit is the walk's to the bit.
    if (mQuery == nullptr || mRays == nullptr) return false;
    const Vector3 origin = ray->client.position;
    const Vector3 direction = ray->clientDirection;
    const float reach = length(direction);
    result.distance = reach;
    result.shape = nullptr;
    best = nullptr;
    const int tree = mQuery->index();
    const ContactArray hits{mRayHits.data(), static_cast<int>(mRayHits.size())};
    // The segment as the octree's tests take it (Octree.cpp's SegmentProbe), for the same answers.
    const Vector3 half = scale(direction, 0.5f);
    const Vector3 mid = add(origin, half);
    const Vector3 absHalf(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z));
    const unsigned wanted = static_cast<unsigned>(groupMask);
    const float segmentSize = std::fabs(mid.x) + std::fabs(mid.y) + std::fabs(mid.z) + absHalf.x + absHalf.y + absHalf.z;
    RayGrid& grid = *mRays;
    const bool walked = grid.walk(origin, direction, [&](const RayGrid::Entry& e) {
        // The octree's own group and box tests first, on the grid's copies (the walk would not
        // collect a shape failing them): most shapes of a cell lie off the line.
        if ((e.groupBit & wanted) == 0 || !segmentOverlapsBox(absHalf, e.half, half, mid, e.centre)) return result.distance;
        Shape* s = e.shape;
        // Asked after the box test, so shapes off the line are never read. It also marks the
        // shape, so one listed in several cells gets a single exact test per cast.
        if (grid.offered(s)) return result.distance;
        // A shape with no node in the query tree is not yet visible to queries, and must be missed
        // here as the octree walk would miss it.
        if (s->octreeNodes[tree] == nullptr || s->client.disabled || (s->queryMask & queryMask) == 0) return result.distance;
        // The exact tests never change the ray, so the caller's serves (the octree walk tests a copy).
        // A box answers a ray through the ray's own box routine: called straight, as most shapes are boxes.
        if ((s->type == ShapeBox ? ray->collideWithBox(s, hits, false) : s->collideWithRay(ray, hits, false)) == 0)
            return result.distance;
        const ContactPoint& hit = mRayHits[0];
        const float d = length(sub(hit.position, origin));
        // A hit exactly at the segment's end is refused: with reach 10 and d 10, best is still
        // null. The negated comparison also refuses a distance that is not a number.
        if (!(d < result.distance) && !(d == result.distance && best != nullptr && mQuery->collectsBefore(s, best)))
            return result.distance;
        // The quick test comes first, and the full one runs only when that cannot promise the
        // answer. Both precede the listener, so it never hears of a shape the octree would not
        // give.
        if (!mQuery->surelyCollects(s, segmentSize, wanted) && !mQuery->wouldCollect(s, origin, direction, groupMask))
            return result.distance;
        // Asked only about a hit that would become the nearest, whereas closestCandidate() asks
        // about each exact hit. Listeners should not count on seeing every shape along the ray.
        if (listener != nullptr && !listener->accept(s, hit)) return result.distance;
        result.distance = d;
        result.point = hit.position;
        result.normal = hit.normal;
        result.shape = best = s;
        return result.distance;
    });
    if (!walked) {
        // The cast is not counted on this path, because closestCandidate() counts it.
        result.shape = best = nullptr;
        return false;
    }
    ++rayCastCount;
    return true;
}

Shape* RadixSpace::closestCandidate(Ray* ray, RayCastResult& result, int groupMask, int queryMask,
                                    RayCastListener* listener) {
    ++rayCastCount;
    Ray copy = *ray;
    const Vector3 origin = ray->client.position;
    result.distance = length(ray->clientDirection);
    result.shape = nullptr;
    Shape* best = nullptr;
    for (Shape* s : mCandidates) {
        if (!passesMasks(s, groupMask, queryMask)) continue;
        if (s->collideWithRay(&copy, ContactArray{mRayHits.data(), static_cast<int>(mRayHits.size())}, false) == 0)
            continue;
        if (listener != nullptr && !listener->accept(s, mRayHits[0])) continue;
        // mRayHits is overwritten by the next exact test, so the hit has to be judged and taken
        // over before the loop moves on.
        if (takeNearerHit(s, mRayHits[0], origin, result)) best = s;
    }
    return best;
}

bool RadixSpace::collectsTerrain(const Terrain* terrain, const Vector3& origin, const Vector3& down, int groupMask) const {
    return mQuery != nullptr && mQuery->wouldCollect(terrain, origin, down, groupMask);
}


Shape* RadixSpace::castDownAmongShapes(const Vector3& origin, const Vector3& down, RayCastResult& result,
                                      int groupMask) {
    mCandidates.clear();
    if (mQuery != nullptr) mQuery->collectSegment(origin, down, mCandidates, groupMask);
    // With the terrain as the only candidate below a vertical cast, its cell gives the answer
    // without a ray test. The size check must stay ahead of the reads of mCandidates[0].
    if (down.x == 0.0f && down.z == 0.0f && mCandidates.size() == 1 && mCandidates[0]->getType() == ShapeTerrain &&
        passesMasks(mCandidates[0], groupMask, -1))
        return terrainBelow(static_cast<Terrain*>(mCandidates[0]), origin, down, result);
    Ray ray(origin, down);
    Shape* shape = closestCandidate(&ray, result, groupMask, -1, nullptr);
    // terrainBelow() reports a zero normal as well, so callers get the same result whichever route
    // answered.
    result.normal = Vector3(0.0f, 0.0f, 0.0f);
    return shape;
}

namespace {

/// Mask and bounding-box checks shared by both overlap helpers.
class OverlapHelper : public OctreeListener {
public:
    OverlapHelper(int g, int q, const AABB& b) : groupMask(g), queryMask(q), box(b) {}
    bool accept(Shape* s) override { return Space::passesMasks(s, groupMask, queryMask) && aabbOverlaps(s->client.aabb, box); }
    int groupMask, queryMask;
    AABB box;
    ContactPoint contact;  ///< one contact: the exact test is limited to one by the size of its array
};

class AABBOverlapHelper : public OverlapHelper {
public:
    // The probe takes full extents and is then moved to the box's centre: x from 2 to 6 becomes a
    // width of 4 centred on 4.
    AABBOverlapHelper(int g, int q, const AABB& b) : OverlapHelper(g, q, b), probe(b.maxX - b.minX, b.maxY - b.minY, b.maxZ - b.minZ) {
        probe.setPosition(b.centre());
    }
    bool accept(Shape* s) override {
        return OverlapHelper::accept(s) && s->collideWithBox(&probe, ContactArray{&contact, 1}, false) != 0;
    }
    Box probe;
};

class SphereOverlapHelper : public OverlapHelper {
public:
    SphereOverlapHelper(int g, int q, const AABB& b, const Vector3& c, float r, RayCastListener* f)
        : OverlapHelper(g, q, b), probe(r), filter(f) {
        probe.setPosition(c);
    }
    bool accept(Shape* s) override {
        // Runs from cheap to costly: masks and boxes, then the exact test. The filter comes last
        // because it is handed the contact that test has just written.
        if (!OverlapHelper::accept(s) || s->collideWithSphere(&probe, ContactArray{&contact, 1}, false) == 0) return false;
        return filter == nullptr || filter->accept(s, contact);
    }
    Sphere probe;
    RayCastListener* filter;
};

}  // namespace

bool RadixSpace::aabbOverlap(const AABB& box, std::vector<Shape*>& out, int groupMask, int queryMask) {
    ++boxOverlapCount;
    AABBOverlapHelper helper(groupMask, queryMask, box);
    if (mQuery != nullptr) mQuery->queryBox(box, out, &helper);
    // Tells whether out holds anything after the query; it is not cleared here.
    return !out.empty();
}

bool RadixSpace::sphereOverlap(const Vector3& centre, float radius, std::vector<Shape*>& out, int groupMask,
                               int queryMask, RayCastListener* filter) {
    ++sphereOverlapCount;
    // The cube around the sphere only gathers candidates. For centre 5 and radius 2 it spans 3 to
    // 7 on that axis, and a shape reaching just a corner of it is dropped by the helper's exact
    // test.
    const AABB box(centre.x - radius, centre.x + radius, centre.y - radius, centre.y + radius, centre.z - radius,
                   centre.z + radius);
    SphereOverlapHelper helper(groupMask, queryMask, box, centre, radius, filter);
    if (mQuery != nullptr) mQuery->queryBox(box, out, &helper);
    return !out.empty();
}

}  // namespace Phisics
