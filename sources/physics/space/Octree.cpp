/*
 * Sorts shapes into nested cells by their server boxes and finds those whose client boxes meet a
 * segment or a box. An update walks down from the root to the deepest cell that takes the shape
 * and writes that node into the shape's slot for this tree; later updates, removals and the
 * single-shape tests start from that slot instead of searching. Each node also keeps a count and a
 * group mask for its whole subtree, maintained by climbing the parent links, so that queries can
 * drop branches early. Walks and collectsBefore share one child order, so their answers about
 * order agree.
 */
#include "physics/space/Octree.h"

#include "physics/base/Mass.h"
#include "physics/shapes/Ray.h"
#include "physics/shapes/Shape.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Phisics {

namespace {
// Children visited with the z bit slowest, then y, then x.
constexpr int kVisitOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}

OctreeNode::OctreeNode(OctreeNode* p, int d) : parent(p), depth(d) {}

// The stored shapes are uncounted first, while the parent link still leads to the ancestors whose
// counts must drop. The shapes' own slots are not reset here; Octree::clear does that beforehand.
OctreeNode::~OctreeNode() {
    clearObjects();
    for (OctreeNode*& c : children) {
        delete c;
        c = nullptr;
    }
    parent = nullptr;
}

// A cell spanning 0 to 8 on x gets half size 4, centre 4 and loose bounds -4 to 12. Its lower
// child, 0 to 4, gets -2 to 6, so loose bounds nest.
void OctreeNode::setBounds(const AABB& b) {
    bounds = b;
    halfSize = scale(b.extent(), 0.5f);
    centre = b.centre();
    looseBounds = AABB(b.minX - halfSize.x, b.maxX + halfSize.x, b.minY - halfSize.y, b.maxY + halfSize.y,
                       b.minZ - halfSize.z, b.maxZ + halfSize.z);
}

void OctreeNode::incrementCounts() {
    for (OctreeNode* n = this; n != nullptr; n = n->parent) ++n->subtreeCount;
}

void OctreeNode::decrementCounts() {
    for (OctreeNode* n = this; n != nullptr; n = n->parent) --n->subtreeCount;
}

// The climb may stop at the first node that has the bit: bits are set all the way up and never
// cleared, so every ancestor has it too.
void OctreeNode::noteGroup(int group) {
    const unsigned bit = 1u << (group & 31);
    for (OctreeNode* n = this; n != nullptr && (n->groups & bit) == 0; n = n->parent) n->groups |= bit;
}

void OctreeNode::addObject(Shape* shape) {
    if (objects.size() == objects.capacity()) objects.reserve(std::max<std::size_t>(16, objects.capacity() * 2));
    objects.push_back(shape);
    incrementCounts();
    noteGroup(shape->getCollisionGroup());
}

// The last shape takes the freed place, so removal changes the order in which the remaining shapes
// are reported.
void OctreeNode::removeObject(Shape* shape) {
    auto it = std::find(objects.begin(), objects.end(), shape);
    if (it == objects.end()) return;
    *it = objects.back();
    objects.pop_back();
    decrementCounts();
}

// Ancestors count every shape separately, hence one decrement for each stored shape before the
// list is emptied. The group bits stay.
void OctreeNode::clearObjects() {
    for (std::size_t i = 0; i < objects.size(); ++i) decrementCounts();
    objects.clear();
    objects.shrink_to_fit();
}

bool OctreeNode::fitsChild(const AABB& box) const {
    return box.maxX - box.minX <= halfSize.x && box.maxY - box.minY <= halfSize.y && box.maxZ - box.minZ <= halfSize.z;
}

// For a node centred on the origin, a box centred at (3, -1, 2) gives 4 + 0 + 1 = 5. A centre
// exactly on a dividing plane goes to the lower side.
int OctreeNode::childOctant(const AABB& box) const {
    const Vector3 c = box.centre();
    return (c.x > centre.x ? 4 : 0) | (c.y > centre.y ? 2 : 0) | (c.z > centre.z ? 1 : 0);
}

// A limit of -1 for y or z copies the x limit. Limits 6, 2, -1 give a maximum depth of 6, with y
// halved only on the first two levels.
Octree::Octree(const AABB& bounds, int index, int limitX, int limitY, int limitZ)
    : mLimitX(limitX), mLimitY(limitY == -1 ? limitX : limitY), mLimitZ(limitZ == -1 ? limitX : limitZ),
      mBounds(bounds), mIndex(index) {
    mMaxDepth = std::max(mLimitX, std::max(mLimitY, mLimitZ));
    mRoot = new OctreeNode(nullptr, 0);
    mRoot->setBounds(bounds);
}

Octree::~Octree() {
    // Clearing first empties the slots of shapes still stored, which would otherwise point at
    // deleted nodes.
    clear();
    delete mRoot;
}

// Only the centre must lie in the cell itself. With the size no larger than the cell, the box can
// overhang by at most half a cell, which the loose bounds cover.
bool Octree::fits(const Shape* shape, const AABB& box) const {
    const AABB& s = shape->server.aabb;
    return box.containsPoint(s.centre()) && s.maxX - s.minX <= box.maxX - box.minX &&
           s.maxY - s.minY <= box.maxY - box.minY && s.maxZ - s.minZ <= box.maxZ - box.minZ;
}

void Octree::place(Shape* shape, OctreeNode* node) {
    node->addObject(shape);
    shape->octreeNodes[mIndex] = node;
}

// With a root of 0 to 64 on each axis and enough depth, a box of side 10 centred at (40, 20, 10)
// goes to octant 4 (x 32 to 64), then octant 2 (y 16 to 32). That cell's half size is 8, less than
// 10, so the shape stays at depth 2.
void Octree::insertFrom(Shape* shape, OctreeNode* node, int d) {
    const AABB& box = shape->server.aabb;
    while (d < mMaxDepth && node->fitsChild(box)) {
        int octant = node->childOctant(box);
        AABB cell = node->bounds;
        const Vector3 c = node->centre;
        // An axis at its limit is no longer halved: its bit is cleared, so one child serves both
        // sides, and the cell keeps its full range there.
        if (d >= mLimitY) octant &= ~2;
        else if (octant & 2) cell.minY = c.y;
        else cell.maxY = c.y;
        if (d >= mLimitZ) octant &= ~1;
        else if (octant & 1) cell.minZ = c.z;
        else cell.maxZ = c.z;
        if (d >= mLimitX) octant &= ~4;
        else if (octant & 4) cell.minX = c.x;
        else cell.maxX = c.x;
        ++d;
        OctreeNode*& child = node->children[octant];
        if (child == nullptr) {
            child = new OctreeNode(node, d);
            child->setBounds(cell);
        }
        node = child;
    }
    place(shape, node);
}

void Octree::update(Shape* shape) {
    OctreeNode* n = shape->octreeNodes[mIndex];
    if (n != nullptr) {
        if (fits(shape, n->bounds)) {
            // The shape still fits its cell but has become small enough for a child, so it is
            // inserted again from the root. The depth test spares shapes on the lowest level this
            // work at every update.
            if (n->depth < mMaxDepth && n->fitsChild(shape->server.aabb)) {
                n->removeObject(shape);
                shape->octreeNodes[mIndex] = nullptr;
                insertFrom(shape, mRoot, 0);
            }
            return;
        }
        n->removeObject(shape);
        shape->octreeNodes[mIndex] = nullptr;
    }
    if (fits(shape, mRoot->bounds))
        insertFrom(shape, mRoot, 0);
    else
        place(shape, mRoot);
}

// The node stays in the tree even when it becomes empty; its zero count makes queries pass over
// it.
void Octree::remove(Shape* shape) {
    OctreeNode* n = shape->octreeNodes[mIndex];
    if (n == nullptr) return;
    n->removeObject(shape);
    shape->octreeNodes[mIndex] = nullptr;
}

void Octree::clear() {
    std::vector<OctreeNode*> stack{mRoot};
    while (!stack.empty()) {
        OctreeNode* n = stack.back();
        stack.pop_back();
        // The slots must be reset before clearObjects empties the list that names the shapes.
        // Nodes are kept for reuse.
        for (Shape* s : n->objects) s->octreeNodes[mIndex] = nullptr;
        n->clearObjects();
        for (OctreeNode* c : n->children)
            if (c != nullptr) stack.push_back(c);
    }
}

void Octree::collectSegment(const Ray* ray, std::vector<Shape*>& results, int groupMask) const {
    collectSegment(ray->client.position, ray->clientDirection, results, groupMask);
}

namespace {

/// A segment as the overlap tests take it: half its direction, its midpoint, the half's magnitudes.
struct SegmentProbe {
    // The members are initialised in declaration order, so half is ready when mid uses it. Origin
    // y 10 with direction y -4 gives half -2, mid 8 and absHalf 2.
    SegmentProbe(const Vector3& origin, const Vector3& direction)
        : half(scale(direction, 0.5f)), mid(add(origin, half)), absHalf(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)) {}
    Vector3 half, mid, absHalf;
};

// The two tests of the segment walk, shared with wouldCollect so the two always agree.
bool segmentEntersNode(const OctreeNode* n, const SegmentProbe& seg, unsigned wanted) {
    // Twice the half size is the half extent of the loose box: a cell 8 wide has half size 4 and a
    // loose box 16 wide. The cheap count and group tests come first.
    return n->subtreeCount != 0 && (n->groups & wanted) != 0 &&
           segmentOverlapsBox(seg.absHalf, scale(n->halfSize, 2.0f), seg.half, seg.mid, n->centre);
}

bool segmentCollects(const Shape* s, const SegmentProbe& seg, unsigned wanted) {
    return (wanted & (1u << s->getCollisionGroup())) != 0 && !s->client.disabled &&
           segmentOverlapsAABB(seg.absHalf, seg.half, seg.mid, s->client.aabb);
}

}  // namespace

void Octree::collectSegment(const Vector3& origin, const Vector3& direction, std::vector<Shape*>& results,
                            int groupMask) const {
    const unsigned wanted = static_cast<unsigned>(groupMask);
    const SegmentProbe seg(origin, direction);
    // Depth is at most about ten, so eight pending children per level fit easily.
    const OctreeNode* stack[512];
    int top = 0;
    stack[top++] = mRoot;
    while (top > 0) {
        const OctreeNode* n = stack[--top];
        // Skipping here drops the whole branch, since its children are never pushed.
        if (!segmentEntersNode(n, seg, wanted)) continue;
        for (Shape* s : n->objects)
            if (segmentCollects(s, seg, wanted)) results.push_back(s);
        // Pushed in reverse so they are visited in the fixed order.
        for (int k = 7; k >= 0; --k) {
            const OctreeNode* c = n->children[kVisitOrder[k]];
            if (c != nullptr && top < 512) stack[top++] = c;
        }
    }
}

bool Octree::wouldCollect(const Shape* shape, const Vector3& origin, const Vector3& direction, int groupMask) const {
    const OctreeNode* node = shape->octreeNodes[mIndex];
    if (node == nullptr) return false;
    const unsigned wanted = static_cast<unsigned>(groupMask);
    const SegmentProbe seg(origin, direction);
    if (!segmentCollects(shape, seg, wanted)) return false;
    // The walk reaches the shape's node only through every ancestor.
    for (const OctreeNode* n = node; n != nullptr; n = n->parent)
        if (!segmentEntersNode(n, seg, wanted)) return false;
    return true;
}

bool Octree::surelyCollects(const Shape* shape, float segmentSize, unsigned groupMask) const {
    const OctreeNode* n = shape->octreeNodes[mIndex];
    // A group bit on this node is also on all its ancestors, so one test answers for the whole
    // path.
    if (n == nullptr || (n->groups & groupMask) == 0) return false;
    const AABB& l = n->looseBounds;
    const AABB& b = shape->client.aabb;
    // The segment tests round at about 2^-22 of the magnitudes they meet; a point of the segment
    // this deep inside every box passes each of their separating axes by far more.
    const float margin = 1e-4f * (segmentSize + std::fabs(l.minX) + std::fabs(l.maxX) + std::fabs(l.minY) +
                                  std::fabs(l.maxY) + std::fabs(l.minZ) + std::fabs(l.maxZ));
    // Loose bounds nest, so lying deep within this node's is enough for every ancestor's. With
    // loose bounds of -4 to 12 on each axis and a segment size of 52, the margin is 1e-4 times
    // 100, or 0.01.
    return b.minX > l.minX + margin && b.maxX < l.maxX - margin && b.minY > l.minY + margin &&
           b.maxY < l.maxY - margin && b.minZ > l.minZ + margin && b.maxZ < l.maxZ - margin;
}

bool Octree::collectsBefore(const Shape* a, const Shape* b) const {
    const OctreeNode* na = a->octreeNodes[mIndex];
    const OctreeNode* nb = b->octreeNodes[mIndex];
    if (na == nullptr || nb == nullptr || a == b) return false;
    if (na == nb) {
        for (const Shape* s : na->objects) {
            if (s == a) return true;
            if (s == b) return false;
        }
        return false;
    }
    // The walk is depth first, a node's own shapes before its children's: an ancestor's shapes
    // come first, and otherwise the order of the two branches under the nearest common ancestor.
    const OctreeNode* ca = nullptr;
    // ca and cb trail one step behind the climb: each is the child through which its side reached
    // the current node, or null if that side has not moved.
    const OctreeNode* cb = nullptr;
    while (na->depth > nb->depth) ca = std::exchange(na, na->parent);
    while (nb->depth > na->depth) cb = std::exchange(nb, nb->parent);
    // One node was an ancestor of the other. A null ca means a's node did not climb, so it is the
    // ancestor and its shapes come first.
    if (na == nb) return ca == nullptr;
    while (na != nb) {
        ca = std::exchange(na, na->parent);
        cb = std::exchange(nb, nb->parent);
    }
    for (int k : kVisitOrder) {
        if (na->children[k] == ca) return true;
        if (na->children[k] == cb) return false;
    }
    return false;
}

namespace {

// Once insideAll is set it passes down to all descendants, and their shapes are reported without a
// box test of their own. The listener is still asked about each one; a null listener accepts all.
void queryNode(const OctreeNode* n, const AABB& box, bool insideAll, std::vector<Shape*>& results,
               OctreeListener* listener) {
    if (n->subtreeCount == 0) return;
    if (!insideAll) {
        const int c = n->looseBounds.classify(box);
        if (c == 0) return;
        if (c == 1) insideAll = true;
    }
    for (Shape* s : n->objects)
        if ((insideAll || aabbOverlaps(s->client.aabb, box)) && (listener == nullptr || listener->accept(s)))
            results.push_back(s);
    for (int k : kVisitOrder)
        if (n->children[k] != nullptr) queryNode(n->children[k], box, insideAll, results, listener);
}

}  // namespace

void Octree::queryBox(const AABB& box, std::vector<Shape*>& results, OctreeListener* listener) const {
    queryNode(mRoot, box, false, results, listener);
}

}  // namespace Phisics
