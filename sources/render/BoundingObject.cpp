/** @file BoundingObject.cpp Change bookkeeping of bounding volumes and the sphere's tests. */

#include "render/BoundingObject.h"

#include "render/Camera.h"

void CBoundingObject::setVector(float x, float y, float z)
{
    m_vector = Vector3(x, y, z);
    // The flag goes up before update runs, so a volume's override can tell which value moved;
    // nothing here lowers it again.
    vectorChanged = true;
    update();
}

void CBoundingObject::setScale(float scale)
{
    m_scale = scale;
    scaleChanged = true;
    update();
}

void CBoundingObject::setCentre(const Vector3& centre)
{
    m_centre = centre;
    centreChanged = true;
    update();
}

bool CBoundingSphere::isInFrustum(const CBaseCamera* camera) const
{
    if (!camera) return false;
    return camera->getFrustum().isSphereVisible(m_centre, m_radius);
}

bool CBoundingSphere::containsPoint(const Vector3& point) const
{
    // Squared lengths are compared, which saves the root: an offset of (3, 4, 0) gives 25 and
    // still counts as inside radius 5.
    const Vector3 d = point - m_centre;
    return d.x * d.x + d.y * d.y + d.z * d.z <= m_radius * m_radius;
}
