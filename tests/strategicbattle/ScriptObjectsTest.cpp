// The script objects of the whole program: every method of every binding (particles, interface, campaign, saves)
// refuses an object of any other kind, and a table that only holds an object's address, before it reads anything.
#include "CampaignGame.h"

#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"
#include "frontend/profiles/CurrentProfile.h"
#include "world/particles/ParticleScripts.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace campaigngame;

namespace {

/// The text of a Lua chunk's global `result` after running it.
std::string resultOf(ScriptMgr::ScriptManager& lua, const std::string& chunk)
{
    if (lua.doString(chunk) != 0) return "chunk failed";
    return lua.getGlobal("result").getString();
}

}  // namespace

TEST(ScriptObjects, EveryMethodOfEveryBindingRefusesEveryOtherKindOfObjectBeforeReadingIt)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root;
    Game game(true);
    ASSERT_TRUE(game.start());
    SelectProfileByName(L"Tester");
    ASSERT_TRUE(game.startCampaignWithEveryFrame());
    game.runUntil([] { return false; }, 3);
    ScriptMgr::ScriptManager& lua = *ScriptMgr::ScriptManager::getInstance();
    ASSERT_NE(CScriptClasses::getInstance(), nullptr);

    // One object of each binding, made for a scratch block that no method may ever reach (each is handed only to
    // the other bindings' methods), by the binding number.
    static char scratch[256] = {};
    const std::vector<ScriptMgr::ScriptClassBase*> bindings = ScriptMgr::ScriptClassBase::liveBindings();
    ASSERT_GE(bindings.size(), 20u);
    LuaPlus::LuaObject kinds = lua.createTableObject();
    size_t methods = 0;
    for (ScriptMgr::ScriptClassBase* binding : bindings) {
        kinds.setObject(std::to_string(binding->getNumber()), binding->createObject(scratch));
        methods += binding->getMethodNames().size();
    }
    lua.setGlobal("kinds", kinds);
    EXPECT_GE(methods, 200u);

    // The game's own objects too, and the tables a script can make of them.
    const std::string walk = R"(
local others = {}
for number, object in pairs(kinds) do others[#others + 1] = {tonumber(number), object} end
local function add(object) if type(object) == 'table' then others[#others + 1] = {-1, object} end end
add(SL) add(SLLevel) add(SLPersMan) add(SAVELOAD) add(SL and SL:get_my_player())
local player = SL:get_my_player()
local forged = {
  {_ptr = rawget(player, '_ptr')},
  {_ptr = rawget(SLPersMan, '_ptr')},
  {_ptr = 0},
}
local copy = {} for k, v in pairs(player) do copy[k] = v end
forged[#forged + 1] = copy
local wrong, calls = {}, 0
-- A method of a binding that is gone refuses everything alike.
local function refused(e, text)
  e = tostring(e)
  return string.find(e, text, 1, true) or string.find(e, 'no longer exists', 1, true)
end
for name, method in pairs(_G) do
  local number = type(name) == 'string' and string.match(name, '^class(%d+)_')
  if number and type(method) == 'function' then
    number = tonumber(number)
    for _, kind in ipairs(others) do
      -- An object's own methods are never called here: it carries them.
      local own = kind[1] == number
      for _, value in pairs(kind[2]) do own = own or rawequal(value, method) end
      if not own then
        local ok, e = pcall(method, kind[2], 1, 1, 1, 1, 1, 1)
        calls = calls + 1
        if ok or not refused(e, "not one of its class's") then wrong[#wrong + 1] = name .. ' with class ' .. kind[1] .. ': ' .. tostring(e) end
      end
    end
    for i, table in ipairs(forged) do
      local ok, e = pcall(method, table, 1, 1, 1, 1, 1, 1)
      calls = calls + 1
      if ok or not refused(e, 'no object the game made') then wrong[#wrong + 1] = name .. ' with forgery ' .. i .. ': ' .. tostring(e) end
    end
  end
end
result = calls .. ' ' .. table.concat(wrong, '\n'))";
    const std::string answer = resultOf(lua, walk);
    const size_t space = answer.find(' ');
    ASSERT_NE(space, std::string::npos) << answer;
    EXPECT_GT(std::stoul(answer.substr(0, space)), methods * (bindings.size() - 1)) << answer;
    EXPECT_EQ(answer.substr(space + 1), "") << "methods that took what is not theirs";
    EXPECT_TRUE(std::all_of(std::begin(scratch), std::end(scratch), [](char c) { return c == 0; })) << "a method wrote into the scratch block";

    // The cases as a script found them: a particle container's, an alpha affector's and a scale affector's method
    // handed the player's address.
    CScriptClasses& particles = *CScriptClasses::getInstance();
    for (const std::string& call : {particles.container->globalName("setBoundingRadius") + "({_ptr = rawget(SL:get_my_player(), '_ptr')}, 1)",
                                    particles.alpha->globalName("setColour") + "({_ptr = rawget(SL:get_my_player(), '_ptr')}, 1, 1, 1, 1)",
                                    particles.scale->globalName("setScale") + "({_ptr = rawget(SL:get_my_player(), '_ptr')}, 1, 1)"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(resultOf(lua, "local ok, e = pcall(function() " + call + " end) result = tostring(ok) .. ' ' .. tostring(e)")
                      .find("false "),
                  0u);
        EXPECT_EQ(lua.doString(call), ScriptMgr::ScriptManager::RunError);
    }
}
