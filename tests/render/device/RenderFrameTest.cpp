/** @file RenderFrameTest.cpp The frame boundary, targets and depth surfaces, gamma ramp numbers and default states. */

#include "render/RenderTestDevice.h"

#include "render/device/DefaultStates.h"
#include "render/device/Texture.h"
#include "support/LogCapture.h"

using namespace gfx;

TEST(GammaRamp, ContrastAndBrightnessGiveTheRampNumbers)
{
    // The expected entries follow 0.5·(x + contrast·(x − 0.5) + 0.5 + brightness) with x = index /
    // 255, clamped to 0 to 1 and scaled by 65535. Half of the identity line is always mixed in, so
    // contrast 2 gives a slope of 1.5 and not 2.
    const struct { float contrast, brightness; int index; uint16_t entry; } cases[] = {
        {1.0f, 0.0f, 0, 0},       {1.0f, 0.0f, 255, 65535}, {1.0f, 0.0f, 51, 13107},  // identity: 51/255 = 0.2
        {2.0f, 0.0f, 0, 0},       // clamped from −0.25
        {2.0f, 0.0f, 255, 65535}, // clamped from 1.25
        {2.0f, 0.0f, 102, 22937}, // 0.5·(0.4 + 0.3) = 0.35
        {1.0f, 0.5f, 0, 16383},   // 0.5·(0.5 + 0) = 0.25
        {0.0f, 0.0f, 255, 49151}, // 0.5·(1 + 0.5) = 0.75
    };
    for (const auto& c : cases) {
        D3DGAMMARAMP ramp;
        CD3DDevice::computeGammaRamp(c.contrast, c.brightness, ramp);
        // One step of slack accepts either rounding or truncation, as in 0.25 · 65535 = 16383.75.
        EXPECT_NEAR(ramp.red[c.index], c.entry, 1) << c.contrast << " " << c.brightness << " at " << c.index;
        EXPECT_EQ(ramp.green[c.index], ramp.red[c.index]);
        EXPECT_EQ(ramp.blue[c.index], ramp.red[c.index]);
    }
    D3DGAMMARAMP half;
    CD3DDevice::computeGammaRamp(2.0f, 0.0f, half);
    // Index 128 is slightly above the middle, x ≈ 0.502, which gives about 32960; the slack of 400
    // covers that difference.
    EXPECT_NEAR(half.red[128], 32768, 400);  // input 0.5 to about half scale
}

TEST(GammaRamp, TheDeviceRampIsAppliedAndRestored)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r);
    CD3DDevice dev;
    dev.attachDevice(rend::g_device);
    dev.setGammaLevel(2.0f);
    D3DGAMMARAMP now{};
    rend::g_device->GetGammaRamp(0, &now);
    EXPECT_EQ(now.red[0], 0);
    EXPECT_EQ(now.red[255], 65535);
    // An identity entry is the index times 257, because 65535 / 255 = 257; at 64 that is 16448.
    EXPECT_LT(now.red[64], 64 * 257);  // steeper than identity below the middle
    dev.restoreGammaRamp();
    rend::g_device->GetGammaRamp(0, &now);
    EXPECT_EQ(now.red[64], 64 * 257);
    EXPECT_EQ(CD3DDevice::getInstance(), &dev);
}

TEST(RenderFrame, PresentSceneBeginsFirstAndReportsLoss)
{
    rendertest::RendererOnDevice r(8, 8);
    ASSERT_TRUE(r);
    rend::Render::acquireSurfaces();
    EXPECT_FALSE(rend::Render::sceneOpen());
    EXPECT_TRUE(rend::Render::presentScene());  // the first call only begins a scene
    EXPECT_TRUE(rend::Render::sceneOpen());
    rend::Render::clearTargets(0xFF00FF00, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    r.t->read();
    EXPECT_EQ(r.t->at(3, 3), 0xFF00FF00u);
    EXPECT_TRUE(rend::Render::presentScene());  // ends, presents, begins

    rend::g_device->simulateLostDevice();
    EXPECT_FALSE(rend::Render::presentScene());
    EXPECT_FALSE(rend::Render::sceneOpen());  // the next call begins without ending anything
    // Direct3D refuses a reset while surfaces from the default pool are still held, so the
    // renderer has to let go of its own first and fetch them again in onResetDevice afterwards.
    rend::Render::onLostDevice();
    // A copy is passed because Reset may write to the parameters it is given.
    D3DPRESENT_PARAMETERS pp = rend::g_device->presentParameters();
    ASSERT_EQ(rend::g_device->Reset(&pp), D3D_OK);
    rend::Render::onResetDevice();
    EXPECT_TRUE(rend::Render::presentScene());
    EXPECT_TRUE(rend::Render::sceneOpen());
    EXPECT_TRUE(rend::Render::InstancingSupported());
    rend::Render::shutdown();
}

TEST(RenderFrame, DepthSurfacesArePerSizeAndBounded)
{
    rendertest::RendererOnDevice r(8, 8);
    ASSERT_TRUE(r);
    rend::Render::acquireSurfaces();
    CTextureContainer textures;
    TexturePtr a = textures.CreateTexture("a", 4, 4, 1, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    TexturePtr b = textures.CreateTexture("b", 4, 4, 1, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    ASSERT_TRUE(rend::Render::setRenderTarget(a.get()));
    // The matching depth texture stands for a surface of the size of the bound render target, so
    // the colour target has to be set first.
    ASSERT_TRUE(rend::Render::setDepthTarget(rend::Render::MatchingDepthTexture()));
    ASSERT_TRUE(rend::Render::setRenderTarget(b.get()));
    ASSERT_TRUE(rend::Render::setDepthTarget(rend::Render::MatchingDepthTexture()));
    EXPECT_EQ(rend::Render::depthSurfaceCount(), 1);  // same size, one surface

    // With the back buffer bound the matching surface is an extra one of its size, not the main one.
    ASSERT_TRUE(rend::Render::setRenderTarget(rend::Render::BackBufferTarget()));
    ASSERT_TRUE(rend::Render::setDepthTarget(rend::Render::MatchingDepthTexture()));
    EXPECT_EQ(rend::Render::depthSurfaceCount(), 2);
    Ref<Surface> main, bound;
    rend::g_device->GetDepthStencilSurface(bound.out());
    // Asking for the back buffer's own depth binds the main surface, so the two pointers read
    // before and after can be compared.
    ASSERT_TRUE(rend::Render::setDepthTarget(rend::Render::BackBufferTarget()));
    rend::g_device->GetDepthStencilSurface(main.out());
    EXPECT_NE(bound.get(), main.get());

    // Sixteen sizes fit; the seventeenth is refused and reported.
    std::vector<TexturePtr> keep;
    // The 4 × 4 and 8 × 8 surfaces already exist; the widths 1 to 14 at height 2 add fourteen new
    // sizes, which makes 16.
    for (int i = 0; i < 14; ++i) {
        keep.push_back(textures.CreateTexture("t" + std::to_string(i), 1 + i, 2, 1, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT));
        EXPECT_TRUE(rend::Render::ensureDepthSurfaceFor(keep.back().get()));
    }
    EXPECT_EQ(rend::Render::depthSurfaceCount(), 16);
    TexturePtr extra = textures.CreateTexture("extra", 30, 30, 1, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    LogCapture log;
    // A 30 × 30 surface matches none of the sixteen, so it would need a new place. The refusal
    // comes back as false and logs a single error.
    EXPECT_FALSE(rend::Render::ensureDepthSurfaceFor(extra.get()));
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_FALSE(rend::Render::setRenderTarget(nullptr));  // target 0 cannot be none
    rend::Render::shutdown();
}

TEST(RenderFrame, CopyBackBufferFillsTheTexture)
{
    rendertest::RendererOnDevice r(8, 8);
    ASSERT_TRUE(r);
    rend::Render::acquireSurfaces();
    CTextureContainer textures;
    TexturePtr copy = textures.CreateTexture("fsRT0", 8, 8, 1, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    rend::Render::clearTargets(0xFF123456, D3DCLEAR_TARGET);
    rend::Render::copyBackBuffer(copy.get());
    // The read takes its pixels from the bound render target, so the copy must be bound before it
    // can be checked. The last pixel at (7, 7) shows that the copy reaches the far corner.
    ASSERT_TRUE(rend::Render::setRenderTarget(copy.get()));
    r.t->read();
    EXPECT_EQ(r.t->at(7, 7), 0xFF123456u);
    rend::Render::shutdown();
}

TEST(DefaultStates, DefaultsCostDeviceCallsOnlyWhenSomethingChanged)
{
    rendertest::RendererOnDevice r(4, 4);
    ASSERT_TRUE(r);
    Device* d = rend::g_device;
    // Two states are disturbed before the install: one that has a default and must be overwritten,
    // and one that has none and must survive.
    d->SetRenderState(D3DRS_ALPHAREF, 99);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    InstallDefaultStates(d);
    uint32_t v = 0;
    d->GetRenderState(D3DRS_ALPHAREF, &v);
    EXPECT_EQ(v, 33u);  // a fresh install always applies the defaults
    d->GetRenderState(D3DRS_FILLMODE, &v);
    EXPECT_EQ(v, uint32_t(D3DFILL_WIREFRAME));  // no default: never written
    d->GetSamplerState(1, D3DSAMP_MIPFILTER, &v);
    EXPECT_EQ(v, uint32_t(D3DTEXF_LINEAR));
    d->GetTextureStageState(2, D3DTSS_TEXCOORDINDEX, &v);
    EXPECT_EQ(v, 2u);

    // The counter tells a skipped call from a repeated one, which the state values alone cannot
    // show.
    const uint64_t calls = d->stateCallCount();
    RestoreDefaultStates();
    EXPECT_EQ(d->stateCallCount(), calls);  // already in place

    SetSamplerStateIfChanged(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);  // equal: nothing written, flag kept
    EXPECT_TRUE(DefaultStateSet::instance().defaultsApplied);
    // A differing value is written and clears the flag, which is what makes the next restore do
    // its work. That restore sets the flag again, so the one after it costs no device call.
    SetSamplerStateIfChanged(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    EXPECT_FALSE(DefaultStateSet::instance().defaultsApplied);
    RestoreDefaultStates();
    EXPECT_GT(d->stateCallCount(), calls);
    d->GetSamplerState(0, D3DSAMP_MAGFILTER, &v);
    EXPECT_EQ(v, uint32_t(D3DTEXF_POINT));
    const uint64_t after = d->stateCallCount();
    RestoreDefaultStates();
    EXPECT_EQ(d->stateCallCount(), after);

    D3DMATRIX m = D3DMATRIX::identity();
    m.m[3][0] = 5;
    SetWorldTransform(m);
    // The second call passes an equal matrix and is dropped, so the pair costs one device call.
    // The identity pair below behaves the same and brings the total to two.
    SetWorldTransform(m);
    EXPECT_EQ(d->stateCallCount(), after + 1);
    SetWorldIdentity();
    SetWorldIdentity();
    EXPECT_EQ(d->stateCallCount(), after + 2);
    D3DMATRIX w{};
    d->GetTransform(D3DTS_WORLD, &w);
    EXPECT_EQ(w.m[3][0], 0.0f);

    // Room for 256 render states, then 64 stage states for each of three stages and 32 sampler
    // states for each of three samplers.
    uint32_t rs[256], s0[64], s1[64], s2[64], a0[32], a1[32], a2[32];
    CopyDefaultStates(rs, s0, s1, s2, a0, a1, a2);
    EXPECT_EQ(rs[D3DRS_CULLMODE], uint32_t(D3DCULL_CCW));
    // The marker stands for a state without a default, which is why the wireframe mode set earlier
    // was left alone.
    EXPECT_EQ(rs[D3DRS_FILLMODE], kStateUndefined);
    EXPECT_EQ(s1[D3DTSS_COLOROP], uint32_t(D3DTOP_DISABLE));
    // Direct3D takes the LOD bias as the bits of a float inside an integer; these are the bits of
    // −1.0.
    EXPECT_EQ(a2[D3DSAMP_MIPMAPLODBIAS], 0xBF800000u);
    // Once the device is forgotten, the state helpers have nothing to write to, so the real device
    // keeps its 33.
    ForgetDefaultStatesDevice();
    SetDeviceRenderState(D3DRS_ALPHAREF, 1);  // no device installed: nothing happens
    d->GetRenderState(D3DRS_ALPHAREF, &v);
    EXPECT_EQ(v, 33u);
}
