/** @file ScriptLibraryTest.cpp The mission script functions called from Lua against the first map's battle: results, "not found" answers and argument errors. */
#include <gtest/gtest.h>

#include <lua.hpp>

#include "AshfordBattle.h"
#include "core/config/CVar.h"
#include "tacticlevel/script/MissionLibrary.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/commands/AICommand.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"

namespace {

using ashfordtest::AshfordBattle;

/// Runs the chunk "return <expression>"; its one result as text ("nil", "true", numbers as %.14g),
/// or "error: " and the message.
std::string evalScript(lua_State* L, const std::string& expression)
{
    const int top = lua_gettop(L);
    const std::string chunk = "return " + expression;
    std::string out;
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        out = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    } else if (lua_isboolean(L, -1)) {
        out = lua_toboolean(L, -1) ? "true" : "false";
    } else if (lua_isnil(L, -1)) {
        out = "nil";
    } else {
        out = lua_tostring(L, -1);
    }
    lua_settop(L, top);
    return out;
}

struct ScriptCall {
    const char* expression;
    const char* expected;  ///< the result's text, or the start of the error text after "error: "
};

void checkCalls(lua_State* L, std::initializer_list<ScriptCall> calls)
{
    for (const ScriptCall& c : calls) {
        const std::string got = evalScript(L, c.expression);
        EXPECT_EQ(got.substr(0, std::strlen(c.expected)), c.expected) << c.expression << " gave " << got;
    }
}

/// The first rifle squad of the player in the unit manager's list (the map's guns and tanks are passed over).
TLBaseSquad* firstSquadOf(int player)
{
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, false);
    filter.noFlags = UF_DEAD;
    PtrArray squads;
    const int count = TLUnitManager::getInstance()->getSquads(filter, &squads);
    for (int i = 0; i < count; ++i)
        if (squads.get<TLBaseSquad>(i)->getTemplateName().rfind("rifleman", 0) == 0) return squads.get<TLBaseSquad>(i);
    return nullptr;
}

TEST(ScriptLibrary, UnitAndSquadFunctionsCountFindAndRefuseBadArguments)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    TLBaseSquad* squad = firstSquadOf(0);
    ASSERT_TRUE(squad);
    const std::string id = std::to_string(squad->getUnikalNumber());
    const std::string units = std::to_string(squad->getUnitCount());
    const std::string aliveCall = "get_alive_units_in_squad(" + id + ")";
    const std::string aliveCallFraction = "get_alive_units_in_squad(" + id + ".9)";
    checkCalls(L, {
                      {"get_squads_count(0)", "4"},
                      {"get_squads_count(1)", "7"},
                      {"get_squads_count(7)", "0"},
                      // −1 is no player but every player, as in every squad query.
                      {"get_squads_count(-1)", "11"},
                      {"get_squads_count(0, 'ignored')", "4"},
                      {aliveCall.c_str(), units.c_str()},
                      {aliveCallFraction.c_str(), units.c_str()},
                      {"get_alive_units_in_squad(-1)", "0"},
                      {"get_alive_units_in_squad(123456789)", "0"},
                      {"get_units_count(5, 0, 0, 0, '')", "0"},
                      {"get_units_count_by_nameid(0, 'no such template')", "0"},
                      {"get_units_count_by_nameid(0, '')", "0"},
                      {"create_squad(0, 9, 'no such template', 0, 0, 0)", "-1"},
                      // wrong kinds and missing arguments
                      {"get_squads_count('0')", "error: bad argument #1 to `get_squads_count'"},
                      {"get_squads_count()", "error: bad argument #1 to `get_squads_count'"},
                      {"get_squads_count(true)", "error: bad argument #1 to `get_squads_count'"},
                      {"kill_unit('5')", "error: bad argument #1 to `kill_unit'"},
                      {"kill_squad(1, 1)", "error: bad argument #2 to `kill_squad'"},
                      {"get_units_count(0, 0, 0, 0)", "error: bad argument #5 to `get_units_count'"},
                      {"create_squad(0, 9, {}, 0, 0, 0)", "error: bad argument #3 to `create_squad'"},
                      {"set_q_last_unit(0, 0, 0)", "error: bad argument #4 to `set_q_last_unit'"},
                  });
    // A bad argument stops the body: nothing was killed.
    EXPECT_EQ(evalScript(L, aliveCall), units);
    // Every unit the whole map over, then a sphere far above the units that holds none.
    const int all = b.level->getParts().units->squadCount(0);
    EXPECT_EQ(all, 4);
    const Vector3 at = squad->getUnit(0)->getPosition();
    char near[160], far[160];
    std::snprintf(near, sizeof near, "get_units_count(0, %.3f, %.3f, 100000, '')", at.x, at.z);
    std::snprintf(far, sizeof far, "get_units_count(0, %.3f, %.3f, 50, '')", at.x, at.z - 100000.0f);
    EXPECT_EQ(evalScript(L, near), evalScript(L, "get_units_count(0, 0, 0, 0, '')"));
    EXPECT_EQ(evalScript(L, far), "0");
    EXPECT_NE(evalScript(L, "get_units_count(0, 0, 0, 0, '')"), "0");
}

TEST(ScriptLibrary, AScriptMakesASquadGroupsItAndKillsIt)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    TLBaseSquad* model = firstSquadOf(0);
    ASSERT_TRUE(model);
    const std::string made = evalScript(L, "create_squad(0, 77, '" + model->getTemplateName() + "', 100, 0, -100)");
    ASSERT_NE(made, "-1") << made;
    TLBaseSquad* squad = TLUnitManager::getInstance()->getSquadById(uint32_t(std::stoul(made)));
    ASSERT_TRUE(squad);
    const std::string n = std::to_string(squad->getUnitCount());
    EXPECT_EQ(squad->getPlayerId(), 0);
    checkCalls(L, {
                      {"get_squads_count(0)", "5"},
                      {"get_units_count_by_group(77, false)", n.c_str()},
                      {"get_units_count_by_group(77, true)", "0"},
                      {"get_units_count_by_group(78, false)", "0"},
                      {"get_unit_in_group(77, -1)", "-1"},
                      {("get_unit_in_group(77, " + n + ")").c_str(), "-1"},
                      {"get_unit_count_in_attack(77)", "0"},
                      {"get_units_count_by_group(77)", "error: bad argument #2 to `get_units_count_by_group'"},
                  });
    EXPECT_EQ(evalScript(L, "get_unit_in_group(77, 0)"), std::to_string(squad->getUnit(0)->getUnikalNumber()));
    // The last squad made is the one set_q_last_unit turns; a template that fails leaves it so.
    EXPECT_EQ(evalScript(L, "create_squad(0, 9, 'no such template', 0, 0, 0)"), "-1");
    evalScript(L, "set_q_last_unit(0, 1, 0, 0)");
    EXPECT_NEAR(squad->getUnit(0)->getRotation().y, 1.0f, 1e-5f);
    // Turned to face a point east of it, then put together on the ground at a point.
    TLBaseUnit* unit = squad->getUnit(0);
    char turn[160];
    std::snprintf(turn, sizeof turn, "set_squad_dir(%s, %.3f, %.3f)", made.c_str(), unit->getPosition().x + 50.0f, unit->getPosition().z);
    evalScript(L, turn);
    Vector3 position, facing;
    unit->getPositionAndDirection(position, 0.0f, &facing);
    EXPECT_NEAR(facing.x, 1.0f, 1e-3f);
    EXPECT_NEAR(facing.z, 0.0f, 1e-3f);
    evalScript(L, "set_squad_pos(" + made + ", 120, -130)");
    EXPECT_NEAR(unit->getPosition().x, 120.0f, 1e-3f);
    EXPECT_NEAR(unit->getPosition().z, -130.0f, 1e-3f);
    EXPECT_EQ(evalScript(L, "set_squad_pos(" + made + ", 120)"), "error: bad argument #3 to `set_squad_pos' (bad argument)");
    // Hold position and god mode reach the group's units only.
    const bool modelHolds = model->getUnit(0)->hasFlag(UF_HOLD_POSITION);
    evalScript(L, "set_group_hold_pos(77, true)");
    evalScript(L, "set_god_mode_for_unit(77, true)");
    EXPECT_TRUE(squad->getUnit(0)->hasFlag(UF_HOLD_POSITION));
    EXPECT_TRUE(squad->getUnit(0)->isGodMode());
    EXPECT_EQ(model->getUnit(0)->hasFlag(UF_HOLD_POSITION), modelHolds);
    EXPECT_FALSE(model->getUnit(0)->isGodMode());
    // No driven tank: no distance.
    EXPECT_EQ(evalScript(L, "get_dist_from_player(77)"), "0");
    evalScript(L, "set_group_no_attack(77, true)");
    EXPECT_TRUE(squad->getNoAutoAttack());
    evalScript(L, "set_group_player_id(77, 1)");
    EXPECT_EQ(squad->getPlayerId(), 1);
    EXPECT_EQ(evalScript(L, "get_squads_count(1)"), "8");
    evalScript(L, "set_group_player_id(77, 0)");
    evalScript(L, "change_group_id(77, 78)");
    EXPECT_EQ(evalScript(L, "get_units_count_by_group(78, false)"), n);
    evalScript(L, "kill_unit_group(78, true)");
    EXPECT_EQ(evalScript(L, "get_units_count_by_group(78, false)"), "0");
    EXPECT_EQ(evalScript(L, "get_units_count_by_group(78, true)"), n);
    EXPECT_EQ(evalScript(L, "get_squads_count(0)"), "4");
}

TEST(ScriptLibrary, ScriptInstructionsGoOnTheUnitsScriptQueuesAndTheSupportTypesAreNumbers)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    checkCalls(L, {
                      {"support_bomber", "0"},
                      {"support_scout", "1"},
                      {"support_artillery", "2"},
                      {"q_cmd_squad(3, 1, {})", "error: bad argument #3 to `q_cmd_squad'"},
                      {"q_cmd_group(3.5)", "error: bad argument #2 to `q_cmd_group'"},
                  });
    TLBaseSquad* squad = firstSquadOf(1);
    ASSERT_TRUE(squad);
    TLBaseUnit* unit = squad->getUnit(0);
    const std::string id = std::to_string(squad->getUnikalNumber());
    LogCapture log;
    evalScript(L, "q_cmd_squad(99, " + id + ", '0 0 0')");
    EXPECT_EQ(log.count("WARNING"), 1u) << log.text();
    EXPECT_FALSE(unit->getSecondQueue()->findCommandInTree("AICScriptCommand", false));
    evalScript(L, "q_cmd_squad(3, " + id + ", '10 0 -10')");
    EXPECT_TRUE(unit->getSecondQueue()->findCommandInTree("AICScriptCommand", false));
    // A group's instruction reaches every unit of the group.
    evalScript(L, "create_squad(0, 55, '" + firstSquadOf(0)->getTemplateName() + "', 50, 0, -50)");
    evalScript(L, "q_cmd_group(3, 55, '60 0 -60')");
    FILTER_UNITS_SQUADS group;
    group.missionGroup = 55;
    PtrArray units;
    ASSERT_GT(TLUnitManager::getInstance()->getUnits(group, &units), 0);
    for (int i = 0; i < units.getCount(); ++i)
        EXPECT_TRUE(units.get<TLBaseUnit>(i)->getSecondQueue()->findCommandInTree("AICScriptCommand", false)) << i;
    // A name that is no unit type kills every unit.
    evalScript(L, "kill_unit_type('no such type')");
    EXPECT_EQ(evalScript(L, "get_units_count(0, 0, 0, 0, '')"), "0");
    EXPECT_EQ(evalScript(L, "get_units_count(1, 0, 0, 0, '')"), "0");
}

TEST(ScriptLibrary, PlayerExperienceAndSupportFunctions)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    TLPlayer* first = b.level->getTLPlayer(0);
    TLPlayer* second = b.level->getTLPlayer(1);
    ASSERT_TRUE(first && second);
    for (int t = 0; t < TLPlayer::kSupportTypes; ++t) {
        first->setSupportCount(t, 1);
        first->setSupportReserve(t, 1);
        second->setSupportCount(t, 5);
        second->setSupportReserve(t, 5);
    }
    evalScript(L, "add_support(-1, 2)");
    evalScript(L, "add_support(3, 1)");
    evalScript(L, "add_support(4, 100)");
    evalScript(L, "set_support_cnt(1, -1, 0)");
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(first->getSupportCount(t), 3) << t;
        EXPECT_EQ(first->getSupportReserve(t), 3) << t;
        EXPECT_EQ(second->getSupportCount(t), 0) << t;
    }
    EXPECT_EQ(first->getSupportCount(3), 2);
    EXPECT_EQ(second->getSupportCount(3), 0);
    checkCalls(L, {
                      {"get_my_player_id()", "0"},
                      {"get_support_cnt(0, 2)", "3"},
                      {"get_support_cnt(0, 4)", "-1"},
                      {"get_support_cnt(0, -1)", "-1"},
                      {"get_support_cnt(9, 0)", "-1"},
                      {"get_support_cnt(0)", "error: bad argument #2 to `get_support_cnt'"},
                      {"add_xp_to_player('10')", "error: bad argument #1 to `add_xp_to_player'"},
                      {"set_support_cnt(0, 0, nil)", "error: bad argument #3 to `set_support_cnt'"},
                  });
    evalScript(L, "set_player_xp(0)");
    evalScript(L, "add_xp_to_player(10)");
    EXPECT_EQ(first->getExperience(), std::min(10, TLPlayer::experienceCap()));
    // The counters are held to the int range.
    evalScript(L, "add_support(0, 2147483647)");
    EXPECT_EQ(first->getSupportCount(0), 2147483647);
}

TEST(ScriptLibrary, TheLibrarysVariablesAreRegisteredWithTheirDefaults)
{
    for (const char* name : {"d_checkPathForwardPO1", "d_checkPathForwardHeight1", "d_arrowSizeTrg", "d_arrowDelta1",
                             "d_sndScriptVolUp", "d_timeBetweenQSound", "d_moveNearProc", "d_IndicatorWidth",
                             "d_IndicatorHeight", "d_timeBlink", "d_LogScriptTimers"}) {
        const CVar* v = CVar_Find(name);
        ASSERT_TRUE(v) << name;
        EXPECT_EQ(v->flags & 32u, 32u) << name;
    }
    EXPECT_FLOAT_EQ(CVar_Find("d_moveNearProc")->getFloat(), 0.7f);
    EXPECT_EQ(CVar_Find("d_IndicatorHeight")->getInt(), 64);
    EXPECT_FALSE(CVar_Find("d_LogScriptTimers")->getBool());
    EXPECT_FLOAT_EQ(CVar_Find("d_arrowSizeTrg")->value.f[1], 41.0f);
}

TEST(ScriptLibrary, ExecScriptRunsFilesOfTheMissionsFolderOnly)
{
    struct Case {
        const char* name;
        bool allowed;
    } names[] = {{"extra", true},       {"sub\\more", true}, {"sub/more", true},     {"a..b", true},
                 {"..\\secret", false}, {"sub/../../secret", false}, {"..", false}, {"/etc/secret", false},
                 {"\\secret", false},   {"C:secret", false},  {"", false}};
    for (const Case& c : names) EXPECT_EQ(IsMissionScriptName(c.name), c.allowed) << c.name;

    leveltest::Scratch dir;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    std::filesystem::create_directories(dir / "Data/Missions/sub");
    leveltest::writeText(dir / "Data/Missions/extra.lua", "ran = (ran or '') .. 'e'");
    leveltest::writeText(dir / "Data/Missions/sub/more.lua", "ran = (ran or '') .. 'm'");
    leveltest::writeText(dir / "Data/secret.lua", "ran = (ran or '') .. 'SECRET'");
    {
        ScriptMgr::ScriptManager scripts;
        std::vector<std::unique_ptr<ScriptFuncBase>> functions = ScriptMgr::createScriptFunctions();
        lua_State* L = scripts.getState();
        LogCapture log;
        for (const char* call : {"exec_script('extra')", "exec_script('sub\\\\more')", "exec_script('..\\\\secret')",
                                 "exec_script('missing')"})
            evalScript(L, call);
        EXPECT_EQ(evalScript(L, "ran"), "em");
        EXPECT_EQ(log.count("ERROR"), 2u) << log.text();
        EXPECT_EQ(evalScript(L, "exec_script()"), "error: bad argument #1 to `exec_script' (bad argument)");
    }
    std::filesystem::current_path(previous);
}

TEST(ScriptLibrary, WithoutALevelEveryFunctionAnswersItsNeutralResult)
{
    leveltest::Scratch dir;
    ScriptMgr::ScriptManager scripts;
    std::vector<std::unique_ptr<ScriptFuncBase>> functions = ScriptMgr::createScriptFunctions();
    checkCalls(scripts.getState(), {
                                       {"get_my_player_id()", "-1"},
                                       {"get_support_cnt(0, 0)", "-1"},
                                       {"get_squads_count(0)", "0"},
                                       {"create_squad(0, 0, 'x', 0, 0, 0)", "-1"},
                                       {"get_unit_in_group(0, 0)", "-1"},
                                       {"kill_units(0)", "nil"},
                                       {"add_support(-1, 1)", "nil"},
                                   });
}

}  // namespace
