/** @file BallisticsTest.cpp The two aiming solutions against worked examples, and the flight they start. */
#include "units/weapons/Ballistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// Flies the velocity from `from` until it has covered the horizontal distance to `to`; the point reached.
Vector3 arrival(const Vector3& from, const Vector3& to, const Vector3& velocity)
{
    const float h = std::hypot(to.x - from.x, to.z - from.z);
    const float vh = std::hypot(velocity.x, velocity.z);
    return ShotPositionAt(from, velocity, h / vh);
}

}  // namespace

TEST(Ballistics, TheLaunchSpeedAlongAFixedDirectionCarriesTheShotThroughTheTarget)
{
    // 45° over 1000 units of level ground: the range formula gives v² = 1000 × 122.5.
    const Vector3 start(0, 0, 0), target(1000, 0, 0), up45(1, 1, 0);
    const float v = BallisticLaunchSpeed(start, target, up45);
    EXPECT_NEAR(v, 350.0f, 0.01f);
    const Vector3 hit = arrival(start, target, up45.normalizedCopy() * v);
    EXPECT_NEAR(hit.y, 0.0f, 0.05f);

    // From a hill 200 above, 30° up, to a target 600 away along z: the shot still meets the target.
    const Vector3 hill(50, 200, -40), below(50, 0, -640);
    const Vector3 dir(0, std::sin(0.5235988f), -std::cos(0.5235988f));
    const float w = BallisticLaunchSpeed(hill, below, dir);
    ASSERT_GT(w, 0.0f);
    EXPECT_NEAR(arrival(hill, below, dir * w).y, 0.0f, 0.05f);
}

TEST(Ballistics, NoLaunchSpeedExistsWhenTheTargetIsNotBelowTheLineOfFire)
{
    const struct {
        const char* what;
        Vector3 direction, target;
    } cases[] = {
        {"straight up", {0, 1, 0}, {100, 0, 0}},
        {"straight down", {0, -1, 0}, {100, 0, 0}},
        {"on the line of fire", {1, 1, 0}, {100, 100, 0}},
        {"above the line", {1, 0, 0}, {100, 10, 0}},
        {"level aim at a level target", {1, 0, 0}, {100, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(BallisticLaunchSpeed({0, 0, 0}, c.target, c.direction), -1.0f) << c.what;
}

TEST(Ballistics, TheVelocityOfAGivenSpeedPrefersTheFlatTrajectory)
{
    // 400 units/s over 1000 units: the flat angle 0.4359 and the steep one 1.1349 radians.
    const Vector3 from(0, 0, 0), to(1000, 0, 0);
    const float flat = 0.5f * std::asin(1000.0f * 122.5f / (400.0f * 400.0f));
    const float steep = 1.5707963f - flat;
    const struct {
        float lo, hi, expected;  ///< expected elevation, or −1 for none
    } cases[] = {
        {0.0f, 1.0f, flat}, {0.0f, 1.5f, flat}, {0.6f, 1.3f, steep}, {0.5f, 0.6f, -1.0f},
        {flat + 0.005f, 0.6f, flat},  // inside the window widened by 0.01
        {flat + 0.02f, 0.6f, -1.0f},
    };
    for (const auto& c : cases) {
        const Vector3 v = BallisticLaunchVelocity(from, to, 400, c.lo, c.hi);
        if (c.expected < 0.0f) {
            EXPECT_EQ(v, Vector3::ZERO) << c.lo << ".." << c.hi;
            continue;
        }
        EXPECT_NEAR(v.length(), 400.0f, 0.01f);
        EXPECT_NEAR(std::atan2(v.y, v.x), c.expected, 1e-4f) << c.lo << ".." << c.hi;
        EXPECT_NEAR(arrival(from, to, v).y, 0.0f, 0.05f);
    }
}

TEST(Ballistics, TheVelocityReachesPointsInEveryHeadingAndHeight)
{
    const Vector3 from(10, 5, -20);
    const Vector3 targets[] = {{310, 5, -20}, {10, 80, -420}, {-290, -50, 280}, {150, 120, 120}};
    for (const Vector3& to : targets) {
        const Vector3 v = BallisticLaunchVelocity(from, to, 300, -1.5f, 1.5f);
        ASSERT_NE(v, Vector3::ZERO);
        const Vector3 hit = arrival(from, to, v);
        EXPECT_NEAR(hit.x, to.x, 0.05f);
        EXPECT_NEAR(hit.y, to.y, 0.1f);
        EXPECT_NEAR(hit.z, to.z, 0.05f);
    }
}

TEST(Ballistics, ImpossibleShotsGiveTheZeroVector)
{
    EXPECT_EQ(BallisticLaunchVelocity({0, 0, 0}, {1000, 0, 0}, 300, -1.5f, 1.5f), Vector3::ZERO) << "out of reach";
    EXPECT_EQ(BallisticLaunchVelocity({0, 0, 0}, {1000, 0, 0}, 0, -1.5f, 1.5f), Vector3::ZERO) << "no speed";
    EXPECT_EQ(BallisticLaunchVelocity({0, 0, 0}, {1000, 0, 0}, -5, -1.5f, 1.5f), Vector3::ZERO) << "negative speed";
    EXPECT_EQ(BallisticLaunchVelocity({0, 0, 0}, {0, 100, 0}, 300, -1.5f, 1.5f), Vector3::ZERO) << "straight above";
}
