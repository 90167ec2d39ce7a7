/** @file BoundingObject.h Bounding volumes that movable objects own for their visibility tests. */
#pragma once

#include "core/Vector.h"

#include <cstdint>

class CBaseCamera;

/**
 * A bounding volume: a centre, a second vector and a scale, with a change flag for each so
 * the concrete volume's update knows what moved. Owned by the object it bounds.
 */
class CBoundingObject {
public:
    CBoundingObject() = default;
    CBoundingObject(const Vector3& centre, float scale) : m_centre(centre), m_scale(scale) {}
    CBoundingObject(const CBoundingObject&) = default;
    CBoundingObject& operator=(const CBoundingObject&) = default;

    /// Brings derived values up to date after a change; true when the volume is usable.
    virtual bool update() = 0;
    virtual ~CBoundingObject() = default;
    virtual void setVector(float x, float y, float z);
    virtual void setScale(float scale);
    /// Whether the volume may be seen by the camera (false for none).
    virtual bool isInFrustum(const CBaseCamera* camera) const = 0;
    virtual bool containsPoint(const Vector3& point) const = 0;

    /// Moves the volume: stores the centre, sets its change flag and runs update.
    void setCentre(const Vector3& centre);

    const Vector3& getCentre() const { return m_centre; }
    const Vector3& getVector() const { return m_vector; }
    float getScale() const { return m_scale; }

    bool scaleChanged = false;
    bool centreChanged = false;
    bool vectorChanged = false;

protected:
    Vector3 m_centre;
    Vector3 m_vector;
    float m_scale = 1.0f;
    int32_t m_value = 0;
};

/** A sphere: the centre of the bounding object and a radius. */
class CBoundingSphere : public CBoundingObject {
public:
    CBoundingSphere() = default;
    CBoundingSphere(const Vector3& centre, float radius, float scale = 1.0f)
        : CBoundingObject(centre, scale), m_radius(radius) {}

    bool update() override { return true; }
    /// The camera's frustum test of (centre, radius); false for no camera.
    bool isInFrustum(const CBaseCamera* camera) const override;
    /// Distance from the centre at most the radius.
    bool containsPoint(const Vector3& point) const override;

    float getRadius() const { return m_radius; }
    void setRadius(float radius) { m_radius = radius; }
    void set(const Vector3& centre, float radius)
    {
        m_centre = centre;
        m_radius = radius;
    }

    bool flag = false;

private:
    float m_radius = 0.0f;
};
