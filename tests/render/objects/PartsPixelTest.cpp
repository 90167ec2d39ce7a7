/** @file PartsPixelTest.cpp The medium tank of the game's data drawn as one object of parts on the real device. */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/gfx/EffectGLDevice.h"
#include "render/PictureCompare.h"
#include "render/RenderTestDevice.h"
#include "render/RenderTestSupport.h"
#include "render/SunlitPlateScene.h"
#include "render/draw/InstanceBuffer.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/objects/OFSRenderObject.h"
#include "render/scene/DemoScene.h"
#include "render/scene/SceneManager.h"

namespace {

constexpr uint32_t kTankWidth = 160, kTankHeight = 120;

/** A sunlit ground plate with the game's data, looked at from the front left, where the tank stands. */
struct TankScene {
    rend::DemoRenderer renderer;
    rend::InstanceBufferContainer buffers;
    std::unique_ptr<CSceneManager> scene;

    TankScene() : renderer(rend::g_device, std::string(TARNVALE_SOURCE_DIR) + "/data")
    {
        scene = std::make_unique<CSceneManager>(rend::g_device, renderer.effects());
        rendtest::setUpSunlitPlate(*scene, "tank", float(kTankWidth) / float(kTankHeight), {-36, 30, -46}, {0, 3, 4});
        gfx::D3DMATERIAL9 material{};
        material.Diffuse = {1, 1, 1, 1};
        material.Ambient = {1, 1, 1, 1};
        scene->setSceneMaterial(material);
    }
    bool frame(std::vector<uint8_t>& bgra, uint32_t& w, uint32_t& h) { return rendtest::drawSceneFrame(*scene, bgra, w, h); }
};

/// The tank's parts as its unit description places them: mesh and place in the hull's frame, in metres.
struct TankPart {
    const char* mesh;
    Vector3 at;
};
const TankPart kMediumTankParts[] = {
    {"tank_medium_hull.bin", {0, 0, 0}},       {"tank_medium_turret.bin", {0, 1.8f, -0.3f}},
    {"tank_medium_barrel.bin", {0, 2.1f, 0.8f}}, {"tank_medium_mg.bin", {0.3f, 2.1f, 0.7f}},
    {"tank_medium_ball.bin", {0.6f, 1.25f, 2.55f}}, {"tank_medium_mg.bin", {0.6f, 1.25f, 2.65f}},
};

}  // namespace

// As the tank builds its combined object: every part's mesh and the one texture they share in one buffer, each
// part's matrix a row of the object; the object is one draw for the colour pass and one for the shadow map.
TEST(PartsPixels, TheMediumTankIsDrawnAsOneObjectOfItsPartsAndCastsItsShadow)
{
    rendertest::RendererOnDevice r(kTankWidth, kTankHeight);
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    rendtest::LogWatch log;
    std::vector<uint8_t> plate, got;
    uint32_t w = 0, h = 0;
    int drawn = 0;
    {
        TankScene s;
        ASSERT_TRUE(s.renderer.ready());
        ASSERT_TRUE(s.frame(plate, w, h));

        rend::InstanceBufferDesc desc;
        desc.name = "tank_medium_parts";
        std::vector<std::unique_ptr<Scene::OFSRenderObject>> ownObjects;
        for (const TankPart& part : kMediumTankParts) {
            ownObjects.push_back(std::make_unique<Scene::OFSRenderObject>(s.scene.get(), part.mesh, true, -1.0f));
            ASSERT_TRUE(ownObjects.back()->getMesh()) << part.mesh << " was not found in data/";
            ASSERT_TRUE(ownObjects.back()->getTexture()) << part.mesh << " names no texture";
            if (desc.texture) {
                EXPECT_EQ(ownObjects.back()->getTexture(), desc.texture) << "the parts share one texture";
            }
            desc.texture = ownObjects.back()->getTexture();
            desc.meshes.push_back(ownObjects.back()->getMesh());
        }
        desc.batchSize = 20;
        desc.instanceCount = int32_t(desc.meshes.size());
        const rend::InstanceBufferPtr buffer = rend::InstanceBuffer::acquire(desc);
        ASSERT_TRUE(buffer);

        auto* tank = new Scene::OFSIRenderObject(s.scene.get(), buffer, desc.instanceCount, true);
        // The hull turned a little to the camera, at half its size so that it and its shadow stand on the plate;
        // the turret turned further, its guns with it. The parts' places are in world units (12.5 a metre).
        const float hull = 0.4f, turret = -0.5f, size = 0.5f;
        auto turn = [](float a) {
            return Matrix4(std::cos(a), 0, -std::sin(a), 0, 0, 1, 0, 0, std::sin(a), 0, std::cos(a), 0, 0, 0, 0, 1);
        };
        const Matrix4 hullWorld = Matrix4::scaling({size, size, size}) * turn(hull);
        const Vector3 turretAt = kMediumTankParts[1].at * 12.5f;
        const Matrix4 turretLocal = turn(turret) * Matrix4::translation(turretAt);
        for (int p = 0; p < desc.instanceCount; ++p) {
            const Vector3 at = kMediumTankParts[p].at * 12.5f;
            Matrix4 local = Matrix4::translation(at);
            if (p == 1) local = turretLocal;
            if (p == 2 || p == 3) {
                local = Matrix4::translation(at - turretAt) * turretLocal;
            }
            tank->setPart(p, local * hullWorld);
        }
        tank->setBoundsDirty();
        s.scene->addRenderObject(8, tank);
        tank->setVisible(true);
        ASSERT_TRUE(s.frame(got, w, h));
        drawn = CSceneManager::bufferDrawCalls();
    }
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_EQ(drawn, 2) << "one draw of every part for the colour pass, one for the shadow map";
    // The tank and its shadow cover a good part of the plate.
    EXPECT_GT(rend::compareImages(plate, got, w, h, 24).differingPixels, w * h / 10);
    rendtest::expectMatchesStored(got, w, h, "medium_tank.png");
}
