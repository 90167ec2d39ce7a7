/** @file BoundingObject.h The bounding volumes that movable render objects own for their frustum tests. */
#pragma once

#include <cstdint>

#include "core/maths/Vector.h"

class CBaseCamera;

/**
 * A bounding volume around a movable object: a centre, a second vector whose meaning belongs
 * to the concrete volume, a scale, and flags that tell the volume which of them changed since
 * its last update. Setters flag and call update, so a volume is always current after a set.
 *
 * Owned by the CMovableObject it is attached to.
 */
class CBoundingObject {
public:
    /// Brings derived values up to date after a change; false when the volume is unusable.
    virtual bool update() = 0;
    virtual ~CBoundingObject() = default;
    virtual void setVector(float x, float y, float z);
    virtual void setScale(float scale);
    /// True when some part of the volume may be seen through the camera.
    virtual bool isInFrustum(const CBaseCamera* camera) = 0;
    /// True when the point lies inside the volume or on its surface.
    virtual bool containsPoint(const Vector3& point) const = 0;

    /// The owner moves the centre directly, flags centreChanged and calls update.
    void setCentre(const Vector3& c)
    {
        centre = c;
        centreChanged = true;
    }

    Vector3 centre{0.0f, 0.0f, 0.0f};
    Vector3 vector{0.0f, 0.0f, 0.0f};
    float scale = 1.0f;
    uint32_t value = 0;  ///< free for the concrete volume
    bool scaleChanged = false;
    bool centreChanged = false;
    bool vectorChanged = false;
};

/**
 * A sphere of the given radius (times the scale) around the centre. A radius that is not a
 * finite number ≥ 0 is refused with an ERROR and the previous one kept, so a bad mesh bound
 * cannot spread NaN into the visibility tests.
 */
class CBoundingSphere : public CBoundingObject {
public:
    CBoundingSphere() = default;
    CBoundingSphere(const Vector3& centre, float scale, float radius);

    bool update() override;
    bool isInFrustum(const CBaseCamera* camera) override;
    /// Distance from the centre at most the radius (times the scale).
    bool containsPoint(const Vector3& point) const override;

    /// False (radius unchanged, ERROR logged) for a negative or non-finite radius.
    bool setRadius(float radius);
    float getRadius() const { return m_radius; }
    /// Radius times scale; what the frustum test uses.
    float getWorldRadius() const { return m_radius * scale; }

    bool flag = false;  ///< free for the owner

private:
    float m_radius = 0.0f;
};
