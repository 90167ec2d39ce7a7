/** @file MissionScript.cpp Loading the mission script, calling its "Init" and "update", and taking their results. */
#include "tacticlevel/script/MissionScript.h"

#include <algorithm>
#include <cmath>

#include <lua.hpp>

#include "core/attr/AttrXml.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "engine/script/LuaGuard.h"
#include "engine/script/LuaConfinement.h"
#include "engine/script/ScriptManager.h"
#include "platform/Files.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/script/MissionLua.h"
#include "units/core/UnitNumbers.h"

namespace {

/// The time gathered for the script's next "update"; one value for every level.
float s_scriptTime = 0.0f;

void logMission(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

/// Pushes the table's field without its metatable (an __index of the script's cannot raise here).
void pushField(lua_State* L, int table, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, table);
}

}  // namespace

float MissionScript::scriptTime() { return s_scriptTime; }
void MissionScript::setScriptTime(float t) { s_scriptTime = t; }
std::string MissionScript::scriptPath(const std::string& table) { return "Data\\Missions\\" + table + ".lua"; }

std::unique_ptr<LevelScriptPart> MakeMissionScript()
{
    // The level makes its parts in its constructor, where it is the instance already.
    CTacticLevel* level = CTacticLevel::getInstance();
    return level ? std::make_unique<MissionScript>(*level) : nullptr;
}

void MissionScript::load()
{
    level.scriptFlags |= FLAG_TRIED;
    // A campaign's battle borrows the map, not its mission: the mission's tasks, timers and verdict (and its
    // switching off the win check) would decide a clash that only the sides left standing decide.
    if (LevelShell::current().strategicHost()) {
        logMission("MESSAGE", "CTacticLevel::GameMove: a campaign's battle on \"" + level.getBaseName() + "\" runs no mission script");
        return;
    }
    level.missionTableName = level.getBaseName();
    const std::string path = scriptPath(level.missionTableName);
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    bool ran = false;
    // The script manager steps over a byte-order mark and a first line beginning with "#": what follows counts.
    std::string text;
    size_t start = 0;
    if (plat::readFile(path, text)) {
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
        if (start < text.size() && text[start] == '#') start = std::min(text.find('\n', start), text.size());
    }
    const bool compiled = ScriptMgr::isCompiledChunk(text.data() + start, text.size() - start);
    if (compiled) {
        logMission("ERROR", "CTacticLevel::GameMove: " + path + " is a compiled chunk; mission scripts are run from their text only");
    } else if (scripts && scripts->getState()) {
        ran = scripts->doFile(path.c_str()) == ScriptMgr::ScriptManager::Ok;
    }
    if (ran)
        level.scriptFlags |= FLAG_LOADED;
    else
        logMission("ERROR", "CTacticLevel::GameMove: Cannot exec script " + path);
    s_scriptTime = 1000000.0f;
}

void MissionScript::update(float dt)
{
    if (level.getState() != CTacticLevel::STATE_RUNNING) return;
    PROFILE_SCOPE("CTacticLevel::updateMissionScript");
    if (!(level.scriptFlags & FLAG_TRIED)) load();
    if (!(level.scriptFlags & FLAG_LOADED)) {
        // A script stopped by its own error leaves the battle to the win check.
        if (level.scriptFlags & FLAG_STOPPED_BY_ERROR) level.checkForWin();
        return;
    }
    s_scriptTime += dt;
    if (s_scriptTime > 2.0f && !runScript()) return;
    level.checkForWin();
}

bool MissionScript::runScript()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    const std::string& name = level.missionTableName;
    // Raw: a globals metatable of the script's cannot raise outside a protected call.
    if (L) ScriptMgr::pushRawGlobal(L, name.c_str());
    if (!L || !lua_istable(L, -1)) {
        if (L) lua_pop(L, 1);
        logMission("ERROR", "CTacticLevel::GameMove: Cant get the mission " + name);
        level.scriptFlags &= uint8_t(~FLAG_LOADED);
        return false;
    }
    const int table = lua_gettop(L);
    if (level.pendingMissionResult != 0) {
        const int result = level.pendingMissionResult;
        level.pendingMissionResult = 0;
        level.endForLocalPlayer(result == 1);
    }
    std::string error;
    bool failed = false;
    if (!(level.scriptFlags & FLAG_INIT_CALLED)) {
        logMission("MESSAGE", "get init script " + name);
        pushField(L, table, "Init");
        if (lua_isfunction(L, -1)) {
            logMission("MESSAGE", "init script " + name);
            failed = missionlua::call(L, 0, 0, error) != 0;
        } else {
            lua_pop(L, 1);
        }
        level.scriptFlags |= FLAG_INIT_CALLED;
        if (TLCamera* camera = level.getCamera()) camera->loadState(Attr::loadFromFile("res://" + level.getBaseName() + ".camera", ""));
    }
    if (!failed) {
        pushField(L, table, "update");
        if (lua_isfunction(L, -1)) {
            lua_pushnumber(L, s_scriptTime);
            if (missionlua::call(L, 1, 2, error) != 0) {
                failed = true;
            } else {
                // Anything but a number reads as 0: the battle goes on. A text key after it says what
                // ended the mission, where the level's own texts would not (a defeat by the clock
                // while the men still stand); anything else after it is no text.
                const int result = lua_type(L, -2) == LUA_TNUMBER ? saturatingInt(lua_tonumber(L, -2)) : 0;
                const std::string textKey = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
                lua_pop(L, 2);
                if (result != 0) level.endForLocalPlayer(result == 1, textKey);
            }
        } else {
            lua_pop(L, 1);
        }
        s_scriptTime = 0.0f;
    }
    lua_settop(L, table - 1);
    if (failed) {
        // One error stops the script until the map loads again; the battle goes on.
        logMission("ERROR", "CTacticLevel::GameMove: Mission update exception. " + error);
        level.scriptFlags = uint8_t((level.scriptFlags & ~FLAG_LOADED) | FLAG_STOPPED_BY_ERROR);
    }
    return true;
}
