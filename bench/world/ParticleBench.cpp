/** @file ParticleBench.cpp A scene's particles per frame: the update step and the queuing of their quads into the vertex buffer; loading an effect's script. */
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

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

/**
 * The reference: the same 50,000 particles as one plain array, the cloud's affectors written out
 * (scale and alpha over the life, a turn, friction, a lift), and their camera-facing quads written
 * to a vertex array the textbook way, four corners each.
 */
struct PlainParticles {
    struct Particle {
        float x, y, z, vx, vy, vz, size, alpha, angle, spin, age, life;
    };
    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    std::vector<Particle> particles;
    std::vector<Vertex> vertices;
    PlainParticles() : particles(kParticles), vertices(size_t(kParticles) * 4)
    {
        uint32_t seed = 7;
        auto next = [&] { return float((seed = seed * 214013u + 2531011u) >> 16 & 0x7FFF) / 32768.0f; };
        for (Particle& p : particles)
            p = {next() * 20, next() * 20, next() * 20, next() - 0.5f, 1 + 2 * next(), next() - 0.5f, 1 + next(), 1, 0,
                 next() * 20 - 10, next(), 1};
    }
    void update(float dt)
    {
        for (Particle& p : particles) {
            p.age += dt;
            if (p.age >= p.life) p.age -= p.life, p.x = p.y = p.z = 0;
            const float t = p.age / p.life;
            p.size = 1 + 2 * t;
            p.alpha = 1 - t;
            p.angle += p.spin * dt;
            p.vx -= p.vx * 0.01f * dt, p.vz -= p.vz * 0.01f * dt;
            p.vy += 0.5f * dt - p.vy * 0.01f * dt;
            p.x += p.vx * dt, p.y += p.vy * dt, p.z += p.vz * dt;
        }
        benchmark::DoNotOptimize(particles.data());
    }
    void queue()
    {
        Vertex* v = vertices.data();
        for (const Particle& p : particles) {
            const float c = std::cos(p.angle) * p.size, s = std::sin(p.angle) * p.size;
            const uint32_t colour = uint32_t(p.alpha * 255) << 24 | 0xFFFFFFu;
            *v++ = {p.x - c + s, p.y - s - c, p.z, colour, 0, 0};
            *v++ = {p.x + c + s, p.y + s - c, p.z, colour, 1, 0};
            *v++ = {p.x + c - s, p.y + s + c, p.z, colour, 1, 1};
            *v++ = {p.x - c - s, p.y - s + c, p.z, colour, 0, 1};
        }
        benchmark::DoNotOptimize(vertices.data());
    }
};

void BM_ParticlesUpdate(benchmark::State& state)
{
    Scene50k s;
    PlainParticles plain;
    bench::sideBySide(
        state, [&] { benchmark::DoNotOptimize(s.f.manager->updateSystems(0.02f)); }, [&] { plain.update(0.02f); },
        kParticles);
    state.SetLabel("50,000 particles of ten cloud effects, against one plain array with the affectors written out");
}
BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMillisecond);

void BM_ParticlesQueue(benchmark::State& state)
{
    BigChunks chunks;
    Scene50k s;
    PlainParticles plain;
    bench::sideBySide(state, [&] { s.f.manager->Render(s.f.manager->getEffect()); }, [&] { plain.queue(); }, kParticles);
    state.counters["draw_calls"] = s.f.manager->lastDrawCalls();
    state.counters["quads"] = s.f.manager->lastQuads();
    state.SetLabel("50,000 particles' quads queued, against four corners each written to a plain vertex array");
}
BENCHMARK(BM_ParticlesQueue)->Unit(benchmark::kMillisecond);

void BM_ParticlesUpdateAndQueue(benchmark::State& state)
{
    BigChunks chunks;
    Scene50k s;
    PlainParticles plain;
    bench::sideBySide(
        state,
        [&] {
            s.f.manager->updateSystems(0.02f);
            s.f.manager->Render(s.f.manager->getEffect());
        },
        [&] {
            plain.update(0.02f);
            plain.queue();
        },
        kParticles);
    state.counters["draw_calls"] = s.f.manager->lastDrawCalls();
    state.SetLabel("50,000 particles updated and queued, against the plain array's update and quads");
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
    // The reference: the same script compiled and run in a bare Lua state, no budget and no system built.
    lua_State* bare = luaL_newstate();
    bench::sideBySide(
        state, [&] { benchmark::DoNotOptimize(f.manager->createSystem("AdvancedSystem", "Cloud" + std::to_string(next++))); },
        [&] {
            if (luaL_loadstring(bare, kCloud) == 0) lua_pcall(bare, 0, 0, 0);
        },
        1.0,
        [&] {
            if (next == kNames) {
                f.manager = std::make_unique<Scene::WorldParticleManager>(f.scene.get());
                next = 0;
            }
        });
    lua_close(bare);
    state.SetLabel("the cloud effect's script read, run and its system built, against the chunk run in a bare Lua state");
}
BENCHMARK(BM_ParticleScriptLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
