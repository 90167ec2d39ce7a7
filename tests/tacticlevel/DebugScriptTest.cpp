/** @file DebugScriptTest.cpp The debug and logging script functions against the first map's battle: what reaches the log, what the console calls leave alone, the selected unit's move. */
#include <gtest/gtest.h>

#include "AshfordBattle.h"
#include "ScriptCallTable.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitEnv.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"

namespace {

using ashfordtest::AshfordBattle;

size_t linesStartingWith(const std::string& text, const std::string& start)
{
    size_t n = 0;
    for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) ++n;
    return n;
}

TEST(DebugScript, SquadsAndMapObjectsAreListedInTheLogAndLuaErrorsReachItThroughAlert)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    {
        LogCapture log;
        scripttest::eval(L, "log_squads_all()");
        EXPECT_NE(log.text().find("Squads count (alive): 11"), std::string::npos) << log.text();
        EXPECT_EQ(linesStartingWith(log.text(), "Squad "), 11u);
        EXPECT_EQ(linesStartingWith(log.text(), ", playerID:1"), 7u);
    }
    {
        LogCapture log;
        scripttest::eval(L, "log_squads_for_player(7)");
        EXPECT_NE(log.text().find("Squads count for player 7: 0"), std::string::npos) << log.text();
        EXPECT_EQ(linesStartingWith(log.text(), "Squad "), 0u);
        scripttest::eval(L, "log_squads_for_player(0)");
        EXPECT_NE(log.text().find("Squads count for player 0: 4"), std::string::npos) << log.text();
    }
    {
        LogCapture log;
        scripttest::eval(L, "log_map_objects()");
        EXPECT_NE(log.text().find("Current map:"), std::string::npos) << log.text();
        EXPECT_NE(log.text().find("Houses :"), std::string::npos);
        EXPECT_NE(log.text().find("Miscs:"), std::string::npos);
        EXPECT_NE(log.text().find("Trees:"), std::string::npos);
        EXPECT_NE(log.text().find("Trees, textures:"), std::string::npos);
        EXPECT_EQ(linesStartingWith(log.text(), std::string(65, '-')), 4u);
        EXPECT_EQ(log.count("ERROR"), 0u);
    }
    {
        LogCapture log;
        scripttest::eval(L, "_ALERT('a mission maker\\'s note')");
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_NE(log.text().find("a mission maker's note"), std::string::npos);
        // The script manager hands the errors of the scripts it runs to _ALERT.
        b.scripts->doString("this is not Lua");
        EXPECT_EQ(log.count("ERROR"), 2u) << log.text();
    }
    // The console's functions print nothing without a console and accept unknown ids.
    scripttest::check(L, {
                             {"get_unit_info(-5)", "nil"},
                             {"print_name_by_id(123456)", "nil"},
                             {"print_all_units()", "nil"},
                             {"print_squad_units(123456)", "nil"},
                             {"print_squad_flags(123456)", "nil"},
                             {"print_squad_for(100000)", "nil"},
                             {"print_leader_for(-1)", "nil"},
                             {"print_house_no_act()", "nil"},
                             {"kill_crew_unit()", "nil"},
                             {"_ALERT()", "error: bad argument #1 to `_ALERT' (bad argument)"},
                             {"log_squads_for_player('0')", "error: bad argument #1 to `log_squads_for_player'"},
                             {"dbg_send_unit(1, 2, 3, 4, 5)", "error: bad argument #6 to `dbg_send_unit'"},
                         });
}

TEST(DebugScript, TheSelectedUnitIsSentFromAPointToATarget)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    PtrArray all;
    TLUnitManager::getInstance()->getUnits(FILTER_UNITS_SQUADS(), &all);
    ASSERT_GT(all.getCount(), 1);
    TLBaseUnit* unit = all.get<TLBaseUnit>(1);
    const Vector3 other = all.get<TLBaseUnit>(0)->getPosition();
    // Nobody selected: nothing moves.
    scripttest::eval(L, "dbg_send_unit(2000, 0, -2000, 2100, 0, -2100)");
    EXPECT_TRUE(all.get<TLBaseUnit>(0)->getPosition() == other);
    unit->addFlag(UF_SELECTED | UF_HOLD_POSITION);
    scripttest::eval(L, "dbg_send_unit(2000, 0, -2000, 2100, 0, -2100)");
    EXPECT_FALSE(unit->hasFlag(UF_HOLD_POSITION));
    EXPECT_NEAR(unit->getPosition().x, 2000.0f, 1e-3f);
    EXPECT_NEAR(unit->getPosition().z, -2000.0f, 1e-3f);
    EXPECT_TRUE(all.get<TLBaseUnit>(0)->getPosition() == other);
    // Not a tank: the test ray is not cast.
    scripttest::eval(L, "ray_cast_unit()");
}

TEST(DebugScript, TheUnitIdDebugValueIsResetByThatUnitsUpdateOnly)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    PtrArray all;
    TLUnitManager::getInstance()->getUnits(FILTER_UNITS_SQUADS(), &all);
    ASSERT_GT(all.getCount(), 1);
    TLBaseUnit* unit = all.get<TLBaseUnit>(0);
    scripttest::eval(L, "set_unit_id_debug(" + std::to_string(unit->getUnikalNumber()) + ")");
    EXPECT_EQ(unitenv::debugUnitId(), int(unit->getUnikalNumber()));
    all.get<TLBaseUnit>(1)->update();
    EXPECT_EQ(unitenv::debugUnitId(), int(unit->getUnikalNumber())) << "another unit leaves it";
    unit->update();
    EXPECT_EQ(unitenv::debugUnitId(), 0);
    scripttest::eval(L, "set_unit_id_debug(987654)");
    b.play(3);
    EXPECT_EQ(unitenv::debugUnitId(), 987654) << "no such unit: it stays";
    scripttest::eval(L, "set_unit_id_debug(0)");
}

}  // namespace
