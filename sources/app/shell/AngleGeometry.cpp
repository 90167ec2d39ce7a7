/** @file AngleGeometry.cpp Angle wrapping, yaw and pitch, Euler conversions, colour packing and ground-plane tests. */
#include "app/shell/AngleGeometry.h"

#include <cmath>

namespace shellmath {

namespace {

// Below this size the wrapping subtracts 2π step by step, as it always has, so ordinary angles keep
// their exact float results; above it one remainder step does the work the loop could never finish.
constexpr float kStepwiseWrapLimit = 64.0f * kTwoPi;

} // namespace

float NormalizeAngle(float& angle)
{
    float a = angle;
    if (!std::isfinite(a)) {
        a = 0.0f;
    } else if (std::fabs(a - kTwoPi) < 0.001f) {
        a = 0.0f;
    } else {
        if (std::fabs(a) > kStepwiseWrapLimit) a = std::fmod(a, kTwoPi);
        while (a < 0.0f) a += kTwoPi;
        while (a > kTwoPi) a -= kTwoPi;
    }
    angle = a;
    return a;
}

void AngleDifferences(float a, float b, float& aMinusB, float& bMinusA)
{
    if (a < b) {
        bMinusA = b - a;
        aMinusB = a + kTwoPi - b;
    } else if (a > b) {
        aMinusB = a - b;
        bMinusA = b + kTwoPi - a;
    }
}

float GetYawFromDirection(const Vector3& direction)
{
    Vector3 w(direction.x, 0.0f, direction.z);
    w.normalize();
    float angle;
    if (w == Vector3::ZERO || w == Vector3(0.0f, 0.0f, -1.0f)) {
        angle = 0.0f;
    } else if (w == Vector3(0.0f, 0.0f, 1.0f)) {
        angle = kPi;
    } else {
        // acos of a rounded component may see a value just past ±1.
        const float r = std::acos(std::fmax(-1.0f, std::fmin(1.0f, -w.z)));
        angle = w.x > 0.0f ? -r : r;
    }
    return NormalizeAngle(angle);
}

float GetPitchFromDirection(const Vector3& direction)
{
    const Vector3 w(0.0f, direction.y, direction.z);
    float angle;
    if (w == Vector3::ZERO)
        angle = 0.0f;
    else if (w == Vector3(0.0f, 0.0f, 1.0f))
        angle = kHalfPi;
    else if (w == Vector3(0.0f, 0.0f, -1.0f))
        angle = kPi;
    else
        angle = kHalfPi - std::acos(std::fmax(-1.0f, std::fmin(1.0f, direction.z)));
    return NormalizeAngle(angle);
}

EulerAngles AxisAngleToEuler(double x, double y, double z, double angle)
{
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    const double t = 1.0 - c;
    const double test = x * y * t + z * s;
    EulerAngles e;
    if (test > 0.998) {
        e.heading = float(2.0 * std::atan2(x * std::sin(angle / 2.0), std::cos(angle / 2.0)));
        e.attitude = kHalfPi;
    } else if (test < -0.998) {
        e.heading = float(-2.0 * std::atan2(x * std::sin(angle / 2.0), std::cos(angle / 2.0)));
        e.attitude = -kHalfPi;
    } else {
        e.bank = float(std::atan2(s * x - z * t * y, 1.0 - t * (x * x + z * z)));
        e.heading = float(std::atan2(s * y - z * t * x, 1.0 - t * (y * y + z * z)));
        e.attitude = float(std::asin(test));
    }
    return e;
}

EulerAngles QuaternionToEuler(float x, float y, float z, float w)
{
    const float test = x * y + z * w;
    EulerAngles e;
    if (test > 0.499f) {
        e.heading = 2.0f * std::atan2(x, w);
        e.attitude = kHalfPi;
    } else if (test < -0.499f) {
        e.heading = -2.0f * std::atan2(x, w);
        e.attitude = -kHalfPi;
    } else {
        e.bank = std::atan2(2.0f * w * x - 2.0f * z * y, 1.0f - 2.0f * x * x - 2.0f * z * z);
        e.heading = std::atan2(2.0f * w * y - 2.0f * z * x, 1.0f - 2.0f * y * y - 2.0f * z * z);
        e.attitude = std::asin(2.0f * test);
    }
    return e;
}

namespace {

uint32_t packChannelByte(float channel)
{
    const float scaled = channel <= 1.0f ? channel * 255.0f : channel;
    // Truncation toward zero; anything that would not land in 0..255 (NaN too) is full intensity.
    if (!(scaled > -1.0f && scaled < 256.0f)) return 255u;
    return uint32_t(int(scaled));
}

} // namespace

uint32_t PackColourARGB(float red, float green, float blue, float alpha)
{
    return packChannelByte(alpha) << 24 | packChannelByte(red) << 16 | packChannelByte(green) << 8 |
           packChannelByte(blue);
}

bool SegmentIntersection2D(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d, Vector2& out)
{
    const float det = (c.x - d.x) * (b.y - a.y) - (b.x - a.x) * (c.y - d.y);
    if (std::fabs(det) <= 0.001f) return false;
    const float s = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / det;
    const float t = ((c.y - a.y) * (c.x - d.x) - (c.x - a.x) * (c.y - d.y)) / det;
    auto inUnitRange = [](float v) { return v >= -0.001f && v <= 1.001f; };
    if (!inUnitRange(s) || !inUnitRange(t)) return false;
    out.x = a.x + t * (b.x - a.x);
    out.y = a.y + t * (b.y - a.y);
    return true;
}

float DistanceToLine2D(const Vector2& p, const Vector2& a, const Vector2& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length < 0.0001f) return 0.0f;
    return std::fabs(b.y * a.x - a.y * b.x + (b.x - a.x) * p.y + (a.y - b.y) * p.x) / length;
}

bool IsPointInPolygonXZ(const Vector3& point, const std::vector<Vector3>& polygon)
{
    constexpr float eps = 1e-6f;
    const size_t n = polygon.size();
    int crossings = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p0 = polygon[i];
        const Vector3& p1 = polygon[(i + 1) % n];
        if (point.x > p0.x && point.x > p1.x) continue;
        if (std::fabs(p0.z - p1.z) < eps) continue;
        if (point.z < p0.z && point.z < p1.z) continue;
        if (point.z > p0.z && point.z > p1.z) continue;
        const Vector3& upper = p0.z > p1.z ? p0 : p1;
        const float lower = std::fmin(p0.z, p1.z);
        // A vertex at the point's level counts once: for the edge whose upper end it is, and only
        // when it lies on the side the crossings are counted on (else a vertex to the left would count).
        if (std::fabs(point.z - upper.z) < eps) {
            if (upper.x >= point.x) ++crossings;
            continue;
        }
        if (std::fabs(point.z - lower) < eps) continue;
        const float crossX = p0.x + (p1.x - p0.x) * (point.z - p0.z) / (p1.z - p0.z);
        if (crossX >= point.x) ++crossings;
    }
    return crossings % 2 == 1;
}

bool CollectPathPointsNear(const std::vector<Vector3>& path, const std::vector<Vector3>& probes,
                           std::vector<Vector3>& out, float radius, bool withNeighbours)
{
    out.clear();
    const size_t n = path.size();
    std::vector<size_t> near;
    for (size_t k = 0; k < n; ++k) {
        for (const Vector3& probe : probes) {
            if (path[k].distance(probe) < radius) {
                near.push_back(k);
                break;
            }
        }
    }
    for (size_t k : near) {
        if (withNeighbours && out.empty()) {
            // The first and last points of a closed path are one point: before the first comes n − 2.
            if (k > 0)
                out.push_back(path[k - 1]);
            else if (n >= 2)
                out.push_back(path[n - 2]);
        }
        out.push_back(path[k]);
    }
    if (withNeighbours && !near.empty()) {
        const size_t last = near.back();
        const size_t next = last == n - 1 ? 1 : last + 1;
        if (next < n) out.push_back(path[next]);
    }
    return !out.empty();
}

} // namespace shellmath
