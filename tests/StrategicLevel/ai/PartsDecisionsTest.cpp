// The player AI's parts on tables: the builder's queue levels, build orders and first choices, the
// economist's budget lines, life quality and education threshold, the main person and research, the
// Humanist sent to a restless city, the Minister sent to the city of most industry below its cap, and the
// person-skills AI's refusals.
#include "NorthmarkCampaign.h"
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/ai/SLBuilderAI.h"
#include "StrategicLevel/ai/SLEconomistAI.h"
#include "StrategicLevel/ai/SLPersonSkillsAI.h"
#include "StrategicLevel/cities/CCityFactors.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/cities/politics/SLCityPolitics.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

size_t decisionLinesOf(const LogCapture& log, const std::string& operation)
{
    size_t n = 0;
    for (const LogCapture::Entry& e : log.entries())
        if (e.level == "MESSAGE" && e.text.find(operation) != std::string::npos) ++n;
    return n;
}

/// A buildings table of our own: each building's name and its AI_Percent_Queue_<N> values from level 1.
std::string buildingsTable(const std::vector<std::pair<std::string, std::vector<int>>>& buildings)
{
    std::string xml = "<object name=\"StrategicCityBuildings\">";
    for (const auto& [name, levels] : buildings) {
        xml += "<object name=\"" + name + "\">";
        for (size_t i = 0; i < levels.size(); ++i)
            xml += "<float name=\"AI_Percent_Queue_" + std::to_string(i + 1) + "\" value=\"" + std::to_string(levels[i]) + "\"/>";
        xml += "</object>";
    }
    return xml + "</object>";
}

}  // namespace

TEST(SLBuilderAI, TheQueueLevelIsTheFirstUnreachedOrTheLastEveryBuildingDefines)
{
    // No cities: every share is 0, so a level is reached only where each target is 0 too.
    struct Case {
        const char* what;
        std::string table;
        int level;
    } cases[] = {
        {"an empty table has no level (and ends)", "<object name=\"StrategicCityBuildings\"/>", 0},
        {"no table", "", 0},
        {"a building without level 1", buildingsTable({{"A", {}}}), 0},
        {"a target above the share", buildingsTable({{"A", {0}}, {"B", {10}}}), 1},
        {"both levels reached, no third", buildingsTable({{"A", {0, 0}}, {"B", {0, 0}}}), 2},
        {"one building lacks level 2", buildingsTable({{"A", {0}}, {"B", {0, 0}}}), 1},
        {"level 2 not reached", buildingsTable({{"A", {0, 40}}, {"B", {0, 0}}}), 2},
    };
    for (const Case& c : cases) {
        ParamsTree params(c.table);
        SLBuilderAI builder(nullptr, nullptr, nullptr, params.root());
        builder.updateQueueLevel();
        EXPECT_EQ(builder.getQueueLevel(), c.level) << c.what;
    }
}

TEST(SLBuilderAI, TheBuildOrderFollowsTheStrategysNumbersAndBuildingsWithoutOneComeFirst)
{
    SLBuilderAI::clearBuildOrders();
    ParamsTree params("<object name=\"StrategicCityBuildings\">"
                      "<object name=\"Barracks\"><integer name=\"AI_PeaceOrder\" value=\"2\"/><integer name=\"AI_OffensiveOrder\" value=\"1\"/></object>"
                      "<object name=\"Factory\"><integer name=\"AI_PeaceOrder\" value=\"1\"/><integer name=\"AI_OffensiveOrder\" value=\"3\"/></object>"
                      "<object name=\"School\"/>"
                      "</object>");
    SLBuilderAI builder(nullptr, nullptr, nullptr, params.root());
    ASSERT_NE(SLBuilderAI::getBuildOrder(stPeace), nullptr);
    EXPECT_EQ(*SLBuilderAI::getBuildOrder(stPeace), (std::vector<std::string>{"School", "Factory", "Barracks"}));
    EXPECT_EQ(*SLBuilderAI::getBuildOrder(stOffensive), (std::vector<std::string>{"School", "Barracks", "Factory"}));
    EXPECT_EQ(*SLBuilderAI::getBuildOrder(stDefence), (std::vector<std::string>{"Barracks", "Factory", "School"}));
    EXPECT_EQ(SLBuilderAI::getBuildOrder(7), nullptr);
    // Read once for the program: a second builder does not read its table again.
    ParamsTree other("<object name=\"StrategicCityBuildings\"><object name=\"Hospital\"/></object>");
    SLBuilderAI second(nullptr, nullptr, nullptr, other.root());
    EXPECT_EQ(SLBuilderAI::getBuildOrder(stPeace)->size(), 3u);
    SLBuilderAI::clearBuildOrders();
}

TEST(SLBuilderAI, EveryCityOfTheWeekQueuesItsBarracksFirstAndOnlyOneBuildingAtATime)
{
    SLBuilderAI::clearBuildOrders();
    aitest::QuietParts quiet;
    aitest::NorthmarkCampaign campaign("builder_ai_week");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    LogCapture log;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int borovia = players.getPlayerIdByName("Borovia");
    SLPlayer& player = *players.getPlayer(borovia);
    player.addResource(resIndustry, 100000.0f, biAll);
    player.addResource(resScience, 100000.0f, biAll);
    SLBuilderAI& builder = campaign.ai(borovia).getBuilder();
    builder.weeklyUpdate();
    EXPECT_GT(builder.getQueueLevel(), 0);
    const std::vector<int> cities = player.getCities();
    ASSERT_GT(cities.size(), 1u);
    for (int id : cities) {
        const SLLocalConstructionStack* stack = SLCityParts::getInstance()->getConstructionStack(id);
        ASSERT_EQ(stack->getBuildingQueries().size(), 1u) << SLCityManager::getInstance()->getCityById(id)->getKeyName();
        EXPECT_EQ(stack->getBuildingQueries().front()->BuildingId, "Barracks");
        EXPECT_TRUE(builder.getPending(id).empty());
    }
    EXPECT_EQ(decisionLinesOf(log, "SLOperations#addBuildingToConstruction"), cities.size());
    EXPECT_FALSE(campaign.ai(borovia).usesBudgetItems()) << "the budget items are the AI's only while it queues";
    // With one building in each queue, and several cities, the limit of one is reached.
    builder.weeklyUpdate();
    EXPECT_EQ(decisionLinesOf(log, "SLOperations#addBuildingToConstruction"), cities.size());
    SLBuilderAI::clearBuildOrders();
}

TEST(SLEconomistAI, TheEducationThresholdEndsForEveryInput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float industry, education, factor, threshold;
    } cases[] = {
        {100, 0, 0, 0}, {100, -3, 0, 0}, {100, 0.5f, 0, 1}, {100, 10, 0, 10},
        {100, 10, 20, 4},  // f falls 90, 81, 72.9, 65.6: 65.6 / 4 < 20 first at h = 4
        {nan, 10, 0, 0}, {100, nan, 0, 0}, {inf, 10, 0, 0}, {100, inf, 0, 0}, {100, 10, nan, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SLEconomistAI::educationThreshold(c.industry, c.education, c.factor), c.threshold)
            << c.industry << " " << c.education << " " << c.factor;
}

TEST(SLEconomistAI, LifeQualityTakesItsShareAndIndustryAndEducationShareTheChangeLeastRoomFirst)
{
    struct Case {
        float life, industry, education, set;
        float newLife, newIndustry, newEducation;
    } cases[] = {
        {50, 25, 25, 70, 70, 15, 15}, {50, 30, 20, 0, 0, 55, 45}, {50, 25, 25, 150, 100, 0, 0},
        {50, 25, 25, 50, 50, 25, 25}, {50, 0, 0, 20, 20, 40, 40}, {100, 0, 0, 100, 100, 0, 0},
        // Education runs out first and hands the rest of the cut to industry (a ratio would give 45/5).
        {0, 90, 10, 50, 50, 50, 0},
        // Equal parts, not proportional ones, when neither share reaches a bound.
        {20, 60, 20, 40, 40, 50, 10},
    };
    for (const Case& c : cases) {
        CCityFactors f;
        f.LifeQuality = c.life;
        f.Industry = c.industry;
        f.Education = c.education;
        SLEconomistAI::setLifeQualityShare(f, c.set);
        EXPECT_FLOAT_EQ(f.LifeQuality, c.newLife) << c.set;
        EXPECT_FLOAT_EQ(f.Industry, c.newIndustry) << c.set;
        EXPECT_FLOAT_EQ(f.Education, c.newEducation) << c.set;
    }
}

TEST(SLEconomistAI, EveryDayWritesTheFourBudgetLinesAndEmptyTextsChangeNoShare)
{
    aitest::QuietParts quiet;
    aitest::NorthmarkCampaign campaign("economist_ai_day");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int borovia = players.getPlayerIdByName("Borovia");
    const SLBudget before = players.getPlayer(borovia)->getBudget();
    LogCapture log;
    campaign.ai(borovia).getEconomist().applyStrategyBudget();
    EXPECT_EQ(decisionLinesOf(log, "SLParams#Budget"), 4u);
    EXPECT_EQ(decisionLinesOf(log, "SLParams#Budget\tIndustry:\tAll\t"), 1u);
    EXPECT_EQ(decisionLinesOf(log, "SLParams#Budget\tPercentage:\tEducation\t\tScience\t0.1667"), 1u) << log.text();
    for (int item = 1; item < SLBudget::kItems; ++item)
        EXPECT_EQ(players.getPlayer(borovia)->getBudget().getPercentage(resIndustry, item), before.getPercentage(resIndustry, item));
    // A text of the strategy sets the shares.
    CVarOverride peace("ai_slPeaceBudgetPercentageIndustry", "Science, 10, Buildings, 30, Squads, 40, Persons, 10, Skills, 5, Fort, 5");
    campaign.ai(borovia).getEconomist().applyStrategyBudget();
    EXPECT_NEAR(players.getPlayer(borovia)->getBudget().getPercentage(resIndustry, biSquads), 0.4f, 1e-5f);
}

TEST(SLPlayerAI, APlayerWithoutAMainPersonGivesLeaderToTheBestOfItsOwnAndNamesHim)
{
    aitest::QuietParts quiet;
    aitest::NorthmarkCampaign campaign("personnel_main_person");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int borovia = players.getPlayerIdByName("Borovia");
    SLPlayer& player = *players.getPlayer(borovia);
    std::vector<SLPerson*> persons;
    for (int id : player.getPersons()) persons.push_back(slai::person(id));
    ASSERT_GE(persons.size(), 2u);
    // The order is a strict one: sorting it twice, from either end, gives one answer.
    std::vector<SLPerson*> forward = persons, backward(persons.rbegin(), persons.rend());
    SortByMainPersonOrder(forward, player);
    SortByMainPersonOrder(backward, player);
    EXPECT_EQ(forward, backward);
    for (size_t i = 0; i + 1 < forward.size(); ++i)
        EXPECT_FALSE(GetMainPersonKey(*forward[i], player).tie() < GetMainPersonKey(*forward[i + 1], player).tie());
    player.setMainPerson(-1);
    campaign.ai(borovia).ensureMainPerson();
    const SLPerson* main = player.findMainPerson();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->getAbilities().hasProfession("Leader"));
    // The first in the order that has, or could be given, "Leader".
    std::vector<SLPerson*> now;
    for (int id : player.getPersons()) now.push_back(slai::person(id));
    SortByMainPersonOrder(now, player);
    const SLPerson* first = nullptr;
    for (const SLPerson* p : now)
        if (!first && p->getAbilities().hasProfession("Leader")) first = p;
    EXPECT_EQ(main, first);
}

TEST(SLPlayerAI, TheWeeksResearchStartsOneTechnologyAndWaitsWhileOneIsResearched)
{
    aitest::QuietParts quiet;
    aitest::NorthmarkCampaign campaign("personnel_research");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int borovia = players.getPlayerIdByName("Borovia");
    players.getPlayer(borovia)->addResource(resScience, 100000.0f, biAll);
    SLScience& science = *SLSciences::scienceOf(borovia);
    ASSERT_TRUE(science.getResearchList().empty());
    LogCapture log;
    SLPlayerAI& ai = campaign.ai(borovia);
    ai.chooseResearch();
    ASSERT_EQ(science.getResearchList().size(), 1u);
    EXPECT_EQ(decisionLinesOf(log, "SLOperations#addToResearch\tTech\t" + science.getResearchList().front()->name), 1u) << log.text();
    EXPECT_TRUE(ai.getTechForDevelopment().empty());
    ai.chooseResearch();
    EXPECT_EQ(science.getResearchList().size(), 1u) << "nothing new while one is researched";
}

TEST(SLPlayerAI, AMinisterGoesToTheCityOfMostIndustryBelowTheCapOnceWithItsTask)
{
    struct Case {
        const char* cap;
        bool sent;
    } cases[] = {{"100000", true}, {"0", false}};
    for (const Case& c : cases) {
        aitest::QuietParts quiet;
        aitest::NorthmarkCampaign campaign(std::string("agents_minister_") + (c.sent ? "sent" : "capped"));
        ASSERT_NE(campaign.level, nullptr) << campaign.why;
        CVarOverride cap("sl_IndustryBonusMax", c.cap);
        SLPlayersManager& players = *SLPlayersManager::getInstance();
        const int borovia = players.getPlayerIdByName("Borovia");
        SLPlayer& player = *players.getPlayer(borovia);
        SLPerson& minister = *player.getPerson("BorLeader");
        minister.getAbilities().addProfession("Minister");
        ASSERT_TRUE(minister.getAbilities().hasProfession("Minister"));
        // The city of most industry among those of his player it does not yet reach.
        SLCity* richest = nullptr;
        for (int id : player.getCities()) {
            SLCity* city = slai::city(id);
            if (minister.isCityInRadius(id, "Minister")) continue;
            if (!richest || city->getRealWeekIndustry() > richest->getRealWeekIndustry()) richest = city;
        }
        ASSERT_NE(richest, nullptr);
        LogCapture log;
        SLPlayerAI& ai = campaign.ai(borovia);
        ai.increaseIndustryProduction();
        EXPECT_EQ(decisionLinesOf(log, "SLOperations#sendMinisterToCity"), c.sent ? 1u : 0u) << c.cap;
        if (!c.sent) {
            EXPECT_EQ(minister.getTaskAI(), nullptr);
            continue;
        }
        ASSERT_NE(minister.getTaskAI(), nullptr);
        EXPECT_EQ(minister.getTaskAI()->type, ttMinister);
        EXPECT_EQ(decisionLinesOf(log, "SLCity#" + richest->getKeyName() + "\tSLPerson#BorLeader"), 1u) << log.text();
        // His task keeps a second Minister away from that city, and him from a second city.
        ai.increaseIndustryProduction();
        EXPECT_EQ(decisionLinesOf(log, "SLOperations#sendMinisterToCity"), 1u);
        EXPECT_FALSE(ai.canPersonTakeTask(minister, ttMinister));
        EXPECT_TRUE(ai.canPersonTakeTask(minister, ttAttackCity));
    }
}

TEST(SLPersonSkillsAI, NoSkillNoCityAndAForeignPlayerAreNeverUsedOrAimedAt)
{
    aitest::QuietParts quiet;
    aitest::NorthmarkCampaign campaign("person_skills_refusals");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int borovia = players.getPlayerIdByName("Borovia"), rebel = players.getPlayerIdByName("Rebel");
    LogCapture log;
    // Persons without skills are passed over without a draw.
    SLPlayer& player = *players.getPlayer(borovia);
    for (int id : player.getPersons()) ASSERT_TRUE(slai::person(id)->getAbilities().getSkills().empty());
    campaign.ai(borovia).getPersonSkills().update();
    EXPECT_EQ(decisionLinesOf(log, "SLPersonSkillsAI"), 0u);
    // A player without cities compares no agents' coverage (it would divide by its city count): no agent.
    ASSERT_TRUE(players.getPlayer(rebel)->getCities().empty());
    SLPersonSkillsAI rebels(players.getPlayer(rebel), nullptr, &campaign.war(borovia));
    ASSERT_FALSE(player.getPersons().empty());
    SLPerson& agent = *slai::person(player.getPersons().front());
    EXPECT_FALSE(rebels.applyHireAgentSkill(agent));
    // A person on land without a spy's cover is a target; its own player and allies are not foreign.
    const SLPlayer& dravenna = *players.getPlayer(players.getPlayerIdByName("Dravenna"));
    ASSERT_FALSE(dravenna.getPersons().empty());
    SLPerson& target = *slai::person(dravenna.getPersons().front());
    SLPersonSkillsAI& skills = campaign.ai(borovia).getPersonSkills();
    EXPECT_TRUE(skills.isValidTarget(target));
    EXPECT_FALSE(skills.isForeignPlayer(&player));
    EXPECT_TRUE(skills.isForeignPlayer(target.getPlayer()));
}

TEST(SLPlayerAI, AConformistHumanistGoesOnlyToACityWithDissidentsOrFactionZero)
{
    aitest::QuietParts quiet;
    aitest::NorthmarkCampaign campaign("agents_humanist");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int borovia = players.getPlayerIdByName("Borovia");
    SLPlayer& player = *players.getPlayer(borovia);
    SLPerson* humanist = nullptr;
    for (int id : player.getPersons())
        if (SLPerson* p = slai::person(id); p && !humanist && GetMainPersonKey(*p, player).conformist) humanist = p;
    ASSERT_NE(humanist, nullptr) << "a conformist person of Borovia";
    humanist->getAbilities().addProfession("Humanist");
    ASSERT_TRUE(humanist->getAbilities().hasProfession("Humanist"));
    // Every city calm: no faction shares at all, so every key is 0.
    const std::vector<int> cities = player.getCities();
    for (int id : cities) {
        SLCityPolitics& politics = slai::city(id)->getPolitics();
        for (size_t f = 0; f < politics.getFactionPercents().size(); ++f) politics.setFactionPercent(int(f), 0.0f);
    }
    LogCapture log;
    SLPlayerAI& ai = campaign.ai(borovia);
    ai.agitateOurCities();
    EXPECT_EQ(decisionLinesOf(log, "SLOperations#sendHumanistToCity"), 0u) << "no city with a key above 0";
    // One city not in his reach with faction 0: he goes there, and only there.
    SLCity* restless = nullptr;
    for (int id : cities)
        if (!restless && !humanist->isCityInRadius(id, "Humanist")) restless = slai::city(id);
    ASSERT_NE(restless, nullptr);
    restless->getPolitics().setFactionPercent(0, 30.0f);
    ai.agitateOurCities();
    EXPECT_EQ(decisionLinesOf(log, "SLOperations#sendHumanistToCity\tSLCity#" + restless->getKeyName() + "\tSLPerson#" + humanist->getKey()), 1u)
        << log.text();
    ASSERT_NE(humanist->getTaskAI(), nullptr);
    EXPECT_EQ(humanist->getTaskAI()->type, ttAgitation);
    EXPECT_EQ(humanist->getTaskAI()->name, restless->getKeyName());
}

TEST(SLBuilderAI, ALessThreatenedCityWaitsForAMoreThreatenedOneButItsOwnCallDoesNot)
{
    SLBuilderAI::clearBuildOrders();
    aitest::QuietParts quiet;
    aitest::NorthmarkCampaign campaign("builder_ai_threat");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int borovia = players.getPlayerIdByName("Borovia");
    SLPlayer& player = *players.getPlayer(borovia);
    player.addResource(resIndustry, 100000.0f, biAll);
    player.addResource(resScience, 100000.0f, biAll);
    const std::vector<int> cities = player.getCities();
    ASSERT_GE(cities.size(), 2u);
    SLBuilderAI& builder = campaign.ai(borovia).getBuilder();
    builder.countBuildings();
    builder.updateQueueLevel();
    SLCity& safe = *slai::city(cities[0]);
    const SLLocalConstructionStack& stack = *SLCityParts::getInstance()->getConstructionStack(safe.getId());
    // The other city, more threatened, has no barracks: the safe city keeps its choice and queues nothing.
    const std::multimap<int, int> ordered{{0, cities[0]}, {5, cities[1]}};
    builder.constructBuildings(safe, &ordered);
    EXPECT_TRUE(stack.getBuildingQueries().empty());
    EXPECT_EQ(builder.getPending(safe.getId()), "Barracks");
    // The choice is saved: a game loaded from a save without it has none pending, and one with it has it back.
    SLPlayerAI& ai = campaign.ai(borovia);
    const AttrHolder saved = AttrHolder::createObject("Player");
    ASSERT_TRUE(ai.store(saved));
    const AttrHolder older = AttrHolder::createObject("Player");
    older.getObjectAttribute("PlayerAI", true);
    ASSERT_TRUE(ai.load(older));
    EXPECT_EQ(builder.getPending(safe.getId()), "");
    ASSERT_TRUE(ai.load(saved));
    EXPECT_EQ(builder.getPending(safe.getId()), "Barracks");
    // Of equal threat it does not wait; nor does the city's own call.
    const std::multimap<int, int> equal{{0, cities[0]}, {0, cities[1]}};
    builder.constructBuildings(safe, &equal);
    ASSERT_EQ(stack.getBuildingQueries().size(), 1u);
    EXPECT_EQ(stack.getBuildingQueries().front()->BuildingId, "Barracks");
    // The city's own week reaches its owner's builder through the city's parts.
    SLCity& other = *slai::city(cities[1]);
    SLCityPartsFace::get().constructBuildings(borovia, other.getId());
    EXPECT_EQ(SLCityParts::getInstance()->getConstructionStack(other.getId())->getBuildingQueries().size(), 1u);
    SLBuilderAI::clearBuildOrders();
}

TEST(SLPlayerAI, TheInfluencePointIsOnTheRingAroundTheCityWhoseCircleHoldsTheMostPeople)
{
    aitest::QuietParts quiet;
    aitest::NorthmarkCampaign campaign("agents_influence_point");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int borovia = players.getPlayerIdByName("Borovia");
    const SLPlayerAI& ai = campaign.ai(borovia);
    const SLCityManager& cities = *SLCityManager::getInstance();
    const SLCity& zarin = *cities.getCity("Zarin");
    const Vector3 start = zarin.getPos();
    const auto peopleAround = [&](const Vector3& point, float r) {
        int sum = 0;
        for (int id = 0; id < cities.getCityCount(); ++id)
            if ((cities.getCityById(id)->getPos() - point).length() <= r) sum += int(cities.getCityById(id)->getFactors().Population);
        return sum;
    };
    const Vector3 point = ai.findInfluencePoint(zarin, 400.0f, start);
    const float r = (point - zarin.getPos()).length();
    ASSERT_GT(r, 10.0f) << "a point on one of the rings, not the start";
    EXPECT_NEAR(std::fmod(400.0f - r + 1.0f, 50.0f), 1.0f, 0.1f) << "the rings are 400, 350, ... around the city";
    EXPECT_GT(peopleAround(point, r), 0);
    // No ring above 10, or a radius that is no number: the start point.
    for (const float radius : {10.0f, std::numeric_limits<float>::quiet_NaN(), -50.0f}) {
        SCOPED_TRACE(radius);
        const Vector3 back = ai.findInfluencePoint(zarin, radius, start + Vector3(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(back, start + Vector3(1.0f, 0.0f, 0.0f));
    }
}

// A hire takes an affordable person for the player, pays his price out of the persons' education and, when no
// person of the player is specialised in the profession the hire was for, specialises him in it; a player at its
// limit of persons hires nobody.
TEST(SLPlayerAI, AHireTakesAnAffordablePersonPaysHisPriceAndSpecialisesHimUnlessAnotherIs)
{
    aitest::QuietParts quiet;
    aitest::NorthmarkCampaign campaign("personnel_hiring");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int borovia = players.getPlayerIdByName("Borovia");
    SLPlayer& player = *players.getPlayer(borovia);
    SLPlayerAI& ai = campaign.ai(borovia);
    const size_t before = player.getPersons().size();
    ASSERT_GT(before, 0u);
    player.addResource(resScience, 1.0e6f, biPersons);
    LogCapture log;
    {
        CVarOverride most("ai_slMaxHiredPersons", std::to_string(before).c_str());
        ai.hirePerson();
        EXPECT_EQ(player.getPersons().size(), before) << "the player holds as many persons as it may";
        EXPECT_EQ(decisionLinesOf(log, "SLOperations#hirePerson"), 0u);
    }
    CVarOverride more("ai_slMaxHiredPersons", std::to_string(before + 5).c_str());
    const float money = player.getResource(resScience, biPersons);
    ai.hirePerson();
    ASSERT_EQ(player.getPersons().size(), before + 1);
    SLPerson* hired = slai::person(player.getPersons().back());
    ASSERT_NE(hired, nullptr);
    EXPECT_TRUE(hired->isInGame());
    EXPECT_NEAR(player.getResource(resScience, biPersons), money - hired->getHiringCost(&player), 1.0f);
    ASSERT_EQ(decisionLinesOf(log, "SLOperations#hirePerson\tPerson\t" + hired->getKey() + "\tProfession\t"), 1u) << log.text();
    std::string profession;
    for (const LogCapture::Entry& e : log.entries())
        if (const size_t at = e.text.find("\tProfession\t"); at != std::string::npos && e.text.find("hirePerson") != std::string::npos)
            profession = e.text.substr(at + 12);
    // The specialisation is the abilities' to take: a profession the hired person lacks is refused there.
    if (profession != "NotSpecialized")
        EXPECT_EQ(hired->getAbilities().getMainProfessionName(true), hired->getAbilities().hasProfession(profession) ? profession : "");
}

// A person whose highest profession nobody of his player is specialised in is specialised in it, and his other
// professions stop sharing his experience until he holds its key skill; then they share it again. A quest person is
// left as he is.
TEST(SLPlayerAI, APersonsDevelopmentSpecialisesHimInHisBestProfessionUntilHeHoldsItsKeySkill)
{
    aitest::QuietParts quiet;
    CVarOverride professions("ai_slPersonMaxProfessions", "6");
    CVarOverride skills("ai_slPersonSkillMax", "6");
    CVarOverride levels("ai_slPersonMaxLevel", "10");
    aitest::NorthmarkCampaign campaign("personnel_development");
    ASSERT_NE(campaign.level, nullptr) << campaign.why;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int borovia = players.getPlayerIdByName("Borovia");
    SLPlayer& player = *players.getPlayer(borovia);
    SLPlayerAI* ai = &campaign.ai(borovia);
    SLPerson* person = nullptr;
    std::string best;
    // A free person of the campaign, hired by Borovia, whose best profession no person of Borovia is specialised in.
    for (SLPerson* p : SLPersonManager::getInstance()->getPersons()) {
        if (person || !p || p->isInGame() || p->isDead() || p->isForQuest()) continue;
        SLPersonAbilities& a = p->getAbilities();
        if (!a.getMainProfessionName(true).empty() || a.getProfessions().empty()) continue;
        if (a.getMainProfessionName(false).empty()) a.setProfessionLevel(a.getProfessions().front().name, 1);
        const std::string main = a.getMainProfessionName(false);
        if (main.empty() || ai->hasSpecialist(main) || a.getKeySkill(main)) continue;
        player.hirePerson(p, SLCityManager::getInstance()->getCity("Zarin")->getPos());
        if (p->isInGame()) person = p, best = main;
    }
    ASSERT_NE(person, nullptr) << "no person of the campaign to specialise";
    person->setFlag(SLPerson::FlagCanUpgrade, false);
    SLPersonAbilities& abilities = person->getAbilities();
    for (const char* other : {"Spy", "General", "Leader"})
        if (!abilities.hasProfession(other) && abilities.getProfessions().size() < 2) abilities.addProfession(other);
    ASSERT_GE(abilities.getProfessions().size(), 2u);
    const auto othersShare = [&] {
        bool all = true;
        for (const SLProfession& p : abilities.getProfessions())
            if (p.name != best) all = all && p.expEnabled;
        return all;
    };

    person->setFlag(SLPerson::FlagQuestPerson, true);
    ai->developPersonSkills(*person);
    EXPECT_EQ(abilities.getMainProfessionName(true), "") << "a quest person is not developed";
    person->setFlag(SLPerson::FlagQuestPerson, false);

    ai->developPersonSkills(*person);
    EXPECT_EQ(abilities.getMainProfessionName(true), best);
    EXPECT_TRUE(ai->hasSpecialist(best));
    EXPECT_FALSE(othersShare()) << "without the key skill the others gather nothing of his experience";
    // The key skill: the development's own choice of a first skill, or the test's.
    const std::string key = abilities.getKeySkillName(best);
    ASSERT_FALSE(key.empty());
    if (!abilities.getKeySkill(best)) abilities.addSkill(best, key);
    ASSERT_NE(abilities.getKeySkill(best), nullptr);
    ai->developPersonSkills(*person);
    EXPECT_TRUE(othersShare()) << "the key skill lets every profession share his experience again";
}
