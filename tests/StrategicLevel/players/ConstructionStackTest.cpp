// A player's construction stacks: the shared prototypes of the four query kinds, their defaults, progress and the queue.
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

/// A query kind that records its turns and cancels, and accepts its turn when told to.
struct ScriptedQuery : CSLBaseConstructionQuery {
    // Gives a fresh query with no log and accept false; nothing is copied from the prototype. A
    // test must set the log on each queued query before its first offer or cancel.
    std::unique_ptr<CSLBaseConstructionQuery> create() const override { return std::make_unique<ScriptedQuery>(); }
    // Returning true lets the stack take this query off and go on to the next one; false keeps it
    // queued and ends the round.
    bool offer() override
    {
        log->push_back("offer " + IconName);
        return accept;
    }
    void cancel() override { log->push_back("cancel " + IconName); }
    bool accept = false;
    // Borrowed from the test, which shares one log between its queries so that the order of calls
    // across them can be read.
    std::vector<std::string>* log = nullptr;
};

}  // namespace

TEST(SLConstructionStacks, EveryPlayerRegistersTheSameFourPrototypesInOrder)
{
    ParamsTree params("<object name=\"Players\"><object name=\"Alba\"/><object name=\"Borea\"/></object>");
    SLNullRelations relations;
    SLRelationsFace::install(&relations);
    SLPlayersManager players("", params.root());
    // Only building the players needs the relations in this test, so they are taken out before the
    // checks begin.
    SLRelationsFace::install(nullptr);
    const auto& first = players.getPlayer(0)->getGlobalConstructionStack().getPrototypes();
    const auto& second = players.getPlayer(1)->getGlobalConstructionStack().getPrototypes();
    // This must stop the test on failure, because the lines below index four entries.
    ASSERT_EQ(first.size(), 4u);
    // The entries pair a type with a prototype pointer, so equality means both players use the
    // very same objects, not merely equal lists.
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
    // The prototype itself must never be queued: it is shared by all players, and a change to its
    // costs or progress would show up in every later query.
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
    // The temporary query lives until the end of the full expression, long enough for PersonId to
    // be read from it.
    EXPECT_EQ(static_cast<const CSLPersonQuery&>(*first[2].second->create()).PersonId, -1);
    const auto science = first[3].second->create();
    EXPECT_EQ(static_cast<const CSLScienceQuery&>(*science).PlayerId, -1);
    EXPECT_TRUE(static_cast<const CSLScienceQuery&>(*science).TechId.empty());
}

TEST(SLConstructionStacks, BuildingsAndSquadsProgressOneDayAtATime)
{
    // A day first lowers the remaining days, then works out the share done. With 4 of 4 left, the
    // first day leaves 3, giving (4 - 3) * 100 / 4 = 25. With 2 of 4 left it leaves 1, giving 75.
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
            // The step reports true only on the last listed day; an earlier true would end the
            // order too soon.
            EXPECT_EQ(finished, day + 1 == c.completions.size());
        }
    }
    // A person's query carries no build progress to count down, so a day never finishes it here.
    CSLPersonQuery person;
    EXPECT_FALSE(person.dailyStep());
}

TEST(SLConstructionStacks, TheQueueOffersItsTurnsFrontFirstUntilOneIsRefused)
{
    SLGlobalConstructionStack stack;
    ScriptedQuery prototype;
    // The stack keeps a pointer to the prototype and does not own it; here it is a local of the
    // test.
    stack.registerPrototype("scripted", &prototype);
    std::vector<std::string> log;
    std::vector<ScriptedQuery*> queued;
    for (const char* name : {"a", "b", "c"}) {
        // The queue owns the new query and the returned pointer is only borrowed. Names and logs
        // are set afterwards, since create copies neither.
        auto* query = static_cast<ScriptedQuery*>(stack.addQuery("scripted", nullptr, 0, 10));
        query->IconName = name;
        query->log = &log;
        queued.push_back(query);
    }
    // Only "a" accepts. The round takes it off, offers "b", is refused and stops, so "c" gets no
    // offer and two queries remain.
    queued[0]->accept = true;
    stack.process();
    EXPECT_EQ(log, (std::vector<std::string>{"offer a", "offer b"}));
    EXPECT_EQ(stack.size(), 2u);

    // Taken off the queue, a query is cancelled once; one not queued here is refused.
    log.clear();
    EXPECT_TRUE(stack.removeQuery(queued[2]));
    // The query is no longer in the queue, so the call returns false and adds no second "cancel c"
    // to the log.
    EXPECT_FALSE(stack.removeQuery(queued[2]));
    EXPECT_EQ(log, (std::vector<std::string>{"cancel c"}));
    std::vector<CSLBaseConstructionQuery*> left;
    stack.getQueriesByType("scripted", left);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], queued[1]);
    // Unlike removeQuery, clear drops the queries without calling cancel, so the log keeps its
    // single line.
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
    // The first prototype stays registered for the type. Replacing it would change what later
    // queries are made from, so the second is refused with a warning.
    stack.registerPrototype("scripted", &second);
    EXPECT_EQ(stack.getPrototype("scripted"), &first);
    // An unknown type yields a null pointer, which callers have to check before they set fields on
    // the result.
    EXPECT_EQ(stack.addQuery("tower", nullptr, 1, 1), nullptr);
    EXPECT_EQ(stack.size(), 0u);
    // One warning comes from the second registration and one from the type "tower".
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
    // The query keeps accept at false, so it stays queued after its offer. A second offer would
    // therefore show in the log.
    auto* query = static_cast<ScriptedQuery*>(alba.getGlobalConstructionStack().addQuery("scripted", &alba.getLocalConstructionStack(), 0, 1));
    query->IconName = "a";
    query->log = &log;
    // No day has been signalled yet, so this update must leave the queue alone.
    alba.update();
    EXPECT_TRUE(log.empty());
    // A nonzero day is the signal. The first update after it offers the queue and sets CurrentDay
    // back to 0, so the second finds no signal. The value 3 still gives one round, not three.
    alba.CurrentDay = 3;
    alba.update();
    alba.update();
    EXPECT_EQ(log, (std::vector<std::string>{"offer a"}));
    EXPECT_EQ(alba.CurrentDay, 0);
    // A dead player's queue is emptied the way clear does it: the log still holds only the one
    // offer, with no cancel.
    alba.makeDead();
    EXPECT_EQ(alba.getGlobalConstructionStack().size(), 0u);
    EXPECT_EQ(log.size(), 1u);
    SLRelationsFace::install(nullptr);
}

namespace {

/**
 * Player 0's waiting list: "Mill" for city 1, "Mill" for city 2, "Forge" for city 1 (it needs the
 * Mill), a person, "Wall" for city 1 (it needs the Forge and a "Gate" nobody ordered), a science query.
 */
struct MoveWorld {
    // The needs come from "needToBuild", a list of names separated by blanks; the stray blanks
    // around "Gate" check that extra ones do no harm. The players are built in the body and not in
    // the initializer list, because the relations must be installed first.
    MoveWorld()
        : params("<object name=\"Players\"><object name=\"Alba\"/></object><object name=\"StrategicCityBuildings\">"
                 "<object name=\"Mill\"/><object name=\"Forge\"><string name=\"needToBuild\" value=\"Mill\"/></object>"
                 "<object name=\"Wall\"><string name=\"needToBuild\" value=\" Gate  Forge\"/></object></object>")
    {
        SLRelationsFace::install(&relations);
        players = std::make_unique<SLPlayersManager>("", params.root());
        for (const auto& [name, city] : std::vector<std::pair<std::string, int>>{{"Mill", 1}, {"Mill", 2}, {"Forge", 1}}) add(name, city);
        queued.push_back(stack().createQuery(nullptr, "person", 1, 0, 0));
        add("Wall", 1);
        queued.push_back(stack().createQuery(nullptr, "science", -1, 0, 0));
        // These names run parallel to queued, in the order the queries were added. A new query
        // needs its name at the same position here, or byName and order would mix them up.
        names = {"Mill1", "Mill2", "Forge1", "person", "Wall1", "science"};
    }
    ~MoveWorld()
    {
        // The players go first, while the relations they were built with are still installed; a
        // plain member teardown would run only after this body.
        players.reset();
        SLRelationsFace::install(nullptr);
    }
    void add(const std::string& building, int city)
    {
        auto* query = static_cast<CSLBuildingQuery*>(stack().createQuery(nullptr, "building", city, 0, 0));
        query->BuildingId = building;
        queued.push_back(query);
    }
    SLGlobalConstructionStack& stack() { return players->getPlayer(0)->getGlobalConstructionStack(); }
    // Looks the name up by its position at creation, so it finds the same query wherever moves
    // have put it since.
    CSLBaseConstructionQuery* byName(const std::string& name)
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return queued[i];
        return nullptr;
    }
    /// The waiting list by the names above, front first.
    std::string order()
    {
        std::vector<std::pair<int, std::string>> at;
        for (size_t i = 0; i < queued.size(); ++i) at.emplace_back(stack().indexOf(queued[i]), names[i]);
        std::sort(at.begin(), at.end());
        std::string text;
        for (const auto& [index, name] : at) text += (text.empty() ? "" : " ") + name;
        return text;
    }

    // Declared before players, so it is built earlier and destroyed later than the manager that
    // was given its root.
    ParamsTree params;
    SLNullRelations relations;
    std::unique_ptr<SLPlayersManager> players;
    // Borrowed pointers in the order of creation; the stack owns the queries, and moves do not
    // reorder this list.
    std::vector<CSLBaseConstructionQuery*> queued;
    std::vector<std::string> names;
};

}  // namespace

TEST(SLConstructionStacks, WaitingBuildingsNeverPassWhatTheyNeedOrWhatNeedsThemInTheirCity)
{
    // A move is refused when it would pass a building of the same city that the query needs or
    // that needs it. Other cities' buildings, persons and science do not block. "Gate" is needed
    // by the Wall but not queued, so it holds nothing back.
    enum Move { Up, Down, Top, Bottom };
    const char* start = "Mill1 Mill2 Forge1 person Wall1 science";
    const struct {
        const char* query;
        Move move;
        bool allowed;
        const char* after;  ///< the order once the move, when allowed, was made
    } cases[] = {
        {"Forge1", Up, true, "Mill1 Forge1 Mill2 person Wall1 science"},  // past another city's Mill
        {"Forge1", Top, false, start},                                    // past its own Mill
        {"Mill1", Down, true, "Mill2 Mill1 Forge1 person Wall1 science"},
        {"Mill1", Bottom, false, start},  // past the Forge that needs it
        {"Mill2", Bottom, true, "Mill1 Forge1 person Wall1 science Mill2"},
        {"Mill2", Top, true, "Mill2 Mill1 Forge1 person Wall1 science"},
        {"Wall1", Up, true, "Mill1 Mill2 Forge1 Wall1 person science"},
        {"Wall1", Top, false, start},  // past the Forge among its needs
        {"Forge1", Bottom, false, start},  // past the Wall that needs it
        {"Forge1", Down, true, "Mill1 Mill2 person Forge1 Wall1 science"},
        {"person", Top, true, "person Mill1 Mill2 Forge1 Wall1 science"},
        {"person", Bottom, true, "Mill1 Mill2 Forge1 Wall1 science person"},
        {"science", Top, true, "science Mill1 Mill2 Forge1 person Wall1"},
        // Already at the end it is moved to: nothing to offer.
        {"Mill1", Up, false, start},
        {"Mill1", Top, false, start},
        {"science", Down, false, start},
        {"science", Bottom, false, start},
    };
    // Each row gets its own world, so a move made in one row cannot change the start of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " move " + std::to_string(int(c.move)));
        MoveWorld w;
        ASSERT_EQ(w.order(), start);
        SLGlobalConstructionStack& stack = w.stack();
        CSLBaseConstructionQuery* query = w.byName(c.query);
        bool allowed = false;
        switch (c.move) {
        // The move is tried only when the check allows it, and both must agree for allowed to be
        // true. After a refusal the order has to be the starting one.
        case Up: allowed = stack.canMoveUp(query) && stack.moveUp(query); break;
        case Down: allowed = stack.canMoveDown(query) && stack.moveDown(query); break;
        case Top: allowed = stack.canMoveToTop(query) && stack.moveToTop(query); break;
        case Bottom: allowed = stack.canMoveToBottom(query) && stack.moveToBottom(query); break;
        }
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_EQ(w.order(), c.after);
    }
}

TEST(SLConstructionStacks, AMoveToAPlaceIsCheckedAgainstEveryQueryPassed)
{
    MoveWorld w;
    SLGlobalConstructionStack& stack = w.stack();
    // The indices are Mill1 0, Mill2 1, Forge1 2, person 3, Wall1 4, science 5. Wall1 to 3 passes
    // only the person and is allowed, while 2 would pass the Forge it needs. Forge1 to 3 is
    // allowed, while 4 would pass the Wall that needs it. Places outside 0 to 5 are refused for
    // every kind.
    const struct {
        const char* query;
        int index;
        bool allowed;
    } cases[] = {
        {"Wall1", 3, true},  {"Wall1", 2, false}, {"Wall1", 0, false}, {"Mill1", 1, true},  {"Mill1", 2, false},
        {"Mill2", 5, true},  {"Forge1", 1, true}, {"Forge1", 0, false}, {"Forge1", 3, true}, {"Forge1", 4, false},
        {"Forge1", 2, false},  // where it is
        {"person", 3, true},  // a query without an order to keep may be "moved" to its own place
        {"person", 0, true},  {"science", 0, true}, {"Mill1", -1, false}, {"Mill1", 6, false}, {"person", 6, false},
    };
    // All rows share one world, since canMoveTo only answers and moves nothing; the order check at
    // the end of this list confirms it.
    for (const auto& c : cases)
        EXPECT_EQ(stack.canMoveTo(w.byName(c.query), c.index), c.allowed) << c.query << " to " << c.index;

    // A query that waits in no list has no place to move from, whatever its kind.
    std::unique_ptr<CSLBaseConstructionQuery> loose = stack.createFromPrototype("person");
    // The query came from createFromPrototype, so the test owns it and no queue holds it. Even a
    // person, which nothing blocks, is refused.
    EXPECT_FALSE(stack.canMoveTo(loose.get(), 0));
    EXPECT_FALSE(stack.canMoveDown(loose.get()));
    EXPECT_FALSE(stack.canMoveToTop(loose.get()));
    EXPECT_FALSE(stack.canMoveToBottom(loose.get()));
    EXPECT_FALSE(stack.canMoveDown(nullptr));
    EXPECT_FALSE(stack.canMoveTo(nullptr, 0));
    // After all the questions above, the waiting list still stands as it was built.
    EXPECT_EQ(w.order(), "Mill1 Mill2 Forge1 person Wall1 science");

    // An empty list offers nothing.
    SLGlobalConstructionStack empty;
    // With no front or back entry to compare against, every check has to answer false before it
    // looks at the queue's ends or at the null query.
    EXPECT_FALSE(empty.canMoveUp(nullptr) || empty.canMoveDown(nullptr) || empty.canMoveToTop(nullptr) || empty.canMoveToBottom(nullptr));
}
