/** @file MathsTest.cpp Known values of the vector, quaternion, matrix and angle helpers. */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "core/maths/Maths.h"

#include "core/MathsExpect.h"

namespace {

// Compares the maths helpers with values worked out by hand and, for rotations, with each other.
// Two conventions run through the tests: Matrix3 and Quaternion act on column vectors, so the
// right factor of a product applies first, while Matrix4 products take row vectors, so the left
// factor applies first. Angles are in radians. Results that come out of trigonometry or division
// are mostly compared within a tolerance; fixed fallbacks, such as the result for a zero vector or
// a singular matrix, are mostly compared exactly.
constexpr float kTol = 1e-5f;

// N cannot be deduced from the arguments, so calls spell out both, as in expectNearMatrix<Matrix3,
// 3>. Each element is checked on its own and named by row and column.
template <class M, int N>
void expectNearMatrix(const M& expected, const M& actual, float tol = kTol)
{
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) EXPECT_NEAR(expected.m[r][c], actual.m[r][c], tol) << "element " << r << "," << c;
}

}  // namespace

TEST(Vector3, NormalizeLeavesTinyVectorsAndReturnsTheOldLength)
{
    // {3, 0, 4} has length 5 and becomes {0.6, 0, 0.8}. A length of 5e-7 is still returned, but
    // the vector stays as it is; scaling it would give {0, 0, 1}, far outside the tolerance.
    const struct {
        Vector3 in;
        float length;
        Vector3 out;
    } cases[] = {
        {{0, 0, 5e-7f}, 5e-7f, {0, 0, 5e-7f}},
        {{3, 0, 4}, 5.0f, {0.6f, 0, 0.8f}},
        {{0, 0, 0}, 0.0f, {0, 0, 0}},
        {{0, -2, 0}, 2.0f, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        Vector3 v = c.in;
        // normalize works in place and returns the length from before, hence the copy in v;
        // normalizedCopy below starts again from the unchanged input.
        EXPECT_FLOAT_EQ(c.length, v.normalize());
        expectNear(c.out, v);
        expectNear(c.out, c.in.normalizedCopy());
    }
}

TEST(Vector3, DirectionHelpersFollowTheLeftHandedYUpFrame)
{
    // perpendicular: this × x, or this × y when that vanishes; not normalised.
    EXPECT_EQ(Vector3(0, 0, 2), Vector3(2, 0, 0).perpendicular());
    // {0, 1, 0} × x gives {0, 0, -1} at once. In the line above {2, 0, 0} is parallel to x, so y
    // steps in and the result keeps the length 2.
    EXPECT_EQ(Vector3(0, 0, -1), Vector3(0, 1, 0).perpendicular());

    // Headings are measured from +z towards +x and ignore y: {1, 7, 1} gives π/4, and straight up,
    // where there is no heading, gives 0.
    const struct {
        Vector3 v;
        float heading;
    } headings[] = {
        {{1, 0, 0}, Maths::HalfPi}, {{-1, 0, 0}, -Maths::HalfPi}, {{0, 5, 0}, 0.0f},
        {{0, 0, 1}, 0.0f},          {{0, 0, -3}, Maths::Pi},      {{1, 7, 1}, Maths::Pi / 4},
    };
    for (const auto& h : headings) EXPECT_NEAR(h.heading, h.v.headingAngle(), kTol) << h.v;

    // The plane angle starts at +x and turns towards +y, so {0, -2} is -π/2 and {-1, 0} is π, not
    // -π.
    EXPECT_FLOAT_EQ(0.0f, Vector2(0.25f, 0).angle());
    EXPECT_NEAR(-Maths::HalfPi, Vector2(0, -2).angle(), kTol);
    EXPECT_NEAR(Maths::Pi, Vector2(-1, 0).angle(), kTol);

    // The vectors need not be unit length: the 9 does not change the angle.
    EXPECT_NEAR(Maths::HalfPi, Vector3(1, 0, 0).angleBetween({0, 0, 9}), kTol);
    EXPECT_NEAR(Maths::Pi, Vector3(1, 0, 0).angleBetween({-1, 0, 0}), kTol);
    // A zero vector has no direction; the answer is 0 rather than NaN.
    EXPECT_FLOAT_EQ(0.0f, Vector3(1, 0, 0).angleBetween({0, 0, 0}));

    Vector3 v(1, 2, 0);
    v.rotateAroundY(Maths::HalfPi);  // +x turns toward −z, y untouched
    expectNear({0, 2, -1}, v);

    EXPECT_EQ(Vector3(-3, 6, -3), Vector3(1, 2, 3).crossProduct({4, 5, 6}));
}

TEST(Vector3, ShortestArcRotationsReachTheTarget)
{
    const Vector3 from[] = {{1, 0, 0}, {0, 1, 0}, {1, 2, 3}, {0, 0, -4}};
    const Vector3 to[] = {{0, 0, 1}, {1, 1, 0}, {-3, 1, 0.5f}, {0.1f, 0, 1}};
    for (const Vector3& a : from) {
        for (const Vector3& b : to) {
            // Rotations keep length, so a as a unit vector must land on b as a unit vector,
            // whatever lengths were given.
            expectNear(b.normalizedCopy(), a.getRotationToSafe(b).rotate(a.normalizedCopy()), 1e-4f);
            // The plain form is left out near opposite directions, such as {0, 0, -4} and {0, 0,
            // 1}, where it gives up; the safe form above is checked for these pairs too.
            if (a.normalizedCopy().dotProduct(b.normalizedCopy()) > -0.9f)
                expectNear(b.normalizedCopy(), a.getRotationTo(b).rotate(a.normalizedCopy()), 1e-4f);
        }
    }
    // Opposite directions: the plain form gives the identity, the safe form a half turn.
    EXPECT_EQ(Quaternion::IDENTITY, Vector3(1, 0, 0).getRotationTo({-1, 0, 0}));
    const Quaternion half = Vector3(1, 0, 0).getRotationToSafe({-1, 0, 0});
    // The cross product of opposite vectors is zero and gives no axis, so normalising it would
    // yield NaN. The safe form has to pick a perpendicular axis.
    EXPECT_TRUE(std::isfinite(half.x) && std::isfinite(half.y) && std::isfinite(half.z) && std::isfinite(half.w));
    expectNear({-1, 0, 0}, half.rotate({1, 0, 0}), 1e-4f);
    float angle;
    Vector3 axis;
    half.toAngleAxis(angle, axis);
    EXPECT_NEAR(Maths::Pi, angle, 1e-3f);
}

TEST(Vector3, StreamFormIsV3WithSixSignificantDigits)
{
    std::ostringstream out;
    out << Vector3(1, 2.5f, -3) << " " << Vector3(1.0f / 3.0f, 0, 1e7f);
    EXPECT_EQ("V3{1, 2.5, -3} V3{0.333333, 0, 1e+07}", out.str());
}

TEST(Matrix3, EulerBuildersMultiplyColumnRotationsInTheirNamedOrder)
{
    Matrix3 m;
    // The arguments follow the order in the name: 0.3 turns about z, 0.5 about y and 0.7 about x.
    // Element [0][0] is cos 0.3 · cos 0.5 = 0.8384. These fixed numbers catch a wrong sign that
    // the builder and the single-axis matrices might share.
    m.fromEulerAnglesZYX(0.3f, 0.5f, 0.7f);
    EXPECT_NEAR(0.8384f, m.m[0][0], 1e-4f);
    EXPECT_NEAR(0.0690f, m.m[0][1], 1e-4f);
    EXPECT_NEAR(0.5407f, m.m[0][2], 1e-4f);
    expectNearMatrix<Matrix3, 3>(Matrix3::rotationZ(0.3f) * Matrix3::rotationY(0.5f) * Matrix3::rotationX(0.7f), m);

    m.fromEulerAnglesXYZ(0.3f, 0.5f, 0.7f);
    expectNearMatrix<Matrix3, 3>(Matrix3::rotationX(0.3f) * Matrix3::rotationY(0.5f) * Matrix3::rotationZ(0.7f), m);
    // Here the first angle is the one about y and the second the one about x.
    m.fromEulerAnglesYXZ(0.3f, 0.5f, 0.7f);
    expectNearMatrix<Matrix3, 3>(Matrix3::rotationY(0.3f) * Matrix3::rotationX(0.5f) * Matrix3::rotationZ(0.7f), m);

    // Right-hand rule on column vectors: Rz(π/2) turns +x into +y.
    expectNear({0, 1, 0}, Matrix3::rotationZ(Maths::HalfPi) * Vector3(1, 0, 0));
    expectNear({0, 0, -1}, Matrix3::rotationY(Maths::HalfPi) * Vector3(1, 0, 0));
}

TEST(Matrix3, YXZAnglesComeBackExceptAtThePoles)
{
    // Pitch stays between -π/2 and π/2, and yaw and roll between -π and π. Outside these ranges
    // another triple describes the same rotation and would come back instead.
    const struct {
        float yaw, pitch, roll;
    } cases[] = {{0.3f, 0.2f, 0.1f}, {-2.5f, -1.2f, 3.0f}, {1.0f, 0.0f, -0.5f}};
    for (const auto& c : cases) {
        Matrix3 m;
        m.fromEulerAnglesYXZ(c.yaw, c.pitch, c.roll);
        float yaw, pitch, roll;
        EXPECT_TRUE(m.toEulerAnglesYXZ(yaw, pitch, roll));
        EXPECT_NEAR(c.yaw, yaw, 1e-4f);
        EXPECT_NEAR(c.pitch, pitch, 1e-4f);
        EXPECT_NEAR(c.roll, roll, 1e-4f);
    }
    // Looking straight down: yaw and roll merge, roll is reported as 0.
    Matrix3 m = Matrix3::rotationX(-Maths::HalfPi);
    // This element is minus the sine of the pitch, so a pitch of -π/2 makes it 1.
    m.m[1][2] = 1.0f;  // exactly at the pole
    // Roll starts at 5 so that the 0 expected below shows it was really written.
    float yaw, pitch, roll = 5;
    EXPECT_FALSE(m.toEulerAnglesYXZ(yaw, pitch, roll));
    EXPECT_FLOAT_EQ(0.0f, roll);
}

TEST(Matrix3, InverseAndDeterminant)
{
    // A shear by 2 along x and a scale by 2 along z: the inverse needs -2 and 0.5 in the same
    // places.
    const Matrix3 a(1, 2, 0, 0, 1, 0, 0, 0, 2);
    EXPECT_FLOAT_EQ(2.0f, a.determinant());
    Matrix3 inv;
    ASSERT_TRUE(a.inverse(inv));
    expectNearMatrix<Matrix3, 3>(Matrix3(1, -2, 0, 0, 1, 0, 0, 0, 0.5f), inv);

    Matrix3 r;
    r.fromEulerAnglesYXZ(0.4f, -0.3f, 1.1f);
    ASSERT_TRUE(r.inverse(inv));
    expectNearMatrix<Matrix3, 3>(r.transposed(), inv);  // rotations are orthogonal

    Matrix3 untouched = Matrix3::identity();
    // The second row is twice the first, so the determinant is 0. inverse returns false and leaves
    // its output alone.
    EXPECT_FALSE(Matrix3(1, 2, 3, 2, 4, 6, 0, 0, 1).inverse(untouched));
    EXPECT_EQ(Matrix3::identity(), untouched);
}

TEST(Matrix4, RowVectorProductsInversesAndDeterminants)
{
    // Row vectors: translate then scale, so A·B applies A first.
    const Matrix4 ts = Matrix4::translation({1, 2, 3}) * Matrix4::scaling({2, 2, 2});
    // {1, 1, 1} moves to {2, 3, 4} and then doubles to {4, 6, 8}. Scaling first would end at {3,
    // 4, 5}.
    expectNear({4, 6, 8}, ts.transformCoord({1, 1, 1}));
    // A direction takes the scale but not the translation.
    expectNear({2, 0, 0}, ts.transformNormal({1, 0, 0}));
    const Vector4 row = Vector4(1, 1, 1, 1) * ts;
    EXPECT_EQ(Vector4(4, 6, 8, 1), row);

    // The diagonal gives 2 · 4 · 8 · 1 = 64, and the last row holds the translation. In the
    // inverse that row becomes -1/2, -2/4 and -3/8.
    const Matrix4 a(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1);
    EXPECT_FLOAT_EQ(64.0f, a.determinant());
    Matrix4 inv;
    ASSERT_TRUE(a.inverse(inv));
    expectNearMatrix<Matrix4, 4>(Matrix4(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1),
                                 inv);

    // Its last column is not 0, 0, 0, 1, so a shortcut for affine matrices would give a wrong
    // inverse here.
    const Matrix4 general(1, 2, 0, 1, 0, 3, 1, 0, 2, 0, 1, 4, 1, 1, 1, 1);
    EXPECT_NEAR(-8.0f, general.determinant(), 1e-4f);
    ASSERT_TRUE(general.inverse(inv));
    expectNearMatrix<Matrix4, 4>(Matrix4::identity(), general * inv, 1e-5f);
    // The inverse is the adjoint divided by the determinant, which ties the three methods
    // together.
    expectNearMatrix<Matrix4, 4>(general.adjoint().scaled(1.0f / general.determinant()), inv);

    Matrix4 t;
    t.assignTransposed(general);
    EXPECT_EQ(t, general.transposed());
    EXPECT_FLOAT_EQ(general.m[1][2], t.m[2][1]);
    // Source and target are one object. Writing row by row without a copy would overwrite elements
    // still to be read; t held the transpose, so general must come back.
    t.assignTransposed(t);  // in place
    EXPECT_EQ(general, t);

    Matrix4 untouched = Matrix4::identity();
    EXPECT_FALSE(Matrix4().inverse(untouched));
    EXPECT_EQ(Matrix4::identity(), untouched);
    EXPECT_EQ(Matrix4(), Matrix4().scaled(3.0f));  // the default matrix is all zero
}

TEST(Quaternion, FromRotationMatrixTakesEachBranch)
{
    // A half turn has trace 1 - 1 - 1 = -1, so the conversion cannot start from w, which is 0, and
    // works from the largest diagonal element instead. About x the diagonal is 1, -1, -1, which
    // selects i = 0. The identity, with trace 3, takes the other path.
    const struct {
        const char* what;
        Matrix3 m;
        Quaternion q;
    } cases[] = {
        {"identity (trace > 0)", Matrix3::identity(), {0, 0, 0, 1}},
        {"half turn about x (i = 0)", Matrix3::rotationX(Maths::Pi), {1, 0, 0, 0}},
        {"half turn about y (i = 1)", Matrix3::rotationY(Maths::Pi), {0, 1, 0, 0}},
        {"half turn about z (i = 2)", Matrix3::rotationZ(Maths::Pi), {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Quaternion q;
        q.fromRotationMatrix(c.m);
        expectNear(c.q, q);
        Matrix4 m4 = Matrix4::identity();
        // Fills the upper 3×3 part element by element, without transposing: both matrix types
        // store a quaternion's rotation in the same layout.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) m4.m[r][k] = c.m.m[r][k];
        q.fromMatrix4(m4);
        expectNear(c.q, q);
        // The three axes are the columns of the matrix, so each argument collects one column index
        // over the three rows.
        q.fromAxes({c.m.m[0][0], c.m.m[1][0], c.m.m[2][0]}, {c.m.m[0][1], c.m.m[1][1], c.m.m[2][1]},
                   {c.m.m[0][2], c.m.m[1][2], c.m.m[2][2]});
        expectNear(c.q, q);
    }
}

TEST(Quaternion, MatrixFormsAgreeWithRotateAndRoundTrip)
{
    Quaternion q;
    q.fromAngleAxis(Maths::HalfPi, {0, 0, 1});
    Matrix3 m;
    q.toRotationMatrix(m);
    expectNear({0, 1, 0}, m * Vector3(1, 0, 0));
    expectNear({0, 1, 0}, q.rotate({1, 0, 0}));

    const struct {
        float angle;
        // fromAngleAxis gets unit axes throughout this test, hence the normalised {1, 2, -1}.
        Vector3 axis;
    } cases[] = {{0.7f, {0, 1, 0}}, {2.9f, Vector3(1, 2, -1).normalizedCopy()}, {-1.3f, {1, 0, 0}}};
    for (const auto& c : cases) {
        q.fromAngleAxis(c.angle, c.axis);
        q.toRotationMatrix(m);
        const Vector3 v(0.3f, -2, 5);
        expectNear(m * v, q.rotate(v), 1e-4f);
        Quaternion back;
        back.fromRotationMatrix(m);
        // The matrix does not tell which sign the quaternion had, so the result is flipped to q's
        // side before comparing element by element.
        if (back.dot(q) < 0) back = back * -1.0f;  // q and −q are one rotation
        expectNear(q, back, 1e-5f);
        Matrix4 m4;
        q.toMatrix4(m4);
        EXPECT_FLOAT_EQ(1.0f, m4.m[3][3]);
        EXPECT_FLOAT_EQ(0.0f, m4.m[3][0]);
        // An element off the diagonal shows that the 4×4 form is not the transpose of the 3×3
        // form.
        EXPECT_FLOAT_EQ(m.m[1][2], m4.m[1][2]);
    }
}

TEST(Quaternion, ProductAppliesTheRightOperandFirst)
{
    Quaternion turnZ, turnX;
    turnZ.fromAngleAxis(Maths::HalfPi, {0, 0, 1});
    turnX.fromAngleAxis(Maths::HalfPi, {1, 0, 0});
    const Vector3 v(0, 1, 0);
    // The vector shows the order: the x turn takes +y to +z and the z turn keeps it there. With
    // the z turn first, +y would go to -x and stay.
    expectNear(turnZ.rotate(turnX.rotate(v)), (turnZ * turnX).rotate(v));
    expectNear({0, 0, 1}, turnX.rotate(v));
    expectNear({0, 0, 1}, (turnZ * turnX).rotate(v));  // z turn leaves +z alone

    expectNear(Quaternion::IDENTITY, turnZ * turnZ.inverse());
    EXPECT_EQ(Quaternion::ZERO, Quaternion::ZERO.inverse());
    // The inverse is the conjugate divided by the squared length: {-1, 0, 0, 1} / 2. So it also
    // holds for quaternions that are not unit length, and zero is caught separately above.
    EXPECT_EQ(Quaternion(-0.5f, 0, 0, 0.5f), Quaternion(1, 0, 0, 1).inverse());
}

TEST(Quaternion, AngleAxisNormalizeAndSharedResult)
{
    float angle;
    Vector3 axis;
    Quaternion q;
    q.fromAngleAxis(Maths::HalfPi, {0, 0, 1});
    q.toAngleAxis(angle, axis);
    EXPECT_NEAR(Maths::HalfPi, angle, kTol);
    expectNear({0, 0, 1}, axis);
    // The identity has no axis of its own, so x is reported with the angle 0.
    Quaternion::IDENTITY.toAngleAxis(angle, axis);
    EXPECT_EQ(0.0f, angle);
    EXPECT_EQ(Vector3::UNIT_X, axis);

    Quaternion n(0, 3, 0, 4);
    // Returns the squared length, 9 + 16 = 25, and not 5 as Vector3::normalize would.
    EXPECT_FLOAT_EQ(25.0f, n.normalize());
    expectNear({0, 0.6f, 0, 0.8f}, n);
    Quaternion zero = Quaternion::ZERO;
    EXPECT_EQ(0.0f, zero.normalize());
    EXPECT_EQ(Quaternion::ZERO, zero);  // stays zero, no NaN

    const Quaternion& first = MakeQuaternionFromAngleAxis(1.0f, {0, 1, 0});
    // The function returns a reference to one shared result that the next call overwrites, so a
    // value needed for longer must be copied first.
    const Quaternion copy = first;
    const Quaternion& second = MakeQuaternionFromAngleAxis(2.0f, {0, 1, 0});
    EXPECT_EQ(&first, &second);
    EXPECT_NE(copy, second);
}

TEST(Quaternion, SlerpTakesTheShorterArc)
{
    Quaternion z90;
    z90.fromAngleAxis(Maths::HalfPi, {0, 0, 1});
    Quaternion z45;
    z45.fromAngleAxis(Maths::Pi / 4, {0, 0, 1});
    const struct {
        const char* what;
        // z90 times -1 is the same rotation with a negative dot product to the start, so one end
        // must be negated or the path would go the long way round. In the last row the ends
        // coincide after that step; the angle between them is 0, and dividing by its sine would
        // fail, so a linear blend takes over.
        Quaternion p, q;
        float t;
        Quaternion expected;
    } cases[] = {
        {"start", Quaternion::IDENTITY, z90, 0.0f, Quaternion::IDENTITY},
        {"end", Quaternion::IDENTITY, z90, 1.0f, z90},
        {"middle", Quaternion::IDENTITY, z90, 0.5f, z45},
        {"negated end takes the short way", Quaternion::IDENTITY, z90 * -1.0f, 0.5f, z45},
        {"opposite signs of one rotation (linear branch)", {0, 0, 0, 1}, {0, 0, 0, -1}, 0.5f, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(c.expected, Quaternion::slerp(c.p, c.q, c.t));
    }
}

TEST(MathUtil, ScalarHelpers)
{
    // Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2.
    const struct {
        float in;
        int out;
    } rounding[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.4f, 2}, {2.6f, 3}};
    for (const auto& r : rounding) EXPECT_EQ(r.out, FloatToInt(r.in)) << r.in;

    EXPECT_EQ(0.0f, SafeAcos(1.0f));
    // Rounding can push a dot product just past 1, where the plain arc cosine is NaN; values
    // outside the range count as the nearest end.
    EXPECT_EQ(0.0f, SafeAcos(1.5f));
    EXPECT_EQ(Maths::Pi, SafeAcos(-1.0f));
    EXPECT_EQ(Maths::Pi, SafeAcos(-7.0f));
    EXPECT_NEAR(Maths::HalfPi, SafeAcos(0.0f), kTol);

    float d = 0;
    // The arguments are target, lower bound, upper bound and value: 5 is held at 2, and -5 below
    // at 1.
    SetClampedFloat(d, 1, 2, 5);
    EXPECT_EQ(2.0f, d);
    SetClampedFloat(d, 1, 2, -5);
    EXPECT_EQ(1.0f, d);
    SetClampedFloat(d, 1, 2, 1.5f);
    EXPECT_EQ(1.5f, d);
}

TEST(MathUtil, WrapAngleEndsInOneTurnForEveryInput)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float in;
        // Values within 0.0005 of a full turn snap to 0 from either side, yet two full turns end
        // at 2π. The range therefore includes both ends, and callers must allow for 2π itself.
        // Infinities and NaN become 0.
        float out;
    } cases[] = {
        {Maths::TwoPi - 0.0005f, 0.0f},
        {Maths::TwoPi + 0.0005f, 0.0f},
        {-0.5f, Maths::TwoPi - 0.5f},
        {7.0f, 7.0f - Maths::TwoPi},
        {2 * Maths::TwoPi, Maths::TwoPi},
        {1.0f, 1.0f},
        {0.0f, 0.0f},
        {inf, 0.0f},
        {-inf, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& c : cases) {
        float a = c.in;
        EXPECT_FLOAT_EQ(c.out, WrapAngle(a)) << c.in;
        // WrapAngle changes its argument as well as returning the result, and both must agree.
        EXPECT_FLOAT_EQ(c.out, a) << c.in;
    }
    // Far beyond one turn a float no longer changes by 2π, yet the wrap still ends in range.
    for (float big : {1e8f, -1e8f, 3e38f, -3e38f, 123456.7f}) {
        float a = big;
        WrapAngle(a);
        // For these inputs the range is checked and no exact angle: near 3e38 neighbouring floats
        // lie far more than one turn apart.
        EXPECT_GE(a, 0.0f) << big;
        EXPECT_LE(a, Maths::TwoPi) << big;
    }
}

TEST(Colour, PacksChannelsRoundedAndClamped)
{
    const struct {
        Colour c;
        // The two words hold the same bytes in different places: alpha is the top byte in the
        // first and the bottom byte in the second. For {0.2, 0.4, 0.6, 0.8} the bytes are 33, 66,
        // 99 and CC. NaN packs as 0.
        uint32_t argb, rgba;
    } cases[] = {
        {{1, 0.5f, 0, 1}, 0xFFFF8000u, 0xFF8000FFu},  // 127.5 rounds to the even 128
        {{0, 0, 0, 0}, 0x00000000u, 0x00000000u},
        {{0.2f, 0.4f, 0.6f, 0.8f}, 0xCC336699u, 0x336699CCu},
        // Out of range: each channel saturates instead of spilling into its neighbour.
        {{1.2f, -0.3f, std::numeric_limits<float>::quiet_NaN(), 2.0f}, 0xFFFF0000u, 0xFF0000FFu},
        {{-1e30f, 1e30f, 1.001f, -0.001f}, 0x0000FFFFu, 0x00FFFF00u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.argb, c.c.getAsARGB()) << std::hex << c.argb;
        EXPECT_EQ(c.rgba, c.c.getAsRGBA()) << std::hex << c.rgba;
    }
}

TEST(Colour, ReadsAnArgbWordBackChannelByChannel)
{
    const struct {
        uint32_t argb;
        Colour c;
    } cases[] = {
        {0xFFFF8000u, {1, 128 / 255.0f, 0, 1}},
        {0x00000000u, {0, 0, 0, 0}},
        {0xCC336699u, {0.2f, 0.4f, 0.6f, 0.8f}},
        {0x80010203u, {1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 128 / 255.0f}},
    };
    for (const auto& c : cases) {
        // Starts at 9, outside the valid range, so a channel that setAsARGB failed to write would
        // show.
        Colour read(9, 9, 9, 9);
        read.setAsARGB(c.argb);
        EXPECT_FLOAT_EQ(read.r, c.c.r) << std::hex << c.argb;
        EXPECT_FLOAT_EQ(read.g, c.c.g);
        EXPECT_FLOAT_EQ(read.b, c.c.b);
        EXPECT_FLOAT_EQ(read.a, c.c.a);
        // The word survives the round trip, but a colour need not: 0.5 packs as 80 hex and reads
        // back as 128/255, about 0.502.
        EXPECT_EQ(read.getAsARGB(), c.argb);  // the word comes back unchanged
    }
}

// Numbers from files reach int conversions and sums: held at int's ends (NaN as 0), never undefined.
TEST(SaturatedInt, HoldsWithinIntsRangeAndTruncatesInside)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Conversion cuts towards zero, so -2.9 gives -2 and 2147483646.5 gives 2147483646. A plain
    // cast of the values beyond int, or of NaN, would be undefined in C++.
    const struct {
        double x;
        int whole;
    } cases[] = {{2.9, 2},          {-2.9, -2},          {2147483646.5, 2147483646}, {2147483647.0, 2147483647}, {1e30, 2147483647},
                 {inf, 2147483647}, {-1e30, INT32_MIN}, {-inf, INT32_MIN},          {std::nan(""), 0}};
    for (const auto& row : cases) EXPECT_EQ(SaturatedInt(row.x), row.whole) << row.x;
    // Plain signed overflow is undefined, so the sum is held at the end it would have crossed.
    EXPECT_EQ(SaturatedSum(2147483647, 1), 2147483647);
    EXPECT_EQ(SaturatedSum(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(SaturatedSum(5, -7), -2);
    // The true product is 4294967296, whose low 32 bits are all zero, so a wrapped result would
    // look like a harmless 0.
    EXPECT_EQ(SaturatedProduct(65536, 65536), 2147483647);
    EXPECT_EQ(SaturatedProduct(-65536, 65536), INT32_MIN);
    EXPECT_EQ(SaturatedProduct(-6, 7), -42);
}
