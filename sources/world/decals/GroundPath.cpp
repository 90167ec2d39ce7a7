/** @file GroundPath.cpp Laying a route's points on the ground. */
#include "world/decals/GroundPath.h"

#include "core/diag/Profiler.h"

#include <cmath>

SLPathRO::SLPathRO(CSceneManager* scene, GroundQuery query) : CSLRadiusRO(scene), ground(std::move(query)) {}

void SLPathRO::setPath(float size, float firstSize, float step, const Vector3& start, const std::vector<Vector3>& route,
                       const std::string& texture)
{
    DecalVertexList points;
    points.reserve(200 * 6);
    // No name keeps the picture it has: a path no one sees needs none.
    if (!texture.empty()) setTexture(texture);
    spacing = step;
    Vector3 from = start;
    for (const Vector3& to : route) {
        Vector3 direction = to - from;
        const float length = direction.length();
        if (length > 1e-6f) direction = direction * (1.0f / length);
        // No points for a spacing that is not a positive number: the leg would never end.
        const int n = step > 0.0f && std::isfinite(length / step) ? int(length / step) : 0;
        for (int i = 0; i < n; ++i) {
            const Vector3 p = from + direction * (step * float(i));
            float h = -1.0f;
            if (!ground || !ground(Vector3(p.x, 500.0f, p.z), h)) h = -1.0f;
            const float half = (points.empty() ? firstSize : size) * 0.5f;
            const float y = h + 3.0f;
            static const float corners[6][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0},
                                                {1, 1, 1, 0},   {1, -1, 1, 1}, {-1, -1, 0, 1}};
            for (const auto& c : corners) {
                DecalVertex v;
                v.position = Vector3(p.x + c[0] * half, y, p.z + c[1] * half);
                v.normal = Vector3(0, 1, 0);
                v.colour = 0xFFFFFFFFu;
                v.u = c[2];
                v.v = c[3];
                points.push_back(v);
            }
        }
        from = to;
    }
    replaceVertices(std::move(points));
    passed = 0;
    applyDrawnRange();
}

void SLPathRO::setLine(float size, float firstSize, float step, const Vector3& start, const Vector3& end, const std::string& texture)
{
    setPath(size, firstSize, step, start, {end}, texture);
}

void SLPathRO::clear()
{
    replaceVertices({});
    spacing = 0.0f;
    passed = 0;
}

void SLPathRO::UpdatePoints(const Vector3& mover)
{
    // Only the points still ahead are looked at: the first of them (all before the first call) on.
    // Looking at the points behind instead would stop the route from ever shortening once the
    // mover stood on its first point.
    const size_t n = pointCount();
    for (size_t i = passed ? n - passed : 0; i < n; ++i) {
        const Vector3 c = pointCentre(i);
        if (std::hypot(mover.x - c.x, mover.z - c.z) < spacing * 0.5f) {
            passed = n - i;
            break;
        }
    }
    applyDrawnRange();
}

void SLPathRO::setShowRemaining(bool on)
{
    showRemaining = on;
    applyDrawnRange();
}

void SLPathRO::Render(rend::SemanticEffect* effect)
{
    PROFILE_SCOPE("SLPathRO::Render");
    CSLRadiusRO::Render(effect);
}

size_t SLPathRO::drawnCount() const { return showRemaining ? passed : pointCount() - passed; }

void SLPathRO::applyDrawnRange()
{
    const size_t n = pointCount();
    if (showRemaining) setDrawnQuads(n - passed, passed);
    else setDrawnQuads(0, n - passed);
}

Vector3 SLPathRO::pointCentre(size_t i) const
{
    const DecalVertexList& v = vertices();
    if (i * 6 + 5 >= v.size()) return Vector3::ZERO;
    const DecalVertex* q = &v[i * 6];
    return Vector3((q[0].position.x + q[1].position.x + q[2].position.x + q[4].position.x) * 0.25f, q[0].position.y,
                   (q[0].position.z + q[1].position.z + q[2].position.z + q[4].position.z) * 0.25f);
}
