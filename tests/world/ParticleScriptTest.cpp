/** @file ParticleScriptTest.cpp Particle scripts through the real script manager: the protocol, the setters and bad scripts. */
#include "world/particles/ParticleScripts.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "world/ParticleTestSupport.h"

using worldtest::ParticleFixture;

namespace {

// at() throws when the script built no sub-system, so a broken load fails the test there instead
// of reading past the end.
AdvSubParticleSystem& firstSub(AdvParticleSystemContainer* c) { return *c->subSystems().at(0); }

}  // namespace

TEST(ParticleScript, TheEffectsTableRunsBeforePsInitAndALeftOverPsInitServesFilesWithNeither)
{
    ParticleFixture f("protocol");
    // The two entry points store different values, so drawGroup tells which one ran: 11 for
    // Both.init, 22 for ps_init.
    f.script("Both", "Both = {} function Both.init(s) s:setDeque(11) end function ps_init(s) s:setDeque(22) end");
    f.script("Neither", "local x = 1");
    AdvParticleSystemContainer* both = f.manager->createSystem("AdvancedSystem", "Both");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->drawGroup, 11);
    // Must come after Both in the same fixture. The chunk of Neither defines no entry point, and
    // the 22 can only come from the global function that loading Both defined without calling it.
    AdvParticleSystemContainer* neither = f.manager->createSystem("AdvancedSystem", "Neither");
    ASSERT_NE(neither, nullptr);
    EXPECT_EQ(neither->drawGroup, 22) << "the ps_init that Both left in the globals";
}

TEST(ParticleScript, SettersStoreConvertedAndScaledValues)
{
    ParticleFixture f("setters");
    // The size factor is applied at the moment of each call. Under factor 2, particle size 1..3 is
    // stored as 2..6, velocity 5 as 10 and depth 3 as 6. After the switch to 10, the wind key 1
    // becomes 10 and the radius 3 becomes 30, while the emitter keeps its earlier values.
    f.script("Part", R"(
        function ps_init(s)
            setGlobalSizeKoef(2)
            local sub = s:createSubSystem()
            local e = sub:createEmitter("box")
            e:setParticleSize(1, 3)
            e:setVelo(4, 5)
            e:setSize(1, 2, 3)
            setGlobalSizeKoef(10)   -- changes nothing stored already
            e:setAngle(90)
            e:setRotationAngle(0.5, 1)
            sub:setDecalMode(3.9, 10)
            sub:setBlend("Add", "One")
            sub:setTexture("white.tga")
            local rot = sub:createAffector("rotate")
            rot:setRotate(90, 180)
            local again = sub:createEmitter("simple")
            again:setEmissionRate(7, 8)
            s:createAffector("wind"):setWind(1, 1, 2, 3)
            s:setBoundingRadius(3)
        end)");
    f.script("Plain", "Plain = {} function Plain.init(s) s:createSubSystem() end");
    // The factor 5 is set before the import on purpose: were it still in force afterwards, the
    // radius would be stored as 15 and not 3.
    f.script("Outer", "function ps_init(s) setGlobalSizeKoef(5) import_psystem('Plain', s) s:setBoundingRadius(3) "
                      "s:setSpeed(2) s:createSubSystem() end");
    LogCapture log;
    AdvParticleSystemContainer* c = f.manager->createSystem("AdvancedSystem", "Part");
    ASSERT_NE(c, nullptr);
    AdvSubParticleSystem& sub = firstSub(c);
    // The cast gives null unless the emitter is still the box one. The rate set through the second
    // handle is then read from this same object, which shows that both script variables reach one
    // emitter.
    auto* e = dynamic_cast<AdvBoxParticleEmitter*>(sub.emitter());
    ASSERT_NE(e, nullptr) << "\"simple\" after \"box\" hands back the box emitter";
    EXPECT_FLOAT_EQ(e->sizeMin, 2);
    EXPECT_FLOAT_EQ(e->sizeMax, 6);
    EXPECT_FLOAT_EQ(e->veloMax, 10);
    EXPECT_FLOAT_EQ(e->sizeZ, 6);
    // The expected value repeats the code's own rounded factor. The exact pi / 2 is about 0.0008
    // larger, far outside the few units in the last place that EXPECT_FLOAT_EQ allows.
    EXPECT_FLOAT_EQ(e->angle, 90 * 0.0174444f);  // 1.5700, not pi / 2
    EXPECT_FLOAT_EQ(e->angleMax, 1.0f);          // radians, as given
    EXPECT_FLOAT_EQ(e->rateMax, 8);
    EXPECT_FLOAT_EQ(sub.rotate()->rotationMax, 180 * 0.0174444f);
    // The fraction is cut off, not rounded: 3.9 gives 3.
    EXPECT_EQ(sub.decalCount, 3);
    EXPECT_EQ(sub.srcBlend, 5) << "an unknown source name leaves the factor";
    EXPECT_EQ(sub.dstBlend, 2);
    // Only the source name "Add" is refused. The destination name "One" in the same call is still
    // applied, so one bad name does not cancel the other.
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_TRUE(log.contains("AdvSubParticleSystemSC::mapBlend: Wrong blend type: "));
    EXPECT_EQ(sub.textures().size(), 1u);
    ASSERT_NE(c->wind(), nullptr);
    // Looking up a float key by equality works here because 1 * 10 is exact in floating point.
    EXPECT_EQ(c->wind()->keys.count(10.0f), 1u) << "the key scaled by the factor of the moment";
    EXPECT_FLOAT_EQ(c->boundingRadius, 30.0f);

    AdvParticleSystemContainer* outer = f.manager->createSystem("AdvancedSystem", "Outer");
    ASSERT_NE(outer, nullptr);
    // Plain.init receives the container of Outer as its argument, so what it creates lands there
    // and not in an effect of its own.
    EXPECT_EQ(outer->subSystems().size(), 2u) << "the imported effect's sub-system and its own";
    EXPECT_FLOAT_EQ(outer->speed, 2.0f);
    EXPECT_FLOAT_EQ(outer->boundingRadius, 3.0f) << "the import reset the factor before Plain's init";
}

TEST(ParticleScript, BadScriptsGiveOneErrorNamingTheScriptAndNoEffect)
{
    // The expected error tells the stage that failed: finding the file, running the chunk, picking
    // the init function, or calling it. An endless loop is therefore reported differently in the
    // chunk and in init.
    const struct {
        const char* what;
        const char* text;  // null: no file at all
        const char* error;
        const char* reason = nullptr;  // also in the error, when given
    } cases[] = {
        {"no file", nullptr, "getFile is false!!! Bad"},
        {"syntax error", "function ps_init(s", "execString error!!! Bad"},
        {"run-time error in the chunk", "error('boom')", "execString error!!! Bad"},
        {"init that is not a function", "Bad = { init = 3 }", "init is not function!!! Bad"},
        {"error inside init", "Bad = {} function Bad.init(s) local x = nil; x.y = 1 end", "exception!!! Bad"},
        {"unknown class used", "Bad = {} function Bad.init(s) s:createSubSystem():createEmitter('laser'):setVelo(1, 2) end",
         "exception!!! Bad"},
        {"wrong argument type", "Bad = {} function Bad.init(s) s:createSubSystem():setQuota('many') end", "exception!!! Bad"},
        // A loop that never ends used to hang the game; the script manager's budget ends it.
        {"a loop that never ends in the chunk", "while true do end", "execString error!!! Bad", "ran past its budget"},
        {"a loop that never ends in init", "Bad = {} function Bad.init(s) while true do end end", "exception!!! Bad",
         "Bad.lua:1: the script ran past its budget"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so globals defined by one bad script cannot serve as the
        // entry point of the next.
        ParticleFixture f("bad");
        f.script("Other", "function ps_init(s) end");
        if (c.text) f.script("Bad", c.text);
        // With no chunk to run, a global ps_init could otherwise be taken as the entry point, as
        // the protocol test shows.
        if (!c.text) f.scripts.doString("ps_init = nil");
        LogCapture log;
        EXPECT_EQ(f.manager->createSystem("AdvancedSystem", "Bad"), nullptr);
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_TRUE(log.contains(c.error));
        if (c.reason) {
            EXPECT_TRUE(log.contains(c.reason, "ERROR")) << log.text();
        }
        EXPECT_EQ(log.count("WARNING"), 1u);
        EXPECT_TRUE(log.contains("cant load effect from file: Bad"));
        // Some cases fail after createSubSystem has already succeeded, so this also checks that a
        // half-built effect is not left in the list.
        EXPECT_TRUE(f.manager->liveSystems().empty());
        EXPECT_EQ(f.manager->updateSystems(0.1f), 0) << "the frame goes on";
    }
}

TEST(ParticleScript, AbsurdCountsAreBoundedByTheScenesParticleBudget)
{
    ParticleFixture f("absurd");
    // The life of 100 outlasts both updates of 0.1, so nothing dies in between. The same result
    // twice means the limit holds for the running total and is not granted anew each update.
    f.script("Flood", "function ps_init(s) local sub = s:createSubSystem() sub:setQuota(2000000000) "
                      "local e = sub:createEmitter('simple') e:setEmissionRate(1e12, 1e12) e:setTimeToLive(100, 100) end");
    ASSERT_NE(f.manager->createSystem("AdvancedSystem", "Flood"), nullptr);
    EXPECT_EQ(f.manager->updateSystems(0.1f), Scene::WorldParticleManager::kEmissionLimit);
    EXPECT_EQ(f.manager->updateSystems(0.1f), Scene::WorldParticleManager::kEmissionLimit);
}

// The effect a script builds is the game's once the load ends, and may be freed at any time: an object a script kept
// (for a later chunk of any script) is refused with an error instead of reaching it.
TEST(ParticleScript, ObjectsAScriptKeptPastItsLoadAreRefused)
{
    ParticleFixture f("kept");
    // Names assigned without "local" are Lua globals, which is how these objects outlive ps_init.
    // The radius is set after the import to prove that the end of the inner load does not already
    // cut off the outer one's objects.
    f.script("Keeper", "function ps_init(s) kept = s kept_sub = s:createSubSystem() kept_emitter = kept_sub:createEmitter('box')"
                       " import_psystem('Inner', s) s:setBoundingRadius(4) end");
    f.script("Inner", "Inner = {} function Inner.init(s) inner_kept = s end");
    LogCapture log;
    // Holds stderr back until the matching GetCapturedStderr, whose text is dropped. GoogleTest
    // allows one stderr capture at a time, so the two calls must stay paired.
    testing::internal::CaptureStderr();
    AdvParticleSystemContainer* c = f.manager->createSystem("AdvancedSystem", "Keeper");
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->boundingRadius, 4.0f) << "the objects live for the whole load, an inner load's too";
    // Covers a container from the outer load, one from the inner load, a sub-system and an
    // emitter.
    for (const char* call : {"kept:setBoundingRadius(1)", "inner_kept:setSpeed(2)", "kept_sub:setQuota(1)", "kept_emitter:setSize(1, 1, 1)"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(f.scripts.doString(call), ScriptMgr::ScriptManager::RunError);
        EXPECT_TRUE(log.contains("no longer exists", "ERROR")) << log.text();
    }
    // The effect itself is still alive here, so the refusal follows from the end of the load and
    // not from the object being freed. The attempted radius of 1 was not written.
    EXPECT_FLOAT_EQ(c->boundingRadius, 4.0f);
    testing::internal::GetCapturedStderr();
}
