/** @file Vector.cpp The vector operations that need trigonometry, quaternions or the random table. */
#include "core/maths/Vector.h"

#include <cmath>
#include <ostream>

#include "core/maths/Quaternion.h"
#include "core/maths/RandomTable.h"

// Converts between directions, angles and rotations. An arc cosine loses the side a vector lies
// on, so the sign of another component restores it. The rotations build on each other: the safe
// one chains two plain arcs through a perpendicular, and the random one first rolls its axis by a
// table draw.
bool isFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Vector2::angle() const
{
    const float len = length();
    if (len <= 1e-6f) return 0.0f;
    const float a = SafeAcos(x / len);
    return y < 0.0f ? -a : a;
}

Vector3 Vector3::perpendicular() const
{
    Vector3 p = crossProduct(UNIT_X);
    // The product with x vanishes for a vector along x: (2, 0, 0) falls through to y and gives (0,
    // 0, 2).
    if (p.squaredLength() < 1e-12f) p = crossProduct(UNIT_Y);
    return p;
}

float Vector3::angleBetween(const Vector3& other) const
{
    Vector3 a = *this;
    Vector3 b = other;
    if (a.normalize() <= 1e-6f || b.normalize() <= 1e-6f) return 0.0f;
    float d = a.dotProduct(b);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    SetClampedFloat(d, -1.0f, 1.0f, d);
    return std::acos(d);
}

float Vector3::headingAngle() const
{
    const float len = FloatSqrt(x * x + z * z);
    if (len <= 1e-6f) return 0.0f;
    const float a = SafeAcos(z / len);
    return x < 0.0f ? -a : a;
}

void Vector3::rotateAroundY(float angle)
{
    const float c = FloatCos(angle);
    const float s = FloatSin(angle);
    // Both results need the old x and z, hence the temporaries; a positive angle turns +z toward
    // +x, as headingAngle counts.
    const float nx = x * c + z * s;
    const float nz = z * c - x * s;
    x = nx;
    z = nz;
}

Quaternion Vector3::getRotationTo(const Vector3& dest) const
{
    if (dest.x == -x && dest.y == -y && dest.z == -z) return Quaternion::IDENTITY;
    const Vector3 a = normalizedCopy();
    const Vector3 b = dest.normalizedCopy();
    const Vector3 c = a.crossProduct(b);
    const float d = a.dotProduct(b);
    // s is 2·cos(θ/2) and c has length sin θ, so c / s has length sin(θ/2); at 90° s is √2 and the
    // last component 0.707.
    const float s = FloatSqrt(2.0f * (1.0f + d));
    return {c.x / s, c.y / s, c.z / s, s / 2.0f};
}

Quaternion Vector3::getRotationToSafe(const Vector3& dest) const
{
    const Vector3 a = normalizedCopy();
    const Vector3 b = dest.normalizedCopy();
    if (a.dotProduct(b) > -0.7f) return a.getRotationTo(b);
    // Near-opposite directions: go through a perpendicular so no single arc turns by 180°.
    const Vector3 p = perpendicular();
    const Quaternion toDest = p.getRotationTo(b);
    const Quaternion toPerp = a.getRotationTo(p);
    return toDest * toPerp;
}

Vector3 Vector3::randomDeviant(float angle, Vector3 up) const
{
    if (up == ZERO) up = perpendicular();
    Quaternion q;
    q.fromAngleAxis(RandomTable::nextFloat() * 4.0f * Maths::Pi - 2.0f * Maths::Pi, *this);
    const Vector3 turnedUp = q.rotate(up);
    q.fromAngleAxis(angle, turnedUp);
    return q.rotate(*this);
}

std::ostream& operator<<(std::ostream& out, const Vector3& v)
{
    return out << "V3{" << v.x << ", " << v.y << ", " << v.z << "}";
}
