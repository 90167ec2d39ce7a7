// The resources record: its seven-day windows, names, Lua tables, the parameter-file element and the save form.
#include "StrategicLevel/players/economy/SLResources.h"
#include "engine/script/ScriptManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <vector>

TEST(SLResources, AWindowKeepsTheLastSevenIncreasesAndSumsThem)
{
    std::vector<float> window;
    EXPECT_FLOAT_EQ(SLResources::sumWindow(window), 0.0f);
    // Eight pushes overfill the week by one, so the oldest value, 1, drops off the front. What is
    // left is 2 to 8 in order of arrival, and its sum is 35.
    for (int v = 1; v <= 8; ++v) SLResources::pushToWindow(window, float(v));
    EXPECT_EQ(window, (std::vector<float>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FLOAT_EQ(SLResources::sumWindow(window), 35.0f);
    // A longer window from a save is back to a week after its next push.
    std::vector<float> loaded{1, 1, 1, 1, 1, 1, 1, 1, 1};
    // One push can drop several entries: nine ones and the new 5 make ten, the three oldest go,
    // and six ones plus 5 give 11.
    SLResources::pushToWindow(loaded, 5.0f);
    EXPECT_EQ(loaded.size(), 7u);
    EXPECT_FLOAT_EQ(SLResources::sumWindow(loaded), 11.0f);
}

TEST(SLResources, NamesAddOnlyIndustryAndEducationAndClampingKeepsWhatIsNotNegative)
{
    SLResources r;
    // The name that reaches the Science field is "Education". "Science" itself and the lower-case
    // "industry" match nothing and are ignored without an error.
    r.addByName("Science", 5);
    r.addByName("industry", 5);
    EXPECT_FLOAT_EQ(r.Industry, 0.0f);
    EXPECT_FLOAT_EQ(r.Science, 0.0f);
    r.addByName("Education", 5);
    // Adding by name sets no floor, so an amount may go below zero until clampToZero is called.
    r.addByName("Industry", -3);
    EXPECT_FLOAT_EQ(r.Science, 5.0f);
    EXPECT_FLOAT_EQ(r.Industry, -3.0f);
    r.clampToZero();
    EXPECT_FLOAT_EQ(r.Industry, 0.0f);
    EXPECT_FLOAT_EQ(r.Science, 5.0f);
}

TEST(SLResources, SaveWritesTheWindowsAsTextAndLoadGivesThemBack)
{
    SLResources r;
    r.Industry = 12.5f;
    r.Science = 3.0f;
    r.IndustryWeeklyIncrease = {1.0f, 2.5f};
    AttrHolder root = AttrHolder::createObject("Player");
    r.save(root);
    const AttrHolder node = root.getObjectAttribute("Resources", false);
    ASSERT_TRUE(node);
    // Entries are written with six decimals and joined by underscores; an empty window becomes an
    // empty string.
    EXPECT_EQ(node.getStringAttribute("IndustryWeeklyIncrease", false)->getValue(), "1.000000_2.500000");
    EXPECT_EQ(node.getStringAttribute("ScienceWeeklyIncrease", false)->getValue(), "");
    // The save holds values, not the record: changing or dropping the record changes nothing in it.
    r.Industry = 99.0f;
    EXPECT_FLOAT_EQ(float(node.getFloatAttribute("Industry", false)->getValue()), 12.5f);

    SLResources loaded;
    // Filled beforehand to show that load replaces a window: the empty saved text must clear this
    // 9, not leave it or append to it.
    loaded.ScienceWeeklyIncrease = {9.0f};
    ASSERT_TRUE(loaded.load(root));
    EXPECT_FLOAT_EQ(loaded.Industry, 12.5f);
    EXPECT_FLOAT_EQ(loaded.Science, 3.0f);
    EXPECT_EQ(loaded.IndustryWeeklyIncrease, (std::vector<float>{1.0f, 2.5f}));
    EXPECT_TRUE(loaded.ScienceWeeklyIncrease.empty());

    SLResources kept;
    kept.Industry = 4.0f;
    // Without a "Resources" node load returns false and leaves the amounts as they were.
    EXPECT_FALSE(kept.load(AttrHolder::createObject("Empty")));
    EXPECT_FLOAT_EQ(kept.Industry, 4.0f);
}

TEST(SLResources, BindingLetsTheTreeReadTheRecordUntilDetached)
{
    SLResources r;
    r.Industry = 2.0f;
    AttrHolder node = AttrHolder::createObject("Resources");
    r.bindAttributes(node, false);
    r.Industry = 6.0f;
    EXPECT_FLOAT_EQ(float(node.getFloatAttribute("Industry", false)->getValue()), 6.0f);
    node.getFloatAttribute("Science", false)->setValue(8.0f);
    SLResources other;
    // With true the record takes over what the node holds: the 6 that came from r's field and the
    // 8 set through the node.
    other.bindAttributes(node, true);
    EXPECT_FLOAT_EQ(other.Industry, 6.0f);
    EXPECT_FLOAT_EQ(other.Science, 8.0f);
    // Locals are destroyed in reverse order, so other goes before node. The attributes get values
    // of their own while both records still exist.
    node.getFloatAttribute("Industry", false)->makeValueLocal();
    node.getFloatAttribute("Science", false)->makeValueLocal();
}

TEST(SLResources, LuaTablesAndTheParameterElementGiveTheAmounts)
{
    ScriptMgr::ScriptManager scripts;
    SLResources r;
    r.Industry = 7.0f;
    r.Science = 2.0f;
    LuaPlus::LuaObject table = r.toLuaTable();
    EXPECT_DOUBLE_EQ(table.getByName("Industry").getNumber(), 7.0);
    EXPECT_DOUBLE_EQ(table.getByName("Science").getNumber(), 2.0);
    ASSERT_EQ(scripts.doString("t = {Science = 4}"), 0);
    // A key the table lacks falls back to the record passed first: Industry stays 7 while Science
    // becomes 4. A nil table falls back for both.
    const SLResources mixed = SLResources::fromLuaTable(r, scripts.getGlobal("t"));
    EXPECT_FLOAT_EQ(mixed.Industry, 7.0f);
    EXPECT_FLOAT_EQ(mixed.Science, 4.0f);
    EXPECT_FLOAT_EQ(SLResources::fromLuaTable(r, scripts.createNilObject()).Science, 2.0f);

    TiXmlDocument doc;
    doc.Parse("<Start><Industry value=\"150\"/><Science value=\"40.5\"/></Start>");
    SLResources read;
    // The element carries amounts only, so this window entry must survive the load.
    read.IndustryWeeklyIncrease = {1.0f};
    ASSERT_TRUE(read.loadFromXml(doc.RootElement()));
    EXPECT_FLOAT_EQ(read.Industry, 150.0f);
    EXPECT_FLOAT_EQ(read.Science, 40.5f);
    EXPECT_EQ(read.IndustryWeeklyIncrease.size(), 1u);
    EXPECT_FALSE(read.loadFromXml(nullptr));
    TiXmlDocument empty;
    empty.Parse("<Start/>");
    // Unlike a missing Lua key, a missing child element resets its amount, here from 150 to 0, and
    // the load still succeeds.
    ASSERT_TRUE(read.loadFromXml(empty.RootElement()));
    EXPECT_FLOAT_EQ(read.Industry, 0.0f);
}
