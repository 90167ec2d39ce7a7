/** @file DebugScriptTest.cpp The debug and logging script functions against the first map's battle: what reaches the log, what the console calls leave alone, the selected unit's move. */
#include <gtest/gtest.h>

#include "AshfordBattle.h"
#include "ScriptCallTable.h"
#include "app/dev/Console.h"
#include "core/config/CoreCVars.h"
#include "core/text/StringUtils.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitRows.h"
#include "units/infantry/TLManUnit.h"
#include "units/core/UnitEnv.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"

namespace {

using ashfordtest::AshfordBattle;

// Counts the places where the given text occurs, wherever in a line they are: ", playerID:1"
// follows other words on its line and is counted too. Without a match the result is 0.
size_t linesStartingWith(const std::string& text, const std::string& start)
{
    size_t n = 0;
    // The search resumes one character after the last match, so overlapping matches count too.
    // With the ruler of 65 dashes looked for below, one run of 66 dashes would count as two.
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
        // The trailing space keeps the heading "Squads count" out of the count.
        EXPECT_EQ(linesStartingWith(log.text(), "Squad "), 11u);
        // Seven squads of player 1 here and the four of player 0 asked for below make up the
        // eleven.
        EXPECT_EQ(linesStartingWith(log.text(), ", playerID:1"), 7u);
    }
    {
        LogCapture log;
        scripttest::eval(L, "log_squads_for_player(7)");
        EXPECT_NE(log.text().find("Squads count for player 7: 0"), std::string::npos) << log.text();
        // This check has to come before the listing for player 0, which writes its squads into the
        // same capture.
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
        // The doubled backslash reaches Lua as an escaped quote inside a quoted string, so the
        // logged text holds a plain apostrophe.
        scripttest::eval(L, "_ALERT('a mission maker\\'s note')");
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_NE(log.text().find("a mission maker's note"), std::string::npos);
        // The script manager hands the errors of the scripts it runs to _ALERT.
        b.scripts->doString("this is not Lua");
        // The capture still holds the error of the direct call; the script that does not compile
        // adds the second.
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
    // Two units are needed: number 1 is selected and sent, number 0 stays unselected and shows
    // that nobody else is moved.
    ASSERT_GT(all.getCount(), 1);
    TLBaseUnit* unit = all.get<TLBaseUnit>(1);
    // The position is kept as a copy from before the first call, so both later comparisons are
    // against the place where the unit started.
    const Vector3 other = all.get<TLBaseUnit>(0)->getPosition();
    // Nobody selected: nothing moves.
    scripttest::eval(L, "dbg_send_unit(2000, 0, -2000, 2100, 0, -2100)");
    EXPECT_TRUE(all.get<TLBaseUnit>(0)->getPosition() == other);
    // The hold flag is set together with the selection so that the check after the call can show
    // that sending the unit clears it.
    unit->addFlag(UF_SELECTED | UF_HOLD_POSITION);
    scripttest::eval(L, "dbg_send_unit(2000, 0, -2000, 2100, 0, -2100)");
    EXPECT_FALSE(unit->hasFlag(UF_HOLD_POSITION));
    // The unit stands at the first point, x 2000 and z -2000, not at the target of 2100 and -2100:
    // the call puts it there at once, and no game step has run to walk it further. The height is
    // not checked.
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
    // The other unit has to be updated first: once the unit with the set id has been updated the
    // value is 0, and nothing would be left to show that a different unit keeps it.
    all.get<TLBaseUnit>(1)->update();
    EXPECT_EQ(unitenv::debugUnitId(), int(unit->getUnikalNumber())) << "another unit leaves it";
    unit->update();
    EXPECT_EQ(unitenv::debugUnitId(), 0);
    scripttest::eval(L, "set_unit_id_debug(987654)");
    b.play(3);
    EXPECT_EQ(unitenv::debugUnitId(), 987654) << "no such unit: it stays";
    // The value is read through a free function and not from the battle, so it is put back to 0
    // here instead of being left at 987654.
    scripttest::eval(L, "set_unit_id_debug(0)");
}

}  // namespace

namespace {

TEST(DebugScript, TheSquadsUnitsAreListedWithEachSoldiersStateMoraleAndHouse)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    const leveltest::VariableScope shown(cvars::showConsole, "true");
    // A console that already exists is used as it is; the flag remembers whether this test made
    // one, so that no other console is destroyed at the end.
    const bool made = !GetConsole() && CreateConsole(false);
    ASSERT_TRUE(GetConsole());
    // The console may hold earlier output; its length now marks where the listing will begin.
    const size_t before = GetConsole()->outputList().size();
    // The map's riflemen are bare units here: a soldier of the test's own joins the first squad for the listing.
    TLUnitManager* units = TLUnitManager::getInstance();
    ASSERT_TRUE(units && units->getSquadCount() > 0);
    const CHouseManager* houses = CHouseManager::getInstance();
    ASSERT_TRUE(houses && !houses->getHouses().empty());
    CHouse* house = houses->getHouses().front();
    // The test keeps ownership and the squad is handed a plain pointer, so the soldier must be out
    // of the squad again before this pointer's scope ends.
    auto owned = std::make_unique<TLManUnit>();
    TLManUnit* man = owned.get();
    man->setName("listed_man");
    // The squads are full: the soldier takes the place of the first squad's last man while it is listed.
    TLBaseSquad* squad = units->getSquad(0);
    ASSERT_GT(squad->getUnitCount(), 1);
    TLBaseUnit* stepsAside = squad->getUnit(squad->getUnitCount() - 1);
    squad->removeUnit(stepsAside);
    squad->addUnit(man);
    man->setHouseField(house);
    scripttest::eval(L, "print_squad_units(" + std::to_string(squad->getUnikalNumber()) + ")");
    // The borrowed state is undone before the first check of the output, since a failing ASSERT
    // leaves the test at once and would skip whatever follows it.
    man->setHouseField(nullptr);
    squad->removeUnit(man);
    squad->addUnit(stepsAside);
    // The lines are copied because the console may be destroyed on the next line.
    const std::vector<std::wstring> all = GetConsole()->outputList().lines();
    if (made) DestroyConsole();
    const std::vector<std::wstring> lines(all.begin() + long(before), all.end());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"Squad " + StringToWString(squad->getName()));
    std::wstring line;
    // The name is looked for between a colon with a space and a comma, so a longer name that
    // merely contains it does not match. The line stays empty if the soldier was not listed.
    for (const std::wstring& l : lines)
        if (l.find(L": " + StringToWString(man->getName()) + L",") != std::wstring::npos) line = l;
    std::string listing;
    for (const std::wstring& l : lines) listing += WStringToString(l) + "\n";
    ASSERT_FALSE(line.empty()) << listing;
    // The bare units of the squad are no soldiers: their lines tell no stance.
    EXPECT_EQ(lines[1].find(L"state:"), lines[1] == line ? lines[1].find(L"state:") : std::wstring::npos);
    // The expected word comes from the enum table for the state the soldier has now, so the check
    // does not depend on which stance a new soldier starts in.
    const std::wstring state = StringToWString(unitrow::enumName("UnitState", man->getUnitState()));
    EXPECT_NE(line.find(L", alive; state: " + state + L" morale: = Normal; "), std::wstring::npos) << WStringToString(line);
    EXPECT_NE(line.find(L" house: " + StringToWString(house->getTypeName()) + L"; position: = V3{"), std::wstring::npos)
        << WStringToString(line);
}

}  // namespace
