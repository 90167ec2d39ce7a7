/** @file MissionFlowScriptTest.cpp The missions' flow from Lua: the win check switch, random numbers, the mission test run that loads maps in turn, profiles. */
#include <gtest/gtest.h>

#include "AshfordBattle.h"
#include "ScriptCallTable.h"
#include "app/FrontEndHooks.h"
#include "app/shell/ScreenMessage.h"
#include "core/maths/RandomTable.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "tacticlevel/level/TacticCVars.h"

namespace {

using ashfordtest::AshfordBattle;

// get_random(low, high) draws from a half-open range: high itself is never an answer, so (5, 6)
// can only give 5 and (0, 100) stays within 0 to 99. The same battle then serves for the argument
// checks and for the switch that turns the automatic win check on and off.
TEST(MissionFlowScript, RandomNumbersAndTheWinCheckSwitch)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    // The draws are repeated because a single one could land on the expected number by chance.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(scripttest::eval(L, "get_random(5, 6)"), "5");
        // An empty range has the one answer; a reversed one lies above low.
        EXPECT_EQ(scripttest::eval(L, "get_random(7, 7)"), "7");
        // With low 10 and high 0 the accepted answers are 10 to 19: low plus an offset smaller
        // than the distance of 10 between the two bounds.
        const int reversed = std::stoi(scripttest::eval(L, "get_random(10, 0)"));
        EXPECT_TRUE(reversed >= 10 && reversed < 20) << reversed;
        // The distance between these bounds does not fit a 32-bit int, so a draw that computes it
        // in one would overflow. std::stoi throws when the text it gets is no number or lies
        // outside int, which would fail the test here.
        const int wide = std::stoi(scripttest::eval(L, "get_random(-2147483648, 2147483647)"));
        EXPECT_GE(wide, -2147483647 - 1);
    }
    // Both start outside the range 0 to 99, so the first draw replaces both of them.
    int low = 100, high = -1;
    for (int i = 0; i < 400; ++i) {
        const int v = std::stoi(scripttest::eval(L, "get_random(0, 100)"));
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_GE(low, 0);
    EXPECT_LE(high, 99);
    // Equal extremes would mean that all 400 draws gave the same number.
    EXPECT_GT(high, low);
    // Argument types are taken strictly: the text '1' is no number for get_random, and 0 is no
    // boolean for set_auto_check_for_win. The order matters as well: the first entry turns the
    // switch off, and the refused call further down must leave it off for the check that follows.
    scripttest::check(L, {
                             {"set_auto_check_for_win(false)", "nil"},
                             {"get_random(1)", "error: bad argument #2 to `get_random' (bad argument)"},
                             {"get_random('1', 2)", "error: bad argument #1 to `get_random'"},
                             {"set_auto_check_for_win(0)", "error: bad argument #1 to `set_auto_check_for_win'"},
                             {"test_missions(0, 0)", "error: bad argument #3 to `test_missions'"},
                             {"create_profile()", "error: bad argument #1 to `create_profile'"},
                         });
    EXPECT_FALSE(tlvars::tl_checkForWin->getBool());
    scripttest::eval(L, "set_auto_check_for_win(true)");
    EXPECT_TRUE(tlvars::tl_checkForWin->getBool());
}

// The arguments are the index of the first mission, the index after the last one, and the
// demolition flag. An end past the list is cut to its size and an end of -1 means the whole rest,
// but a negative start or an end before the start gives no mission at all.
TEST(MissionFlowScript, TheTestRunQueuesOneLoadPerMissionOfTheClampedRange)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    // Five missions, with indexes 0 to 4; the expected counts below rest on this number.
    for (int i = 0; i < 5; ++i) b.shell.missions.push_back({"m" + std::to_string(i), "c", "map" + std::to_string(i) + ".mpa"});
    struct Case {
        const char* call;
        // For test_missions(2, 100, false) the end becomes 5, so missions 2, 3 and 4 run: 3 + 3 *
        // 4 = 15 commands. From 1 to -1 there are four missions: 3 + 4 * 4 = 19.
        size_t commands;  ///< three to load the menu's map, then four per mission (six with the demolition)
    } cases[] = {
        {"test_missions(0, 0, false)", 3},   {"test_missions(2, 100, false)", 3 + 3 * 4},
        {"test_missions(0, 5, true)", 3 + 5 * 6}, {"test_missions(-1, 3, false)", 3},
        {"test_missions(4, 2, false)", 3},   {"test_missions(1, -1, false)", 3 + 4 * 4},
    };
    for (const Case& c : cases) {
        scripttest::eval(L, c.call);
        // The queue is fetched anew for each case, since a pointer from the previous run may no
        // longer be the current one. The queues are not updated in this test, so the size is still
        // the full number of commands queued.
        AbstractCmdQueue* queue = b.queues->getQueue("MissionTestQueue");
        ASSERT_TRUE(queue) << c.call;
        // A second run replaces the first.
        EXPECT_EQ(queue->size(), c.commands) << c.call;
    }
}

TEST(MissionFlowScript, TheTestRunReloadsTheBattleFromItsMapAndTheMenuMapsAbsenceIsNoHarm)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    b.shell.missions.push_back({"ashford", "first", "Ashford.mpa"});
    ScreenMessage messages;
    ScreenMessage::MessageArea* area = messages.addMessageArea("default", 0.0f, 0.7f);
    // The mission's name is expected in the engine's default area, so the area has to be set
    // before the run starts.
    messages.setEngineDefaultArea(area);
    // Emptying side 0 first makes the reload visible: units can be counted again afterwards only
    // if the map was really loaded anew.
    scripttest::eval(L, "kill_units(0)");
    ASSERT_EQ(scripttest::eval(L, "get_units_count(0, 0, 0, 0, '')"), "0");
    LogCapture log;
    scripttest::eval(L, "test_missions(0, 1, false)");
    // 1 s, the menu's map, 1 s, then the mission: a log line, its map, its name on screen, 5 s
    // (the queues run once per game step).
    const int steps = int(8.0f / GameTimerManager::getStepLength());
    // The waits add up to 7 s, and the 8 s of steps leave one to spare. The loop ends early once
    // the queue is gone; the step limit keeps a run that never finishes from hanging the test.
    for (int i = 0; i < steps && b.queues->getQueue("MissionTestQueue"); ++i) b.queues->update();
    EXPECT_FALSE(b.queues->getQueue("MissionTestQueue"));
    EXPECT_NE(log.text().find("Loading mission 0"), std::string::npos) << log.text();
    EXPECT_EQ(scripttest::eval(L, "get_squads_count(0)"), "4");
    EXPECT_EQ(scripttest::eval(L, "get_squads_count(1)"), "7");
    EXPECT_NE(scripttest::eval(L, "get_units_count(0, 0, 0, 0, '')"), "0");
    // Asserted first because the next line goes through the pointer; the area must still be the
    // default one after the map loads.
    ASSERT_TRUE(messages.getEngineDefaultArea());
    ASSERT_FALSE(messages.getEngineDefaultArea()->lines.empty());
}

TEST(MissionFlowScript, UnlockingOpensAndPassesEveryMissionAndProfilesAreMadeByTheFrontEnd)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    for (const char* id : {"one", "two"}) b.shell.missions.push_back({id, "c", std::string(id) + ".mpa"});
    // Only mission "one" gets a value beforehand, and a closed one, so unlocking has to overwrite
    // an existing false as well as fill in "two".
    b.shell.profile.getObjectAttribute("Missions", true).getObjectAttribute("one", true).getBoolAttribute("Open", true)->setValue(false);
    const int saves = b.shell.saves;
    scripttest::eval(L, "unlock_missions()");
    for (const char* id : {"one", "two"}) {
        // Looked up with false here, so that an entry unlocking did not make shows up as missing.
        const AttrHolder node = b.shell.profile.getObjectAttribute("Missions", false).getObjectAttribute(id, false);
        ASSERT_TRUE(node) << id;
        EXPECT_TRUE(node.getBoolAttribute("Open", false)->getValue()) << id;
        EXPECT_TRUE(node.getBoolAttribute("Passed", false)->getValue()) << id;
    }
    EXPECT_EQ(b.shell.saves, saves) << "the profile is written only when it is next saved";

    std::vector<std::wstring> made;
    FrontEndHooks hooks = CurrentFrontEndHooks();
    // Kept before createProfile is replaced. The replacement holds a reference to the local
    // vector, so it must not stay installed after this test; the old hooks go back before the
    // result is compared.
    FrontEndHooks previous = hooks;
    hooks.createProfile = [&made](const std::wstring& name) { made.push_back(name); };
    InstallFrontEndHooks(hooks);
    // Lua turns the decimal escapes 195 and 182 into two bytes, the UTF-8 form of U+00F6, which
    // must reach the hook as one wide character.
    scripttest::eval(L, "create_profile('Hedda \\195\\182')");
    // A number is accepted as a name and arrives as its text, while a call without an argument is
    // an error.
    scripttest::eval(L, "create_profile(12)");
    InstallFrontEndHooks(previous);
    EXPECT_EQ(made, (std::vector<std::wstring>{L"Hedda \u00f6", L"12"}));
}

TEST(MissionFlowScript, WithoutABattleEveryStagingFunctionAnswersItsNeutralResult)
{
    leveltest::Scratch dir;
    ScriptMgr::ScriptManager scripts;
    // Not read again, but the vector owns the function objects and keeps them alive while the
    // scripts below call them.
    std::vector<std::unique_ptr<ScriptFuncBase>> functions = ScriptMgr::createScriptFunctions();
    LogCapture log;
    // Without a battle, actions return nil, lookups of an id and the fuel give -1, camera
    // positions 0 and the house question false. get_random needs no battle and still draws, so
    // only its lower bound is compared.
    scripttest::check(scripts.getState(), {
                                              {"get_random(3, 9) >= 3", "true"},
                                              {"test_missions(0, 3, true)", "nil"},
                                              {"unlock_missions()", "nil"},
                                              {"add_msg('A')", "nil"},
                                              {"add_msg_area('a', 0, 0, 1, 2, '', 0)", "nil"},
                                              {"add_indicator(0, 0, 0, 1)", "-1"},
                                              {"add_indicator_to_zone('z', 1)", "-1"},
                                              {"add_indicator_to_unit_group(1)", "nil"},
                                              {"add_arrow_to_pos(0, 0, 0)", "nil"},
                                              {"set_tasks_question_blink(true)", "nil"},
                                              {"show_timers(true)", "nil"},
                                              {"get_cam_pos_x()", "0"},
                                              {"get_cam_pos_z()", "0"},
                                              {"camera_move_to(1, 2)", "nil"},
                                              {"hide_tl_interface()", "nil"},
                                              {"set_selection_enable(1, false)", "nil"},
                                              {"set_direct_control(1)", "nil"},
                                              {"get_dc_fuel()", "-1"},
                                              {"set_fog_of_war(true)", "nil"},
                                              {"set_diff_level(2)", "nil"},
                                              {"log_squads_all()", "nil"},
                                              {"log_map_objects()", "nil"},
                                              {"print_squad_flags(1)", "nil"},
                                              {"dbg_send_unit(0, 0, 0, 1, 1, 1)", "nil"},
                                              {"kill_crew_unit()", "nil"},
                                              {"play_sound_q('a.wav|b.wav', 1)", "nil"},
                                              {"play_sound_loop('Boom')", "nil"},
                                              {"clear_mission_sounds()", "nil"},
                                              {"get_house_at_pos(0, 0)", "-1"},
                                              {"is_house_dead(1)", "false"},
                                              {"destroy_houses()", "nil"},
                                              {"destroy_miscs()", "nil"},
                                              {"create_explo(0, 0, 0)", "nil"},
                                              {"set_ford(0, 0, 10, true)", "nil"},
                                              {"recalcPathMap()", "nil"},
                                              {"set_key_point_player('k', 1)", "nil"},
                                              {"show_roads(true)", "nil"},
                                              {"show_mission_entities(false)", "nil"},
                                          });
    // start_cam_path is the one that says what it did not find.
    scripttest::eval(scripts.getState(), "start_cam_path('opening', true)");
    EXPECT_NE(log.text().find("start_cam_path:opening not found."), std::string::npos) << log.text();
}

}  // namespace
