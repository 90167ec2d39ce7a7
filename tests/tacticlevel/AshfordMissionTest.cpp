/** @file AshfordMissionTest.cpp The first map's battle run headless to its end with its own mission script: won or lost. */
#include <gtest/gtest.h>

#include "AshfordBattle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "units/core/TLBaseUnit.h"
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

/// The living house whose walls stand round the point on the ground (its height left aside), or null.
const CHouse* houseAround(const Vector3& p)
{
    for (const CHouse* h : CHouseManager::getInstance()->getPlainHouses()) {
        Vector3 a, b;
        if (!h->isDead() && h->getBounds(a, b) && p.x > a.x && p.x < b.x && p.z > a.z && p.z < b.z) return h;
    }
    return nullptr;
}

// A squad placed at a point of the village (a script's reinforcement, a squad placed again) stands on open ground:
// the search for a free place steps past the houses' walls as it steps past other men, with the house's own middle
// as the asked point.
TEST(AshfordMission, ASquadPlacedOverAHouseStandsOnOpenGroundBesideIt)
{
    AshfordBattle b;
    TLUnitManager* manager = TLUnitManager::getInstance();
    TLBaseSquad* riflemen = nullptr;
    for (int i = 0; i < manager->getSquadCount() && !riflemen; ++i)
        if (TLBaseSquad* s = manager->getSquad(i); s->getPlayerId() == 0 && s->getTemplateName().find("fieldgun") == std::string::npos)
            riflemen = s;
    ASSERT_TRUE(riflemen);
    int houses = 0;
    for (const CHouse* house : CHouseManager::getInstance()->getPlainHouses()) {
        if (house->isDead()) continue;
        ++houses;
        SCOPED_TRACE("the house at " + std::to_string(int(house->getPosition().x)) + ", " + std::to_string(int(house->getPosition().z)));
        // The men leave their places first: their own old places do not push the squad aside.
        for (int i = 0; i < riflemen->getUnitCount(); ++i) riflemen->getUnit(i)->setPosition(Vector3(0, -1000, 0));
        const Vector3 middle = house->getPosition();
        const Vector3 found = manager->findFreePlace(riflemen->getUnit(0), middle, 30.0f, false);
        EXPECT_EQ(houseAround(found), nullptr) << "a free place inside the walls";
        riflemen->placeAt(middle);
        for (int i = 0; i < riflemen->getUnitCount(); ++i) {
            const Vector3 at = riflemen->getUnit(i)->getPosition();
            EXPECT_EQ(houseAround(at), nullptr) << "man " << i << " placed inside a house at " << at.x << ", " << at.z;
            EXPECT_LT(std::hypot(at.x - middle.x, at.z - middle.z), 600.0f) << "man " << i << " placed far from the house";
        }
    }
    EXPECT_GT(houses, 0) << "the map has houses";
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
