// The forces provider's choices, case by case on tables: its templates by strategy, the surplus of an army, how
// many squads a transfer moves, how the balancing swaps squads, and the redeployment the day chooses.
#include "NorthmarkCampaign.h"
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/ai/SLForcesProviderAI.h"
#include "StrategicLevel/ai/SLWarAI.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/players/economy/SLBudget.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

const char* const kTemplates = R"(<object name="SquadsConstructionTemplates">
    <object name="infantry"><integer name="Peace" value="4"/><integer name="Offensive" value="6"/><integer name="Defence" value="8"/><integer name="Max" value="10"/></object>
    <object name="armour"><integer name="Offensive" value="2"/><integer name="Max" value="1"/></object>
</object>)";

/// Borovia on a fresh campaign with a forces provider of the test's templates.
struct Provider {
    aitest::NorthmarkCampaign campaign{"forces_provider"};
    ParamsTree params{kTemplates};
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    int id = players.getPlayerIdByName("Borovia");
    SLPlayer& player = *players.getPlayer(id);
    SLPlayerAI& ai = *campaign.session->getPlayerAIs()->getAI(id);
    SLForcesProviderAI forces{&player, &ai, &ai.getWarAI(), params.root()};
    SLPerson& general = *player.getPerson("BorGeneral");
    SLCity& zarin = *SLCityManager::getInstance()->getCity("Zarin");

    void setStrategy(int type)
    {
        const AttrHolder node = AttrHolder::createObject("PlayerAI");
        node.getIntAttribute("StrategyType", true)->setValue(type);
        ai.bindAttributes(node, true);
    }
    SLArmy& army(const SLArmyRef& ref, int riflemen, int tanks = 0, int limit = 50)
    {
        SLArmy* a = slai::army(ref, true);
        a->removeAllSquads();
        a->SquadsLimit = limit;
        for (int i = 0; i < riflemen; ++i) a->createSquad("rifleman_ussr");
        for (int i = 0; i < tanks; ++i) a->createSquad("tank_medium");
        return *a;
    }
};

int countOf(const SLArmy& army, const std::string& type)
{
    int n = 0;
    for (const SLSquad* s : army.getSquads().getGroup(0)) n += s->getParams()->SLType == type ? 1 : 0;
    return n;
}

}  // namespace

TEST(SLForcesProviderAI, TheTemplateFollowsTheStrategy)
{
    Provider p;
    struct Case {
        int strategy;
        bool useMax;
        int infantry, armour;  // −1: no template
    } cases[] = {{stPeace, false, 4, 0}, {stOffensive, false, 6, 2}, {stDefence, false, 8, 0}, {3, false, -1, -1}, {3, true, 10, 1}, {stPeace, true, 10, 1}};
    for (const Case& c : cases) {
        p.setStrategy(c.strategy);
        const std::map<std::string, int>* t = p.forces.getTemplate(c.useMax);
        if (c.infantry < 0) {
            EXPECT_EQ(t, nullptr) << c.strategy;
            continue;
        }
        ASSERT_NE(t, nullptr) << c.strategy;
        EXPECT_EQ(t->at("infantry"), c.infantry) << c.strategy << " " << c.useMax;
        EXPECT_EQ(t->at("armour"), c.armour) << c.strategy << " " << c.useMax;
    }
    ParamsTree none("");
    SLForcesProviderAI bare(&p.player, &p.ai, &p.ai.getWarAI(), none.root());
    EXPECT_EQ(bare.getTemplate(true), nullptr) << "no \"SquadsConstructionTemplates\": no template";
}

TEST(SLForcesProviderAI, AnArmysSurplusIsItsSquadsLessHalfItsCapacity)
{
    Provider p;
    struct Case {
        int limit, squads, surplus;
    } cases[] = {{25, 20, 8}, {50, 10, -15}, {50, 50, 25}, {60, 30, 5}, {1, 1, 1}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SLForcesProviderAI::getArmySurplus(p.army(SLArmyRef::garrison(p.zarin.getId()), c.squads, 0, c.limit)), c.surplus)
            << c.limit << " " << c.squads;
}

TEST(SLForcesProviderAI, ATakingTransferMovesTheSurplusWithinTheLimitAndTheRoom)
{
    Provider p;
    p.setStrategy(stPeace);
    struct Case {
        int source, sourceLimit, mine, maximum, moved;
    } cases[] = {
        {30, 50, 0, -1, 5},   // the surplus
        {30, 50, 0, 3, 3},    // the limit
        {30, 50, 48, -1, 2},  // the room in the person's army
        {20, 50, 0, -1, 0},   // no surplus
        {30, 50, 50, -1, 0},  // no room
    };
    for (const Case& c : cases) {
        SLArmy& source = p.army(SLArmyRef::fortification(p.zarin.getId()), c.source, 0, c.sourceLimit);
        SLArmy& mine = p.army(SLArmyRef::person(p.general.getId()), c.mine);
        p.forces.takeSquads(source, p.general, c.maximum);
        EXPECT_EQ(mine.getSquadCount(), c.mine + c.moved) << c.source << " " << c.mine << " " << c.maximum;
        EXPECT_EQ(source.getSquadCount(), c.source - c.moved);
    }
}

TEST(SLForcesProviderAI, AGivingTransferMovesHalfThePersonsSquadsWithinTheLimitAndTheRoom)
{
    Provider p;
    p.setStrategy(stPeace);
    struct Case {
        int mine, target, targetLimit, maximum, moved;
    } cases[] = {
        {10, 0, 50, -1, 5},  // half
        {10, 0, 50, 2, 2},   // the limit
        {10, 48, 50, -1, 2}, // the room
        {1, 0, 50, -1, 0},   // half of one is none
        {10, 4, 4, -1, 0},   // a full target
    };
    for (const Case& c : cases) {
        SLArmy& mine = p.army(SLArmyRef::person(p.general.getId()), c.mine);
        SLArmy& target = p.army(SLArmyRef::fortification(p.zarin.getId()), c.target, 0, c.targetLimit);
        p.forces.giveSquads(p.general, target, c.maximum);
        EXPECT_EQ(target.getSquadCount(), c.target + c.moved) << c.mine << " " << c.target << " " << c.maximum;
        EXPECT_EQ(mine.getSquadCount(), c.mine - c.moved);
    }
}

TEST(SLForcesProviderAI, BalancingSwapsTheCitysSurplusForWhatItLacksOneForOne)
{
    Provider p;
    struct Case {
        int strategy;
        int cityInfantry, cityArmour, personInfantry, personArmour;
        int cityInfantryAfter, cityArmourAfter;
    } cases[] = {
        {stOffensive, 8, 0, 0, 3, 6, 2},  // two riflemen over, two tanks short: two swaps
        {stOffensive, 7, 0, 0, 3, 6, 1},  // one over: one swap
        {stOffensive, 6, 2, 0, 3, 6, 2},  // as the template wants: none
        {stOffensive, 8, 0, 4, 0, 8, 0},  // the person has nothing the city lacks
        {stPeace, 8, 0, 0, 3, 8, 0},      // Peace wants no tanks: none lacking
        {3, 8, 0, 0, 3, 8, 0},            // no template: nothing moves
    };
    for (const Case& c : cases) {
        p.setStrategy(c.strategy);
        SLArmy& city = p.army(SLArmyRef::fortification(p.zarin.getId()), c.cityInfantry, c.cityArmour);
        SLArmy& person = p.army(SLArmyRef::person(p.general.getId()), c.personInfantry, c.personArmour);
        const int cityBefore = city.getSquadCount(), personBefore = person.getSquadCount();
        p.forces.balanceArmies(person, city);
        EXPECT_EQ(countOf(city, "infantry"), c.cityInfantryAfter) << c.strategy << " " << c.cityInfantry;
        EXPECT_EQ(countOf(city, "armour"), c.cityArmourAfter) << c.strategy << " " << c.cityInfantry;
        EXPECT_EQ(city.getSquadCount(), cityBefore) << "the counts stay";
        EXPECT_EQ(person.getSquadCount(), personBefore);
        for (const SLSquad* s : city.getSquads().getGroup(0)) EXPECT_EQ(s->getArmy(), &city);
    }
}

TEST(SLForcesProviderAI, TheRedeploymentCarriesSquadsTowardsTheThreatenedCityFromTheSafest)
{
    Provider p;
    LogCapture log;
    p.setStrategy(stPeace);
    // Zarin has squads to spare; Veshka, on the frontier, has room. The general stands in Zarin.
    p.general.placeAt(p.zarin.getPos());
    p.army(SLArmyRef::person(p.general.getId()), 1);
    SLCity& veshka = *SLCityManager::getInstance()->getCity("Veshka");
    p.army(SLArmyRef::garrison(p.zarin.getId()), 30);
    p.army(SLArmyRef::garrison(veshka.getId()), 0);
    const std::multimap<int, int> threats = p.ai.getWarAI().getCitiesByThreat();
    ASSERT_FALSE(threats.empty());
    p.forces.redeployForces();
    const SLTaskAI* task = p.general.getTaskAI();
    ASSERT_NE(task, nullptr) << log.text();
    EXPECT_EQ(task->type, ttForcesRedeployment);
    EXPECT_EQ(task->name.rfind("Zarin-", 0), 0u) << task->name;
    EXPECT_NE(log.text().find("SLOperations#redeploySquads\tSLPerson#BorGeneral\tsrcCity\tZarin\tdestCity\t"), std::string::npos) << log.text();
    // The same pair is not sent a second time while the task lives.
    const std::string pair = task->name;
    p.forces.redeployForces();
    size_t again = 0;
    for (const LogCapture::Entry& e : log.entries()) again += e.text.find("\tsrcCity\tZarin\tdestCity\t" + pair.substr(6)) != std::string::npos ? 1 : 0;
    EXPECT_EQ(again, 2u) << "one redeploySquads line and one redeploySquadsToCity line";
}

TEST(SLForcesProviderAI, TheSquadsToBuildAreTheTemplateForEveryCityAndUnbuiltFortificationLessWhatIsThere)
{
    Provider p;
    // Borovia's four cities, three of them with a fortification neither built nor being built: k = 7.
    int unbuilt = 0;
    for (int id : p.player.getCities()) {
        p.army(SLArmyRef::garrison(id), 0);
        unbuilt += SLFortificationsFace::get().hasFortification(id) && SLFortificationsFace::get().getDaysLeft(id) < 0 ? 1 : 0;
    }
    const int k = int(p.player.getCities().size()) + unbuilt;
    ASSERT_EQ(k, 7);
    struct Case {
        int strategy, riflemenInZarin;
        int infantry, armour;  // 0: not wanted
    } cases[] = {
        {stPeace, 0, 4 * k, 0},
        {stPeace, 5, 4 * k - 5, 0},
        {stOffensive, 0, 6 * k, 1 * k},  // the armour held to "Max"
        {stDefence, 50, 8 * k - 50, 0},  // a full garrison counts
        {3, 0, 0, 0},                    // no template
    };
    for (const Case& c : cases) {
        p.setStrategy(c.strategy);
        p.army(SLArmyRef::garrison(p.zarin.getId()), c.riflemenInZarin);
        std::map<std::string, int> need;
        p.forces.computeSquadsToBuild(need);
        EXPECT_EQ(need.count("infantry") ? need["infantry"] : 0, c.infantry) << c.strategy << " " << c.riflemenInZarin;
        EXPECT_EQ(need.count("armour") ? need["armour"] : 0, c.armour) << c.strategy << " " << c.riflemenInZarin;
    }
}

TEST(SLForcesProviderAI, AFullGarrisonSwapsOneSquadOfItsLargestSurplusForADearerOneItLacks)
{
    Provider p;
    LogCapture log;
    struct Case {
        int strategy, riflemen, tanks;
        bool replaced;
    } cases[] = {
        {stPeace, 8, 0, true},       // four riflemen over, tanks lacking (the template asks none, but fewer than the riflemen's surplus)
        {stOffensive, 0, 5, false},  // three tanks over: the riflemen it lacks cost less, never a cheaper squad
        {stOffensive, 6, 2, false},  // as the template wants
        {3, 8, 0, false},            // no template
    };
    for (const Case& c : cases) {
        p.setStrategy(c.strategy);
        SLArmy& garrison = p.army(SLArmyRef::garrison(p.zarin.getId()), c.riflemen, c.tanks);
        log.clear();
        p.forces.replaceArchaicSquads(p.zarin);
        EXPECT_EQ(garrison.getSquadCount(), c.riflemen + c.tanks) << "one for one";
        EXPECT_EQ(countOf(garrison, "armour"), c.tanks + (c.replaced ? 1 : 0)) << c.strategy << " " << c.riflemen << " " << c.tanks;
        const bool logged = log.text().find("SLOperations#replaceArchaicSquads\tOldSquad\trifleman_ussr\t\tNewSquad\ttank_medium\tSLCity#Zarin") != std::string::npos;
        EXPECT_EQ(logged, c.replaced) << log.text();
    }
}

// One weekly call orders at most three squads of a kind, however many the template lacks, and no more than it lacks.
TEST(SLForcesProviderAI, ADaysOrdersAreAtMostThreeSquadsOfAKindAndNeverMoreThanLack)
{
    Provider p;
    p.setStrategy(stPeace);
    p.player.addResource(resIndustry, 1000000.0f, biSquads);
    p.player.addResource(resScience, 1000000.0f, biSquads);
    const auto queued = [&] {
        size_t n = 0;
        for (int id : p.player.getCities())
            if (const SLLocalConstructionStack* stack = SLCityParts::getInstance()->getConstructionStack(id)) n += stack->getSquadQueries().size();
        return n;
    };
    struct Case {
        int riflemenInZarin;
        size_t ordered;
    } cases[] = {
        {0, 3},   // 28 lacking: three
        {26, 2},  // two lacking: two
        {28, 0},  // none lacking
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.riflemenInZarin);
        for (int id : p.player.getCities()) {
            p.army(SLArmyRef::garrison(id), id == p.zarin.getId() ? c.riflemenInZarin : 0);
            if (SLLocalConstructionStack* stack = SLCityParts::getInstance()->getConstructionStack(id)) stack->clear();
        }
        std::map<std::string, int> need;
        p.forces.computeSquadsToBuild(need);
        ASSERT_EQ(need.count("infantry") ? need["infantry"] : 0, 28 - c.riflemenInZarin);
        LogCapture log;
        p.forces.addSquadsToConstruction();
        EXPECT_EQ(queued(), c.ordered);
        size_t lines = 0;
        for (size_t at = log.text().find("SLOperations#addSquadsToConstruction"); at != std::string::npos;
             at = log.text().find("SLOperations#addSquadsToConstruction", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.ordered) << log.text();
    }
}

// A city whose garrison is full finds room in its own built works while they have some: the squads go from the city
// into its works; with its works full it finds no place, and only a person sent to take squads away is left.
TEST(SLForcesProviderAI, AFullCitySendsItsSquadsIntoItsOwnWorksWhileTheyHaveRoom)
{
    for (const bool worksFull : {false, true}) {
        SCOPED_TRACE(worksFull ? "the works full" : "room in the works");
        Provider p;
        const int zarin = p.zarin.getId();
        ASSERT_TRUE(SLFortificationsFace::get().hasFortification(zarin));
        SLCityParts::getInstance()->getConstructionStack(zarin)->clear();
        const auto fill = [&](const SLArmyRef& ref) {
            SLArmy& a = p.army(ref, 0, 0, 10);
            while (a.getSquadCount() < a.getEffectiveLimit() && a.createSquad("rifleman_ussr")) {}
            return a.getSquadCount();
        };
        ASSERT_GT(fill(SLArmyRef::garrison(zarin)), 0);
        ASSERT_EQ(SLCityParts::getInstance()->getConstructionStack(zarin)->getFreeGarrisonPlaces(), 0);
        SLCityPartsFace::get().completeFortification(zarin);
        ASSERT_TRUE(SLFortificationsFace::get().isBuilt(zarin));
        if (worksFull) fill(SLArmyRef::fortification(zarin));
        else p.army(SLArmyRef::fortification(zarin), 0, 0, 10);
        p.army(SLArmyRef::person(p.general.getId()), 0);
        std::multimap<int, int> list{{1, zarin}};
        LogCapture log;
        EXPECT_TRUE(p.forces.redeploySquadsFromCity(p.zarin, list));
        const bool intoWorks = log.contains("SLOperations#redeploySquadsFromCity\tsrcCity\tZarin\tdestCity\tZarin");
        EXPECT_EQ(intoWorks, !worksFull) << log.text();
        EXPECT_EQ(p.ai.getWarAI().findTask("Zarin-Zarin", ttForcesRedeployment) != nullptr, !worksFull);
        EXPECT_EQ(list.empty(), !worksFull);
    }
}
