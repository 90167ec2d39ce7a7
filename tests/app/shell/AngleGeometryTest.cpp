/** @file AngleGeometryTest.cpp Angle wrapping, directions, Euler conversions, colour packing and ground-plane tests. */
#include "app/shell/AngleGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace shellmath;

TEST(AngleGeometry, NormalizeAngleWrapsIntoOneTurnAndStoresTheResult)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The snap to zero is visible in the first row: a full turn is about 6.283185, so 6.2825 is
    // 0.0007 short of it and becomes 0. Two turns come off 13.0, leaving about 0.4336. Infinities
    // and not-a-number have no angle and give 0.
    const struct {
        const char* what;
        float in;
        float out;
    } cases[] = {
        {"within 0.001 of a full turn", 6.2825f, 0.0f},
        {"negative", -0.5f, -0.5f + kTwoPi},
        {"two turns over", 13.0f, 13.0f - kTwoPi - kTwoPi},
        {"inside the turn", 1.0f, 1.0f},
        {"zero", 0.0f, 0.0f},
        {"positive infinity", inf, 0.0f},
        {"negative infinity", -inf, 0.0f},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float angle = c.in;
        EXPECT_NEAR(NormalizeAngle(angle), c.out, 1e-5f);
        // The argument is changed in place as well as returned, so both values are checked.
        EXPECT_NEAR(angle, c.out, 1e-5f);
    }
}

TEST(AngleGeometry, NormalizeAngleEndsForHugeValues)
{
    // Subtracting 2π from these changes nothing in single precision.
    for (float huge : {1e9f, -1e9f, 3.0e38f, -3.0e38f}) {
        SCOPED_TRACE(huge);
        float angle = huge;
        // Neighbouring floats near 1e9 are 64 apart, far more than a turn, so no exact angle can
        // be expected. The test asks only that the call ends and leaves a value within one turn.
        NormalizeAngle(angle);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LE(angle, kTwoPi);
    }
}

TEST(AngleGeometry, AngleDifferencesGoBothWaysRound)
{
    // -7 is no possible difference, so it shows whether an output was written.
    float aMinusB = -7.0f, bMinusA = -7.0f;
    AngleDifferences(1.0f, 3.0f, aMinusB, bMinusA);
    EXPECT_FLOAT_EQ(bMinusA, 2.0f);
    // Going the other way round takes the rest of the turn: 1 + 6.283 - 3 = 4.283, which together
    // with the 2 above makes a full turn.
    EXPECT_FLOAT_EQ(aMinusB, 1.0f + kTwoPi - 3.0f);
    AngleDifferences(3.0f, 1.0f, aMinusB, bMinusA);
    EXPECT_FLOAT_EQ(aMinusB, 2.0f);
    EXPECT_FLOAT_EQ(bMinusA, 1.0f + kTwoPi - 3.0f);
    // Equal angles leave both outputs untouched, so a caller has to set them beforehand.
    aMinusB = bMinusA = -7.0f;
    AngleDifferences(2.0f, 2.0f, aMinusB, bMinusA);
    EXPECT_EQ(aMinusB, -7.0f);
    EXPECT_EQ(bMinusA, -7.0f);
}

TEST(AngleGeometry, YawAndPitchOfDirections)
{
    // Yaw is 0 along -Z and grows through -X (π/2) and +Z (π) to +X (3π/2). The height is ignored,
    // so a vertical direction gives 0 and (-2, 7, 2) lies halfway between -X and +Z at 0.75π.
    const struct {
        Vector3 direction;
        float yaw;
    } yaws[] = {
        {{0, 5, 0}, 0.0f},         {{0, 0, -1}, 0.0f},     {{0, 0, 3}, kPi},
        {{1, 0, 0}, 3 * kHalfPi},  {{-1, 0, 0}, kHalfPi},  {{-2, 7, 2}, 0.75f * kPi},
    };
    for (const auto& c : yaws) {
        SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.y << " " << c.direction.z);
        EXPECT_NEAR(GetYawFromDirection(c.direction), c.yaw, 1e-5f);
    }
    // A zero vector has no direction and must give 0, not a not-a-number result from dividing by
    // its length.
    EXPECT_FLOAT_EQ(GetPitchFromDirection({0, 0, 0}), 0.0f);
    EXPECT_FLOAT_EQ(GetPitchFromDirection({4, 0, 1}), kHalfPi);
    EXPECT_FLOAT_EQ(GetPitchFromDirection({0, 0, -1}), kPi);
    EXPECT_NEAR(GetPitchFromDirection({0, 1, 0}), 0.0f, 1e-5f);
}

TEST(AngleGeometry, EulerConversionsAgreeForOneRotation)
{
    // A quarter turn about Y: heading π/2, no bank, no attitude.
    const EulerAngles fromAxis = AxisAngleToEuler(0.0, 1.0, 0.0, kHalfPi);
    // A quaternion holds the sine and cosine of half the angle. For a quarter turn both are √0.5,
    // passed here in the order x, y, z, w.
    const float h = std::sqrt(0.5f);
    const EulerAngles fromQuaternion = QuaternionToEuler(0.0f, h, 0.0f, h);
    for (const EulerAngles& e : {fromAxis, fromQuaternion}) {
        EXPECT_NEAR(e.heading, kHalfPi, 1e-5f);
        EXPECT_NEAR(e.bank, 0.0f, 1e-5f);
        EXPECT_NEAR(e.attitude, 0.0f, 1e-5f);
    }
    // A quarter turn about Z sits at the pole: attitude π/2, bank 0.
    const EulerAngles pole = QuaternionToEuler(0.0f, 0.0f, h, h);
    // At the pole, heading and bank turn about the same axis and cannot be told apart, so bank is
    // fixed at 0 and heading carries the whole turn.
    EXPECT_FLOAT_EQ(pole.attitude, kHalfPi);
    EXPECT_FLOAT_EQ(pole.bank, 0.0f);
    EXPECT_FLOAT_EQ(AxisAngleToEuler(0.0, 0.0, 1.0, kHalfPi).attitude, kHalfPi);
    // Turning about the reversed axis reaches the opposite pole, so the sign has to follow the
    // axis.
    EXPECT_FLOAT_EQ(AxisAngleToEuler(0.0, 0.0, -1.0, kHalfPi).attitude, -kHalfPi);
}

TEST(AngleGeometry, PackColourTakesFractionsOrBytesAndNeverSpills)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A channel up to 1 is a fraction times 255, cut to a whole number: 0.5 gives 127, or 7F.
    // Above 1 it is already a byte, so 2.0 gives 02. Unlimited, 300 would be hexadecimal 12C and
    // its top bit would run from red into alpha. Negative values and not-a-number become FF, but
    // -0.001 * 255 is cut to 0 first. Alpha is passed last yet lands in the highest byte.
    const struct {
        const char* what;
        float r, g, b, a;
        uint32_t packed;
    } cases[] = {
        {"fractions", 1.0f, 0.5f, 0.0f, 1.0f, 0xFFFF7F00u},
        {"a negative channel is full", -0.1f, 0.0f, 0.0f, 1.0f, 0xFFFF0000u},
        {"bytes above one", 128.0f, 2.0f, 255.0f, 0.0f, 0x008002FFu},
        {"past a byte", 300.0f, 0.0f, 0.0f, 0.0f, 0x00FF0000u},
        {"not a number", nan, 0.0f, 0.0f, 0.0f, 0x00FF0000u},
        {"just below zero truncates to zero", -0.001f, 0.0f, 0.0f, 0.0f, 0x00000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PackColourARGB(c.r, c.g, c.b, c.a), c.packed);
    }
}

TEST(AngleGeometry, SegmentsIntersectWithinTolerance)
{
    // The segments run from a to b and from c to d. In the tolerance row the second one passes
    // 0.0005 beyond the end of the first; the reported point stays at 1.0005 and is not pulled
    // back to 1.
    const struct {
        const char* what;
        Vector2 a, b, c, d;
        bool hit;
        Vector2 at;
    } cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
        {"touching at an end", {0, 0}, {2, 0}, {1, 0}, {1, 5}, true, {1, 0}},
        {"missing by less than the tolerance", {0, 0}, {1, 0}, {1.0005f, -1}, {1.0005f, 1}, true, {1.0005f, 0}},
        {"missing", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false, {}},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This value lies on none of the segments, so a miss that still writes the output is
        // noticed.
        Vector2 out(-9, -9);
        EXPECT_EQ(SegmentIntersection2D(c.a, c.b, c.c, c.d, out), c.hit);
        if (c.hit) {
            EXPECT_NEAR(out.x, c.at.x, 1e-4f);
            EXPECT_NEAR(out.y, c.at.y, 1e-4f);
        } else {
            EXPECT_EQ(out, Vector2(-9, -9));
        }
    }
}

TEST(AngleGeometry, DistanceToTheLineThroughTwoPoints)
{
    // The distance has no sign: points on either side of the line both give 3.
    EXPECT_FLOAT_EQ(DistanceToLine2D({5, 3}, {0, 0}, {10, 0}), 3.0f);
    EXPECT_FLOAT_EQ(DistanceToLine2D({-5, -3}, {0, 0}, {10, 0}), 3.0f);  // the infinite line
    EXPECT_FLOAT_EQ(DistanceToLine2D({0, 0}, {1, 1}, {-1, -1}), 0.0f);
    // The two points are only 0.00001 apart and define no usable direction, so the result is 0,
    // not the distance to either of them.
    EXPECT_FLOAT_EQ(DistanceToLine2D({7, 7}, {1, 1}, {1.00001f, 1}), 0.0f);  // no line at all
}

TEST(AngleGeometry, PointInPolygonOnTheGround)
{
    // A square of side 2 on XZ; y is ignored.
    const std::vector<Vector3> square{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
    // Its left and right corners lie at z = 1, level with the tested points. A test that counts
    // edge crossings could count such a corner twice or not at all.
    const std::vector<Vector3> diamond{{1, 0, 0}, {2, 0, 1}, {1, 0, 2}, {0, 0, 1}};
    // A null polygon stands for the empty one, which contains no point.
    const struct {
        const char* what;
        const std::vector<Vector3>* polygon;
        Vector3 point;
        bool inside;
    } cases[] = {
        {"centre", &square, {1, 50, 1}, true},
        {"left", &square, {-1, 0, 1}, false},
        {"right", &square, {3, 0, 1}, false},
        {"above", &square, {1, 0, 3}, false},
        {"diamond centre", &diamond, {1, 0, 1}, true},
        {"level with a vertex, inside", &diamond, {0.5f, 0, 1}, true},
        {"level with a vertex, outside", &diamond, {-0.5f, 0, 1}, false},
        {"empty polygon", nullptr, {0, 0, 0}, false},
    };
    const std::vector<Vector3> none;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsPointInPolygonXZ(c.point, c.polygon ? *c.polygon : none), c.inside);
    }
}

TEST(AngleGeometry, CollectPathPointsNearProbes)
{
    // A closed path: the first point repeats at the end.
    const std::vector<Vector3> path{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}};
    // The leftover entry shows that each call replaces the contents of out and does not append.
    std::vector<Vector3> out{{99, 99, 99}};
    // With the last argument false only the path points near a probe are returned. (10, 0, 0) is 1
    // away, while (10, 0, 10) is 9 away and outside the radius of 2.
    EXPECT_TRUE(CollectPathPointsNear(path, {{10, 0, 1}}, out, 2.0f, false));
    EXPECT_EQ(out, (std::vector<Vector3>{{10, 0, 0}}));

    // With true the neighbours come along. The two matched corners are neighbours of each other,
    // and the overlapping runs merge into four points without repeats.
    EXPECT_TRUE(CollectPathPointsNear(path, {{10, 0, 1}, {10, 0, 9}}, out, 2.0f, true));
    EXPECT_EQ(out, (std::vector<Vector3>{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}));

    // The first point's predecessor on a closed path is the one before the repeated end.
    EXPECT_TRUE(CollectPathPointsNear(path, {{0, 0, 0.5f}}, out, 1.0f, true));
    // The start and its repeat at the end are both 0.5 from the probe, so (0, 0, 0) appears twice.
    EXPECT_EQ(out, (std::vector<Vector3>{{0, 0, 10}, {0, 0, 0}, {0, 0, 0}, {10, 0, 0}}));

    // The nearest corners are about 7.07 away. A search without a match clears out, so the
    // previous result cannot be mistaken for a new one.
    EXPECT_FALSE(CollectPathPointsNear(path, {{5, 0, 5}}, out, 1.0f, true));
    EXPECT_TRUE(out.empty());
}

TEST(AngleGeometry, CollectPathPointsOnPathsTooShortForNeighbours)
{
    std::vector<Vector3> out;
    // Neighbours are requested but a single point has none, so it is returned alone and nothing
    // outside the path is read.
    EXPECT_TRUE(CollectPathPointsNear({{1, 0, 1}}, {{1, 0, 1}}, out, 1.0f, true));
    EXPECT_EQ(out, (std::vector<Vector3>{{1, 0, 1}}));
    EXPECT_FALSE(CollectPathPointsNear({}, {{1, 0, 1}}, out, 1.0f, true));
}
