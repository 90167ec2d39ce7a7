/** @file SquadSpecifiersTest.cpp The war AI's squad duties: recounts, the scout quota and the queries. */
#include "tacticai/ai/SquadSpecifiers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TestAISquad : public AISquadFace {
public:
    explicit TestAISquad(int player, bool soldiers = true) : player(player), soldiers(soldiers) {}
    unsigned getFlags() const override { return flags; }
    int getUnitCount() const override { return units; }
    bool hasUnitWithFlags(unsigned mask) const override { return (unitFlags & mask) != 0; }
    bool isSoldierSquad() const override { return soldiers; }
    int player;
    bool soldiers;
    unsigned flags = 0;
    unsigned unitFlags = 0;
    int units = 4;
};

class TestRoster : public AIUnitRoster {
public:
    void getSquads(int playerId, std::vector<AISquadFace*>& out) const override
    {
        for (const auto& s : squads)
            if (s->player == playerId) out.push_back(s.get());
    }
    int countUnitsOfOtherPlayers(int) const override { return enemies; }
    TestAISquad& add(int player, bool soldiers = true)
    {
        squads.push_back(std::make_unique<TestAISquad>(player, soldiers));
        return *squads.back();
    }
    std::vector<std::unique_ptr<TestAISquad>> squads;
    int enemies = 0;
};

}  // namespace

TEST(SquadSpecifiers, TheScoutQuotaGrowsWithTheRatioAndUsesSinglePrecisionBounds)
{
    const struct { int n, e, percent, quota; } cases[] = {
        {30, 10, 10, 3}, {10, 10, 5, 0}, {15, 100, 2, 0}, {3, 10, 2, 0},  // 0.3 lies below 0.30000001
        {31, 100, 3, 1}, {40, 20, 5, 2}, {100, 10, 10, 10}, {5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.e));
        if (c.e) {
            EXPECT_EQ(TLAISquadSpecifierContainer::scoutPercentage(c.n, c.e), c.percent);
        }
        EXPECT_EQ(TLAISquadSpecifierContainer::scoutQuota(c.n, c.e), c.quota);
    }
}

TEST(SquadSpecifiers, DutiesFollowWhatTheSquadsDo)
{
    TestRoster roster;
    roster.enemies = 10;
    for (int i = 0; i < 32; ++i) roster.add(0);
    roster.add(0).flags = TLAISquadSpecifierContainer::kSubUnit;  // no duty
    roster.add(1);                                                // another player's
    roster.squads[31]->flags = TLAISquadSpecifierContainer::kDead;
    TLAISquadSpecifierContainer duties;
    duties.init(0, roster);
    // 32 duties were made; the dead squad's went at the first recount; 31 against 10: 10 %, three scouts, the first three.
    ASSERT_EQ(duties.getSpecifiers().size(), 31u);
    EXPECT_EQ(duties.getPlayer(), 0);
    EXPECT_EQ(duties.getCount(TLAISquadSpecifier::Scout), 3);
    EXPECT_EQ(duties.getCount(TLAISquadSpecifier::Free), 28);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(duties.getSpecifiers()[i]->state, TLAISquadSpecifier::Scout);
    // Squad 5 attacks: busy. Squad 0 (a scout) is sent by the AI: it stays a scout, but is not offered as
    // one; the idle scouts 1 and 2 are free again, and the quota, two short, takes the first free of the
    // first two duties: squad 1.
    roster.squads[5]->unitFlags = TLAISquadSpecifierContainer::kInAttack;
    roster.squads[0]->unitFlags = 0x800;
    duties.update(roster);
    EXPECT_EQ(duties.getSpecifiers()[5]->state, TLAISquadSpecifier::Busy);
    EXPECT_EQ(duties.getSpecifiers()[0]->state, TLAISquadSpecifier::Scout);
    std::vector<TLAISquadSpecifierPtr> scouts, free, attacking;
    duties.getScouts(scouts);
    duties.getFreeSoldiers(free);
    duties.getAttackingSoldiers(attacking);
    EXPECT_EQ(duties.getSpecifiers()[1]->state, TLAISquadSpecifier::Scout);
    EXPECT_EQ(duties.getSpecifiers()[2]->state, TLAISquadSpecifier::Free);
    EXPECT_EQ(scouts.size(), 1u);
    EXPECT_EQ(free.size(), 28u);
    ASSERT_EQ(attacking.size(), 1u);
    EXPECT_EQ(attacking[0]->squad, roster.squads[5].get());
    // All idle: every duty is free, and the quota takes the first three again.
    roster.squads[0]->unitFlags = 0;
    roster.squads[5]->unitFlags = 0;
    duties.update(roster);
    EXPECT_EQ(duties.getSpecifiers()[5]->state, TLAISquadSpecifier::Free);
    EXPECT_EQ(duties.getSpecifiers()[0]->state, TLAISquadSpecifier::Scout);
    EXPECT_EQ(duties.getCount(TLAISquadSpecifier::Scout), 3);
    EXPECT_EQ(duties.getCount(TLAISquadSpecifier::Busy), 0);
}

TEST(SquadSpecifiers, OnlyTheFirstDutiesAreLookedAtForNewScouts)
{
    TestRoster roster;
    roster.enemies = 10;
    for (int i = 0; i < 40; ++i) roster.add(0);  // 40 against 10: 10 %, 4 scouts
    roster.squads[0]->unitFlags = roster.squads[1]->unitFlags = roster.squads[2]->unitFlags = roster.squads[3]->unitFlags = 0x200;
    TLAISquadSpecifierContainer duties;
    duties.init(0, roster);
    EXPECT_EQ(duties.getCount(TLAISquadSpecifier::Scout), 0);  // the first four are busy
    EXPECT_EQ(duties.getCount(TLAISquadSpecifier::Busy), 4);
    // No enemies: no quota at all.
    roster.enemies = 0;
    roster.squads[0]->unitFlags = 0;
    duties.update(roster);
    EXPECT_EQ(duties.getCount(TLAISquadSpecifier::Scout), 0);
}

TEST(SquadSpecifiers, ADeletedOrEmptySquadLosesItsDuty)
{
    TestRoster roster;
    roster.enemies = 1;
    TestAISquad& a = roster.add(0);
    TestAISquad& b = roster.add(0, false);
    roster.add(0);
    TLAISquadSpecifierContainer duties;
    duties.init(0, roster);
    const TLAISquadSpecifierPtr held = duties.getSpecifiers()[0];  // an attacking group's reference
    duties.forgetSquad(&a);
    EXPECT_EQ(duties.getSpecifiers().size(), 2u);
    EXPECT_EQ(held->squad, nullptr);
    b.units = 0;
    duties.update(roster);
    EXPECT_EQ(duties.getSpecifiers().size(), 1u);
    std::vector<TLAISquadSpecifierPtr> free;
    duties.getFreeSoldiers(free);
    EXPECT_EQ(free.size() + duties.getCount(TLAISquadSpecifier::Scout), 1u);
}
