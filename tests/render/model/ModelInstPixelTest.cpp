/** @file ModelInstPixelTest.cpp Scout cars placed as model instances, drawn through the render buckets on the real device. */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/EffectGLDevice.h"
#include "render/PictureCompare.h"
#include "render/RenderTestDevice.h"
#include "render/RenderTestSupport.h"
#include "render/SunlitPlateScene.h"
#include "render/camera/Camera.h"
#include "render/draw/DrawQueue.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/ModelInst.h"
#include "render/objects/BoxRenderObject.h"
#include "render/scene/DemoScene.h"
#include "render/scene/SceneManager.h"

namespace {

constexpr uint32_t kCarsWidth = 160, kCarsHeight = 120;

/** A sunlit ground plate under a camera, with the game's data, for the model instances to stand on. */
struct CarsScene {
    rend::DemoRenderer renderer;
    rend::InstanceBufferContainer buffers;
    std::unique_ptr<CSceneManager> scene;

    CarsScene() : renderer(rend::g_device, std::string(TARNVALE_SOURCE_DIR) + "/data")
    {
        scene = std::make_unique<CSceneManager>(rend::g_device, renderer.effects());
        rendtest::setUpSunlitPlate(*scene, "cars", float(kCarsWidth) / float(kCarsHeight), {0, 9, -13}, {0, 0.5f, 1.5f});
        gfx::D3DMATERIAL9 material{};
        material.Diffuse = {1, 1, 1, 1};
        material.Ambient = {1, 1, 1, 1};
        scene->setSceneMaterial(material);
    }
    bool frame(std::vector<uint8_t>& bgra, uint32_t& w, uint32_t& h) { return rendtest::drawSceneFrame(*scene, bgra, w, h); }
};

}  // namespace

TEST(ModelInstPixels, ScoutCarsAreDrawnThroughTheBucketsAndIntoTheShadowMap)
{
    rendertest::RendererOnDevice r(kCarsWidth, kCarsHeight);
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    rendtest::LogWatch log;
    Scene::ModelInst::resetBuckets();
    std::vector<uint8_t> got;
    uint32_t w = 0, h = 0;
    int dips = 0;
    {
        CarsScene s;
        ASSERT_TRUE(s.renderer.ready());
        // Four cars in bucket 2 (drawn far to near, and into the shadow map), one turned in bucket 11.
        const struct { Vector3 at; float heading; int bucket; } cars[] = {
            {{-5.0f, 0, 4.0f}, 0.0f, 2}, {{0.0f, 0, 5.0f}, 0.6f, 2}, {{5.0f, 0, 3.5f}, -0.4f, 2},
            {{-3.0f, 0, -2.5f}, 1.57f, 2}, {{3.0f, 0, -2.0f}, 2.4f, 11}};
        std::vector<std::unique_ptr<Scene::ModelInst>> insts;
        for (const auto& c : cars) {
            auto inst = std::make_unique<Scene::ModelInst>();
            inst->setLocalPosition(c.at);
            inst->setLocalOrientation({0, std::sin(c.heading * 0.5f), 0, std::cos(c.heading * 0.5f)});
            ASSERT_TRUE(inst->setModel("scout_car.om"));
            ASSERT_TRUE(inst->getModelPtr()) << "the scout car was not found in data/";
            inst->bucketOverride = c.bucket;
            inst->updateWorldTransform();
            ASSERT_TRUE(s.scene->insertVisible(inst.get()));
            insts.push_back(std::move(inst));
        }
        rend::DrawQueue::counters() = {};
        ASSERT_TRUE(s.frame(got, w, h));
        dips = rend::DrawQueue::counters().dips;
        int n = 0;
        Scene::ModelInst::bucketItems(11, n);
        EXPECT_EQ(n, 3);  // the last find was the colour pass's: one car of three groups
        for (auto& i : insts) s.scene->removeVisible(i.get());
    }
    Scene::ModelInst::resetBuckets();
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    // Colour: bucket 2 far to near (12 groups, no two neighbours share a mesh) and bucket 11 (3);
    // shadow map: bucket 2 again (12).
    EXPECT_EQ(dips, 27);
    rendtest::expectMatchesStored(got, w, h, "scout_cars.png");
}
