// Construction queries in a save: both forms of the shared fields, each kind's own, and the stack a waiting query finds again.
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "core/attr/Attr.h"
#include "core/io/DataChunk.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>

namespace {

// Renders the whole node as text, so two saves can be compared in one step, including keys the
// test does not name.
std::string treeText(const AttrHolder& node) { return node.asAttribute()->getText(); }

// Asks only whether the key is there. Unlike the typed getters called with true, which the tests
// use to build nodes, it is not meant to add the key it looks for.
bool has(const AttrHolder& node, const char* key) { return bool(node.getAttribute(key)); }

}  // namespace

// The second argument of serialize gives the direction: false writes the query into the node, true
// reads it back.
TEST(CSLBaseConstructionQuery, EveryKindComesBackFromItsSaveAsItWent)
{
    CSLBuildingQuery building;
    building.QueryType = "building";
    building.IndustryCost = 120.5f;
    building.EducationCost = 30.0f;
    building.NotEnoughResources = true;
    building.IconName = "slbq_bq_icon_building";
    building.DisplayName = L"M\u00fchle \U0001F3ED";  // beyond the 16-bit units: a surrogate pair in the save
    building.BuildingId = "Mill";
    building.Progress = {21, 4, 80};
    CSLSquadQuery squad;
    squad.QueryType = "union";
    squad.SquadType = "rifles";
    squad.Progress = {3, 3, 0};
    CSLPersonQuery person;
    person.QueryType = "person";
    person.PersonId = 17;
    CSLScienceQuery science;
    science.QueryType = "science";
    science.TechId = "Tech_Radio";
    science.PlayerId = 2;
    // The array only points at the four locals above, so one loop can drive every kind through the
    // base class.
    CSLBaseConstructionQuery* const queries[] = {&building, &squad, &person, &science};
    for (CSLBaseConstructionQuery* query : queries) {
        SCOPED_TRACE(query->QueryType);
        const AttrHolder saved = AttrHolder::createObject("Query");
        query->serialize(saved, false);
        // The shared fields go as one binary value, never as the older keys.
        EXPECT_TRUE(has(saved, "BaseConstrQuery"));
        EXPECT_FALSE(has(saved, "costIndustrial") || has(saved, "visibleName"));
        // create gives an object of the query's own kind, so the virtual serialize reads that
        // kind's fields as well as the shared ones.
        std::unique_ptr<CSLBaseConstructionQuery> copy = query->create();
        copy->serialize(saved, true);
        const AttrHolder again = AttrHolder::createObject("Query");
        copy->serialize(again, false);
        // A field that is written but not read back would return with its default and change the
        // second text. A field that is never written escapes this comparison, which is why the
        // building is also checked member by member below.
        EXPECT_EQ(treeText(again), treeText(saved));
    }
    auto reread = std::make_unique<CSLBuildingQuery>();
    const AttrHolder saved = AttrHolder::createObject("Query");
    building.serialize(saved, false);
    reread->serialize(saved, true);
    EXPECT_EQ(reread->DisplayName, building.DisplayName);
    EXPECT_FLOAT_EQ(reread->IndustryCost, 120.5f);
    EXPECT_TRUE(reread->NotEnoughResources);
    EXPECT_EQ(reread->Progress.RemainingDays, 4);
}

TEST(CSLBaseConstructionQuery, ReadsTheOlderKeyedFormAndSurvivesACutShortValue)
{
    const AttrHolder old = AttrHolder::createObject("Query");
    // Each getter called with true creates the attribute before its value is set. With no
    // BaseConstrQuery in the node, the load has to take the shared fields from these separate
    // keys.
    old.getStringAttribute("QueryType", true)->setValue("union");
    old.getFloatAttribute("costIndustrial", true)->setValue(40.0);
    old.getFloatAttribute("costEducation", true)->setValue(8.0);
    // The key is matched as spelled here, and correcting the spelling would stop older saves from
    // giving their flag.
    old.getBoolAttribute("notEnoughtRes", true)->setValue(true);
    old.getStringAttribute("visibleIcon", true)->setValue("slbq_bq_icon_war_unit");
    old.getWideStringAttribute("visibleName", true)->setValue(L"Rifles");
    old.getStringAttribute("Type", true)->setValue("rifles");
    old.getIntAttribute("BuildTime", true)->setValue(5);
    old.getIntAttribute("Remained", true)->setValue(0);
    old.getIntAttribute("Complete", true)->setValue(100);
    CSLSquadQuery squad;
    squad.serialize(old, true);
    EXPECT_FLOAT_EQ(squad.IndustryCost, 40);
    EXPECT_FLOAT_EQ(squad.EducationCost, 8);
    EXPECT_TRUE(squad.NotEnoughResources);
    EXPECT_EQ(squad.IconName, "slbq_bq_icon_war_unit");
    EXPECT_EQ(squad.DisplayName, L"Rifles");
    EXPECT_EQ(squad.SquadType, "rifles");
    // Loaded with no days left, it finishes on its next step.
    EXPECT_TRUE(squad.dailyStep());
    EXPECT_EQ(squad.Progress.Completion, 100);

    // A binary value whose length claims more than it holds: the fields past its end keep their values.
    const uint8_t shortChunk[] = {0, 20, 0, 0, 0, 0x80, 0x3f};  // kind, length 20, then only 4 bytes (1.0f)
    // The chunk is 7 bytes long: one for the kind, two for the length with the low byte first (20,
    // 0), and four for the float. The length therefore promises 16 bytes more than follow it.
    auto* bytes = new OCC::DataChunk(int(sizeof shortChunk));
    std::memcpy(bytes->data(), shortChunk, sizeof shortChunk);
    const AttrHolder cut = AttrHolder::createObject("Query");
    cut.getBinaryAttribute("BaseConstrQuery", true)->setValue(Attr::DataChunkPtr(bytes));
    CSLPersonQuery person;
    // Set before the load so that a read past the end shows: a field overwritten with an empty or
    // stray value would no longer say "kept".
    person.IconName = "kept";
    LogCapture log;
    person.serialize(cut, true);
    EXPECT_EQ(person.IconName, "kept");
    // The cut is told once for the whole value, not once for each field that is missing.
    EXPECT_EQ(log.count("WARNING"), 1u) << log.text();
}

TEST(SLGlobalConstructionStack, AWaitingResearchFindsItsPlayersStackAgainAndBadEntriesAreDropped)
{
    ParamsTree params("<object name=\"Players\"><object name=\"Alba\"/><object name=\"Borea\"/></object>");
    SLNullRelations relations;
    // The relations are installed before the players are built, and the local object must outlive
    // its use through the face.
    SLRelationsFace::install(&relations);
    SLPlayersManager players("", params.root());
    SLPlayer& borea = *players.getPlayer(1);
    SLGlobalConstructionStack& stack = borea.getGlobalConstructionStack();
    // The query goes on Borea's global stack and names her local stack as its target. The city is
    // -1 because research belongs to none, so the saved entry has no "City" key. The cast relies
    // on "science" producing a CSLScienceQuery.
    auto* research = static_cast<CSLScienceQuery*>(stack.createQuery(&borea.getLocalConstructionStack(), "science", -1, 0, 90));
    research->TechId = "Tech_Radio";
    research->PlayerId = 1;
    const AttrHolder save = AttrHolder::createObject("Player");
    stack.store(save);
    const AttrHolder entry = save.getObjectAttribute("GlobalConstructionStack", false).getObjectAttribute("Queries", false).getObjectAttribute("0", false);
    ASSERT_TRUE(entry);
    // A pointer cannot be saved, so the entry holds the id of the player who owns the local stack,
    // here 1 for Borea.
    EXPECT_EQ(entry.getIntAttribute("PlayerLocalStack", false)->getValue(), 1);
    EXPECT_FALSE(has(entry, "City"));

    SLPlayer& alba = *players.getPlayer(0);
    LogCapture log;
    // Borea's save is loaded into Alba's stack on purpose. If the load simply took the local stack
    // of the player being loaded, the check on Stack below would see Alba's instead of Borea's.
    ASSERT_TRUE(alba.getGlobalConstructionStack().load(save, nullptr));
    ASSERT_EQ(alba.getGlobalConstructionStack().size(), 1u);
    std::vector<CSLBaseConstructionQuery*> loaded;
    alba.getGlobalConstructionStack().getQueriesByType("science", loaded);
    EXPECT_EQ(loaded[0]->Stack, &borea.getLocalConstructionStack());
    EXPECT_EQ(static_cast<CSLScienceQuery*>(loaded[0])->TechId, "Tech_Radio");

    // An unknown kind, a position past the list and a city's order that finds no stack: each dropped, told.
    const AttrHolder queries = save.getObjectAttribute("GlobalConstructionStack", false).getObjectAttribute("Queries", false);
    // Entries are keyed by position. With "0" already there, this adds "1" with an unknown type,
    // then "2" for a building and "9", which lies beyond a list of four entries.
    queries.getObjectAttribute("1", true).getStringAttribute("QueryType", true)->setValue("tower");
    CSLBuildingQuery building;
    building.QueryType = "building";
    building.serialize(queries.getObjectAttribute("2", true), false);
    research->serialize(queries.getObjectAttribute("9", true), false);
    ASSERT_TRUE(alba.getGlobalConstructionStack().load(save, nullptr));
    // The stack already held one query from the first load, so a size of 1 also shows that loading
    // replaces the queue and does not append to it.
    EXPECT_EQ(alba.getGlobalConstructionStack().size(), 1u);
    EXPECT_EQ(log.count("WARNING"), 3u) << log.text();
    // A node without the stack's own object makes load return false, whereas bad entries inside it
    // only cost themselves.
    EXPECT_FALSE(alba.getGlobalConstructionStack().load(AttrHolder::createObject("Player"), nullptr));
    SLRelationsFace::install(nullptr);
}

// A saved order's days and prices may be any number: a day's step holds its count and share within int's range,
// and a price that is no number does not load.
TEST(SLBuildProgress, ADayOnSavedExtremeDaysStaysWithinRangeAndAPriceThatIsNoNumberDoesNotLoad)
{
    // Completion is (BuildTime - RemainingDays) * 100 / BuildTime after the step. Row one: (10 -
    // 4) * 100 / 10 = 60. Row three stays at the lowest int, since one less would overflow. In row
    // four the share is far below int's range and is held at its lowest value. In row five the
    // product exceeds int and the share, just under 100, comes out as 100.
    const struct {
        SLBuildProgress saved;
        bool done;
        int remaining, completion;
    } cases[] = {
        {{10, 5, 50}, false, 4, 60},
        {{10, 1, 90}, true, 0, 100},
        {{10, -2147483647 - 1, 0}, true, -2147483647 - 1, 100},
        {{1, 2147483647, 0}, false, 2147483646, -2147483647 - 1},
        {{2147483647, 2, 0}, false, 1, 100},
    };
    for (const auto& row : cases) {
        SLBuildProgress progress = row.saved;
        EXPECT_EQ(progress.step(), row.done);
        EXPECT_EQ(progress.RemainingDays, row.remaining);
        EXPECT_EQ(progress.Completion, row.completion);
    }
    for (const double price : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        CSLBuildingQuery query;
        query.QueryType = "building";
        query.IndustryCost = 10.0f;
        const AttrHolder node = AttrHolder::createObject("query");
        query.store(node);
        // With the binary value gone, the keyed price set next is the one a load has to read.
        node.removeAttribute("BaseConstrQuery");
        node.getFloatAttribute("costIndustrial", true)->setValue(price);
        LogCapture log;
        CSLBuildingQuery loaded;
        EXPECT_FALSE(loaded.load(node, nullptr)) << price;
    }
}
