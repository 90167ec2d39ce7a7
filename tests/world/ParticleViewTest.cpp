/** @file ParticleViewTest.cpp Smoke and fire from data/'s scripts over the first map, drawn on the real device, against a stored frame. */
#include <gtest/gtest.h>

#include "core/maths/RandomTable.h"
#include "engine/script/ScriptManager.h"
#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "render/RenderTestDevice.h"
#include "render/device/MovableNode.h"
#include "render/scene/DemoScene.h"
#include "render/scene/SceneManager.h"
#include "support/LogCapture.h"
#include "world/Landscape.h"
#include "world/LandscapeView.h"
#include "world/PictureCompare.h"
#include "world/WorldTestSupport.h"
#include "world/particles/ParticleManager.h"
#include "world/particles/ParticleScripts.h"

// Checks fire and smoke by drawing the same view twice, once bare and once with both effects, and
// comparing the two frames with each other and the second with a stored picture. The script
// manager, the script classes and the particle maker have to be in place before the view is built,
// because its scene must already hold a WorldParticleManager. Everything that draws lives in an
// inner scope, and only the two frames, their size and the log outlive it.
TEST(ParticleView, SmokeAndFireOverTheLandscapeMatchTheirStoredPicture)
{
    rendertest::RendererOnDevice r(LandscapeView::kWidth, LandscapeView::kHeight);
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    worldtest::linkDataFolder();
    LogCapture log;
    std::vector<uint8_t> got, plain;
    uint32_t w = 0, h = 0;
    {
        ScriptMgr::ScriptManager scripts;
        CScriptClasses classes;
        installWorldParticles();
        rend::DemoRenderer renderer(rend::g_device, "data");
        ASSERT_TRUE(renderer.ready());
        LandscapeView view(renderer, LandscapeView::kFirstMap);
        ASSERT_TRUE(view.loaded());
        ASSERT_TRUE(view.renderFrame());
        ASSERT_TRUE(view.readFrame(plain, w, h));

        auto* particles = dynamic_cast<Scene::WorldParticleManager*>(view.scene().getParticleManager());
        ASSERT_NE(particles, nullptr);
        // In the middle of the picture, on the ground a little towards the camera.
        const CLandscape& land = view.landscape();
        const float side = land.heights().width() * land.tileSize();
        // The map runs along +x and -z, so half a side each way is its middle; y is filled in from
        // the ground height there.
        Vector3 spot(side * 0.5f, 0, -side * 0.5f);
        spot.y = land.GetHeight(spot);
        // A fixed seed repeats the same random draws in each run, which a comparison with a stored
        // picture needs; it precedes the creation of both systems.
        RandomTable::init(1234);
        auto* fire = static_cast<AdvParticleSystemContainer*>(view.scene().createParticleSystem("LuaScripts\\Fire\\Fire.lua"));
        auto* smoke = static_cast<AdvParticleSystemContainer*>(view.scene().createParticleSystem("LuaScripts\\Smoke\\Smoke.lua"));
        ASSERT_TRUE(fire && smoke);
        fire->getNode()->setPosition(spot);
        smoke->getNode()->setPosition(spot + Vector3(side * 0.06f, 0, 0));
        // 60 steps of 0.05 give 3.0 of effect time whatever the machine's speed.
        for (int step = 0; step < 60; ++step) particles->updateSystems(0.05f);
        EXPECT_GT(particles->total(), 100);
        ASSERT_TRUE(view.renderFrame());
        EXPECT_GE(particles->lastDrawCalls(), 1);
        EXPECT_LE(particles->lastDrawCalls(), 2);
        ASSERT_TRUE(view.readFrame(got, w, h));
        ASSERT_TRUE(view.saveFrame("particles.png"));  // beside the test's other output, for a look when it fails
        Scene::ParticleManager::setMaker(nullptr);
    }
    // Counted after the scope has closed, so errors logged while the view, renderer and scripts
    // are torn down fail the test too.
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();

    // The effects changed the picture around the spot, and only there.
    size_t changed = 0;
    // Alpha is left out. A pixel counts when its three colour differences add up to more than 30:
    // 10 in each channel does not count, 11 in each (33) does.
    for (size_t i = 0; i < got.size(); i += 4)
        changed += std::abs(int(got[i]) - int(plain[i])) + std::abs(int(got[i + 1]) - int(plain[i + 1])) +
                       std::abs(int(got[i + 2]) - int(plain[i + 2])) > 30;
    EXPECT_GT(changed, size_t(w) * h / 200);
    EXPECT_LT(changed, size_t(w) * h / 3);

    worldtest::expectMatchesStored(got, w, h, "particles.png");
}
