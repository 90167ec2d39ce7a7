/** @file PostChainBench.cpp The frame's full-screen passes on the real device at 1024 x 768: the glow chain and the present. */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "PostTestSupport.h"
#include "RenderTestDevice.h"
#include "SideBySide.h"
#include "platform/gfx/EffectGLDevice.h"
#include "render/effects/EffectFile.h"
#include "render/effects/EffectManager.h"
#include "render/passes/PostEffectChain.h"

using namespace rend;

namespace {

constexpr uint32_t kWidth = 1024, kHeight = 768;

/// The device, its post targets and the shipped scene effect with a glow technique, and a scene to glow.
struct PostFrame {
    rendertest::RendererOnDevice r{kWidth, kHeight};
    CTextureContainer textures;
    std::vector<TexturePtr> targets;
    ScreenQuadVertex quad[4];
    std::unique_ptr<gfx::EffectGLDevice> effects;
    std::unique_ptr<EffectManager> manager;
    SemanticEffect* common = nullptr;

    explicit PostFrame(const char* technique)
    {
        if (!r) return;
        Render::acquireSurfaces();
        createScreenTargets(targets, quad);
        createTempTarget(targets);
        rend::Effect::setFileReader(rendtest::readShippedShader);
        effects = std::make_unique<gfx::EffectGLDevice>(r.t->device.get());
        manager = std::make_unique<EffectManager>(effects.get(), true);
        common = manager->getEffect("Common");
        std::string name, last;
        if (!setPostEffect(common, technique, name, last)) common = nullptr;
    }
    ~PostFrame()
    {
        manager.reset();
        effects.reset();
        rend::Effect::setFileReader(nullptr);
    }
    gfx::Device* device() { return r.t->device.get(); }
    /// A frame's scene: the clear and two squares, one bright enough to glow.
    void drawScene()
    {
        device()->SetProgram(nullptr);
        device()->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF303840, 1.0f, 0);
        r.t->drawQuad(100, 100, 500, 400, 0xFFFFF0E0);
        r.t->drawQuad(600, 300, 900, 700, 0xFF806040);
    }
    /// Waits for the drawing, so the software renderer's work is inside the timing.
    void finish()
    {
        std::vector<uint8_t> pixel;
        uint32_t w = 0, h = 0;
        device()->flush();
        device()->readRenderTarget(pixel, w, h);
    }
};

/// The same glow frame drawn the way each step's picture was once copied back into the glow target, and the scene
/// copied into the screen target (the reference of the chain's own frame).
void copyingChain(PostFrame& f)
{
    ScreenPassDevice& device = ScreenPassDevice::current();
    const TexturePtr glow = findTarget(kGlowTarget);
    f.common->setSpecularTexture(glow.get());
    device.copyBackBuffer(glow.get());
    device.setRenderTarget(findTarget(kTempTarget).get());
    device.setDepthTarget(nullptr);
    device.clear(0, gfx::D3DCLEAR_TARGET);
    for (const char* step : {"ToneMap", "HBlur", "VBlur"}) runPostStep(f.common, step, f.quad);
    device.setRenderTarget(Render::BackBufferTarget());
    device.setDepthTarget(Render::BackBufferTarget());
    const TexturePtr screen = findTarget(kScreenTarget);
    device.copyBackBuffer(screen.get());
    f.common->setModelTexture(screen.get());
    f.common->setSpecularTexture(glow.get());
    drawScreenQuad(f.common->getEffect(), f.quad);
}

/// One frame's glow post-processing (AddGlow2, the battle's) at 1024 x 768, against the copying chain.
void BM_GlowPostProcessing(benchmark::State& state)
{
    PostFrame f("AddGlow2");
    if (!f.common) {
        state.SkipWithError("no OpenGL 3.3 core device or no scene effect");
        return;
    }
    const float black[4] = {0, 0, 0, 1};
    bench::sideBySide(
        state,
        [&] {
            runPostProcessing(f.common, 1.0f, black, f.quad);
            f.finish();
        },
        [&] {
            copyingChain(f);
            f.finish();
        },
        1.0, [&] {
            f.drawScene();
            f.finish();
        });
    state.SetLabel("1024 x 768, the battle's glow (AddGlow2) against the copying chain");
}
BENCHMARK(BM_GlowPostProcessing)->Unit(benchmark::kMillisecond)->Iterations(20);

/// The present of a 1024 x 768 frame with the identity gamma ramp (a flipped copy) and with a brightened one (the pass).
void BM_Present(benchmark::State& state)
{
    PostFrame f("Scene");
    if (!f.r) {
        state.SkipWithError("no OpenGL 3.3 core device");
        return;
    }
    gfx::D3DGAMMARAMP identity{}, bright{};
    for (int i = 0; i < 256; ++i) {
        identity.red[i] = identity.green[i] = identity.blue[i] = uint16_t(i * 257);
        bright.red[i] = bright.green[i] = bright.blue[i] = uint16_t(std::min(65535, i * 300));
    }
    auto present = [&](const gfx::D3DGAMMARAMP& ramp) {
        f.device()->SetGammaRamp(0, gfx::D3DSGR_CALIBRATE, &ramp);
        f.device()->Present();
        f.finish();
    };
    f.drawScene();
    if (!state.range(0)) {
        f.device()->SetGammaRamp(0, gfx::D3DSGR_CALIBRATE, &identity);
        for (auto _ : state) {
            f.device()->Present();
            f.finish();
        }
        state.SetLabel("the reference of BM_Present/1: 1024 x 768 with the identity ramp, a flipped copy");
        return;
    }
    bench::sideBySide(state, [&] { present(bright); }, [&] { present(identity); });
    state.SetLabel("1024 x 768 through a brightened gamma ramp's pass, against the identity ramp's flipped copy");
    f.device()->SetGammaRamp(0, gfx::D3DSGR_CALIBRATE, &identity);
}
BENCHMARK(BM_Present)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

BENCHMARK_MAIN();
