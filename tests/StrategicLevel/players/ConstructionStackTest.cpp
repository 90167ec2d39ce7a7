// A player's construction stacks: the shared prototypes of the four query kinds, their defaults, progress and the queue.
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A query kind that records its turns and cancels, and accepts its turn when told to.
struct ScriptedQuery : CSLBaseConstructionQuery {
    std::unique_ptr<CSLBaseConstructionQuery> create() const override { return std::make_unique<ScriptedQuery>(); }
    bool offer() override
    {
        log->push_back("offer " + IconName);
        return accept;
    }
    void cancel() override { log->push_back("cancel " + IconName); }
    bool accept = false;
    std::vector<std::string>* log = nullptr;
};

}  // namespace

TEST(SLConstructionStacks, EveryPlayerRegistersTheSameFourPrototypesInOrder)
{
    ParamsTree params("<object name=\"Players\"><object name=\"Alba\"/><object name=\"Borea\"/></object>");
    SLNullRelations relations;
    SLRelationsFace::install(&relations);
    SLPlayersManager players("", params.root());
    SLRelationsFace::install(nullptr);
    const auto& first = players.getPlayer(0)->getGlobalConstructionStack().getPrototypes();
    const auto& second = players.getPlayer(1)->getGlobalConstructionStack().getPrototypes();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first, second);
    const char* types[] = {"building", "union", "person", "science"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(first[i].first, types[i]);
    EXPECT_NE(dynamic_cast<const CSLBuildingQuery*>(first[0].second), nullptr);
    EXPECT_NE(dynamic_cast<const CSLSquadQuery*>(first[1].second), nullptr);
    EXPECT_NE(dynamic_cast<const CSLPersonQuery*>(first[2].second), nullptr);
    EXPECT_NE(dynamic_cast<const CSLScienceQuery*>(first[3].second), nullptr);
    EXPECT_EQ(players.getPlayer(1)->getLocalConstructionStack().getPlayerId(), 1);

    // A query made from a prototype is a new object with the defaults of its kind.
    SLGlobalConstructionStack& stack = players.getPlayer(0)->getGlobalConstructionStack();
    auto* building = dynamic_cast<CSLBuildingQuery*>(stack.addQuery("building", nullptr, -1, -1));
    ASSERT_NE(building, nullptr);
    EXPECT_NE(static_cast<const CSLBaseConstructionQuery*>(building), first[0].second);
    EXPECT_EQ(building->QueryType, "building");
    EXPECT_EQ(building->OwnerCity, -1);
    EXPECT_EQ(building->Stack, nullptr);
    EXPECT_FLOAT_EQ(building->IndustryCost, -1);
    EXPECT_FLOAT_EQ(building->EducationCost, -1);
    EXPECT_TRUE(building->DisplayName.empty() && building->IconName.empty() && building->BuildingId.empty());
    EXPECT_FALSE(building->NotEnoughResources);
    EXPECT_EQ(building->Progress.BuildTime, -1);
    EXPECT_EQ(building->Progress.RemainingDays, -1);
    EXPECT_EQ(building->Progress.Completion, -1);
    const auto squad = first[1].second->create();
    EXPECT_TRUE(static_cast<const CSLSquadQuery&>(*squad).SquadType.empty());
    EXPECT_EQ(static_cast<const CSLPersonQuery&>(*first[2].second->create()).PersonId, -1);
    const auto science = first[3].second->create();
    EXPECT_EQ(static_cast<const CSLScienceQuery&>(*science).PlayerId, -1);
    EXPECT_TRUE(static_cast<const CSLScienceQuery&>(*science).TechId.empty());
}

TEST(SLConstructionStacks, BuildingsAndSquadsProgressOneDayAtATime)
{
    const struct {
        const char* what;
        int buildTime;
        int remaining;
        std::vector<int> completions;  ///< after each day; the last one finishes
    } cases[] = {
        {"four days", 4, 4, {25, 50, 75, 100}},
        {"half done", 4, 2, {75, 100}},
        {"one day", 1, 1, {100}},
        // A build time of 0 would divide by zero: such a query is done on its first day.
        {"no build time", 0, 5, {100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSLSquadQuery query;
        query.Progress.BuildTime = c.buildTime;
        query.Progress.RemainingDays = c.remaining;
        for (size_t day = 0; day < c.completions.size(); ++day) {
            const bool finished = query.dailyStep();
            EXPECT_EQ(query.Progress.Completion, c.completions[day]) << "day " << day + 1;
            EXPECT_EQ(finished, day + 1 == c.completions.size());
        }
    }
    CSLPersonQuery person;
    EXPECT_FALSE(person.dailyStep());
}

TEST(SLConstructionStacks, TheQueueOffersItsTurnsFrontFirstUntilOneIsRefused)
{
    SLGlobalConstructionStack stack;
    ScriptedQuery prototype;
    stack.registerPrototype("scripted", &prototype);
    std::vector<std::string> log;
    std::vector<ScriptedQuery*> queued;
    for (const char* name : {"a", "b", "c"}) {
        auto* query = static_cast<ScriptedQuery*>(stack.addQuery("scripted", nullptr, 0, 10));
        query->IconName = name;
        query->log = &log;
        queued.push_back(query);
    }
    queued[0]->accept = true;
    stack.process();
    EXPECT_EQ(log, (std::vector<std::string>{"offer a", "offer b"}));
    EXPECT_EQ(stack.size(), 2u);

    // Taken off the queue, a query is cancelled once; one not queued here is refused.
    log.clear();
    EXPECT_TRUE(stack.removeQuery(queued[2]));
    EXPECT_FALSE(stack.removeQuery(queued[2]));
    EXPECT_EQ(log, (std::vector<std::string>{"cancel c"}));
    std::vector<CSLBaseConstructionQuery*> left;
    stack.getQueriesByType("scripted", left);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], queued[1]);
    stack.clear();
    EXPECT_EQ(stack.size(), 0u);
    EXPECT_EQ(log.size(), 1u);  // clearing cancels nothing
}

TEST(SLConstructionStacks, AnUnknownTypeIsReportedAndQueuesNothing)
{
    SLGlobalConstructionStack stack;
    ScriptedQuery first, second;
    stack.registerPrototype("scripted", &first);
    LogCapture log;
    stack.registerPrototype("scripted", &second);
    EXPECT_EQ(stack.getPrototype("scripted"), &first);
    EXPECT_EQ(stack.addQuery("tower", nullptr, 1, 1), nullptr);
    EXPECT_EQ(stack.size(), 0u);
    EXPECT_EQ(log.count("WARNING"), 2u);
    EXPECT_TRUE(log.contains("the type \"scripted\" has a prototype already"));
    EXPECT_TRUE(log.contains("no query of the type \"tower\""));
}

TEST(SLConstructionStacks, APlayersSignalOffersItsQueueOnceAndItsDeathDropsTheQueue)
{
    ParamsTree params("<object name=\"Players\"><object name=\"Alba\"/><object name=\"Borea\"/></object>");
    SLNullRelations relations;
    SLRelationsFace::install(&relations);
    SLPlayersManager players("", params.root());
    SLPlayer& alba = *players.getPlayer(0);
    ScriptedQuery prototype;
    alba.getGlobalConstructionStack().registerPrototype("scripted", &prototype);
    std::vector<std::string> log;
    auto* query = static_cast<ScriptedQuery*>(alba.getGlobalConstructionStack().addQuery("scripted", &alba.getLocalConstructionStack(), 0, 1));
    query->IconName = "a";
    query->log = &log;
    alba.update();
    EXPECT_TRUE(log.empty());
    alba.CurrentDay = 3;
    alba.update();
    alba.update();
    EXPECT_EQ(log, (std::vector<std::string>{"offer a"}));
    EXPECT_EQ(alba.CurrentDay, 0);
    alba.makeDead();
    EXPECT_EQ(alba.getGlobalConstructionStack().size(), 0u);
    EXPECT_EQ(log.size(), 1u);
    SLRelationsFace::install(nullptr);
}
