/** @file ScriptLibraryTest.cpp The mission script functions called from Lua against the first map's battle: results, "not found" answers and argument errors. */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <set>

#include "AshfordBattle.h"
#include "core/config/CVar.h"
#include "engine/factory/EnumTables.h"
#include "tacticai/formations/TLFormation.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/script/MissionLibrary.h"
#include "units/artillery/TLArtilleryUnit.h"
#include "units/nations/CNationsManager.h"
#include "units/vehicles/TLTankUnit.h"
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
    // The height is kept so the stack ends as it began on every path, whether the call left a
    // result, a load error or a run error on it.
    const int top = lua_gettop(L);
    const std::string chunk = "return " + expression;
    std::string out;
    // Both calls leave their message on top of the stack when they fail, so one branch serves a
    // syntax error and a run error, and a chunk that failed to load is not run. Asking for exactly
    // one result makes Lua fill in nil when the function returns nothing, which is why calls that
    // only act read as "nil".
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        // An error value that is neither string nor number has no text and gives a null pointer
        // here, which must not reach std::string.
        out = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    } else if (lua_isboolean(L, -1)) {
        // Booleans and nil need their own branches because lua_tostring gives null for both.
        out = lua_toboolean(L, -1) ? "true" : "false";
    } else if (lua_isnil(L, -1)) {
        out = "nil";
    } else {
        out = lua_tostring(L, -1);
    }
    // Only after the text has been copied into `out`: the pointer from lua_tostring holds good
    // only while its value is on the stack.
    lua_settop(L, top);
    return out;
}

// Holds bare pointers, so the texts must outlive the checkCalls call. Named strings do, and so
// does a temporary built inside the braced list, since it lives until the whole call statement
// ends.
struct ScriptCall {
    const char* expression;
    const char* expected;  ///< the result's text, or the start of the error text after "error: "
};

// Compares only as many characters as `expected` has, so an error can be given without its tail:
// "error: bad argument #1 to `kill_unit'" also accepts a text that goes on with " (bad argument)".
// The same holds for results, and an empty `expected` accepts anything; compare evalScript's text
// directly where the whole of it matters.
void checkCalls(lua_State* L, std::initializer_list<ScriptCall> calls)
{
    for (const ScriptCall& c : calls) {
        const std::string got = evalScript(L, c.expression);
        // substr stops at the end of a shorter text, so a result shorter than `expected` is a
        // plain mismatch and does not throw.
        EXPECT_EQ(got.substr(0, std::strlen(c.expected)), c.expected) << c.expression << " gave " << got;
    }
}

/// The first rifle squad of the player in the unit manager's list (the map's guns and tanks are passed over).
TLBaseSquad* firstSquadOf(int player)
{
    // Dead squads are left out, so the squad returned can still be ordered, moved and counted by
    // the caller.
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, false);
    filter.noFlags = UF_DEAD;
    PtrArray squads;
    const int count = TLUnitManager::getInstance()->getSquads(filter, &squads);
    // rfind with position 0 can match only at the very start, which makes it a prefix test:
    // "rifleman_a" passes, "old_rifleman" does not.
    for (int i = 0; i < count; ++i)
        if (squads.get<TLBaseSquad>(i)->getTemplateName().rfind("rifleman", 0) == 0) return squads.get<TLBaseSquad>(i);
    // Reached when the player has no living squad of that template family; callers that
    // dereference the result at once rely on the map having one.
    return nullptr;
}

// Checks the counting and finding functions first with good arguments, then with wrong kinds and
// missing ones, and last makes sure that the refused kill calls had no effect.
TEST(ScriptLibrary, UnitAndSquadFunctionsCountFindAndRefuseBadArguments)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    TLBaseSquad* squad = firstSquadOf(0);
    ASSERT_TRUE(squad);
    // Scripts name a squad by this number, the same one create_squad returns, so it is pasted into
    // the expressions as text.
    const std::string id = std::to_string(squad->getUnikalNumber());
    const std::string units = std::to_string(squad->getUnitCount());
    const std::string aliveCall = "get_alive_units_in_squad(" + id + ")";
    // Appending ".9" turns a number such as 12 into 12.9. The count must stay that of squad 12,
    // which shows the argument is cut to a whole number and not rounded up to 13.
    const std::string aliveCallFraction = "get_alive_units_in_squad(" + id + ".9)";
    // The first counts fit together: 4 squads of player 0 and 7 of player 1 give the 11 for -1.
    // Unknown players, squads and templates answer 0 or -1 without an error. Argument kinds are
    // strict: '0' is refused although plain Lua would convert it to a number, and a number does
    // not stand in for a boolean, as the second argument of kill_squad shows. Surplus arguments
    // are ignored.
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
    // The same count the script gave for player 0, taken here straight from the level's unit
    // manager.
    EXPECT_EQ(all, 4);
    const Vector3 at = squad->getUnit(0)->getPosition();
    char near[160], far[160];
    // The centre is the squad's own x and z, and a radius of 100000 takes in the whole map, so the
    // count has to equal the call with all zeros, which sets no limit on the place.
    std::snprintf(near, sizeof near, "get_units_count(0, %.3f, %.3f, 100000, '')", at.x, at.z);
    // The centre is moved 100000 along z while the radius is only 50, so none of the map's units
    // can lie inside.
    std::snprintf(far, sizeof far, "get_units_count(0, %.3f, %.3f, 50, '')", at.x, at.z - 100000.0f);
    EXPECT_EQ(evalScript(L, near), evalScript(L, "get_units_count(0, 0, 0, 0, '')"));
    EXPECT_EQ(evalScript(L, far), "0");
    // Without this the equality of the two whole-map counts would also hold if both were "0".
    EXPECT_NE(evalScript(L, "get_units_count(0, 0, 0, 0, '')"), "0");
}

// Follows one squad through its life: made in group 77, turned, moved, flagged, handed to the
// other player and back, regrouped as 78 and killed. The steps build on each other, so the counts
// expected later depend on the earlier calls.
TEST(ScriptLibrary, AScriptMakesASquadGroupsItAndKillsIt)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    TLBaseSquad* model = firstSquadOf(0);
    ASSERT_TRUE(model);
    // The second argument is the mission group, by which the later group calls find the squad. The
    // result is the new squad's number as text, or "-1" when nothing was made.
    const std::string made = evalScript(L, "create_squad(0, 77, '" + model->getTemplateName() + "', 100, 0, -100)");
    ASSERT_NE(made, "-1") << made;
    // The check for "-1" has to come first: stoul accepts a minus sign and would turn it into a
    // huge number without throwing.
    TLBaseSquad* squad = TLUnitManager::getInstance()->getSquadById(uint32_t(std::stoul(made)));
    ASSERT_TRUE(squad);
    const std::string n = std::to_string(squad->getUnitCount());
    EXPECT_EQ(squad->getPlayerId(), 0);
    // The new squad raises player 0 from 4 squads to 5. Unit positions in a group run from 0 to n
    // - 1, so -1 and n are the two nearest values outside and both answer -1.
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
    // Position 0 must be the squad's first unit, as the group holds no other squad.
    EXPECT_EQ(evalScript(L, "get_unit_in_group(77, 0)"), std::to_string(squad->getUnit(0)->getUnikalNumber()));
    // The last squad made is the one set_q_last_unit turns; a template that fails leaves it so.
    EXPECT_EQ(evalScript(L, "create_squad(0, 9, 'no such template', 0, 0, 0)"), "-1");
    // The second of the four numbers ends up in the y part of the unit's rotation. Since the squad
    // made first is the one that turns, the failed create_squad just before has not replaced the
    // remembered squad.
    evalScript(L, "set_q_last_unit(0, 1, 0, 0)");
    EXPECT_NEAR(squad->getUnit(0)->getRotation().y, 1.0f, 1e-5f);
    // Turned to face a point east of it, then put together on the ground at a point.
    TLBaseUnit* unit = squad->getUnit(0);
    char turn[160];
    // The point lies 50 further along x at the same z, so the direction to it is (50, 0), which at
    // unit length is (1, 0); these are the x and z of `facing` expected below.
    std::snprintf(turn, sizeof turn, "set_squad_dir(%s, %.3f, %.3f)", made.c_str(), unit->getPosition().x + 50.0f, unit->getPosition().z);
    evalScript(L, turn);
    Vector3 position, facing;
    unit->getPositionAndDirection(position, 0.0f, &facing);
    EXPECT_NEAR(facing.x, 1.0f, 1e-3f);
    EXPECT_NEAR(facing.z, 0.0f, 1e-3f);
    // The squad's first unit is placed on the point itself, so its position can be compared
    // directly with the arguments.
    evalScript(L, "set_squad_pos(" + made + ", 120, -130)");
    EXPECT_NEAR(unit->getPosition().x, 120.0f, 1e-3f);
    EXPECT_NEAR(unit->getPosition().z, -130.0f, 1e-3f);
    // The full error text is compared here, including the tail that the prefix checks leave out.
    EXPECT_EQ(evalScript(L, "set_squad_pos(" + made + ", 120)"), "error: bad argument #3 to `set_squad_pos' (bad argument)");
    // Hold position and god mode reach the group's units only.
    const bool modelHolds = model->getUnit(0)->hasFlag(UF_HOLD_POSITION);
    evalScript(L, "set_group_hold_pos(77, true)");
    evalScript(L, "set_god_mode_for_unit(77, true)");
    EXPECT_TRUE(squad->getUnit(0)->hasFlag(UF_HOLD_POSITION));
    EXPECT_TRUE(squad->getUnit(0)->isGodMode());
    // Compared with the value read before the call and not with false, because the map may already
    // have set this flag on the squad.
    EXPECT_EQ(model->getUnit(0)->hasFlag(UF_HOLD_POSITION), modelHolds);
    EXPECT_FALSE(model->getUnit(0)->isGodMode());
    // No driven tank: no distance.
    EXPECT_EQ(evalScript(L, "get_dist_from_player(77)"), "0");
    evalScript(L, "set_group_no_attack(77, true)");
    EXPECT_TRUE(squad->getNoAutoAttack());
    // Handing the group over moves it in the squad counts as well: player 1 goes from 7 to 8. It
    // is given back afterwards so that the last count of player 0 can be followed.
    evalScript(L, "set_group_player_id(77, 1)");
    EXPECT_EQ(squad->getPlayerId(), 1);
    EXPECT_EQ(evalScript(L, "get_squads_count(1)"), "8");
    evalScript(L, "set_group_player_id(77, 0)");
    evalScript(L, "change_group_id(77, 78)");
    EXPECT_EQ(evalScript(L, "get_units_count_by_group(78, false)"), n);
    // The units are dead but not gone: the second argument of get_units_count_by_group chooses
    // between the living (false) and the dead (true), so n units move from one count to the other.
    evalScript(L, "kill_unit_group(78, true)");
    EXPECT_EQ(evalScript(L, "get_units_count_by_group(78, false)"), "0");
    EXPECT_EQ(evalScript(L, "get_units_count_by_group(78, true)"), n);
    // A squad with no living unit is no longer counted, which brings player 0 from 5 back to 4.
    EXPECT_EQ(evalScript(L, "get_squads_count(0)"), "4");
}

TEST(ScriptLibrary, ScriptInstructionsGoOnTheUnitsScriptQueuesAndTheSupportTypesAreNumbers)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    // The support types are Lua globals holding numbers, so the bare name is a complete
    // expression. In q_cmd_group(3.5) the fraction is accepted as the first argument, and the
    // error is about the missing second one.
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
    // Started just before the call, so the single warning counted below can only come from it.
    LogCapture log;
    // Kind 99 is not known: it gives one warning and puts nothing on the unit's queue. This has to
    // run before the valid order, because afterwards the queue does hold a script command.
    evalScript(L, "q_cmd_squad(99, " + id + ", '0 0 0')");
    EXPECT_EQ(log.count("WARNING"), 1u) << log.text();
    EXPECT_FALSE(unit->getSecondQueue()->findCommandInTree("AICScriptCommand", false));
    // Kind 3 takes its place as three numbers in one string; the command goes on the unit's second
    // queue, where the check below looks for it.
    evalScript(L, "q_cmd_squad(3, " + id + ", '10 0 -10')");
    EXPECT_TRUE(unit->getSecondQueue()->findCommandInTree("AICScriptCommand", false));
    // A group's instruction reaches every unit of the group.
    evalScript(L, "create_squad(0, 55, '" + firstSquadOf(0)->getTemplateName() + "', 50, 0, -50)");
    evalScript(L, "q_cmd_group(3, 55, '60 0 -60')");
    // No player is set here: the units are picked by mission group alone, and 55 is the group
    // given to the squad just made.
    FILTER_UNITS_SQUADS group;
    group.missionGroup = 55;
    PtrArray units;
    // An empty group would let the loop below pass without checking anything.
    ASSERT_GT(TLUnitManager::getInstance()->getUnits(group, &units), 0);
    for (int i = 0; i < units.getCount(); ++i)
        EXPECT_TRUE(units.get<TLBaseUnit>(i)->getSecondQueue()->findCommandInTree("AICScriptCommand", false)) << i;
    // A name that is no unit type kills every unit.
    evalScript(L, "kill_unit_type('no such type')");
    // Both players are down to nothing, so a test can do nothing more with its units after such a
    // call; that is why it stands last.
    EXPECT_EQ(evalScript(L, "get_units_count(0, 0, 0, 0, '')"), "0");
    EXPECT_EQ(evalScript(L, "get_units_count(1, 0, 0, 0, '')"), "0");
}

/// The squads of the player that carry the flag (living ones).
int squadsWithFlag(int player, unsigned flag)
{
    // The same choice as in firstSquadOf, one player's squads without the dead ones, but with no
    // test of the template name.
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, false);
    filter.noFlags = UF_DEAD;
    PtrArray squads;
    TLUnitManager::getInstance()->getSquads(filter, &squads);
    int n = 0;
    for (int i = 0; i < squads.getCount(); ++i) n += squads.get<TLBaseSquad>(i)->hasFlag(flag) ? 1 : 0;
    return n;
}

void clearSquadFlag(unsigned flag)
{
    // The filter is left as constructed, naming no player, so the flag is cleared for both sides
    // at once.
    PtrArray squads;
    TLUnitManager::getInstance()->getSquads(FILTER_UNITS_SQUADS(), &squads);
    for (int i = 0; i < squads.getCount(); ++i) squads.get<TLBaseSquad>(i)->setFlag(flag, false);
}

/// A selection of fixed squads.
struct FixedSelection : PlayerSelectionPart {
    // Squad numbers as getUnikalNumber gives them, not positions in a list.
    std::vector<uint32_t> squads;
    explicit FixedSelection(std::vector<uint32_t> ids) : squads(std::move(ids)) {}
    // Replaces what the caller had in `out`; nothing is appended.
    void selectedSquads(std::vector<uint32_t>& out) const override { out = squads; }
};

TEST(ScriptLibrary, SquadOrdersFromScriptsReachTheSquadsTheyName)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    // The refused calls come first, each naming the position of the first argument that does not
    // fit. The others show that an empty selection, an unknown number or a player who is not there
    // is passed over quietly and gives nil, not an error.
    checkCalls(L, {
                      {"set_command_squads(1, '0 0 0', '', '100 100', 0)", "error: bad argument #6 to `set_command_squads'"},
                      {"set_command_squads(1, '0 0 0', '', {}, 0, true)", "error: bad argument #4 to `set_command_squads'"},
                      {"send_selected_to(1, 2)", "error: bad argument #3 to `send_selected_to'"},
                      {"set_new_formations(1)", "error: bad argument #1 to `set_new_formations'"},
                      {"change_units_morale(0, 'x')", "error: bad argument #2 to `change_units_morale'"},
                      {"set_soldier_trench()", "error: bad argument #1 to `set_soldier_trench'"},
                      {"set_squad_script_speed_control(1)", "error: bad argument #2 to `set_squad_script_speed_control'"},
                      // Nothing selected: nothing to send, split or detach.
                      {"send_selected_to(1, 2, 3)", "nil"},
                      {"detach_crew()", "nil"},
                      {"splitFormations()", "nil"},
                      {"set_soldier_trench(12345)", "nil"},
                      {"change_units_morale(9, 50)", "nil"},
                  });
    // The orders of set_command_squads are the player's own: their squads carry the user-target flag.
    struct Case {
        const char* call;
        // How many living squads of player 1 and of player 0 must carry the user-target flag after
        // the call. Both are checked in each case, so an order that reaches the wrong side shows
        // up.
        int ordered1, ordered0;
        size_t warnings;
    } cases[] = {
        {"set_command_squads(1, '0 0', '', '100 100', 0, false)", 0, 0, 1},   // an area of two numbers
        {"set_command_squads(1, '0 0 0', '', '100', 0, false)", 0, 0, 1},     // a target of one
        {"set_command_squads(1, '0 0 0', '', '100 100', 3, false)", 0, 0, 0}, // kind 3 orders only guns
        {"set_command_squads(1, '0 0 0', '', '100 100', 3, true)", 0, 0, 0},  // and player 1 has none
        {"set_command_squads(1, '0 0 0', 'no such type', '100 100', 0, false)", 0, 0, 0},
        {"set_command_squads(1, '0   0  0', '', '100  -100', 1, false)", 7, 0, 0},  // runs of blanks
        {"set_command_squads(0, '0 0 0', '', '100 100', 0, true)", 0, 3, 0},
        {"set_command_squads(1, '0 100000 5', '', '100 100', 0, false)", 0, 0, 0},  // an area far off the map
    };
    // The flag is cleared and the log started anew on each pass, so one case's squads and warnings
    // are not counted in the next. A text with too few numbers warns and orders nobody, while an
    // unknown type or an empty area orders nobody without a warning. The area '0 0 0' sets no
    // limit: it reaches all 7 squads of player 1.
    for (const Case& c : cases) {
        clearSquadFlag(UF_USER_TARGET);
        LogCapture log;
        evalScript(L, c.call);
        EXPECT_EQ(squadsWithFlag(1, UF_USER_TARGET), c.ordered1) << c.call;
        EXPECT_EQ(squadsWithFlag(0, UF_USER_TARGET), c.ordered0) << c.call;
        EXPECT_EQ(log.count("WARNING"), c.warnings) << c.call << log.text();
    }
    // send_selected_to gives the first selected squad of the first player a plain point order.
    TLBaseSquad* squad = firstSquadOf(0);
    TLBaseSquad* second = TLUnitManager::getInstance()->getSquad(1);
    const std::vector<uint32_t> selected = {squad->getUnikalNumber(), second->getUnikalNumber()};
    // The makers are shared by all players and outlive this test, so the old one is kept to be put
    // back.
    auto previous = TLPlayer::partMakers().selection;
    // The lambda holds `selected` by reference, but each part it makes gets its own copy of the
    // numbers.
    TLPlayer::partMakers().selection = [&selected](TLPlayer&) { return std::make_unique<FixedSelection>(selected); };
    // The player's parts are built from the makers here, so the replacement has to be in place
    // before this call and may be taken out right after it.
    b.level->getTLPlayer(0)->createPlayerObjects(false);
    TLPlayer::partMakers().selection = previous;
    clearSquadFlag(UF_USER_TARGET);
    // Both squads are given the flag by hand. The point order takes it off the squad it reaches,
    // so the one that keeps it is the one that got no order.
    squad->setFlag(UF_USER_TARGET, true);
    second->setFlag(UF_USER_TARGET, true);
    evalScript(L, "send_selected_to(100, 0, -100)");
    EXPECT_FALSE(squad->hasFlag(UF_USER_TARGET));
    EXPECT_TRUE(second->hasFlag(UF_USER_TARGET));
    // The formation switch.
    evalScript(L, "set_new_formations(true)");
    EXPECT_TRUE(TLFormation::isNewFormations());
    // The switch is a static setting and not part of the battle, so it would last beyond this
    // test; the final call leaves it off.
    evalScript(L, "set_new_formations(false)");
    EXPECT_FALSE(TLFormation::isNewFormations());
}

// Each setting is called for a tank and a gun, and in places a rifle squad, and the test reads
// back which units took it. The tank and the gun get mission groups of their own, 61 and 62, so a
// group call can be aimed at one of them.
TEST(ScriptLibrary, VehicleAndGunSettingsReachOnlyTheirKindOfUnit)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    const std::string tank = evalScript(L, "create_squad(0, 61, 'tank_medium', 100, 0, -100)");
    const std::string gun = evalScript(L, "create_squad(0, 62, 'fieldgun', 140, 0, -100)");
    ASSERT_NE(tank, "-1");
    ASSERT_NE(gun, "-1");
    TLBaseSquad* tankSquad = TLUnitManager::getInstance()->getSquadById(uint32_t(std::stoul(tank)));
    TLBaseSquad* gunSquad = TLUnitManager::getInstance()->getSquadById(uint32_t(std::stoul(gun)));
    // The casts give null if a template makes another class of unit; the assertion below stops the
    // test before either pointer is used.
    auto* tankUnit = dynamic_cast<TLTankUnit*>(tankSquad->getUnit(0));
    auto* gunUnit = dynamic_cast<TLArtilleryUnit*>(gunSquad->getUnit(0));
    ASSERT_TRUE(tankUnit && gunUnit);
    TLBaseUnit* rifleman = firstSquadOf(0)->getUnit(0);
    const std::string rifles = std::to_string(firstSquadOf(0)->getUnikalNumber());
    // This function goes by squad number, not by mission group. All three kinds of squad are
    // called with true, and only the tank may take it.
    evalScript(L, "set_squad_script_speed_control(" + tank + ", true)");
    evalScript(L, "set_squad_script_speed_control(" + gun + ", true)");
    evalScript(L, "set_squad_script_speed_control(" + rifles + ", true)");
    EXPECT_TRUE(tankUnit->getScriptSpeedControl());
    EXPECT_FALSE(gunUnit->getScriptSpeedControl());
    EXPECT_FALSE(rifleman->getScriptSpeedControl());
    // Fuel goes to tanks only; the forced speed and no-attack-me to every unit of the group.
    evalScript(L, "set_unit_fuel(61, 0.25)");
    // The call for the gun's group is made as well, though only the tank has a fuel value to read
    // back. The values 0.25 and 3.5 are exact in binary, so no rounding enters the comparisons.
    evalScript(L, "set_unit_fuel(62, 0.25)");
    EXPECT_FLOAT_EQ(tankUnit->getFuel(), 0.25f);
    evalScript(L, "set_forced_max_speed(62, 3.5)");
    EXPECT_FLOAT_EQ(gunUnit->getSpeedOverride(), 3.5f);
    // The tank is in group 61 and must still have the 0 it started with after the call for group
    // 62.
    EXPECT_FLOAT_EQ(tankUnit->getSpeedOverride(), 0.0f);
    evalScript(L, "set_group_no_attack_me(61, true)");
    EXPECT_TRUE(tankUnit->isNotToBeAttacked());
    EXPECT_FALSE(gunUnit->isNotToBeAttacked());
    // The crew hides with the gun: both flags together, on guns only.
    evalScript(L, "set_crew_invisible(62, true)");
    evalScript(L, "set_crew_invisible(61, true)");
    EXPECT_TRUE(gunUnit->hasFlag(UF_ROOT_ONLY) && gunUnit->hasFlag(UF_IN_HOUSE_NO_ACT));
    EXPECT_FALSE(tankUnit->hasFlag(UF_IN_HOUSE_NO_ACT));
    // Switching back must clear both flags; one left behind would keep the gun or its crew half
    // hidden.
    evalScript(L, "set_crew_invisible(62, false)");
    EXPECT_FALSE(gunUnit->hasFlag(UF_ROOT_ONLY) || gunUnit->hasFlag(UF_IN_HOUSE_NO_ACT));
    // A boolean argument must be a real boolean: 0, which counts as true in Lua, and nil, which
    // counts as false, are both refused.
    checkCalls(L, {
                      {"set_unit_fuel(61)", "error: bad argument #2 to `set_unit_fuel'"},
                      {"set_crew_invisible(62, 0)", "error: bad argument #2 to `set_crew_invisible'"},
                      {"set_forced_max_speed('62', 1)", "error: bad argument #1 to `set_forced_max_speed'"},
                      {"set_group_no_attack_me(61, nil)", "error: bad argument #2 to `set_group_no_attack_me'"},
                  });
    // With the selected unit a tank, detach_crew leaves it alone; with the gun selected its crew
    // forms a squad of its own.
    const int squadsBefore = std::stoi(evalScript(L, "get_squads_count(0)"));
    // The unit is selected by setting its flag directly. It is cleared again before the gun is
    // selected, so each detach_crew call meets only one selected unit.
    tankUnit->setFlag(UF_SELECTED, true);
    evalScript(L, "detach_crew()");
    EXPECT_EQ(std::stoi(evalScript(L, "get_squads_count(0)")), squadsBefore);
    tankUnit->setFlag(UF_SELECTED, false);
    // Whether a crew exists depends on the template, so the test looks for a soldier among the
    // gun's sub-units and expects one more squad only if it finds one.
    bool crewed = false;
    for (TLBaseUnit* sub : gunUnit->getSubUnits()) crewed |= sub->getUnitType() == UnitType::soldier;
    gunUnit->setFlag(UF_SELECTED, true);
    evalScript(L, "detach_crew()");
    EXPECT_EQ(std::stoi(evalScript(L, "get_squads_count(0)")), squadsBefore + (crewed ? 1 : 0));
}

/// Two zones and two paths for the zone and path functions.
struct FixtureEntities : LevelEntitiesPart {
    // Public and filled after installation, because the tests need the positions of units made
    // later to place their zones and paths.
    std::vector<MissionZone> zones;
    std::vector<MissionPath> paths;
    // Finds by part of the name and returns copies in list order: "zone1" finds both "zone1" and
    // "zone10", and an empty text finds every zone.
    std::vector<MissionZone> zonesByName(const std::string& part) const override
    {
        std::vector<MissionZone> out;
        for (const MissionZone& z : zones)
            if (z.name.find(part) != std::string::npos) out.push_back(z);
        return out;
    }
    // The same partial match for paths, unlike pathByName, which wants the whole name.
    std::vector<MissionPath> pathsByName(const std::string& part) const override
    {
        std::vector<MissionPath> out;
        for (const MissionPath& p : paths)
            if (p.name.find(part) != std::string::npos) out.push_back(p);
        return out;
    }
    bool pathByName(const std::string& name, MissionPath& out) const override
    {
        // Takes the first path whose name is equal. The comma expression copies it into `out` and
        // then returns true; when none fits, `out` is left untouched.
        for (const MissionPath& p : paths)
            if (p.name == name) return out = p, true;
        return false;
    }
};

/// The level's mission entities replaced by the fixture's own.
FixtureEntities& installEntities(CTacticLevel& level)
{
    auto entities = std::make_unique<FixtureEntities>();
    // Taken before the pointer is moved away. Moving it does not move the object, so the reference
    // stays good for as long as the level keeps these entities.
    FixtureEntities& made = *entities;
    level.getParts().entities = std::move(entities);
    return made;
}

/// The support calls a script made, as "type x z" lines.
struct RecordingSupport : PlayerSupportPart {
    // Points to the test's own vector, so the record can be read without access to the part, which
    // belongs to the player.
    std::vector<std::string>* calls;
    explicit RecordingSupport(std::vector<std::string>* out) : calls(out) {}
    // Rounds x and z to whole numbers and leaves the height out: (10, 0, -20) becomes "10 -20".
    static std::string at(const Vector3& p) { return std::to_string(int(std::lround(p.x))) + " " + std::to_string(int(std::lround(p.z))); }
    int callSupport(int type, const Vector3& point, bool scripted) override
    {
        calls->push_back("call " + std::to_string(type) + " " + at(point) + (scripted ? " scripted" : ""));
        return 0;
    }
    void setSupportSign(const Vector3& point, bool keep) override { calls->push_back("sign " + at(point) + (keep ? " keep" : "")); }
    void addSupportSquads(const std::string& name, int n) override { calls->push_back("add " + name + " " + std::to_string(n)); }
    // The only record with the height in it, added as the last number. An empty name leaves two
    // blanks after "send".
    int callSupportWithSquad(const std::string& name, const Vector3& point) override
    {
        calls->push_back("send " + name + " " + at(point) + " " + std::to_string(int(point.y)));
        return 0;
    }
};

// Places a group in overlapping zones to test counting and removal, then uses a driven tank to
// test which units are sent to a path.
TEST(ScriptLibrary, ZoneFunctionsCountAndRemoveTheGroupsUnitsInEveryMatchingZone)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    FixtureEntities& entities = installEntities(*b.level);
    const std::string made = evalScript(L, "create_squad(0, 71, '" + firstSquadOf(0)->getTemplateName() + "', 300, 0, -300)");
    ASSERT_NE(made, "-1");
    TLBaseSquad* squad = TLUnitManager::getInstance()->getSquadById(uint32_t(std::stoul(made)));
    // Puts the squad together on the point where the zones are laid, so that all its units fit
    // into the smaller radius of 5.
    evalScript(L, "set_squad_pos(" + made + ", 300, -300)");
    const Vector3 at = squad->getUnit(0)->getPosition();
    const std::string n = std::to_string(squad->getUnitCount());
    // A unit is counted once for each zone it stands in, so two matching zones holding the whole
    // squad give twice its size: 5 units would count as 10.
    const std::string twice = std::to_string(2 * squad->getUnitCount());
    // "zone1" also names "zone10"; both hold the squad. "far" holds nothing.
    entities.zones = {{"zone1", at, 5.0f}, {"zone10", at, 8.0f}, {"far", at + Vector3(5000.0f, 0.0f, 0.0f), 10.0f}};
    checkCalls(L, {
                      {"get_units_count_by_zone(71, 'zone10')", n.c_str()},
                      {"get_units_count_by_zone(71, 'zone1')", twice.c_str()},
                      {"get_units_count_by_zone(71, 'far')", "0"},
                      {"get_units_count_by_zone(70, 'zone1')", "0"},
                      {"get_units_count_by_zone(71, 'nowhere')", "0"},
                      {"get_units_count_by_zone(71)", "error: bad argument #2 to `get_units_count_by_zone'"},
                      {"remove_units_in_zone(71, 'far')", "0"},
                      {"move_units_outside_map('zone1', 71, 5, 0)", "error: bad argument #5 to `move_units_outside_map'"},
                  });
    // Removal counts the first zone's units; in the second they are dead already.
    EXPECT_EQ(evalScript(L, "remove_units_in_zone(71, 'zone1')"), n);
    EXPECT_EQ(evalScript(L, "get_units_count_by_group(71, false)"), "0");
    // Removed units are killed, not erased: they are still found when the dead are asked for.
    EXPECT_EQ(evalScript(L, "get_units_count_by_group(71, true)"), n);
    // Without a driven tank the path function changes nothing.
    entities.paths = {{"road", {at, at + Vector3(10.0f, 0.0f, 0.0f)}}};
    evalScript(L, "q_cmd_group(3, 71, '1 0 -1')");
    evalScript(L, "move_near_point_from_path(71, 'road', 0)");
    EXPECT_TRUE(squad->getUnit(0)->getSecondQueue()->findCommandInTree("AICScriptCommand", false));
    // With a driven tank: a group far from it goes to the path's point nearest the tank, one
    // closer to the tank than that point stays. Driving a tank changes the camera's limits.
    leveltest::VariableScope cameraLimits{tlvars::tl_camLimit, tlvars::tl_camLimit->getValueText()};
    const std::string tank = evalScript(L, "create_squad(0, 72, 'tank_medium', 600, 0, -600)");
    ASSERT_NE(tank, "-1");
    TLBaseUnit* driven = TLUnitManager::getInstance()->getSquadById(uint32_t(std::stoul(tank)))->getUnit(0);
    // The level is told the unit's number and asked for it again, since the distance and path
    // checks below mean nothing unless the tank is really being driven.
    b.level->setDirectControlUnit(driven->getUnikalNumber());
    ASSERT_EQ(b.level->getDirectControlUnit(), driven->getUnikalNumber());
    const Vector3 d = driven->getPosition();
    // The points lie 400, 30 and 300 from the tank. The nearest is in the middle, so taking simply
    // the first or the last point would be a different answer.
    entities.paths = {{"lane", {d + Vector3(400.0f, 0.0f, 0.0f), d + Vector3(30.0f, 0.0f, 0.0f), d + Vector3(300.0f, 0.0f, 0.0f)}}};
    const std::string tpl = firstSquadOf(0)->getTemplateName();
    // Both squads go into group 73, so a single call has to decide differently for two members of
    // the same group.
    const std::string farOff = evalScript(L, "create_squad(0, 73, '" + tpl + "', 200, 0, -200)");
    const std::string near = evalScript(L, "create_squad(0, 73, '" + tpl + "', 0, 0, 0)");
    ASSERT_NE(farOff, "-1");
    ASSERT_NE(near, "-1");
    TLBaseUnit* walker = TLUnitManager::getInstance()->getSquadById(uint32_t(std::stoul(farOff)))->getUnit(0);
    TLBaseUnit* stayer = TLUnitManager::getInstance()->getSquadById(uint32_t(std::stoul(near)))->getUnit(0);
    // The walker stands 300 from the tank, further than the path's nearest point at 30, and must
    // be sent. The stayer stands 20 away, closer than that point, and must be left alone.
    walker->setPosition(d + Vector3(-300.0f, 0.0f, 0.0f));
    stayer->setPosition(d + Vector3(-20.0f, 0.0f, 0.0f));
    // Has to come before the call with the full name: once the walker has its command, a wrong
    // match on 'lan' could no longer be seen.
    evalScript(L, "move_near_point_from_path(73, 'lan', 0)");  // a path needs its exact name
    EXPECT_FALSE(walker->getSecondQueue()->findCommandInTree("AICScriptCommand", false));
    evalScript(L, "move_near_point_from_path(73, 'lane', 0)");
    EXPECT_TRUE(walker->getSecondQueue()->findCommandInTree("AICScriptCommand", false));
    EXPECT_FALSE(stayer->getSecondQueue()->findCommandInTree("AICScriptCommand", false));
    // The distance to the driven tank is the group's first unit's.
    const float apart = std::stof(evalScript(L, "get_dist_from_player(72)"));
    // Group 72 holds the driven tank itself, so the distance measured is from the tank to itself.
    EXPECT_NEAR(apart, 0.0f, 1e-3f);
    b.level->setDirectControlUnit(0);
}

TEST(ScriptLibrary, SupportCallsGoToThePlayersSupportAlongPathsAndOntoZones)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    FixtureEntities& entities = installEntities(*b.level);
    std::vector<std::string> calls;
    auto previous = TLPlayer::partMakers().support;
    TLPlayer::partMakers().support = [&calls](TLPlayer&) { return std::make_unique<RecordingSupport>(&calls); };
    // Only player 1 is rebuilt with the recorder, so the call made for player 0 below leaves no
    // entry in `calls`.
    b.level->getTLPlayer(1)->createPlayerObjects(false);
    TLPlayer::partMakers().support = previous;
    entities.zones = {{"drop_a", Vector3(10, 0, -20), 5.0f}, {"drop_b", Vector3(30, 0, -40), 5.0f}};
    entities.paths = {{"run_short", {Vector3(1, 0, 1)}}, {"run_long", {Vector3(100, 0, -100), Vector3(200, 0, -200)}}};
    // Type 2 goes to each zone whose name contains the text. Type 0 follows paths: zones named
    // 'drop' give it nothing, and neither does run_short with its single point. Type 1 on the
    // paths records nothing, and players 0, 9 and 7 add no line either. All nine calls return nil,
    // so what they did shows only in the record.
    for (const char* call : {"call_support(2, 1, 'drop')", "call_support(0, 1, 'run')", "call_support(0, 1, 'drop')",
                             "call_support(1, 1, 'run')", "call_support(2, 0, 'drop')", "call_support(2, 9, 'drop')",
                             "create_and_add_support(1, 'planes', 2)", "create_and_send_support(1, '', 7, -8)",
                             "create_and_add_support(7, 'planes', 2)"})
        EXPECT_EQ(evalScript(L, call), "nil") << call;
    // The order counts too: for a path the sign is set at its last point, 200 -200, before the
    // call goes to its first, 100 -100. The squad sent to 7, -8 gets a height of 100, which the
    // script did not give.
    const std::vector<std::string> expected = {"call 2 10 -20 scripted", "call 2 30 -40 scripted", "sign 200 -200 keep",
                                               "call 0 100 -100 scripted", "add planes 2", "send  7 -8 100"};
    EXPECT_EQ(calls, expected);
    checkCalls(L, {
                      {"call_support(2, 1)", "error: bad argument #3 to `call_support'"},
                      {"create_and_send_support(1, 'x', 7)", "error: bad argument #4 to `create_and_send_support'"},
                      {"add_reinforcement(1, 'x')", "error: bad argument #3 to `add_reinforcement'"},
                      {"get_tl_player_id_by_sl_id(3)", "-1"},
                      {"get_tl_player_id_by_sl_id('3')", "error: bad argument #1 to `get_tl_player_id_by_sl_id'"},
                      {"get_random_name_squad(9)", ""},
                      {"get_random_name_squad()", "error: bad argument #1 to `get_random_name_squad'"},
                  });
    // Asked again with a full comparison, because an empty expected text in the table above
    // matches any result.
    EXPECT_EQ(evalScript(L, "get_random_name_squad(9)"), "");
}

TEST(ScriptLibrary, ReinforcementsAndRandomSquadNamesOfAPlayersNation)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    const std::string model = firstSquadOf(1)->getTemplateName();
    const int before = std::stoi(evalScript(L, "get_squads_count(1)"));
    evalScript(L, "add_reinforcement(1, '" + model + "', 2)");
    evalScript(L, "add_reinforcement(1, 'no such template', 2)");
    evalScript(L, "add_reinforcement(9, '" + model + "', 2)");
    // Only the first call adds squads, two of them; the unknown template and the player who is not
    // there add none and stop nothing.
    EXPECT_EQ(std::stoi(evalScript(L, "get_squads_count(1)")), before + 2);
    // The names come from the player's nation; the list's last one is never drawn, and a list of
    // one name gives that name.
    const std::string nation = b.level->getTLPlayer(1)->getNation();
    // Builds a units table of n rows named squad0, squad1 and so on, all of the player's nation
    // and of type "soldier", so that the list of names has a known length.
    auto unitsTable = [&nation](int n) {
        AttrHolder units = AttrHolder::createObject("Units");
        for (int i = 0; i < n; ++i) {
            AttrHolder row = units.getObjectAttribute("squad" + std::to_string(i), true);
            row.getStringAttribute("Nation", true)->setValue(nation);
            row.getStringAttribute("TableType", true)->setValue("soldier");
        }
        return units;
    };
    // With no units table of the test's own in place yet, there is no name to draw.
    EXPECT_EQ(evalScript(L, "get_random_name_squad(1)"), "");
    {
        // The manager is not handed to the script; that it exists is enough for the function to
        // find it. The block ends its life before the next one, with a different table, is made.
        CNationsManager nations(AttrHolder(), unitsTable(3));
        const std::vector<std::string> names = nations.getUnitNames(nation);
        ASSERT_EQ(names.size(), 3u) << "nation " << nation;
        std::set<std::string> drawn;
        // With two names to draw from evenly, the chance that 100 draws miss one of them is about
        // 2 in 2 to the power 100, so the exact comparison of the sets is dependable.
        for (int i = 0; i < 100; ++i) drawn.insert(evalScript(L, "get_random_name_squad(1)"));
        // The names are taken in the manager's own order. Of three, positions 0 and 1 appear and
        // position 2 must not.
        EXPECT_EQ(drawn, (std::set<std::string>{names[0], names[1]}));
    }
    {
        CNationsManager nations(AttrHolder(), unitsTable(1));
        EXPECT_EQ(evalScript(L, "get_random_name_squad(1)"), "squad0");
    }
}

TEST(ScriptLibrary, PlayerExperienceAndSupportFunctions)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    TLPlayer* first = b.level->getTLPlayer(0);
    TLPlayer* second = b.level->getTLPlayer(1);
    ASSERT_TRUE(first && second);
    // The two players start from different values, 1 and 5, so a change made to the wrong one
    // shows in the sums below.
    for (int t = 0; t < TLPlayer::kSupportTypes; ++t) {
        first->setSupportCount(t, 1);
        first->setSupportReserve(t, 1);
        second->setSupportCount(t, 5);
        second->setSupportReserve(t, 5);
    }
    // In add_support, -1 means types 0 to 2: they go from 1 to 3, while type 3 gets only its own
    // call and goes from 1 to 2. Type 4 is out of range and changes nothing. In set_support_cnt,
    // -1 covers type 3 as well, so all of player 1's counts fall to 0.
    evalScript(L, "add_support(-1, 2)");
    evalScript(L, "add_support(3, 1)");
    evalScript(L, "add_support(4, 100)");
    evalScript(L, "set_support_cnt(1, -1, 0)");
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(first->getSupportCount(t), 3) << t;
        // The reserve is raised together with the count.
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
    // Set to 0 first so that the sum is known; the expected value allows for a cap lower than 10.
    evalScript(L, "set_player_xp(0)");
    evalScript(L, "add_xp_to_player(10)");
    EXPECT_EQ(first->getExperience(), std::min(10, TLPlayer::experienceCap()));
    // The counters are held to the int range.
    evalScript(L, "add_support(0, 2147483647)");
    // The count was 3 already, so a plain sum would pass the largest int; it stops at 2147483647
    // and does not wrap to a negative number.
    EXPECT_EQ(first->getSupportCount(0), 2147483647);
}

// Needs neither a battle nor a script manager: the variables are found by name alone.
TEST(ScriptLibrary, TheLibrarysVariablesAreRegisteredWithTheirDefaults)
{
    for (const char* name : {"d_checkPathForwardPO1", "d_checkPathForwardHeight1", "d_arrowSizeTrg", "d_arrowDelta1",
                             "d_sndScriptVolUp", "d_timeBetweenQSound", "d_moveNearProc", "d_IndicatorWidth",
                             "d_IndicatorHeight", "d_timeBlink", "d_LogScriptTimers"}) {
        const CVar* v = CVar_Find(name);
        // Stops at the first missing name, since the flags are read through this pointer on the
        // next line.
        ASSERT_TRUE(v) << name;
        EXPECT_EQ(v->flags & 32u, 32u) << name;
    }
    EXPECT_FLOAT_EQ(CVar_Find("d_moveNearProc")->getFloat(), 0.7f);
    EXPECT_EQ(CVar_Find("d_IndicatorHeight")->getInt(), 64);
    EXPECT_FALSE(CVar_Find("d_LogScriptTimers")->getBool());
    // This variable holds several floats; the one checked is the second.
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
    // Both slashes count as separators, and ".." is refused only as a whole step of the path, so
    // "a..b" passes. A leading slash, a drive letter with its colon and an empty name are refused
    // too.
    for (const Case& c : names) EXPECT_EQ(IsMissionScriptName(c.name), c.allowed) << c.name;

    leveltest::Scratch dir;
    // The current folder belongs to the whole process, and the scripts are looked up from it under
    // Data/Missions, so it is kept and set back at the end.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    std::filesystem::create_directories(dir / "Data/Missions/sub");
    // Each file adds its own letter to the global `ran`, which then tells which files ran and in
    // what order. The "or ''" covers the first one, when `ran` is still nil.
    leveltest::writeText(dir / "Data/Missions/extra.lua", "ran = (ran or '') .. 'e'");
    leveltest::writeText(dir / "Data/Missions/sub/more.lua", "ran = (ran or '') .. 'm'");
    // This file really exists, so the refusal below comes from the name and not from a missing
    // file.
    leveltest::writeText(dir / "Data/secret.lua", "ran = (ran or '') .. 'SECRET'");
    {
        ScriptMgr::ScriptManager scripts;
        // The vector owns the functions and stays in scope for as long as scripts call them.
        std::vector<std::unique_ptr<ScriptFuncBase>> functions = ScriptMgr::createScriptFunctions();
        lua_State* L = scripts.getState();
        LogCapture log;
        // The backslashes are halved twice, by C++ and then by Lua, so the function sees sub\more
        // and ..\secret.
        for (const char* call : {"exec_script('extra')", "exec_script('sub\\\\more')", "exec_script('..\\\\secret')",
                                 "exec_script('missing')"})
            evalScript(L, call);
        EXPECT_EQ(evalScript(L, "ran"), "em");
        // One error for the refused name and one for the missing file; neither stops the script
        // state from working on.
        EXPECT_EQ(log.count("ERROR"), 2u) << log.text();
        EXPECT_EQ(evalScript(L, "exec_script()"), "error: bad argument #1 to `exec_script' (bad argument)");
    }
    // Done after the block, when the script manager is gone, and before `dir` goes out of scope.
    std::filesystem::current_path(previous);
}

// Here only the script manager and the functions exist, with no battle. Questions answer -1 or 0
// and actions give nil, so no function may count on a level being there.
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
