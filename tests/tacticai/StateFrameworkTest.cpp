/** @file StateFrameworkTest.cpp Named objects and the container of the root state attribute. */
#include "core/text/StringUtils.h"
#include "tacticai/ai/StateFramework.h"

#include <gtest/gtest.h>

TEST(StateFramework, ObjectsMadeOneAfterTheOtherGetConsecutiveNames)
{
    // The numbering is shared by objects made one after the other, so it is set first: the next
    // object gets u9, and the one after 9 continues with the letter a.
    MakeUniqueName(9);
    StatebleObject first, second, third;
    EXPECT_EQ(first.getName(), "u9");
    EXPECT_EQ(second.getName(), "ua");
    EXPECT_EQ(third.getName(), "ub");
}

TEST(StateFramework, TheRootStatesOutliveTheContainerWhileHeldElsewhere)
{
    // Declared outside the inner block so that it survives the container's destruction.
    Attr::AttributePtr kept;
    {
        StatebleObjectContainer container;
        ASSERT_TRUE(container.getRootStates());
        EXPECT_EQ(container.getRootStates()->getName(), "RootStates");
        EXPECT_EQ(container.getRootStates()->getType(), Attr::TYPE_OBJECT);
        // Three calls leave two ids, so not every call adds an entry.
        container.addId(3);
        container.addId(3);
        container.addId(-1);
        EXPECT_EQ(container.getIds().size(), 2u);
        EXPECT_TRUE(container.getByName().empty());
        kept = container.getRootStates();
        // One reference is the container's own, the other is kept.
        EXPECT_EQ(kept.getCount(), 2);
    }
    ASSERT_TRUE(kept);
    // The container's destructor gave up its reference, taking the count from 2 to 1.
    EXPECT_EQ(kept.getCount(), 1);
    EXPECT_EQ(kept->getName(), "RootStates");
}
