// Narrow-phase pair routines, the float radix sorter and the cost of building a space's pools.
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

constexpr int kPairs = 2000;

void BM_BoxBoxPairs(benchmark::State& state) {
    std::mt19937 rng(11);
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
    std::vector<ContactPoint> scratch(1024);
    long contacts = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) contacts += a[i].collideWithBox(&b[i], ContactArray{scratch.data(), 1024}, true);
        benchmark::DoNotOptimize(contacts);
    }
    state.counters["ns_per_pair"] = benchmark::Counter(double(state.iterations()) * kPairs,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["contacts_per_pair"] = double(contacts) / (double(state.iterations()) * kPairs);
}
BENCHMARK(BM_BoxBoxPairs)->Unit(benchmark::kMicrosecond);

void BM_BoxTerrainPairs(benchmark::State& state) {
    const int n = 256;
    std::vector<float> heights(std::size_t(n) * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) heights[i + j * n] = 20.0f * std::sin(i * 0.1f) * std::cos(j * 0.13f);
    Terrain terrain(heights, 8, vec3(0, 0, 0));
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(16, 8 * (n - 2)), size(4, 16), lift(-3, 3);
    std::vector<Box> boxes;
    for (int i = 0; i < kPairs; ++i) {
        Box b(size(rng), size(rng), size(rng));
        const float x = pos(rng), z = pos(rng);
        const float ground = 20.0f * std::sin(x / 8 * 0.1f) * std::cos(z / 8 * 0.13f);
        b.server.rotation = randomRotation(rng);
        b.server.position = vec3(x, ground + lift(rng), z);
        b.updateAABB(true);
        boxes.push_back(b);
    }
    std::vector<ContactPoint> scratch(1024);
    long contacts = 0;
    for (auto _ : state) {
        for (Box& b : boxes) contacts += terrain.collideWithBox(&b, ContactArray{scratch.data(), 1024}, true);
        benchmark::DoNotOptimize(contacts);
    }
    state.counters["ns_per_pair"] = benchmark::Counter(double(state.iterations()) * kPairs,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["contacts_per_pair"] = double(contacts) / (double(state.iterations()) * kPairs);
}
BENCHMARK(BM_BoxTerrainPairs)->Unit(benchmark::kMicrosecond);

std::vector<float> randomKeys(int n) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-1e5f, 1e5f);
    std::vector<float> k(n);
    for (float& f : k) f = d(rng);
    return k;
}

constexpr int kKeys = 100000;

void BM_RadixSortFresh(benchmark::State& state) {
    const std::vector<float> keys = randomKeys(kKeys);
    RadixSorter sorter;
    sorter.allocate(kKeys);
    std::vector<float> other = keys;
    std::reverse(other.begin(), other.end());
    bool flip = false;
    for (auto _ : state) {
        // Alternate two unrelated orders so every sort is a full one, never a coherence hit.
        sorter.sort(flip ? other.data() : keys.data(), kKeys);
        flip = !flip;
        benchmark::DoNotOptimize(sorter.getIndices());
    }
}
BENCHMARK(BM_RadixSortFresh)->Unit(benchmark::kMicrosecond);

void BM_StdSortFloats(benchmark::State& state) {
    const std::vector<float> keys = randomKeys(kKeys);
    std::vector<float> work;
    for (auto _ : state) {
        work = keys;
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_StdSortFloats)->Unit(benchmark::kMicrosecond);

void BM_StdSortIndices(benchmark::State& state) {
    const std::vector<float> keys = randomKeys(kKeys);
    std::vector<std::uint32_t> idx(kKeys);
    for (auto _ : state) {
        std::iota(idx.begin(), idx.end(), 0u);
        std::sort(idx.begin(), idx.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
        benchmark::DoNotOptimize(idx.data());
    }
}
BENCHMARK(BM_StdSortIndices)->Unit(benchmark::kMicrosecond);

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

void BM_SpaceStartUp(benchmark::State& state) {
    long grown = 0;
    for (auto _ : state) {
        const long before = residentKb();
        auto space = std::make_unique<Space>(nullptr);
        grown = residentKb() - before;
        benchmark::DoNotOptimize(space.get());
    }
    state.counters["resident_kB"] = double(grown);
}
BENCHMARK(BM_SpaceStartUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
