/** @file PlayerTest.cpp The tactical player: made from the units file, its experience and modifiers, its mission result, its step and its parts. */
#include <gtest/gtest.h>

#include <algorithm>

#include "BattleTestSupport.h"
#include "core/attr/AttrXml.h"
#include "core/diag/VerboseLevels.h"
#include "platform/Files.h"
#include "tacticlevel/level/VariableLookup.h"

namespace {

using battletest::Battle;

/// The modifier values' places: DamageMod 0, ROFMod 1.
constexpr int kDamage = 0, kRateOfFire = 1;

TEST(Player, PlayersComeFromTheUnitsFileAndTheLocalOneTakesTheProfilesExperienceAndModifiers)
{
    const struct {
        int myPlayer, difficulty;
        float localRate, enemyDamage;  // the difficulty rows' values
    } cases[] = {
        {0, 1, 1.25f, 0.5f},
        {1, 1, 1.25f, 0.5f},  // the units file names the second player: it, not the first, is ours
        {0, 2, 1.5f, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("local " + std::to_string(c.myPlayer) + ", difficulty " + std::to_string(c.difficulty));
        Battle b(c.myPlayer);
        // The profile's experience of the current mission and its difficulty are read when the players are made.
        b.shell.missions = {{"01_north", "North"}};
        b.shell.current = 0;
        Attr::getIntByPath(b.shell.profile, Attr::AttrPath("Missions.01_north.XPInit"), true)->setValue(300);
        Attr::getIntByPath(b.shell.profile, Attr::AttrPath("UserData.Difficulty"), true)->setValue(c.difficulty);
        ASSERT_TRUE(b.level->load(b.base, nullptr));
        ASSERT_EQ(b.level->getPlayerCount(), 3);
        EXPECT_EQ(b.level->getMyPlayerId(), c.myPlayer);
        EXPECT_EQ(b.level->getAnimalsPlayerId(), 2);
        EXPECT_EQ(b.player(0).getNation(), "USSR");
        EXPECT_EQ(b.player(1).getArrangeType(), "attack");
        EXPECT_EQ(b.player(1).getName(), L"Player_1");
        TLPlayer& local = b.player(c.myPlayer);
        TLPlayer& enemy = b.player(1 - c.myPlayer);
        EXPECT_EQ(local.getExperience(), 300);
        EXPECT_EQ(local.getExperienceLevel(), 3);
        EXPECT_EQ(enemy.getExperience(), 0);
        EXPECT_EQ(enemy.getExperienceLevel(), 1);
        // Level 3 takes the row (3 + 1) / 2 = "2" (damage 1.5); level 1 the row "1".
        EXPECT_FLOAT_EQ(local.getModifier(kDamage), 1.5f);
        EXPECT_FLOAT_EQ(local.getModifier(kRateOfFire), c.localRate);
        EXPECT_FLOAT_EQ(enemy.getModifier(kDamage), c.enemyDamage);
        EXPECT_FLOAT_EQ(enemy.getModifier(kRateOfFire), 1.0f);
        // The animals' player has no war AI, selection or fog.
        EXPECT_FALSE(b.player(2).getSelection());
        EXPECT_FALSE(b.player(2).getFog());
        EXPECT_TRUE(local.getSelection());
    }
}

TEST(Player, TheShippedDifficultyRowsFollowTheDifficultyTheMissionDialogStores)
{
    // The dialog stores 0 easy, 1 normal, 2 hard; a row named one step off would play Normal as Easy.
    std::string text;
    ASSERT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/GameParams.xml", text));
    const AttrHolder params = Attr::parseXmlText(text.c_str());
    AttrHolder rows = params.getObjectAttribute("ParamLevelModificators", false);
    if (!rows) rows = params.getObjectAttribute("GameParams", false).getObjectAttribute("ParamLevelModificators", false);
    ASSERT_TRUE(rows);
    auto damage = [&](const std::string& row) {
        const AttrHolder r = rows.getObjectAttribute(row, false);
        EXPECT_TRUE(r) << row;
        return r ? r.getFloatAttribute("DamageMod", false)->getValue() : 0.0;
    };
    EXPECT_LT(damage("0_enemy"), damage("1_enemy"));
    EXPECT_LT(damage("1_enemy"), damage("2_enemy"));
    EXPECT_DOUBLE_EQ(damage("1_our"), 1.0);
    EXPECT_DOUBLE_EQ(damage("1_enemy"), 1.0);
    EXPECT_GE(damage("1_our"), damage("2_our"));
    // The mission script's set_diff_level(3) plays as hard.
    EXPECT_DOUBLE_EQ(damage("3_enemy"), damage("2_enemy"));
}

TEST(Player, TheLevelOfExperienceAndTheCapOfTheHighestLevel)
{
    Battle b;
    const struct {
        int xp, level;
    } levels[] = {{-5, 0}, {0, 1}, {99, 1}, {100, 2}, {299, 2}, {300, 3}, {999, 4}, {1000, 5}, {50000, 5}};
    for (const auto& l : levels) EXPECT_EQ(TLPlayer::levelOfExperience(l.xp), l.level) << l.xp;
    TLPlayer& p = b.player(0);
    p.setExperience(900);
    // Level 5's 1000 holds it; the level is not computed again.
    EXPECT_EQ(p.addExperience(250), 1000);
    EXPECT_EQ(p.getExperience(), 1000);
    EXPECT_EQ(p.getExperienceLevel(), 4);
    p.addExperience(-1300);
    EXPECT_EQ(p.getExperience(), -300);
    // Another highest level holds it elsewhere.
    leveltest::VariableScope highest(tlvars::find("d_maxPlayerLevel"), "3");
    b.shell.params = battletest::paramsTree();
    p.setExperience(250);
    p.addExperience(100);
    EXPECT_EQ(p.getExperience(), 300);
}

TEST(Player, TheMissionResultGoesIntoTheProfile)
{
    const struct {
        const char* what;
        int current;
        bool saved, nextOpened;
    } cases[] = {
        {"a tutorial is only passed", 0, false, false},
        {"a mission opens the next of its campaign", 1, true, true},
        {"the last of a campaign opens nothing", 3, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Battle b;
        b.shell.missions = {{"00_tutorial", "North"}, {"01_north", "North"}, {"02_north", "North"}, {"03_north", "North"}};
        b.shell.current = c.current;
        b.player(0).setExperience(420);
        b.player(0).storeMissionResult();
        const std::string id = b.shell.missions[size_t(c.current)].id;
        const Attr::BoolPtr passed = Attr::getBoolByPath(b.shell.profile, Attr::AttrPath("Missions." + id + ".Passed"), false);
        ASSERT_TRUE(passed);
        EXPECT_TRUE(passed->getValue());
        EXPECT_EQ(b.shell.saves, c.saved ? 1 : 0);
        EXPECT_EQ(bool(Attr::getIntByPath(b.shell.profile, Attr::AttrPath("Missions." + id + ".XPEnd"), false)), c.saved);
        const Attr::BoolPtr open = Attr::getBoolByPath(b.shell.profile, Attr::AttrPath("Missions.02_north.Open"), false);
        EXPECT_EQ(open && open->getValue(), c.nextOpened);
    }
    // Without a current mission nothing is stored.
    Battle b;
    b.player(0).storeMissionResult();
    EXPECT_FALSE(b.shell.profile.getObjectAttribute("Missions", false));
}

TEST(Player, TheFogIsRebuiltByTurnsOneTurnBlockedAfterEachRebuild)
{
    Battle b;
    ASSERT_EQ(b.level->createPlayer("Third"), 2);  // before the animals' player, who moves up
    auto rebuilds = [&](int id) { return static_cast<battletest::CountingFog*>(b.player(id).getFog())->rebuilds; };
    auto step = [&] {
        for (int id = 0; id < 3; ++id) b.player(id).update(0.1f);
    };
    TLPlayer::resetFogToken();
    step();
    // The first and the third rebuild in the same step; the second waits for its next turn.
    EXPECT_EQ(rebuilds(0), 1);
    EXPECT_EQ(rebuilds(1), 0);
    EXPECT_EQ(rebuilds(2), 1);
    step();
    EXPECT_EQ(rebuilds(1), 1);
    // The local player's fog comes every second, the others' every three.
    EXPECT_FLOAT_EQ(b.player(0).getFogCountdown(), 1.0f - 0.1f);
    EXPECT_FLOAT_EQ(b.player(1).getFogCountdown(), 3.0f);
    // Arrange mode rebuilds nothing.
    b.areas->arranging = true;
    for (int i = 0; i < 50; ++i) step();
    EXPECT_EQ(rebuilds(0), 1);
}

TEST(Player, APlayersObjectsAndTimersComeAndGoWithIt)
{
    Battle b;
    // A computer player's two support timers run in the timer manager: 270 s and 20 s, repeating.
    const uint64_t art = b.player(1).getArtilleryTimer(), bomber = b.player(1).getBomberTimer();
    auto* artTimer = dynamic_cast<GameTimer<TLPlayer>*>(b.timers->findTimer(art));
    auto* bomberTimer = dynamic_cast<GameTimer<TLPlayer>*>(b.timers->findTimer(bomber));
    ASSERT_TRUE(artTimer && bomberTimer);
    EXPECT_FLOAT_EQ(artTimer->period, 270.0f);
    EXPECT_FLOAT_EQ(bomberTimer->period, 20.0f);
    EXPECT_TRUE(artTimer->hasFlag(GTF_REPEAT) && artTimer->hasFlag(GTF_RUNNING));
    // The animals' player has none.
    EXPECT_EQ(b.player(2).getArtilleryTimer(), 0u);
    // The HUD's teardown drops every game timer: the players hold them by number and nothing dangles.
    b.level->destroyHUD();
    EXPECT_EQ(b.timers->getTimerCount(), 0u);
    b.player(1).releasePlayerObjects();
    EXPECT_EQ(b.player(1).getArtilleryTimer(), 0u);
    // A player without a nation or an id gets nothing.
    for (const auto& [nation, id] : std::vector<std::pair<std::string, int>>{{"", 4}, {"USSR", -1}}) {
        TLPlayer p(nation);
        if (id >= 0) p.setId(id, nullptr);
        p.createPlayerObjects(false);
        EXPECT_FALSE(p.getSelection() || p.getFog() || p.getArtilleryTimer()) << nation << id;
        p.update(0.1f);
    }
    // The computer's attack points: at most eleven.
    for (int i = 0; i < 20; ++i) b.player(1).pushAttackPoint(Vector3(float(i), 0, 0));
    EXPECT_EQ(b.player(1).getAttackPoints().size(), 11u);
}

TEST(Player, TheClassLevelAndAPlayersOwnLevelThatScriptsSetReachThePlayers)
{
    TLPlayer first("USSR"), second("Germany");
    DebugManager& debug = DebugManager::getInstance();
    VerboseRegistry* players = debug.registry("TLPlayer");
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(debug.verboseLevel(&first), debug.baseLevel);
    players->setObjectLevel(&second, 2);
    players->setDefaultLevel(1);
    EXPECT_EQ(debug.verboseLevel(&first), std::max(debug.baseLevel, 1));
    EXPECT_EQ(debug.verboseLevel(&second), std::max(debug.baseLevel, 2));
    // Levels stay for the life of the process: put them back for the tests after.
    players->setObjectLevel(&second, 0);
    players->setDefaultLevel(0);
    EXPECT_EQ(debug.verboseLevel(&second), debug.baseLevel);
}

}  // namespace
