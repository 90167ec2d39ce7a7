/** @file WarAIZoneTest.cpp The war AI's zones, its update period, its choice of attack or defence, and its key-area steps without units. */
#include "tacticai/ai/AIZoneManager.h"
#include "tacticai/ai/TLWarAI.h"
#include "tacticai/ai/WarAIKeyAreas.h"

#include "WarAITestSupport.h"

#include <gtest/gtest.h>

using namespace waraitest;

TEST(AIZoneManager, FitsItsZonesToThePlayableArea)
{
    // The size is the requested cell edge. With scaled set, 120 stands for cells of 1500; without
    // it, 100 stays 100.
    struct Case {
        float width, depth;
        int size;
        bool scaled;
        int columns, rows, cellWidth, cellDepth;
    };
    // The number of whole cells that fit is kept, at least one, and the cells are then stretched
    // to fill the area. For 4000 x 2500 with 1500 cells, two fit across and one down, giving 2000
    // x 2500.
    const Case cases[] = {
        {4000, 2500, 120, true, 2, 1, 2000, 2500},  // 1500 cells refitted
        {1000, 1000, 120, true, 1, 1, 1000, 1000},  // smaller than one zone
        {4500, 3000, 120, true, 3, 2, 1500, 1500},
        {1000, 300, 100, false, 10, 3, 100, 100},
        {0, 1000, 120, true, 0, 0, 1500, 1500},     // no area: no zones, no division by zero
    };
    for (const Case& c : cases) {
        // The manager lives for one pass of the loop, so each row starts without one and the
        // singleton check after the loop sees the last one gone.
        TLAIZoneManager zones(c.size, c.size, c.scaled, -200.0f, 300.0f, c.width, c.depth);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.depth);
        EXPECT_EQ(zones.getColumns(), c.columns);
        EXPECT_EQ(zones.getRows(), c.rows);
        EXPECT_EQ(zones.getZoneCount(), c.columns * c.rows);
        // An empty grid has no last zone to look at, so the row ends here after checking that
        // lookups fail cleanly.
        if (c.columns == 0) {
            EXPECT_EQ(zones.getZoneIndex({0, 0, 0}), -1);
            EXPECT_EQ(zones.getZone(0), nullptr);
            continue;
        }
        EXPECT_EQ(zones.getCellWidth(), c.cellWidth);
        EXPECT_EQ(zones.getCellDepth(), c.cellDepth);
        // The last index belongs to the far corner of the grid, so it checks both directions at
        // once. For 4500 x 3000 it is zone 5, with its corner at x = -200 + 2 * 1500 = 2800 and z
        // = 300 - 1500 = -1200.
        const TLAIZone* last = zones.getZone(zones.getZoneCount() - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->index, zones.getZoneCount() - 1);
        EXPECT_FLOAT_EQ(last->corner.x, -200.0f + float((c.columns - 1) * c.cellWidth));
        EXPECT_FLOAT_EQ(last->corner.z, 300.0f - float((c.rows - 1) * c.cellDepth));
        EXPECT_FLOAT_EQ(last->centre.x, last->corner.x + 0.5f * float(c.cellWidth));
        EXPECT_FLOAT_EQ(last->centre.z, last->corner.z - 0.5f * float(c.cellDepth));
        EXPECT_FLOAT_EQ(last->centre.y, 110.0f);
    }
    EXPECT_EQ(TLAIZoneManager::getInstance(), nullptr) << "the last manager cleared the singleton";
}

TEST(AIZoneManager, FindsTheZoneUnderAPointAndNoneOutsideTheGrid)
{
    // 3 columns × 2 rows of 1000, north-west corner (0, 0), rows toward −z.
    TLAIZoneManager zones(1000, 1000, false, 0.0f, 0.0f, 3000.0f, 2000.0f);
    struct Case {
        Vector3 point;
        int index;
    };
    // Indices run along a row first: (2999, -1500) is column 2 of row 1, so 1 * 3 + 2 = 5. A
    // border belongs to the next cell, so x = 1000 is already zone 1. Points less than a cell
    // beyond the west or north edge still fall in the first column or row, as when a quotient is
    // truncated toward zero, while those 1500 beyond give -1.
    const Case cases[] = {
        {{0, 0, 0}, 0},          {{-1, 0, -10}, 0},       // the west edge and just west of it
        {{999, 0, -999}, 0},     {{1000, 0, -10}, 1},     {{2999, 0, -1500}, 5},
        {{500, 0, 1}, 0},        {{500, 0, -1000}, 3},
        {{3100, 0, -10}, -1},    // east of the grid: not the next row's first zone
        {{500, 0, -2100}, -1},   {{-1500, 0, -10}, -1},   {{500, 0, 1500}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zones.getZoneIndex(c.point), c.index) << c.point.x << ", " << c.point.z;
        EXPECT_EQ(zones.getZone(c.index) != nullptr, c.index >= 0);
    }
    // Six zones end at index 5, so the count itself is the first index past the end.
    EXPECT_EQ(zones.getZone(6), nullptr);
}

TEST(AIZoneManager, WeighsZonesByHousesAndDeploymentAreas)
{
    // Must exist before the zones, because their constructor already weighs them: the first
    // expectations come without a call to updateWeights.
    TestWarBattle battle;
    // Zone centres of a 2 × 2 grid of 1000: (500, −500), (1500, −500), (500, −1500), (1500, −1500).
    battle.houses = {{510, 0, -520}, {300, 0, -300}, {90, 0, -900}, {1500, 0, -1500}};
    battle.areas.push_back({"attack", 1000, -1000, 2000, 0});
    battle.areas.push_back({"defend", 1000, -1000, 2000, 0});
    battle.areas.push_back({"defend", 0, -2000, 1000, -1000});
    TLAIZoneManager zones(1000, 1000, false, 0.0f, 0.0f, 2000.0f, 2000.0f);
    // Each house near a centre adds 10. For zone 0 the houses at (510, -520) and (300, -300)
    // count, but (90, -900) is about 573 away, which leaves 20. Zone 3 has the house at its own
    // centre, and zone 2 gets its 10 from the second defend area.
    const float expected[] = {20, 10, 10, 10};  // two houses within 500; zone 1 lies in both areas and gains 10 once
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(zones.getZone(i)->weight, expected[i]) << i;
    battle.houses.clear();
    // Weights follow the battle only when this is called, and they are computed afresh: zone 1
    // stays at 10 instead of growing to 20.
    zones.updateWeights();
    EXPECT_FLOAT_EQ(zones.getZone(0)->weight, 0.0f);
    EXPECT_FLOAT_EQ(zones.getZone(1)->weight, 10.0f);
}

TEST(AIZoneManager, ChoosesAttackCandidatesAndTheScoutingOrder)
{
    TestWarBattle battle;
    battle.houses = {{500, 0, -500}};
    TLAIZoneManager zones(1000, 1000, false, 0.0f, 0.0f, 4000.0f, 1000.0f);
    const TLAIZonePlayerStats fresh = zones.getZone(2)->getStats(7);
    EXPECT_EQ(fresh.ownUnits + fresh.enemyUnits + fresh.interest, 0);
    // Comparing addresses shows that repeated calls return the same record, so the values written
    // through the reference below are the ones the manager reads.
    EXPECT_EQ(&zones.getZone(2)->getStats(7), &zones.getZone(2)->getStats(7));
    struct Case {
        int own, enemy, interest;
        bool candidate;
    };
    // Two own units against five enemies still make a candidate, three do not. Interest must lie
    // strictly between the limits 0 and 600 passed below, since both end values are refused.
    const Case cases[] = {{0, 5, 60, true}, {3, 5, 60, false}, {2, 5, 60, true}, {0, 5, 0, false}, {0, 5, 600, false}};
    for (const Case& c : cases) {
        TLAIZonePlayerStats& s = zones.getZone(1)->getStats(7);
        s.ownUnits = c.own, s.enemyUnits = c.enemy, s.interest = c.interest;
        // A new list for each row. The other zones have no interest for player 7 and stay out, so
        // the size is 1 or 0 by zone 1 alone.
        std::vector<TLAIZone*> out;
        zones.getAttackCandidates(7, 0, 600, out);
        EXPECT_EQ(out.size(), c.candidate ? 1u : 0u) << c.own << " " << c.enemy << " " << c.interest;
    }
    // Scouting: 2 × interest + weight, largest first.
    zones.getZone(1)->getStats(7).interest = 3;   // key 6
    // Only interest matters to the order, so the unit counts left in zone 1 by the last row do no
    // harm. The keys are 40 for zone 3, 10 for zone 0 from its house, 6 for zone 1 and 0 for zone
    // 2.
    zones.getZone(3)->getStats(7).interest = 20;  // key 40
    std::vector<TLAIZone*> order;
    zones.getZonesForScouting(7, order);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0]->index, 3);
    EXPECT_EQ(order[1]->index, 0);  // weight 10
    EXPECT_EQ(order[2]->index, 1);
}

namespace {

/// Counts its updates and reloads its timer as the war AI does.
class CountingWarAI : public TLWarAI {
public:
    using TLWarAI::TLWarAI;
    // Notes the step the test is at and sets the timer to one second; without the reload the next
    // step would run it again.
    void executeAI(float) override
    {
        updates.push_back(step);
        timer = 1.0f;
    }
    int step = 0;
    std::vector<int> updates;
};

}  // namespace

TEST(WarAI, RunsAtTheFirstStepThenEveryPeriodPlusOneStep)
{
    TestWarPlayer player(1);
    CountingWarAI ai(&player, 0);
    // The AI's own member is the loop counter, so executeAI can record in which step it ran.
    for (ai.step = 1; ai.step <= 12; ++ai.step) ai.execute(0.25f);
    EXPECT_TRUE(ai.updates.empty()) << "disabled at construction";
    ai.enabled = true;
    for (ai.step = 1; ai.step <= 12; ++ai.step) ai.execute(0.25f);
    // After a run at step 1, steps 2 to 5 drain the timer from 1.0 to 0 in quarters and step 6
    // runs again, hence a spacing of five steps instead of four.
    EXPECT_EQ(ai.updates, (std::vector<int>{1, 6, 11}));
    player.suspended = true;
    // Eighteen steps are enough to notice a missed suspension, as the next updates would have been
    // due at 16, 21 and 26.
    for (ai.step = 13; ai.step <= 30; ++ai.step) ai.execute(0.25f);
    EXPECT_EQ(ai.updates.size(), 3u) << "the player's flag suspends it";
}

TEST(WarAI, WithoutAZoneManagerDoesNothingAndTriesAgainNextStep)
{
    TestWarPlayer player(1);
    TLMainWarAI ai(&player, 0);
    ai.enabled = true;
    ai.execute(0.25f);
    // The timer left at zero is what makes the next step try again; -1 below means that no
    // decision by ratio has been taken yet.
    EXPECT_FLOAT_EQ(ai.timer, 0.0f);
    EXPECT_EQ(ai.attackByRatio, -1);
    EXPECT_EQ(TLMainWarAI::forPlayer(1), &ai);
}

TEST(WarAI, ChoosesAttackOrDefenceOnceByRatioOrByItsDeploymentSide)
{
    struct Case {
        int own, enemy;
        bool active, byRatio;
        const char* side;
        // The mode is what the AI ends up doing, 1 for attack. The ratio decision is recorded
        // separately and can differ: in the last row 50 against 10 gives 1, but with the ratio
        // switched off and no side set the mode is 0.
        int mode, byRatioDecision;
    };
    const Case cases[] = {
        {20, 10, false, true, "attack", 0, 0},  // exactly 2 is not above the ratio
        {21, 10, false, true, "defend", 1, 1},
        {21, 10, true, true, "defend", 0, 1},   // mission play follows the side
        {5, 10, true, true, "attack", 1, 0},
        {5, 10, false, false, "attack", 1, 0},  // ratio selection off: the side
        {50, 10, false, false, "", 0, 1},
    };
    for (const Case& c : cases) {
        // Declaration order matters: the AI is destroyed first, then its player, then the variable
        // is restored, and the battle goes last.
        TestWarBattle battle;
        battle.gameplayActive = c.active;
        WarAICVarScope vars;
        vars.set("ai_tlSelectAttackByRatio", c.byRatio ? "true" : "false");
        TestWarPlayer player(1);
        player.arrangeType = c.side;
        TLMainWarAI ai(&player, 0);
        ai.ownUnits = c.own;
        ai.enemyUnits = c.enemy;
        ai.checkForAggrMode();
        SCOPED_TRACE(testing::Message() << c.own << "/" << c.enemy << " " << c.side);
        EXPECT_EQ(ai.mode, c.mode);
        EXPECT_EQ(ai.attackByRatio, c.byRatioDecision);
        // The ratio decision holds for the battle, whatever the counts become.
        ai.ownUnits = c.byRatioDecision ? 1 : 1000;
        // Computed afresh, the new counts of 1 or 1000 against 10 would give the opposite answer,
        // so an unchanged value shows the first decision was kept.
        ai.checkForAggrMode();
        EXPECT_EQ(ai.attackByRatio, c.byRatioDecision);
    }
}

TEST(WarAI, KeyAreaFunctionsMadeByNameAreUnarmedAndTheCommandOwnsItsFunction)
{
    TestWarBattle battle;
    TestKeyArea* k = battle.addKey("hill", {100, 0, -100}, 3);
    for (const char* name : {"CheckKeyAreaStartCapturing", "CheckKeyAreaEx", "CaptureArea", "DefendArea", "GetAreaBack"}) {
        auto f = WarAIKeyAreaFunction::create(name);
        ASSERT_TRUE(f) << name;
        EXPECT_FALSE(f->armed);
        EXPECT_FALSE((*f)()) << name;
    }
    EXPECT_FALSE(WarAIKeyAreaFunction::create("Nothing"));

    // Value 1 asks whether the player owns the area and value 0 whether he does not, so an unowned
    // area (-1) passes for 0.
    struct OwnershipCase {
        int owner, value;
        bool holds;
    };
    for (const OwnershipCase& c : {OwnershipCase{1, 1, true}, {0, 1, false}, {-1, 0, true}, {1, 0, false}}) {
        k->owner = c.owner;
        CheckKeyAreaExCallFunctionNamespace::CheckKeyAreaEx check(k, 1, c.value);
        EXPECT_EQ(check(), c.holds) << c.owner << " " << c.value;
    }
    k->capturing = 1;
    EXPECT_TRUE(CheckKeyAreaStartCapturingCallFunctionNamespace::CheckKeyAreaStartCapturing(k, 1, 1)());
    // Built while the area still exists and called after clear() has destroyed it. The check must
    // find the area in the battle's list before reading it, because its pointer, like k, is
    // dangling by then.
    CheckKeyAreaStartCapturingCallFunctionNamespace::CheckKeyAreaStartCapturing check(k, 1, 1);
    battle.keys.clear();
    EXPECT_FALSE(check()) << "an area that is gone is never reached";

    // A command deleted before it ran still frees its function (the sanitizer build checks it).
    using Call = CmdCallFunctionGeneral0Ret<WarAIKeyAreaFunction, bool>;
    // release() gives the function to the command, which must delete it; the member pointer tells
    // the command what to call on it.
    auto* call = new Call(&WarAIKeyAreaFunction::operator(), WarAIKeyAreaFunction::create("CaptureArea").release(), 3);
    EXPECT_STREQ(call->getType(), "CmdCallFunctionGeneral0Ret");
    EXPECT_EQ(call->update(), 0) << "unarmed: never done";
    delete call;
}

TEST(WarAI, WritesASquadsFlagsAsText)
{
    TestWarPlayer player(1);
    TLMainWarAI ai(&player, 0);
    std::string text = "x";
    ai.getSquadFlagsText(nullptr, text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(ai.getSquadFlags("a").flags, 0u);
    ai.getSquadFlags("a").addFlag(AIAttacking | AIStayAtZone);
    // One entry after two calls: the first lookup creates the squad's flags at zero, the second
    // finds them, and the null squad above added none.
    EXPECT_EQ(ai.squadFlags.size(), 1u);
}
