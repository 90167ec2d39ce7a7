/** @file MovableNode.h Scene-graph nodes with lazily derived world transforms, and the tree that owns them. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

#include <vector>

/// Sixteen floats, row-major, column-vector convention: the rotation above the position in the fourth column.
void makeColumnWorldMatrix(const Quaternion& orientation, const Vector3& position, float out[16]);

/**
 * A local position and orientation under an optional parent, and the world position,
 * orientation and 4 × 4 matrix derived from the parent chain on demand.
 *
 * Setting a transform only flags the subtree; flagging stops at nodes already flagged, and a
 * world value is computed at most once per change. There is no scale. The world matrix is in
 * the column-vector convention (translation in the fourth column); Direct3D consumers
 * transpose it. Children and parent are not owned.
 */
class MovableNode {
public:
    MovableNode();
    virtual ~MovableNode();
    MovableNode(const MovableNode&) = delete;
    MovableNode& operator=(const MovableNode&) = delete;

    void setPosition(float x, float y, float z);
    void setPosition(const Vector3& p) { setPosition(p.x, p.y, p.z); }
    void setOrientation(const Quaternion& q);
    void setOrientationFromMatrix(const Matrix3& rotation);
    const Vector3& getPosition() const { return m_position; }
    const Quaternion& getOrientation() const { return m_orientation; }

    const Vector3& getWorldPosition();
    const Quaternion& getWorldOrientation();
    /// Sixteen floats, row-major, column-vector convention.
    const float* getWorldMatrix();

    void addChild(MovableNode* child);
    /// False (and no change) when it is not a child of this node.
    bool removeChild(MovableNode* child);
    void detachChildren();

    MovableNode* getParent() const { return m_parent; }
    const std::vector<MovableNode*>& getChildren() const { return m_children; }
    /// How many times the derived values were recomputed (for tests of the laziness).
    unsigned derivedUpdates() const { return m_derivedUpdates; }

    void flagDirty();

private:
    void updateDerived();

    Quaternion m_orientation = Quaternion::IDENTITY;
    Vector3 m_position{0, 0, 0};
    MovableNode* m_parent = nullptr;
    std::vector<MovableNode*> m_children;
    bool m_derivedDirty = false;
    Quaternion m_worldOrientation = Quaternion::IDENTITY;
    Vector3 m_worldPosition{0, 0, 0};
    float m_worldMatrix[16] = {};
    bool m_matrixDirty = true;
    unsigned m_derivedUpdates = 0;
};

/**
 * Owns every node of one scene: a root (not in the list) and the created nodes, deleted in
 * list order by clear and by the destructor.
 */
class MovableTree {
public:
    MovableTree();
    virtual ~MovableTree();
    MovableTree(const MovableTree&) = delete;
    MovableTree& operator=(const MovableTree&) = delete;

    /// A new node, under `parent` when given; without one it is free-standing (not under the root).
    MovableNode* createNode(MovableNode* parent = nullptr);
    /// Deletes a node this tree created; false for any other node (the root included).
    bool destroyNode(MovableNode* node);
    void clear();

    MovableNode* getRoot() const { return m_root; }
    size_t getNodeCount() const { return m_nodes.size(); }

private:
    MovableNode* m_root;
    std::vector<MovableNode*> m_nodes;
};
