/*
 * Checks the octree that indexes Visible objects: which node insert and update choose, and whether
 * sphere, box and frustum queries find what a plain loop over the objects finds. The tests own the
 * objects and hand the tree raw pointers; the tree records its choice in each object's node, which
 * is null while the object is not indexed. Objects are declared before the tree in each test, so
 * they outlive it. After inserts and moves, checkCounts walks the nodes to confirm that the stored
 * counts still agree with the lists.
 */
#include "render/scene/VisibilityMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "core/maths/Matrix.h"

using namespace Scene;

namespace {

// Bounds are given as min and max for x, y and z in turn. The sides are 1024, 512 and 1024, so y
// is the smallest, and z runs from -1024 up to 0.
const OctBox kWorld{0.0f, 1024.0f, -256.0f, 256.0f, -1024.0f, 0.0f};

std::unique_ptr<Visible> makeObject(Vector3 c, float r, int kind = 0)
{
    auto v = std::make_unique<Visible>();
    v->centre = c;
    v->radius = r;
    v->kind = kind;
    return v;
}

// Only the first count entries are read. A set drops the order, which differs between a walk of
// the tree and a loop over the objects.
std::set<Visible*> asSet(const VisibleList& l)
{
    return std::set<Visible*>(l.objects, l.objects + l.count);
}

// Checks the invariant the queries rely on: each node's counts equal its subtree's list sizes.
int checkCounts(const LOctreeNode* n, int kind)
{
    int sum = static_cast<int>(n->lists[kind].size());
    for (const LOctreeNode* c : n->children)
        if (c) sum += checkCounts(c, kind);
    // The freshly added sum is returned, not the stored count, so a wrong count is reported at its
    // own node and does not spread to the parents.
    EXPECT_EQ(sum, n->counts[kind]);
    return sum;
}

}  // namespace

TEST(LOctree, PlacesObjectsByCentreAndSize)
{
    auto outside = makeObject({1100.0f, 0.0f, -10.0f}, 1.0f);
    auto huge = makeObject({512.0f, 0.0f, -512.0f}, 5000.0f);
    // The radius is 4 and the diameter 8; halving 512 six times also gives 8, so the object just
    // fits at depth 6.
    auto small = makeObject({10.0f, 10.0f, -10.0f}, 512.0f / 128.0f);  // diameter = smallest world side / 64
    auto onPlane = makeObject({512.0f, 1.0f, -700.0f}, 10.0f);
    LOctree tree(kWorld, 6);
    for (auto* o : {outside.get(), huge.get(), small.get(), onPlane.get()}) tree.insert(o);

    EXPECT_EQ(outside->node, tree.getRoot());
    EXPECT_EQ(huge->node, tree.getRoot());
    EXPECT_EQ(small->node->depth, 6);  // reaches the deepest level but no deeper
    // Exactly on the root's x split plane: the lower child (x = 0).
    const LOctreeNode* firstStep = onPlane->node;
    while (firstStep->parent != tree.getRoot()) firstStep = firstStep->parent;
    // The index is x * 4 + y * 2 + z, with 1 for the upper half. x = 512 on the plane counts as
    // lower (0), y = 1 is above 0 (1) and z = -700 is below -512 (0), which gives child 2.
    EXPECT_EQ(firstStep, tree.getRoot()->children[0 * 4 + 1 * 2 + 0]);
    checkCounts(tree.getRoot(), 0);

    // Objects outside the world still turn up in queries that do not reject the root.
    VisibleList list;
    tree.findInSphere({1100.0f, 0.0f, -10.0f}, 5.0f, 1u, list);
    EXPECT_TRUE(asSet(list).count(outside.get()));
}

TEST(LOctree, UpdateMovesOnlyWhenTheObjectNoLongerFits)
{
    auto o = makeObject({100.0f, 0.0f, -100.0f}, 2.0f);
    LOctree tree(kWorld, 6);
    tree.insert(o.get());
    const LOctreeNode* before = o->node;
    o->centre.x += 0.001f;  // a tiny move inside its node
    tree.update(o.get());
    EXPECT_EQ(o->node, before);

    // A diameter of 600 is more than the world's smallest side, 512, so the object has to move to
    // a shallower node.
    o->radius = 300.0f;  // grows out of its node
    tree.update(o.get());
    EXPECT_LT(o->node->depth, before->depth);
    checkCounts(tree.getRoot(), 0);

    tree.remove(o.get());
    EXPECT_EQ(o->node, nullptr);
    EXPECT_EQ(tree.getRoot()->counts[0], 0);
    tree.remove(o.get());  // not indexed: nothing happens
    tree.update(o.get());
    EXPECT_EQ(o->node, nullptr);
}

TEST(LOctree, QueriesMatchBruteForce)
{
    // Fixed seeds make a failure repeatable, and the trace names the seed that caused it.
    for (unsigned seed : {1u, 7u, 42u, 1234u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // The ranges reach past the world by 50 in x and z and by 44 in y, so some centres lie
        // outside it and the queries must find those as well.
        std::uniform_real_distribution<float> ux(-50.0f, 1074.0f), uy(-300.0f, 300.0f), uz(-1074.0f, 50.0f),
            ur(0.0f, 40.0f);
        std::uniform_int_distribution<int> uk(0, 3);
        std::vector<std::unique_ptr<Visible>> objects;
        LOctree tree(kWorld, 6);
        for (int i = 0; i < 600; ++i) {
            objects.push_back(makeObject({ux(rng), uy(rng), uz(rng)}, ur(rng), uk(rng)));
            tree.insert(objects.back().get());
        }
        // Move a third of them so update's paths run too.
        for (size_t i = 0; i < objects.size(); i += 3) {
            objects[i]->centre = {ux(rng), uy(rng), uz(rng)};
            tree.update(objects[i].get());
        }
        for (int k = 0; k < 4; ++k) checkCounts(tree.getRoot(), k);

        // Bits 0, 1 and 3 are set, so objects of kind 2 must be missing from the sphere and box
        // results.
        const uint32_t mask = 0b1011;
        const auto inMask = [&](const Visible* o) { return (mask >> o->kind) & 1u; };
        for (int q = 0; q < 20; ++q) {
            const Vector3 c(ux(rng), uy(rng), uz(rng));
            const float r = ur(rng) * 5.0f;
            VisibleList got;
            tree.findInSphere(c, r, mask, got);
            std::set<Visible*> want;
            for (auto& o : objects) {
                // Touching counts as a hit: with radii 3 and 5, a centre 8 away gives 64 <= 64.
                const float rr = o->radius + r;
                if (inMask(o.get()) && (o->centre - c).squaredLength() <= rr * rr) want.insert(o.get());
            }
            EXPECT_EQ(asSet(got), want);

            // The box is uneven so that a mixed-up axis or bound shows: for r = 10 it is 20 wide
            // in x, 10 in y, and in z reaches 20 below the centre but 10 above.
            const OctBox b{c.x - r, c.x + r, c.y - r / 2, c.y + r / 2, c.z - 2 * r, c.z + r};
            VisibleList gotBox;
            tree.findInBox(b, mask, gotBox);
            std::set<Visible*> wantBox;
            for (auto& o : objects) {
                const Vector3& p = o->centre;
                const float rr = o->radius;
                // Each axis is tested alone, which is wider than a true sphere test at corners: a
                // centre 3 outside in both x and y with radius 4 is a hit, though the corner is
                // about 4.24 away.
                if (inMask(o.get()) && b.minX - p.x <= rr && p.x - b.maxX <= rr && b.minY - p.y <= rr &&
                    p.y - b.maxY <= rr && b.minZ - p.z <= rr && p.z - b.maxZ <= rr)
                    wantBox.insert(o.get());
            }
            EXPECT_EQ(asSet(gotBox), wantBox);
        }

        // A camera in the world looking along -z.
        const Matrix4 view = Matrix4::lookAtLH({500.0f, 50.0f, 0.0f}, {500.0f, 0.0f, -500.0f}, {0.0f, 1.0f, 0.0f});
        Frustum f;
        f.setFromMatrix(view * Matrix4::perspectiveFovLH(0.8f, 1.5f, 1.0f, 600.0f));
        VisibleList gotF;
        // The mask takes in all four kinds, so the expected set needs no kind filter.
        tree.findInFrustum(f, 0xF, gotF);
        std::set<Visible*> wantF;
        for (auto& o : objects)
            if (f.isSphereVisible(o->centre, o->radius)) wantF.insert(o.get());
        // Subtrees wholly inside are taken without the per-object test, and the loose boxes are
        // wider than the spheres, so the index may only add objects that really are near the view.
        for (Visible* v : wantF) EXPECT_TRUE(asSet(gotF).count(v));

        VisibleList all;
        tree.collectAll(all);
        EXPECT_EQ(all.count, objects.size());
    }
}

TEST(LOctree, ResultListStopsAtItsCapacity)
{
    std::vector<std::unique_ptr<Visible>> objects;
    LOctree tree(kWorld, 4);
    for (int i = 0; i < 5000; ++i) {
        // Five rows of 1000, all inside the world: i = 2500 lands at x = 501, z = -21. The total
        // must stay above CAPACITY for the check below to mean anything.
        objects.push_back(makeObject({1.0f + (i % 1000), 0.0f, -1.0f - (i / 1000) * 10.0f}, 0.5f));
        tree.insert(objects.back().get());
    }
    auto list = std::make_unique<VisibleList>();
    tree.collectAll(*list);
    EXPECT_EQ(list->count, VisibleList::CAPACITY);

    // clear must also null each object's node, since the objects live on and would otherwise point
    // into a tree that no longer holds them.
    tree.clear();
    for (auto& o : objects) EXPECT_EQ(o->node, nullptr);
    // The list is reused, so its count is reset first; the zero below then comes from the emptied
    // tree.
    list->count = 0;
    tree.collectAll(*list);
    EXPECT_EQ(list->count, 0u);
}

TEST(LOctree, DegenerateBoundsStayHarmless)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so no child can be shown to fit; NaN in the centre or the
    // radius leaves the object at the root. Kind 9 is not indexed at all.
    auto nanCentre = makeObject({nan, 0.0f, -10.0f}, 1.0f);
    auto nanRadius = makeObject({10.0f, 0.0f, -10.0f}, nan);
    auto badKind = makeObject({10.0f, 0.0f, -10.0f}, 1.0f, 9);
    LOctree tree(kWorld, 6);
    for (auto* o : {nanCentre.get(), nanRadius.get(), badKind.get()}) tree.insert(o);
    EXPECT_EQ(nanCentre->node, tree.getRoot());
    EXPECT_EQ(nanRadius->node, tree.getRoot());
    EXPECT_EQ(badKind->node, nullptr);
    VisibleList list;
    // The mask includes kind 0, so the NaN centre is missing because of its distance, not its
    // kind.
    tree.findInSphere({10.0f, 0.0f, -10.0f}, 5.0f, 0xF, list);
    EXPECT_FALSE(asSet(list).count(nanCentre.get()));
}
