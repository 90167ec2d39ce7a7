/** @file BattlefieldPictureTest.cpp The first map drawn on the real device under the battle camera. */
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "render/RenderTestDevice.h"
#include "platform/gfx/EffectGLDevice.h"
#include "render/levels/LevelSceneManagers.h"
#include "render/scene/DemoScene.h"
#include "render/scene/SceneManager.h"
#include "world/WorldTestSupport.h"

namespace {

TEST(BattlefieldPicture, TheFirstMapIsDrawnUnderTheBattleCamera)
{
    rendertest::RendererOnDevice r(320, 240);
    if (!r) GTEST_SKIP() << "no OpenGL 3.3 core device";
    worldtest::linkDataFolder();
    rend::DemoRenderer renderer(rend::g_device, "data");
    ASSERT_TRUE(renderer.ready());
    leveltest::TestShell shell;
    shell.deviceUsed = rend::g_device;
    shell.effectsUsed = renderer.effects();
    leveltest::VariableScope crows(tlvars::tl_crowsCount, "0");
    installTacticCamera();
    std::vector<uint8_t> got;
    uint32_t w = 0, h = 0;
    {
        CTacticLevel level("meadow.mpa");
        ASSERT_TRUE(level.loadMap("meadow.mpa"));
        level.afterLoad();
        CSceneManager* scene = level.getSceneManager();
        levels::levelHooks().tacticLevelExists = [] { return true; };
        scene->useFadeOutPostEffect(false);
        for (int i = 0; i < 2; ++i) {
            // As the game does: the scene's step, the level's step and frame, then the frame drawn.
            scene->update(1.0f / 30);
            level.update(1.0f / 30);
            level.frameUpdate(1.0f / 30);
            scene->beginRender(true);
            ASSERT_FALSE(scene->isFrameSkipped());
            scene->renderScene();
            scene->endRender();
        }
        ASSERT_TRUE(rend::g_device->readRenderTarget(got, w, h));
        gfx::writePng("battlefield.png", w, h, got.data());
    }
    ASSERT_EQ(w, 320u);
    const uint8_t* centre = &got[(size_t(h / 2) * w + w / 2) * 4];
    EXPECT_GT(int(centre[0]) + centre[1] + centre[2], 60) << "the middle of the picture is black";
}

}  // namespace
