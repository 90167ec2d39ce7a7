/*
 * Keeps bounding spheres in a loose octree and answers box, sphere and frustum queries from it.
 * Inserts and updates choose a node by centre and size, link the object to it and raise the counts
 * up to the root. The finders give one shared walk a classifier for loose boxes and a test for
 * single objects; the walk prunes by those counts and stops testing once a subtree lies inside the
 * query. Objects are held by raw pointer, so one must be removed, or the index cleared, before it
 * is destroyed.
 */
#include "render/scene/VisibilityMgr.h"
#include "core/diag/Profiler.h"

#include <algorithm>

namespace Scene {

namespace {

enum Classification { OUTSIDE, INSIDE, INTERSECTING };

// Children in the order queries visit them: (x, y, z) = (0,0,0), (1,0,0), (0,1,0), (1,1,0), then z = 1.
constexpr int kVisitOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool containsStrict(const OctBox& b, const Vector3& p)
{
    return b.minX < p.x && p.x < b.maxX && b.minY < p.y && p.y < b.maxY && b.minZ < p.z && p.z < b.maxZ;
}

// A diameter no larger than the box keeps the radius within the half size, so a sphere centred
// inside stays within the loose box. In a node from 0 to 16, radius 8 at x = 15 reaches 23, and
// the loose box ends at 24.
bool fits(const Visible* o, const LOctreeNode* node)
{
    const float d = 2.0f * o->radius;
    const OctBox& b = node->box;
    return containsStrict(b, o->centre) && d <= b.maxX - b.minX && d <= b.maxY - b.minY && d <= b.maxZ - b.minZ;
}

// Touching faces give INTERSECTING on both tests: a shared face is not yet outside, and an equal
// face is not yet inside.
Classification classifyBox(const OctBox& loose, const OctBox& q)
{
    if (q.minX > loose.maxX || q.maxX < loose.minX || q.minY > loose.maxY || q.maxY < loose.minY ||
        q.minZ > loose.maxZ || q.maxZ < loose.minZ)
        return OUTSIDE;
    if (q.minX < loose.minX && q.maxX > loose.maxX && q.minY < loose.minY && q.maxY > loose.maxY &&
        q.minZ < loose.minZ && q.maxZ > loose.maxZ)
        return INSIDE;
    return INTERSECTING;
}

Classification classifySphere(const OctBox& b, const Vector3& c, float r)
{
    // This per-axis test can keep a box that lies off the sphere diagonally. It then comes out as
    // INTERSECTING, and the test of each object decides.
    if (b.minX - c.x > r || c.x - b.maxX > r || b.minY - c.y > r || c.y - b.maxY > r || b.minZ - c.z > r ||
        c.z - b.maxZ > r)
        return OUTSIDE;
    // A sphere is convex, so eight corners within it put the whole box within it.
    const float r2 = r * r;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 4) ? b.maxX : b.minX, (i & 2) ? b.maxY : b.minY, (i & 1) ? b.maxZ : b.minZ);
        if ((corner - c).squaredLength() > r2) return INTERSECTING;
    }
    return INSIDE;
}

Classification classifyFrustum(const OctBox& b, const Frustum& f)
{
    switch (f.classifyBox(Frustum::Box{b.minX, b.maxX, b.minY, b.maxY, b.minZ, b.maxZ})) {
    case Frustum::OUTSIDE: return OUTSIDE;
    case Frustum::INSIDE: return INSIDE;
    default: return INTERSECTING;
    }
}

bool anyCount(const LOctreeNode* node, uint32_t mask)
{
    for (int k = 0; k < LOctreeNode::KINDS; ++k)
        if ((mask & (1u << k)) && node->counts[k] != 0) return true;
    return false;
}

/// The query walk shared by box, sphere and frustum: classify loose boxes until a subtree is inside.
template <class Classify, class Test>
void walk(const LOctreeNode* node, uint32_t mask, bool inside, VisibleList& out, const Classify& classify,
          const Test& test)
{
    // The counts cover the whole subtree, so a branch without the wanted kinds is dropped before
    // any geometry is computed.
    if (!anyCount(node, mask)) return;
    if (!inside) {
        const Classification c = classify(node->looseBox);
        if (c == OUTSIDE) return;
        // Once true this holds for all descendants, because a child's loose box lies within its
        // parent's: a parent from 0 to 16 has loose bounds -8 to 24, its lower child -4 to 12.
        inside = (c == INSIDE);
    }
    for (int k = 0; k < LOctreeNode::KINDS; ++k) {
        if (!(mask & (1u << k))) continue;
        for (Visible* o : node->lists[k])
            if (inside || test(o)) out.append(o);
    }
    for (int i : kVisitOrder)
        if (node->children[i]) walk(node->children[i], mask, inside, out, classify, test);
}

void collect(const LOctreeNode* node, VisibleList& out)
{
    if (!anyCount(node, 0xFu)) return;
    for (const auto& list : node->lists)
        for (Visible* o : list)
            if (o) out.append(o);
    for (int i : kVisitOrder)
        if (node->children[i]) collect(node->children[i], out);
}

// Unlinks the objects but frees no node. The destructor runs it first, so objects that outlive the
// index keep no pointer into it.
void clearNode(LOctreeNode* node)
{
    for (auto& list : node->lists) {
        for (Visible* o : list) o->node = nullptr;
        list.clear();
    }
    node->counts.fill(0);
    for (LOctreeNode* child : node->children)
        if (child) clearNode(child);
}

void destroyNode(LOctreeNode* node)
{
    for (LOctreeNode* child : node->children)
        if (child) destroyNode(child);
    delete node;
}

}  // namespace

void LOctreeNode::setBox(const OctBox& b)
{
    box = b;
    halfSize = Vector3((b.maxX - b.minX) / 2.0f, (b.maxY - b.minY) / 2.0f, (b.maxZ - b.minZ) / 2.0f);
    centre = Vector3((b.minX + b.maxX) / 2.0f, (b.minY + b.maxY) / 2.0f, (b.minZ + b.maxZ) / 2.0f);
    // A box from 0 to 8 has half size 4 and loose bounds -4 to 12.
    looseBox = OctBox{b.minX - halfSize.x, b.maxX + halfSize.x, b.minY - halfSize.y,
                      b.maxY + halfSize.y, b.minZ - halfSize.z, b.maxZ + halfSize.z};
}

LOctree::LOctree(const OctBox& worldBox, int32_t depth)
    : m_root(new LOctreeNode), m_maxDepth(depth), m_maxDepthX(depth), m_maxDepthY(depth), m_maxDepthZ(depth)
{
    m_root->setBox(worldBox);
}

LOctree::~LOctree()
{
    clearNode(m_root);
    destroyNode(m_root);
}

bool LOctree::canGoDeeper(const Visible* o, const LOctreeNode* node) const
{
    const float d = 2.0f * o->radius;
    // A node's half size is the full size of its child. With radius 5 and a root 64 wide, the
    // diameter 10 passes halves 32 and 16 but not 8, so the object rests in a node 16 wide, depth
    // permitting.
    return node->depth < m_maxDepth && d <= node->halfSize.x && d <= node->halfSize.y && d <= node->halfSize.z;
}

void LOctree::store(Visible* o, LOctreeNode* node)
{
    node->lists[o->kind].push_back(o);
    o->node = node;
    // Ancestors count the object too, which is what lets a query skip a branch from its top;
    // remove must undo the same chain.
    for (LOctreeNode* n = node; n; n = n->parent) ++n->counts[o->kind];
}

void LOctree::descend(Visible* o, LOctreeNode* node, int32_t depth)
{
    while (canGoDeeper(o, node)) {
        const bool splitX = depth < m_maxDepthX, splitY = depth < m_maxDepthY, splitZ = depth < m_maxDepthZ;
        // For an axis that is not split, the upper bound stands in for the plane and the bit stays
        // 0, so the child keeps the node's full extent there.
        const float sx = splitX ? node->centre.x : node->box.maxX;
        const float sy = splitY ? node->centre.y : node->box.maxY;
        const float sz = splitZ ? node->centre.z : node->box.maxZ;
        // On the split plane an object goes to the lower half.
        const int x = (splitX && o->centre.x > sx) ? 1 : 0;
        const int y = (splitY && o->centre.y > sy) ? 1 : 0;
        const int z = (splitZ && o->centre.z > sz) ? 1 : 0;
        const int index = 4 * x + 2 * y + z;
        LOctreeNode* child = node->children[index];
        if (!child) {
            child = new LOctreeNode;
            child->parent = node;
            child->depth = depth + 1;
            const OctBox& b = node->box;
            child->setBox(OctBox{x ? sx : b.minX, x ? b.maxX : sx, y ? sy : b.minY,
                                 y ? b.maxY : sy, z ? sz : b.minZ, z ? b.maxZ : sz});
            node->children[index] = child;
        }
        node = child;
        ++depth;
    }
    store(o, node);
}

void LOctree::place(Visible* o)
{
    // What does not fit the world box is held by the root, so it stays linked and collectAll still
    // lists it.
    if (fits(o, m_root))
        descend(o, m_root, 0);
    else
        store(o, m_root);
}

void LOctree::insert(Visible* o)
{
    // An object already indexed is left alone; a second entry would be counted twice while its
    // node pointer names one place.
    if (!o || o->node) return;
    if (o->kind < 0 || o->kind >= LOctreeNode::KINDS) return;  // no list to hold it
    place(o);
}

void LOctree::remove(Visible* o)
{
    if (!o || !o->node) return;
    LOctreeNode* node = o->node;
    // The list and the counts are found by the current kind, so kind must not change while the
    // object is indexed.
    auto& list = node->lists[o->kind];
    const auto it = std::find(list.begin(), list.end(), o);
    // The last entry fills the gap, which avoids shifting the list but does not keep its order.
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
    o->node = nullptr;
    for (LOctreeNode* n = node; n; n = n->parent) --n->counts[o->kind];
}

void LOctree::update(Visible* o)
{
    PROFILE_SCOPE("loctree update");
    if (!o || !o->node) return;
    LOctreeNode* node = o->node;
    if (fits(o, node)) {
        // The object still fits here but has become small enough for a child, so it is placed
        // again from the root; otherwise a move within the node costs no list change.
        if (canGoDeeper(o, node)) {
            remove(o);
            descend(o, m_root, 0);
        }
        return;
    }
    remove(o);
    place(o);
}

void LOctree::findInBox(const OctBox& q, uint32_t mask, VisibleList& out) const
{
    walk(m_root, mask, false, out, [&](const OctBox& loose) { return classifyBox(loose, q); },
         [&](const Visible* o) {
             const Vector3& c = o->centre;
             const float r = o->radius;
             // Each axis is compared alone, so a sphere just off a corner of the box can be
             // reported without touching it.
             return q.minX - c.x <= r && c.x - q.maxX <= r && q.minY - c.y <= r && c.y - q.maxY <= r &&
                    q.minZ - c.z <= r && c.z - q.maxZ <= r;
         });
}

void LOctree::findInSphere(const Vector3& centre, float radius, uint32_t mask, VisibleList& out) const
{
    walk(m_root, mask, false, out, [&](const OctBox& loose) { return classifySphere(loose, centre, radius); },
         [&](const Visible* o) {
             // Spheres that touch count as found: radii 2 and 3 accept a squared distance up to
             // 25, with no square root.
             const float r = o->radius + radius;
             return (o->centre - centre).squaredLength() <= r * r;
         });
}

void LOctree::findInFrustum(const Frustum& frustum, uint32_t mask, VisibleList& out) const
{
    walk(m_root, mask, false, out, [&](const OctBox& loose) { return classifyFrustum(loose, frustum); },
         [&](const Visible* o) { return frustum.isSphereVisible(o->centre, o->radius); });
}

void LOctree::collectAll(VisibleList& out) const
{
    collect(m_root, out);
}

void LOctree::clear()
{
    clearNode(m_root);
}

}  // namespace Scene
