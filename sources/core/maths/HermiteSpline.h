/** @file HermiteSpline.h Cubic Hermite curve through control points with automatic tangents. */
#pragma once

#include <cstdint>
#include <vector>

#include "core/maths/Matrix.h"

/**
 * A curve through an ordered list of points with Catmull-Rom style tangents. A curve whose
 * last point equals its first exactly is closed and gets a smooth join. It can be sampled per
 * segment or over its whole parameter range and measures its segments for constant-speed motion.
 *
 * Owns: the points, tangents and segment lengths. Points closer than 0.01 to a neighbour are
 * refused, so no segment is degenerate.
 */
class HermiteSpline {
public:
    HermiteSpline();

    bool addPoint(const Vector3& p);
    /// Inserts p so that it gets this index; refused when it would lie within 0.01 of a neighbour.
    bool insertPoint(const Vector3& p, uint16_t index);
    bool removePoint(uint16_t index);
    /// Replaces a point; an index past the end is ignored.
    void updatePoint(uint16_t index, const Vector3& p);
    /// The point, or the zero vector for an index past the end.
    Vector3 getPoint(uint16_t index) const;
    uint16_t getNumPoints() const { return static_cast<uint16_t>(m_points.size()); }
    const Vector3& getTangent(uint16_t index) const { return m_tangents[index]; }
    /// Removes points and tangents and zeroes the total length (segment lengths stay).
    void clear();
    void setAutoCalculate(bool on) { m_autoCalculate = on; }
    void recalcTangents();

    /// The point at t on the segment from point fromIndex to the next (the last leads back to the first).
    Vector3 interpolate(uint16_t fromIndex, float t) const;
    /// The point at t over the whole curve; t is clamped to [0, 1].
    Vector3 interpolateGlobal(float t) const;
    /// Measures each segment by 0.001 steps (the end point is not sampled).
    void computeLengths();
    float getTotalLength() const { return m_totalLength; }
    const std::vector<float>& getSegmentLengths() const { return m_segmentLengths; }

private:
    float m_totalLength = 0.0f;
    std::vector<float> m_segmentLengths;
    bool m_autoCalculate = true;
    std::vector<Vector3> m_points;
    std::vector<Vector3> m_tangents;
    Matrix4 m_basis;
};
