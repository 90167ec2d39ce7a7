/** @file ShadowPostPixelTest.cpp On the real device: the final post pass copies the scene exactly, the glow chain draws what its steps draw; a caster's shadow lands on the ground along the light. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "render/PostTestSupport.h"
#include "render/RenderTestDevice.h"
#include "render/RenderTestSupport.h"
#include "platform/gfx/EffectGLDevice.h"
#include "render/camera/Camera.h"
#include "render/device/D3DXMath.h"
#include "render/effects/EffectManager.h"
#include "render/passes/PostEffectChain.h"
#include "render/effects/SceneLight.h"
#include "render/passes/ShadowFit.h"
#include "render/passes/ShadowPass.h"

using namespace rend;

namespace {

/// Shipped shaders plus test-only ones held in memory.
struct ShaderFiles {
    // Keyed by the full name the loader asks for, such as "Data\Shader\Ground.fx". The reader
    // looks here at each request, so entries may be added after construction but before the effect
    // is fetched.
    std::map<std::string, std::string> extra;
    ShaderFiles()
    {
        // The lambda keeps this object's address, so the object must stay where it is and the
        // destructor has to remove the reader. Names not in extra go to the shipped files, which
        // lets a test shader include a shipped header.
        rend::Effect::setFileReader([this](const std::string& name, std::string& out) {
            const auto it = extra.find(name);
            if (it != extra.end()) {
                out = it->second;
                return true;
            }
            return rendtest::readShippedShader(name, out);
        });
        compileRetryFlag() = true;
    }
    ~ShaderFiles()
    {
        rend::Effect::setFileReader(nullptr);
        compileRetryFlag() = false;
    }
};

/// A real device of the given size with the post targets, the quad and the shipped scene effect.
struct PostOnDevice {
    // First member, hence last destroyed: the textures, targets and effects below all go while the
    // renderer still exists.
    rendertest::RendererOnDevice r;
    CTextureContainer textures;
    std::vector<TexturePtr> targets;
    ScreenQuadVertex quad[4];
    ShaderFiles files;
    std::unique_ptr<gfx::EffectGLDevice> effects;
    std::unique_ptr<EffectManager> manager;
    SemanticEffect* common = nullptr;

    PostOnDevice(int width, int height) : r(width, height)
    {
        // Without a device the setup stops here and common stays null, which use reports as false.
        if (!r) return;
        Render::acquireSurfaces();
        createScreenTargets(targets, quad);
        createTempTarget(targets);
        effects = std::make_unique<gfx::EffectGLDevice>(r.t->device.get());
        manager = std::make_unique<EffectManager>(effects.get(), true);
        common = manager->getEffect("Common");
    }
    ~PostOnDevice()
    {
        manager.reset();
        effects.reset();
    }
    bool use(const char* technique)
    {
        // Fresh names at each call: only the technique chosen in the effect lasts, and it is what
        // runPostProcessing and drawScreenQuad go by.
        std::string name, lastRequested;
        return common && setPostEffect(common, technique, name, lastRequested);
    }
};

} // namespace

TEST(PostPixels, TheFinalPassCopiesTheSceneWithoutShift)
{
    PostOnDevice p(8, 8);
    ASSERT_TRUE(p.r);
    auto& r = p.r;
    gfx::Device* d = r.t->device.get();
    const ScreenQuadVertex* quad = p.quad;
    SemanticEffect* common = p.common;
    {
        ASSERT_TRUE(p.use("Scene"));  // a plain copy of "fsRT0"

        // A different colour in every row and column.
        d->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        // Direct3D 9 puts pixel centres on whole coordinates, so a quad from x - 0.5 to x + 0.5
        // fills one pixel. Pixel (3, 5) gets red 96 and green 160, 0xFF60A000, and a picture moved
        // by one pixel would differ by 32 in a channel.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                r.t->drawQuad(float(x) - 0.5f, float(y) - 0.5f, float(x) + 0.5f, float(y) + 0.5f,
                              0xFF000000u | uint32_t(x * 32) << 16 | uint32_t(y * 32) << 8);
        r.t->read();
        // A copy, because the second read below fills the same buffer.
        const std::vector<uint8_t> before = r.t->pixels;
        const float black[4] = {0, 0, 0, 1};
        runPostProcessing(common, 1.0f, black, quad);
        d->SetProgram(nullptr);
        r.t->read();
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x) {
                uint32_t b;
                std::memcpy(&b, &before[(y * 8 + x) * 4], 4);
                EXPECT_EQ(r.t->at(x, y), b) << x << "," << y;
            }
    }
}

namespace {

/// The glow technique's picture of two bright squares: by the frame's chain, or by its steps with a copy after each.
std::vector<uint8_t> glowPicture(const char* technique, bool bySteps)
{
    // Wider than the glow targets, so the steps' quad is off their pixel grid and every tap filters.
    PostOnDevice p(40, 24);
    // An empty result stands for a failed setup; the caller checks for it before comparing, since
    // two empty pictures would be equal.
    if (!p.r || !p.use(technique)) return {};
    auto& r = p.r;
    gfx::Device* d = r.t->device.get();
    const ScreenQuadVertex* quad = p.quad;
    SemanticEffect* common = p.common;
    d->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF101010, 1.0f, 0);
    r.t->drawQuad(6, 4, 18, 14, 0xFFFFFFF0);  // bright enough to glow
    r.t->drawQuad(24, 10, 34, 20, 0xFFF0C040);
    if (!bySteps) {
        const float black[4] = {0, 0, 0, 1};
        runPostProcessing(common, 1.0f, black, quad);
    } else {
        // The same picture by hand. TempRT stays the target for all three steps, whereas the chain
        // alternates between TempRT and GlowRT, so equal bytes show that the alternation changes
        // nothing.
        ScreenPassDevice& device = ScreenPassDevice::current();
        const TexturePtr glow = findTarget(kGlowTarget);
        common->setSpecularTexture(glow.get());
        device.copyBackBuffer(glow.get());
        device.setRenderTarget(findTarget(kTempTarget).get());
        device.setDepthTarget(nullptr);
        device.clear(0, gfx::D3DCLEAR_TARGET);
        for (const char* step : {"ToneMap", "HBlur", "VBlur"}) runPostStep(common, step, quad);
        device.setRenderTarget(Render::BackBufferTarget());
        device.setDepthTarget(Render::BackBufferTarget());
        const TexturePtr screen = findTarget(kScreenTarget);
        device.copyBackBuffer(screen.get());
        common->setModelTexture(screen.get());
        common->setSpecularTexture(glow.get());
        // Draws with the technique p.use chose, so it relies on the steps having put that
        // technique back; the scene is bound as the model texture and the blurred glow as the
        // specular one.
        drawScreenQuad(common->getEffect(), quad);
    }
    d->SetProgram(nullptr);
    r.t->read();
    return r.t->pixels;
}

} // namespace

TEST(PostPixels, TheGlowChainDrawsWhatItsStepsDrawWithACopyAfterEach)
{
    for (const char* technique : {"AddGlow2", "AddGlow", "ToneMap"}) {
        SCOPED_TRACE(technique);
        const std::vector<uint8_t> chained = glowPicture(technique, false);
        const std::vector<uint8_t> bySteps = glowPicture(technique, true);
        ASSERT_FALSE(chained.empty());
        ASSERT_EQ(chained.size(), bySteps.size());
        int glowing = 0;
        for (size_t i = 0; i < chained.size(); ++i) {
            ASSERT_EQ(int(chained[i]), int(bySteps[i])) << "byte " << i;
            // Byte 2 of a pixel is red. The three excluded values are the reds drawn before the
            // chain, 0x10 for the background, 0xFF and 0xF0 for the squares, so a hit is a pixel
            // the glow altered. Without this count, two pictures that both lack glow would pass as
            // equal.
            glowing += i % 4 == 2 && chained[i] != 0x10 && chained[i] != 0xFF && chained[i] != 0xF0;  // red
        }
        EXPECT_GT(glowing, 0) << "no glow reached the picture";
    }
}

TEST(ShadowPixels, ACasterDarkensTheGroundUnderItAlongTheLight)
{
    for (bool depthTextures : {true, false}) {
        SCOPED_TRACE(depthTextures ? "depth texture" : "float colour fallback");
        rendertest::RendererOnDevice r(32, 32);
        ASSERT_TRUE(r);
        gfx::Device* d = r.t->device.get();
        Render::acquireSurfaces();
        CTextureContainer textures;
        gfx::Ref<gfx::Direct3D> limited(new rendtest::NoDepthTextures(rend::g_d3d));
        // Target creation consults the global g_d3d, so swapping it makes depth textures
        // unavailable for that call alone. It is put back before the assertion, which on failure
        // could otherwise leave the global pointing at a released object.
        if (!depthTextures) rend::g_d3d = limited.get();
        std::vector<TexturePtr> targets;
        ShadowTargetState shadowState;
        shadowState.width = shadowState.height = 128;
        createShadowTargets(targets, shadowState);
        rend::g_d3d = r.t->d3d.get();
        ASSERT_EQ(shadowState.hardwareShadowMaps, depthTextures);

        ShaderFiles files;
        files.extra["Data\\Shader\\Ground.fx"] = R"(#include "Shared.fxh"
glsl { VARYING vec3 vWorld; }
vertex { layout(location = ATTR_POSITION) in vec3 inPos; void vsGround() { vWorld = inPos; gl_Position = vec4(inPos, 1.0) * gViewProj; } }
fragment { void psGround() { float s = shadowTerm(vWorld); tv_FragColor = vec4(s, s, s, 1.0); } }
technique Ground { pass P0 { VertexShader = vsGround; PixelShader = psGround; ZEnable = false; CullMode = NONE; } }
)";
        gfx::EffectGLDevice effects(d);
        // Takes the same flag that shaped the targets, so that the shaders and the map agree on
        // the kind of shadow map.
        EffectManager m(&effects, depthTextures);
        SemanticEffect* ground = m.getEffect("Ground");
        SemanticEffect* caster = m.getEffect("ShadowMap");
        ASSERT_NE(ground, m.getDefaultEffect());
        ASSERT_NE(caster, m.getDefaultEffect());

        CBaseCamera view;
        view.setFov(1.2f);
        view.setAspect(1.0f);
        view.setNearFar(1.0f, 300.0f);
        view.lookAt(Vector3(0, 60, -40), Vector3(0, 0, 0), Vector3(0, 1, 0));
        SceneLight light;
        D3DLIGHT9 sun;
        const Vector3 dir = Vector3(0.4f, -1.0f, 0.3f) / std::sqrt(0.16f + 1.0f + 0.09f);
        sun.Direction[0] = dir.x;
        sun.Direction[1] = dir.y;
        sun.Direction[2] = dir.z;
        sun.Position[1] = 100;
        light.setLight(sun);
        CBaseCamera shadowCamera;
        // Has to come before the light's matrices are read below, since the fit moves the light
        // and sets its volume.
        ASSERT_TRUE(fitShadowCamera(view, light, shadowCamera, 1.0f));

        // A square roof at height 10, off the centre so that a mirrored lookup would miss it.
        const Vector3 roof(-20, 25, 8);
        // Half the side: the roof covers x from -25 to -15 and z from 3 to 13, at y = 25.
        const float h = 5;
        const float square[4][3] = {{roof.x - h, roof.y, roof.z - h}, {roof.x + h, roof.y, roof.z - h},
                                    {roof.x + h, roof.y, roof.z + h}, {roof.x - h, roof.y, roof.z + h}};
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        caster->setMatrix(SemanticEffect::WORLD, identity);
        caster->setMatrix(SemanticEffect::LIGHTVIEWPROJ, &light.getViewProjection().m[0][0]);
        ASSERT_TRUE(beginShadowPass(shadowState));
        {
            std::vector<int> one = {0};
            // The drawing routine needs a caster pointer to pass around; the int is only a token,
            // which the callbacks ignore.
            std::vector<int*> casters = {&one[0]};
            drawShadowCasters(
                casters, [&](int*) { return caster; }, [&](int*) { return caster; },
                [&](int*, SemanticEffect*) {
                    d->SetFVF(gfx::D3DFVF_XYZ);
                    d->DrawPrimitiveUP(gfx::D3DPT_TRIANGLEFAN, 2, square, sizeof square[0]);
                });
        }
        endShadowPass();

        // The ground seen by the view, lit where the shadow map says so.
        const Matrix4 vp = view.getViewMatrix() * view.getProjectionMatrix();
        ground->setMatrix(SemanticEffect::VIEWPROJ, &vp.m[0][0]);
        // The casters were drawn with the light's view-projection; the lookup uses the shadow
        // matrix, which goes on to texture coordinates.
        ground->setMatrix(SemanticEffect::LIGHTVIEWPROJTEX, &light.getShadowMatrix().m[0][0]);
        const TexturePtr map = depthTextures ? shadowState.depthTexture : textures.FindTexture("ShadowMapRT");
        ASSERT_EQ(ground->setTexture(SemanticEffect::SHADOWMAP, map.get()), kOk);
        // Red is neither lit nor shadowed, so a pixel the ground failed to cover fails every check
        // below.
        d->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFFFF0000, 1.0f, 0);
        const float plane[4][3] = {{-200, 0, -200}, {200, 0, -200}, {200, 0, 200}, {-200, 0, 200}};
        gfx::Effect* fx = ground->getEffect();
        unsigned passes = 0;
        ASSERT_TRUE(fx->begin(&passes, 0));
        fx->beginPass(0);
        d->SetFVF(gfx::D3DFVF_XYZ);
        d->DrawPrimitiveUP(gfx::D3DPT_TRIANGLEFAN, 2, plane, sizeof plane[0]);
        fx->endPass();
        fx->end();
        d->SetProgram(nullptr);
        r.t->read();

        // Where the roof's centre falls along the light, where its mirror images would be, and open ground.
        auto pixel = [&](const Vector3& p) {
            const Vector3 q = view.projectPoint(p);
            EXPECT_TRUE(std::fabs(q.x) < 1 && std::fabs(q.y) < 1) << "off screen";
            // Maps -1..1 to 32 pixels with y turned over, as rows count downwards: the centre (0,
            // 0) gives pixel (16, 16). The clamp keeps the index within 0..31.
            return r.t->at(uint32_t(std::clamp((q.x + 1) * 16, 0.0f, 31.0f)), uint32_t(std::clamp((1 - q.y) * 16, 0.0f, 31.0f)));
        };
        // Follows the light until y = 0. With dir proportional to (0.4, -1, 0.3), the 25 units
        // down move the centre by 10 in x and 7.5 in z, to (-10, 0, 15.5). The shadow then spans x
        // -15..-5 and z 10.5..20.5, which leaves out both mirror points and the point straight
        // below the roof, (-20, 0, 8).
        const Vector3 shade = roof + dir * (roof.y / -dir.y);
        EXPECT_EQ(pixel(shade), 0xFF000000u) << "no shadow under the caster";
        EXPECT_EQ(pixel(Vector3(-shade.x, 0, shade.z)), 0xFFFFFFFFu) << "shadow mirrored across the light's x";
        EXPECT_EQ(pixel(Vector3(shade.x, 0, -shade.z)), 0xFFFFFFFFu) << "shadow mirrored across the light's y";
        EXPECT_EQ(pixel(Vector3(roof.x, 0, roof.z)), 0xFFFFFFFFu) << "shadow straight down, not along the light";
    }
}
