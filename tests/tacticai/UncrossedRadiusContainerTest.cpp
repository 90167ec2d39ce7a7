/** @file UncrossedRadiusContainerTest.cpp Circles on the ground that must not cross. */
#include "units/core/UncrossedRadiusContainer.h"

#include <gtest/gtest.h>

TEST(UncrossedRadiusContainer, CirclesCrossWhenTheirCentresAreCloserThanTheSumOfTheSquaredRadii)
{
    const struct { Vector3 other; float radius; bool crosses; } cases[] = {
        {{4.9f, 0, 0}, 4, true},    // 4.9² < 3² + 4²
        {{5.0f, 0, 0}, 4, false},   // 5² is not below 25
        {{3.0f, 0, -4.0f}, 4, false},
        {{0, 300, 0}, 0.5f, true},  // heights do not matter
        {{6.9f, 0, 0}, 4, false},   // within 3 + 4, yet apart by this rule
    };
    for (const auto& c : cases) {
        UncrossedRadiusContainer areas;
        ASSERT_TRUE(areas.add(Vector3(0, 0, 0), 3, nullptr, 0, true));
        EXPECT_EQ(!areas.isFree(c.other, c.radius), c.crosses) << c.other.x << "," << c.other.z;
        EXPECT_EQ(areas.add(c.other, c.radius, nullptr, 1, true), !c.crosses);
    }
}

TEST(UncrossedRadiusContainer, UncheckedCirclesAreKeptAndTheEarliestCrossingOneGoesFirst)
{
    UncrossedRadiusContainer areas;
    EXPECT_TRUE(areas.isFree(Vector3(0, 0, 0), 100));
    EXPECT_FALSE(areas.removeOverlapping(Vector3(0, 0, 0), 100));
    int a, b, c;
    areas.add(Vector3(100, 0, 0), 10, &a, 1, false);
    areas.add(Vector3(0, 0, 0), 10, &b, 2, false);
    areas.add(Vector3(1, 0, 1), 10, &c, 3, false);  // crosses the second, added all the same
    ASSERT_EQ(areas.getCircles().size(), 3u);
    EXPECT_TRUE(areas.removeOverlapping(Vector3(2, 0, 0), 1));
    ASSERT_EQ(areas.getCircles().size(), 2u);
    EXPECT_EQ(areas.getCircles()[0].userData, &a);
    EXPECT_EQ(areas.getCircles()[1].userData, &c);
    EXPECT_EQ(areas.getCircles()[1].value, 3);
    EXPECT_TRUE(areas.removeOverlapping(Vector3(2, 0, 0), 1));
    EXPECT_FALSE(areas.removeOverlapping(Vector3(2, 0, 0), 1));
    EXPECT_EQ(areas.getCircles().size(), 1u);
}
