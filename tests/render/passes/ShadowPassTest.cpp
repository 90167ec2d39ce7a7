/** @file ShadowPassTest.cpp Shadow casters inside their shadow effects, the shadow map binding, and unusable light volumes. */
#include <gtest/gtest.h>

#include <algorithm>

#include "render/RenderTestDevice.h"
#include "render/RenderTestSupport.h"
#include "render/PostTestSupport.h"
#include "render/effects/EffectManager.h"
#include "render/effects/SceneLight.h"
#include "render/passes/ShadowPass.h"

using namespace rend;

namespace {

/** Notes each program a pass begins with: one line per Begin/BeginPass of a one-pass run. */
struct PassLog : gfx::EffectNullDevice {
    std::vector<std::string> passes;
    // The base class is called first so the program is in use as usual. The label carries file,
    // technique and pass index, so "ShadowS.fx/ShadowS/0" shows that pass 0 ran, and a stray
    // second pass would appear as "/1".
    void useProgram(uint32_t program) override
    {
        EffectNullDevice::useProgram(program);
        if (program) passes.push_back(programs[program].label);  // 0: an effect ending
    }
};

// main is the key the casters are sorted by; shadow is the effect they are drawn with, and null
// keeps a caster out of the pass.
struct Caster {
    std::string name;
    SemanticEffect* main;
    SemanticEffect* shadow;
};

// The technique has two passes, so a drawing routine that ran more than pass zero would leave a
// second entry in the log.
std::string effectText(const char* technique)
{
    return std::string("vertex { layout(location = ATTR_POSITION) in vec3 p; void vs() { gl_Position = vec4(p, 1.0); } }\n"
                       "fragment { void ps() { tv_FragColor = vec4(1.0); } }\ntechnique ") +
           technique + " { pass A { VertexShader = vs; PixelShader = ps; } pass B { VertexShader = vs; PixelShader = ps; } }\n";
}

} // namespace

TEST(ShadowPass, CastersAreDrawnInsidePassZeroOfTheirShadowEffect)
{
    PassLog device;
    rendtest::MemoryFiles files;
    for (const char* n : {"Default", "M1", "M2", "M3", "ShadowS", "ShadowT"})
        files.files[std::string("Data\\Shader\\") + n + ".fx"] = effectText(n);
    files.install();
    {
        EffectManager m(&device, true);
        std::vector<SemanticEffect*> mains = {m.getEffect("M1"), m.getEffect("M2"), m.getEffect("M3")};
        // std::less orders pointers to separate objects consistently, which a plain < does not
        // promise. The position in mains then fixes the expected drawing order.
        std::sort(mains.begin(), mains.end(), std::less<const void*>());  // the order the casters get sorted into
        SemanticEffect* s = m.getEffect("ShadowS");
        SemanticEffect* t = m.getEffect("ShadowT");
        // One shadow effect on two main effects that a third sorts apart; one caster without a shadow effect.
        std::vector<Caster> objects = {{"z", mains[2], s}, {"none", mains[1], nullptr}, {"y", mains[1], t}, {"x", mains[0], s}};
        std::vector<Caster*> casters;
        for (auto& o : objects) casters.push_back(&o);

        std::vector<std::string> drawn;
        device.passes.clear();  // compiling used programs too
        drawShadowCasters(
            casters, [](Caster* c) { return c->main; }, [](Caster* c) { return c->shadow; },
            [&](Caster* c, SemanticEffect* e) {
                // Drawn with its own shadow effect, inside a begun pass.
                EXPECT_EQ(e, c->shadow);
                // commitChanges serves as a probe here: it succeeds only while a pass is begun.
                EXPECT_TRUE(e->getEffect()->commitChanges()) << c->name << " drawn outside a pass";
                drawn.push_back(c->name);
            });
        EXPECT_EQ(drawn, (std::vector<std::string>{"x", "y", "z"}));
        // ShadowS is begun twice: y, drawn with ShadowT, sorts between x and z, so their shared
        // shadow effect cannot stay begun across it.
        EXPECT_EQ(device.passes, (std::vector<std::string>{"ShadowS.fx/ShadowS/0", "ShadowT.fx/ShadowT/0", "ShadowS.fx/ShadowS/0"}));
        for (SemanticEffect* e : {s, t}) {
            unsigned passes = 0;
            // A begin that succeeds shows that the routine ended the effect; the matching end
            // leaves it closed again.
            EXPECT_TRUE(e->getEffect()->begin(&passes, 0)) << "left begun";
            e->getEffect()->end();
        }

        std::vector<Caster*> empty;
        device.passes.clear();
        drawShadowCasters(empty, [](Caster* c) { return c->main; }, [](Caster* c) { return c->shadow; }, [](Caster*, SemanticEffect*) {});
        EXPECT_TRUE(device.passes.empty());
    }
    rend::Effect::setFileReader(nullptr);
}

TEST(ShadowPass, TheShadowMapIsBoundAndClearedWhite)
{
    rendertest::RendererOnDevice r(8, 8);
    ASSERT_TRUE(r);
    CTextureContainer textures;
    rendtest::ScreenPassRecording rec;
    ShadowTargetState state;
    state.width = state.height = 16;
    EXPECT_FALSE(beginShadowPass(state));  // nothing registered yet: nothing bound, the back buffer not cleared
    EXPECT_TRUE(rec.screen.calls.empty());

    std::vector<TexturePtr> targets;
    createShadowTargets(targets, state);
    ASSERT_TRUE(state.hardwareShadowMaps);
    EXPECT_TRUE(beginShadowPass(state));
    endShadowPass();
    // Flags 3 clears colour and depth together, and FFFFFFFF leaves 1.0 in every channel wherever
    // no caster is drawn.
    EXPECT_EQ(rec.screen.calls, (std::vector<std::string>{"target ShadowMapRT", "depth ShadowmapZ", "clear FFFFFFFF flags 3",
                                                          "target back buffer", "depth back buffer"}));
    rec.screen.calls.clear();
    state.depthTexture = TexturePtr();  // as after the float fallback
    EXPECT_TRUE(beginShadowPass(state));
    // Entry 1 is the depth step, right after the target; without a depth texture the pass falls
    // back on a depth surface that matches.
    EXPECT_EQ(rec.screen.calls[1], "depth matching depth");
}

TEST(ShadowPass, OnlyAFiniteLightVolumeIsUsable)
{
    // Columns are width, height, near and far. A zero or negative extent is refused, and so is a
    // near equal to far; 1e30f * 1e30f exceeds the float range and becomes infinity. The last row
    // shows that a width of 0.001 is still accepted, so small alone is not unusable.
    const struct { float w, h, n, f; bool usable; } cases[] = {
        {1024, 1024, 10, 4096, true}, {0, 0, 0, 0, false}, {200, 0, 0, 700, false}, {200, 90, 10, 10, false},
        {-5, 90, 0, 10, false},       {200, 90, 0, 1e30f * 1e30f, false}, {0.001f, 90, 0, 500, true},
    };
    for (const auto& c : cases) {
        SceneLight l;
        l.setShadowVolume(c.w, c.h, c.n, c.f);
        EXPECT_EQ(shadowVolumeUsable(l), c.usable) << c.w << " " << c.h << " " << c.n << " " << c.f;
    }
}
