/** @file AshfordMissionTest.cpp The first map's battle run headless to its end with its own mission script: won or lost. */
#include <gtest/gtest.h>

#include "AshfordBattle.h"

#include <algorithm>
#include <vector>

#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

#include <lua.hpp>

namespace {

using ashfordtest::AshfordBattle;

/// The middle of the mission's trench line, from its script ({x, z} of Ashford.line).
Vector3 trenchLine(lua_State* L)
{
    Vector3 out(0, 0, 0);
    lua_getglobal(L, "Ashford");
    lua_getfield(L, -1, "line");
    lua_getfield(L, -1, "x");
    lua_getfield(L, -2, "z");
    out.x = float(lua_tonumber(L, -2));
    out.z = float(lua_tonumber(L, -1));
    lua_pop(L, 4);
    return out;
}

// The first mission is won when the attackers' squads are gone with men of ours in the trench line, and lost when our
// squads are gone. An attack that broke on men who never went to the line is no victory while the line stays empty.
TEST(AshfordMission, TheFirstMapsMissionIsWonWhenTheEnemySquadsAreGoneWithTheLineMannedAndLostWhenOursAre)
{
    const struct {
        const char* what;
        int gone;        ///< the player whose squads are taken off
        bool manned;     ///< our squads stand in the trench line
        int result;      ///< 1 won, 2 lost, 0 not yet decided a minute later
    } cases[] = {{"the attackers gone, the line manned", 1, true, 1},
                 {"the attackers gone, the line empty", 1, false, 0},
                 {"the defenders gone", 0, false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AshfordBattle b;
        CTacticLevel& level = *b.level;
        ASSERT_EQ(level.getBaseName(), "Ashford");
        ASSERT_EQ(level.getMyPlayerId(), 0);
        LevelUnitsPart& units = *level.getParts().units;
        // Three rifle squads and a battery of field guns against seven rifle squads.
        ASSERT_EQ(units.squadCount(0), 4);
        ASSERT_EQ(units.squadCount(1), 7);
        // Both sides fight: the battle runs, the script's task is set.
        LogCapture log;
        b.play(30);
        EXPECT_FALSE(level.isResultDecided());
        for (const LogCapture::Entry& e : log.entries()) EXPECT_TRUE(e.level != "ERROR" || leveltest::headlessBattleReport(e.text)) << e.text;
        ASSERT_TRUE(level.getTaskList());
        ASSERT_EQ(level.getTaskList()->getTasks().size(), 2u);
        EXPECT_EQ(level.getTaskList()->getTasks()[0]->name, "ashford_hold");
        EXPECT_EQ(level.getTaskList()->getTasks()[1]->name, "ashford_guns");
        EXPECT_FALSE(level.getTaskList()->isTaskCompleted("ashford_guns"));
        if (c.manned) {
            const Vector3 line = trenchLine(b.scripts->getState());
            ASSERT_GT(line.x, 0.0f);
            TLUnitManager* manager = TLUnitManager::getInstance();
            for (int i = 0; i < manager->getSquadCount(); ++i)
                if (TLBaseSquad* squad = manager->getSquad(i); squad->getPlayerId() == 0)
                    squad->placeAt(line + Vector3(0, 0, float(i % 3) * 40.0f));
        }
        units.removePlayer(c.gone);
        b.play(600);
        EXPECT_EQ(level.isResultDecided(), c.result != 0);
        if (c.result == 0) continue;
        const bool won = c.result == 1;
        EXPECT_EQ(level.isWon(), won);
        EXPECT_EQ(level.getResultText(), won ? "IDS_YOU_WIN_THIS_BATTLE" : "IDS_YOU_LOSE_THIS_BATTLE");
        EXPECT_TRUE(level.isFinished());
        // The script itself ended it: its task is done when won, failed when lost.
        EXPECT_EQ(level.getTaskList()->isTaskCompleted("ashford_hold"), won);
        EXPECT_EQ(level.getTaskList()->isTaskCompleted("ashford_guns"), won) << "the battery came through only with its side";
        EXPECT_EQ(level.continueCampaign(), won);
    }
}

/// Where the crows are, in no particular order.
std::vector<Vector3> crowPlaces()
{
    std::vector<Vector3> out;
    TLUnitManager* units = TLUnitManager::getInstance();
    for (int i = 0; units && i < units->getUnitCount(); ++i) {
        TLBaseUnit* unit = units->getUnit(i);
        if (unit->getSquad() && unit->getSquad()->getTemplateName() == "IDS_ANIMAL_CROW") out.push_back(unit->getPosition());
    }
    return out;
}

TEST(AshfordMission, ASavedBattleBringsItsCrowsBackWhereTheyWereInsteadOfScatteringNewOnes)
{
    AshfordBattle b("4");
    b.play(5);
    const std::vector<Vector3> saved = crowPlaces();
    ASSERT_FALSE(saved.empty()) << "the map's crows are scattered when the battle loads";
    const std::string save = b.dir / "battle.sav";
    ASSERT_TRUE(b.level->saveGame(save, nullptr));
    b.play(20);
    ASSERT_TRUE(b.level->loadGame(save, nullptr));
    // The same crows at the same places; the squads may come back in another order.
    std::vector<Vector3> loaded = crowPlaces();
    ASSERT_EQ(loaded.size(), saved.size());
    for (const Vector3& p : saved) {
        const auto match = std::find_if(loaded.begin(), loaded.end(), [&](const Vector3& q) { return (p - q).length() < 0.01f; });
        ASSERT_NE(match, loaded.end()) << "no crow at " << p.x << ", " << p.y << ", " << p.z;
        loaded.erase(match);
    }
}

}  // namespace
