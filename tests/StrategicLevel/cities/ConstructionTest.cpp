// A city's construction: buildings and squads ordered, paid, built over days, cancelled and saved.
#include "PartsFixture.h"

#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kBorea = 1;

float item(const SLPlayer& p, int resource, int item) { return p.getResource(resource, item); }

std::string saveText(const AttrHolder& node) { return node.asAttribute()->getText(); }

/// The kept calls that are exactly `line`.
size_t timesAsked(const FaceRecord& record, const std::string& line)
{
    return size_t(std::count(record.lines().begin(), record.lines().end(), line));
}

}  // namespace

TEST(SLLocalConstructionStack, BuildsABuildingAndASquadOverDaysForTheirCosts)
{
    PartsWorld w;
    w.fund(kBorea, 1000);
    SLLocalConstructionStack& stack = w.stack("Gamma");
    SLPlayer& b = w.player(kBorea);

    // "Forge" needs "Mill": the mill is ordered first and runs, the forge waits for it, unpaid.
    ASSERT_TRUE(stack.addBuildingToConstruction("Forge"));
    ASSERT_EQ(stack.getBuildingQueries().size(), 1u);
    EXPECT_EQ(stack.getBuildingQueries()[0]->BuildingId, "Mill");
    EXPECT_EQ(stack.getBuildingQueries()[0]->Progress.BuildTime, 7);  // one week, a computer player's city
    EXPECT_EQ(b.getGlobalConstructionStack().size(), 1u);
    EXPECT_FLOAT_EQ(item(b, 0, 2), 900);
    EXPECT_FLOAT_EQ(item(b, 1, 2), 980);
    // Ordering it again doubles neither the mill nor its running order.
    ASSERT_TRUE(stack.addBuildingToConstruction("Forge"));
    EXPECT_EQ(stack.getBuildingQueries().size(), 1u);
    EXPECT_EQ(b.getGlobalConstructionStack().size(), 2u);
    std::vector<CSLBaseConstructionQuery*> waiting;
    b.getGlobalConstructionStack().getQueriesByType("building", waiting);
    b.getGlobalConstructionStack().deleteQuery(waiting[1]);

    // A squad: 2 men at 10 industry, 5 science and 100 people (0.1 of the population figure) each, 3 days.
    const float population = w.city("Gamma").getFactors().Population;
    const float dissent = w.city("Gamma").getPolitics().getDissentLevel();
    ASSERT_TRUE(stack.addSquadToConstruction("b_rifles", false));
    EXPECT_FLOAT_EQ(item(b, 0, 3), 980);
    EXPECT_FLOAT_EQ(item(b, 1, 3), 990);
    EXPECT_NEAR(w.city("Gamma").getFactors().Population, population - 0.2f, 1e-3f);
    EXPECT_NEAR(w.city("Gamma").getPolitics().getDissentLevel(), dissent + 4.0f, 1e-4f);
    ASSERT_EQ(stack.getSquadQueries().size(), 1u);
    EXPECT_EQ(stack.getSquadQueries()[0]->Progress.BuildTime, 3);

    const std::vector<int> squadsAfterDay = {0, 0, 1, 1, 1, 1, 1};
    for (int day = 1; day <= 7; ++day) {
        stack.dailyUpdate();
        EXPECT_EQ(w.garrison("Gamma").getSquadCount(), squadsAfterDay[size_t(day - 1)]) << "day " << day;
        EXPECT_EQ(w.buildings("Gamma").isBuilt("Mill"), day == 7) << "day " << day;
    }
    EXPECT_TRUE(stack.getSquadQueries().empty());
    // The quests hear of the finished mill; of the squad only in the local player's cities, and Borea is not local.
    EXPECT_EQ(timesAsked(w.gui.record, "onConstructionCompleted Mill Gamma B"), 1u);
    EXPECT_FALSE(w.gui.record.has("onSquadConstructed"));
    // The forge's turn comes once the mill stands: it starts, paid then.
    w.player(kBorea).getGlobalConstructionStack().processWaitingQueries();
    ASSERT_EQ(stack.getBuildingQueries().size(), 1u);
    EXPECT_EQ(stack.getBuildingQueries()[0]->BuildingId, "Forge");
    EXPECT_EQ(stack.getBuildingQueries()[0]->Progress.BuildTime, 14);
    EXPECT_FLOAT_EQ(item(b, 0, 2), 850);
    EXPECT_EQ(b.getGlobalConstructionStack().size(), 0u);
}

TEST(SLLocalConstructionStack, TheQuestsHearOfEachSquadTheLocalPlayerBuildsOnceAndOfEachFinishedBuilding)
{
    PartsWorld w;
    w.fund(0, 1000);
    SLLocalConstructionStack& stack = w.stack("Beta");
    ASSERT_TRUE(stack.addSquadToConstruction("a_rifles", false));
    ASSERT_TRUE(stack.addBuildingToConstruction("Mill"));
    // An order at once (the instant-squad flag) is built as it is paid.
    w.city("Beta").Flags |= SLLocalConstructionStack::kInstantSquad;
    ASSERT_TRUE(stack.addSquadToConstruction("a_rifles", false));
    EXPECT_EQ(timesAsked(w.gui.record, "onSquadConstructed a_rifles Beta"), 1u);
    for (int day = 1; day <= 7; ++day) stack.dailyUpdate();
    EXPECT_EQ(w.garrison("Beta").getSquadCount(), 2);
    EXPECT_EQ(timesAsked(w.gui.record, "onSquadConstructed a_rifles Beta"), 2u);
    // A squad is told once, as a squad: a quest counting its type must not count it twice.
    EXPECT_FALSE(w.gui.record.has("onConstructionCompleted a_rifles"));
    EXPECT_EQ(timesAsked(w.gui.record, "onConstructionCompleted Mill Beta A"), 1u);
}

TEST(SLLocalConstructionStack, ACancelGivesBackWhatWasPaid)
{
    PartsWorld w;
    w.fund(kBorea, 1000);
    SLLocalConstructionStack& stack = w.stack("Gamma");
    SLPlayer& b = w.player(kBorea);
    const float population = w.city("Gamma").getFactors().Population;
    w.city("Gamma").getFactors().ProductionDissent = 2.0f;
    const float dissent = w.city("Gamma").getPolitics().getDissentLevel();
    ASSERT_TRUE(stack.addSquadToConstruction("b_rifles", false));
    // Prices rise while the squad is on order: the refund is still the price paid.
    SLSquadManager::getInstance()->getSquadParams("b_rifles")->CostFactor = 3.0f;
    EXPECT_FALSE(stack.cancelSquadQuery(nullptr));
    EXPECT_TRUE(stack.cancelSquadQuery(stack.getSquadQueries()[0].get()));
    EXPECT_TRUE(stack.getSquadQueries().empty());
    EXPECT_FLOAT_EQ(item(b, 0, 3), 1000);
    EXPECT_FLOAT_EQ(item(b, 1, 3), 990 + 10);
    // The people come back at today's count; of the dissent only DeltaDissent, not the ProductionDissent share.
    EXPECT_NEAR(w.city("Gamma").getFactors().Population, population - 0.2f + 0.6f, 1e-3f);
    EXPECT_NEAR(w.city("Gamma").getPolitics().getDissentLevel(), dissent + 8.0f - 4.0f, 1e-4f);

    // A running building gives back its whole cost, however far it came; its waiting dependants go with it.
    ASSERT_TRUE(stack.addBuildingToConstruction("Forge"));
    stack.dailyUpdate();
    stack.dailyUpdate();
    stack.removeBuildingFromConstruction("Mill");
    EXPECT_TRUE(stack.getBuildingQueries().empty());
    EXPECT_EQ(b.getGlobalConstructionStack().size(), 0u);
    EXPECT_FLOAT_EQ(item(b, 0, 2), 1000);
    EXPECT_FLOAT_EQ(item(b, 1, 2), 1000);
}

TEST(SLLocalConstructionStack, OrdersThatCannotStartWaitOrAreRefused)
{
    PartsWorld w;
    SLLocalConstructionStack& stack = w.stack("Gamma");
    SLGlobalConstructionStack& waiting = w.player(kBorea).getGlobalConstructionStack();
    // No money: the building waits marked, the squad waits only when asked to.
    EXPECT_TRUE(stack.addBuildingToConstruction("Mill"));
    EXPECT_TRUE(stack.getBuildingQueries().empty());
    ASSERT_EQ(waiting.size(), 1u);
    std::vector<CSLBaseConstructionQuery*> queries;
    waiting.getQueriesByType("building", queries);
    waiting.processWaitingQueries();
    EXPECT_TRUE(queries[0]->NotEnoughResources);
    EXPECT_FALSE(stack.addSquadToConstruction("b_rifles", false));
    EXPECT_EQ(waiting.size(), 1u);
    EXPECT_FALSE(stack.addSquadToConstruction("b_rifles", true));
    EXPECT_EQ(waiting.size(), 2u);
    // With money the list drains in order, the instant flag building the mill at once, once; seven squads
    // run, the eighth waits.
    w.fund(kBorea, 10000);
    w.city("Gamma").Flags |= SLLocalConstructionStack::kInstantBuilding;
    waiting.processWaitingQueries();
    EXPECT_EQ(waiting.size(), 0u);
    EXPECT_TRUE(stack.getBuildingQueries().empty());
    EXPECT_TRUE(w.buildings("Gamma").isBuilt("Mill"));
    EXPECT_EQ(w.city("Gamma").Flags & SLLocalConstructionStack::kInstantBuilding, 0u);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(stack.addSquadToConstruction("b_rifles", true));
    EXPECT_FALSE(stack.addSquadToConstruction("b_rifles", true));
    EXPECT_EQ(stack.countSquadQueries("b_rifles"), 7);
    EXPECT_EQ(waiting.size(), 1u);
    // The next order runs normally; unknown names place nothing.
    EXPECT_TRUE(stack.addBuildingToConstruction("Forge"));
    EXPECT_EQ(stack.getBuildingQueries().size(), 1u);
    EXPECT_FALSE(stack.addBuildingToConstruction("Castle"));
    EXPECT_FALSE(stack.addSquadToConstruction("dragons", true));

    // A city without owner takes no order: told once each, nothing placed.
    LogCapture log;
    SLLocalConstructionStack& nowhere = w.stack("Nowhere");
    EXPECT_FALSE(nowhere.addBuildingToConstruction("Mill"));
    EXPECT_FALSE(nowhere.addSquadToConstruction("b_rifles", true));
    EXPECT_EQ(log.count("WARNING"), 2u) << log.text();
    EXPECT_TRUE(nowhere.getBuildingQueries().empty() && nowhere.getSquadQueries().empty());
}

TEST(SLLocalConstructionStack, ABuildingWaitingInTheOwnersQueueCountsAsOrderedForItsCityOnly)
{
    PartsWorld w;
    SLLocalConstructionStack& stack = w.stack("Gamma");
    ASSERT_TRUE(stack.addBuildingToConstruction("Mill"));  // no money: it waits in the owner's queue
    EXPECT_FALSE(stack.isInProduction("Mill"));
    EXPECT_TRUE(stack.isWaitingForConstruction("Mill"));
    EXPECT_FALSE(stack.isWaitingForConstruction("Forge"));
    const int gamma = w.city("Gamma").getId();
    ASSERT_NE(SLCityParts::getInstance(), nullptr);
    EXPECT_TRUE(SLCityParts::getInstance()->isBuildingWaiting(gamma, "Mill"));
    for (int id = 0; id < SLCityFace::get().getCityCount(); ++id)
        if (id != gamma) EXPECT_FALSE(SLCityParts::getInstance()->isBuildingWaiting(id, "Mill")) << id;
    // Its turn comes: running here, no longer waiting.
    w.fund(kBorea, 10000);
    w.player(kBorea).getGlobalConstructionStack().processWaitingQueries();
    EXPECT_TRUE(stack.isInProduction("Mill"));
    EXPECT_FALSE(stack.isWaitingForConstruction("Mill"));
}

TEST(SLLocalConstructionStack, TheStacksSurviveASaveAndLoseOnlyTheEntriesASaveGetsWrong)
{
    PartsWorld w;
    w.fund(kBorea, 1000);
    SLLocalConstructionStack& stack = w.stack("Gamma");
    ASSERT_TRUE(stack.addBuildingToConstruction("Forge"));
    ASSERT_TRUE(stack.addSquadToConstruction("b_rifles", false));
    stack.dailyUpdate();
    const AttrHolder save = AttrHolder::createObject("Save");
    stack.store(save);
    w.player(kBorea).getGlobalConstructionStack().store(save);

    PartsWorld again;
    LogCapture log;
    SLLocalConstructionStack& reread = again.stack("Gamma");
    ASSERT_TRUE(reread.load(save));
    SLGlobalConstructionStack& waiting = again.player(kBorea).getGlobalConstructionStack();
    ASSERT_TRUE(waiting.load(save, again.parts->stackFinder()));
    EXPECT_EQ(log.count("WARNING"), 0u) << log.text();
    const AttrHolder second = AttrHolder::createObject("Save");
    reread.store(second);
    waiting.store(second);
    EXPECT_EQ(saveText(second), saveText(save));
    ASSERT_EQ(reread.getSquadQueries().size(), 1u);
    EXPECT_EQ(reread.getSquadQueries()[0]->Progress.RemainingDays, 2);
    std::vector<CSLBaseConstructionQuery*> forge;
    waiting.getQueriesByType("building", forge);
    ASSERT_EQ(forge.size(), 1u);
    EXPECT_EQ(forge[0]->Stack, &reread);  // the waiting order finds its city's stack again
    EXPECT_EQ(forge[0]->OwnerCity, again.id("Gamma"));

    // Gaps, unknown kinds and unknown squads: those entries go, each with a WARNING; the rest loads.
    const AttrHolder bad = AttrHolder::createObject("Save");
    const AttrHolder local = bad.getObjectAttribute("SLLocalConstructionStack", true);
    local.getStringAttribute("City", true)->setValue("Gamma");
    CSLSquadQuery squad;
    squad.SquadType = "dragons";
    squad.serialize(local.getObjectAttribute("SquadsQueries", true).getObjectAttribute("0", true), false);
    squad.SquadType = "b_rifles";
    squad.serialize(local.getObjectAttribute("SquadsQueries", true).getObjectAttribute("x", true), false);
    CSLBuildingQuery building;
    building.BuildingId = "Mill";
    building.serialize(local.getObjectAttribute("BuildingsQueries", true).getObjectAttribute("7", true), false);
    const AttrHolder queries = bad.getObjectAttribute("GlobalConstructionStack", true).getObjectAttribute("Queries", true);
    queries.getObjectAttribute("0", true).getStringAttribute("QueryType", true)->setValue("tower");
    building.QueryType = "building";
    building.OwnerCity = again.id("Gamma");
    building.store(queries.getObjectAttribute("3", true));
    LogCapture badLog;
    EXPECT_TRUE(reread.load(bad));
    EXPECT_TRUE(waiting.load(bad, again.parts->stackFinder()));
    EXPECT_TRUE(reread.getBuildingQueries().empty());
    EXPECT_TRUE(reread.getSquadQueries().empty());
    EXPECT_EQ(waiting.size(), 0u);
    EXPECT_EQ(badLog.count("WARNING"), 5u) << badLog.text();
    EXPECT_EQ(badLog.count("ERROR"), 1u) << badLog.text();  // the template lookup names the unknown squad
}

TEST(SLLocalConstructionStack, SquadsOnOrderTakeGarrisonRoomAndCountByTheirKind)
{
    PartsWorld w;
    w.fund(kBorea, 1000);
    SLCity& gamma = w.city("Gamma");
    w.garrison("Gamma").createSquad("b_rifles");
    EXPECT_EQ(gamma.getFreeGarrisonPlaces(), 49);
    EXPECT_TRUE(gamma.canBuildSquad("b_rifles"));
    EXPECT_FALSE(gamma.canBuildSquad("dragons"));
    ASSERT_TRUE(w.stack("Gamma").addSquadToConstruction("b_rifles", false));
    EXPECT_EQ(gamma.getFreeGarrisonPlaces(), 48);
    std::map<std::string, int> counts;
    gamma.countSquadsByType(counts);
    EXPECT_EQ(counts, (std::map<std::string, int>{{"infantry", 2}}));
}
