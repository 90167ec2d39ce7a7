/** @file Matrix.h Row-major 3×3 and 4×4 single-precision matrices. */
#pragma once

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

/**
 * 3×3 matrix, m[row][column]. Rotation matrices built here act on column vectors
 * (v' = M·v) and follow the right-hand rule about each axis.
 */
struct Matrix3 {
    float m[3][3] = {};

    constexpr Matrix3() = default;
    constexpr Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                      float m22)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
    {
    }
    static constexpr Matrix3 identity() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }
    static Matrix3 rotationX(float t);
    static Matrix3 rotationY(float t);
    static Matrix3 rotationZ(float t);

    constexpr bool operator==(const Matrix3& o) const
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (m[r][c] != o.m[r][c]) return false;
        return true;
    }
    constexpr Matrix3 operator*(const Matrix3& o) const
    {
        Matrix3 p;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.m[r][c] = m[r][0] * o.m[0][c] + m[r][1] * o.m[1][c] + m[r][2] * o.m[2][c];
        return p;
    }
    /// Column vector product M·v.
    constexpr Vector3 operator*(const Vector3& v) const
    {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }

    void fromEulerAnglesXYZ(float a, float b, float c);  ///< Rx(a)·Ry(b)·Rz(c)
    void fromEulerAnglesYXZ(float a, float b, float c);  ///< Ry(a)·Rx(b)·Rz(c)
    void fromEulerAnglesZYX(float a, float b, float c);  ///< Rz(a)·Ry(b)·Rx(c)
    /// Reads this = Ry(yaw)·Rx(pitch)·Rz(roll); false (roll 0) at the gimbal-lock poles.
    bool toEulerAnglesYXZ(float& yaw, float& pitch, float& roll) const;
    Matrix3 transposed() const;
    float determinant() const;
    /// Cofactors transposed over the determinant. A singular matrix gives false and leaves out alone.
    bool inverse(Matrix3& out) const;
};

/**
 * 4×4 matrix, m[row][column], for row vectors (v' = v·M) as the device uses them:
 * translation in row 3, and A·B applies A first.
 */
struct Matrix4 {
    float m[4][4] = {};

    /// All sixteen elements zero.
    constexpr Matrix4() = default;
    constexpr Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                      float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
    {
    }
    static constexpr Matrix4 identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
    static constexpr Matrix4 translation(const Vector3& t)
    {
        return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.x, t.y, t.z, 1};
    }
    static constexpr Matrix4 scaling(const Vector3& s)
    {
        return {s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1};
    }
    /// Left-handed perspective projection to clip z in [0, 1] (fovY in radians).
    static Matrix4 perspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
    /// Left-handed view matrix looking from eye at target.
    static Matrix4 lookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up);

    constexpr bool operator==(const Matrix4& o) const
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (m[r][c] != o.m[r][c]) return false;
        return true;
    }
    constexpr Matrix4 operator*(const Matrix4& o) const
    {
        Matrix4 p;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                p.m[r][c] = m[r][0] * o.m[0][c] + m[r][1] * o.m[1][c] + m[r][2] * o.m[2][c] + m[r][3] * o.m[3][c];
        return p;
    }

    void assignTransposed(const Matrix4& other);
    Matrix4 transposed() const;
    /// Every element times s.
    Matrix4 scaled(float s) const;
    float minor(int r0, int r1, int r2, int c0, int c1, int c2) const;
    Matrix4 adjoint() const;
    float determinant() const;
    /// Adjoint over the determinant. A singular matrix gives false and leaves out alone.
    bool inverse(Matrix4& out) const;
    /// Point (w = 1) times this matrix, divided by the resulting w.
    Vector3 transformCoord(const Vector3& p) const;
    /// Direction (w = 0) times the upper 3×3 block.
    Vector3 transformNormal(const Vector3& n) const;
};

inline Vector4 Vector4::operator*(const Matrix4& mat) const
{
    const float v[4] = {x, y, z, w};
    float r[4];
    for (int j = 0; j < 4; ++j) r[j] = v[0] * mat.m[0][j] + v[1] * mat.m[1][j] + v[2] * mat.m[2][j] + v[3] * mat.m[3][j];
    return {r[0], r[1], r[2], r[3]};
}

/// A plane (a, b, c, d); the signed distance of p is a·p.x + b·p.y + c·p.z + d.
struct Plane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(float a_, float b_, float c_, float d_) : a(a_), b(b_), c(c_), d(d_) {}
    /// The normal is normalised; d = −distance.
    Plane(Vector3 normal, float distance)
    {
        normal.normalize();
        a = normal.x;
        b = normal.y;
        c = normal.z;
        d = -distance;
    }
    constexpr float getDistance(const Vector3& p) const { return a * p.x + b * p.y + c * p.z + d; }
    constexpr Vector3 getNormal() const { return {a, b, c}; }
    /// Divides all four by the normal's length unless that is 0.
    void normalize()
    {
        const float len = FloatSqrt(a * a + b * b + c * c);
        if (len != 0.0f) {
            a /= len;
            b /= len;
            c /= len;
            d /= len;
        }
    }
};
