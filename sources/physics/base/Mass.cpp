/*
 * Computes mass, centre and inertia records, and answers ray, exit-distance and overlap questions
 * about axis-aligned boxes. A record is cleared, filled, then rotated and translated into a shared
 * frame before being summed, because add combines tensors entry by entry. The box tests keep no
 * results between calls; only the pair search holds on to per-thread sorting buffers.
 */
#include "physics/base/Mass.h"

#include "physics/space/RadixSorter.h"

namespace Phisics {

namespace {
constexpr float kTwelfth = 0.083333336f;  // the single-precision value nearest 1/12
}

void Mass::setZero() {
    mass = 0.0f;
    centre = zeroVector();
    inertia = zero3();
}

// Leaves centre untouched, so the record should be cleared first. Sides 2, 4, 6 with mass 12 give
// the diagonal 52, 40, 20.
void Mass::setBox(float sx, float sy, float sz, float density, float totalMass) {
    mass = totalMass != 0.0f ? totalMass : sx * sy * sz * density;
    inertia = diagonal3((sy * sy + sz * sz) * mass * kTwelfth, (sx * sx + sz * sz) * mass * kTwelfth,
                        (sx * sx + sy * sy) * mass * kTwelfth);
}

// Removes the old centre's parallel-axis term and adds the new one, so the tensor stays about the
// origin. Mass 2 moved from the origin by (3, 0, 0) adds 0 to xx and 18 to yy and zz.
void Mass::translate(const Vector3& a) {
    const Vector3 c = centre;
    const Vector3 cn = Phisics::add(c, a);
    const float lc = lengthSq(c);
    const float ln = lengthSq(cn);
    for (int i = 0; i < 3; ++i) {
        el(inertia, i, i) += mass * (ln - comp(cn, i) * comp(cn, i) - lc + comp(c, i) * comp(c, i));
        for (int j = i + 1; j < 3; ++j)
            el(inertia, i, j) += -mass * (comp(cn, i) * comp(cn, j) - comp(c, i) * comp(c, j));
    }
    // Copy the upper triangle down so the tensor stays exactly symmetric.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < i; ++j) el(inertia, i, j) = el(inertia, j, i);
    centre = cn;
}

// Turns about the origin, not the centre of mass, so the centre moves too; swapping rotate and
// translate gives another result.
void Mass::rotate(const Matrix3& r) {
    inertia = matMul(matMul(r, inertia), transpose(r));
    centre = mul(r, centre);
}

void Mass::add(const Mass& o) {
    const float total = mass + o.mass;
    // Avoids dividing by zero; the record then stays unchanged.
    if (total == 0.0f) return;
    centre = scale(Phisics::add(scale(centre, mass), scale(o.centre, o.mass)), 1.0f / total);
    mass = total;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) el(inertia, i, j) += el(o.inertia, i, j);
}

// Per axis, picks the face plane the origin lies beyond; the largest t is where the last slab is
// entered. For a unit box at 0..1, origin (-1, 0.5, 0.5) and direction (2, 0, 0), t is 0.5 and the
// hit (0, 0.5, 0.5).
bool rayHitsAABB(const AABB& box, const Vector3& o, const Vector3& d, Vector3& hit) {
    bool inside = true;
    float t[3] = {-1.0f, -1.0f, -1.0f};
    float h[3] = {o.x, o.y, o.z};
    for (int i = 0; i < 3; ++i) {
        const float oi = comp(o, i);
        float candidate;
        if (oi < box.minOf(i))
            candidate = box.minOf(i);
        else if (oi > box.maxOf(i))
            candidate = box.maxOf(i);
        else
            continue;
        inside = false;
        h[i] = candidate;
        if (comp(d, i) != 0.0f) t[i] = (candidate - oi) / comp(d, i);
    }
    if (inside) {
        hit = o;
        return true;
    }
    int k = 0;
    if (t[1] > t[k]) k = 1;
    if (t[2] > t[k]) k = 2;
    // A negative largest t, including the -1 left for a parallel axis, means no plane is reached
    // going forward.
    if (std::signbit(t[k])) return false;
    for (int i = 0; i < 3; ++i) {
        if (i == k) continue;
        h[i] = comp(o, i) + t[k] * comp(d, i);
        if (h[i] < box.minOf(i) || h[i] > box.maxOf(i)) return false;
    }
    hit = Vector3(h[0], h[1], h[2]);
    return true;
}

// The result counts in lengths of d, and out is written only for a point inside. A zero component
// never limits it, thanks to kMaxFloat.
bool boxExitDistance(const Vector3& p, const Vector3& e, const Vector3& d, float& out) {
    for (int i = 0; i < 3; ++i)
        if (comp(p, i) > comp(e, i) || comp(p, i) < -comp(e, i)) return false;
    float t[3];
    for (int i = 0; i < 3; ++i) {
        const float di = comp(d, i);
        if (di > 0.0f)
            t[i] = (comp(e, i) - comp(p, i)) / di;
        else if (di < 0.0f)
            t[i] = (-comp(e, i) - comp(p, i)) / di;
        else
            t[i] = kMaxFloat;
    }
    float best = t[0];
    if (t[1] < best) best = t[1];
    if (t[2] < best) best = t[2];
    out = best;
    return true;
}

// Sweeps along x: boxes are visited by rising minX, and each scan ends at the first one starting
// beyond ba.maxX.
bool findOverlappingBoxPairs(const std::vector<AABB>& boxes, std::vector<int>& pairs) {
    if (boxes.empty()) return false;
    // Kept for the life of the program so repeated searches do not allocate.
    static thread_local std::vector<float> keys;
    static thread_local RadixSorter sorter;
    const int n = static_cast<int>(boxes.size());
    // The buffer only grows; entries past n are stale and stay out of the sort.
    if (static_cast<int>(keys.size()) < n + 1) keys.resize(n + 1);
    for (int i = 0; i < n; ++i) keys[i] = boxes[i].minX;
    keys[n] = kMaxFloat;
    sorter.sort(keys.data(), n + 1);
    const std::uint32_t* order = sorter.getIndices();
    bool any = false;
    int cursor = 0;
    for (int s = 0; s < n + 1; ++s) {
        const std::uint32_t a = order[s];
        if (a == static_cast<std::uint32_t>(n)) break;  // the sentinel sorts last
        const AABB& ba = boxes[a];
        while (cursor < n + 1 && keys[order[cursor]] < ba.minX) ++cursor;
        for (int t = cursor + 1; t < n + 1; ++t) {
            const std::uint32_t b = order[t];
            if (b == static_cast<std::uint32_t>(n) || !(keys[b] <= ba.maxX)) break;
            // With equal minX the cursor rests on the first such box, so the scan can meet the box
            // itself.
            if (b == a) continue;
            const AABB& bb = boxes[b];
            // Overlap in x already follows from the sort order and the break above.
            if (bb.minZ <= ba.maxZ && ba.minZ <= bb.maxZ && bb.minY <= ba.maxY && ba.minY <= bb.maxY) {
                pairs.push_back(static_cast<int>(a));
                pairs.push_back(static_cast<int>(b));
                any = true;
            }
        }
    }
    return any;
}

}  // namespace Phisics
