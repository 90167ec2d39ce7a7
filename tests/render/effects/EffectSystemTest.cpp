/** @file EffectSystemTest.cpp Start-up over the file system, and reloadShaders answering scripts. */
#include <gtest/gtest.h>

#include "render/RenderTestSupport.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/diag/DebugStats.h"
#include "engine/script/ScriptManager.h"
#include "engine/vfs/VFSManager.h"
#include "render/draw/DebugDraw.h"
#include "render/effects/EffectSystem.h"

using namespace rend;

TEST(EffectSystem, StartsFromTheShaderFolderAndReloadsFromScripts)
{
    rendtest::RecordingDevice device;
    VFS::VFSManager vfs;
    // Mounted before start-up so that the shader files can already be found when the effect system
    // begins to load.
    ASSERT_TRUE(vfs.mount("filesystem", std::string(TARNVALE_SOURCE_DIR) + "/data/Shader"));
    rendtest::LogWatch log;
    EffectSystem::startup(&device, &device);
    compileRetryFlag() = true;
    ASSERT_TRUE(DebugDraw::initialised());
    rend::Effect* debug = rend::Effect::get("debug");
    ASSERT_NE(debug, nullptr);
    std::string text;
    EXPECT_TRUE(EffectSystem::readFile("Data\\Shader\\Shared.fxh", text));   // by bare name after the folder
    EXPECT_FALSE(EffectSystem::readFile("Data\\Shader\\Nothing.fx", text));
    // The complement of 0 asks for permutation 0, which becomes instance 0 in the checks after the
    // reload.
    int32_t field = ~0;
    ASSERT_TRUE(rend::Effect::getTechnique(debug, field, true));

    ScriptMgr::ScriptManager scripts;
    EffectSystem::registerScriptFunctions(scripts);
    // The script call returns 0 when it ran without error. A failed assert inside the script would
    // give another value.
    EXPECT_EQ(scripts.doString("assert(reloadShaders() == 1)"), 0);
    // Still one instance: the reload rebuilds the existing technique rather than adding a second.
    EXPECT_EQ(debug->instanceCount(), 1);
    EXPECT_TRUE(debug->instance(0)->compiled());
    EXPECT_TRUE(log.errors.empty());

    // One frame's counters reach the statistics page once, then start again from zero.
    DrawQueue::counters() = {3, 4, 5};
    int group = DebugStats_GetGroup("render");
    // The variable is global, so its text is kept here and restored after the check.
    std::string shown = cvars::d_stats0->getString();
    // The callback is attached before the value is set, so that choosing "render" selects the
    // page.
    cvars::d_stats0->setCallback(DebugStats_OnSelect, false);
    cvars::d_stats0->setString("render");
    EffectSystem::reportFrameStatistics(group);
    EXPECT_EQ(DrawQueue::counters().dips, 0);
    bool found = false;
    // The slot and line are not fixed, so all of them are searched for the label.
    for (int slot = 0; slot < 8; ++slot)
        for (int line = 0; line < DebugStats_SlotLineCount(slot); ++line)
            if (DebugStats_SlotLine(slot, line).rfind(L"dips/f", 0) == 0) {
                found = true;
                // The six characters of the label are padded with 14 spaces to a width of 20. The
                // 4 is the second of the three counters set above.
                EXPECT_EQ(DebugStats_SlotLine(slot, line), std::wstring(L"dips/f") + std::wstring(14, L' ') + L"\t4");
            }
    DebugStats_ClearLines();
    cvars::d_stats0->setString(shown);
    // Without this, a missing line would go unnoticed because the comparison in the loop would
    // never run.
    EXPECT_TRUE(found);
    EffectSystem::shutdown();
    EXPECT_FALSE(DebugDraw::initialised());
    EXPECT_EQ(rend::Effect::count(), 0);
}

TEST(EffectSystem, ReloadShadersAnswersZeroWhenARebuildFails)
{
    rendtest::RenderFixture f;
    f.files.files["R.ofx"] = "FxHeader { Params { } Techs { compile R (); } }\n"
                             "vertex { void vs() { gl_Position = vec4(0.0); } }\nfragment { void ps() { tv_FragColor = vec4(1.0); } }\n"
                             "technique Opaque { pass P0 { VertexShader = vs; PixelShader = ps; } }\n";
    rend::Effect* e = rend::Effect::get("R");
    int32_t field = ~0;
    // The technique is compiled from good text first, so the reload has something to rebuild.
    ASSERT_TRUE(rend::Effect::getTechnique(e, field, true));
    // The header stays intact and only the body is broken, so the failure arises when the
    // technique is compiled.
    f.files.files["R.ofx"] = "FxHeader { Params { } Techs { compile R (); } }\nbroken text";
    ScriptMgr::ScriptManager scripts;
    EffectSystem::registerScriptFunctions(scripts);
    rendtest::LogWatch log;
    // The two zeros mean opposite things: reloadShaders answers 0 for a failed rebuild, while
    // doString returns 0 because the assert held.
    EXPECT_EQ(scripts.doString("assert(reloadShaders() == 0)"), 0);
    EXPECT_TRUE(log.errorContains("cant compile tech in effect R"));
}
