/** @file WaterAndSkyTest.cpp The water's cube-map list and quality, the sky dome's switch and the DDS files they read. */
#include "world/LandWater.h"

#include <gtest/gtest.h>

#include "render/SceneTestSupport.h"
#include "core/config/CoreCVars.h"
#include "core/config/CVar.h"
#include "platform/gfx/DdsFile.h"
#include "support/LogCapture.h"
#include "world/SkyDome.h"
#include "world/WorldTestSupport.h"

using namespace worldtest;

TEST(CLandWater, ReadsTheCubeMapListOnceAndClampsTheChoice)
{
    linkDataFolder();
    LogCapture log;
    CLandWater water;
    // No texture container here: the list loads, the three textures are reported missing.
    EXPECT_FALSE(water.Create());
    EXPECT_TRUE(log.contains("CLandWater::Create not find w_gray.dds", "ERROR"));
    EXPECT_TRUE(log.contains("CLandWater::Create not find fresnel_water_linear_wat.bmp", "ERROR"));
    EXPECT_FALSE(log.contains("LoadCubemapList"));
    ASSERT_EQ(water.cubemaps().size(), 2u);
    EXPECT_EQ(water.cubemaps()[1].name, "Dusk");
    EXPECT_EQ(water.renderGroup(), 11);
    for (int asked : {1, 2, 99}) {
        water.SelectCubemap(asked);
        EXPECT_EQ(water.cubemapIndex(), 1) << asked;
    }
    const size_t errors = log.count("ERROR");
    EXPECT_FALSE(water.Create());  // set up once per landscape
    EXPECT_EQ(log.count("ERROR"), errors);
    EXPECT_EQ(water.cubemaps().size(), 2u);
}

TEST(CLandWater, TakesItsQualityFromTheSetting)
{
    const struct { int setting; const char* option; } cases[] = {{0, "high"}, {1, "medium"}, {2, "low"}, {3, ""}, {-1, ""}};
    CLandWater water;
    for (const auto& c : cases) {
        cvars::w_wtQuality->setInt(c.setting);
        water.ApplyQuality();
        EXPECT_EQ(water.quality(), c.option) << c.setting;
    }
    cvars::w_wtQuality->setInt(0);
}

TEST(SkyDomeRO, MakesNoMeshWhenTheSkyIsSwitchedOff)
{
    scenetest::SceneFixture f;
    scenetest::TestScene scene;
    cvars::w_bgShowSkydome->setInt(0);
    {
        SkyDomeRO sky(&scene);
        EXPECT_EQ(sky.mesh(), nullptr);
        auto* camera = scenetest::downCamera();
        sky.Render_cam(camera);  // nothing to draw
        EXPECT_EQ(camera->getNear(), 1.0f);
        delete camera;
    }
    cvars::w_bgShowSkydome->setInt(1);
}

TEST(DdsFile, WritesCubeMapsAndMipChainsTheDecoderReadsBack)
{
    const uint32_t colours[6] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0x80A0B0C0u, 0xFFD0E0F0u, 0xFF000000u};
    ASSERT_TRUE(gfx::writeDdsFile("ddstest/sub/cube.dds", gfx::makeCubeImage(4, colours)));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readFile("ddstest/sub/cube.dds", bytes));
    gfx::Image cube;
    ASSERT_EQ(gfx::decodeImage(bytes.data(), bytes.size(), cube), 0);
    ASSERT_EQ(cube.faces, 6u);
    for (uint32_t f = 0; f < 6; ++f) {
        const uint8_t* p = cube.level(f, 0).data() + 4 * 5;  // texel (1, 1)
        EXPECT_EQ(uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0], colours[f]) << f;
    }
    gfx::Image broken = gfx::makeCubeImage(4, colours);
    broken.levels.pop_back();
    EXPECT_FALSE(gfx::writeDdsFile("ddstest/broken.dds", broken));
}
