/** @file ParticleManagerTest.cpp The particle manager: prototypes and clones, budgets, finishing, the atlas and the batched draw. */
#include "world/particles/ParticleManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/config/CoreCVars.h"
#include "core/config/CVar.h"
#include "core/maths/RandomTable.h"
#include "platform/VectorLevel.h"
#include "render/device/MovableNode.h"
#include "support/LogCapture.h"
#include "world/ParticleTestSupport.h"
#include "world/particles/ParticleQuads.h"

using worldtest::ParticleFixture;

namespace {

/// An effect of `count` still particles living `life` seconds, in draw group `group`.
std::string burst(int count, float life, int group = 50, const char* texture = "white.tga")
{
    // Each minimum equals its maximum, so nothing here is random. The rate is a count and not a
    // rate per second, and it matches the quota, so the first update emits the full number at
    // once.
    return "function ps_init(s) s:setDeque(" + std::to_string(group) + ") local sub = s:createSubSystem() sub:setTexture('" +
           texture + "') sub:setQuota(" + std::to_string(count) + ") local e = sub:createEmitter('simple') "
           "e:setEmissionRateInSecond(false) e:setEmissionRate(" + std::to_string(count) + ", " + std::to_string(count) +
           ") e:setDuration(0.5, 0.5) e:setVelo(0, 0) e:setTimeToLive(" + std::to_string(life) + ", " + std::to_string(life) + ") end";
}

/// Counts how often a script ran: each run adds 1 to the global "runs".
const char* kCounted = "runs = (runs or 0) + 1 function ps_init(s) s:createSubSystem():createEmitter('simple') end";

// Sets the debug flag for one scope. The destructor sets it to false whatever it was before, so
// that a failed assertion can't leave it on for later tests.
struct DebugParticles {
    explicit DebugParticles(bool on) { cvars::d_particleDebug->setFromText(on ? "true" : "false"); }
    ~DebugParticles() { cvars::d_particleDebug->setFromText("false"); }
};

}  // namespace

TEST(ParticleManager, AScriptRunsOncePerEffectUnlessParticlesAreDebugged)
{
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug" : "cached");
        // Each round gets its own fixture, so the script global "runs" and the prototype cache
        // both start empty.
        ParticleFixture f("cache");
        DebugParticles d(debug);
        f.script("Counted", kCounted);
        AdvParticleSystemContainer* a = f.manager->createSystem("AdvancedSystem", "Counted");
        AdvParticleSystemContainer* b = f.manager->createSystem("AdvancedSystem", "Counted");
        ASSERT_TRUE(a && b);
        EXPECT_NE(a->getNode(), b->getNode()) << "each clone has its own node";
        EXPECT_EQ(a->subSystems().size(), 1u);
        EXPECT_EQ(b->subSystems().size(), 1u);
        // Without debugging, the second request clones the cached prototype and the script's count
        // stays at 1. With debugging, each request runs the script again and nothing is cached.
        EXPECT_EQ(f.scripts.getGlobal("runs").getNumber(), debug ? 2.0 : 1.0);
        EXPECT_EQ(f.manager->isCached("Counted"), !debug);
        // The list holds the two clones only; the prototype they come from is not counted as live.
        EXPECT_EQ(f.manager->liveSystems().size(), 2u);
    }
}

TEST(ParticleManager, OnlyAdvancedSystemsAreMadeAndAFailedNameIsTriedAgain)
{
    ParticleFixture f("types");
    f.script("Counted", kCounted);
    LogCapture log;
    // An unknown system type and an empty effect name are both answered with null and without a
    // log message.
    EXPECT_EQ(f.manager->createSystem("OtherSystem", "Counted"), nullptr);
    EXPECT_EQ(f.manager->createSystem("AdvancedSystem", ""), nullptr);
    EXPECT_EQ(log.total(), 0u);
    // No script of this name exists yet, so the request fails. It is written on the next line and
    // the same name must then work.
    EXPECT_EQ(f.manager->createSystem("AdvancedSystem", "Late"), nullptr);
    f.script("Late", kCounted);
    EXPECT_NE(f.manager->createSystem("AdvancedSystem", "Late"), nullptr) << "a failure record does not stick";
    // Through the scene manager's hook, by file name.
    installWorldParticles();
    // The scene is made after the maker is installed, because the scene gets its particle manager
    // through that hook.
    scenetest::TestScene scene;
    auto* m = dynamic_cast<Scene::WorldParticleManager*>(scene.getParticleManager());
    ASSERT_NE(m, nullptr);
    // The hook is given a script path, and the effect is cached under the bare name "Counted",
    // which the check further down uses.
    EXPECT_NE(scene.createParticleSystem("LuaScripts\\Counted\\Counted.lua"), nullptr);
    scene.destroyParticleSystems(true);
    EXPECT_TRUE(m->liveSystems().empty());
    EXPECT_TRUE(m->isCached("Counted")) << "destroying the live systems keeps the prototypes";
    // The maker is shared by the whole process. Clearing it gives scenes made by later tests their
    // usual particle manager again.
    Scene::ParticleManager::setMaker(nullptr);
}

TEST(ParticleManager, FinishedSystemsAreDeletedAndEmissionStopsAtTheSceneBudget)
{
    ParticleFixture f("budget");
    f.script("Short", burst(10, 2.5f));
    f.script("Big", burst(60000, 100));
    f.manager->createSystem("AdvancedSystem", "Short");
    // The particles live 2.5 seconds and the steps are 1 second long: all 10 are alive at 1 and 2
    // seconds, and none at 3. The update that finds the system finished also removes it from the
    // live list.
    EXPECT_EQ(f.manager->updateSystems(1.0f), 10);
    EXPECT_EQ(f.manager->updateSystems(1.0f), 10);
    EXPECT_EQ(f.manager->updateSystems(1.0f), 0);
    EXPECT_TRUE(f.manager->liveSystems().empty());

    f.manager->createSystem("AdvancedSystem", "Big");
    f.manager->createSystem("AdvancedSystem", "Big");
    // The third system is created last and is updated last, so it is the one that finds the budget
    // used up.
    AdvParticleSystemContainer* late = f.manager->createSystem("AdvancedSystem", "Big");
    // 60000 + 60000 reach the budget: the third is stepped in the same update but emits nothing
    // (and, still in its emission phase, counts itself as 1 so that it is not taken for finished).
    EXPECT_EQ(f.manager->updateSystems(0.1f), 120000 + 1);
    EXPECT_EQ(late->liveCount(), 0);
    // Unlike the scene's destroyParticleSystems, which keeps the prototypes, this call drops them
    // as well.
    f.manager->destroyAllSystems();
    EXPECT_FALSE(f.manager->isCached("Big"));
}

TEST(ParticleManager, AtlasCellsAreGivenOnceAndTheLastFreeCellIsShared)
{
    ParticleFixture f("atlas");
    EXPECT_EQ(f.manager->getTextureCell("white.tga"), 0u);  // slot 0: row 0, column 0
    // The cell code holds the row in its low byte and the column in the next one, each in steps of
    // 1/8 of 255. Slot 1 is row 0, column 1, so only the second byte is set: 31 << 8.
    const uint32_t grey = f.manager->getTextureCell("grey.tga");
    EXPECT_EQ(grey, uint32_t(255 / 8) << 8) << "slot 1: column 1 in green";
    EXPECT_EQ(f.manager->getTextureCell("grey.tga"), grey);
    // With eight cells to a row, slot 9 is row 1, column 1, so both bytes are 31.
    EXPECT_EQ(f.manager->slotCode(9), uint32_t(255 / 8) | uint32_t(255 / 8) << 8);
    {
        LogCapture log;
        // A missing texture is reported and shown as slot 0. It uses up no slot of its own, or the
        // count at the end of this test would come out one short.
        EXPECT_EQ(f.manager->getTextureCell("missing.tga"), 0u);
        EXPECT_TRUE(log.contains("Scene::ParticleManager::loadOneTexture not find texture missing.tga", "ERROR"));
    }
    // The grey texture's cell is grey in the atlas, the white one white.
    const std::vector<uint8_t>& atlas = f.manager->atlasPixels();
    // The atlas has 8 x 8 cells of 128 pixels, 1024 a side, with four bytes a pixel. The samples
    // below are taken at a cell's centre, and adding 128 moves one cell to the right.
    const size_t side = 128 * 8;
    ASSERT_EQ(atlas.size(), side * side * 4);
    EXPECT_EQ(atlas[(64 * side + 64) * 4], 255);
    EXPECT_EQ(atlas[(64 * side + 128 + 64) * 4], 128);
    // Slots 0 and 1 are taken, so these 62 textures fill the atlas to its 64 cells. Code 0 belongs
    // to slot 0 alone, so a code other than 0 shows that the texture got a cell of its own.
    for (int i = 2; i < 64; ++i) {
        const std::string name = "t" + std::to_string(i) + ".tga";
        worldtest::writeBytes(f.folder + "/" + name, worldtest::particleTga());
        EXPECT_NE(f.manager->getTextureCell(name), 0u);
    }
    worldtest::writeBytes(f.folder + "/t64.tga", worldtest::particleTga());
    EXPECT_EQ(f.manager->getTextureCell("t64.tga"), 0u) << "the 65th texture shares slot 0";
}

TEST(ParticleManager, DrawsInChunksOfTheFlushSizeByAscendingDrawGroup)
{
    ParticleFixture f("draw");
    // The system of the higher draw group is created first, so the order seen in the draw can only
    // come from sorting by group.
    f.script("Late", burst(700, 100, 60, "grey.tga"));
    f.script("Early", burst(500, 100, 40, "white.tga"));
    auto* camera = scenetest::downCamera();
    f.scene->setCamera(camera);
    AdvParticleSystemContainer* late = f.manager->createSystem("AdvancedSystem", "Late");
    AdvParticleSystemContainer* early = f.manager->createSystem("AdvancedSystem", "Early");
    ASSERT_TRUE(late && early);
    EXPECT_EQ(f.manager->updateSystems(0.1f), 1200);
    // Calls recorded while the systems were set up are dropped, which leaves only those of the
    // render below.
    f.device.calls.clear();
    f.manager->Render(f.manager->getEffect());
    // The flush size of 2000 counts vertices, and at four a quad that makes 500 quads a draw.
    EXPECT_EQ(f.manager->lastDrawCalls(), 3) << "500, 500 and 200 quads";
    EXPECT_EQ(f.manager->lastQuads(), 1200);
    std::vector<std::string> draws = f.device.draws();
    ASSERT_EQ(draws.size(), 3u);
    // Searching backwards from position 0 and comparing with 0 tests for a prefix. Each quad is
    // two triangles and six indices, so 500 quads give 1000 primitives and the next draw starts at
    // index 3000.
    EXPECT_EQ(draws[0].rfind("dip 4 start 0 prims 1000", 0), 0u) << draws[0];
    EXPECT_EQ(draws[1].rfind("dip 4 start 3000 prims 1000", 0), 0u) << draws[1];
    EXPECT_EQ(draws[2].rfind("dip 4 start 6000 prims 400", 0), 0u) << draws[2];
    ASSERT_EQ(f.manager->batches().size(), 2u);
    EXPECT_EQ(f.manager->batches().front().drawGroup, 40);

    // The first quad of the frame is of group 40: the white cell with the alpha-blend flag.
    rendtest::RecordingDevice::Buffer* vertices = nullptr;
    // The only dynamic buffer of interest is the one the quads are written to; the index data and
    // the texture coordinates are static.
    for (auto& b : f.device.buffers)
        if (b && b->dynamic) vertices = b.get();
    ASSERT_NE(vertices, nullptr);
    uint32_t cell = 0;
    // A vertex takes 20 bytes: 12 for the position, 4 for the colour and 4 for the cell code,
    // which therefore starts at byte 16.
    std::memcpy(&cell, vertices->bytes.data() + 16, 4);
    EXPECT_EQ(cell, f.manager->getTextureCell("white.tga") | 0xFF000000u);
    // The static texture coordinates sit inside one cell, inset against bleeding.
    for (auto& b : f.device.buffers)
        if (b && !b->dynamic && !b->index && b->bytes.size() == 20000u * 8) {
            // The first corner's coordinates are the far edge of one cell, 1/8, drawn in by 0.0035
            // so that filtering doesn't pick up the neighbouring cell.
            float uv[2];
            std::memcpy(uv, b->bytes.data(), 8);
            EXPECT_FLOAT_EQ(uv[0], 0.125f - 0.0035f);
            EXPECT_FLOAT_EQ(uv[1], 0.125f - 0.0035f);
        }

    // A system whose sphere lies outside the frustum contributes nothing.
    early->getNode()->setPosition(100000, 0, 0);
    f.manager->Render(f.manager->getEffect());
    EXPECT_EQ(f.manager->lastQuads(), 700);
    late->visible = false;
    f.manager->Render(f.manager->getEffect());
    EXPECT_EQ(f.manager->lastQuads(), 0);
}

TEST(ParticleManager, EveryQuadCarriesItsParticlesColourCellSizeAndTurnAcrossChunks)
{
    // Five quads a chunk: the seven particles of one sub-system fall into two chunks and the
    // draw's groups of four do not line up with either.
    cvars::r_particlesFlush->setFromText("20");
    ParticleFixture f("quads");
    // The manager takes the flush size when it is made, so the setting can go back at once, before
    // an assertion has a chance to end the test. The two draw calls expected below show that the
    // manager still works with 20.
    cvars::r_particlesFlush->setFromText("2000");
    worldtest::writeBytes(f.folder + "/third.tga", worldtest::particleTga());
    // This effect has no emitter, so the only particles are the ones the test allocates and fills
    // in itself.
    f.script("Still", "function ps_init(s) s:createSubSystem() end");
    f.scene->setCamera(scenetest::downCamera());
    AdvParticleSystemContainer* system = f.manager->createSystem("AdvancedSystem", "Still");
    ASSERT_TRUE(system);
    AdvSubParticleSystem& sub = *system->subSystems().front();
    for (const char* texture : {"white.tga", "grey.tga", "third.tga"}) ASSERT_TRUE(sub.addTexture(texture));
    auto* alpha = static_cast<AlphaAffector*>(sub.createAffector("alpha"));
    // Keys pair an age from 0 to 1 with a value. The age grows as life runs down: 5 seconds left
    // of 10 is age 0.5, which falls on the middle scale key and doubles the size.
    alpha->keys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    alpha->r = 0.5f;
    static_cast<ScaleAffector*>(sub.createAffector("scale"))->keys = {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 4.0f}};

    // The cases cover a fresh particle, a dead one, a total life of zero, aspects above and below
    // 1, and turns that are negative, several times round, very large or minus zero.
    const struct {
        float life, lifeTotal, size, aspect, angle;
    } cases[] = {
        {10, 10, 2, 1, 0},       {7.5f, 10, 3, 2, 0.3f}, {5, 10, 4, 0.5f, -2},  {2.5f, 10, 1, 1, 100},
        {1, 10, 2, 1, 3e7f},     {0, 0, 2, 1, 1.5f},     {0, 10, 6, 1, -0.0f},
    };
    std::vector<AdvParticle*> particles;
    uint32_t serial = 0;
    for (const auto& c : cases) {
        AdvParticle* p = sub.allocateParticle();
        ASSERT_TRUE(p);
        // The fields are set directly, with no update step in between, so the render sees exactly
        // these values.
        p->life = c.life, p->lifeTotal = c.lifeTotal, p->size = c.size, p->aspect = c.aspect, p->angle = c.angle;
        p->position = Vector3(float(serial), 0, -float(serial));
        // The serial picks the texture: with three textures, serial % 3 runs through 0, 1, 2 and
        // starts again, also across the border between the two chunks.
        p->serial = serial++;
        particles.push_back(p);
    }
    f.manager->Render(f.manager->getEffect());
    // Seven quads at five a chunk make one draw of five and one of two.
    EXPECT_EQ(f.manager->lastDrawCalls(), 2);
    ASSERT_EQ(f.manager->lastQuads(), 7);
    EXPECT_FLOAT_EQ(alpha->a, 0.0f) << "the affector keeps the alpha of the last particle drawn";

    rendtest::RecordingDevice::Buffer* vertices = nullptr;
    for (auto& b : f.device.buffers)
        if (b && b->dynamic) vertices = b.get();
    ASSERT_NE(vertices, nullptr);
    CBaseCamera* camera = f.scene->getCamera();
    const Vector3 dir = camera->getDirection();
    // The quads face the camera. R and U are its right and up axes, and U is worked out from R
    // again so that the two are at right angles even if the camera's up vector is tilted.
    const Vector3 R = camera->getUp().crossProduct(dir).normalizedCopy();
    const Vector3 U = dir.crossProduct(R).normalizedCopy();
    for (size_t i = 0; i < particles.size(); ++i) {
        SCOPED_TRACE("particle " + std::to_string(i));
        const AdvParticle& p = *particles[i];
        // The expected size and colour come from the function that handles a single particle, so
        // the batched writer is measured against it.
        const ParticleDrawAttributes expected = sub.computeRenderAttributes(p);
        Vector3 corner[4];
        for (int k = 0; k < 4; ++k) {
            // Both chunks lie one behind the other in the same buffer, so particle i starts at
            // vertex i * 4 whichever chunk it belongs to.
            const uint8_t* v = vertices->bytes.data() + (i * 4 + size_t(k)) * 20;
            uint32_t colour = 0, cell = 0;
            std::memcpy(&corner[k], v, 12);
            std::memcpy(&colour, v + 12, 4);
            std::memcpy(&cell, v + 16, 4);
            EXPECT_EQ(colour, expected.colour);
            // The low 24 bits are the texture's cell and the top byte is the blend flag, 0xFF for
            // a sub-system that blends by alpha.
            EXPECT_EQ(cell, (sub.cellCode(p.serial % 3) & 0xFFFFFFu) | 0xFF000000u);
        }
        // Corners 0 and 1 differ by twice H1 (the height), 1 and 2 by twice H2 (the width).
        const Vector3 H1 = (corner[1] - corner[0]) * 0.5f, H2 = (corner[1] - corner[2]) * 0.5f;
        // The size is the full width, while H1 and H2 run from the centre to an edge, hence the
        // half. The tolerance grows with the longer side of the quad, as the rounding error does.
        const float h = expected.size / 2, tolerance = 2e-3f * expected.size * std::max(1.0f, p.aspect);
        EXPECT_NEAR(((corner[0] + corner[1] + corner[2] + corner[3]) * 0.25f - p.position).length(), 0.0f, tolerance);
        EXPECT_NEAR(H1.length(), h * p.aspect, tolerance);
        EXPECT_NEAR(H2.length(), h, tolerance);
        // The direction is compared only for moderate angles. At 3e7 neighbouring floats are 2
        // radians apart, so for that case the centre and the two lengths have to do.
        if (std::fabs(p.angle) < 1e6f) {
            const float c = std::cos(p.angle), s = std::sin(p.angle);
            EXPECT_NEAR((H1 - (U * c + R * s) * (h * p.aspect)).length(), 0.0f, tolerance);
            EXPECT_NEAR((H2 - (R * c - U * s) * h).length(), 0.0f, tolerance);
        }
    }
}

namespace {

/// Effects that between them take every branch of the quad writer: one to four textures, additive and blended,
/// alpha and scale tables of one, two and more keys, no affector at all, turns far past the quick sine's range,
/// tracers, a sorted container, and runs that end inside a group of lanes.
const char* const kMixedEffects[][2] = {
    {"Smoke", R"(function ps_init(s)
        local sub = s:createSubSystem() sub:setTexture("white.tga") sub:setTexture("grey.tga") sub:setQuota(1503)
        local e = sub:createEmitter("box") e:setSize(20, 20, 20) e:setAngle(30) e:setEmissionRate(400, 400)
        e:setVelo(1, 3) e:setTimeToLive(2, 3) e:setParticleSize(1, 2) e:setRotationAngle(-3, 3)
        local scale = sub:createAffector("scale") scale:setScale(0, 1) scale:setScale(1, 3)
        local alpha = sub:createAffector("alpha") alpha:setColour(0.2, 0.6, 0.9, 1) alpha:setAlpha(0, 1) alpha:setAlpha(1, 0)
        sub:createAffector("rotate"):setRotate(-10, 10)
        sub:createAffector("friction"):set(0.01, 0.01)
        sub:createAffector("force"):setForce(0, 0.5, 0)
    end)"},
    {"Sparks", R"(function ps_init(s)
        s:setParticleSort(true) s:setDeque(60)
        local sub = s:createSubSystem("tracer") sub:setTexture("white.tga") sub:setTexture("grey.tga")
        sub:setTexture("third.tga") sub:setBlend("one", "one") sub:setQuota(997) sub:setParticleSizeAspect(3)
        local e = sub:createEmitter("simple") e:setAngle(60) e:setEmissionRate(300, 300) e:setVelo(5, 20)
        e:setTimeToLive(1, 2) e:setParticleSize(0.5, 1)
        local scale = sub:createAffector("scale") scale:setScale(0, 1) scale:setScale(0.3, 2) scale:setScale(1, 0.5)
        local alpha = sub:createAffector("alpha") alpha:setAlpha(0, 0) alpha:setAlpha(0.2, 1) alpha:setAlpha(1, 0)
        sub:createAffector("force"):setForce(0, -2, 0)
    end)"},
    {"Glow", R"(function ps_init(s)
        s:setDeque(40)
        local sub = s:createSubSystem() sub:setTexture("white.tga") sub:setTexture("grey.tga") sub:setTexture("third.tga")
        sub:setTexture("fourth.tga") sub:setQuota(701) sub:setParticleSizeAspect(0.5)
        local e = sub:createEmitter("extbox") e:setSize(50, 5, 50) e:setAngles(10, 80) e:setEmissionRate(250, 250)
        e:setVelo(0, 1) e:setTimeToLive(1, 4) e:setParticleSize(2, 8) e:setRotationAngle(-1e8, 1e8)
        sub:createAffector("scale"):setScale(0.5, 2)
        sub:createAffector("rotate"):setRotate(-2e9, 2e9)
        local second = s:createSubSystem() second:setQuota(333)
        local f = second:createEmitter("simple") f:setEmissionRate(150, 150) f:setTimeToLive(1, 2) f:setParticleSize(1, 3)
        second:createAffector("alpha"):setAlpha(0.5, 0.25)
    end)"},
};

/// FNV-1a over bytes: a change anywhere in the buffer changes it.
uint64_t bytesHash(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 1469598103934665603ull;
    // Each byte is mixed in before the multiplication, so the position of a byte counts as well as
    // its value. The product wraps at 64 bits, as unsigned arithmetic does.
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

/// A few steps of the mixed effects, each drawn, from a fixed seed: after each draw the whole vertex buffer, and the quads.
struct MixedFrame {
    // This is a copy of the complete buffer, including the part behind the quads written in that
    // frame.
    std::vector<uint8_t> vertices;
    int quads = 0;
};

// Gives an empty list when an effect can't be created or there is no vertex buffer. Callers
// compare or check the number of frames, so that shows up as a failed test and not as a crash.
std::vector<MixedFrame> mixedSceneFrames(ParticleFixture& f)
{
    worldtest::writeBytes(f.folder + "/third.tga", worldtest::particleTga());
    worldtest::writeBytes(f.folder + "/fourth.tga", worldtest::solidTga(4, 4, 10, 200, 30, true));
    for (const auto& effect : kMixedEffects) f.script(effect[0], effect[1]);
    f.scene->setCamera(scenetest::downCamera());
    f.scene->getCamera()->lookAt({30, 200, 150}, {0, 0, 0}, {0, 1, 0});
    // The random table and the serial counter are shared by the whole process. Both are reset
    // here, because serials choose textures and a second run that went on counting would write
    // other bytes.
    RandomTable::init(1234);
    particleSerialCounter() = 0;
    float x = -40;
    for (const auto& effect : kMixedEffects)
        for (int copy = 0; copy < 2; ++copy, x += 20) {
            // Each effect is placed twice, in a row from x = -40 to 60. Depth and height change
            // along the row, so the systems are seen from different distances and angles.
            AdvParticleSystemContainer* system = f.manager->createSystem("AdvancedSystem", effect[0]);
            if (!system) return {};
            system->getNode()->setPosition(x, float(copy) * 5, -x / 2);
        }
    rendtest::RecordingDevice::Buffer* vertices = nullptr;
    for (auto& b : f.device.buffers)
        if (b && b->dynamic) vertices = b.get();
    if (!vertices) return {};
    std::vector<MixedFrame> frames;
    // Six steps of a quarter second add up to 1.5 seconds, enough for the particles with the
    // shortest lives, 1 second, to die and make room in the pool while others are still being
    // emitted.
    for (int frame = 0; frame < 6; ++frame) {
        f.manager->updateSystems(0.25f);
        f.manager->Render(f.manager->getEffect());
        // The buffer is overwritten by the next draw, so its bytes have to be copied in each
        // round.
        frames.push_back({vertices->bytes, f.manager->lastQuads()});
    }
    return frames;
}

/// Restores the quad writer's level when it goes.
struct QuadLevelKept {
    // The level is read when the object is created, so it has to be declared before the first
    // change of level.
    Scene::ParticleQuadLevel level = Scene::quadLevel();
    ~QuadLevelKept() { Scene::setQuadLevel(level); }
};

}  // namespace

TEST(ParticleManager, QueuedVerticesOfAMixedSceneKeepTheirBytes)
{
    // The quads the draw writes today, byte for byte: a faster writer must give the same buffer.
    ParticleFixture f("mixed");
    std::vector<uint64_t> hashes;
    // The shift is done before the exclusive or, which puts the quad count into the bits from 40
    // up. A frame whose bytes are the same but whose count differs still gets another value.
    for (const MixedFrame& frame : mixedSceneFrames(f))
        hashes.push_back(bytesHash(frame.vertices) ^ uint64_t(frame.quads) << 40);
    // There is one value for each of the six frames. They depend on the effect scripts, the seed,
    // the camera and the time step as much as on the writer, so a change to any of those can alter
    // them too.
    const std::vector<uint64_t> expected = {0x6cd14c77de8ef025ull, 0xdd962d3c70108aeaull, 0x7f204d33f2af4ddcull,
                                            0x87d80142dc868b52ull, 0x2b9c5691c863f3e8ull, 0xe65c2c14594618b1ull};
    EXPECT_EQ(hashes, expected);
}

TEST(ParticleManager, EveryQuadLevelWritesTheSameBytesAsThePortableOne)
{
    // The portable level runs everywhere; with it forced by the environment no other level is offered.
    EXPECT_TRUE(Scene::quadLevelAvailable(Scene::ParticleQuadLevel::Portable));
    // When the environment forces the portable writer, the faster levels must be reported as
    // unavailable even on a processor that has them.
    if (plat::portableVectorsForced()) {
        EXPECT_EQ(Scene::quadLevel(), Scene::ParticleQuadLevel::Portable);
        EXPECT_FALSE(Scene::quadLevelAvailable(Scene::ParticleQuadLevel::Avx2));
        EXPECT_FALSE(Scene::quadLevelAvailable(Scene::ParticleQuadLevel::Avx512));
    }
    // Assertions below can leave the test early, and the destructor then still puts the level back
    // for the tests that follow.
    QuadLevelKept kept;
    ASSERT_TRUE(Scene::setQuadLevel(Scene::ParticleQuadLevel::Portable));
    std::vector<MixedFrame> portable;
    {
        // The inner block destroys this fixture before the next one is made; only the copied
        // frames outlive it.
        ParticleFixture f("levels_portable");
        portable = mixedSceneFrames(f);
    }
    // An empty result would make the comparisons below pass without comparing anything, so the
    // number of frames is checked first.
    ASSERT_EQ(portable.size(), 6u);
    const struct {
        Scene::ParticleQuadLevel level;
        const char* name;
    } levels[] = {{Scene::ParticleQuadLevel::Avx2, "avx2"}, {Scene::ParticleQuadLevel::Avx512, "avx512"}};
    for (const auto& l : levels) {
        SCOPED_TRACE(l.name);
        // A level the processor lacks (or the environment keeps the writer from) is refused, and the writer stays
        // at the level it had, whichever round set that.
        const Scene::ParticleQuadLevel before = Scene::quadLevel();
        const bool runs = Scene::quadLevelAvailable(l.level);
        // Setting a level answers whether it was taken, and that must agree with what
        // quadLevelAvailable said just before.
        ASSERT_EQ(Scene::setQuadLevel(l.level), runs);
        if (!runs) {
            EXPECT_EQ(Scene::quadLevel(), before);
            continue;
        }
        EXPECT_EQ(Scene::quadLevel(), l.level);
        // The scene is built anew for each level with the same seed and serials, so the level of
        // the writer is the only thing that differs from the portable run.
        ParticleFixture f(std::string("levels_") + l.name);
        const std::vector<MixedFrame> frames = mixedSceneFrames(f);
        ASSERT_EQ(frames.size(), portable.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            EXPECT_EQ(frames[i].quads, portable[i].quads);
            // Both ends are passed, so buffers of different length can be compared without reading
            // past the shorter one.
            const auto [mine, theirs] = std::mismatch(frames[i].vertices.begin(), frames[i].vertices.end(),
                                                      portable[i].vertices.begin(), portable[i].vertices.end());
            // Both iterators must have reached their ends. Checking just one would let a buffer
            // pass that is merely the beginning of the other.
            EXPECT_TRUE(mine == frames[i].vertices.end() && theirs == portable[i].vertices.end())
                << "first different byte at " << (mine - frames[i].vertices.begin()) << ", in quad "
                << (mine - frames[i].vertices.begin()) / Scene::kParticleQuadBytes;
        }
    }
}
