/** @file VisibilityBench.cpp A view-frustum query over a large scattered scene: the loose octree against a plain scan. */
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "core/maths/Frustum.h"
#include "core/maths/Matrix.h"
#include "render/scene/VisibilityMgr.h"

using namespace Scene;

namespace {

constexpr int kObjects = 100000;
const OctBox kWorld{0.0f, 4096.0f, -2048.0f, 2048.0f, 0.0f, 4096.0f};

/**
 * 100,000 small objects spread over a 4 km square map, most on the ground and a few up in the air,
 * seen by a camera standing in one corner and looking along the map. The view sees about 4 % of
 * them, so the result list (4096 entries) holds every visible object and neither side drops any.
 */
struct Scene100k {
    std::vector<Visible> objects;
    Frustum frustum;

    Scene100k() : objects(kObjects)
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> along(1.0f, 4095.0f), height(0.0f, 20.0f), size(0.5f, 6.0f);
        for (Visible& o : objects) {
            o.centre = Vector3(along(rng), height(rng), along(rng));
            o.radius = size(rng);
            o.kind = (&o - objects.data()) % 8 == 0 ? 1 : 0;  // some map objects among the model instances
        }
        const Matrix4 view = Matrix4::lookAtLH({200.0f, 40.0f, 200.0f}, {900.0f, 0.0f, 900.0f}, {0.0f, 1.0f, 0.0f});
        frustum.setFromMatrix(view * Matrix4::perspectiveFovLH(0.9f, 4.0f / 3.0f, 1.0f, 1000.0f));
    }
};

Scene100k& scene()
{
    static Scene100k s;
    return s;
}

/// The reference: every object's sphere tested against the frustum in turn.
void plainScan(Scene100k& s, VisibleList& list)
{
    list.count = 0;
    for (Visible& o : s.objects)
        if (s.frustum.isSphereVisible(o.centre, o.radius)) list.append(&o);
    benchmark::DoNotOptimize(list.count);
}

void setCounters(benchmark::State& state, uint32_t found)
{
    state.counters["found"] = found;
    state.counters["found_percent"] = 100.0 * found / kObjects;
}

/// The argument is the octree depth: deeper trees test fewer objects but classify more nodes.
void BM_FrustumOctree(benchmark::State& state)
{
    Scene100k& s = scene();
    LOctree tree(kWorld, static_cast<int32_t>(state.range(0)));
    for (Visible& o : s.objects) tree.insert(&o);
    auto list = std::make_unique<VisibleList>(), plain = std::make_unique<VisibleList>();
    bench::sideBySide(
        state,
        [&] {
            list->count = 0;
            tree.findInFrustum(s.frustum, 0x3u, *list);
            benchmark::DoNotOptimize(list->count);
        },
        [&] { plainScan(s, *plain); });
    setCounters(state, list->count);
    state.SetLabel("100,000 objects over a 4 km map, depth " + std::to_string(state.range(0)) +
                   ", against a plain scan of every sphere");
    tree.clear();  // the objects outlive this tree and are indexed again by the next run
}
BENCHMARK(BM_FrustumOctree)->Arg(5)->Arg(6)->Arg(7)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_FrustumBruteForce(benchmark::State& state)
{
    Scene100k& s = scene();
    auto list = std::make_unique<VisibleList>();
    for (auto _ : state) plainScan(s, *list);
    setCounters(state, list->count);
    state.SetLabel("the reference of BM_FrustumOctree: 100,000 objects over a 4 km map, every sphere tested");
}
BENCHMARK(BM_FrustumBruteForce)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
