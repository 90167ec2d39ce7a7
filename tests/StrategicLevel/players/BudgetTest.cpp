// A player's budget: booking through the shares, spending from an account or from the whole, shares, windows, the save tree.
#include "StrategicLevel/players/economy/SLBudget.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks SLBudget, which keeps an amount, a share and a threshold for two resources in seven slots
// each: biAll stands for the whole and slots 1 to 6 are the accounts. Income booked on biAll is
// divided by the shares, while income booked on an account stays there; spending can likewise be
// charged to one account or to the whole. The later tests send a budget through its save tree, the
// start form and Lua tables. Each test builds its own budgets, so their order does not matter.
const char* const kPeaceIndustry = "Science 10, Buildings 40, Squads 30, Persons 10, Skills 5, Fort 5";

// Books the listed amounts on accounts 1, 2, 3 and so on, so {5, 5} fills accounts 1 and 2 and
// leaves the rest at 0. The result of add is not looked at: keep the list to six values.
SLBudget withAmounts(int resource, std::initializer_list<float> accounts)
{
    SLBudget b;
    int item = 1;
    for (float a : accounts) b.add(resource, a, item++);
    return b;
}

}  // namespace

TEST(SLBudget, StartsBalancedSoIncomeIsSplitWhole)
{
    SLBudget b;
    EXPECT_TRUE(b.isBalanced());
    ASSERT_TRUE(b.add(resIndustry, 60, biAll));
    EXPECT_NEAR(b.getAmount(resIndustry, biAll), 60, 1e-4);  // not six times the income
    // Shares nobody has set are equal, one sixth each: 60 / 6 = 10.
    for (int i = 1; i < 7; ++i) EXPECT_NEAR(b.getAmount(resIndustry, i), 10, 1e-4);
    EXPECT_EQ(b.getThreshold(resScience, biFort), -1.0f);
}

TEST(SLBudget, BooksAndSpends)
{
    SLBudget b;
    b.setPercentages(resIndustry, kPeaceIndustry);
    ASSERT_TRUE(b.add(resIndustry, 100, biAll));
    // With an income of 100 each account receives its percentage as its amount. The array has no
    // entry for biAll, hence the index i - 1 below.
    const float split[] = {10, 40, 30, 10, 5, 5};
    for (int i = 1; i < 7; ++i) EXPECT_NEAR(b.getAmount(resIndustry, i), split[i - 1], 1e-4) << i;
    EXPECT_NEAR(b.getAmount(resIndustry, biAll), 100, 1e-4);

    // Spending from the whole spreads the cost; the poorest account pays what it has.
    SLBudget poor = withAmounts(resIndustry, {2, 10, 10, 10, 10, 10});
    // An even split would be 30 / 6 = 5 each. Account 1 has only 2, so the remaining 28 falls on
    // the other five: 5.6 each, which leaves 10 - 5.6 = 4.4.
    ASSERT_TRUE(poor.spend(resIndustry, 30, biAll));
    EXPECT_NEAR(poor.getAmount(resIndustry, 1), 0, 1e-4);
    for (int i = 2; i < 7; ++i) EXPECT_NEAR(poor.getAmount(resIndustry, i), 4.4, 1e-4);
    EXPECT_NEAR(poor.getAmount(resIndustry, biAll), 22, 1e-4);

    // An account may go below 0 while the total stays at or above it.
    SLBudget one = withAmounts(resScience, {5, 5});
    // The account alone is charged, 5 - 8 = -3, and this is allowed because the total is still 10
    // - 8 = 2.
    ASSERT_TRUE(one.spend(resScience, 8, biScience));
    EXPECT_NEAR(one.getAmount(resScience, biScience), -3, 1e-4);
    EXPECT_NEAR(one.getAmount(resScience, biAll), 2, 1e-4);
    // Spending the whole total or more clears the resource everywhere.
    ASSERT_TRUE(one.spend(resScience, 50, biBuildings));
    // 50 is more than the 2 left, yet the call succeeds. The overdrawn account is set back to 0
    // along with the others.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(one.getAmount(resScience, i), 0.0f);

    // A negative income spends, a spending of 0 adds nothing.
    SLBudget sign = withAmounts(resIndustry, {10});
    EXPECT_TRUE(sign.add(resIndustry, -4, biScience));
    EXPECT_NEAR(sign.getAmount(resIndustry, biScience), 6, 1e-4);
    EXPECT_TRUE(sign.spend(resIndustry, 0, biScience));
    EXPECT_NEAR(sign.getAmount(resIndustry, biScience), 6, 1e-4);

    // Out of range: nothing changes.
    EXPECT_FALSE(sign.add(2, 5, 1));
    EXPECT_FALSE(sign.spend(resIndustry, 5, 7));
    EXPECT_EQ(sign.getAmount(2, 1), 0.0f);
    EXPECT_EQ(sign.getThreshold(0, 7), -1.0f);
}

TEST(SLBudget, SetsSharesOneByOneAndFromConfigurationTexts)
{
    SLBudget b;
    // Shares are set in per cent but read back as fractions. The other five were equal, so each
    // gets a fifth of what is left: 0.6 / 5 = 0.12.
    b.setPercentage(resScience, biBuildings, 40);
    EXPECT_NEAR(b.getPercentage(resScience, biBuildings), 0.4, 1e-5);
    for (int i : {1, 3, 4, 5, 6}) EXPECT_NEAR(b.getPercentage(resScience, i), 0.12, 1e-5) << i;
    EXPECT_TRUE(b.isBalanced());

    const char* same[] = {"Science 10 Buildings 40 Squads 30 Persons 10 Skills 5 Fort 5",
                          "Science,10,Buildings,40,Squads,30,Persons,10,Skills,5,Fort,5", kPeaceIndustry};
    for (const char* text : same) {
        SLBudget s;
        s.setPercentages(resIndustry, text);
        EXPECT_NEAR(s.getPercentage(resIndustry, biBuildings), 0.4, 1e-5) << text;
        EXPECT_TRUE(s.isBalanced()) << text;
    }
    // Declared outside the loop so that it gathers the warnings of all three texts, one for each.
    LogCapture log;
    for (const char* bad : {"Science 10, Buildings 40, Squads 30, Persons 10, Skills 5",
                            "Science 10, Buildings 40, Squads 30, Persons 10, Skills 5, Fort 5, Fort 5",
                            "Science nan, Buildings 40, Squads 30, Persons 10, Skills 5, Fort 5"}) {
        SLBudget s;
        s.setPercentages(resIndustry, bad);
        // Five pairs, seven pairs or a value that is no number reject the text as a whole. Had its
        // valid pairs been applied, Buildings would read 0.4 instead of the untouched sixth.
        EXPECT_NEAR(s.getPercentage(resIndustry, biBuildings), 1.0 / 6.0, 1e-5) << bad;
    }
    EXPECT_EQ(log.count("WARNING"), 3u);
}

TEST(SLBudget, MovesSurplusesAndKeepsAWeekOfBookings)
{
    SLBudget b = withAmounts(resIndustry, {0, 0, 0, 0, 0, 60});
    b.moveSurplus(resIndustry, biFort, biAll, 100);
    EXPECT_NEAR(b.getAmount(resIndustry, biFort), 60, 1e-4);  // below the threshold: stays
    // Above the threshold the entire 60 moves, not just the 10 in excess. Sent to biAll it is
    // divided by the equal shares, so Fort gets 10 of it back and the total is unchanged.
    b.moveSurplus(resIndustry, biFort, biAll, 50);
    for (int i = 1; i < 7; ++i) EXPECT_NEAR(b.getAmount(resIndustry, i), 10, 1e-4);
    EXPECT_NEAR(b.getAmount(resIndustry, biAll), 60, 1e-4);

    std::vector<float> window;
    // The eighth value pushes out the oldest, 1, and leaves 2 to 8, whose sum is 35.
    for (int i = 1; i <= 8; ++i) SLBudget::pushWeeklyIncrease(window, float(i));
    ASSERT_EQ(window.size(), 7u);
    EXPECT_EQ(window.front(), 2.0f);
    EXPECT_EQ(SLBudget::sumWeeklyIncrease(window), 35.0f);
    EXPECT_EQ(SLBudget::itemFromName("Skills"), biSkills);
    // Names are matched with their case; one that matches nothing gives biAll.
    EXPECT_EQ(SLBudget::itemFromName("skills"), biAll);
}

TEST(SLBudget, SaveTreeRoundTripsAndBadTreesAreNamed)
{
    SLBudget b;
    b.setPercentages(resIndustry, kPeaceIndustry);
    b.add(resIndustry, 100, biAll);
    b.add(resScience, 7.5f, biSkills);
    b.setThreshold(resScience, biFort, 3);
    for (float v : {1.0f, 2.5f}) SLBudget::pushWeeklyIncrease(b.industryWindow(), v);
    const AttrHolder player = AttrHolder::createObject("Player_0");
    b.store(player);
    SLBudget back;
    ASSERT_TRUE(back.load(player));
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 7; ++i) {
            EXPECT_NEAR(back.getAmount(r, i), b.getAmount(r, i), 1e-4);
            EXPECT_NEAR(back.getPercentage(r, i), b.getPercentage(r, i), 1e-5);
            EXPECT_EQ(back.getThreshold(r, i), b.getThreshold(r, i));
        }
    EXPECT_EQ(back.industryWindow(), b.industryWindow());
    EXPECT_TRUE(back.scienceWindow().empty());

    // Each row of a table is a text with one number per resource, so exactly two finite numbers
    // are accepted.
    const struct {
        const char* what;
        const char* table;
        const char* row;
        const char* text;  // null: remove the row
    } damaged[] = {
        {"row 6 missing", "Items", "6", nullptr},
        {"one value", "Items", "2", "5.0"},
        {"three values", "Percentage", "1", "0.1 0.1 0.1"},
        {"not finite", "Items", "3", "inf 1"},
        {"not a number", "RThreshold", "0", "x y"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        // A fresh tree for each case keeps the damages from adding up, since one ERROR is expected
        // per load.
        const AttrHolder copy = AttrHolder::createObject("Player_0");
        b.store(copy);
        const AttrHolder table = copy.getObjectAttribute("Budget", false).getObjectAttribute(d.table, false);
        if (d.text)
            table.getStringAttribute(d.row, false)->setValue(d.text);
        else
            table.removeAttribute(d.row);
        SLBudget loaded;
        LogCapture log;
        EXPECT_FALSE(loaded.load(copy));
        EXPECT_EQ(log.count("ERROR"), 1u);
        // The message must quote the table and the row, as in "Items" / "6".
        EXPECT_TRUE(log.contains(std::string("\"") + d.table + "\" / \"" + d.row + "\""));
    }
    EXPECT_FALSE(back.load(AttrHolder()));
}

TEST(SLBudget, LoadsTheStartFormThroughTheShares)
{
    // The start form has no Budget object, only totals under Resources. They are divided by the
    // shares, 500 / 6 for Squads, and a resource not named stays at 0.
    const AttrHolder start = AttrHolder::createObject("Start");
    const AttrHolder resources = start.getObjectAttribute("Resources", true);
    resources.getFloatAttribute("Industry", true)->setValue(500);
    SLBudget b;
    ASSERT_TRUE(b.load(start));
    EXPECT_NEAR(b.getAmount(resIndustry, biAll), 500, 1e-3);
    EXPECT_NEAR(b.getAmount(resIndustry, biSquads), 500.0 / 6.0, 1e-3);
    EXPECT_EQ(b.getAmount(resScience, biAll), 0.0f);
    LogCapture log;
    EXPECT_FALSE(b.load(AttrHolder::createObject("Empty")));
    EXPECT_EQ(log.count("ERROR"), 1u);
}

TEST(SLBudget, CrossesIntoLuaAsTwoTotals)
{
    ScriptMgr::ScriptManager scripts;
    SLBudget b;
    b.add(resIndustry, 12, biAll);
    const LuaPlus::LuaObject table = b.toLuaTable(scripts.createTableObject());
    EXPECT_NEAR(table.getByName("Industry").getNumber(), 12, 1e-4);
    EXPECT_EQ(table.getByName("Science").getNumber(), 0.0);
    LuaPlus::LuaObject income = scripts.createTableObject();
    income.setNumber("Science", 6);
    // The table names Science alone; a missing resource is no error. An object that is no table is
    // refused below.
    EXPECT_TRUE(b.addFromLuaTable(income));
    EXPECT_NEAR(b.getAmount(resScience, biAll), 6, 1e-4);
    EXPECT_FALSE(b.addFromLuaTable(LuaPlus::LuaObject()));
}
