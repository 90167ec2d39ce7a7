/** @file Vector.h Two-, three- and four-component single-precision vectors. */
#pragma once

#include <iosfwd>

#include "core/maths/MathUtil.h"

struct Quaternion;
struct Matrix4;

/// A 2-D vector (x, y).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

    float length() const { return FloatSqrt(x * x + y * y); }
    /// Angle from +x toward +y in (−π, π]; 0 for a vector of length 1e-6 or less.
    float angle() const;
};

/**
 * Position or direction in the game world (left-handed, y up). Comparison is exact; the
 * tolerance-based operations name their thresholds.
 */
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static const Vector3 ZERO;    ///< (0, 0, 0)
    static const Vector3 UNIT_X;  ///< (1, 0, 0)
    static const Vector3 UNIT_Y;  ///< (0, 1, 0)
    static const Vector3 UNIT_Z;  ///< (0, 0, 1)

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }

    constexpr float dotProduct(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vector3 crossProduct(const Vector3& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    constexpr float squaredLength() const { return x * x + y * y + z * z; }
    float length() const { return FloatSqrt(squaredLength()); }
    float distance(const Vector3& o) const { return (*this - o).length(); }
    constexpr Vector3 copy() const { return *this; }

    /// Divides by the length when it exceeds 1e-6; returns the length before, in both cases.
    float normalize()
    {
        const float len = length();
        if (len > 1e-6f) {
            x /= len;
            y /= len;
            z /= len;
        }
        return len;
    }
    float normalizeSelf() { return normalize(); }
    Vector3 normalizedCopy() const
    {
        Vector3 v = *this;
        v.normalize();
        return v;
    }

    /// this × (1,0,0), or this × (0,1,0) when the first is (nearly) zero; not normalised.
    Vector3 perpendicular() const;
    /// Angle between the two directions in [0, π]; 0 when either is (nearly) zero.
    float angleBetween(const Vector3& other) const;
    /// Angle of the xz projection from +z toward +x, in (−π, π]; 0 for a vertical vector.
    float headingAngle() const;
    /// Turns the vector about the y axis in place.
    void rotateAroundY(float angle);
    /// Shortest-arc rotation onto dest; exactly opposite inputs give the identity (use the safe form).
    Quaternion getRotationTo(const Vector3& dest) const;
    /// Shortest-arc rotation that also handles opposite directions, via a perpendicular.
    Quaternion getRotationToSafe(const Vector3& dest) const;
    /// This direction turned by angle about a randomly turned axis perpendicular to it.
    Vector3 randomDeviant(float angle, Vector3 up = Vector3(0.0f, 0.0f, 0.0f)) const;
};

/// No component is infinite or NaN: read positions pass this before they are used.
bool isFinite(const Vector3& v);

inline constexpr Vector3 Vector3::ZERO{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::UNIT_X{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::UNIT_Y{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::UNIT_Z{0.0f, 0.0f, 1.0f};

constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

/// Writes "V3{x, y, z}" with the stream's current float format.
std::ostream& operator<<(std::ostream& out, const Vector3& v);

/// A row vector (x, y, z, w) for products with Matrix4 (v' = v·M).
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    constexpr bool operator==(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

    /// Row vector times matrix: result j = Σk v[k]·m[k][j] (defined in Matrix.h).
    Vector4 operator*(const Matrix4& m) const;
};
