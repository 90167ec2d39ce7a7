/** @file DemoSceneTest.cpp The demo scene drawn through the scene manager on the real device, against its stored frame. */
#include "render/DemoScene.h"

#include <gtest/gtest.h>

#include "RenderTestDevice.h"
#include "RenderTestSupport.h"
#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "render/SceneManager.h"

using rend::DemoScene;

TEST(DemoScene, TheFrameMatchesTheStoredImage)
{
    rendertest::RendererOnDevice r(DemoScene::kWidth, DemoScene::kHeight);
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    rendtest::LogWatch log;
    std::vector<uint8_t> got;
    uint32_t w = 0, h = 0;
    {
        rend::DemoRenderer renderer(rend::g_device, std::string(TARNVALE_SOURCE_DIR) + "/data");
        ASSERT_TRUE(renderer.ready());
        DemoScene scene(renderer);
        ASSERT_TRUE(scene.renderFrames(DemoScene::kDefaultTime));
        // Every box went through its effect: ground plate and three boxes, twelve triangles each.
        EXPECT_EQ(CSceneManager::immediateDrawCalls(), 4);
        EXPECT_EQ(scene.scene().getPrimitiveCount(), 48);
        ASSERT_TRUE(scene.readFrame(got, w, h));
        ASSERT_TRUE(scene.saveFrame("scenedemo.png"));  // beside the test's other output, for a look when it fails
    }
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();

    std::vector<uint8_t> stored;
    ASSERT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/tests/render/data/scenedemo.png", stored));
    gfx::Image want;
    ASSERT_EQ(gfx::decodeImage(stored.data(), stored.size(), want), 0);
    ASSERT_EQ(want.info.Width, w);
    ASSERT_EQ(want.info.Height, h);
    // The software rasteriser may round an edge or a fog step differently from the machine that stored the image.
    const rend::ImageDifference d = rend::compareImages(got, want.levels[0], w, h, 24);
    ASSERT_TRUE(d.sizesMatch);
    EXPECT_LE(d.differingPixels, w * h / 200) << "see scenedemo.png in the test's folder";
    EXPECT_LT(d.meanChannelDifference, 2.0);
}

TEST(DemoScene, ImageComparisonCountsPixelsBeyondTheTolerance)
{
    std::vector<uint8_t> a(4 * 4 * 4, 100), b = a;
    b[0] = 130;   // pixel 0, blue: beyond 24
    b[5] = 120;   // pixel 1, green: within
    b[11] = 0;    // pixel 2, alpha: ignored
    const rend::ImageDifference d = rend::compareImages(a, b, 4, 4, 24);
    EXPECT_TRUE(d.sizesMatch);
    EXPECT_EQ(d.differingPixels, 1u);
    EXPECT_DOUBLE_EQ(d.meanChannelDifference, 50.0 / 48.0);
    EXPECT_FALSE(rend::compareImages(a, std::vector<uint8_t>(8), 4, 4, 24).sizesMatch);
}
