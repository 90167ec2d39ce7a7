/** @file MathsBench.cpp Per-object costs of the maths used every frame: frustum tests, random draws, matrix and quaternion products, each beside the textbook way of doing the same sum. */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "SideBySide.h"
#include "core/maths/Maths.h"

namespace {

/// Each side of a pair runs this many calls between two clock reads, so the clock costs nothing.
constexpr int kBatch = 4096;

// The table is seeded before any draw, so the boxes do not depend on what drew from it earlier.
// Each upper bound is its lower bound plus 4, which keeps x0 below x1, and likewise for y and z.
std::vector<Frustum::Box> makeBoxes()
{
    RandomTable::init(1);
    std::vector<Frustum::Box> boxes(kBatch);
    for (auto& b : boxes) {
        const float x = RandomTable::range(-200, 200), y = RandomTable::range(-50, 50), z = RandomTable::range(-50, 300);
        b = {x, x + 4, y, y + 4, z, z + 4};
    }
    return boxes;
}

/// The textbook box test: every one of the eight corners against every plane.
int eightCornersClass(const Frustum& f, const Frustum::Box& b)
{
    bool allInside = true;
    for (const Plane& p : f.planes) {
        int front = 0;
        // The three low bits of c pick the corner: c = 5 (binary 101) takes x1, y0, z1. A corner
        // lying exactly on the plane does not count as in front.
        for (int c = 0; c < 8; ++c)
            front += p.getDistance({c & 1 ? b.x1 : b.x0, c & 2 ? b.y1 : b.y0, c & 4 ? b.z1 : b.z0}) > 0.0f;
        // One plane with no corner in front settles the answer. A box outside the frustum that no
        // single plane rules out still comes back as INTERSECTING, so that result means "possibly
        // visible".
        if (front == 0) return Frustum::OUTSIDE;
        allInside = allInside && front == 8;
    }
    return allInside ? Frustum::INSIDE : Frustum::INTERSECTING;
}

void BM_FrustumClassifyBox(benchmark::State& state)
{
    Frustum f;
    // The view comes first and the projection second, the order for row vectors; swapping them
    // would give planes of a different volume.
    f.setFromMatrix(Matrix4::lookAtLH({0, 20, -50}, {0, 0, 0}, {0, 1, 0}) *
                    Matrix4::perspectiveFovLH(1.0f, 4.0f / 3.0f, 1.0f, 500.0f));
    const auto boxes = makeBoxes();
    bench::sideBySide(
        state, [&] { for (const auto& b : boxes) benchmark::DoNotOptimize(f.classifyBox(b)); },
        [&] { for (const auto& b : boxes) benchmark::DoNotOptimize(eightCornersClass(f, b)); }, kBatch);
    state.SetLabel("4,096 boxes of 4 m before a 500 m camera, against all eight corners on every plane");
}
BENCHMARK(BM_FrustumClassifyBox);

void BM_FrustumSphere(benchmark::State& state)
{
    Frustum f;
    f.setFromMatrix(Matrix4::perspectiveFovLH(1.0f, 1.0f, 1.0f, 500.0f));
    std::vector<Vector3> centres(kBatch);
    // The centres run from z = -10 to -10 + 0.15 × 4095 = 604.25, crossing both the near distance
    // of 1 and the far distance of 500, so the batch holds rejected and accepted spheres.
    for (int i = 0; i < kBatch; ++i) centres[size_t(i)] = {0, 0, -10.0f + 0.15f * float(i)};
    auto plain = [&](const Vector3& c) {
        // A sphere is out once its centre lies more than the radius, 2, behind one plane. This
        // needs planes with unit normals, otherwise the sum is not a distance.
        for (const Plane& p : f.planes)
            if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -2.0f) return false;
        return true;
    };
    bench::sideBySide(
        state, [&] { for (const auto& c : centres) benchmark::DoNotOptimize(f.isSphereVisible(c, 2.0f)); },
        [&] { for (const auto& c : centres) benchmark::DoNotOptimize(plain(c)); }, kBatch);
    state.SetLabel("4,096 spheres of 2 m along the view axis, against six plain plane distances");
}
BENCHMARK(BM_FrustumSphere);

void BM_RandomTableNextFloat(benchmark::State& state)
{
    RandomTable::init(1);
    std::minstd_rand engine(1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    bench::sideBySide(
        state, [&] { for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(RandomTable::nextFloat()); },
        [&] { for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(unit(engine)); }, kBatch);
    state.SetLabel("4,096 draws in [0, 1), against std::minstd_rand through std::uniform_real_distribution");
}
BENCHMARK(BM_RandomTableNextFloat);

void BM_Matrix4Product(benchmark::State& state)
{
    Matrix4 a = Matrix4::lookAtLH({1, 2, 3}, {0, 0, 0}, {0, 1, 0});
    const Matrix4 b = Matrix4::perspectiveFovLH(1.0f, 1.0f, 1.0f, 100.0f);
    float p[4][4], q[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) p[i][j] = a.m[i][j], q[i][j] = b.m[i][j];
    bench::sideBySide(
        state,
        [&] {
            // Each product feeds the next, so no call can be skipped or moved out of the loop.
            // Both sides set element [3][3] back to 1 after each product to keep their work
            // matched.
            for (int n = 0; n < kBatch; ++n) {
                benchmark::DoNotOptimize(a = a * b);
                a.m[3][3] = 1.0f;
            }
        },
        [&] {
            for (int n = 0; n < kBatch; ++n) {
                // The sums go to a separate array because p is still being read; writing into p
                // directly would mix new elements into the rest of the row.
                float r[4][4];
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j) {
                        float s = 0.0f;
                        for (int k = 0; k < 4; ++k) s += p[i][k] * q[k][j];
                        r[i][j] = s;
                    }
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j) p[i][j] = r[i][j];
                p[3][3] = 1.0f;
                benchmark::DoNotOptimize(p);
            }
        },
        kBatch);
    state.SetLabel("a view matrix times a projection, 4,096 chained products, against the triple loop on float[4][4]");
}
BENCHMARK(BM_Matrix4Product);

/// The textbook slerp: the angle from acos, the weights from its sines, the shorter arc taken.
Quaternion textbookSlerp(const Quaternion& p, Quaternion q, float t)
{
    float c = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
    // q and -q stand for the same rotation, so a negative dot product is turned positive by
    // negating q, which is a by-value copy.
    if (c < 0.0f) c = -c, q = q * -1.0f;
    float wp = 1.0f - t, wq = t;
    // As c nears 1 the sine in the divisor goes to zero, so nearly equal rotations keep the linear
    // weights.
    if (c < 0.9995f) {
        const float angle = std::acos(c), s = std::sin(angle);
        wp = std::sin(wp * angle) / s;
        wq = std::sin(wq * angle) / s;
    }
    return {wp * p.x + wq * q.x, wp * p.y + wq * q.y, wp * p.z + wq * q.z, wp * p.w + wq * q.w};
}

void BM_QuaternionSlerp(benchmark::State& state)
{
    // The dot product of these two is about 0.62, so the textbook side takes its sine branch at
    // every step, without negating q. t runs from 0 to 4095/4096 and never reaches 1.
    Quaternion p, q;
    p.fromAngleAxis(0.3f, {0, 1, 0});
    q.fromAngleAxis(2.0f, Vector3(1, 1, 0).normalizedCopy());
    bench::sideBySide(
        state,
        [&] { for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(Quaternion::slerp(p, q, float(i) / kBatch)); },
        [&] { for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(textbookSlerp(p, q, float(i) / kBatch)); },
        kBatch);
    state.SetLabel("two turns 1.7 rad apart, 4,096 steps of t, against acos and sines");
}
BENCHMARK(BM_QuaternionSlerp);

}  // namespace

BENCHMARK_MAIN();
