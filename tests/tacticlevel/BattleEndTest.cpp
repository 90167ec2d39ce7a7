/** @file BattleEndTest.cpp The win check, the key-point countdown, the result, the fade-out that shows it and the level's end. */
#include <gtest/gtest.h>

#include "BattleTestSupport.h"
#include "app/FrontEndHooks.h"
#include "core/text/StringTable.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/level/VariableLookup.h"
#include "tacticlevel/script/LevelCommands.h"

namespace {

using battletest::Battle;
using battletest::TestUnits;

// Runs checkForWin() once for each row and reads the verdict without running a queue, so the
// result must be decided inside the check itself and not by the fade-out that follows. Each side
// is a player id with a count and a flag. With the flag false the side no longer counts as
// fighting, so two such units of player 0 lose against three fighting ones of player 1.
TEST(BattleEnd, TheWinCheckEndsTheBattleWhenAtMostOneSideStillFights)
{
    const struct {
        const char* what;
        std::map<int, TestUnits::Side> sides;
        int myPlayer;
        bool decided, won;
        const char* text;
        // The share is the local player's count over both sides' counts: 5 against 3 gives 5 / (5
        // + 3) = 0.625. Every row with a decided result expects -1.
        float balance;  // the top panel's share of the local player (-1: not shown)
    } cases[] = {
        {"both sides fight", {{0, {5, true}}, {1, {3, true}}}, 0, false, false, "", 5.0f / 8.0f},
        {"the enemy is gone", {{0, {5, true}}}, 0, true, true, "IDS_YOU_WIN_THIS_BATTLE", -1},
        {"ours are gone", {{1, {3, true}}}, 0, true, false, "IDS_YOU_LOSE_THIS_BATTLE", -1},
        {"only balloons or the dying left", {{0, {2, false}}, {1, {3, true}}}, 0, true, false, "IDS_YOU_LOSE_THIS_BATTLE", -1},
        {"nobody fights", {}, 0, true, false, "IDS_NO_WINNER", -1},
        {"the animals do not count", {{0, {5, true}}, {2, {9, true}}}, 0, true, true, "IDS_YOU_WIN_THIS_BATTLE", -1},
        {"the local player is the second", {{1, {4, true}}}, 1, true, true, "IDS_YOU_WIN_THIS_BATTLE", -1},
        {"no local player: the one left wins", {{1, {4, true}}}, 2, true, false, "IDS_YOU_LOSE_THIS_BATTLE", -1},
    };
    // Each row needs a Battle of its own, because a result once decided is kept and would carry
    // over into the next row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Battle b(c.myPlayer);
        b.units->sides = c.sides;
        b.level->checkForWin();
        EXPECT_EQ(b.level->isResultDecided(), c.decided);
        // The verdict is told from the local player's view. With local player 2 and only player 1
        // left, the battle is decided but not won, and the text is the one for a loss.
        EXPECT_EQ(b.level->isWon(), c.won);
        EXPECT_EQ(b.level->getResultText(), c.text);
        EXPECT_FLOAT_EQ(b.hud->balance, c.balance);
        // Every player but the winner is marked.
        if (c.decided && c.won) {
            EXPECT_FALSE(b.level->getTLPlayer(b.level->getMyPlayerId())->hasFlag(TLPlayer::FLAG_NOT_WINNER));
        }
    }
}

// The check must leave the result open in every situation listed. The level is put into each one
// by hand, and the check is then called directly, so only its own guards can hold it back.
TEST(BattleEnd, TheWinCheckWaitsOutsideTheRunningBattleAndWhileSwitchedOff)
{
    // Each row differs from an ordinary running mission (MenuMission, check on, not arranging,
    // state 2) in exactly one field, so a failing row names the guard that broke.
    const struct {
        const char* what;
        GameMode mode;
        bool checkOn, arrange;
        int state;
    } cases[] = {
        {"the live menu map", GameMode::MenuMap, true, false, 2},
        {"switched off by a script", GameMode::MenuMission, false, false, 2},
        {"arrange mode", GameMode::MenuMission, true, true, 2},
        {"the result shown", GameMode::MenuMission, true, false, 3},
        {"a state a script set", GameMode::MenuMission, true, false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Battle b;
        b.shell.mode = c.mode;
        const leveltest::VariableScope check(tlvars::tl_checkForWin, c.checkOn ? "true" : "false");
        b.areas->arranging = c.arrange;
        b.level->setState(c.state);
        b.level->checkForWin();
        EXPECT_FALSE(b.level->isResultDecided());
    }
    // A map load switches the check on again.
    Battle b;
    // Switched off first, so that the true read afterwards can only have been written by
    // afterLoad() and is not a value left over from before.
    tlvars::tl_checkForWin->setInt(0);
    b.level->afterLoad();
    EXPECT_TRUE(tlvars::tl_checkForWin->getBool());
}

// The first verdict stands. After the loss, neither a second win check that finds only player 0
// fighting nor a direct gameOver(0) may turn it into a victory, clear the loser's mark or start
// another fade-out.
TEST(BattleEnd, ALostBattleStaysLostWhenTheEnemyDiesBehindTheRestartQuestion)
{
    Battle b;
    b.units->sides = {{1, {3, true}}};
    b.level->checkForWin();
    ASSERT_TRUE(b.level->isResultDecided());
    // The level stays in state 2 behind the question; the win check runs on and now finds the enemy gone.
    b.units->sides = {{0, {5, true}}};
    b.level->checkForWin();
    b.level->gameOver(0);
    EXPECT_FALSE(b.level->isWon());
    EXPECT_EQ(b.level->getResultText(), "IDS_YOU_LOSE_THIS_BATTLE");
    EXPECT_TRUE(b.player(0).hasFlag(TLPlayer::FLAG_NOT_WINNER));
    // One fade-out only.
    EXPECT_EQ(b.queues->getQueues().size(), 1u);
    // A refused fade-out reports false and leaves the stored result and text as they are, so a
    // caller can tell that its own result was not taken.
    EXPECT_FALSE(b.level->fadeout1("IDS_YOU_WIN_THIS_BATTLE", true));
}

// Follows a victory from the check to the stored progress: sound and hidden panel at once, then
// the darkening, the result box, the wait until it is closed, and last the profile and the
// finished state. The mission list mixes two campaigns, so that "next" has to mean the next one of
// the same campaign and not simply the next entry.
TEST(BattleEnd, AWonBattleDarkensShowsItsStatisticsStoresTheProgressAndEnds)
{
    Battle b;
    b.shell.missions = {{"01_north_border", "North"}, {"02_north_river", "North"}, {"03_south", "South"}, {"04_north_ridge", "North"}};
    b.shell.current = 0;
    b.level->getTLPlayer(0)->setExperience(150);
    b.units->sides = {{0, {5, true}}};
    b.level->checkForWin();
    ASSERT_TRUE(b.level->isWon());
    CSceneManager* scene = b.level->getSceneManager();
    EXPECT_FLOAT_EQ(scene->getFadeOutValue(), 1.0f);
    // The order counts: what is playing is stopped before the horn starts. The other way round,
    // the stop would silence the horn as well.
    EXPECT_EQ(b.shell.sounds, (std::vector<std::string>{"(stop)", "WinHorn.wav"}));
    EXPECT_GT(b.hud->hides, 0);
    // The view darkens by 0.008 a step to 0.6, then the result box shows with the statistics.
    int steps = 0;
    while (b.shell.richBoxes.empty() && steps < 200) b.runQueues(), ++steps;
    // From 1.0 down to 0.6 at 0.008 a step takes 0.4 / 0.008 = 50 steps. The tolerance accepts 50
    // to 54, which leaves room for the few steps the sequence spends around the darkening. The
    // limit of 200 in the loop keeps a sequence that never shows its box from hanging the test.
    EXPECT_NEAR(steps, 52, 2);
    EXPECT_LT(scene->getFadeOutValue(), 0.6f);
    EXPECT_EQ(b.shell.richBoxes, std::vector<std::wstring>{GetString("IDS_YOU_WIN_THIS_BATTLE")});
    EXPECT_EQ(b.level->getState(), CTacticLevel::STATE_RESULT);
    // Until the box is closed the level waits.
    b.runQueues(5);
    EXPECT_EQ(b.level->getState(), CTacticLevel::STATE_RESULT);
    b.shell.boxOpen = false;
    b.runQueuesOut();
    EXPECT_EQ(b.level->getState(), CTacticLevel::STATE_FINISHED);
    EXPECT_TRUE(b.level->getEndFlag());
    // The next mission of the campaign opens with the experience; the later ones close again.
    auto flag = [&](const std::string& path) {
        // The last argument false looks the entry up without creating it. The result therefore has
        // three values: 1 or 0 for a stored flag and -1 for an entry nobody wrote. That tells
        // 04_north_ridge, written as closed (0), from 03_south of the other campaign, which must
        // not be touched at all (-1).
        const Attr::BoolPtr v = Attr::getBoolByPath(b.shell.profile, Attr::AttrPath(path), false);
        return v ? (v->getValue() ? 1 : 0) : -1;
    };
    auto whole = [&](const std::string& path) {
        const Attr::IntPtr v = Attr::getIntByPath(b.shell.profile, Attr::AttrPath(path), false);
        return v ? v->getValue() : -1;
    };
    EXPECT_EQ(flag("Missions.01_north_border.Passed"), 1);
    EXPECT_EQ(whole("Missions.01_north_border.XPEnd"), 150);
    EXPECT_EQ(flag("Missions.02_north_river.Open"), 1);
    EXPECT_EQ(whole("Missions.02_north_river.XPInit"), 150);
    EXPECT_EQ(flag("Missions.04_north_ridge.Open"), 0);
    EXPECT_EQ(flag("Missions.03_south.Open"), -1);
    EXPECT_EQ(whole("UserData.Exp_North"), 150);
    EXPECT_EQ(b.shell.saves, 1);
    EXPECT_TRUE(b.shell.finalScreens.empty());
}

// The current mission is the third entry, and no later one belongs to "North", so there is nothing
// left to open. The sequence must then show the campaign's final screen instead of finishing the
// level.
TEST(BattleEnd, TheLastMissionOfACampaignEndsInItsFinalScreen)
{
    Battle b;
    b.shell.missions = {{"01_north_border", "North"}, {"02_south", "South"}, {"03_north_ridge", "North"}};
    b.shell.current = 2;
    b.units->sides = {{0, {5, true}}};
    b.level->checkForWin();
    b.shell.boxOpen = false;
    // The box is marked closed after every step, so the sequence never waits for a reader. The
    // darkening alone takes about 50 steps, which leaves the rest of the 100 for the closing part.
    for (int i = 0; i < 100 && b.shell.finalScreens.empty(); ++i) {
        b.runQueues();
        b.shell.boxOpen = false;
    }
    EXPECT_EQ(b.shell.finalScreens, std::vector<std::string>{"North"});
    // The final screen's own buttons lead on: the level is not finished by the sequence.
    EXPECT_EQ(b.level->getState(), CTacticLevel::STATE_RESULT);
    // The campaign's last mission is stored as passed before its final screen.
    EXPECT_EQ(b.shell.saves, 1);
    const Attr::BoolPtr passed = Attr::getBoolByPath(b.shell.profile, Attr::AttrPath("Missions.03_north_ridge.Passed"), false);
    ASSERT_TRUE(passed);
    EXPECT_TRUE(passed->getValue());
}

// A loss goes through two boxes in a fixed order, the result in the rich box and then the restart
// question in a plain one. The level stays in the running state until the question is closed.
TEST(BattleEnd, ALostBattleShowsItsResultAsksToRestartAndEndsWithoutStoringAnything)
{
    Battle b;
    b.shell.missions = {{"01_north_border", "North"}, {"02_north_river", "North"}};
    b.shell.current = 0;
    b.units->sides = {{1, {3, true}}};
    b.level->checkForWin();
    EXPECT_EQ(b.shell.sounds.back(), "LoseHorn.wav");
    // The result first, as a victory's is shown; the question waits until it is read.
    for (int i = 0; i < 200 && b.shell.richBoxes.empty(); ++i) b.runQueues();
    ASSERT_EQ(b.shell.richBoxes, std::vector<std::wstring>{GetString("IDS_YOU_LOSE_THIS_BATTLE")});
    // Five more steps with the result box still open must not bring up the question. Without this
    // pause a question shown too early would go unnoticed.
    b.runQueues(5);
    EXPECT_TRUE(b.shell.boxes.empty());
    b.shell.boxOpen = false;
    for (int i = 0; i < 200 && b.shell.boxes.empty(); ++i) b.runQueues();
    ASSERT_EQ(b.shell.boxes.size(), 1u);
    EXPECT_EQ(b.shell.boxes[0].kind, 1);
    EXPECT_EQ(b.shell.boxes[0].text, GetString("IDS_MISSION_LOSE_RESTART"));
    EXPECT_EQ(b.shell.boxes[0].script, "MsgBox/No|fade_out()|MsgBox/Yes|restart_mission()");
    // The battle stays in state 2 behind the question.
    EXPECT_EQ(b.level->getState(), CTacticLevel::STATE_RUNNING);
    // This only closes the question. No button's script is run, and the waiting sequence still
    // ends the level as a loss.
    b.shell.boxOpen = false;
    b.runQueuesOut();
    EXPECT_EQ(b.level->getState(), CTacticLevel::STATE_FINISHED);
    EXPECT_FALSE(b.level->isWon());
    EXPECT_EQ(b.shell.saves, 0);
    EXPECT_FALSE(b.shell.profile.getObjectAttribute("Missions", false));
}

// A campaign's battle tells its result in a plain box: no rank, no tasks (it has none), no restart, and
// nothing of it goes into the missions' progress.
TEST(BattleEnd, ACampaignsBattleShowsOnlyItsResultAndLeavesTheMissionsProgressAlone)
{
    const struct {
        int survivor;
        const char* text;
        bool won;
    } cases[] = {{0, "IDS_YOU_WIN_THIS_BATTLE", true}, {1, "IDS_YOU_LOSE_THIS_BATTLE", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Battle b;
        b.shell.missions = {{"01_north_border", "North"}, {"02_north_river", "North"}};
        b.shell.current = 0;
        // The flag is shared by the whole process, not held by the Battle. The guard's destructor
        // clears it at the end of each pass, also when a failing ASSERT leaves the test early, so
        // later tests do not run as a campaign's battle.
        struct Hosted {
            Hosted() { LevelShell::strategicBattle() = true; }
            ~Hosted() { LevelShell::strategicBattle() = false; }
        } hosted;
        b.units->sides = {{c.survivor, {5, true}}};
        b.level->checkForWin();
        ASSERT_EQ(b.level->isWon(), c.won);
        for (int i = 0; i < 200 && b.shell.boxes.empty(); ++i) b.runQueues();
        EXPECT_TRUE(b.shell.richBoxes.empty()) << "the mission's statistics box was shown";
        ASSERT_EQ(b.shell.boxes.size(), 1u);
        EXPECT_EQ(b.shell.boxes[0].text, GetString(c.text));
        EXPECT_EQ(b.shell.boxes[0].kind, 0);
        EXPECT_EQ(b.level->getState(), c.won ? CTacticLevel::STATE_RESULT : CTacticLevel::STATE_RUNNING);
        b.runQueues(5);
        EXPECT_FALSE(b.level->getEndFlag()) << "the level ended before the box was read";
        b.shell.boxOpen = false;
        b.runQueuesOut();
        // The count is still the one from before the box was closed. In a lost mission the restart
        // question would have made it two.
        EXPECT_EQ(b.shell.boxes.size(), 1u) << "a question followed the result";
        EXPECT_EQ(b.level->getState(), CTacticLevel::STATE_FINISHED);
        EXPECT_TRUE(b.level->getEndFlag());
        EXPECT_EQ(b.shell.saves, 0);
        EXPECT_FALSE(b.shell.profile.getObjectAttribute("Missions", false));
    }
}

// When the following mission is already open, storing the progress is left to the player.
// gameOver(0) decides the win and finishLevelAndFadeout() asks at once, without a queue step. The
// level may not finish before one of the answers has run.
TEST(BattleEnd, WinningAMissionWhoseFollowerIsOpenAsksBeforeStoringTheProgress)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        Battle b;
        b.shell.missions = {{"01_north_border", "North"}, {"02_north_river", "North"}};
        b.shell.current = 0;
        // Here the last argument is true, so the path is created in the still empty profile before
        // its value is set.
        Attr::getBoolByPath(b.shell.profile, Attr::AttrPath("Missions.02_north_river.Open"), true)->setValue(true);
        b.level->gameOver(0);
        b.level->finishLevelAndFadeout();
        ASSERT_EQ(b.shell.boxes.size(), 1u);
        EXPECT_EQ(b.shell.boxes[0].script, "MsgBox/Yes|store_xp_for_player(); fade_out()|MsgBox/No|fade_out()");
        EXPECT_NE(b.level->getState(), CTacticLevel::STATE_FINISHED);
        // The button's script, as the message box runs it.
        b.scripts->doString(yes ? "store_xp_for_player(); fade_out()" : "fade_out()");
        EXPECT_EQ(b.level->getState(), CTacticLevel::STATE_FINISHED);
        EXPECT_EQ(b.shell.saves, yes ? 1 : 0);
    }
}

// Both sides keep fighting throughout, so the win check has no other ground for ending the battle
// and the outcome comes from the key points alone.
TEST(BattleEnd, HoldingEveryKeyPointForThirtySecondsWinsUnlessAnotherPlayerStartsCapturingOne)
{
    Battle b;
    b.units->sides = {{0, {5, true}}, {1, {5, true}}};
    b.areas->keys.resize(2);
    for (auto& key : b.areas->keys) key.ownerId = 0;
    b.level->checkForWin();
    ASSERT_EQ(b.queues->getQueues().count("FinishCurrentTacticGameQueue"), 1u);
    // Another check while it runs starts nothing new.
    b.level->checkForWin();
    // Rounded and not cut off, because 1 divided by a float step can fall just below the whole
    // number. A step of 0.1 s, for example, has to give 10 and not 9.
    const int stepsPerSecond = int(std::lround(1.0f / GameTimerManager::getStepLength()));
    // Twelve seconds in, the enemy starts capturing a key point: the next five-second check ends the countdown.
    b.runQueues(12 * stepsPerSecond);
    b.areas->keys[1].capturing = 1;
    b.runQueues(5 * stepsPerSecond);
    EXPECT_EQ(b.queues->getQueues().count("FinishCurrentTacticGameQueue"), 0u);
    EXPECT_FALSE(b.level->isResultDecided());
    const std::wstring text = GetString("IDS_TIME_TO_WIN");
    EXPECT_EQ(b.shell.messages, (std::vector<std::wstring>{text + L": 30", text + L": 25", text + L": 20"}));
    // A later full hold starts a new countdown, which ends in the holder's win.
    b.areas->keys[1].capturing = -1;
    b.shell.messages.clear();
    b.level->checkForWin();
    // One second more than the thirty, so that the last check and the verdict fall inside the run.
    b.runQueues(31 * stepsPerSecond);
    EXPECT_EQ(b.shell.messages, (std::vector<std::wstring>{text + L": 30", text + L": 25", text + L": 20", text + L": 15",
                                                           text + L": 10", text + L": 5"}));
    EXPECT_TRUE(b.level->isWon());
    // The enemy's hold counts down the loss.
    Battle lost;
    lost.units->sides = {{0, {5, true}}, {1, {5, true}}};
    lost.areas->keys.resize(1);
    lost.areas->keys[0].ownerId = 1;
    lost.level->checkForWin();
    lost.runQueues(2 * stepsPerSecond);
    EXPECT_EQ(lost.shell.messages, std::vector<std::wstring>{GetString("IDS_TIME_TO_LOSE") + L": 30"});
}

// Only player 0, the attacker, can win by key points here. When player 1 holds them all, no
// countdown starts, whichever side the local player is on. With both sides still fighting, the
// battle then stays undecided even after 31 seconds.
TEST(BattleEnd, ACampaignsBattleCountsDownOnlyForTheAttackerWhoHasTakenEveryKeyPoint)
{
    // In the running battle the first player is the attacker, the second the defender; the local player is either.
    const struct {
        int myPlayerId, holder;
        bool countdown;
    } cases[] = {{0, 1, false}, {1, 1, false}, {0, 0, true}, {1, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("local player " + std::to_string(c.myPlayerId) + ", key points held by " + std::to_string(c.holder));
        Battle b(c.myPlayerId);
        struct Hosted {
            Hosted() { LevelShell::strategicBattle() = true; }
            ~Hosted() { LevelShell::strategicBattle() = false; }
        } hosted;
        b.units->sides = {{0, {5, true}}, {1, {5, true}}};
        b.areas->keys.resize(2);
        for (auto& key : b.areas->keys) key.ownerId = c.holder;
        b.level->checkForWin();
        EXPECT_EQ(b.queues->getQueues().count("FinishCurrentTacticGameQueue"), c.countdown ? 1u : 0u);
        b.runQueues(31 * int(std::lround(1.0f / GameTimerManager::getStepLength())));
        EXPECT_EQ(b.level->isResultDecided(), c.countdown);
        // The attacker's hold wins for the attacker. A local player 1 therefore sees the same
        // countdown end in his own defeat.
        if (c.countdown) EXPECT_EQ(b.level->isWon(), c.myPlayerId == 0);
    }
}

TEST(BattleEnd, TheKeyPointOwnerIsTheOneHolderOfEveryKeyPointWithNobodyElseCapturing)
{
    const struct {
        const char* what;
        // A capturing value of -1 means nobody is capturing. An owner capturing its own area, as
        // in {1, 1}, does not contest it, while {0, 1} does and takes the single holder away. An
        // empty list gives -1 and not a hold by default.
        std::vector<std::pair<int, int>> keys;  // owner, capturing
        int owner;
    } cases[] = {
        {"no key points", {}, -1},
        {"one holder", {{1, -1}, {1, -1}}, 1},
        {"the holder capturing its own", {{1, 1}}, 1},
        {"two holders", {{0, -1}, {1, -1}}, -1},
        {"an area without owner", {{-1, -1}, {-1, -1}}, -1},
        {"another player capturing", {{0, -1}, {0, 1}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Battle b;
        for (const auto& [owner, capturing] : c.keys) {
            battletest::TestKeyArea key;
            key.ownerId = owner;
            key.capturing = capturing;
            b.areas->keys.push_back(key);
        }
        EXPECT_EQ(b.level->getKeyPointOwner(), c.owner);
    }
}

// Each call counts one down from 10, and a message appears when the number divides by five: calls
// 1, 6 and 11 show 10, 5 and 0. The calls in between, and the twelfth, return true without showing
// anything.
TEST(BattleEnd, TheCountdownsMessageFunctionShowsEveryFifthCall)
{
    Battle b;
    AddMessageToLowerPanelCallFunctionNamespace::AddMessageToLowerPanel message(L"T", 10, 0);
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(message.call());
    EXPECT_EQ(b.shell.messages, (std::vector<std::wstring>{L"T: 10", L"T: 5", L"T: 0"}));
    // Made by name for a saved queue: unarmed, it does nothing.
    std::unique_ptr<GlobalFunction> empty(ObjectFactory<GlobalFunction>::createObject("AddMessageToLowerPanel"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->call());
    for (const char* name : {"checkPlayerAres", "checkAndFadeOutTactic"}) {
        std::unique_ptr<GlobalFunction> made(ObjectFactory<GlobalFunction>::createObject(name));
        ASSERT_TRUE(made) << name;
        EXPECT_FALSE(made->isArmed());
    }
    // With no single holder the holder check is true at once.
    EXPECT_TRUE(checkPlayerAresCallFunctionNamespace::checkPlayerAres(0, false, false).call());
}

// The level's own update runs the script that asks for the restart. Carrying it out there would
// replace the level while its update is still on the call stack, so the request is kept until the
// script manager's next update.
TEST(BattleEnd, ARestartFromInsideTheLevelsOwnStepWaitsUntilTheStepHasReturned)
{
    Battle b;
    b.units->sides = {{0, {5, true}}, {1, {5, true}}};
    b.script(b.base + " = {}\nfunction " + b.base + ".update(t) restart_mission() return 0 end\n");
    b.level->update(0.1f);
    // The script's restart did not end the level under it.
    EXPECT_EQ(b.shell.restarts, 0);
    b.scripts->update(0.1);
    EXPECT_EQ(b.shell.restarts, 1);
    // From a message box button (outside the level's step) it restarts at once.
    b.scripts->doString("restart_mission()");
    EXPECT_EQ(b.shell.restarts, 2);
    // "fade_out" ends the level.
    b.scripts->doString("fade_out()");
    EXPECT_TRUE(b.level->isFinished());
    EXPECT_TRUE(b.level->getEndFlag());
}

// Plays the end of the battle through the real front-end hooks and not the test shell's own
// records, so the checks read what the hooks received.
TEST(BattleEnd, TheResultReachesTheFrontEndsBoxesFinalScreenAndProfile)
{
    // What the front end is given, through the hooks it installs in the game.
    struct Seen {
        AttrHolder profile = AttrHolder::createObject("UserProfile");
        int saves = 0;
        std::vector<std::string> finals, boxScripts;
        std::vector<std::wstring> boxes, richBoxes;
        std::vector<int> richKinds;
    };
    const struct {
        const char* what;
        int current;  // of the missions North 1, South 1, North 2
        std::map<int, TestUnits::Side> sides;
        std::wstring richBox, box;
        const char* boxScript;
        std::vector<std::string> finals;
        int saves;
        int state;
    } cases[] = {
        {"won, the campaign goes on", 0, {{0, {5, true}}}, GetString("IDS_YOU_WIN_THIS_BATTLE"), L"", "", {}, 1,
         CTacticLevel::STATE_FINISHED},
        {"won, the campaign's last mission", 2, {{0, {5, true}}}, GetString("IDS_YOU_WIN_THIS_BATTLE"), L"", "", {"North"}, 1,
         CTacticLevel::STATE_RESULT},
        {"lost", 0, {{1, {3, true}}}, GetString("IDS_YOU_LOSE_THIS_BATTLE"), GetString("IDS_MISSION_LOSE_RESTART"),
         "MsgBox/No|fade_out()|MsgBox/Yes|restart_mission()", {}, 0, CTacticLevel::STATE_FINISHED},
    };
    // The hooks are global, and the ones installed below hold references to the row's local Seen.
    // The saved set is put back at the end of each pass, after the inner block has destroyed the
    // Battle and before Seen goes out of scope, so no hook outlives what it refers to.
    const FrontEndHooks saved = CurrentFrontEndHooks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        FrontEndHooks hooks;
        hooks.currentProfileTree = [&seen] { return seen.profile; };
        hooks.saveCurrentProfile = [&seen] { return ++seen.saves > 0; };
        hooks.showFinalScreen = [&seen](const std::string& name) { seen.finals.push_back(name); };
        hooks.showMsgBox = [&seen](const std::wstring& text, int kind, const std::string& script, const std::string&,
                                   const std::string&, const std::string&) {
            EXPECT_EQ(kind, 1);
            seen.boxes.push_back(text);
            seen.boxScripts.push_back(script);
        };
        hooks.showMsgBoxHT = [&seen](const std::wstring& text, const std::wstring&, int templateKind, int, const std::wstring&,
                                     const std::string&, const std::string&) -> gui_elements::HyperTextGuiElement* {
            seen.richBoxes.push_back(text);
            seen.richKinds.push_back(templateKind);
            // No box element is handed back, and nothing in this test closes a box, yet the
            // sequence has to run through to its end.
            return nullptr;
        };
        InstallFrontEndHooks(hooks);
        {
            Battle b;
            b.shell.frontEnd = true;
            b.shell.missions = {{"01_north_border", "North"}, {"02_south", "South"}, {"03_north_ridge", "North"}};
            b.shell.current = c.current;
            b.units->sides = c.sides;
            b.level->checkForWin();
            b.runQueuesOut();
            EXPECT_EQ(seen.richBoxes, c.richBox.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.richBox});
            if (!c.richBox.empty()) {
                EXPECT_EQ(seen.richKinds, std::vector<int>{2});
            }
            EXPECT_EQ(seen.boxes, c.box.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.box});
            if (!c.box.empty()) {
                EXPECT_EQ(seen.boxScripts, std::vector<std::string>{c.boxScript});
            }
            EXPECT_EQ(seen.finals, c.finals);
            EXPECT_EQ(seen.saves, c.saves);
            EXPECT_EQ(b.level->getState(), c.state);
            const Attr::BoolPtr passed = Attr::getBoolByPath(
                seen.profile, Attr::AttrPath("Missions." + b.shell.missions[size_t(c.current)].id + ".Passed"), false);
            // A missing entry counts as not passed, which is what the lost row expects, since
            // nothing is stored there.
            EXPECT_EQ(passed && passed->getValue(), c.saves > 0);
        }
        InstallFrontEndHooks(saved);
    }
}

}  // namespace
