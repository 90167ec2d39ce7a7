// Narrow-phase pair routines, the float radix sorter and the cost of building a space's pools.
#include "SideBySide.h"
#include "physics/shapes/Box.h"
#include "physics/space/RadixSorter.h"
#include "physics/space/Space.h"
#include "physics/shapes/Terrain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

using namespace Phisics;

namespace {

// Angles are drawn in x, y, z order from [0, 2π) and combined as Rz · Ry · Rx, so the turn about x
// acts first on a column vector. The product is orthonormal up to rounding, which lets axisOf use
// its columns as unit axes. Each call takes three draws and so shifts whatever the caller draws
// next.
Matrix3 randomRotation(std::mt19937& rng) {
    std::uniform_real_distribution<float> a(0, 6.2831853f);
    const float x = a(rng), y = a(rng), z = a(rng);
    Matrix3 rx = identity3(), ry = identity3(), rz = identity3();
    el(rx, 1, 1) = std::cos(x);
    el(rx, 1, 2) = -std::sin(x);
    el(rx, 2, 1) = std::sin(x);
    el(rx, 2, 2) = std::cos(x);
    el(ry, 0, 0) = std::cos(y);
    el(ry, 0, 2) = std::sin(y);
    el(ry, 2, 0) = -std::sin(y);
    el(ry, 2, 2) = std::cos(y);
    el(rz, 0, 0) = std::cos(z);
    el(rz, 0, 1) = -std::sin(z);
    el(rz, 1, 0) = std::sin(z);
    el(rz, 1, 1) = std::cos(z);
    return matMul(rz, matMul(ry, rx));
}

// Pairs in both box benchmarks, also handed to sideBySide as the work of one pass. The labels
// spell out 2,000 as text, so they have to change with it.
constexpr int kPairs = 2000;

// Column k of the rotation is the box's own axis k in world coordinates; k must be 0, 1 or 2.
Vector3 axisOf(const Box& b, int k) {
    return vec3(el(b.server.rotation, 0, k), el(b.server.rotation, 1, k), el(b.server.rotation, 2, k));
}

/// The textbook overlap test of two boxes: the separating axis theorem over their 15 axes, no contacts made.
bool separatingAxesOverlap(const Box& a, const Box& b) {
    const Vector3 ha = a.halfSizes(), hb = b.halfSizes();
    const float ea[3] = {ha.x, ha.y, ha.z}, eb[3] = {hb.x, hb.y, hb.z};
    Vector3 ua[3], ub[3];
    for (int k = 0; k < 3; ++k) ua[k] = axisOf(a, k), ub[k] = axisOf(b, k);
    const Vector3 d = vec3(b.server.position.x - a.server.position.x, b.server.position.y - a.server.position.y,
                           b.server.position.z - a.server.position.z);
    // Compares the centre distance along the axis with the two boxes' reach along it. Both sides
    // scale with the axis length, so the axis needs no normalising. Two unturned boxes of half
    // size 1 with centres 3 apart on x give 3 > 1 + 1, a gap; at distance 2 they touch, and the
    // strict comparison counts that as overlap.
    auto separates = [&](const Vector3& axis) {
        float ra = 0, rb = 0;
        for (int k = 0; k < 3; ++k) ra += ea[k] * std::fabs(dot(ua[k], axis)), rb += eb[k] * std::fabs(dot(ub[k], axis));
        return std::fabs(dot(d, axis)) > ra + rb;
    };
    // The six face axes come first: they need no cross product, and one gap is enough to stop.
    for (int k = 0; k < 3; ++k)
        if (separates(ua[k]) || separates(ub[k])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const Vector3& p = ua[i];
            const Vector3& q = ub[j];
            const Vector3 c = vec3(p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x);
            // Nearly parallel edges give a cross product close to zero, where rounding alone could
            // look like a gap. For unit axes the limit skips angles whose sine is below about
            // 0.001; the face axes already cover parallel edges.
            if (dot(c, c) > 1e-6f && separates(c)) return false;
        }
    return true;
}

void BM_BoxBoxPairs(benchmark::State& state) {
    std::mt19937 rng(11);
    // Only q is moved off its starting position, by up to 1.2 on each axis. Centres can thus be up
    // to 2.08 apart, while two 0.5 cubes reach at most 0.87 together, so clear pairs can occur
    // beside overlapping ones.
    std::uniform_real_distribution<float> off(-1.2f, 1.2f), size(0.5f, 2.0f);
    std::vector<Box> a, b;
    for (int i = 0; i < kPairs; ++i) {
        Box p(size(rng), size(rng), size(rng)), q(size(rng), size(rng), size(rng));
        p.server.rotation = randomRotation(rng);
        q.server.rotation = randomRotation(rng);
        q.server.position = vec3(off(rng), off(rng), off(rng));
        a.push_back(p);
        b.push_back(q);
    }
    // One buffer serves every pair, since just the number of contacts is kept. The capacity passed
    // in ContactArray must not exceed this size.
    std::vector<ContactPoint> scratch(1024);
    long contacts = 0;
    long rounds = 0;
    bench::sideBySide(
        state,
        [&] {
            for (int i = 0; i < kPairs; ++i) contacts += a[i].collideWithBox(&b[i], ContactArray{scratch.data(), 1024}, true);
            // Contacts pile up over all passes, so the passes are counted too and the average
            // doesn't depend on how many the harness runs.
            ++rounds;
            benchmark::DoNotOptimize(contacts);
        },
        [&] {
            int overlaps = 0;
            for (int i = 0; i < kPairs; ++i) overlaps += separatingAxesOverlap(a[i], b[i]);
            benchmark::DoNotOptimize(overlaps);
        },
        kPairs);
    // For example, 12,000 contacts over 2 rounds of 2,000 pairs make 3 per pair; with no round run
    // the counter is 0.
    state.counters["contacts_per_pair"] = rounds ? double(contacts) / (double(rounds) * kPairs) : 0.0;
    state.SetLabel("2,000 pairs of turned boxes of 0.5-2 m, against the separating-axis overlap test alone");
}
BENCHMARK(BM_BoxBoxPairs)->Unit(benchmark::kMicrosecond);

void BM_BoxTerrainPairs(benchmark::State& state) {
    const int n = 256;
    std::vector<float> heights(std::size_t(n) * n);
    // Row by row, x fastest: sample (i, j) sits at i + j * n, and heightAt relies on the same
    // layout.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) heights[i + j * n] = 20.0f * std::sin(i * 0.1f) * std::cos(j * 0.13f);
    Terrain terrain(heights, 8, vec3(0, 0, 0));
    std::mt19937 rng(5);
    // Box centres run from 16 to 2032, while the samples span 0 to 2040. A turned box of size 16
    // reaches up to 13.9 from its centre, so corners may pass the far edge; heightAt clamps for
    // those.
    std::uniform_real_distribution<float> pos(16, 8 * (n - 2)), size(4, 16), lift(-3, 3);
    std::vector<Box> boxes;
    for (int i = 0; i < kPairs; ++i) {
        Box b(size(rng), size(rng), size(rng));
        const float x = pos(rng), z = pos(rng);
        // The height formula at fractional grid coordinates, so a centre lies within 3 of the
        // smooth surface while half sizes run from 2 to 8.
        const float ground = 20.0f * std::sin(x / 8 * 0.1f) * std::cos(z / 8 * 0.13f);
        b.server.rotation = randomRotation(rng);
        b.server.position = vec3(x, ground + lift(rng), z);
        // The pose is written straight into the server fields, so the bounds are refreshed here,
        // after both rotation and position are set.
        b.updateAABB(true);
        boxes.push_back(b);
    }
    std::vector<ContactPoint> scratch(1024);
    long contacts = 0;
    // The reference: each of the eight corners against the grid's bilinear height under it.
    auto heightAt = [&](float x, float z) {
        // Clamping to n - 2 keeps the cell's far samples, i + 1 and j + 1, inside the grid. It
        // also makes the values non-negative, so the int casts below round down.
        const float gx = std::clamp(x / 8, 0.0f, float(n - 2)), gz = std::clamp(z / 8, 0.0f, float(n - 2));
        const int i = int(gx), j = int(gz);
        const float fx = gx - float(i), fz = gz - float(j);
        const float* row = &heights[std::size_t(i + j * n)];
        // Blends along x in two neighbouring rows, then between them along z. At x = 12, gx is
        // 1.5, so columns 1 and 2 weigh one half each.
        return (row[0] * (1 - fx) + row[1] * fx) * (1 - fz) + (row[n] * (1 - fx) + row[n + 1] * fx) * fz;
    };
    long rounds = 0;
    bench::sideBySide(
        state,
        [&] {
            for (Box& b : boxes) contacts += terrain.collideWithBox(&b, ContactArray{scratch.data(), 1024}, true);
            ++rounds;
            benchmark::DoNotOptimize(contacts);
        },
        [&] {
            int below = 0;
            for (const Box& b : boxes) {
                const Vector3 h = b.halfSizes(), u = axisOf(b, 0), v = axisOf(b, 1), w = axisOf(b, 2);
                for (int c = 0; c < 8; ++c) {
                    // The three bits of c pick the signs, so 0 to 7 visits each corner once; c = 5
                    // gives +x, -y, +z.
                    const float sx = c & 1 ? h.x : -h.x, sy = c & 2 ? h.y : -h.y, sz = c & 4 ? h.z : -h.z;
                    const Vector3 p = vec3(b.server.position.x + u.x * sx + v.x * sy + w.x * sz,
                                           b.server.position.y + u.y * sx + v.y * sy + w.y * sz,
                                           b.server.position.z + u.z * sx + v.z * sy + w.z * sz);
                    below += p.y < heightAt(p.x, p.z);
                }
            }
            benchmark::DoNotOptimize(below);
        },
        kPairs);
    state.counters["contacts_per_pair"] = rounds ? double(contacts) / (double(rounds) * kPairs) : 0.0;
    state.SetLabel("2,000 turned boxes on a 256 x 256 grid of 8 m, against their eight corners under the bilinear height");
}
BENCHMARK(BM_BoxTerrainPairs)->Unit(benchmark::kMicrosecond);

// The fixed seed hands the same keys to all the sort benchmarks, which keeps their times
// comparable. Keys of both signs occur.
std::vector<float> randomKeys(int n) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-1e5f, 1e5f);
    std::vector<float> k(n);
    for (float& f : k) f = d(rng);
    return k;
}

constexpr int kKeys = 100000;

// The indices are refilled on each call; otherwise the next pass would start from an already
// sorted order. idx must not be longer than keys, as its values index into them.
void sortIndices(const std::vector<float>& keys, std::vector<std::uint32_t>& idx) {
    std::iota(idx.begin(), idx.end(), 0u);
    std::sort(idx.begin(), idx.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    benchmark::DoNotOptimize(idx.data());
}

void BM_RadixSortFresh(benchmark::State& state) {
    const std::vector<float> keys = randomKeys(kKeys);
    RadixSorter sorter;
    sorter.allocate(kKeys);
    // The same values backwards, so both orders hold equal keys and differ just in arrangement.
    std::vector<float> other = keys;
    std::reverse(other.begin(), other.end());
    std::vector<std::uint32_t> idx(kKeys);
    bool flip = false;
    bench::sideBySide(
        state,
        [&] {
            // Alternate two unrelated orders so every sort is a full one, never a coherence hit.
            sorter.sort(flip ? other.data() : keys.data(), kKeys);
            flip = !flip;
            benchmark::DoNotOptimize(sorter.getIndices());
        },
        [&] { sortIndices(keys, idx); }, kKeys);
    state.SetLabel("100,000 random floats sorted to indices, against std::sort of the indices by key");
}
BENCHMARK(BM_RadixSortFresh)->Unit(benchmark::kMicrosecond);

void BM_StdSortFloats(benchmark::State& state) {
    const std::vector<float> keys = randomKeys(kKeys);
    std::vector<float> work;
    for (auto _ : state) {
        // The copy restores the unsorted order and is part of the measured time; after the first
        // pass work already has the capacity.
        work = keys;
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetLabel("a reference of BM_RadixSortFresh: the 100,000 floats themselves through std::sort");
}
BENCHMARK(BM_StdSortFloats)->Unit(benchmark::kMicrosecond);

void BM_StdSortIndices(benchmark::State& state) {
    const std::vector<float> keys = randomKeys(kKeys);
    std::vector<std::uint32_t> idx(kKeys);
    for (auto _ : state) sortIndices(keys, idx);
    state.SetLabel("the reference of BM_RadixSortFresh: 100,000 indices through std::sort by key");
}
BENCHMARK(BM_StdSortIndices)->Unit(benchmark::kMicrosecond);

// Reads the second field of statm, the resident pages, and counts 4 kB for each. If the file can't
// be read, the result is 0.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

void BM_SpaceStartUp(benchmark::State& state) {
    long grown = 0;
    {
        // Measured before the timed passes, because memory freed by an earlier space may stay
        // resident and be reused, hiding the growth. The scope ends this space before timing
        // starts.
        const long before = residentKb();
        auto space = std::make_unique<Space>(nullptr);
        // Read while the space is still alive. The floor of 1 kB keeps the reference block from
        // being empty when no growth shows.
        grown = std::max(1L, residentKb() - before);
        benchmark::DoNotOptimize(space.get());
    }
    // The reference: as many bytes as the space's pools make resident, taken and cleared in one block.
    const std::size_t bytes = std::size_t(grown) * 1024;
    bench::sideBySide(
        state,
        [&] {
            auto space = std::make_unique<Space>(nullptr);
            benchmark::DoNotOptimize(space.get());
        },
        [&] {
            // make_unique zeroes the array, so its pages are written and not merely reserved.
            auto block = std::make_unique<unsigned char[]>(bytes);
            benchmark::DoNotOptimize(block.get());
        });
    state.counters["resident_kB"] = double(grown);
    state.SetLabel("an empty space's pools, against one cleared block of the same resident size");
}
BENCHMARK(BM_SpaceStartUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
