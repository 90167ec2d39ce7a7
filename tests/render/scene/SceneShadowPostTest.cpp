/** @file SceneShadowPostTest.cpp The scene manager's shadow pass and post effects: what a frame binds, draws and logs. */
#include <gtest/gtest.h>

#include "render/PostTestSupport.h"
#include "render/RenderTestDevice.h"
#include "render/SceneTestSupport.h"
#include "render/effects/SceneLight.h"
#include "support/LogCapture.h"

using scenetest::Probe;
using scenetest::SceneFixture;
using scenetest::TestScene;

namespace {

/** A scene on the real device (for real targets), effects on the recording device, a screen-pass recorder. */
struct ShadowScene {
    // Members are built top down and destroyed bottom up, so the scene goes first, while the
    // device, the texture container and the recorder it was made with are still there. Keep the
    // scene last.
    rendertest::RendererOnDevice gpu{8, 8};
    SceneFixture f;
    CTextureContainer textures;
    rendtest::ScreenPassRecording rec;
    std::unique_ptr<TestScene> scene;
    // The surfaces are acquired before the scene is made because the scene creates its render
    // targets at construction.
    ShadowScene()
    {
        rend::Render::acquireSurfaces();
        scene = std::make_unique<TestScene>();
        scene->setCamera(scenetest::downCamera());
        rend::D3DLIGHT9 sun;
        sun.Direction[0] = 0.3f;
        sun.Direction[1] = -1.0f;
        sun.Position[1] = 200.0f;
        scene->addLight(sun);
    }
    /// The screen-pass calls and the probes' draws of one shadow pass.
    std::vector<std::string> pass()
    {
        // Both logs are emptied first, so the result holds one pass only and can be compared
        // whole, however often a test calls this.
        rec.screen.calls.clear();
        f.events.clear();
        scene->findVisibleObjects(scene->getCamera());
        scene->renderShadowPass();
        std::vector<std::string> out = rec.screen.calls;
        // The two logs are joined, not interleaved: a draw stands after the recorder's lines
        // whatever its real place among them. Probe events other than draws are dropped.
        for (const auto& e : f.events)
            if (e.rfind("draw", 0) == 0) out.push_back(e);
        return out;
    }
};

// Compared as a whole vector, so order and number count too: the map is bound before the clear,
// and the back buffer and its depth return after it.
const std::vector<std::string> kBindAndClear = {"target ShadowMapRT", "depth ShadowmapZ", "clear FFFFFFFF flags 3",
                                                "target back buffer", "depth back buffer"};

} // namespace

TEST(SceneShadows, TheMapIsClearedEveryFrameAndCastersDrawOnlyWithShadowsOnAndAUsableVolume)
{
    ShadowScene s;
    ASSERT_TRUE(s.gpu);
    auto* a = new Probe(s.scene.get(), "a", s.f.events, "A");
    auto* b = new Probe(s.scene.get(), "b", s.f.events, "B");
    // Both probes cast from the start, so the missing draws of the first pass come from the
    // scene's switch alone.
    for (Probe* p : {a, b}) {
        p->setCastsShadow(true);
        p->quiet = true;
        s.scene->addRenderObject(3, p);
    }
    EXPECT_EQ(s.pass(), kBindAndClear);  // shadows off: bound and cleared white all the same

    s.scene->setShadowsEnabled(true);
    std::vector<std::string> on = s.pass();
    // Five bind and clear lines plus one draw for each of two probes. It must be an ASSERT, since
    // the lines below index up to 6.
    ASSERT_EQ(on.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(on.begin(), on.begin() + 5), kBindAndClear);  // recorder lines come first
    // Only the draws are sorted; the order in which casters are drawn is left open.
    std::sort(on.begin() + 5, on.end());
    EXPECT_EQ(on[5], "draw a ShadowMap");
    EXPECT_EQ(on[6], "draw b ShadowMap");

    s.scene->getLight(0)->setShadowVolume(0, 0, 0, 0);  // as a configuration without a volume would leave it
    EXPECT_EQ(s.pass(), kBindAndClear);
}

TEST(SceneShadows, TargetsAreMadeAtConstructionAndAfterARestore)
{
    ShadowScene s;
    ASSERT_TRUE(s.gpu);
    for (const char* name : {"ShadowMapRT", "ShadowmapZ", "TempRT", "fsRT0", "GlowRT", "ParticleRT"})
        EXPECT_TRUE(s.textures.FindTexture(name)) << name;
    // The device is 8 by 8, so a width of 8 after the restore shows fsRT0 was made again at the
    // back buffer's size.
    s.scene->InvalidateDeviceObjects();
    EXPECT_EQ(s.scene->RestoreDeviceObjects(nullptr), 0);
    EXPECT_EQ(s.textures.FindTexture("fsRT0")->getWidth(), 8);
}

TEST(ScenePostEffects, FadeOutIsChosenLoggedOnceAndClamped)
{
    rendtest::RenderFixture f;
    // The reader is static and outlives this test, so it is reset at the end, after the inner
    // block has destroyed the scene.
    rend::Effect::setFileReader(rendtest::readShippedShader);
    CTextureContainer textures;
    rendtest::ScreenPassRecording rec;
    rec.screen.effects = &f.device;
    {
        TestScene scene;
        LogCapture log;
        for (int frame = 0; frame < 4; ++frame) scene.useFadeOutPostEffect(true);  // the tactical scene does this per frame
        EXPECT_EQ(log.count("MESSAGE"), 1u);
        EXPECT_EQ(scene.getPostEffect(), "FadeOut");
        // 2.0 is above the range and must arrive in the effect's parameter as 1.0.
        scene.setFadeOutValue(2.0f);
        scene.renderPostProcessing();
        gfx::Effect* fx = scene.getCommonEffect()->getEffect();
        EXPECT_EQ((*fx->values(fx->getParameterByName("gFadeOutValue")))[0], 1.0f);
        EXPECT_EQ(rec.screen.calls.back(), "quad Common.fx/FadeOut/0");
        scene.useFadeOutPostEffect(false);
        EXPECT_EQ(scene.getPostEffect(), "FogOfWarWithBump");
        EXPECT_FALSE(scene.setPostEffect("NoSuchTechnique"));
        EXPECT_EQ(scene.getPostEffect(), "FogOfWarWithBump");
    }
    rend::Effect::setFileReader(nullptr);
}
