/** @file HermiteSpline.cpp Tangents, sampling and segment lengths of the Hermite curve. */
#include "core/maths/HermiteSpline.h"

namespace {
// The comparisons are strict, so a point exactly this far from its neighbour is accepted.
constexpr float kMinPointSpacing = 0.01f;
}

// Row k holds the factors of one power of t, from cubed down to constant. The columns belong to
// the start point, end point, start tangent and end tangent, the order in which interpolate fills
// its geometry rows.
HermiteSpline::HermiteSpline()
    : m_basis(2, -2, 1, 1, -3, 3, -2, -1, 0, 0, 1, 0, 1, 0, 0, 0)
{
}

bool HermiteSpline::addPoint(const Vector3& p)
{
    // Only the last point is compared, so a curve can be closed by adding its first point again.
    if (!m_points.empty() && p.distance(m_points.back()) < kMinPointSpacing) return false;
    m_points.push_back(p);
    if (m_autoCalculate) recalcTangents();
    return true;
}

bool HermiteSpline::insertPoint(const Vector3& p, uint16_t index)
{
    const size_t n = m_points.size();
    // An index equal to the count is valid and appends. The two spacing checks below each skip the
    // neighbour that does not exist at an end.
    if (index > n) return false;
    if (index > 0 && p.distance(m_points[index - 1]) < kMinPointSpacing) return false;
    if (index < n && p.distance(m_points[index]) < kMinPointSpacing) return false;
    m_points.insert(m_points.begin() + index, p);
    if (m_autoCalculate) recalcTangents();
    return true;
}

bool HermiteSpline::removePoint(uint16_t index)
{
    if (index >= m_points.size()) return false;
    m_points.erase(m_points.begin() + index);
    // Tangents depend on both neighbours, so each edit rebuilds the whole list. With automatic
    // calculation off, the caller has to run recalcTangents after editing.
    if (m_autoCalculate) recalcTangents();
    return true;
}

void HermiteSpline::updatePoint(uint16_t index, const Vector3& p)
{
    if (index >= m_points.size()) return;
    m_points[index] = p;
    if (m_autoCalculate) recalcTangents();
}

Vector3 HermiteSpline::getPoint(uint16_t index) const
{
    return index < m_points.size() ? m_points[index] : Vector3::ZERO;
}

void HermiteSpline::clear()
{
    m_points.clear();
    m_tangents.clear();
    m_totalLength = 0.0f;
}

void HermiteSpline::recalcTangents()
{
    const size_t n = m_points.size();
    if (n < 2) return;
    // The comparison is exact, so an end point merely near the first leaves the curve open.
    const bool closed = m_points.front() == m_points.back();
    m_tangents.resize(n);
    // On a closed curve the first and last entries are the same place, so the neighbour before
    // point 0 is n - 2. Open ends use half of their only segment: for x values 0, 4, 10 the
    // tangents are 2, 5 and 3.
    m_tangents[0] = closed ? (m_points[1] - m_points[n - 2]) * 0.5f : (m_points[1] - m_points[0]) * 0.5f;
    for (size_t i = 1; i + 1 < n; ++i) m_tangents[i] = (m_points[i + 1] - m_points[i - 1]) * 0.5f;
    m_tangents[n - 1] = closed ? m_tangents[0] : (m_points[n - 1] - m_points[n - 2]) * 0.5f;
}

Vector3 HermiteSpline::interpolate(uint16_t fromIndex, float t) const
{
    const size_t n = m_points.size();
    if (n == 0 || fromIndex >= n) return Vector3::ZERO;
    const size_t i = fromIndex;
    const size_t j = (i + 1 == n) ? 0 : i + 1;
    // Both ends return the stored points exactly, and do so even before tangents exist. A single
    // point wraps to itself and is returned for any t.
    if (i == j || t <= 0.0f) return m_points[i];
    if (t >= 1.0f) return m_points[j];
    if (m_tangents.size() < n) return m_points[i];  // tangents not computed yet
    const float t2 = t * t;
    const Vector4 powers(t2 * t, t2, t, 1.0f);
    // The weights apply to start, end, start tangent and end tangent. At t = 0.5 they are 0.5,
    // 0.5, 0.125 and -0.125.
    const Vector4 weights = powers * m_basis;
    const Vector3& pi = m_points[i];
    const Vector3& pj = m_points[j];
    const Vector3& ti = m_tangents[i];
    const Vector3& tj = m_tangents[j];
    const Matrix4 geometry(pi.x, pi.y, pi.z, 1, pj.x, pj.y, pj.z, 1, ti.x, ti.y, ti.z, 1, tj.x, tj.y, tj.z, 1);
    const Vector4 r = weights * geometry;
    return {r.x, r.y, r.z};
}

Vector3 HermiteSpline::interpolateGlobal(float t) const
{
    // Past the end the segment index would run back to the first point or off the curve.
    if (!(t > 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    const unsigned segments = static_cast<unsigned>(m_points.size()) - 1u;
    if (m_points.empty()) return Vector3::ZERO;
    // Each segment gets an equal share of t whatever its length. With five points t = 0.625 gives
    // s = 2.5, the middle of segment 2; t = 1 gives index 4 with remainder 0, which interpolate
    // answers with the last point.
    const float s = t * static_cast<float>(segments);
    const unsigned index = static_cast<unsigned>(s);
    return interpolate(static_cast<uint16_t>(index), s - static_cast<float>(index));
}

void HermiteSpline::computeLengths()
{
    // Results are rebuilt from nothing, so repeated calls do not add up. Editing points does not
    // refresh them.
    m_segmentLengths.clear();
    m_totalLength = 0.0f;
    const size_t n = m_points.size();
    if (n < 2) return;
    for (size_t i = 0; i + 1 < n; ++i) {
        const auto seg = static_cast<uint16_t>(i);
        Vector3 previous = interpolate(seg, 0.0f);
        float length = 0.0f;
        // The length is a sum of short straight chords. The first sample repeats the start point
        // and adds 0.
        for (float t = 0.0f; t < 1.0f; t += 0.001f) {
            const Vector3 p = interpolate(seg, t);
            length += p.distance(previous);
            previous = p;
        }
        m_segmentLengths.push_back(length);
        m_totalLength += length;
    }
}
