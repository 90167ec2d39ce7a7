/** @file MathsBench.cpp Per-object costs of the maths used every frame: frustum tests, random draws, matrix and quaternion products. */
#include <benchmark/benchmark.h>

#include <vector>

#include "core/maths/Maths.h"

namespace {

std::vector<Frustum::Box> makeBoxes()
{
    RandomTable::init(1);
    std::vector<Frustum::Box> boxes(4096);
    for (auto& b : boxes) {
        const float x = RandomTable::range(-200, 200), y = RandomTable::range(-50, 50), z = RandomTable::range(-50, 300);
        b = {x, x + 4, y, y + 4, z, z + 4};
    }
    return boxes;
}

void BM_FrustumClassifyBox(benchmark::State& state)
{
    Frustum f;
    f.setFromMatrix(Matrix4::lookAtLH({0, 20, -50}, {0, 0, 0}, {0, 1, 0}) *
                    Matrix4::perspectiveFovLH(1.0f, 4.0f / 3.0f, 1.0f, 500.0f));
    const auto boxes = makeBoxes();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.classifyBox(boxes[i]));
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_FrustumClassifyBox);

void BM_FrustumSphere(benchmark::State& state)
{
    Frustum f;
    f.setFromMatrix(Matrix4::perspectiveFovLH(1.0f, 1.0f, 1.0f, 500.0f));
    float z = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.isSphereVisible({0, 0, z}, 2.0f));
        z = z > 600 ? -10 : z + 0.5f;
    }
}
BENCHMARK(BM_FrustumSphere);

void BM_RandomTableNextFloat(benchmark::State& state)
{
    RandomTable::init(1);
    for (auto _ : state) benchmark::DoNotOptimize(RandomTable::nextFloat());
}
BENCHMARK(BM_RandomTableNextFloat);

void BM_Matrix4Product(benchmark::State& state)
{
    Matrix4 a = Matrix4::lookAtLH({1, 2, 3}, {0, 0, 0}, {0, 1, 0});
    const Matrix4 b = Matrix4::perspectiveFovLH(1.0f, 1.0f, 1.0f, 100.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a = a * b);
        a.m[3][3] = 1.0f;
    }
}
BENCHMARK(BM_Matrix4Product);

void BM_QuaternionSlerp(benchmark::State& state)
{
    Quaternion p, q;
    p.fromAngleAxis(0.3f, {0, 1, 0});
    q.fromAngleAxis(2.0f, Vector3(1, 1, 0).normalizedCopy());
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Quaternion::slerp(p, q, t));
        t = t > 1 ? 0 : t + 0.01f;
    }
}
BENCHMARK(BM_QuaternionSlerp);

}  // namespace

BENCHMARK_MAIN();
