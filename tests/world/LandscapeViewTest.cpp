/** @file LandscapeViewTest.cpp The first map's landscape, water and sky drawn on the real device, against its stored frame. */
#include "world/LandscapeView.h"

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "render/camera/Camera.h"
#include "render/scene/DemoScene.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/RenderTestDevice.h"
#include "render/scene/SceneManager.h"
#include "support/LogCapture.h"
#include "world/Landscape.h"
#include "world/SkyDome.h"
#include "world/PictureCompare.h"
#include "world/WorldTestSupport.h"

using worldtest::linkDataFolder;

TEST(LandscapeView, TheFirstMapMatchesItsStoredPicture)
{
    rendertest::RendererOnDevice r(LandscapeView::kWidth, LandscapeView::kHeight);
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    linkDataFolder();
    LogCapture log;
    std::vector<uint8_t> got;
    uint32_t w = 0, h = 0;
    {
        rend::DemoRenderer renderer(rend::g_device, "data");
        ASSERT_TRUE(renderer.ready());
        LandscapeView view(renderer, LandscapeView::kFirstMap);
        ASSERT_TRUE(view.loaded());
        CLandscape& land = view.landscape();
        EXPECT_EQ(land.textureSet().tiles().size(), 6u);
        EXPECT_EQ(land.water().cubemaps().size(), 2u);
        EXPECT_GT(land.brushes().size(), 1u);
        ASSERT_NE(land.skyDome(), nullptr);
        ASSERT_NE(land.skyDome()->mesh(), nullptr) << "the sky dome's mesh was not found in data/";
        ASSERT_TRUE(view.renderFrame());
        // The dome draws with its own planes and gives the camera's back.
        EXPECT_EQ(view.scene().getCamera()->getNear(), 2.0f);
        EXPECT_EQ(view.scene().getCamera()->getFar(), 3000.0f);
        // Some chunks are out of sight; every drawn chunk is one call of its pooled geometry, every water quad another.
        const int calls = CSceneManager::bufferDrawCalls();
        EXPECT_GT(calls, 20);
        EXPECT_LT(calls, 16 * 16 + 16 * 16);
        ASSERT_TRUE(view.readFrame(got, w, h));
        ASSERT_TRUE(view.saveFrame("landscape.png"));  // beside the test's other output, for a look when it fails
    }
    EXPECT_EQ(log.count("ERROR"), 0u);

    worldtest::expectMatchesStored(got, w, h, "landscape.png");

    // Sky above the hills, green ground in the lower middle, the lake's water on the right.
    const auto at = [&](uint32_t x, uint32_t y) { return &got[(size_t(y) * w + x) * 4]; };
    EXPECT_GT(at(128, 10)[0], at(128, 10)[1] - 10);  // bluish-white sky: blue at least as strong as green
    EXPECT_GT(at(100, 140)[1], at(100, 140)[2]);      // grass: green over red
    EXPECT_GT(at(200, 120)[0], at(200, 120)[2]);      // water: blue over red
}
