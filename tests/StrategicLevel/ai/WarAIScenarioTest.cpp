// The war AI on the shipped campaign's map: Borovia, at war with Dravenna, sends its general at the weakest
// Dravennan city on its frontier, and the attack program runs from the gathering of squads to the capture,
// checked day by day in the AI log.
#include "NorthmarkCampaign.h"
#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/ai/SLPlayerAIManager.h"
#include "StrategicLevel/ai/SLWarAI.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/economy/SLBudget.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

/// One AI log line of a player: its day and its columns after "SLOperations#".
struct Decision {
    int day = 0;
    std::string player, text;
};

std::vector<Decision> decisionsOf(const LogCapture& log, const std::string& player)
{
    std::vector<Decision> out;
    for (const LogCapture::Entry& e : log.entries()) {
        if (e.level != "MESSAGE" || e.text.find("\tSubType#AI\tPlayer#" + player + "\t") == std::string::npos) continue;
        const size_t op = e.text.find("SLOperations#");
        if (op == std::string::npos) continue;
        const size_t day = e.text.find("Day#");
        out.push_back({std::atoi(e.text.c_str() + day + 4), player, e.text.substr(op + 13)});
    }
    return out;
}

/// The day of the first line that starts with `text`; −1 when none does.
int dayOf(const std::vector<Decision>& lines, const std::string& text)
{
    for (const Decision& d : lines)
        if (d.text.rfind(text, 0) == 0) return d.day;
    return -1;
}

/// The ERROR entries but the path dots' missing texture, which only a run without a screen lacks.
size_t realErrors(const LogCapture& log)
{
    size_t n = 0;
    for (const LogCapture::Entry& e : log.entries())
        if (e.level == "ERROR" && e.text.find("st_path_point.tga") == std::string::npos) ++n;
    return n;
}

float flatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

TEST(WarAIScenario, AFrontierAttackGathersSquadsMarchesAndTakesTheWeakestEnemyCity)
{
    aitest::QuietParts quiet;
    aitest::NorthmarkCampaign campaign("war_ai_frontier_attack");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    // The scenario's forces are the ones it sets below, not the generals' start armies.
    campaign.emptyStartArmies();
    LogCapture log;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int borovia = players.getPlayerIdByName("Borovia"), dravenna = players.getPlayerIdByName("Dravenna");
    ASSERT_EQ(players.getPlayer(borovia)->WeekRndShift, 1) << "Borovia's weekly day: day 6, 13, 20, ...";
    // The war starts on day 5, after Borovia's forces provider has looked for squads to carry (day 4, then day 9).
    campaign.runTo(4, 256);
    CRelationsManager::getInstance()->setMutualRelationType(borovia, dravenna, SLRelationsFace::Opponents, 0.0f);

    const SLCityManager& cities = *SLCityManager::getInstance();
    const SLCity& zarin = *cities.getCity("Zarin");
    const SLCity& draven = *cities.getCity("Draven");
    const SLCity& saltreach = *cities.getCity("Saltreach");
    ASSERT_EQ(draven.PlayerId, dravenna);
    ASSERT_EQ(saltreach.PlayerId, dravenna);
    // Borovia's general stands in its frontier city Zarin with one squad; Zarin's garrison has squads to spare.
    SLPerson* general = players.getPlayer(borovia)->getPerson("BorGeneral");
    ASSERT_NE(general, nullptr);
    general->placeAt(zarin.getPos());
    SLArmy* army = slai::army(SLArmyRef::person(general->getId()), true);
    ASSERT_NE(army->createSquad("rifleman_ussr"), nullptr);
    SLArmy* reserve = slai::army(SLArmyRef::garrison(zarin.getId()), true);
    reserve->removeAllSquads();
    for (int i = 0; i < 30; ++i) reserve->createSquad("rifleman_ussr");
    const int reserveBefore = reserve->getSquadCount();
    ASSERT_GT(reserveBefore, reserve->getEffectiveLimit() / 2) << "the reserve has a surplus";
    // Of the two Dravennan cities on the frontier, Draven is the weaker: stronger than the general alone.
    for (const auto& [city, squads] : std::map<const SLCity*, int>{{&draven, 4}, {&saltreach, 12}}) {
        SLArmy* garrison = slai::army(SLArmyRef::garrison(city->getId()), true);
        garrison->removeAllSquads();
        for (int i = 0; i < squads; ++i) garrison->createSquad("rifleman_ussr");
    }
    SLWarAI& war = campaign.war(borovia);
    ASSERT_FALSE(war.isStronger(SLArmyRef::person(general->getId()), SLArmyRef::garrison(draven.getId()), false));

    // Day by day: what the AI log says and where the city and the general stand.
    int capture = -1;
    std::map<int, int> squadsOnDay;
    std::map<int, float> distanceOnDay;
    for (int day = 5; day <= 30 && capture < 0; ++day) {
        campaign.runTo(day, 256);
        squadsOnDay[day] = army->getSquadCount();
        distanceOnDay[day] = flatDistance(general->getPos(), draven.getPos());
        const std::vector<Decision> lines = decisionsOf(log, "Borovia");
        if (day == 5) {
            EXPECT_EQ(dayOf(lines, "attackWeakFrontierEnemyCity"), -1) << "nothing before Borovia's weekly day, day " << day;
            EXPECT_EQ(general->getTaskAI(), nullptr);
        }
        if (draven.PlayerId == borovia) capture = day;
        else if (day >= 6) {
            ASSERT_NE(general->getTaskAI(), nullptr) << "the general is busy with the attack until the capture, day " << day;
            EXPECT_EQ(general->getTaskAI()->name, "Draven");
            EXPECT_EQ(general->getTaskAI()->type, ttAttackCity);
        }
    }
    ASSERT_GT(capture, 6) << "Draven is taken within the month";
    EXPECT_EQ(realErrors(log), 0u) << log.text();

    const std::vector<Decision> lines = decisionsOf(log, "Borovia");
    // The choice on the weekly day: the weakest frontier city, with its task.
    EXPECT_EQ(dayOf(lines, "attackWeakFrontierEnemyCity\tSLPerson#BorGeneral\tSLCity#Draven\tattackCity"), 6);
    EXPECT_EQ(dayOf(lines, "addTask\tttAttackCity\tDraven"), 6);
    EXPECT_EQ(dayOf(lines, "attackWeakFrontierEnemyCity\tSLPerson#BorGeneral\tSLCity#Saltreach"), -1);
    // The gathering: the weaker general takes Zarin's spare squads before he marches.
    const int gathering = dayOf(lines, "SLCollectSquadsBeforeAttackForAIActionCmd\tSLPerson#BorGeneral");
    EXPECT_GE(gathering, 6);
    EXPECT_GT(squadsOnDay[capture - 1], 1) << "the general marched with more than his own squad";
    EXPECT_LT(reserve->getSquadCount(), reserveBefore);
    EXPECT_GE(reserve->getSquadCount(), reserve->getEffectiveLimit() / 2) << "only the surplus is taken";
    // The march: day after day nearer to Draven, then the assault, the capture and the task's end on one day.
    for (int day = 8; day < capture; ++day) EXPECT_LT(distanceOnDay[day], distanceOnDay[day - 1]) << "day " << day;
    EXPECT_GT(distanceOnDay[6], 1000.0f) << "Zarin is far from Draven";
    EXPECT_EQ(dayOf(lines, "SLAttackCityActionCmd\tSLPerson#BorGeneral\tSLCity#Draven"), capture);
    EXPECT_EQ(dayOf(lines, "captureCity\tSLCity#Draven\toldPlayer\tDravenna"), capture);
    EXPECT_EQ(dayOf(lines, "removeTask\tttAttackCity\tDraven"), capture);
    EXPECT_EQ(dayOf(lines, "SLRemoveEscortActionCmd\tSLPerson#BorGeneral\tupdate"), capture);
    EXPECT_EQ(general->getTaskAI() == nullptr || general->getTaskAI()->name != "Draven", true);
    EXPECT_EQ(war.findTask("Draven", ttAttackCity), nullptr);
    EXPECT_LT(flatDistance(general->getPos(), draven.getPos()), float(general->getMaxArmyRadius()) + 1.0f);
    // A quarter of the captor's squads stays as the new garrison.
    const SLArmy* garrison = slai::army(SLArmyRef::garrison(draven.getId()));
    ASSERT_NE(garrison, nullptr);
    EXPECT_EQ(garrison->getSquadCount(), int(float(garrison->getSquadCount() + army->getSquadCount()) * 0.25f));
    EXPECT_GT(garrison->getSquadCount(), 0);
}

TEST(WarAIScenario, TheWeekSendsAFortificationBuilderUnlessTheStrategyIsOffensive)
{
    aitest::NorthmarkCampaign campaign("war_ai_fortification_week");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int borovia = players.getPlayerIdByName("Borovia"), dravenna = players.getPlayerIdByName("Dravenna");
    CRelationsManager::getInstance()->setMutualRelationType(borovia, dravenna, SLRelationsFace::Opponents, 0.0f);
    // Borovia's army makes it the stronger side: it goes on the Offensive, Dravenna on the Defence.
    SLArmy* army = slai::army(SLArmyRef::person(players.getPlayer(borovia)->getPerson("BorGeneral")->getId()), true);
    for (int i = 0; i < 8; ++i) army->createSquad("tank_medium");
    for (const int id : {borovia, dravenna}) {
        players.getPlayer(id)->addResource(resIndustry, 100000.0f, biFort);
        players.getPlayer(id)->updateRating();
    }
    LogCapture log;
    SLPlayerAIManager& ais = *campaign.session->getPlayerAIs();
    for (const int id : {borovia, dravenna}) {
        campaign.level->setDayNumber(7 - players.getPlayer(id)->WeekRndShift);  // the player's weekly day
        ais.dailyUpdate(id);
    }
    ASSERT_EQ(ais.getAI(borovia)->getStrategyType(), stOffensive);
    ASSERT_EQ(ais.getAI(dravenna)->getStrategyType(), stDefence);
    EXPECT_EQ(dayOf(decisionsOf(log, "Borovia"), "goToBuildFortification"), -1);
    EXPECT_EQ(dayOf(decisionsOf(log, "Dravenna"), "goToBuildFortification\tSLPerson#DraGeneral"), 4) << log.text();
}
