/** @file DrawQueueBench.cpp Sorting and submitting a frame of draw items through a counting device. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "platform/gfx/EffectNullDevice.h"
#include "render/draw/BufferPool.h"
#include "render/draw/DrawQueue.h"
#include "render/effects/EffectFile.h"
#include "render/effects/EffectSystem.h"
#include "render/device/RenderLog.h"
#include "render/effects/Technique.h"

using namespace rend;

namespace {

/** Counts draw calls; buffers are plain memory; effect programs come from the null device. */
class CountingDevice : public DrawDevice, public gfx::EffectNullDevice {
public:
    // Each buffer sits behind its own pointer, so the handle given out, which is the inner
    // vector's address, stays valid while this list grows. Entries live until the device is
    // destroyed, because releaseBuffer does nothing.
    std::vector<std::unique_ptr<std::vector<unsigned char>>> buffers;
    long draws = 0;
    void* createVertexBuffer(uint32_t bytes, bool) override
    {
        buffers.push_back(std::make_unique<std::vector<unsigned char>>(bytes));
        return buffers.back().get();
    }
    void* createIndexBuffer(uint32_t bytes) override { return createVertexBuffer(bytes, false); }
    void releaseBuffer(void*) override {}
    // The handle is the vector's address from createVertexBuffer, for index buffers too, and the
    // offset counts bytes. The size and flags are ignored.
    void* lockBuffer(void* b, uint32_t offset, uint32_t, uint32_t) override
    {
        return static_cast<std::vector<unsigned char>*>(b)->data() + offset;
    }
    bool unlockBuffer(void*) override { return true; }
    void* createVertexDeclaration(const DeclElement*, int) override { return this; }
    void releaseVertexDeclaration(void*) override {}
    void setVertexDeclaration(void*) override {}
    void setStreamSource(uint32_t, void*, uint32_t, uint32_t) override {}
    void setStreamSourceFreq(uint32_t, uint32_t) override {}
    void setIndices(void*) override {}
    // A call adds one whatever its arguments say, so a batch of many copies counts the same as a
    // single copy.
    void drawIndexedPrimitive(uint32_t, int32_t, uint32_t, uint32_t, uint32_t, uint32_t) override { ++draws; }
    void drawPrimitive(uint32_t, uint32_t, uint32_t) override { ++draws; }
    void setUniform(int, gfx::UniformType, int, const void*) override {}
};

// Builds the effect source for one name. Only the header needs the name, so it is concatenated and
// the rest is a fixed raw string. With INSTANCING defined the vertex shader picks its matrix out
// of an array of 60 by the instance attribute; otherwise it reads a single matrix.
std::string effectText(const char* name)
{
    std::string t = std::string("FxHeader { Params { mWorld, tAlbedo, mViewProj } Techs { LOD_NUM 0, 1 { } compile ") + name +
                    " (LOD_NUM); } }\n";
    t += R"(#ifdef INSTANCING
float4x4 mWorld[60];
#else
float4x4 mWorld;
#endif
shared float4x4 mViewProj;
sampler2D tAlbedo;
vertex { layout(location = ATTR_POSITION) in vec3 p;
#ifdef INSTANCING
layout(location = ATTR_BINORMAL) in vec2 i; void vs() { gl_Position = vec4(p, 1.0) * mWorld[int(i.x)] * mViewProj; }
#else
void vs() { gl_Position = vec4(p, 1.0) * mWorld * mViewProj; }
#endif
}
fragment { void ps() { tv_FragColor = texture(tAlbedo, vec2(0.0)); } }
technique Opaque < bool instanced = true; > { pass P0 { VertexShader = vs; PixelShader = ps; } }
)";
    return t;
}

// Everything one run draws. It installs itself in process-wide state (current device, pools,
// effects, file reader), and its destructor releases the regions and shuts the effects down, so
// two of these must not be alive together.
struct World {
    CountingDevice device;
    std::vector<std::unique_ptr<Geometry>> meshes;
    std::vector<PoolRegion*> regions;
    std::vector<std::unique_ptr<EffectMaterial>> materials;
    std::vector<TechniqueRef> refs;
    // The refs hold raw pointers into these matrices, so this vector must not be resized once the
    // constructor has filled them in.
    std::vector<std::array<float, 16>> worlds;
    std::vector<Geometry*> itemGeometry;
    std::vector<uint32_t> itemKey;  ///< material and mesh, for the plain sort
    std::vector<uint32_t> order;

    World(int items, int meshCount, int materialCount)
    {
        setLogWatcher([](const char*, const std::string&) {});
        DrawDevice::setCurrent(&device);
        Technique::setDevice(&device);
        Technique::createPool();
        VertexPool::init();
        // The two bench names are served from memory and other names fail. The first six
        // characters drop the extension, so "BenchA.ofx" becomes "BenchA". The reader has to be
        // installed before the Effect::get calls below.
        Effect::setFileReader([](const std::string& name, std::string& out) {
            if (name != "BenchA.ofx" && name != "BenchB.ofx") return false;
            out = effectText(name.substr(0, 6).c_str());
            return true;
        });
        Effect* effects[2] = {Effect::get("BenchA"), Effect::get("BenchB")};
        for (int m = 0; m < meshCount; ++m) {
            auto g = std::make_unique<Geometry>();
            PoolRegion* v = VertexPool::allocate(24, 1);
            PoolRegion* i = IndexPool::allocate(36);
            g->addStream(v);
            g->setIndexRegion(i);
            // Vertex and index regions are pushed in turn, giving even and odd positions; the
            // destructor relies on this to pick the pool that releases each one.
            regions.push_back(v);
            regions.push_back(i);
            meshes.push_back(std::move(g));
        }
        for (int m = 0; m < materialCount; ++m) {
            auto mat = std::make_unique<EffectMaterial>();
            // The effect alternates with each material and the selection with each pair, so
            // materials 0 to 3 cover all four combinations and 4 to 7 repeat them.
            mat->init("bench", effects[m % 2]);
            mat->setSelection(1, static_cast<int16_t>((m / 2) % 2));
            materials.push_back(std::move(mat));
        }
        // Both vectors get their full size before the loop, because the loop stores addresses of
        // their elements.
        refs.resize(static_cast<size_t>(items));
        worlds.resize(static_cast<size_t>(items));
        for (int n = 0; n < items; ++n) {
            // Scattered order, as the visibility collection hands items over.
            int k = static_cast<int>((static_cast<unsigned>(n) * 2654435761u) % static_cast<unsigned>(items));
            EffectMaterial* mat = materials[static_cast<size_t>(k % materialCount)].get();
            Effect::buildTechniqueRef(refs[n], mat);
            worlds[n].fill(1.f);
            refs[n].objectParams[0] = {worlds[n].data(), 1};
            itemGeometry.push_back(meshes[static_cast<size_t>(k % meshCount)].get());
            // The material fills the high half, so sorting groups by material first and by mesh
            // within it; mesh numbers must stay below 65536. With 8 materials and 50 meshes, k =
            // 123 gives material 3 and mesh 23, key 3 * 65536 + 23 = 196631.
            itemKey.push_back(static_cast<uint32_t>((k % materialCount) << 16 | (k % meshCount)));
        }
    }
    ~World()
    {
        // The geometries go before the regions they were given. The device is a member, so it is
        // still alive while this body releases regions and shuts the effects down.
        meshes.clear();
        for (size_t i = 0; i < regions.size(); ++i) (i % 2 ? IndexPool::release : VertexPool::release)(regions[i]);
        EffectSystem::shutdown();
        setLogWatcher(nullptr);
    }
    /** One frame: the queue holds 4096 items, so the collector flushes it whenever it fills. */
    void frame()
    {
        DrawQueue& q = DrawQueue::instance();
        for (size_t n = 0; n < refs.size(); ++n) {
            // A refused item was not stored, so it is appended again after the flush; otherwise it
            // would be lost. With 4096 places, 20,000 items cause four flushes here, and the one
            // after the loop draws the remaining 3,616.
            if (!q.append(itemGeometry[n], &refs[n])) {
                q.flush(kOpaque, true);
                q.append(itemGeometry[n], &refs[n]);
            }
        }
        q.flush(kOpaque, true);
    }
    /** The reference: the items sorted by material and mesh with std::sort, one draw call each. */
    void plainFrame()
    {
        order.resize(itemKey.size());
        // The order starts from the scattered sequence each time. Keeping the last frame's result
        // would hand std::sort an already sorted list.
        for (uint32_t n = 0; n < order.size(); ++n) order[n] = n;
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return itemKey[a] < itemKey[b]; });
        // No item has this key, as the material number is small, so the first item always binds
        // its stream.
        uint32_t bound = ~0u;
        for (uint32_t n : order) {
            if (itemKey[n] != bound) {
                bound = itemKey[n];
                // The geometry's address merely stands in for a buffer handle; this device ignores
                // it.
                device.setStreamSource(0, itemGeometry[n], 0, 24);
            }
            device.setUniform(0, gfx::UniformType{}, 4, worlds[n].data());
            device.drawIndexedPrimitive(4, 0, 0, 24, 0, 12);
        }
    }
    /** Draw calls of one frame through the queue. */
    long drawsPerFrame()
    {
        // The counter runs on over all frames, so one frame's share is a difference.
        const long before = device.draws;
        frame();
        return device.draws - before;
    }
};

void BM_DrawQueueFrame(benchmark::State& state)
{
    const int items = 20000;
    DrawQueue::instancingEnabled() = state.range(0) != 0;
    World w(items, 50, 8);
    w.frame();  // compiles the permutations once
    // Taken before the timing, because plainFrame adds its own draws to the same counter.
    const long perFrame = w.drawsPerFrame();
    bench::sideBySide(state, [&] { w.frame(); }, [&] { w.plainFrame(); }, items);
    state.counters["draw_calls_per_frame"] = static_cast<double>(perFrame);
    state.SetLabel(std::string(state.range(0) ? "instanced: " : "") +
                   "20,000 items of 50 meshes and 8 materials, against std::sort by material and mesh and a draw each");
    // The switch is shared by the whole process, so it goes back to on for whatever runs next.
    DrawQueue::instancingEnabled() = true;
}
BENCHMARK(BM_DrawQueueFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OneMeshFiveThousandCopies(benchmark::State& state)
{
    DrawQueue::instancingEnabled() = state.range(0) != 0;
    // With one mesh and one material all keys are 0: the plain frame binds once, sorts equal keys
    // and still makes 5,000 draws. The queue fills once, at 4096, and its last flush takes the
    // other 904.
    World w(5000, 1, 1);
    w.frame();
    const long perFrame = w.drawsPerFrame();
    bench::sideBySide(state, [&] { w.frame(); }, [&] { w.plainFrame(); }, 5000);
    state.counters["draw_calls"] = static_cast<double>(perFrame);
    state.SetLabel(std::string(state.range(0) ? "instanced: " : "") +
                   "one mesh 5,000 times, against std::sort of the copies and a draw each");
    DrawQueue::instancingEnabled() = true;
}
BENCHMARK(BM_OneMeshFiveThousandCopies)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
