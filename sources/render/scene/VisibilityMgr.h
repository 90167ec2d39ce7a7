/** @file VisibilityMgr.h The spatial index of the objects the scene finds by position: a loose octree. */
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/maths/Frustum.h"
#include "core/maths/Vector.h"

namespace Scene {

class LOctreeNode;

/**
 * The part of a scene object that the visibility index reads and writes: which node holds it,
 * which of the four kinds it is, and its bounding sphere.
 */
class Visible {
public:
    virtual ~Visible() = default;

    LOctreeNode* node = nullptr;  ///< written only by the index; null when not indexed
    int32_t kind = 0;             ///< 0 model instances, 1 map objects, 3 trees
    Vector3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};

/**
 * Query results, CAPACITY objects at a time; the caller sets count to 0 before a query. When the
 * list is full and the caller gave it `onFull`, the next object first hands the full list to
 * onFull (which takes its objects), the list starts again and `flushes` counts it; without
 * onFull the objects past CAPACITY are dropped.
 */
struct VisibleList {
    static constexpr uint32_t CAPACITY = 4096;
    using FullHandler = void (*)(const VisibleList& full, void* context);
    uint32_t count = 0;
    uint32_t flushes = 0;          ///< times onFull was called; the caller zeroes it with count
    FullHandler onFull = nullptr;
    void* onFullContext = nullptr;
    Visible* objects[CAPACITY];

    void append(Visible* v)
    {
        if (count == CAPACITY && onFull) {
            onFull(*this, onFullContext);
            count = 0;
            ++flushes;
        }
        if (count < CAPACITY) objects[count++] = v;
    }
};

/** An axis-aligned box as min/max pairs per axis. */
struct OctBox {
    float minX, maxX, minY, maxY, minZ, maxZ;
};

/** The interface the scene manager keeps its positioned objects behind. */
class VisibiltyMgr {
public:
    virtual ~VisibiltyMgr() = default;
    virtual void insert(Visible* object) = 0;
    virtual void remove(Visible* object) = 0;
    virtual void update(Visible* object) = 0;
    virtual void findInBox(const OctBox& box, uint32_t kindMask, VisibleList& out) const = 0;
    virtual void findInSphere(const Vector3& centre, float radius, uint32_t kindMask, VisibleList& out) const = 0;
    virtual void findInFrustum(const Frustum& frustum, uint32_t kindMask, VisibleList& out) const = 0;
    virtual void collectAll(VisibleList& out) const = 0;
    virtual void clear() = 0;
};

/** One cell of the loose octree; its loose box is its tight box grown by half its size on every side. */
class LOctreeNode {
public:
    static constexpr int KINDS = 4;

    LOctreeNode* parent = nullptr;
    std::array<LOctreeNode*, 8> children{};  ///< index 4x + 2y + z, 1 = upper half; made on demand
    OctBox box{};
    OctBox looseBox{};
    Vector3 halfSize{};
    Vector3 centre{};
    int32_t depth = 0;
    std::array<std::vector<Visible*>, KINDS> lists;
    std::array<int32_t, KINDS> counts{};  ///< objects of each kind here and below

    void setBox(const OctBox& b);
};

/**
 * Loose octree over bounding spheres. Where an object is stored depends only on its centre and
 * radius: it descends while it fits a child (centre strictly inside, diameter within half the
 * node's size), so nodes never split or merge by count. Per-kind subtree counts let queries
 * skip empty branches, and subtrees wholly inside a query are taken without per-object tests.
 *
 * Owns: its nodes (kept until destruction once made). Never owns the objects.
 */
class LOctree : public VisibiltyMgr {
public:
    LOctree(const OctBox& worldBox, int32_t depth);
    ~LOctree() override;
    LOctree(const LOctree&) = delete;
    LOctree& operator=(const LOctree&) = delete;

    void insert(Visible* object) override;
    void remove(Visible* object) override;
    void update(Visible* object) override;
    void findInBox(const OctBox& box, uint32_t kindMask, VisibleList& out) const override;
    void findInSphere(const Vector3& centre, float radius, uint32_t kindMask, VisibleList& out) const override;
    void findInFrustum(const Frustum& frustum, uint32_t kindMask, VisibleList& out) const override;
    void collectAll(VisibleList& out) const override;
    void clear() override;

    const LOctreeNode* getRoot() const { return m_root; }

private:
    void place(Visible* object);
    void descend(Visible* object, LOctreeNode* node, int32_t depth);
    void store(Visible* object, LOctreeNode* node);
    bool canGoDeeper(const Visible* object, const LOctreeNode* node) const;

    LOctreeNode* m_root;
    int32_t m_maxDepth;
    int32_t m_maxDepthX, m_maxDepthY, m_maxDepthZ;
};

}  // namespace Scene
