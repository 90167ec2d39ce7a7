/** @file BattlefieldPictureTest.cpp The missions' battle map drawn on the real device under the battle camera. */
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "render/RenderTestDevice.h"
#include "platform/gfx/EffectGLDevice.h"
#include "render/levels/LevelSceneManagers.h"
#include "render/scene/DemoScene.h"
#include "render/scene/SceneManager.h"
#include "world/WorldTestSupport.h"

namespace {

TEST(BattlefieldPicture, TheMissionsMapIsDrawnUnderTheBattleCamera)
{
    rendertest::RendererOnDevice r(160, 120);
    if (!r) GTEST_SKIP() << "no OpenGL 3.3 core device";
    worldtest::linkDataFolder();
    rend::DemoRenderer renderer(rend::g_device, "data");
    ASSERT_TRUE(renderer.ready());
    leveltest::TestShell shell;
    shell.deviceUsed = rend::g_device;
    shell.effectsUsed = renderer.effects();
    const leveltest::Scratch dir;
    leveltest::VariableScope crows(tlvars::tl_crowsCount, "0");
    const leveltest::GameTileSizeScope tiles;
    installTacticCamera();
    std::vector<uint8_t> got;
    uint32_t w = 0, h = 0;
    int fadedCentre = -1;
    {
        CTacticLevel level("ashford.mpa");
        ASSERT_TRUE(level.loadMap("ashford.mpa"));
        level.afterLoad();
        CSceneManager* scene = level.getSceneManager();
        levels::levelHooks().tacticLevelExists = [] { return true; };
        auto draw = [&] {
            // As the game does: the scene's step, the level's step and frame, then the frame drawn.
            scene->update(1.0f / 30);
            level.update(1.0f / 30);
            level.frameUpdate(1.0f / 30);
            scene->beginRender(true);
            ASSERT_FALSE(scene->isFrameSkipped());
            scene->renderScene();
            scene->endRender();
            ASSERT_TRUE(rend::g_device->readRenderTarget(got, w, h));
        };
        // The start's fade-in: black at first, the battlefield once the set-up ran and the fade ended.
        level.lockInputAfterFade();
        draw();
        ASSERT_EQ(w, 160u);
        const uint8_t* c = &got[(size_t(h / 2) * w + w / 2) * 4];
        fadedCentre = int(c[0]) + c[1] + c[2];
        for (int frames = 0; level.isStartPending() && frames < 400; ++frames) draw();
        EXPECT_FALSE(level.isStartPending());
        draw();
        EXPECT_EQ(scene->getPostEffect(), "AddGlow2");
        gfx::writePng(dir / "battlefield.png", w, h, got.data());  // kept with the folder when the test fails
        levels::levelHooks().tacticLevelExists = nullptr;
    }
    EXPECT_LT(fadedCentre, 10) << "the fade-in starts black";
    const uint8_t* centre = &got[(size_t(h / 2) * w + w / 2) * 4];
    EXPECT_GT(int(centre[0]) + centre[1] + centre[2], 60) << "the middle of the picture is black";
    // Grass: green over red and blue.
    EXPECT_GT(centre[1], centre[2]);
    EXPECT_GT(centre[1], centre[0]);
}

}  // namespace
