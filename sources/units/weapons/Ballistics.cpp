#include "units/weapons/Ballistics.h"

#include <cmath>

float BallisticLaunchSpeed(const Vector3& start, const Vector3& target, const Vector3& direction)
{
    const float g = kShotGravity.length();
    const float c = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (!(c > 0.0f)) return -1.0f;
    const float t = direction.y / c;  // the tangent of the elevation
    const float dx = target.x - start.x, dz = target.z - start.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    // How far the target lies above the line of fire at its distance: a shot only falls below that line.
    const float e = (target.y - start.y) - d * t;
    if (!(e < 0.0f)) return -1.0f;
    return std::sqrt(-0.5f * d * d * g * (1.0f + t * t) / e);
}

Vector3 BallisticLaunchVelocity(const Vector3& from, const Vector3& to, float speed, float minAngle, float maxAngle)
{
    const float lo = minAngle - 0.01f, hi = maxAngle + 0.01f;
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float h = std::sqrt(dx * dx + dz * dz);
    if (!(speed > 0.0f) || !(h > 0.0f)) return Vector3::ZERO;
    const float g = kShotGravity.length();
    // The height at distance h is h·T + c·(1 + T²) for T the tangent of the elevation.
    const float c = -h * h * g / (2.0f * speed * speed);
    const float dy = to.y - from.y;
    const float D = h * h - 4.0f * c * (c - dy);
    if (!(D >= 0.0f)) return Vector3::ZERO;
    const float root = std::sqrt(D);
    const float flat = std::atan((root - h) / (2.0f * c));
    const float steep = std::atan((-h - root) / (2.0f * c));
    float theta;
    if (flat >= lo && flat <= hi)
        theta = flat;
    else if (steep >= lo && steep <= hi)
        theta = steep;
    else
        return Vector3::ZERO;
    // The horizontal unit vector towards the point, turned up by theta about (−d.z, 0, d.x).
    const float cx = dx / h, cz = dz / h;
    const float ct = std::cos(theta), st = std::sin(theta);
    return Vector3(cx * ct, st, cz * ct) * speed;
}
