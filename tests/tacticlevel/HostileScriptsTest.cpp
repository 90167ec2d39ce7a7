/** @file HostileScriptsTest.cpp Mission scripts that turn on the game: globals that raise, saves outside their folder, a byte-order mark. */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>

#include "BattleTestSupport.h"
#include "engine/script/LuaGuard.h"
#include "support/LogCapture.h"
#include "engine/script/LuaConfinement.h"

namespace {

using battletest::Battle;

void everySideFights(Battle& b) { b.units->sides = {{0, {5, true}}, {1, {5, true}}}; }

/// A global read past the globals' metatable (which a hostile script may have made raise).
bool rawFlag(Battle& b, const char* name)
{
    lua_State* L = b.scripts->getState();
    ScriptMgr::pushRawGlobal(L, name);
    const bool on = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return on;
}

}  // namespace

// The script's globals get a metatable whose reads and writes raise: the game's own reads and writes of the
// globals (the mission table, the confinement after it) go past it, so nothing raises outside a protected call
// and the battle and its script go on.
TEST(HostileScripts, GlobalsWhoseMetatableRaisesLeaveTheMissionStartAndTheConfinementWhole)
{
    Battle b;
    everySideFights(b);
    b.script(b.base + " = {}\n"
             "function " + b.base + ".Init() rawset(_G, 'inited', true) end\n"
             "function " + b.base + ".update(t) rawset(_G, 'updated', true) return 0 end\n"
             "setmetatable(_G, {__index = function(t, k) error('read ' .. tostring(k)) end,\n"
             "                  __newindex = function(t, k) error('write ' .. tostring(k)) end})\n");
    b.scriptStep(0.5f);
    EXPECT_TRUE(rawFlag(b, "inited"));
    EXPECT_TRUE(rawFlag(b, "updated"));
    // Confined again (as a save's timers are), the state stays as it was confined.
    lua_State* L = b.scripts->getState();
    ScriptMgr::confineState(L);
    ScriptMgr::pushRawGlobal(L, "io");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    for (int i = 0; i < 5; ++i) b.scriptStep(0.5f);
    EXPECT_FALSE(b.level->isFinished());

    // Without its table the mission is reported missing: the read that found no table raised nothing.
    Battle without;
    everySideFights(without);
    without.script("setmetatable(_G, {__index = function(t, k) error('read ' .. tostring(k)) end})\n");
    LogCapture log;
    without.scriptStep(0.5f);
    EXPECT_TRUE(log.contains("Cant get the mission", "ERROR")) << log.text();
}

// A script's saves and loads go to the save folder under a plain name; any other name is a script error and
// writes nothing.
TEST(HostileScripts, AScriptSavesAndLoadsOnlyUnderAPlainNameInTheSaveFolder)
{
    Battle b;
    everySideFights(b);
    for (const char* name : {"../escaped", "/tmp/escaped", "sub/escaped", "sub\\escaped", ".hidden", "", "a\nb",
                             "c:escaped", "x%s"}) {
        SCOPED_TRACE(name);
        lua_State* L = b.scripts->getState();
        lua_getglobal(L, "tl_save_game");
        lua_pushstring(L, name);
        EXPECT_NE(lua_pcall(L, 1, 1, 0), 0);
        const std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        EXPECT_NE(error.find("tl_save_game"), std::string::npos) << error;
        EXPECT_NE(error.find("no save name"), std::string::npos) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(b.dir.path).parent_path() / "escaped"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(b.dir.path) / "sub"));
    EXPECT_EQ(b.luaNumber("(pcall(tl_load_game, '../escaped')) and 1 or 0"), 0);
    // A plain name: the save is written into the save folder, with the saves' extension, and loads again.
    EXPECT_EQ(b.luaNumber("tl_save_game('quick save_1') and 1 or 0"), 1);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(b.dir.path) / "save" / "quick save_1.sav"));
    EXPECT_EQ(b.luaNumber("tl_load_game('quick save_1.sav') and 1 or 0"), 1);
}

// An editor's byte-order mark before the first line of a mission script is no Lua: it is passed over.
TEST(HostileScripts, AMissionScriptThatStartsWithAByteOrderMarkRuns)
{
    Battle b;
    everySideFights(b);
    LogCapture log;
    b.script("\xEF\xBB\xBF" + b.base + " = {}\nfunction " + b.base + ".Init() inited = 1 end\n");
    b.scriptStep(0.5f);
    EXPECT_EQ(b.luaNumber("inited or 0"), 1) << log.text();
}
