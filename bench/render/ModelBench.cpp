/** @file ModelBench.cpp Skeletal animations for many figures, loading a large model, and a pass of model instances. */

#include <benchmark/benchmark.h>

#include "RenderTestSupport.h"
#include "SideBySide.h"
#include "render/files/GeometryFiles.h"
#include "render/model/Animation.h"
#include "render/model/Model.h"
#include "render/model/MeshContainer.h"
#include "render/model/ModelInst.h"
#include "render/model/SampleContent.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kFigures = 1000;
constexpr float kTicksPerSecond = 30.0f;

/**
 * Each figure picks the frame of its own clock and packs its bones for the shader: three float4
 * rows per bone (the transposed first three columns of the row-vector skinning matrix).
 */
void BM_AnimateFigures(benchmark::State& state)
{
    const std::vector<uint8_t> skin = SkinnedMeshFile::write(SampleContent::makeSoldier());
    const std::vector<uint8_t> walk = AnimationFile::write(SampleContent::makeSoldierWalk());
    // Whatever name is asked for, the reader hands out the same bytes. It holds a reference to a
    // local, so it must be cleared before this function returns; the geometry reader below works
    // the same way.
    Mesh::setFileReader([&](const std::string&, std::vector<uint8_t>& out) {
        out = skin;
        return true;
    });
    rend::setGeometryFileReader([&](const std::string&, std::vector<uint8_t>& out) {
        out = walk;
        return true;
    });
    SkinnedMeshPtr soldier(new SkinnedMesh("soldier.skin", 0.125f));
    // The mesh is loaded before the animation that is built on it.
    soldier->load();
    CSkinnedMeshAnimation animation("walk.anim", soldier);
    animation.load();
    const int bones = animation.getBoneCount();
    std::vector<float> clocks(kFigures);
    // Each figure starts 0.013 s, or 0.39 of a frame, after the one before, which spreads the
    // figures over the walk instead of having all of them read the same frame.
    for (int i = 0; i < kFigures; ++i) clocks[size_t(i)] = 0.013f * float(i);
    // Twelve floats a bone, three rows of four. This is room for the case that all figures are
    // visible.
    std::vector<float> palette(size_t(kFigures) * size_t(bones) * 12);
    float now = 0.0f;
    // Time becomes a frame number by truncation and wraps at the animation's end. With now at 0.5,
    // figure 50 has the clock 0.65, so 1.15 * 30 = 34.5 picks frame 34, or frame 4 in an animation
    // of 30 frames. The frame count must not be zero.
    auto frameOf = [&](int i) { return int((now + clocks[size_t(i)]) * kTicksPerSecond) % animation.getFrameCount(); };
    bench::sideBySide(
        state,
        [&] {
            // Only this side moves the time on; the reference reads the same clock without
            // changing it.
            now += 1.0f / 30.0f;
            float* out = palette.data();
            for (int i = 0; i < kFigures; ++i) {
                const int frame = frameOf(i);
                // A figure without a visible frame writes nothing and does not advance the output,
                // so the palettes that follow close up without a gap.
                if (!animation.isFrameVisible(frame)) continue;
                const Matrix4* m = animation.getFrameMatrices(frame);
                // Going down each column writes m00, m10, m20, m30 and then m01 and so on, which
                // puts the translation from the fourth matrix row into the last float of each
                // output row. The fourth column is dropped.
                for (int b = 0; b < bones; ++b)
                    for (int c = 0; c < 3; ++c)
                        for (int r = 0; r < 4; ++r) *out++ = m[b].m[r][c];
            }
            // Makes the palette's contents count as used, so the compiler cannot remove the
            // writes.
            benchmark::DoNotOptimize(palette.data());
            benchmark::ClobberMemory();
        },
        [&] {
            // The floor: the same frame's three rows a bone copied as they lie, no transpose.
            float* out = palette.data();
            // The same figures are skipped as above, so for the same time both sides write the
            // same number of bytes.
            for (int i = 0; i < kFigures; ++i) {
                const int frame = frameOf(i);
                if (!animation.isFrameVisible(frame)) continue;
                const Matrix4* m = animation.getFrameMatrices(frame);
                // Copies 48 bytes, the first three rows as stored. The translation row is not
                // among them, so the result serves as a measure of copying and not as a usable
                // palette.
                for (int b = 0; b < bones; ++b, out += 12) std::memcpy(out, m[b].m, 12 * sizeof(float));
            }
            benchmark::DoNotOptimize(palette.data());
            benchmark::ClobberMemory();
        },
        kFigures);
    state.SetLabel("1,000 walking soldiers of " + std::to_string(bones) +
                   " bones, against memcpy of each one's frame rows untransposed");
    // Both readers refer to vectors local to this function, so they are removed before those
    // vectors go away.
    Mesh::setFileReader(nullptr);
    rend::setGeometryFileReader(nullptr);
}
BENCHMARK(BM_AnimateFigures)->Unit(benchmark::kMicrosecond);

/** A 5 MB chunked model served from memory, through the same reader the game uses. */
struct LargeModel {
    // Initialised before the constructor body runs, so the model is complete when the reader is
    // installed.
    std::vector<uint8_t> bytes = ModelFile::write(SampleContent::makeLargeModel(5u << 20));
    rendtest::RecordingDevice device;
    LargeModel()
    {
        device.record = false;
        rend::DrawDevice::setCurrent(&device);
        rend::VertexPool::init();
        // The reader keeps this object's address, so the object must stay where it was built until
        // the destructor clears the reader. Each read copies the whole model, a cost that both
        // sides of the load benchmark carry.
        rend::setGeometryFileReader([this](const std::string&, std::vector<uint8_t>& out) {
            out = bytes;
            return true;
        });
    }
    ~LargeModel()
    {
        rend::setGeometryFileReader(nullptr);
        // The device is a member and is destroyed only after this body, so it still exists during
        // the shutdown.
        rend::EffectSystem::shutdown();
    }
};

void readBytes()
{
    // A fresh vector for each call, so its allocation is part of the time.
    std::vector<uint8_t> bytes;
    rend::readGeometryFile("large.om", bytes);
    benchmark::DoNotOptimize(bytes.data());
}

void BM_LoadLargeModel(benchmark::State& state)
{
    LargeModel large;
    bool failed = false;
    bench::sideBySide(
        state,
        [&] {
            // The model is built and destroyed inside the measured step, so releasing it counts as
            // well.
            Scene::Model model("large.om");
            // The flag stays set after a failure, and the short circuit then skips further loads;
            // the whole run is reported as an error anyway.
            failed = failed || !model.load();
            benchmark::DoNotOptimize(model.getGroupCount());
        },
        [&] { readBytes(); });
    if (failed) state.SkipWithError("the model did not load");
    // Counts the model's size once per iteration; the bytes fetched by the reference are not
    // added.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(large.bytes.size()));
    state.SetLabel("a made 5 MB chunked model, against only fetching its bytes through the same reader");
}
BENCHMARK(BM_LoadLargeModel)->Unit(benchmark::kMillisecond);

/** The floor of the load above: only fetching the same bytes. */
void BM_ReadLargeModelBytes(benchmark::State& state)
{
    LargeModel large;
    for (auto _ : state) readBytes();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(large.bytes.size()));
    state.SetLabel("the reference of BM_LoadLargeModel: fetching the made 5 MB model's bytes");
}
BENCHMARK(BM_ReadLargeModelBytes)->Unit(benchmark::kMillisecond);


/**
 * One pass of 640 scout cars (three groups each, 1,920 items in bucket 7) through the recording
 * device: the find step over a ready query, the collect step and the draw queue's sorted flush
 * with an effect shaped like the game's "model" (up to 60 copies a call). The argument switches instancing.
 */
const char* kInstancedModelEffect = R"(FxHeader { Params { mWorld, tAlbedo } Techs { compile model (); } }
#ifdef INSTANCING
float4x4 mWorld[60];
int mWorldSize;
#else
float4x4 mWorld;
#endif
sampler2D tAlbedo;
vertex {
layout(location = ATTR_POSITION) in vec3 inPos;
#ifdef INSTANCING
layout(location = ATTR_BINORMAL) in vec2 inInstance;
void vsMain() { gl_Position = mWorld[int(inInstance.x)] * vec4(inPos, 1.0); }
#else
void vsMain() { gl_Position = mWorld * vec4(inPos, 1.0); }
#endif
}
fragment { void psMain() { tv_FragColor = texture(tAlbedo, vec2(0.0)); } }
technique Opaque < bool instanced = true; > { pass P0 { VertexShader = vsMain; PixelShader = psMain; } }
)";

void BM_ModelInstancePass(benchmark::State& state)
{
    constexpr int kCars = 640;
    rendtest::RenderFixture render;
    render.device.record = false;
    render.files.files["model.ofx"] = kInstancedModelEffect;
    const std::vector<uint8_t> car = ModelFile::write(SampleContent::makeScoutCar());
    rend::setGeometryFileReader([&](const std::string&, std::vector<uint8_t>& out) {
        out = car;
        return true;
    });
    rend::DrawQueue::instancingEnabled() = state.range(0) != 0;
    {
        // The inner scope destroys the cars and then this container while the file reader and the
        // fixture's device are still in place.
        MeshContainer meshes;
        std::vector<std::unique_ptr<Scene::ModelInst>> cars;
        // Filled once, before the timing, so the visibility query itself is not measured. It holds
        // plain pointers, and the cars outlive it.
        auto found = std::make_unique<Scene::VisibleList>();
        for (int i = 0; i < kCars; ++i) {
            cars.push_back(std::make_unique<Scene::ModelInst>());
            cars.back()->setLocalPosition({float(i % 32) * 4.0f, 0.0f, float(i / 32) * 5.0f});
            cars.back()->setModel("scout_car.om");
            // Must follow setLocalPosition, as it is the local placing that is carried into the
            // world transform. Car 100 is in column 4 of row 3, at x = 16, z = 15.
            cars.back()->updateWorldTransform();
            found->append(cars.back().get());
        }
        rend::DrawQueue& queue = rend::DrawQueue::instance();
        int dips = 0;
        // The reference: each car's three groups as (group, placing) items, std::sort by group, a draw each.
        struct Item {
            int group;
            float world[16];
        };
        std::vector<Item> items;
        bench::sideBySide(
            state,
            [&] {
                // Cleared for each frame, so the count read after the flush belongs to this frame
                // alone.
                rend::DrawQueue::counters() = {};
                // The order matters: the cars found are sorted into buckets, bucket 7 is collected
                // into the queue, and the flush draws it. The 1,920 items fit the queue's 4096
                // places, so one flush is enough.
                Scene::ModelInst::fillBuckets({0.0f, 10.0f, -20.0f}, *found);
                Scene::ModelInst::collect(7, 0);
                queue.flush(rend::kOpaque, true);
                dips = rend::DrawQueue::counters().dips;
            },
            [&] {
                // Clearing keeps the capacity, so after the first frame the list is refilled
                // without allocating.
                items.clear();
                // Rebuilds the cars' own grid as identity matrices with the translation in the
                // last row. Groups come out as 0, 1, 2, 0, 1, 2, which leaves the sort real work
                // to do.
                for (int i = 0; i < kCars; ++i)
                    for (int g = 0; g < 3; ++g)
                        items.push_back({g, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(i % 32) * 4.0f, 0, float(i / 32) * 5.0f, 1}});
                std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.group < b.group; });
                for (const Item& item : items) {
                    // One matrix and one draw for each item, 1,920 of each in a frame.
                    render.device.setUniform(0, gfx::UniformType::Mat4, 1, item.world);
                    render.device.drawIndexedPrimitive(4, 0, 0, 24, 0, 12);
                }
            });
        // The count of the last queue frame. At up to 60 copies a call, the 640 copies of one
        // group need at least 11 calls.
        state.counters["draw_calls"] = dips;
        state.SetLabel(std::string(state.range(0) ? "instancing on" : "instancing off") +
                       ": 640 scout cars of three groups, against std::sort of their groups and a draw each");
        // The buckets are shared state that was filled from these cars, so they are emptied before
        // the cars are destroyed at the end of the scope.
        Scene::ModelInst::resetBuckets();
    }
    rend::setGeometryFileReader(nullptr);
}
BENCHMARK(BM_ModelInstancePass)->Arg(1)->Arg(0)->ArgName("instancing")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
