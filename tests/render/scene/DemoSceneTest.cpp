/** @file DemoSceneTest.cpp The demo scene drawn through the scene manager on the real device, against its stored frame. */
#include "render/scene/DemoScene.h"

#include <gtest/gtest.h>

#include "render/RenderTestDevice.h"
#include "render/RenderTestSupport.h"
#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/scene/SceneManager.h"

using rend::DemoScene;

namespace {

/// Mean of the colour channels over a rectangle of a B, G, R, A image `width` pixels wide.
double meanBrightness(const std::vector<uint8_t>& bgra, uint32_t width, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
{
    uint64_t sum = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x)
            for (uint32_t c = 0; c < 3; ++c) sum += bgra[(size_t(y) * width + x) * 4 + c];
    return double(sum) / double(uint64_t(x1 - x0) * (y1 - y0) * 3);
}

} // namespace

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
        ASSERT_NE(scene.house(), nullptr);
        ASSERT_NE(scene.house()->getMesh(), nullptr) << "the house's mesh file was not found in data/";
        EXPECT_TRUE(scene.scene().isPostProcessingActive());
        EXPECT_EQ(scene.scene().getPostEffect(), DemoScene::kPostEffect);
        // Drawn through their effects: the plate and three boxes, the three boxes again into the shadow
        // map, and four full-screen passes of the glow (tone map, two blurs, the sum). Twelve triangles
        // a box and the house's fourteen, each caster twice.
        EXPECT_EQ(CSceneManager::immediateDrawCalls(), 4 + 3 + 4);
        EXPECT_EQ(scene.scene().getPrimitiveCount(), 4 * 12 + 3 * 12 + 2 * 14);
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

    // The blue box's shadow on the plate in front of it against open plate nearer the camera; the
    // ambient alone lights the shadowed ground, so it is well under half as bright.
    const double shadowed = meanBrightness(got, w, 96, 130, 112, 138);
    const double lit = meanBrightness(got, w, 140, 150, 170, 170);
    EXPECT_LT(shadowed, 0.6 * lit) << "no shadow on the ground plate; see scenedemo.png in the test's folder";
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
