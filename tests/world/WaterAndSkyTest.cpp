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
#include "platform/gfx/Image.h"
#include "render/RenderTestDevice.h"
#include "render/device/DefaultStates.h"
#include "render/draw/GfxDrawDevice.h"
#include "render/model/Mesh.h"
#include "render/model/MeshContainer.h"
#include "render/model/MeshFile.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/device/Texture.h"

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

// The dome is drawn first with planes of its own: it tests depth but writes none, so the ground drawn after it is never
// cut off where the dome's depths, on their other scale, come nearer than the far ground's.
TEST(SkyDomeRO, TestsDepthButWritesNoneSoTheGroundDrawnAfterItIsNeverCut)
{
    rendertest::RendererOnDevice device;
    if (!device) GTEST_SKIP() << "no graphics device";
    InstallDefaultStates(device.t->device.get());
    rend::GfxDrawDevice draws(device.t->device.get());
    rend::DrawDevice::setCurrent(&draws);
    // The dome the map tools make, served for any mesh asked for; a small picture for any texture.
    const std::vector<uint8_t> dome = MeshFile::write(makeSkyDomeMesh(5000.0f, 8, 24, 0xFFFFFFFFu, 0xFFFFFFFFu, "SkyDome.tga"));
    Mesh::setFileReader([&](const std::string&, std::vector<uint8_t>& out) { return out = dome, true; });
    std::vector<uint8_t> px(4 * 4 * 4, 0xC0);
    const std::vector<uint8_t> picture = gfx::encodeTga(px.data(), 4, 4, false, false, true);
    CTextureContainer::setFileReader([&](const std::string&, std::vector<uint8_t>& out) { return out = picture, true; });
    auto textures = std::make_unique<CTextureContainer>();
    registerMeshResources();
    auto meshes = std::make_unique<MeshContainer>();
    scenetest::SceneFixture f;
    scenetest::TestScene scene;
    auto sky = std::make_unique<SkyDomeRO>(&scene);
    const auto done = [&] {
        sky.reset();
        CObjFileRenderObject::releaseSharedTextures();
        meshes.reset();
        textures.reset();
        Mesh::setFileReader(nullptr);
        CTextureContainer::setFileReader(nullptr);
        rend::DrawDevice::setCurrent(nullptr);
        ForgetDefaultStatesDevice();
    };
    const bool made = sky->mesh() != nullptr;
    if (!made) done();
    ASSERT_TRUE(made) << "the dome's mesh";
    EXPECT_EQ(sky->mesh()->getRenderState(gfx::D3DRS_ZENABLE), 1u);
    EXPECT_EQ(sky->mesh()->getRenderState(gfx::D3DRS_ZWRITEENABLE), 0u);
    EXPECT_EQ(sky->mesh()->getRenderState(gfx::D3DRS_CULLMODE), uint32_t(gfx::D3DCULL_NONE));
    done();
}
