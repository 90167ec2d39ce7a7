/** @file TacticLevelTest.cpp The level object: construction and teardown, the player list, the local player, Lua globals. */
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "engine/script/ScriptManager.h"
#include "map/TacticHost.h"
#include "render/scene/SceneManager.h"
#include "support/LogCapture.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/map/CTacticMap.h"

namespace {

using leveltest::LevelFixture;

/** A war AI whose switch the test reads. */
struct ProbeAI : PlayerWarAIPart {
    int starts = 0;
    void start() override { ++starts; }
};

/** Installs war AI parts for every player made while it lives. */
struct WarAIs {
    // Each player gets its parts when it is made, so an object of this type has to exist before
    // the first createPlayer call of a test.
    WarAIs()
    {
        TLPlayer::partMakers().warAI = [](TLPlayer&) { return std::make_unique<ProbeAI>(); };
    }
    // The maker table is reached through the class and so outlives the test; left set, it would
    // give war AIs to players of later tests in the same process.
    ~WarAIs() { TLPlayer::partMakers().warAI = nullptr; }
};

// GoogleTest builds a new object of this type for each test, so the fixture's level and shell are
// not carried from one test to the next.
struct TacticLevelTest : ::testing::Test, LevelFixture {};

TEST_F(TacticLevelTest, ConstructionMakesTheWorldAndTheTeardownLeavesNothingBehind)
{
    {
        // (Without a device the renderer reports the effects it cannot make; the level itself reports nothing.)
        LogCapture log;
        CTacticLevel& level = make("meadow.mpa");
        for (const auto& e : log.entries())
        if (e.level != "MESSAGE") {
            // Only entries above plain messages that mention "Tactic" count as failures; the
            // renderer's own complaints pass.
            EXPECT_EQ(e.text.find("Tactic"), std::string::npos) << e.text;
        }
        EXPECT_EQ(CTacticLevel::getInstance(), &level);
        EXPECT_EQ(TacticHost::get(), &level);
        EXPECT_NE(CTacticMap::getInstance(), nullptr);
        EXPECT_NE(CLandscape::getInstance(), nullptr);
        EXPECT_EQ(shell.published, level.getSceneManager());
        ASSERT_NE(level.getCamera(), nullptr);
        EXPECT_EQ(level.getCamera()->getName(), "TacticCamera");
        EXPECT_EQ(level.getState(), CTacticLevel::STATE_RUNNING);
        // An id of -1 stands for no such player, here and in the calls below that refuse one.
        EXPECT_EQ(level.getMyPlayerId(), -1);
        EXPECT_EQ(level.getAnimalsPlayerId(), -1);
        // The map object exists from construction, but naming a map file does not load it.
        EXPECT_FALSE(level.getTacticMap()->isLoaded());
        EXPECT_NEAR(level.getLightDirection().length(), 1.0f, 1e-6);
        EXPECT_GT(level.getLightDirection().x, 0);
        EXPECT_LT(level.getLightDirection().z, 0);
    }
    // The inner block has ended, so this name is the fixture's owning member again and no longer
    // the local reference; the reset destroys the level.
    level.reset();
    EXPECT_EQ(CTacticLevel::getInstance(), nullptr);
    EXPECT_EQ(TacticHost::get(), nullptr);
    EXPECT_EQ(CTacticMap::getInstance(), nullptr);
    EXPECT_EQ(CLandscape::getInstance(), nullptr);
    EXPECT_EQ(shell.published, nullptr);
}

TEST_F(TacticLevelTest, TheAnimalsPlayerStaysLastAndOnlyOneIsAccepted)
{
    CTacticLevel& level = make();
    // The returned id is the player's place in the list, counted from 0.
    EXPECT_EQ(level.createPlayer("Ostland"), 0);
    EXPECT_EQ(level.getMyPlayerId(), 0);
    level.createAnimalsPlayer();
    EXPECT_EQ(level.getAnimalsPlayerId(), 1);
    // A new player goes before the animals' player, which moves up one place.
    EXPECT_EQ(level.createPlayer("Westmark"), 1);
    EXPECT_EQ(level.getAnimalsPlayerId(), 2);
    ASSERT_NE(level.getTLPlayer(2), nullptr);
    EXPECT_TRUE(level.getTLPlayer(2)->isAnimal());
    // The move from place 1 to place 2 also renews the id, and the default name follows it.
    EXPECT_EQ(level.getTLPlayer(2)->getId(), 2);
    EXPECT_EQ(level.getTLPlayer(2)->getName(), L"Player_2");
    EXPECT_EQ(level.getTLPlayer(1)->getNation(), "Westmark");
    // A second animals' player is refused and the list stays at three.
    EXPECT_EQ(level.createPlayer("Animal"), -1);
    EXPECT_EQ(level.getLivePlayerCount(), 3);
    // Only the first player became the local one.
    EXPECT_EQ(level.getMyPlayerId(), 0);
    EXPECT_TRUE(level.getTLPlayer(0)->isMyPlayer());
    EXPECT_FALSE(level.getTLPlayer(1)->isMyPlayer());

    EXPECT_TRUE(level.removePlayer(2));
    EXPECT_EQ(level.getAnimalsPlayerId(), -1);
    EXPECT_EQ(level.getLivePlayerCount(), 2);
    // Ids beyond the end or below zero are refused without touching the list.
    EXPECT_FALSE(level.removePlayer(7));
    EXPECT_FALSE(level.removePlayer(-1));

    // The animals' player was removed above, so this refusal comes from the variable alone and not
    // from the rule that allows only one.
    leveltest::VariableScope noAnimals(tlvars::tl_ExistAnimal, "false");
    EXPECT_EQ(level.createPlayer("Animal"), -1);
}

TEST_F(TacticLevelTest, APlayerWithItsOwnIdGrowsTheListWithHoles)
{
    CTacticLevel& level = make();
    auto player = std::make_unique<TLPlayer>("Ostland");
    // The id is set before the player is handed over, and addPlayer keeps it instead of giving out
    // the next free place.
    player->setId(3, nullptr);
    EXPECT_EQ(level.addPlayer(std::move(player)), 3);
    // Id 3 needs places 0 to 3, so the count is 4 with three of them empty; only the live count
    // leaves out the holes.
    EXPECT_EQ(level.getPlayerCount(), 4);
    EXPECT_EQ(level.getLivePlayerCount(), 1);
    // Holes and ids outside the list both answer null, so callers must check the result even for
    // an id below getPlayerCount.
    for (int i : {-1, 0, 1, 2, 4, 100}) EXPECT_EQ(level.getPlayer(i), nullptr) << i;
    ASSERT_NE(level.getPlayer(3), nullptr);
    EXPECT_EQ(level.getPlayer(3)->getId(), 3);
    EXPECT_EQ(level.getMyPlayerId(), 3);
    EXPECT_EQ(level.addPlayer(nullptr), -1);
}

TEST_F(TacticLevelTest, TheLocalPlayerHasNoActiveWarAIAndSwitchingMovesIt)
{
    WarAIs ais;
    CTacticLevel& level = make();
    level.createPlayer("Ostland");
    level.createPlayer("Westmark");
    level.createAnimalsPlayer();
    TLPlayer* first = level.getTLPlayer(0);
    TLPlayer* second = level.getTLPlayer(1);
    ASSERT_TRUE(first->hasWarAI());
    EXPECT_FALSE(first->isWarAIActive());
    EXPECT_TRUE(second->isWarAIActive());
    // The animals' player goes without a war AI although a maker is installed.
    EXPECT_FALSE(level.getTLPlayer(2)->hasWarAI());

    level.setMyPlayer(1);
    EXPECT_TRUE(first->isWarAIActive());
    EXPECT_FALSE(second->isWarAIActive());
    // The same id again changes nothing.
    first->setWarAIActive(false);
    // The AI was switched off by hand just before; if a repeated id ran the switch again, it would
    // come back on.
    level.setMyPlayer(1);
    EXPECT_FALSE(first->isWarAIActive());
    // Stopping the AI stops every other player's, not the local one's.
    level.setAIStopped(true);
    EXPECT_FALSE(first->isWarAIActive());
    level.setAIStopped(false);
    // Resuming switches on the AI of each player who is not local, even one that was off before
    // the stop.
    EXPECT_TRUE(first->isWarAIActive());
    EXPECT_FALSE(second->isWarAIActive());
}

TEST_F(TacticLevelTest, AttackerAndDefenderFollowTheOrderInGameplayAndTheArrangeTypeOtherwise)
{
    CTacticLevel& level = make();
    // Starting at 0 shows that the call itself writes -1 when there are not two sides; the
    // animals' player does not count as one.
    int attacker = 0, defender = 0;
    level.createPlayer("Ostland");
    level.createAnimalsPlayer();
    level.getAttackerAndDefenderIds(attacker, defender);
    EXPECT_EQ(attacker, -1);
    EXPECT_EQ(defender, -1);

    level.createPlayer("Westmark");
    // The arrange types run against the list order, so the two rules give opposite answers: 0
    // attacks 1 by order, 1 attacks 0 by type.
    level.getTLPlayer(0)->setArrangeType("defend");
    level.getTLPlayer(1)->setArrangeType("attack");
    shell.gameplay = true;
    level.getAttackerAndDefenderIds(attacker, defender);
    EXPECT_EQ(attacker, 0);
    EXPECT_EQ(defender, 1);
    shell.gameplay = false;
    level.getAttackerAndDefenderIds(attacker, defender);
    EXPECT_EQ(attacker, 1);
    EXPECT_EQ(defender, 0);
}

TEST_F(TacticLevelTest, TheNextLocalPlayerSkipsDefeatedPlayers)
{
    CTacticLevel& level = make();
    level.createPlayer("A");
    level.createPlayer("B");
    level.createPlayer("C");
    level.getTLPlayer(1)->setFlag(TLPlayer::FLAG_NOT_WINNER, true);
    // From 0 the search passes the flagged 1 and stops at 2; the next call wraps round to 0.
    EXPECT_EQ(level.selectNextLocalPlayer(), 2);
    EXPECT_EQ(level.selectNextLocalPlayer(), 0);
    level.getTLPlayer(2)->setFlag(TLPlayer::FLAG_NOT_WINNER, true);
    level.getTLPlayer(0)->setFlag(TLPlayer::FLAG_NOT_WINNER, true);
    // With all three flagged the search still ends, and the local player stays 0.
    EXPECT_EQ(level.selectNextLocalPlayer(), 0);
}

TEST_F(TacticLevelTest, ThePlayerRecordKeepsItsFieldsByTheMaskAndReadsOldArrangeTypes)
{
    TLPlayer saved("Ostland");
    saved.setId(2, nullptr);
    saved.setArrangeType("attack");
    AttrHolder parent = AttrHolder::createObject("Players");
    // A mask of -1 has every bit set, so no field is left out.
    saved.save(parent, -1);
    const AttrHolder node = parent.getObjectAttribute("Player2", false);
    ASSERT_TRUE(node);
    // The empty nation makes sure that the one checked below comes from the record.
    TLPlayer loaded("");
    ASSERT_TRUE(loaded.load(node, false));
    EXPECT_EQ(loaded.getId(), 2);
    EXPECT_EQ(loaded.getName(), L"Player_2");
    EXPECT_EQ(loaded.getNation(), "Ostland");
    EXPECT_EQ(loaded.getArrangeType(), "attack");

    const struct {
        int stored;
        // Old records hold a number: 0 reads as "defend", 1 as "attack", and an unknown one such
        // as 5 as an empty type.
        const char* expected;
    } old[] = {{0, "defend"}, {1, "attack"}, {5, ""}};
    for (const auto& c : old) {
        // The text value written by save has to go first, so that a number can stand under the
        // same name.
        node.removeAttribute("ArrangeType");
        node.getIntAttribute("ArrangeType", true)->setValue(c.stored);
        TLPlayer p("");
        ASSERT_TRUE(p.load(node, false));
        EXPECT_EQ(p.getArrangeType(), c.expected) << c.stored;
    }
    // A record whose "Saved" is 0 is refused, and load returns false.
    node.getIntAttribute("Saved", false)->setValue(0);
    TLPlayer none("");
    EXPECT_FALSE(none.load(node, false));
}

TEST_F(TacticLevelTest, TheLevelsLuaGlobalsActOnItAndAnswerNeutrallyWithoutAPlayer)
{
    ScriptMgr::ScriptManager scripts;
    CTacticLevel& level = make();
    level.createPlayer("Ostland");
    // doString returns 0 when the script ran without an error.
    EXPECT_EQ(scripts.doString("tl_set_state(3)"), 0);
    EXPECT_EQ(level.getState(), 3);
    EXPECT_EQ(scripts.doString("set_cannon_attack_player(0, 5)"), 0);
    EXPECT_EQ(level.getTLPlayer(0)->getSupportCount(TLPlayer::SUPPORT_ARTILLERY), 5);
    EXPECT_EQ(scripts.doString("tl_set_support_count(0, 1, 4)"), 0);
    EXPECT_EQ(level.getTLPlayer(0)->getSupportCount(1), 4);
    // One call sets both the current count and the reserve.
    EXPECT_EQ(level.getTLPlayer(0)->getSupportReserve(1), 4);
    EXPECT_EQ(scripts.doString("a = get_cannon_attack_player(0) b = get_cannon_attack_player(9) "
                               "c = tl_get_random_param('radius')"),
              0);
    EXPECT_EQ(scripts.getGlobal("a").getNumber(), 5);
    // Player 9 does not exist, so the count reads 0 and the script goes on without an error.
    EXPECT_EQ(scripts.getGlobal("b").getNumber(), 0);
    EXPECT_EQ(scripts.getGlobal("c").getNumber(), -1);
    // A bad argument is a Lua error; the level is unchanged.
    {
        LogCapture log;
        EXPECT_NE(scripts.doString("tl_set_state('x')"), 0);
    }
    // The state is still the 3 set by the first script.
    EXPECT_EQ(level.getState(), 3);
    EXPECT_EQ(scripts.doString("tl_finish_level_and_fadeout()"), 0);
    EXPECT_TRUE(level.isFinished());
}

}  // namespace
