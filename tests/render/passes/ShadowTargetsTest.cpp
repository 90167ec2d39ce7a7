/** @file ShadowTargetsTest.cpp Named render targets: sizes across a resize, the shadow map with and without depth textures, the screen quad. */
#include "render/RenderTestDevice.h"

#include "platform/gfx/Device.h"
#include "render/passes/PostEffectTargets.h"
#include "render/passes/ShadowTargets.h"
#include "support/LogCapture.h"
#include "render/PostTestSupport.h"

using namespace gfx;
using namespace rend;

namespace {

// Creates the named render targets on a test device and checks size, format and identity through
// the texture container's lookup by name. In the device tests the renderer comes first, then a
// container, then the creation calls, which return their handles in a list. A second creation call
// on the same container, after a resize, a lost device or a change of capabilities, shows which
// targets are kept and which are made anew. The quad test needs no device.
void resize(Device* d, uint32_t w, uint32_t h)
{
    D3DPRESENT_PARAMETERS pp = d->presentParameters();
    pp.BackBufferWidth = w;
    pp.BackBufferHeight = h;
    // An ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_EQ(d->Reset(&pp), D3D_OK);
}

} // namespace

TEST(RenderTargets, ScreenTargetsFollowTheViewportWhileTheGlowTargetsKeepTheirSize)
{
    rendertest::RendererOnDevice r(32, 16);
    ASSERT_TRUE(r);
    CTextureContainer textures;
    std::vector<TexturePtr> targets;
    ScreenQuadVertex quad[4];
    EXPECT_EQ(createScreenTargets(targets, quad), S_OK);
    EXPECT_EQ(createTempTarget(targets), S_OK);
    ASSERT_EQ(targets.size(), 4u);  // one handle per creation: fsRT0, GlowRT, ParticleRT, TempRT
    // These handles keep the first textures alive across the resize, so a new texture cannot reuse
    // an old address and spoil the pointer comparisons below.
    const TexturePtr screen = textures.FindTexture("fsRT0"), glow = textures.FindTexture("GlowRT");
    const TexturePtr temp = textures.FindTexture("TempRT");
    ASSERT_TRUE(screen && glow && temp);
    EXPECT_EQ(screen->getWidth(), 32);
    EXPECT_EQ(screen->getHeight(), 16);
    EXPECT_EQ(textures.FindTexture("ParticleRT")->getWidth(), 32);
    EXPECT_EQ(glow->getWidth(), 512);
    EXPECT_EQ(temp->getHeight(), 512);
    for (const TexturePtr& t : targets) {
        EXPECT_EQ(t->getFormat(), D3DFMT_A8R8G8B8);
        EXPECT_EQ(t->getUsage(), uint32_t(D3DUSAGE_RENDERTARGET));
        EXPECT_EQ(t->getMipLevels(), 1u);
        EXPECT_NE(t->getD3DTexture(), nullptr);
    }

    // A restore after a resize: the screen-sized ones are made anew, the others are found again.
    resize(rend::g_device, 24, 8);
    targets.clear();
    createScreenTargets(targets, quad);
    createTempTarget(targets);
    EXPECT_EQ(textures.FindTexture("fsRT0")->getWidth(), 24);
    EXPECT_EQ(textures.FindTexture("fsRT0")->getHeight(), 8);
    EXPECT_NE(textures.FindTexture("fsRT0").get(), screen.get());
    EXPECT_EQ(textures.FindTexture("ParticleRT")->getHeight(), 8);
    EXPECT_EQ(textures.FindTexture("GlowRT").get(), glow.get());
    EXPECT_EQ(textures.FindTexture("TempRT").get(), temp.get());
    EXPECT_EQ(glow->getWidth(), 512);
    // The quad is refilled for the new viewport: half of 24 pixels' share of the clip range -1 to
    // 1 is 1/24.
    EXPECT_EQ(quad[1].x, 1.0f - 1.0f / 24);
}

TEST(RenderTargets, TheScreenQuadIsShiftedHalfAPixelLeftAndUp)
{
    ScreenQuadVertex q[4];
    // Clip space is 2 wide, so half a pixel is 1/200 = 0.005 across and 1/100 = 0.01 down. The
    // left edge moves from -1 to -1.005, the top from 1 to 1.01.
    fillScreenQuad(q, 200, 100);
    const ScreenQuadVertex expected[4] = {
        {-1.005f, 1.01f, 1, 0, 0}, {0.995f, 1.01f, 1, 1, 0}, {0.995f, -0.99f, 1, 1, 1}, {-1.005f, -0.99f, 1, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(q[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(q[i].y, expected[i].y);
        EXPECT_EQ(q[i].z, 1.0f);
        EXPECT_EQ(q[i].u, expected[i].u);
        EXPECT_EQ(q[i].v, expected[i].v);
    }
}

TEST(RenderTargets, ShadowMapUsesADepthTextureWhereTheDeviceCanSampleOne)
{
    rendertest::RendererOnDevice r(8, 8);
    ASSERT_TRUE(r);
    CTextureContainer textures;
    LogCapture log;
    ShadowTargetState state;
    state.width = state.height = 64;
    std::vector<TexturePtr> targets;
    EXPECT_EQ(createShadowTargets(targets, state), S_OK);
    EXPECT_TRUE(state.hardwareShadowMaps);
    // The list receives the colour target alone; the depth texture is kept in the state.
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0]->getFormat(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(targets[0]->getWidth(), 64);
    ASSERT_TRUE(state.depthTexture);
    EXPECT_EQ(state.depthTexture.get(), textures.FindTexture("ShadowmapZ").get());
    EXPECT_EQ(state.depthTexture->getFormat(), D3DFMT_D24S8);
    EXPECT_EQ(state.depthTexture->getUsage(), uint32_t(D3DUSAGE_DEPTHSTENCIL));
    EXPECT_NE(state.depthTexture->getD3DTexture(), nullptr);
    EXPECT_EQ(log.count("ERROR"), 0u);

    // After a lost device the held depth texture is loaded again, not replaced.
    const CTexture* depth = state.depthTexture.get();
    // The D3D texture goes but the CTexture object stays, so the held handle remains valid and
    // merely empty until the next creation call.
    textures.onLostDevice();
    EXPECT_EQ(state.depthTexture->getD3DTexture(), nullptr);
    targets.clear();
    createShadowTargets(targets, state);
    EXPECT_EQ(state.depthTexture.get(), depth);
    EXPECT_NE(state.depthTexture->getD3DTexture(), nullptr);
}

TEST(RenderTargets, WithoutDepthTexturesTheShadowMapFallsBackToAFloatTarget)
{
    rendertest::RendererOnDevice r(8, 8);
    ASSERT_TRUE(r);
    CTextureContainer textures;
    ShadowTargetState state;
    state.width = state.height = 48;
    std::vector<TexturePtr> targets;
    createShadowTargets(targets, state);  // first with depth textures, as before a driver change
    ASSERT_TRUE(state.depthTexture);
    // The colour target made above has another format, so its name must be freed before the R32F
    // one can be made under it.
    textures.removeByName("ShadowMapRT");

    Ref<Direct3D> limited(new rendtest::NoDepthTextures(rend::g_d3d));
    rend::g_d3d = limited.get();
    LogCapture log;
    targets.clear();
    EXPECT_EQ(createShadowTargets(targets, state), S_OK);
    // Put back before the first ASSERT that could leave the test early, because the wrapper dies
    // with `limited` at the end of the scope.
    rend::g_d3d = r.t->d3d.get();
    EXPECT_FALSE(state.hardwareShadowMaps);
    // The handle from the first creation must be dropped too, or later passes would still see a
    // depth texture.
    EXPECT_FALSE(state.depthTexture);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0]->getFormat(), D3DFMT_R32F);
    EXPECT_NE(targets[0]->getD3DTexture(), nullptr);
    ASSERT_EQ(log.count("ERROR"), 1u);
    EXPECT_TRUE(log.contains("SHADOWMAP::Device/driver does not support hardware shadow maps, using R32F."));

    // Its depth buffer is a plain surface of its size, made with it.
    Surface* level = nullptr;
    targets[0]->getD3DTexture()->GetSurfaceLevel(0, &level);
    const int before = Render::depthSurfaceCount();
    EXPECT_NE(Render::getDepthSurfaceFor(level), nullptr);
    // An unchanged count proves the lookup found an existing surface instead of making one on
    // demand.
    EXPECT_EQ(Render::depthSurfaceCount(), before);
    // GetSurfaceLevel added a reference, which the caller has to give back.
    level->Release();
}
