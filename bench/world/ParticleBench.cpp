/** @file ParticleBench.cpp A scene's particles per frame: the update step and the queuing of their quads into the vertex buffer; loading an effect's script. */
#include <benchmark/benchmark.h>

#include "SideBySide.h"
#include "core/config/CoreCVars.h"
#include "core/config/CVar.h"
#include "world/ParticleTestSupport.h"
#include "world/particles/ParticleQuads.h"

namespace {

constexpr int kParticles = 50000;

/// Ten effects of 5000 smoke-like particles each: scaled, faded, turned, slowed and lifted.
const char* kCloud = R"(
function ps_init(s)
    local sub = s:createSubSystem()
    sub:setTexture("white.tga")
    sub:setQuota(5000)
    local e = sub:createEmitter("box")
    e:setSize(20, 20, 20)
    e:setAngle(30)
    e:setEmissionRate(250, 250)
    e:setVelo(1, 3)
    e:setTimeToLive(1000, 1000)
    e:setParticleSize(1, 2)
    local scale = sub:createAffector("scale") scale:setScale(0, 1) scale:setScale(1, 3)
    local alpha = sub:createAffector("alpha") alpha:setAlpha(0, 1) alpha:setAlpha(1, 0)
    sub:createAffector("rotate"):setRotate(-10, 10)
    sub:createAffector("friction"):set(0.01, 0.01)
    sub:createAffector("force"):setForce(0, 0.5, 0)
end)";

/// The manager with 50000 live particles, chunks of 5000 quads (r_particlesFlush 20000) in a 60000-vertex buffer.
struct Scene50k {
    worldtest::ParticleFixture f{"bench"};
    Scene50k()
    {
        device.record = false;
        f.script("Cloud", kCloud);
        f.scene->setCamera(scenetest::downCamera());
        f.scene->getCamera()->lookAt({0, 300, 200}, {0, 0, 0}, {0, 1, 0});
        for (int i = 0; i < kParticles / 5000; ++i) f.manager->createSystem("AdvancedSystem", "Cloud");
        while (f.manager->updateSystems(1.0f) < kParticles) {
        }
    }
    rendtest::RecordingDevice& device = f.device;
};

struct BigChunks {
    BigChunks()
    {
        cvars::r_particlesFlush->setFromText("20000");
        cvars::r_particlesDiscard->setFromText("60000");
    }
    ~BigChunks()
    {
        cvars::r_particlesFlush->setFromText("2000");
        cvars::r_particlesDiscard->setFromText("20000");
    }
};

void perParticle(benchmark::State& state)
{
    // Inverted rate: seconds per particle; counting in billions makes it nanoseconds.
    state.counters["ns_per_particle"] = benchmark::Counter(double(state.iterations()) * kParticles * 1e-9,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParticlesUpdate(benchmark::State& state)
{
    Scene50k s;
    for (auto _ : state) benchmark::DoNotOptimize(s.f.manager->updateSystems(0.02f));
    perParticle(state);
}
BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMillisecond);

void BM_ParticlesQueue(benchmark::State& state)
{
    BigChunks chunks;
    Scene50k s;
    for (auto _ : state) s.f.manager->Render(s.f.manager->getEffect());
    perParticle(state);
    state.counters["draw_calls"] = s.f.manager->lastDrawCalls();
    state.counters["quads"] = s.f.manager->lastQuads();
}
BENCHMARK(BM_ParticlesQueue)->Unit(benchmark::kMillisecond);

void BM_ParticlesUpdateAndQueue(benchmark::State& state)
{
    BigChunks chunks;
    Scene50k s;
    for (auto _ : state) {
        s.f.manager->updateSystems(0.02f);
        s.f.manager->Render(s.f.manager->getEffect());
    }
    perParticle(state);
    state.counters["draw_calls"] = s.f.manager->lastDrawCalls();
}
BENCHMARK(BM_ParticlesUpdateAndQueue)->Unit(benchmark::kMillisecond);

/// The queuing pass against the update pass of the same 50,000 particles (ten effects of 5,000), each frame one of
/// each in turn: `ratio` is queuing over update.
void BM_ParticlesQueueAgainstUpdate(benchmark::State& state)
{
    BigChunks chunks;
    Scene50k s;
    bench::sideBySide(
        state, [&] { s.f.manager->Render(s.f.manager->getEffect()); },
        [&] { benchmark::DoNotOptimize(s.f.manager->updateSystems(0.02f)); }, double(kParticles));
    state.SetLabel("50,000 particles of ten effects, their queuing against their update");
    state.counters["quads"] = s.f.manager->lastQuads();
}
BENCHMARK(BM_ParticlesQueueAgainstUpdate)->Unit(benchmark::kMillisecond);

/// The same side by side with the quad writer held at one level (0 portable, 1 AVX2, 2 AVX-512; skipped where the
/// processor lacks it): what each width gains over the four-lane writer.
void BM_ParticlesQueueAgainstUpdateAtLevel(benchmark::State& state)
{
    const auto level = static_cast<Scene::ParticleQuadLevel>(state.range(0));
    const Scene::ParticleQuadLevel before = Scene::quadLevel();
    if (!Scene::setQuadLevel(level)) {
        state.SkipWithError("the processor lacks this level");
        return;
    }
    BM_ParticlesQueueAgainstUpdate(state);
    Scene::setQuadLevel(before);
}
BENCHMARK(BM_ParticlesQueueAgainstUpdateAtLevel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

/// An effect's first use: its script is read, run and its init builds the system (the Lua the
/// particle manager runs, under the script manager's instruction budget). The manager keeps what a
/// name built, so each use takes the next of many names; a fresh manager starts over.
void BM_ParticleScriptLoad(benchmark::State& state)
{
    constexpr int kNames = 256;
    worldtest::ParticleFixture f("scriptload");
    f.device.record = false;
    for (int i = 0; i < kNames; ++i) f.script("Cloud" + std::to_string(i), kCloud);
    int next = 0;
    for (auto _ : state) {
        if (next == kNames) {
            state.PauseTiming();
            f.manager = std::make_unique<Scene::WorldParticleManager>(f.scene.get());
            next = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(f.manager->createSystem("AdvancedSystem", "Cloud" + std::to_string(next++)));
    }
}
BENCHMARK(BM_ParticleScriptLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
