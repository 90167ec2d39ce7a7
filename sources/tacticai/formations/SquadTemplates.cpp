/** @file SquadTemplates.cpp The seven squad templates. */
#include "tacticai/formations/SquadTemplates.h"

#include "core/maths/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the fixed table of squad templates and reads unit places from it. buildTemplates() pairs
// each list of offsets with the order for mirrored squads, and makeTemplate() adds the bounds that
// the formation layout takes as the squad's footprint. A template is known by its position in the
// table, so the sequence of the push_back calls must stay.
SquadTemplate makeTemplate(std::vector<Vector3> offsets, std::vector<int> order)
{
    SquadTemplate t;
    t.offsets = std::move(offsets);
    t.order = std::move(order);
    if (!t.offsets.empty()) {
        t.minX = t.maxX = t.offsets[0].x;
        t.minY = t.maxY = t.offsets[0].y;
        t.minZ = t.maxZ = t.offsets[0].z;
        for (const Vector3& o : t.offsets) {
            t.minX = std::min(t.minX, o.x), t.maxX = std::max(t.maxX, o.x);
            t.minY = std::min(t.minY, o.y), t.maxY = std::max(t.maxY, o.y);
            t.minZ = std::min(t.minZ, o.z), t.maxZ = std::max(t.maxZ, o.z);
        }
    }
    return t;
}

std::vector<Vector3> xz(std::initializer_list<std::pair<float, float>> points)
{
    std::vector<Vector3> out;
    for (const auto& [x, z] : points) out.push_back(Vector3(x, 0, z));
    return out;
}

std::vector<int> upTo(int n)
{
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    return order;
}

std::vector<SquadTemplate> buildTemplates()
{
    std::vector<SquadTemplate> all;
    all.push_back(makeTemplate(xz({{0, 0}, {-30, -30}, {-10, -30}, {10, -30}, {30, -30}, {-30, 0}, {30, 0}, {-30, 30}, {0, 30}, {30, 30}}),
                               {0, 6, 9, 8, 7, 4, 5, 3, 2, 1}));
    // The order swaps each pair at −x and x: unit 1 stands at (−30, 30), mirrored at offsets[2],
    // (30, 30).
    all.push_back(makeTemplate(xz({{0, 0}, {-30, 30}, {30, 30}, {0, 30}, {-60, 30}, {60, 30}, {-90, 0}, {90, 0}, {-120, -30}, {120, -30}}),
                               {0, 2, 1, 3, 5, 4, 7, 6, 9, 8}));
    std::vector<Vector3> ring = xz({{0, 0}});
    for (int k = 0; k < 9; ++k) {
        const float a = k * 2 * Maths::Pi / 9;
        ring.push_back(Vector3(70 * std::cos(a), 0, 70 * std::sin(a)));
    }
    all.push_back(makeTemplate(ring, {}));
    // The sixth place of this column is ahead, (30, +60), not behind as the others.
    all.push_back(makeTemplate(xz({{0, 0}, {30, 0}, {0, -30}, {30, -30}, {0, -60}, {30, 60}, {0, -90}, {30, -90}, {0, -120}, {30, -120}, {0, 0}, {0, 0}}),
                               upTo(10)));
    std::vector<Vector3> fan;
    // Pairs in rows 30 apart that widen to the rear, k / 2 being a whole division: k = 0 and 1
    // stand at x −15 and 19, z 0; k = 2 and 3 at x −23 and 27, z −30.
    for (int k = 0; k < 10; ++k) fan.push_back(Vector3(((k % 2) - 0.5f) * (8 * k + 30), 0, -(k / 2) * 30.0f));
    all.push_back(makeTemplate(fan, {}));
    all.push_back(makeTemplate(xz({{0, 0}, {0, -30}, {0, -60}, {30, -30}, {60, -30}, {60, 0}, {60, -60}, {120, 0}, {120, -30}, {120, -60}}),
                               upTo(10)));
    all.push_back(makeTemplate(xz({{0, 0}, {10, -30}, {10, 30}, {-10, -60}, {-10, 60}, {10, 90}}), upTo(6)));
    return all;
}

}  // namespace

int SquadTemplate::placeCount(bool mirrored) const
{
    // An empty order gives a mirrored squad 0 places; the column's twelve offsets are cut to 10.
    return static_cast<int>(std::min<size_t>(10, mirrored ? order.size() : offsets.size()));
}

Vector3 SquadTemplate::offsetOf(int j, bool mirrored) const
{
    if (mirrored) {
        // j must be below placeCount(mirrored): the index read from the order is checked here, j
        // itself is not.
        const int k = order[j];
        return k >= 0 && k < static_cast<int>(offsets.size()) ? offsets[k] : Vector3(0, 0, 0);
    }
    return offsets[j];
}

const std::vector<SquadTemplate>& GetSquadTemplates()
{
    // Not changed after the first call, so pointers into the table stay valid.
    static const std::vector<SquadTemplate> templates = buildTemplates();
    return templates;
}
