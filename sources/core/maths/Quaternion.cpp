/** @file Quaternion.cpp Quaternion conversions, inverse and interpolation. */
#include "core/maths/Quaternion.h"

#include "core/maths/Matrix.h"

namespace {
// The quaternion of a rotation matrix given by element access, shared by the three sources.
template <class Get>
Quaternion quaternionFromElements(Get m)
{
    Quaternion q;
    // For a rotation matrix the trace is 4w² - 1, so the root of trace + 1 is 2w. A positive trace
    // keeps that divisor above 1. The identity has trace 3, giving root 2 and w = 1.
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace > 0.0f) {
        float r = FloatSqrt(trace + 1.0f);
        q.w = r / 2.0f;
        r = 0.5f / r;
        q.x = (m(2, 1) - m(1, 2)) * r;
        q.y = (m(0, 2) - m(2, 0)) * r;
        q.z = (m(1, 0) - m(0, 1)) * r;
        return q;
    }
    static constexpr int next[3] = {1, 2, 0};
    // Here w is at most 0.5 in size, so the largest of x, y and z is at least 0.5. Starting from
    // the largest diagonal element finds it and avoids a tiny divisor. A half turn about x has
    // diagonal (1, -1, -1), hence i = 0, root 2 and x = 1.
    int i = 0;
    if (m(0, 0) < m(1, 1)) i = 1;
    if (m(i, i) < m(2, 2)) i = 2;
    // i, j, k must stay in cyclic order, or the difference that gives w changes sign.
    const int j = next[i];
    const int k = next[j];
    float* comp[3] = {&q.x, &q.y, &q.z};
    float r = FloatSqrt(m(i, i) - m(j, j) - m(k, k) + 1.0f);
    *comp[i] = r / 2.0f;
    r = 0.5f / r;
    q.w = (m(k, j) - m(j, k)) * r;
    *comp[j] = (m(j, i) + m(i, j)) * r;
    *comp[k] = (m(k, i) + m(i, k)) * r;
    return q;
}
}  // namespace

void Quaternion::fromAngleAxis(float angle, const Vector3& axis)
{
    const float half = angle / 2.0f;
    const float s = FloatSin(half);
    w = FloatCos(half);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
}

void Quaternion::toAngleAxis(float& angle, Vector3& axis) const
{
    const float s = x * x + y * y + z * z;
    // For a unit quaternion s is the squared sine of the half angle. Near 0 the axis would come
    // from dividing by almost nothing, so a fixed one is used.
    if (s > 1e-8f) {
        // Rounding can push w just past 1, where a plain acos gives NaN.
        angle = 2.0f * SafeAcos(w);
        const float inv = 1.0f / FloatSqrt(s);
        axis = {x * inv, y * inv, z * inv};
    } else {
        angle = 0.0f;
        axis = Vector3::UNIT_X;
    }
}

void Quaternion::fromRotationMatrix(const Matrix3& mat)
{
    *this = quaternionFromElements([&](int r, int c) { return mat.m[r][c]; });
}

void Quaternion::fromMatrix4(const Matrix4& mat)
{
    *this = quaternionFromElements([&](int r, int c) { return mat.m[r][c]; });
}

void Quaternion::fromAxes(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis)
{
    const Vector3* cols[3] = {&xAxis, &yAxis, &zAxis};
    *this = quaternionFromElements([&](int r, int c) {
        // The column picks the axis and the row picks its coordinate.
        const Vector3& v = *cols[c];
        return r == 0 ? v.x : r == 1 ? v.y : v.z;
    });
}

void Quaternion::toRotationMatrix(Matrix3& m) const
{
    // These formulas assume unit length. A quarter turn about z has z² = w² = 0.5, giving m[0][0]
    // = 0, m[0][1] = -1 and m[1][0] = 1, as rotationZ does.
    m.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m.m[0][1] = 2.0f * (x * y - w * z);
    m.m[0][2] = 2.0f * (x * z + w * y);
    m.m[1][0] = 2.0f * (x * y + w * z);
    m.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m.m[1][2] = 2.0f * (y * z - w * x);
    m.m[2][0] = 2.0f * (x * z - w * y);
    m.m[2][1] = 2.0f * (y * z + w * x);
    m.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
}

void Quaternion::toMatrix4(Matrix4& out) const
{
    Matrix3 r;
    toRotationMatrix(r);
    // The 3×3 block is copied without transposing, so fromMatrix4 reads the same rotation back.
    out = Matrix4();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.m[i][j] = r.m[i][j];
    out.m[3][3] = 1.0f;
}

Quaternion Quaternion::inverse() const
{
    const float n = x * x + y * y + z * z + w * w;
    // Dividing by the squared norm, not the norm, makes the product with the original the identity
    // for any non-zero length.
    if (n > 0.0f) return {-x / n, -y / n, -z / n, w / n};
    return ZERO;
}

float Quaternion::normalize()
{
    const float n = x * x + y * y + z * z + w * w;
    if (n > 0.0f) {
        const float len = FloatSqrt(n);
        x /= len;
        y /= len;
        z /= len;
        w /= len;
    }
    return n;
}

Quaternion Quaternion::slerp(const Quaternion& p, const Quaternion& q, float t)
{
    float c = p.dot(q);
    // q and -q are the same rotation. A negative dot product means the long way round, so q's
    // weight is negated, and t = 1 then yields -q.
    const float sign = c < 0.0f ? -1.0f : 1.0f;
    c = FloatAbs(c);
    float a;
    float b;
    // Nearly equal inputs would divide by a sine close to 0, so they are blended linearly. A dot
    // product rounded above 1 also lands there and never reaches acos.
    if (1.0f - c > 1e-6f) {
        const float theta = std::acos(c);
        const float s = FloatSin(theta);
        // From the identity to a quarter turn theta is 45 degrees, and at t = 0.5 both weights are
        // about 0.541.
        a = FloatSin((1.0f - t) * theta) / s;
        b = sign * FloatSin(t * theta) / s;
    } else {
        a = 1.0f - t;
        b = sign * t;
    }
    return p * a + q * b;
}

const Quaternion& MakeQuaternionFromAngleAxis(float angle, const Vector3& axis)
{
    // Callers get a reference to this one object, so a result needed beyond the next call must be
    // copied first.
    static Quaternion result;
    result.fromAngleAxis(angle, axis);
    return result;
}
