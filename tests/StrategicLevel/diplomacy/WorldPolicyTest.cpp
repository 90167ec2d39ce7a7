// The world policy: power, ratings, allies' power, share tests and border kinds.
#include "DiplomacyFixture.h"
#include "engine/script/LuaObject.h"

#include <gtest/gtest.h>

TEST(SLWorldPolicy, RatesPowerRanksPlayersAndSumsAllies)
{
    DiplomacyWorld w;
    EXPECT_FLOAT_EQ(w.world->computePower(0, 0, 0, 1000, 0), 3001.0f);
    EXPECT_FLOAT_EQ(w.world->computePower(0, 0, 0, 1000, 100), 1.0f);
    EXPECT_FLOAT_EQ(w.world->computePower(0, 2, 100, 0, 0), 2.0f * 2.0f * 200.0f + 1.0f);

    w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Allies, 0);
    w.setStrengths({99, 49, 49, 9});
    const SLWorldPolicy::PlayerInfo& alba = *w.world->getPlayerInfo(kAlba);
    EXPECT_FLOAT_EQ(alba.power, 100);
    EXPECT_FLOAT_EQ(alba.alliesPower, 50);
    EXPECT_EQ(alba.rating, 1);
    // Equal powers: the later player in the list ranks higher.
    EXPECT_EQ(w.world->getPlayerInfo(kCorva)->rating, 2);
    EXPECT_EQ(w.world->getPlayerInfo(kBorea)->rating, 3);
    EXPECT_EQ(w.world->getStrongestPlayer(), &w.player(kAlba));
    // Alba and Borea hold 150 of 212 (the pseudo players count 1 each), 70.8 %.
    EXPECT_FLOAT_EQ(w.world->getTotalPower(), 100 + 50 + 50 + 10 + 1 + 1);
    EXPECT_TRUE(w.world->isPowerShareAbove(kAlba, 70));
    EXPECT_FALSE(w.world->isPowerShareAbove(kAlba, 71));
    EXPECT_FALSE(w.world->isPowerShareAbove(kCorva, 40));
    // Corva and Dunmar 60 of 212; an id without a record adds nothing.
    EXPECT_TRUE(w.world->isGroupPowerShareAbove({kCorva, kDunmar, 77}, 28));
    EXPECT_FALSE(w.world->isGroupPowerShareAbove({kCorva, kDunmar, 77}, 29));

    // A player that dies has no power at the next recalculation and keeps its rating.
    w.player(kAlba).IsAlive = false;
    w.world->recalculate();
    EXPECT_EQ(w.world->getPlayerInfo(kAlba)->power, 0.0f);
    EXPECT_EQ(w.world->getPlayerInfo(kAlba)->rating, 1);
    EXPECT_EQ(w.world->getPlayerInfo(kBorea)->alliesPower, 0.0f);
    EXPECT_EQ(w.world->getPlayerInfo(kCorva)->rating, 1);

    ASSERT_EQ(w.scripts.doString("info = sl_world_get_player_info(2)\nnone = sl_world_get_player_info(99)"), 0);
    EXPECT_EQ(w.scripts.getGlobal("info").getByName("power").getNumber(), 50.0);
    EXPECT_EQ(w.scripts.getGlobal("info").getByName("rating").getNumber(), 1.0);
    EXPECT_TRUE(w.scripts.getGlobal("none").isNil());
}

TEST(SLWorldPolicy, ShareTestsWithoutAnyPowerAnswerNo)
{
    DiplomacyWorld w;
    EXPECT_FALSE(w.world->isPowerShareAbove(kAlba, 0));  // no record yet
    EXPECT_FALSE(w.world->isGroupPowerShareAbove({kAlba}, 0));
    for (int id = 0; id < w.players->getPlayerCount(); ++id) w.player(id).IsAlive = false;
    w.world->recalculate();
    EXPECT_EQ(w.world->getTotalPower(), 0.0f);
    EXPECT_FALSE(w.world->isPowerShareAbove(kAlba, -10));
    EXPECT_FALSE(w.world->isGroupPowerShareAbove({kAlba, kBorea}, -10));
    EXPECT_EQ(w.world->getStrongestPlayer(), nullptr);
}

TEST(SLWorldPolicy, WalksBordersFromEachPlayersFirstCity)
{
    DiplomacyWorld w;
    // A chain of cities: Alba 0 - Borea 1 - Corva 2 - Dunmar 3, and Dunmar's island 4 that borders nobody.
    w.cities.owners = {kAlba, kBorea, kCorva, kDunmar, kDunmar};
    w.cities.names = {"a", "b", "c", "d", "e"};
    w.worldFace.neighbours = {{0, {1}}, {1, {0, 2}}, {2, {1, 3}}, {3, {2}}};
    w.player(kAlba).addCity("a");
    w.player(kBorea).addCity("b");
    w.player(kDunmar).addCity("e");
    w.relations->setMutualRelationType(kAlba, kBorea, SLRelationsFace::Allies, 0);
    w.world->rebuildBorders();
    const struct {
        int a, b, kind;
    } cases[] = {
        {kAlba, kBorea, SLWorldPolicy::Land},          {kAlba, kCorva, SLWorldPolicy::AlliesLand},
        {kAlba, kDunmar, SLWorldPolicy::NotAlliesLand}, {kBorea, kAlba, SLWorldPolicy::Land},
        {kBorea, kCorva, SLWorldPolicy::Land},          {kBorea, kDunmar, SLWorldPolicy::NotAlliesLand},
        {kDunmar, kCorva, 0},  // its first city borders nobody
        {kCorva, kAlba, 0},    // no city of its own
    };
    for (const auto& c : cases) EXPECT_EQ(w.world->getBorderKind(c.a, c.b), c.kind) << c.a << " towards " << c.b;
    EXPECT_STREQ(SLWorldPolicy::getBorderKindName(0), "Unknown");
    EXPECT_STREQ(SLWorldPolicy::getBorderKindName(4), "AlliesLand");
    EXPECT_STREQ(SLWorldPolicy::getBorderKindName(6), "Unknown");
}
