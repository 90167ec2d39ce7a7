/** @file CNationsManagerTest.cpp The nations by name and the templates each fields. */
#include "units/nations/CNationsManager.h"

#include <gtest/gtest.h>

namespace {

// Feeds CNationsManager two small tables built in memory and checks which nations it keeps and
// which unit templates it lists for them. The rows include a repeated nation, rows without a
// nation, and planes, so that the rules for merging and leaving out each have something to act on.
AttrHolder nationsTable()
{
    AttrHolder nations = AttrHolder::createObject("Nations");
    const struct {
        const char* child;
        const char* nation;
    } rows[] = {{"a", "north"}, {"b", "south"}, {"c", nullptr}, {"d", "north"}, {"e", "air"}};
    for (const auto& r : rows) {
        AttrHolder row = nations.getObjectAttribute(r.child, true);
        if (r.nation) row.getStringAttribute("Nation", true)->setValue(r.nation);
        // The letter of the row's own name is stored as a number, so a test can tell which of two
        // rows for one nation was kept.
        row.getIntAttribute("Index", true)->setValue(r.child[0]);
    }
    return nations;
}

AttrHolder unitsTable()
{
    AttrHolder units = AttrHolder::createObject("Units");
    const struct {
        const char* row;
        const char* nation;
        const char* type;
    } rows[] = {{"n_rifle", "north", "soldier"}, {"n_plane", "north", "plane"}, {"s_tank", "south", "tank"},
                {"stray", nullptr, "soldier"},   {"a_plane", "air", "plane"},     {"n_gun", "north", "artillery"}};
    for (const auto& r : rows) {
        AttrHolder row = units.getObjectAttribute(r.row, true);
        if (r.nation) row.getStringAttribute("Nation", true)->setValue(r.nation);
        row.getStringAttribute("TableType", true)->setValue(r.type);
    }
    return units;
}

}  // namespace

TEST(NationsManager, NationsAreKeptByNameTheLaterRowWinning)
{
    CNationsManager nations(nationsTable(), unitsTable());
    std::vector<std::string> names;
    nations.getNationNames(names);
    // The names come back in alphabetical order, although the table has north, south, air.
    EXPECT_EQ(names, (std::vector<std::string>{"air", "north", "south"})) << "the row without a nation is left out";
    const NationRecord* north = nations.getNation("north");
    ASSERT_NE(north, nullptr);
    // Rows "a" and "d" both name north; the Index of 'd' proves that the later one replaced the
    // earlier.
    EXPECT_EQ(north->node.getIntAttribute("Index", false)->getValue(), 'd');
    EXPECT_EQ(nations.getNation("east"), nullptr);
    std::vector<const NationRecord*> all;
    nations.getNations(all);
    EXPECT_EQ(all.size(), 3u);
    // Constructing a manager makes it the shared instance, even as a local variable.
    EXPECT_EQ(CNationsManager::getInstance(), &nations);
}

TEST(NationsManager, UnitListsLeavePlanesAndStraysOut)
{
    CNationsManager nations(nationsTable(), unitsTable());
    // n_plane is dropped for its type, and n_gun comes first although the table lists it last.
    EXPECT_EQ(nations.getUnitNames("north"), (std::vector<std::string>{"n_gun", "n_rifle"}));
    EXPECT_EQ(nations.getUnitNames("south"), (std::vector<std::string>{"s_tank"}));
    EXPECT_TRUE(nations.getUnitNames("air").empty()) << "planes only: the empty list";
    EXPECT_TRUE(nations.getUnitNames("nowhere").empty());
    // An empty holder and no units table give a manager without nations, not a failure.
    CNationsManager none{AttrHolder()};
    std::vector<std::string> names;
    none.getNationNames(names);
    EXPECT_TRUE(names.empty());
}
