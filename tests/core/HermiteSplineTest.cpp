/** @file HermiteSplineTest.cpp Point rules, tangents, sampling and lengths of the Hermite curve. */
#include <gtest/gtest.h>

#include "core/maths/HermiteSpline.h"

#include "core/MathsExpect.h"

TEST(HermiteSpline, RefusesPointsTooCloseToTheirNeighbours)
{
    HermiteSpline s;
    EXPECT_TRUE(s.addPoint({0, 0, 0}));
    EXPECT_FALSE(s.addPoint({0.005f, 0, 0}));
    // A refused point leaves the curve as it was, so the next one is compared with the origin
    // again.
    EXPECT_EQ(1, s.getNumPoints());
    EXPECT_TRUE(s.addPoint({1, 0, 0}));
    EXPECT_TRUE(s.addPoint({2, 0, 0}));

    // Inserting at 1 compares with the future neighbours A and B only.
    EXPECT_FALSE(s.insertPoint({0.005f, 0, 0}, 1));
    EXPECT_FALSE(s.insertPoint({1.005f, 0, 0}, 1));
    EXPECT_FALSE(s.insertPoint({5, 0, 0}, 4));  // past the end
    EXPECT_TRUE(s.insertPoint({1.995f, 0.5f, 0}, 1));  // close to C, which is not a neighbour there
    EXPECT_EQ(4, s.getNumPoints());
    EXPECT_EQ(Vector3(1.995f, 0.5f, 0), s.getPoint(1));
    EXPECT_TRUE(s.insertPoint({-1, 0, 0}, 0));
    // An index equal to the number of points appends: the curve holds five points here. Index 4
    // was refused above because there were only three.
    EXPECT_TRUE(s.insertPoint({3, 0, 0}, 5));

    // Six points have indices 0 to 5.
    EXPECT_FALSE(s.removePoint(6));
    EXPECT_TRUE(s.removePoint(0));
    EXPECT_EQ(Vector3(0, 0, 0), s.getPoint(0));
    // An index out of range gives the zero vector, which looks the same as the real point at the
    // origin just checked. The result alone cannot tell a caller that the index was wrong.
    EXPECT_EQ(Vector3::ZERO, s.getPoint(99));

    HermiteSpline five;
    for (int i = 0; i < 5; ++i) five.addPoint({float(i), 0, 0});
    EXPECT_FALSE(five.removePoint(5));
}

TEST(HermiteSpline, TangentsAndSamplesOfOpenAndClosedCurves)
{
    HermiteSpline line;
    line.addPoint({0, 0, 0});
    line.addPoint({1, 0, 0});
    // An end point of an open curve has one neighbour, so its tangent is half the step to it: (1 -
    // 0) * 0.5.
    EXPECT_EQ(Vector3(0.5f, 0, 0), line.getTangent(0));
    EXPECT_EQ(Vector3(0.5f, 0, 0), line.getTangent(1));
    // At t = 0.5 both points weigh 0.5 and the equal tangents cancel with weights 0.125 and
    // -0.125, leaving the middle of the line.
    expectNear({0.5f, 0, 0}, line.interpolate(0, 0.5f));

    const Vector3 a(0, 0, 0), b(4, 0, 0), c(4, 0, 4);
    HermiteSpline loop;
    // Repeating the first point at the end closes the loop. It is accepted because its neighbour
    // in the list is c, not the first a.
    for (const Vector3& p : {a, b, c, a}) loop.addPoint(p);
    // The tangent at the seam skips the repeated point and spans c to b: ((4,0,0) - (4,0,4)) * 0.5
    // = (0,0,-2).
    EXPECT_EQ((b - c) * 0.5f, loop.getTangent(0));
    EXPECT_EQ(loop.getTangent(0), loop.getTangent(3));
    EXPECT_EQ((c - a) * 0.5f, loop.getTangent(1));

    HermiteSpline open;
    for (const Vector3& p : {a, b, c}) open.addPoint(p);
    // The segment after the last point leads back to the first.
    const Vector3 back = open.interpolate(2, 0.5f);
    EXPECT_GT(back.z, 0.0f);
    EXPECT_LT(back.z, 4.0f);
    EXPECT_EQ(c, open.interpolate(2, 0.0f));
    EXPECT_EQ(a, open.interpolate(2, 1.0f));
    // Three points give segments 0 to 2, counting the one that leads back; a segment beyond them
    // yields zero.
    EXPECT_EQ(Vector3::ZERO, open.interpolate(3, 0.5f));

    // Closed form of the basis product.
    const float t = 0.3f;
    const Vector3 t0 = open.getTangent(0), t1 = open.getTangent(1);
    // At t = 0.3 the weights are 0.784 for a, 0.216 for b, 0.147 for t0 and -0.063 for t1. The two
    // point weights add up to 1.
    const Vector3 expected = a * (2 * t * t * t - 3 * t * t + 1) + b * (-2 * t * t * t + 3 * t * t) +
                             t0 * (t * t * t - 2 * t * t + t) + t1 * (t * t * t - t * t);
    expectNear(expected, open.interpolate(0, t));
}

TEST(HermiteSpline, GlobalParameterCoversTheWholeCurve)
{
    HermiteSpline empty;
    for (float t : {0.0f, 0.5f, 1.0f}) EXPECT_EQ(Vector3::ZERO, empty.interpolateGlobal(t));

    HermiteSpline s;
    // Points on a parabola make the segments unequal in length, so the checks below show that each
    // takes an equal share of the parameter whatever its length.
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}) s.addPoint({x, x * x, 0});
    EXPECT_EQ(s.getPoint(0), s.interpolateGlobal(0.0f));
    EXPECT_EQ(s.getPoint(4), s.interpolateGlobal(1.0f));
    EXPECT_EQ(s.getPoint(2), s.interpolateGlobal(0.5f));
    // Four segments: 0.375 * 4 = 1.5, which is segment 1 at its local 0.5.
    expectNear(s.interpolate(1, 0.5f), s.interpolateGlobal(0.375f));
    // Past either end the curve stays at its end points instead of wrapping to the start.
    EXPECT_EQ(s.getPoint(4), s.interpolateGlobal(1.01f));
    EXPECT_EQ(s.getPoint(4), s.interpolateGlobal(7.0f));
    EXPECT_EQ(s.getPoint(0), s.interpolateGlobal(-0.5f));

    HermiteSpline single;
    single.addPoint({3, 2, 1});
    // A single point has no segment to sample, so the point itself comes back.
    EXPECT_EQ(Vector3(3, 2, 1), single.interpolateGlobal(0.7f));
}

TEST(HermiteSpline, LengthsFallJustShortOfTheArc)
{
    HermiteSpline line;
    line.addPoint({0, 0, 0});
    line.addPoint({10, 0, 0});
    line.computeLengths();
    ASSERT_EQ(1u, line.getSegmentLengths().size());
    // The measured length stays strictly below the true 10, hence a range instead of an equality.
    EXPECT_LT(line.getTotalLength(), 10.0f);
    EXPECT_GT(line.getTotalLength(), 9.9f);
    EXPECT_FLOAT_EQ(line.getTotalLength(), line.getSegmentLengths()[0]);

    line.addPoint({10, 0, 10});
    line.computeLengths();
    // Three points give two lengths: the segment leading back to the start, which interpolate()
    // can sample, is not measured.
    ASSERT_EQ(2u, line.getSegmentLengths().size());
    EXPECT_NEAR(line.getSegmentLengths()[0] + line.getSegmentLengths()[1], line.getTotalLength(), 1e-4f);

    HermiteSpline single;
    single.addPoint({1, 1, 1});
    single.computeLengths();
    EXPECT_EQ(0.0f, single.getTotalLength());
    EXPECT_TRUE(single.getSegmentLengths().empty());

    // Clearing resets the total but not the list of segment lengths, so the two disagree until
    // computeLengths() runs again.
    line.clear();
    EXPECT_EQ(0, line.getNumPoints());
    EXPECT_EQ(0.0f, line.getTotalLength());
    EXPECT_EQ(2u, line.getSegmentLengths().size());  // kept until the next measurement
}
