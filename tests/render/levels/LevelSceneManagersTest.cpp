/** @file LevelSceneManagersTest.cpp The strategic and tactical scene managers: preloads, lighting, cameras, pre-draw notice, post effect. */
#include <gtest/gtest.h>

#include <algorithm>

#include "render/levels/LevelSceneManagers.h"

#include "render/PostTestSupport.h"
#include "render/SceneTestSupport.h"
#include "core/config/CVar.h"
#include "render/camera/Camera.h"
#include "render/effects/EffectManager.h"
#include "render/effects/SceneLight.h"
#include "render/levels/LevelLighting.h"

namespace {

/// Puts the variables back as they were (value and text), without running their change handlers.
struct VariableKeeper {
    // Each entry pairs the live variable with a full copy of it from before the test.
    std::vector<std::pair<CVar*, CVar>> saved;
    explicit VariableKeeper(const std::vector<const char*>& names)
    {
        for (const char* n : names) {
            CVar* v = CVar_Find(n);
            // A name without a variable is skipped, so nothing is restored for it.
            if (v) saved.push_back({v, *v});
        }
    }
    ~VariableKeeper()
    {
        for (auto& [v, old] : saved) {
            // The fields are assigned directly because setFromText or setInt could run a handler.
            // Tests declare the keeper before their managers, so it restores after those are
            // destroyed.
            v->value = old.value;
            v->stringValue = old.stringValue;
        }
    }
};

/// The hooks emptied again at the end of a test.
struct HooksKeeper {
    // The hooks are shared by all managers, and tests fill them with lambdas that refer to local
    // variables. Left in place, they would be called after those variables are gone.
    ~HooksKeeper() { levels::levelHooks() = levels::LevelHooks(); }
};

/// The shipped effects on a device without GPU; the names of the effect files asked for, in order.
struct LevelFixture : rendtest::RenderFixture {
    // Managers are given a pointer to this device, so the fixture has to be declared before them
    // and outlive them.
    rendtest::PickyEffectDevice effects;
    std::vector<std::string> requested;
    LevelFixture()
    {
        // The reader is set for the whole Effect class and captures this fixture, so the
        // destructor must remove it before the fixture goes away.
        rend::Effect::setFileReader([this](const std::string& name, std::string& out) {
            // Cuts the folder off at the last slash or backslash. Without either, find_last_of
            // gives npos, and npos + 1 is 0, so the name stays whole.
            const std::string bare = name.substr(name.find_last_of("\\/") + 1);
            // Just names ending in .fx are recorded, without the ending: ShadowMap.fx becomes
            // ShadowMap. The length test keeps the subtraction from going below zero. Other files
            // are still read, but do not count as effects.
            if (bare.size() > 3 && bare.compare(bare.size() - 3, 3, ".fx") == 0) requested.push_back(bare.substr(0, bare.size() - 3));
            return rendtest::readShippedShader(name, out);
        });
    }
    ~LevelFixture() { rend::Effect::setFileReader(nullptr); }
};

// The variables that the lighting tests change, for both kinds of manager. One that is set in a
// test but missing here would keep its new value for the tests after it.
const std::vector<const char*> kLightingVariables = {
    "sl_matDiffuse", "sl_matAmbient", "sl_lightDiffuse", "sl_lightAmbient", "sl_inLightColor", "sl_lightPos",
    "sl_lightDir", "sl_lightviewSize", "sl_inShadowColor", "sl_shMapSize", "w_shEnable", "w_shMapSize",
    "tl_GlowEnabled", "tl_matDiffuse", "tl_matAmbient", "tl_lightDiffuse", "tl_lightAmbient", "w_shLightColor",
    "tl_lightPos", "w_shSize", "w_shDarkColor"};

}  // namespace

TEST(LevelSceneManagers, EachKindLoadsItsEffectsFromTheShaderFolderWithoutFallingBack)
{
    const struct {
        const char* kind;
        std::vector<std::string> preload;
    } cases[] = {
        {"strategic", {"TreesRenderObject", "OFSIRenderObject", "HouseRenderObject", "DecalRenderObject",
                       "ParticleRenderObject", "PettyRenderObject", "LandscapeSplat", "ObjFileRenderObject",
                       "Trees_ShadowMap", "ShadowMap", "OFSI_ShadowMap", "SLMapRender"}},
        {"tactical", {"Minimap", "ParticleBump", "LandscapeSplat", "OFSIRenderObject", "HouseRenderObject",
                      "DecalRenderObject", "ParticleRenderObject", "PettyRenderObject", "OFSRenderObject",
                      "ObjFileRenderObject", "SkinnedRenderObject2", "Trees_ShadowMap", "ShadowMap",
                      "SMSkinnedRenderObject2", "OFSI_ShadowMap"}},
    };
    VariableKeeper keep({"sl_lightDir"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        LevelFixture f;
        // The watch must exist before the manager, because the preloading happens in the
        // constructor and its errors would otherwise be missed.
        rendtest::LogWatch log;
        std::unique_ptr<CSceneManager> scene;
        if (std::string(c.kind) == "strategic") {
            // The comparison covers the order of the names as well as the names themselves.
            EXPECT_EQ(levels::strategicPreloadEffects(), c.preload);
            scene = std::make_unique<CStrategicSceneManager>(nullptr, &f.effects);
        } else {
            EXPECT_EQ(levels::tacticPreloadEffects(), c.preload);
            scene = std::make_unique<CTacticSceneManager>(nullptr, &f.effects);
        }
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        // Each effect was loaded by the constructor: asking again reads no file and gets no fallback.
        rend::EffectManager* effects = scene->getEffectManager();
        rend::SemanticEffect* fallback = effects->getDefaultEffect();
        // Counted after the fallback has been fetched, so a file read for the fallback itself is
        // not mistaken for a late load.
        const size_t reads = f.requested.size();
        for (const std::string& name : c.preload) {
            SCOPED_TRACE(name);
            EXPECT_NE(std::find(f.requested.begin(), f.requested.end(), name), f.requested.end());
            // An effect that could not be loaded would come back as the fallback, so comparing the
            // pointers shows that the real one was found.
            EXPECT_NE(effects->getEffect(name), fallback);
        }
        EXPECT_EQ(f.requested.size(), reads);
    }
}

TEST(LevelSceneManagers, EachKindLightsTheSceneWithOneSunFromItsVariables)
{
    VariableKeeper keep(kLightingVariables);
    // The strategic kind reads sl_ variables throughout. The tactical kind takes its colours and
    // position from tl_ variables, but its shadow colours, light volume and map size from w_sh
    // ones.
    const struct {
        const char* kind;
        const char* prefix;           // of the material and light colour variables
        const char *inLight, *inShadow, *position, *view, *mapSize;
        // The strategic direction comes from sl_lightDir: (0, -3, 4) has length 5 and becomes (0,
        // -0.6, 0.8). The tactical direction is fixed, and the same sl_lightDir set in that case
        // must not change it.
        Vector3 direction;
    } cases[] = {
        {"strategic", "sl_", "sl_inLightColor", "sl_inShadowColor", "sl_lightPos", "sl_lightviewSize", "sl_shMapSize",
         Vector3(0.0f, -3.0f, 4.0f).normalizedCopy()},
        {"tactical", "tl_", "w_shLightColor", "w_shDarkColor", "tl_lightPos", "w_shSize", "w_shMapSize",
         Vector3(-0.5f, -0.97f, 0.2f).normalizedCopy()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string p = c.prefix;
        // The variables are set before the manager is built, since its constructor reads them. The
        // components differ within most texts, so a mixed-up channel shows in the checks below.
        CVar_Find((p + "matDiffuse").c_str())->setFromText("0.1 0.2 0.3 0.4");
        CVar_Find((p + "matAmbient").c_str())->setFromText("0.5 0.6 0.7 0.8");
        CVar_Find((p + "lightDiffuse").c_str())->setFromText("0.9 0.8 0.7 1");
        CVar_Find((p + "lightAmbient").c_str())->setFromText("0.2 0.3 0.4 1");
        CVar_Find(c.inLight)->setFromText("0.9 0.9 0.8 1");
        CVar_Find(c.inShadow)->setFromText("0.25 0.25 0.3 1");
        CVar_Find(c.position)->setFromText("10 20 30");
        CVar_Find(c.view)->setFromText("300 200 5 900");
        CVar_Find(c.mapSize)->setFromText("512");
        CVar_Find("sl_lightDir")->setFromText("0 -3 4");
        // One switch serves both kinds.
        CVar_Find("w_shEnable")->setFromText("false");

        LevelFixture f;
        std::unique_ptr<CSceneManager> scene;
        if (std::string(c.kind) == "strategic")
            scene = std::make_unique<CStrategicSceneManager>(nullptr, &f.effects);
        else
            scene = std::make_unique<CTacticSceneManager>(nullptr, &f.effects);

        EXPECT_FALSE(scene->getShadowsEnabled());
        const gfx::D3DMATERIAL9& m = scene->getSceneMaterial();
        EXPECT_FLOAT_EQ(m.Diffuse.g, 0.2f);
        EXPECT_FLOAT_EQ(m.Diffuse.a, 0.4f);
        EXPECT_FLOAT_EQ(m.Ambient.b, 0.7f);
        // Specular, emissive and power come from no variable set here. Both managers use the same
        // fixed values.
        EXPECT_FLOAT_EQ(m.Specular.r, 1.0f);
        EXPECT_FLOAT_EQ(m.Emissive.a, 1.0f);
        EXPECT_FLOAT_EQ(m.Emissive.r, 0.0f);
        EXPECT_FLOAT_EQ(m.Power, 50.0f);

        ASSERT_EQ(scene->countLights(), 1);
        rend::SceneLight* sun = scene->getLight(0);
        ASSERT_NE(sun, nullptr);
        EXPECT_EQ(sun->light.Type, 3u);  // directional
        EXPECT_FLOAT_EQ(sun->light.Diffuse.r, 0.9f);
        EXPECT_FLOAT_EQ(sun->light.Ambient.b, 0.4f);
        EXPECT_FLOAT_EQ(sun->light.Specular.r, 0.0f);
        EXPECT_FLOAT_EQ(sun->light.Position[1], 20.0f);
        EXPECT_NEAR(sun->light.Direction[0], c.direction.x, 1e-6f);
        EXPECT_NEAR(sun->light.Direction[1], c.direction.y, 1e-6f);
        EXPECT_NEAR(sun->light.Direction[2], c.direction.z, 1e-6f);
        // The single number 512 gives both the width and the height of the shadow map.
        EXPECT_EQ(sun->shadowWidth, 512);
        EXPECT_EQ(sun->shadowHeight, 512);
        // The first number of the view text is the width of the light volume and the fourth its
        // far distance.
        EXPECT_FLOAT_EQ(sun->volumeWidth, 300.0f);
        EXPECT_FLOAT_EQ(sun->volumeFar, 900.0f);
        float inLight[4], inShadow[4];
        // The lit colour is filled in first and the shadow colour second. Swapped arguments would
        // show, since their blue and red values differ: 0.8 against 0.3, and 0.9 against 0.25.
        sun->getShadowColours(inLight, inShadow);
        EXPECT_FLOAT_EQ(inLight[2], 0.8f);
        EXPECT_FLOAT_EQ(inShadow[0], 0.25f);
    }
}

TEST(LevelSceneManagers, TheStrategicSunFollowsItsWatchedVariablesWhileTheManagerLives)
{
    VariableKeeper keep(kLightingVariables);
    LevelFixture f;
    {
        // The inner block ends the manager's life while the fixture and its device are still
        // there, so the last lines can test the state without a manager.
        CStrategicSceneManager scene(nullptr, &f.effects);
        EXPECT_EQ(CStrategicSceneManager::getLive(), &scene);
        // (0, 0, -2) has length 2 and becomes (0, 0, -1).
        CVar_Find("sl_lightDir")->setFromText("0 0 -2");
        EXPECT_NEAR(scene.getLight(0)->light.Direction[2], -1.0f, 1e-6f);  // at once, normalised

        // The map size and light volume are not watched: they arrive with the next watched change.
        CVar_Find("sl_shMapSize")->setFromText("256");
        CVar_Find("sl_lightviewSize")->setFromText("64 64 1 100");
        EXPECT_NE(scene.getLight(0)->shadowWidth, 256);
        // A change to a watched variable reads the whole lighting again, so the material colour
        // brings the waiting map size and light volume with it.
        CVar_Find("sl_matAmbient")->setFromText("0.5 0.5 0.5 1");
        EXPECT_EQ(scene.getLight(0)->shadowWidth, 256);
        EXPECT_FLOAT_EQ(scene.getLight(0)->volumeFar, 100.0f);
        EXPECT_FLOAT_EQ(scene.getSceneMaterial().Ambient.r, 0.5f);
        // The updates so far must leave a single sun and not add another one for each change.
        EXPECT_EQ(scene.countLights(), 1);

        // A zero direction (a damaged setting) gives straight down rather than an undefined sun.
        CVar_Find("sl_lightDir")->setFromText("0 0 0");
        // A zero vector has no length to divide by, so the manager uses (0, -1, 0) instead.
        EXPECT_FLOAT_EQ(scene.getLight(0)->light.Direction[1], -1.0f);
    }
    EXPECT_EQ(CStrategicSceneManager::getLive(), nullptr);
    // The change handler still runs here, so it has to cope with getLive being null.
    CVar_Find("sl_lightDir")->setFromText("1 -1 0");  // no live manager: nothing to light, nothing touched
}

TEST(LevelSceneManagers, BothKindsForwardThePreDrawNoticeOnListEighteenAndMakeTheirOwnCameras)
{
    HooksKeeper hooks;
    VariableKeeper keep({"sl_lightDir"});
    LevelFixture f;
    int notices = 0;
    std::vector<std::string> made;
    levels::levelHooks().preDraw = [&] { ++notices; };
    // A camera maker returns a new camera and gives up ownership; the manager deletes it when it
    // creates the next one.
    levels::levelHooks().strategicCamera = [&](const std::string& name) {
        made.push_back("strategic " + name);
        return new CGameCamera(name);
    };
    levels::levelHooks().tacticCamera = [&](const std::string& name) {
        made.push_back("tactical " + name);
        return new CGameCamera(name);
    };
    CStrategicSceneManager strategic(nullptr, &f.effects);
    CTacticSceneManager tactic(nullptr, &f.effects);
    // The casts give both pointers the common base type, which the braced list needs for its
    // element type.
    for (CSceneManager* scene : {static_cast<CSceneManager*>(&strategic), static_cast<CSceneManager*>(&tactic)}) {
        CSceneManager::RepaintFunction hook = scene->getRepaintFunction(levels::kPreDrawList);
        ASSERT_NE(hook, nullptr);
        // The hook is called by hand, so no frame has to be drawn. The null second argument shows
        // that it does not depend on it.
        hook(scene, nullptr);
    }
    EXPECT_EQ(notices, 2);

    CGameCamera* first = strategic.createCamera("GameCamera");
    EXPECT_EQ(strategic.getCamera(), first);
    CGameCamera* second = strategic.createCamera("GameCamera");  // the first is deleted
    // The second camera is compared with getCamera and not with the first, because new memory may
    // reuse the address of the deleted camera.
    EXPECT_EQ(strategic.getCamera(), second);
    EXPECT_EQ(tactic.createCamera("TLCamera")->getName(), "TLCamera");
    // The list shows that each manager called the maker of its own kind, once per camera and with
    // the name unchanged.
    EXPECT_EQ(made, (std::vector<std::string>{"strategic GameCamera", "strategic GameCamera", "tactical TLCamera"}));

    // Without a pre-draw listener the notice goes nowhere; without a camera maker the camera is a plain one.
    levels::levelHooks() = levels::LevelHooks();
    tactic.getRepaintFunction(levels::kPreDrawList)(&tactic, nullptr);
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(tactic.createCamera("plain")->getName(), "plain");
}

TEST(LevelSceneManagers, FindingVisibleObjectsWithoutACameraLeavesEveryListEmpty)
{
    VariableKeeper keep({"sl_lightDir"});
    LevelFixture f;
    std::vector<std::string> events;
    CTacticSceneManager scene(nullptr, &f.effects);
    auto* probe = new scenetest::Probe(&scene, "p", events, nullptr);
    probe->effectPass = false;
    scene.addRenderObject(3, probe);
    std::unique_ptr<CGameCamera> camera(scenetest::downCamera());
    // The first search puts the probe into list 3. Without that, the search without a camera could
    // pass by doing nothing; now it must clear what the earlier one left.
    scene.findVisibleObjects(camera.get());
    EXPECT_EQ(scene.getVisibleList(3).size(), 1u);
    // Emptied here so that an event found at the end can come from the second search alone.
    events.clear();
    scene.findVisibleObjects(nullptr);
    for (int i = 0; i < CSceneManager::kRenderLists; ++i) EXPECT_TRUE(scene.getVisibleList(i).empty()) << i;
    EXPECT_TRUE(events.empty());  // no object was asked anything
}

TEST(LevelSceneManagers, TheTacticalFrameEndsWithFadeGlowOrFogOfWar)
{
    HooksKeeper hooks;
    VariableKeeper keep({"tl_GlowEnabled"});
    // The rows follow the order of choice. A fade wins even when glow is possible. Glow needs both
    // an existing level and the switch, and takes AddGlow when AddGlow2 does not validate.
    // FogOfWarWithBump is what remains.
    const struct {
        const char* what;
        std::vector<std::string> broken;
        bool levelExists, glow, fading;
        const char* expected;
    } cases[] = {
        {"fade-out", {}, true, true, true, "FadeOut"},
        {"glow", {}, true, true, false, "AddGlow2"},
        {"glow where AddGlow2 does not validate", {"Common.fx/AddGlow2"}, true, true, false, "AddGlow"},
        {"glow disabled", {}, true, false, false, "FogOfWarWithBump"},
        {"no tactical level", {}, false, true, false, "FogOfWarWithBump"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelFixture f;
        // Set before the manager is built, so that it cannot find the broken technique valid at
        // any point.
        f.effects.broken = c.broken;
        CTacticSceneManager scene(nullptr, &f.effects);
        const bool exists = c.levelExists;
        levels::levelHooks().tacticLevelExists = [exists] { return exists; };
        CVar_Find("tl_GlowEnabled")->setInt(c.glow ? 1 : 0);
        // This call makes the choice, with false as well as with true, so the hook and the switch
        // must be set before it.
        scene.useFadeOutPostEffect(c.fading);
        EXPECT_EQ(scene.getPostEffect(), c.expected);
    }
}

TEST(LevelSceneManagers, SwitchingTheGlowChangesTheLiveBattleAtOnceButNotItsFade)
{
    HooksKeeper hooks;
    VariableKeeper keep({"tl_GlowEnabled"});
    LevelFixture f;
    levels::levelHooks().tacticLevelExists = [] { return true; };
    CVar* glow = CVar_Find("tl_GlowEnabled");
    {
        CTacticSceneManager scene(nullptr, &f.effects);
        EXPECT_EQ(CTacticSceneManager::getLive(), &scene);
        glow->setInt(1);
        // The switch may already have been on, in which case setting it need not change anything.
        // This call settles the starting effect either way.
        scene.useFadeOutPostEffect(false);
        EXPECT_EQ(scene.getPostEffect(), "AddGlow2");
        // From here the variable's change handler alone must update the live manager; the test
        // does not ask for a new choice.
        glow->setInt(0);
        EXPECT_EQ(scene.getPostEffect(), "FogOfWarWithBump") << "off at once";
        glow->setInt(1);
        EXPECT_EQ(scene.getPostEffect(), "AddGlow2") << "and on again";
        // A fade keeps its effect; its end chooses by the switch as it is then.
        scene.useFadeOutPostEffect(true);
        // The handler must see that a fade is running and leave it alone. The new value counts
        // when the fade ends two lines below.
        glow->setInt(0);
        EXPECT_EQ(scene.getPostEffect(), "FadeOut");
        scene.useFadeOutPostEffect(false);
        EXPECT_EQ(scene.getPostEffect(), "FogOfWarWithBump");
    }
    EXPECT_EQ(CTacticSceneManager::getLive(), nullptr);
    // The hook still says that a level exists, so the missing live manager is all that tells the
    // handler to do nothing.
    glow->setInt(1);  // no battle: nothing to change
}
