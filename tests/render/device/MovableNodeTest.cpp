/** @file MovableNodeTest.cpp World transforms through the parent chain, their laziness and the tree's ownership. */

#include "render/device/MovableNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Quaternion yRotation(float angle) { return Quaternion(0, std::sin(angle / 2), 0, std::cos(angle / 2)); }

void expectNear(const Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

}  // namespace

TEST(MovableNode, ChildPositionIsTheRotatedOffsetPlusTheParentPosition)
{
    MovableTree tree;
    MovableNode* parent = tree.createNode();
    MovableNode* child = tree.createNode(parent);
    parent->setPosition(10, 0, 0);
    parent->setOrientation(yRotation(float(M_PI) / 2));
    child->setPosition(1, 0, 0);
    expectNear(child->getWorldPosition(), 10, 0, -1);
    // The world matrix holds the rotation (column vectors) and the position in the fourth column.
    const float* m = child->getWorldMatrix();
    EXPECT_NEAR(m[3], 10.0f, 1e-5f);
    EXPECT_NEAR(m[7], 0.0f, 1e-5f);
    EXPECT_NEAR(m[11], -1.0f, 1e-5f);
    EXPECT_NEAR(m[15], 1.0f, 1e-6f);
    EXPECT_NEAR(m[2], 1.0f, 1e-5f);   // x of the rotated z axis
    EXPECT_NEAR(m[8], -1.0f, 1e-5f);  // z of the rotated x axis
    const Quaternion& q = child->getWorldOrientation();
    EXPECT_NEAR(q.y, std::sin(float(M_PI) / 4), 1e-5f);
}

TEST(MovableNode, WorldValuesAreRecomputedOncePerChange)
{
    MovableTree tree;
    MovableNode* a = tree.createNode();
    MovableNode* b = tree.createNode(a);
    MovableNode* c = tree.createNode(b);
    c->getWorldPosition();
    const unsigned before = c->derivedUpdates();
    c->getWorldPosition();
    c->getWorldMatrix();
    EXPECT_EQ(c->derivedUpdates(), before);  // no change, no work
    a->setPosition(0, 5, 0);
    expectNear(c->getWorldPosition(), 0, 5, 0);  // the grandchild follows
    EXPECT_EQ(c->derivedUpdates(), before + 1);
    expectNear(b->getWorldPosition(), 0, 5, 0);
    EXPECT_NEAR(c->getWorldMatrix()[7], 5.0f, 1e-6f);
}

TEST(MovableNode, DetachingKeepsBothSidesConsistent)
{
    MovableTree tree;
    MovableNode* parent = tree.createNode();
    MovableNode* child = tree.createNode(parent);
    MovableNode* stranger = tree.createNode();
    parent->setPosition(3, 0, 0);
    child->setPosition(1, 0, 0);
    expectNear(child->getWorldPosition(), 4, 0, 0);

    EXPECT_FALSE(parent->removeChild(stranger));  // not a child: nothing changes
    EXPECT_EQ(parent->getChildren().size(), 1u);

    // Deleting the parent first leaves the child parentless; its world transform is its local one.
    EXPECT_TRUE(tree.destroyNode(parent));
    EXPECT_EQ(child->getParent(), nullptr);
    expectNear(child->getWorldPosition(), 1, 0, 0);

    // Deleting a child first takes it out of its parent's list.
    MovableNode* p2 = tree.createNode();
    MovableNode* c2 = tree.createNode(p2);
    EXPECT_TRUE(tree.destroyNode(c2));
    EXPECT_TRUE(p2->getChildren().empty());

    // A node moved to a second parent leaves the first one's list.
    MovableNode* p3 = tree.createNode();
    p3->addChild(child);
    stranger->addChild(child);
    EXPECT_TRUE(p3->getChildren().empty());
    EXPECT_EQ(child->getParent(), stranger);

    EXPECT_FALSE(tree.destroyNode(tree.getRoot()));
    MovableNode outside;
    EXPECT_FALSE(tree.destroyNode(&outside));
    const size_t n = tree.getNodeCount();
    tree.clear();
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(tree.getNodeCount(), 0u);
}
