/** @file CampaignChunkFuzz.cpp Arbitrary bytes as the Lua chunks a campaign's files and saves carry, run as the campaign runs them. */
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzScratch.h"
#include "LuaConfinedCheck.h"
#include "StrategicLevel/events/SLMessageManager.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/GameParams.h"
#include "core/config/CVar.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaCall.h"
#include "engine/script/LuaGuard.h"
#include "engine/script/LuaText.h"
#include "engine/script/ScriptManager.h"

namespace {

constexpr uint64_t kBudget = 200000;

/// The shipped campaign, started once in a scratch game root that reads the checkout's data, with every script function bound.
struct Campaign {
    ScriptMgr::ScriptManager scripts;
    std::unique_ptr<CStrategicLevel> level;
    Campaign()
    {
        const std::filesystem::path root = fuzzing::scratchFolder();
        std::filesystem::create_directory_symlink(std::filesystem::path(TARNVALE_SOURCE_DIR) / "data", root / "data");
        std::filesystem::current_path(root);
        LoadGameParams("data/xmlFiles/GameParams.xml");
        StrategicCVars_Register();
        std::string why;
        level = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why);
        if (!level) __builtin_trap();
        ScriptMgr::ScriptManager::setInstructionBudget(kBudget);
        ScriptMgr::scriptMemoryLimitVariable()->setFromText("32");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Campaign* campaign = new Campaign;
    ScriptMgr::ScriptManager& scripts = campaign->scripts;
    lua_State* L = scripts.getState();
    if (size == 0 || !L) return 0;
    const std::string chunk(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int top = lua_gettop(L);
    // The first byte picks the door the chunk comes in by, as the campaign's parts run theirs.
    switch (data[0] % 5) {
    case 0:  // a quest's condition (the story file), then its check
        scripts.doString(chunk);
        ScriptMgr::CallLuaGlobal("sl_quests_check_condition");
        break;
    case 1:  // a bonus event's condition: the body of a function
        scripts.doString("sl_bonus_event_check_condition = function() " + chunk + " end");
        ScriptMgr::CallLuaGlobal("sl_bonus_event_check_condition");
        break;
    case 2:  // a building's bonus, with its city's key for %city%
        scripts.doString(FormatWithArguments(chunk, "city, " + ScriptMgr::LuaQuote("Midfield")));
        break;
    case 3: {  // a saved message link, clicked
        bool refused = false;
        const std::string command = SLMessageLink::fromScript(chunk, refused).command();
        if (!command.empty()) scripts.doString(command);
        break;
    }
    default:  // a quest's or a science's text, a person's program, a saved timer
        scripts.doString(chunk);
        break;
    }
    lua_settop(L, top);
    // The campaign goes on for a step with whatever the chunk changed.
    campaign->level->update(0.5f);
    lua_settop(L, top);
    fuzzing::trapUnlessConfined(L, true);
    // The next input starts with the globals' own metatable gone.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_pushnil(L);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
    return 0;
}
