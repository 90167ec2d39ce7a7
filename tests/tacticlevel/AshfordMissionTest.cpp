/** @file AshfordMissionTest.cpp The first map's battle run headless to its end with its own mission script: won or lost. */
#include <gtest/gtest.h>

#include "AshfordBattle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

namespace {

using ashfordtest::AshfordBattle;

// The battle is about the trench line: beating the attack off wins only with men of ours in the line; with the line
// left empty the battle goes on, and the relief that then finds nobody there loses it, as it does when our squads
// are gone.
TEST(AshfordMission, TheFirstMapsMissionIsWonOnlyWithTheLineHeldWhenTheAttackIsGoneAndLostWhenOursAre)
{
    const struct {
        const char* what;
        int gone;        ///< the player whose squads are taken off the field
        bool manned;     ///< a squad of ours is put in the trench line first
        bool undecided;  ///< the battle goes on until the relief comes
        bool won;
    } cases[] = {
        {"the attackers' squads gone, ours in the line", 1, true, false, true},
        {"the attackers' squads gone, the line left empty", 1, false, true, false},
        {"the defenders' squads gone", 0, false, false, false},
    };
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
        auto number = [&](const std::string& expression) {
            b.scripts->doString("probe_value = " + expression);
            return float(b.scripts->getGlobal("probe_value").getNumber());
        };
        const Vector3 line(number("Ashford.line.x"), 0, number("Ashford.line.z"));
        const float reach = number("Ashford.line.radius");
        if (c.manned) {
            TLBaseSquad* riflemen = nullptr;
            TLUnitManager* manager = TLUnitManager::getInstance();
            for (int i = 0; i < manager->getSquadCount() && !riflemen; ++i)
                if (TLBaseSquad* s = manager->getSquad(i); s->getPlayerId() == 0 && s->getTemplateName().find("fieldgun") == std::string::npos)
                    riflemen = s;
            ASSERT_TRUE(riflemen);
            riflemen->placeAt(line);
            const Vector3 d = riflemen->calcCenter(true) - line;
            ASSERT_LT(std::hypot(d.x, d.z), reach) << "the squad did not reach the line";
        }
        units.removePlayer(c.gone);
        b.play(100);
        EXPECT_EQ(level.isResultDecided(), !c.undecided);
        if (c.undecided) {
            // The relief comes (its timer brought forward) and finds the line as it is.
            b.scripts->doString("Ashford.relieved = true");
            b.play(100);
        }
        EXPECT_TRUE(level.isResultDecided());
        EXPECT_EQ(level.isWon(), c.won);
        EXPECT_EQ(level.getResultText(), c.won ? "IDS_YOU_WIN_THIS_BATTLE" : "IDS_YOU_LOSE_THIS_BATTLE");
        EXPECT_TRUE(level.isFinished());
        // The script itself ended it: its task is done when won, failed when lost.
        EXPECT_EQ(level.getTaskList()->isTaskCompleted("ashford_hold"), c.won);
        EXPECT_EQ(level.getTaskList()->isTaskCompleted("ashford_guns"), c.won) << "the battery came through only with its side";
        EXPECT_EQ(level.continueCampaign(), c.won);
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
