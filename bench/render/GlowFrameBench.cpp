/** @file GlowFrameBench.cpp A battle frame of 600 walking soldiers at 1024 x 768 on the real device, the glow on and off. */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "RenderTestDevice.h"
#include "RenderTestSupport.h"
#include "SideBySide.h"
#include "SunlitPlateScene.h"
#include "platform/gfx/EffectGLDevice.h"
#include "render/device/MovableNode.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/Animation.h"
#include "render/objects/MovableEncodedRO.h"
#include "render/objects/SkinnedRenderObject.h"
#include "render/scene/DemoScene.h"
#include "render/scene/SceneManager.h"

namespace {

constexpr uint32_t kWidth = 1024, kHeight = 768;
constexpr int kSoldiers = 600;

/**
 * The battle's picture as the renderer's pixel tests draw it: the sunlit plate with its shadows and
 * fog, 600 of data/'s soldiers walking in a block of 30 × 20 seen from above the front, and the
 * post-processing on, as a battle has it. With the glow switched off a battle keeps the pass but
 * takes "FogOfWarWithBump" (the scene times the brightness); with it on, "AddGlow2".
 */
struct BattleFrame {
    rendertest::RendererOnDevice r{kWidth, kHeight};
    std::unique_ptr<rend::DemoRenderer> renderer;  // outlives the containers and the scene, as in the pixel tests
    rend::InstanceBufferContainer buffers;
    AnimationContainer animations;
    std::unique_ptr<CSceneManager> scene;
    std::vector<std::unique_ptr<MovableNode>> nodes;
    std::vector<Scene::SkinnedContainerRO*> units;
    std::vector<uint8_t> pixels;
    float savedStep = 0.0f;

    BattleFrame()
    {
        if (!r) return;
        rend::setLogWatcher([](const char*, const std::string&) {});
        renderer = std::make_unique<rend::DemoRenderer>(rend::g_device, std::string(TARNVALE_SOURCE_DIR) + "/data");
        if (!renderer->ready()) return;
        scene = std::make_unique<CSceneManager>(rend::g_device, renderer->effects());
        rendtest::setUpSunlitPlate(*scene, "battle", float(kWidth) / float(kHeight), {0, 24, -34}, {0, 0, 2});
        scene->setPostProcessingWanted(true);
        savedStep = Scene::MovableEncodedRO::stepTime();
        Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
        for (int i = 0; i < kSoldiers; ++i) {
            nodes.push_back(std::make_unique<MovableNode>());
            nodes.back()->setPosition(float(i % 30) * 1.6f - 23.2f, 0, float(i / 30) * 1.8f - 15.0f);
            auto* unit = new Scene::SkinnedContainerRO(scene.get());
            auto* man = new Scene::SkinnedRenderObject(scene.get(), {"soldier.skin"}, 1.0f, true);
            unit->addChild(man, "man", 0);
            man->setAnimation({0, 1, 0}, "soldier_walk.anim");
            unit->setNode(nodes.back().get());
            // Each a few frames into his walk, as men of a battle are.
            unit->play(0, 1, 0, 1);
            for (int s = 0; s < i % 7; ++s) unit->update();
            scene->addRenderObject(7, unit);
            units.push_back(unit);
        }
    }
    ~BattleFrame()
    {
        scene.reset();
        CSceneManager::setInstanceObjectMaker(nullptr);
        Scene::MovableEncodedRO::stepTime() = savedStep;
    }
    bool ready() const { return scene != nullptr; }
    /// One frame with the named post effect, read back so the software renderer's work is inside the timing.
    bool draw(const char* postEffect, int* quads = nullptr)
    {
        if (!scene->setPostEffect(postEffect)) return false;
        uint32_t w = 0, h = 0;
        const bool drawn = rendtest::drawSceneFrame(*scene, pixels, w, h);
        if (quads) *quads = CSceneManager::immediateDrawCalls();
        return drawn;
    }
};

/**
 * The frame with the glow ("AddGlow2": the copy into "GlowRT", the tone map and two blurs at
 * 512 × 512, the sum over the screen) side by side with the same frame without it
 * ("FogOfWarWithBump"): `ratio` is what the glow costs the battle's frame. Headless this is the
 * software renderer, so pin it to one core with `LP_NUM_THREADS=0`. Between the two the soldiers
 * take a step, so neither frame draws a picture the other left ready.
 */
void BM_BattleFrameGlowAgainstNoGlow(benchmark::State& state)
{
    BattleFrame f;
    if (!f.ready()) {
        state.SkipWithError("no OpenGL 3.3 core device or no data/ shaders");
        return;
    }
    // The first frames make the figures' instance object and fill the shadow map's targets.
    for (int i = 0; i < 2; ++i) {
        f.draw("AddGlow2");
        f.draw("FogOfWarWithBump");
    }
    bool glowDrawn = true, plainDrawn = true;
    int glowQuads = 0, plainQuads = 0;
    bench::sideBySide(
        state, [&] { glowDrawn = f.draw("AddGlow2", &glowQuads) && glowDrawn; },
        [&] { plainDrawn = f.draw("FogOfWarWithBump", &plainQuads) && plainDrawn; },
        1.0, [&] {
            for (auto* unit : f.units) unit->update();
        });
    if (!glowDrawn || !plainDrawn) state.SkipWithError("a frame was skipped or a post effect did not validate");
    state.SetLabel("1024 x 768, " + std::to_string(kSoldiers) + " walking soldiers on the sunlit plate, AddGlow2 against FogOfWarWithBump");
    state.counters["soldiers"] = kSoldiers;
    // The full-screen quads of a frame: the tone map, the two blurs and the sum against the one plain pass.
    state.counters["glow_quads"] = glowQuads;
    state.counters["plain_quads"] = plainQuads;
}
BENCHMARK(BM_BattleFrameGlowAgainstNoGlow)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
