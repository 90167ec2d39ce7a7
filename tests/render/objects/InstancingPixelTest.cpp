/** @file InstancingPixelTest.cpp A forest of instanced trees with shadows and animated skinned figures on the real device. */
#include <gtest/gtest.h>

#include "platform/gfx/EffectGLDevice.h"
#include "render/InstancingTestSupport.h"
#include "render/PictureCompare.h"
#include "render/RenderTestDevice.h"
#include "render/SunlitPlateScene.h"
#include "render/camera/Camera.h"
#include "render/device/MovableNode.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/MeshContainer.h"
#include "render/objects/BoxRenderObject.h"
#include "render/objects/SkinnedRenderObject.h"
#include "render/scene/DemoScene.h"
#include "render/scene/SceneManager.h"

namespace {

// Sets both the device's size and the camera's aspect of 4:3. The stored pictures depend on it, so
// a change here means they have to be made again.
constexpr uint32_t kWidth = 160, kHeight = 120;

/** A scene on the real device with the game's data: sun, ground plate and a camera looking over it. */
struct PixelScene {
    // The order of the members matters: the scene is built from the renderer's effects and is
    // declared last, so it is destroyed before the buffers, animations and renderer.
    rend::DemoRenderer renderer;
    rend::InstanceBufferContainer buffers;
    AnimationContainer animations;
    std::unique_ptr<CSceneManager> scene;

    // Reads the global device, so a RendererOnDevice has to exist before one of these is made and
    // has to outlive it.
    PixelScene() : renderer(rend::g_device, std::string(TARNVALE_SOURCE_DIR) + "/data")
    {
        scene = std::make_unique<CSceneManager>(rend::g_device, renderer.effects());
        rendtest::setUpSunlitPlate(*scene, "pixels", float(kWidth) / float(kHeight), {0, 22, -38}, {0, 2, 0});
    }
    void lookFrom(const Vector3& eye, const Vector3& at) { scene->getCamera()->lookAt(eye, at, {0, 1, 0}); }
    // Runs before the members are destroyed, and keeps the static maker from reaching the next
    // test.
    ~PixelScene() { CSceneManager::setInstanceObjectMaker(nullptr); }
    bool frame(std::vector<uint8_t>& bgra, uint32_t& w, uint32_t& h) { return rendtest::drawSceneFrame(*scene, bgra, w, h); }
};

}  // namespace

TEST(InstancingPixels, AForestOfInstancedTreesCastsItsShadows)
{
    rendertest::RendererOnDevice r(kWidth, kHeight);
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    rendtest::LogWatch log;
    std::vector<uint8_t> got;
    uint32_t w = 0, h = 0;
    // Copied out right after the frame, because the count is checked once the scene is gone.
    int drawn = 0;
    {
        // The inner block ends the scene's life before the log is checked, so errors logged while
        // it is torn down fail the test too.
        PixelScene s;
        ASSERT_TRUE(s.renderer.ready());
        const MeshPtr pine = MeshPtr::dynamicCast(MeshContainer::getInstance()->getMesh("pine.obj", 1.0f));
        const MeshPtr birch = MeshPtr::dynamicCast(MeshContainer::getInstance()->getMesh("birch.obj", 1.0f));
        ASSERT_TRUE(pine && birch) << "the tree meshes were not found in data/";
        insttest::TestTrees trees;
        for (int i = 0; i < 48; ++i) {
            // Eight columns and six rows, six units apart, with a shift of 0 to 2 in x to break up
            // the lines. Tree 10 is in column 2 and row 1: x = 12 - 21 + 70 % 3 = -8 and z = 6 -
            // 12 = -6. Nothing is random, so the picture can be compared with a stored one.
            const float x = float(i % 8) * 6.0f - 21.0f + float((i * 7) % 3), z = float(i / 8) * 6.0f - 12.0f;
            // Every third tree, starting with the first, is a birch, which gives 16 birches and 32
            // pines.
            trees.trees.push_back(std::make_unique<insttest::TestTree>(i % 3 ? pine : birch, Vector3(x, 0, z)));
        }
        for (auto& t : trees.trees) ASSERT_TRUE(s.scene->insertVisible(t.get()));
        auto* forest = new Scene::TreesRenderObject(s.scene.get(), &trees);
        s.scene->addRenderObject(8, forest);
        ASSERT_TRUE(s.frame(got, w, h));
        drawn = CSceneManager::bufferDrawCalls();
        EXPECT_EQ(forest->getInstances().countInstances(false), 48);
        // The scene was given plain pointers, and the trees are destroyed before it because they
        // were declared later, so they are taken out first.
        for (auto& t : trees.trees) s.scene->removeVisible(t.get());
    }
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    // Two meshes, 32 and 16 trees: one draw each for the colour pass and one each for the shadow map.
    EXPECT_EQ(drawn, 4);
    rendtest::expectMatchesStored(got, w, h, "forest.png");
}

TEST(InstancingPixels, SkinnedFiguresWalkInInstancedDraws)
{
    rendertest::RendererOnDevice r(kWidth, kHeight);
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    rendtest::LogWatch log;
    std::vector<uint8_t> first, later;
    uint32_t w = 0, h = 0;
    {
        PixelScene s;
        ASSERT_TRUE(s.renderer.ready());
        s.lookFrom({0, 5, -11}, {0, 1, 0});
        // Units keep a plain pointer to their node. Holding each node by unique_ptr leaves its
        // address unchanged when the vector grows.
        std::vector<std::unique_ptr<MovableNode>> nodes;
        std::vector<Scene::SkinnedContainerRO*> units;
        for (int i = 0; i < 6; ++i) {
            nodes.push_back(std::make_unique<MovableNode>());
            nodes.back()->setPosition(float(i % 3) * 2.5f - 2.5f, 0, float(i / 3) * 3.0f - 1.5f);
            auto* unit = new Scene::SkinnedContainerRO(s.scene.get());
            auto* man = new Scene::SkinnedRenderObject(s.scene.get(), {"soldier.skin"}, 1.0f, true);
            unit->addChild(man, "man", 0);
            man->setAnimation({0, 1, 0}, "soldier_walk.anim");
            // Stops the test when the animation did not load; otherwise the figures would stand
            // still and only the picture checks would show it.
            ASSERT_TRUE(man->findAnimation(0, 1, 0)) << "the soldier's walk was not found in data/";
            unit->setNode(nodes.back().get());
            unit->play(0, 1, 0, 1);
            s.scene->addRenderObject(7, unit);
            units.push_back(unit);
        }
        // The step is a static shared by all objects of the type, so the old value is saved here
        // and put back after the last frame. A fixed step makes the poses independent of the
        // machine's speed.
        const float savedStep = Scene::MovableEncodedRO::stepTime();
        Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
        // This picture is thrown away: the next frame is drawn into the same vector, and only that
        // one is counted and compared.
        ASSERT_TRUE(s.frame(first, w, h));  // the figures' instance object is made during this frame
        for (int step = 0; step < 8; ++step)
            for (auto* u : units) u->update();
        ASSERT_TRUE(s.frame(first, w, h));
        EXPECT_EQ(CSceneManager::bufferDrawCalls(), 4);  // six figures, five a draw: two draws, twice with the shadows
        for (int step = 0; step < 7; ++step)
            for (auto* u : units) u->update();
        ASSERT_TRUE(s.frame(later, w, h));
        Scene::MovableEncodedRO::stepTime() = savedStep;
        // Eight updates before the first picture and seven before the second make 15. One update
        // moves the walk on by one frame, and drawing does not advance it.
        EXPECT_EQ(units[0]->getChildren()[0]->getFrame(), 15);
    }
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    rendtest::expectMatchesStored(first, w, h, "figures.png");
    // The walk moves the limbs: the frames differ.
    EXPECT_GT(rend::compareImages(first, later, w, h, 24).differingPixels, 20u);
}
