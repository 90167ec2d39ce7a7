/** @file MovableNode.cpp Scene-graph nodes and their tree. */

#include "render/device/MovableNode.h"

#include <algorithm>

// Keeps local transforms in a tree and derives world transforms only when they are read. Setters
// and reparenting mark a node and its descendants dirty; a world getter then brings the parents up
// to date first and combines their result with the local values. One flag covers the world
// position and orientation, another the matrix built from them. MovableTree holds the created
// nodes in a flat list, separate from the parent links.
void makeColumnWorldMatrix(const Quaternion& orientation, const Vector3& position, float out[16])
{
    Matrix3 rot;
    orientation.toRotationMatrix(rot);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = (r == c) ? 1.0f : 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r * 4 + c] = rot.m[r][c];
    out[3] = position.x;
    out[7] = position.y;
    out[11] = position.z;
}

MovableNode::MovableNode() { m_children.reserve(5); }

MovableNode::~MovableNode()
{
    detachChildren();
    if (m_parent) m_parent->removeChild(this);
}

void MovableNode::setPosition(float x, float y, float z)
{
    m_position = Vector3(x, y, z);
    flagDirty();
}

void MovableNode::setOrientation(const Quaternion& q)
{
    m_orientation = q;
    flagDirty();
}

void MovableNode::setOrientationFromMatrix(const Matrix3& rotation)
{
    m_orientation.fromRotationMatrix(rotation);
    flagDirty();
}

// Relies on a dirty node having only dirty descendants, which holds because updateDerived also
// cleans the parents of the node it cleans. A dirty node has its matrix flagged too, so the early
// return loses nothing.
void MovableNode::flagDirty()
{
    if (m_derivedDirty) return;  // the subtree below is already known to be dirty
    m_derivedDirty = true;
    m_matrixDirty = true;
    for (MovableNode* c : m_children) c->flagDirty();
}

void MovableNode::updateDerived()
{
    if (!m_derivedDirty) return;
    m_derivedDirty = false;
    ++m_derivedUpdates;
    if (!m_parent) {
        m_worldOrientation = m_orientation;
        m_worldPosition = m_position;
        return;
    }
    m_parent->updateDerived();
    const Quaternion& p = m_parent->m_worldOrientation;
    const Quaternion& l = m_orientation;
    // Parent times local, given as x, y, z, w; the order matters. When both are 90 degree turns
    // about z (z = w = 0.7071), z becomes 0.5 + 0.5 = 1 and w 0.5 - 0.5 = 0, a 180 degree turn.
    m_worldOrientation = Quaternion(p.w * l.x + p.x * l.w + p.y * l.z - p.z * l.y,
                                    p.w * l.y - p.x * l.z + p.y * l.w + p.z * l.x,
                                    p.w * l.z + p.x * l.y - p.y * l.x + p.z * l.w,
                                    p.w * l.w - p.x * l.x - p.y * l.y - p.z * l.z);
    const Vector3 r = p.rotate(m_position);
    const Vector3& pp = m_parent->m_worldPosition;
    m_worldPosition = Vector3(r.x + pp.x, r.y + pp.y, r.z + pp.z);
}

const Vector3& MovableNode::getWorldPosition()
{
    updateDerived();
    return m_worldPosition;
}

const Quaternion& MovableNode::getWorldOrientation()
{
    updateDerived();
    return m_worldOrientation;
}

const float* MovableNode::getWorldMatrix()
{
    // The position and orientation getters clear only the derived flag, so the matrix needs its
    // own to show that it is stale.
    if (m_matrixDirty) {
        updateDerived();
        makeColumnWorldMatrix(m_worldOrientation, m_worldPosition, m_worldMatrix);
        m_matrixDirty = false;
    }
    return m_worldMatrix;
}

void MovableNode::addChild(MovableNode* child)
{
    if (!child || child == this) return;
    // A node has one parent: leaving the old one keeps both lists true.
    if (child->m_parent) child->m_parent->removeChild(child);
    m_children.push_back(child);
    child->m_parent = this;
    child->flagDirty();
}

bool MovableNode::removeChild(MovableNode* child)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return false;
    child->m_parent = nullptr;
    child->flagDirty();
    m_children.erase(it);
    return true;
}

void MovableNode::detachChildren()
{
    // removeChild would erase from the list this loop is walking, so the links are cut here and
    // the list is emptied afterwards.
    for (MovableNode* c : m_children) {
        c->m_parent = nullptr;
        c->flagDirty();
    }
    m_children.clear();
}

MovableTree::MovableTree() : m_root(new MovableNode()) { m_nodes.reserve(10000); }

MovableTree::~MovableTree()
{
    clear();
    delete m_root;
}

MovableNode* MovableTree::createNode(MovableNode* parent)
{
    auto* n = new MovableNode();
    m_nodes.push_back(n);
    if (parent) parent->addChild(n);
    return n;
}

bool MovableTree::destroyNode(MovableNode* node)
{
    // Looked up by address first, so a pointer that is not in the list is never dereferenced.
    // Children of a destroyed node stay in the list, without a parent.
    auto it = std::find(m_nodes.begin(), m_nodes.end(), node);
    if (it == m_nodes.end()) return false;
    m_nodes.erase(it);
    delete node;
    return true;
}

void MovableTree::clear()
{
    m_root->detachChildren();
    // Taken out of the list first so a node's destructor never meets a deleted sibling's list entry.
    std::vector<MovableNode*> nodes;
    nodes.swap(m_nodes);
    for (MovableNode* n : nodes) delete n;
    // The swap took the reserved storage away with the nodes.
    m_nodes.reserve(10000);
}
