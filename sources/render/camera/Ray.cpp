#include "render/camera/Ray.h"

#include <cmath>

bool CRay::intersectPlane(const CRay& ray, const Plane& plane, float& t)
{
    const Vector3 n = plane.getNormal();
    const float g = n.dotProduct(ray.direction);
    // 2^-23: below float precision the crossing point would be noise.
    if (std::fabs(g) < 1.1920929e-7f) {
        t = 0.0f;
        return false;
    }
    t = -(n.dotProduct(ray.origin) + plane.d) / g;
    return t >= 0.0f;
}
