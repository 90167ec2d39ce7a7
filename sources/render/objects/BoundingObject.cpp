/** @file BoundingObject.cpp Bounding volumes and the sphere's frustum test. */

#include "render/objects/BoundingObject.h"

#include <cmath>

#include "core/diag/LogStream.h"
#include "render/camera/Camera.h"

// Keeps a movable object's bounding volume and answers whether it may be seen or holds a point.
// The setters store a value, raise its changed flag and call update, which the concrete volume
// implements. The sphere derives its world radius from radius and scale on demand, so its update
// merely clears the flags.
void CBoundingObject::setVector(float x, float y, float z)
{
    vector = Vector3(x, y, z);
    vectorChanged = true;
    update();
}

void CBoundingObject::setScale(float s)
{
    // NaN fails every comparison, so the sign test alone would let it through.
    if (!std::isfinite(s) || s < 0.0f) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "CBoundingObject::setScale: expected a finite scale >= 0, got " << s << "; scale kept at " << scale;
        OCC::LogStream::endl(log);
        return;
    }
    scale = s;
    scaleChanged = true;
    update();
}

CBoundingSphere::CBoundingSphere(const Vector3& c, float s, float radius)
{
    centre = c;
    // Going through the setters applies their checks: a refused scale stays 1 and a refused radius
    // stays 0.
    setScale(s);
    setRadius(radius);
}

bool CBoundingSphere::update()
{
    scaleChanged = centreChanged = vectorChanged = false;
    return true;
}

bool CBoundingSphere::setRadius(float radius)
{
    if (!std::isfinite(radius) || radius < 0.0f) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "CBoundingSphere::setRadius: expected a finite radius >= 0, got " << radius << "; radius kept at "
            << m_radius;
        OCC::LogStream::endl(log);
        return false;
    }
    m_radius = radius;
    return true;
}

bool CBoundingSphere::isInFrustum(const CBaseCamera* camera)
{
    if (!camera) return false;
    // A centre that went non-finite elsewhere must not count as visible everywhere.
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z)) return false;
    return camera->getFrustum().isSphereVisible(centre, getWorldRadius());
}

bool CBoundingSphere::containsPoint(const Vector3& point) const
{
    const Vector3 d = point - centre;
    const float r = getWorldRadius();
    // Comparing squares avoids a root. Radius 2 with scale 1.5 gives r = 3, so a point 3 away
    // passes with 9 <= 9.
    return d.x * d.x + d.y * d.y + d.z * d.z <= r * r;
}
