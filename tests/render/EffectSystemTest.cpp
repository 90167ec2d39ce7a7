/** @file EffectSystemTest.cpp Start-up over the file system, and reloadShaders answering scripts. */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/ScriptManager.h"
#include "engine/VFSManager.h"
#include "render/DebugDraw.h"
#include "render/EffectSystem.h"

using namespace rend;

TEST(EffectSystem, StartsFromTheShaderFolderAndReloadsFromScripts)
{
    rendtest::RecordingDevice device;
    VFS::VFSManager vfs;
    ASSERT_TRUE(vfs.mount("filesystem", std::string(TARNVALE_SOURCE_DIR) + "/data/Shader"));
    // Watching begins before startup, so an error logged while the shader folder is loaded also
    // fails the check near the end.
    rendtest::LogWatch log;
    EffectSystem::startup(&device, &device);
    compileRetryFlag() = true;
    ASSERT_TRUE(DebugDraw::initialised());
    Effect* debug = Effect::get("debug");
    ASSERT_NE(debug, nullptr);
    std::string text;
    EXPECT_TRUE(EffectSystem::readFile("Data\\Shader\\Shared.fxh", text));   // by bare name after the folder
    EXPECT_FALSE(EffectSystem::readFile("Data\\Shader\\Nothing.fx", text));
    int32_t field = ~0;
    ASSERT_TRUE(Effect::getTechnique(debug, field, true));

    ScriptMgr::ScriptManager scripts;
    EffectSystem::registerScriptFunctions(scripts);
    // The comparison runs inside the script: a false assert raises a Lua error, and doString then
    // returns something other than 0.
    EXPECT_EQ(scripts.doString("assert(reloadShaders() == 1)"), 0);
    // The reload must rebuild the instance already there; a second one would mean the old was left
    // beside it.
    EXPECT_EQ(debug->instanceCount(), 1);
    EXPECT_TRUE(debug->instance(0)->compiled());
    EXPECT_TRUE(log.errors.empty());
    // Shut down by hand while the device and file system still live, so the two checks below can
    // see what remains.
    EffectSystem::shutdown();
    EXPECT_FALSE(DebugDraw::initialised());
    EXPECT_EQ(Effect::count(), 0);
}

TEST(EffectSystem, ReloadShadersAnswersZeroWhenARebuildFails)
{
    rendtest::RenderFixture f;
    f.files.files["R.ofx"] = "FxHeader { Params { } Techs { compile R (); } }\n"
                             "vertex { void vs() { gl_Position = vec4(0.0); } }\nfragment { void ps() { tv_FragColor = vec4(1.0); } }\n"
                             "technique Opaque { pass P0 { VertexShader = vs; PixelShader = ps; } }\n";
    Effect* e = Effect::get("R");
    int32_t field = ~0;
    ASSERT_TRUE(Effect::getTechnique(e, field, true));
    // The header stays as it was and only the shader text after it is broken, so the failure comes
    // in rebuilding a technique that compiled before.
    f.files.files["R.ofx"] = "FxHeader { Params { } Techs { compile R (); } }\nbroken text";
    ScriptMgr::ScriptManager scripts;
    EffectSystem::registerScriptFunctions(scripts);
    // Created after the first, good compile, so the error found below belongs to the reload.
    rendtest::LogWatch log;
    EXPECT_EQ(scripts.doString("assert(reloadShaders() == 0)"), 0);
    EXPECT_TRUE(log.errorContains("cant compile tech in effect R"));
}
