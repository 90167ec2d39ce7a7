/** @file Quaternion.h Rotation quaternions stored (x, y, z, w): the vector part first. */
#pragma once

#include "core/maths/Vector.h"

struct Matrix3;
struct Matrix4;

/**
 * A rotation as a unit quaternion. It rotates v as q·v·q⁻¹; a ⊗ b applies b first.
 * The conversions to and from matrices use the column-vector rotation matrices of Matrix3.
 */
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static const Quaternion IDENTITY;  ///< (0, 0, 0, 1)
    static const Quaternion ZERO;      ///< (0, 0, 0, 0)

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    constexpr bool operator==(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr bool operator!=(const Quaternion& o) const { return !(*this == o); }
    constexpr Quaternion operator+(const Quaternion& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Quaternion operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    /// Hamilton product: (a * b) rotates by b first, then by a.
    constexpr Quaternion operator*(const Quaternion& b) const
    {
        return {w * b.x + x * b.w + y * b.z - z * b.y,
                w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x,
                w * b.w - x * b.x - y * b.y - z * b.z};
    }
    constexpr float dot(const Quaternion& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }

    /// w = cos(angle/2), (x, y, z) = axis·sin(angle/2); the axis must be a unit vector.
    void fromAngleAxis(float angle, const Vector3& axis);
    /// Angle in [0, 2π] and unit axis; angle 0 and axis (1, 0, 0) for a (near) identity.
    void toAngleAxis(float& angle, Vector3& axis) const;
    void fromRotationMatrix(const Matrix3& m);
    /// From the upper-left 3×3 block of a Matrix4.
    void fromMatrix4(const Matrix4& m);
    /// From three axes taken as the columns of a rotation matrix.
    void fromAxes(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis);
    void toRotationMatrix(Matrix3& m) const;
    /// The same rotation with zero translation and m[3][3] = 1.
    void toMatrix4(Matrix4& m) const;

    /// v rotated by this (unit) quaternion.
    constexpr Vector3 rotate(const Vector3& v) const
    {
        const Vector3 u(x, y, z);
        const Vector3 uv = u.crossProduct(v);
        const Vector3 uuv = u.crossProduct(uv);
        return v + uv * (2.0f * w) + uuv * 2.0f;
    }
    /// Conjugate over the squared norm; the zero quaternion for a zero quaternion.
    Quaternion inverse() const;
    /// Scales to unit length and returns the squared norm before. A zero quaternion stays zero.
    float normalize();
    /// From p (t = 0) to q (t = 1) along the shorter arc; the result is not normalised.
    static Quaternion slerp(const Quaternion& p, const Quaternion& q, float t);
};

inline constexpr Quaternion Quaternion::IDENTITY{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Quaternion Quaternion::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

/// The quaternion of fromAngleAxis in one process-wide result that the next call overwrites.
const Quaternion& MakeQuaternionFromAngleAxis(float angle, const Vector3& axis);
