/** @file PhysicsMath.h Small vector and matrix helpers the collision and solver code share. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Phisics {

/// The largest finite float, the engine's "infinity" for distances and sentinels.
constexpr float kMaxFloat = 3.4028235e38f;

inline Vector3 vec3(float x, float y, float z) { return Vector3(x, y, z); }
inline Vector3 zeroVector() { return Vector3(0.0f, 0.0f, 0.0f); }
inline float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 cross(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline Vector3 neg(const Vector3& v) { return Vector3(-v.x, -v.y, -v.z); }
inline Vector3 add(const Vector3& a, const Vector3& b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3 sub(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3 scale(const Vector3& v, float s) { return Vector3(v.x * s, v.y * s, v.z * s); }
inline float lengthSq(const Vector3& v) { return dot(v, v); }
inline float length(const Vector3& v) { return std::sqrt(dot(v, v)); }
/// Component i (0 x, 1 y, 2 z).
inline float comp(const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
inline float& comp(Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
/// Divides by the length when it exceeds 1e-6; shorter vectors stay as they are.
inline Vector3 normalised(Vector3 v) {
    v.normalize();
    return v;
}

// Matrix3 is row-major; element [i][j] sits at index 3i + j.
inline float& el(Matrix3& m, int i, int j) { return m.m[i][j]; }
inline float el(const Matrix3& m, int i, int j) { return m.m[i][j]; }

inline Matrix3 identity3() {
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) el(r, i, j) = i == j ? 1.0f : 0.0f;
    return r;
}
inline Matrix3 zero3() {
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) el(r, i, j) = 0.0f;
    return r;
}
inline Matrix3 diagonal3(float a, float b, float c) {
    Matrix3 r = zero3();
    el(r, 0, 0) = a;
    el(r, 1, 1) = b;
    el(r, 2, 2) = c;
    return r;
}
/// Column j: the shape's local axis j in world coordinates.
inline Vector3 column(const Matrix3& m, int j) { return Vector3(el(m, 0, j), el(m, 1, j), el(m, 2, j)); }
/// M·v.
inline Vector3 mul(const Matrix3& m, const Vector3& v) {
    return Vector3(el(m, 0, 0) * v.x + el(m, 0, 1) * v.y + el(m, 0, 2) * v.z,
                   el(m, 1, 0) * v.x + el(m, 1, 1) * v.y + el(m, 1, 2) * v.z,
                   el(m, 2, 0) * v.x + el(m, 2, 1) * v.y + el(m, 2, 2) * v.z);
}
/// Mᵀ·v: a world vector expressed in the frame whose axes are M's columns.
inline Vector3 mulT(const Matrix3& m, const Vector3& v) {
    return Vector3(el(m, 0, 0) * v.x + el(m, 1, 0) * v.y + el(m, 2, 0) * v.z,
                   el(m, 0, 1) * v.x + el(m, 1, 1) * v.y + el(m, 2, 1) * v.z,
                   el(m, 0, 2) * v.x + el(m, 1, 2) * v.y + el(m, 2, 2) * v.z);
}
inline Matrix3 matMul(const Matrix3& a, const Matrix3& b) {
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            el(r, i, j) = el(a, i, 0) * el(b, 0, j) + el(a, i, 1) * el(b, 1, j) + el(a, i, 2) * el(b, 2, j);
    return r;
}
inline Matrix3 transpose(const Matrix3& a) {
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) el(r, i, j) = el(a, j, i);
    return r;
}
/// Adjugate divided by the determinant; a singular matrix is not guarded.
inline Matrix3 inverse(const Matrix3& a) {
    Matrix3 r;
    const float c00 = el(a, 1, 1) * el(a, 2, 2) - el(a, 1, 2) * el(a, 2, 1);
    const float c01 = el(a, 1, 2) * el(a, 2, 0) - el(a, 1, 0) * el(a, 2, 2);
    const float c02 = el(a, 1, 0) * el(a, 2, 1) - el(a, 1, 1) * el(a, 2, 0);
    const float det = el(a, 0, 0) * c00 + el(a, 0, 1) * c01 + el(a, 0, 2) * c02;
    const float inv = 1.0f / det;
    el(r, 0, 0) = c00 * inv;
    el(r, 1, 0) = c01 * inv;
    el(r, 2, 0) = c02 * inv;
    el(r, 0, 1) = (el(a, 0, 2) * el(a, 2, 1) - el(a, 0, 1) * el(a, 2, 2)) * inv;
    el(r, 1, 1) = (el(a, 0, 0) * el(a, 2, 2) - el(a, 0, 2) * el(a, 2, 0)) * inv;
    el(r, 2, 1) = (el(a, 0, 1) * el(a, 2, 0) - el(a, 0, 0) * el(a, 2, 1)) * inv;
    el(r, 0, 2) = (el(a, 0, 1) * el(a, 1, 2) - el(a, 0, 2) * el(a, 1, 1)) * inv;
    el(r, 1, 2) = (el(a, 0, 2) * el(a, 1, 0) - el(a, 0, 0) * el(a, 1, 2)) * inv;
    el(r, 2, 2) = (el(a, 0, 0) * el(a, 1, 1) - el(a, 0, 1) * el(a, 1, 0)) * inv;
    return r;
}
/// True when all nine entries are +0.0, compared bit for bit.
inline bool isBitwiseZero(const Matrix3& a) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const float f = el(a, i, j);
            std::uint32_t bits;
            std::memcpy(&bits, &f, 4);
            if (bits != 0) return false;
        }
    return true;
}
/// Rotation matrix of a unit quaternion (column-vector convention).
inline Matrix3 rotationOf(const Quaternion& q) {
    Matrix3 r;
    q.toRotationMatrix(r);
    return r;
}
/// Truncates towards zero like a cast, but clamps far-out and non-finite values instead of overflowing.
inline int truncInt(float f) {
    if (!(f > -1073741824.0f)) return -1073741824;
    if (!(f < 1073741824.0f)) return 1073741824;
    return static_cast<int>(f);
}
inline std::uint32_t floatBits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

}  // namespace Phisics
