/** @file PostEffectChainTest.cpp Post effect choice and the order of the frame's full-screen steps, on the shipped scene effect. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "render/RenderTestSupport.h"
#include "render/PostTestSupport.h"
#include "render/effects/EffectManager.h"
#include "render/passes/PostEffectChain.h"
#include "render/device/RenderDevice.h"
#include "support/LogCapture.h"

using namespace rend;

namespace {

/** An effect device on which the programs of chosen techniques fail to link. */
/** The shipped "Common" effect on a device without GPU, the named targets registered, the recorder installed. */
struct ChainFixture {
    // Declared ahead of the manager, which is given its address: members are destroyed in reverse
    // order, so the device outlives the effects built on it.
    rendtest::PickyEffectDevice device;
    std::unique_ptr<EffectManager> effects;
    SemanticEffect* common = nullptr;
    CTextureContainer textures;
    rendtest::RecordingScreen screen;
    // Both are handed to setPostEffect by every set call and so carry over between calls: the
    // first holds the last accepted technique, the second lets a repeated request go unlogged.
    std::string currentName, lastRequested;
    float fadeValue = 1.0f;
    float fadeColour[4] = {0, 0, 0, 1};
    ScreenQuadVertex quad[4];

    explicit ChainFixture(std::vector<std::string> broken = {})
    {
        // The broken list, with entries such as "Common.fx/AddGlow2", has to be in place before
        // getEffect builds the effect below, and so does the file reader that supplies its source.
        device.broken = std::move(broken);
        rend::Effect::setFileReader(rendtest::readShippedShader);
        compileRetryFlag() = true;
        effects = std::make_unique<EffectManager>(&device, true);
        common = effects->getEffect("Common");
        for (const char* n : {kScreenTarget, kGlowTarget, kTempTarget})  // registered; no device, so no pixels
            textures.CreateTexture(n, 4, 4, 1, gfx::D3DFMT_A8R8G8B8, gfx::D3DUSAGE_RENDERTARGET, gfx::D3DPOOL_DEFAULT);
        screen.effects = &device;
        ScreenPassDevice::setCurrent(&screen);
        fillScreenQuad(quad, 4, 4);
    }
    ~ChainFixture()
    {
        // The current screen device is a global pointer to a member of this fixture, so it is
        // taken back before that member dies; the reader and the flag are global too and would
        // leak into later tests.
        ScreenPassDevice::setCurrent(nullptr);
        rend::Effect::setFileReader(nullptr);
        compileRetryFlag() = false;
    }
    gfx::Effect* fx() { return common->getEffect(); }
    bool set(const std::string& name) { return setPostEffect(common, name, currentName, lastRequested); }
    void run(int* draws = nullptr) { runPostProcessing(common, fadeValue, fadeColour, quad, draws); }
    std::string current() { return fx()->getTechniqueDesc(fx()->getCurrentTechnique())->name; }
};

} // namespace

TEST(PostEffectChain, EachTechniqueRunsItsStepsInOrder)
{
    // Common start of the three glow techniques. The quads go to TempRT, GlowRT and TempRT in
    // turn, so none draws into the target the previous one filled, and the back buffer is bound
    // again before the final quad. Flags 1 clears colour alone, as no depth target is bound at
    // that point.
    const std::vector<std::string> glowChain = {
        "copy back buffer to GlowRT", "target TempRT", "depth none", "clear 00000000 flags 1",
        "quad Common.fx/ToneMap/0", "target GlowRT", "clear 00000000 flags 1",
        "quad Common.fx/HBlur/0", "target TempRT", "clear 00000000 flags 1",
        "quad Common.fx/VBlur/0", "target back buffer", "depth back buffer"};
    auto with = [&](std::vector<std::string> head, std::initializer_list<std::string> tail) {
        head.insert(head.end(), tail);
        return head;
    };
    const std::string exchange = "exchange back buffer with fsRT0";
    // A device that cannot exchange gets the copy; a final quad that fails gives the scene back.
    enum Device { kExchanges, kRefuses, kDrawsFail };
    const struct { const char* technique; Device device; std::vector<std::string> steps; } cases[] = {
        {"FadeOut", kExchanges, {exchange, "quad Common.fx/FadeOut/0"}},
        {"FadeOut", kRefuses, {"refused " + exchange, "copy back buffer to fsRT0", "quad Common.fx/FadeOut/0"}},
        {"FadeOut", kDrawsFail, {exchange, "quad Common.fx/FadeOut/0", exchange}},
        {"FogOfWarWithBump", kExchanges, {exchange, "quad Common.fx/FogOfWarWithBump/0"}},
        {"Summa", kExchanges, {"quad Common.fx/Summa/0"}},  // keeps what the scene drew into fsRT0
        {"AddGlow", kExchanges, with(glowChain, {exchange, "quad Common.fx/AddGlow/0"})},
        {"AddGlow2", kExchanges, with(glowChain, {exchange, "quad Common.fx/AddGlow2/0"})},
        {"ToneMap", kExchanges, with(glowChain, {exchange, "quad Common.fx/ToneMap/0"})},
    };
    ChainFixture f;
    // getEffect answers with the default effect when a build fails; stopping here keeps that from
    // showing up as a string of missing techniques.
    ASSERT_NE(f.common, f.effects->getDefaultEffect()) << "the shipped Common effect did not build";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.technique) + " on device " + std::to_string(int(c.device)));
        ASSERT_TRUE(f.set(c.technique));
        f.screen.refuseExchange = c.device == kRefuses;
        f.screen.failDraws = c.device == kDrawsFail;
        f.screen.calls.clear();
        int draws = 0;
        f.run(&draws);
        EXPECT_EQ(f.screen.calls, c.steps);
        EXPECT_EQ(f.current(), c.technique);  // the chain's steps put the chosen technique back
        int quads = 0;
        // Counts the expected entries that start with "quad", each comparison adding 0 or 1: an
        // AddGlow row gives 4, three from the chain and the final one. The FadeOut row with
        // failing draws still gives 1, so the counter covers attempted draws, not successful ones.
        for (const auto& s : c.steps) quads += s.rfind("quad", 0) == 0;
        EXPECT_EQ(draws, quads);
    }
}

TEST(PostEffectChain, FadeValuesReachTheEffectOnlyForFadeOut)
{
    ChainFixture f;
    const gfx::EffectHandle value = f.fx()->getParameterByName("gFadeOutValue");
    // Summa has to run first: once FadeOut has written the parameter, the default could no longer
    // show that other techniques leave it alone.
    ASSERT_TRUE(f.set("Summa"));
    f.fadeValue = 0.25f;
    f.run();
    EXPECT_EQ((*f.fx()->values(value))[0], 0.0f);  // the file's default: not set for other techniques
    ASSERT_TRUE(f.set("FadeOut"));
    f.fadeColour[0] = 0.5f;
    f.run();
    EXPECT_EQ((*f.fx()->values(value))[0], 0.25f);
    float colour[4];
    ASSERT_TRUE(f.fx()->getVector(f.fx()->getParameterByName("gFadeOutColor"), colour));
    EXPECT_EQ(colour[0], 0.5f);
    EXPECT_EQ(colour[3], 1.0f);
}

TEST(PostEffectChain, SetPostEffectRefusesWhatDoesNotValidateAndLogsOnlyChanges)
{
    ChainFixture f({"Common.fx/AddGlow2"});
    ASSERT_TRUE(f.set("FadeOut"));
    // Capture starts after the first FadeOut request, so the three repeats below are expected to
    // log nothing at all.
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {  // per-frame callers
        EXPECT_TRUE(f.set("FadeOut"));
    }
    EXPECT_EQ(log.count("MESSAGE"), 0u);

    // The rows build on each other: a refused request must leave the technique of the last
    // accepted one in force, so the second AddGlow2 row expects Summa where the first expected
    // FadeOut.
    const struct { const char* name; bool accepted; const char* current; } cases[] = {
        {"AddGlow2", false, "FadeOut"},       // does not validate on this device
        {"NoSuchTechnique", false, "FadeOut"},
        {"", false, "FadeOut"},
        {"Summa", true, "Summa"},
        {"AddGlow2", false, "Summa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.set(c.name), c.accepted);
        EXPECT_EQ(f.current(), c.current);
        EXPECT_EQ(f.currentName, c.current);
    }
    // AddGlow2 counts twice because Summa came in between: a message depends on the previous
    // request, not on the technique in force.
    EXPECT_EQ(log.count("MESSAGE"), 5u);  // each request that changed the name, accepted or not
    EXPECT_TRUE(log.contains("Set posteffect: NoSuchTechnique", "MESSAGE"));

    f.screen.calls.clear();
    std::string name, last;
    // A null effect is refused by the setter and ignored by the other two, without a single step
    // reaching the screen device.
    EXPECT_FALSE(setPostEffect(nullptr, "FadeOut", name, last));
    selectNextPostEffect(nullptr);
    runPostProcessing(nullptr, 1.0f, f.fadeColour, f.quad);
    EXPECT_TRUE(f.screen.calls.empty());
}

TEST(PostEffectChain, SelectNextSkipsInvalidTechniquesAndWraps)
{
    ChainFixture f({"Common.fx/AddGlow2"});
    gfx::Effect* fx = f.fx();
    ASSERT_TRUE(f.set("AddGlow"));
    selectNextPostEffect(f.common);
    EXPECT_EQ(f.current(), "ToneMap");  // AddGlow2 is skipped
    ASSERT_TRUE(f.set("FogOfWarWithBump"));  // the last in the file
    selectNextPostEffect(f.common);
    // Handle 0 asks for the first valid technique in the file, which is where the search must land
    // after passing the end.
    EXPECT_EQ(fx->getCurrentTechnique(), fx->findNextValidTechnique(0));
    EXPECT_EQ(f.currentName, "FogOfWarWithBump");  // the name is not updated
}

TEST(PostEffectChain, DrawScreenQuadRunsEveryPassAndReportsFailedDraws)
{
    gfx::EffectNullDevice device;
    rendtest::MemoryFiles files;
    files.files["Data\\Shader\\Default.fx"] =
        "vertex { layout(location = ATTR_POSITION) in vec3 p; void vs() { gl_Position = vec4(p, 1.0); } }\n"
        "fragment { void ps() { tv_FragColor = vec4(1.0); } }\n"
        "technique Two { pass A { VertexShader = vs; PixelShader = ps; } pass B { VertexShader = vs; PixelShader = ps; } }\n";
    files.install();
    {
        EffectManager m(&device, true);
        rendtest::RecordingScreen screen;
        screen.effects = &device;
        ScreenPassDevice::setCurrent(&screen);
        ScreenQuadVertex quad[4];
        fillScreenQuad(quad, 8, 8);
        // drawScreenQuad adds to the counter and does not reset it: two passes bring it to 2, the
        // failing call to 4.
        int draws = 0;
        EXPECT_EQ(drawScreenQuad(m.getDefaultEffect()->getEffect(), quad, &draws), gfx::S_OK);
        EXPECT_EQ(screen.calls, (std::vector<std::string>{"quad Default.fx/Two/0", "quad Default.fx/Two/1"}));
        screen.failDraws = true;
        EXPECT_EQ(drawScreenQuad(m.getDefaultEffect()->getEffect(), quad, &draws), gfx::E_FAIL);
        EXPECT_EQ(draws, 4);  // the second pass still ran
        EXPECT_EQ(drawScreenQuad(nullptr, quad, &draws), gfx::S_OK);
        ScreenPassDevice::setCurrent(nullptr);
    }
    rend::Effect::setFileReader(nullptr);
}
