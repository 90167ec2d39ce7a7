/** @file StartUpRegistrationsTest.cpp The shell's, front end's and editor's variables and script functions as the start-up registers them. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <lua.hpp>

#include "FrontEndSupport.h"
#include "core/config/CVar.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"

namespace {

// Checks what start-up has registered against fixed expectations. The first test walks the table
// below, finds a live variable for each row by name and turns the row's default text into the
// variable's type before comparing. It registers nothing itself, so the variables must exist
// before its body runs. The second test builds its own script manager and function bindings, then
// looks at the Lua globals through the manager's state.
struct StartUpVariableRow {
    const char* name;
    int type;
    // Text form of the default, read according to type: a CVAR_VEC3 needs three numbers parted by
    // spaces, and a CVAR_BOOL counts as true only when the text is exactly "true".
    const char* defaultText;
    uint32_t group;
    const char* description;
    /// Also registered by another subsystem with its own group and description: only the type and default are the shell's.
    bool shared = false;
};

// Front end and editor, then the shell.
const StartUpVariableRow kStartUpVariables[] = {
    {"d_noExitToMainMenu", CVAR_BOOL, "false", 32, ""},
    {"g_playMission", CVAR_STRING, "", 1, "play mission"},
    {"w_ShadowsQuality", CVAR_INT, "4", 4, "w_ShadowsQuality"},
    {"w_PhysicsQuality", CVAR_INT, "2", 4, "w_PhysicsQuality", true},
    {"d_PhyDynamicVec", CVAR_VEC3, "0.1 0.5 0.8", 32, ""},
    {"d_PhyParticlesVec", CVAR_VEC3, "0.1 0.3 0.6", 32, ""},
    {"d_RemoveSoldierTime", CVAR_VEC3, "10 30 120", 32, ""},
    {"creditsSpeed", CVAR_FLOAT, "1", 1, "speed credits in main menu in pixels"},
    {"ed_brushSizes", CVAR_STRING, "", 1, "brush sizes array"},
    {"ed_mapMinMaxH", CVAR_VEC3, "0 500 0", 1, "map min and max heights"},
    {"d_HackNearFarClipPlanes", CVAR_BOOL, "false", 32, ""},
    {"ed_treeRadius", CVAR_INT, "10", 1, "tree place radius in editor"},
    {"g_pathToMaps", CVAR_STRING, "data\\tacticmaps\\", 1, "path to map files", true},
    {"startmap", CVAR_STRING, "", 1, "map to start from"},
    {"d_psName", CVAR_STRING, "Test2", 1, "particle system name to debug"},
    {"g_updateInBackground", CVAR_BOOL, "false", 1, "g_updateInBackground"},
    {"g_pathToRes", CVAR_STRING, "", 1, "path to resource files"},
    {"start", CVAR_STRING, "editor", 1, "game start mode"},
    {"fadeIn", CVAR_BOOL, "true", 1, "fade in"},
    {"g_mainMenuMap", CVAR_STRING, "test.mpa", 1, "main menu map name"},
    {"g_ticksBySec", CVAR_INT, "30", 1, "max ticks by second"},
    {"g_needSaveOldLogs", CVAR_BOOL, "false", 1, "need save old logs"},
    {"showSpeedFps", CVAR_BOOL, "false", 1, "need show speed and fps on screen"},
    {"startUpVideo", CVAR_BOOL, "true", 1, "need show start up video"},
    {"wndModeScreen", CVAR_BOOL, "false", 32, "window screen mode"},
    {"vsyncEnabled", CVAR_BOOL, "false", 32, "vsync"},
    {"g_DisableAllGrass", CVAR_BOOL, "false", 1, ""},
    {"g_MemoryForDisableAllGrass", CVAR_INT, "1000", 32, ""},
    {"d_mapOnScreenShot", CVAR_BOOL, "true", 32, ""},
    {"d_existHackHotKey", CVAR_BOOL, "false", 32, ""},
    {"dumpAllocsInit", CVAR_BOOL, "false", 32, ""},
    {"dumpAllocsCreateTL", CVAR_BOOL, "false", 32, ""},
    {"g_GameCheatCodes", CVAR_BOOL, "false", 32, ""},
    {"g_GameHackHotkeys", CVAR_BOOL, "false", 32, ""},
    {"g_NeedDebugPipe", CVAR_BOOL, "false", 32, ""},
    {"d_mousePosDelta", CVAR_VEC3, "0 0 0", 32, ""},
    {"d_guiEditorMessages", CVAR_BOOL, "true", 32, ""},
};

TEST(StartUpRegistrations, EveryVariableOfTheShellFrontEndAndEditorHasItsTypeDefaultGroupAndDescription)
{
    for (const StartUpVariableRow& row : kStartUpVariables) {
        // All rows run through the same checks, so the trace is what tells which variable failed.
        SCOPED_TRACE(row.name);
        const CVar* v = CVar_Find(row.name);
        // Fatal because v is dereferenced below; one missing variable ends the test and leaves the
        // later rows unchecked.
        ASSERT_TRUE(v);
        EXPECT_EQ(v->type, row.type);
        if (!row.shared) {
            // Compares the whole flags value, so a variable of group 32 that also carried bit 1
            // would read 33 and fail.
            EXPECT_EQ(v->flags, row.group);
            EXPECT_STREQ(v->description, row.description);
        }
        switch (row.type) {
        case CVAR_BOOL: EXPECT_EQ(v->getBool(), std::string(row.defaultText) == "true"); break;
        case CVAR_INT: EXPECT_EQ(v->getInt(), std::atoi(row.defaultText)); break;
        case CVAR_FLOAT: EXPECT_FLOAT_EQ(v->getFloat(), float(std::atof(row.defaultText))); break;
        case CVAR_STRING: EXPECT_EQ(v->getString(), row.defaultText); break;
        case CVAR_VEC3: {
            float f[3] = {};
            // Demands all three numbers, since a short text such as "0 500" would otherwise leave
            // f[2] at 0 and compare against a default nobody wrote.
            ASSERT_EQ(std::sscanf(row.defaultText, "%f %f %f", &f[0], &f[1], &f[2]), 3);
            for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(v->value.f[i], f[i]) << i;
            break;
        }
        // Without this, a row whose type has no case would pass with its default never compared.
        default: ADD_FAILURE() << "no such type";
        }
    }
}

TEST(StartUpRegistrations, TheFrontEndAndShellFunctionsAreBoundByTheStartUpsScriptFunctions)
{
    ScriptMgr::ScriptManager scripts;
    // Declared after scripts and therefore destroyed before it, while the manager still exists.
    ScriptFunctions functions;
    lua_State* L = scripts.getState();
    for (const char* name : {"show_final_screen", "set_prof_xp", "mm_remove_selected_profile", "mm_create_new_profile", "crash"}) {
        // An unset global is pushed as nil, so a missing binding fails the check below under its
        // name.
        lua_getglobal(L, name);
        EXPECT_TRUE(lua_isfunction(L, -1)) << name;
        lua_pop(L, 1);
    }
    // Outside developer mode crash refuses with a Lua error instead of ending the game.
    ASSERT_EQ(luaL_loadstring(L, "crash()"), 0);
    // The call takes the loaded chunk off the stack and, on failure, leaves one error value.
    // Success would leave nothing for the next line to read, hence the fatal check.
    ASSERT_NE(lua_pcall(L, 0, 0, 0), 0);
    // Searches for a part of the message, so a script position in front of it does no harm. The
    // text is copied before the pop.
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("only in developer mode"), std::string::npos);
    lua_pop(L, 1);
}

}  // namespace
