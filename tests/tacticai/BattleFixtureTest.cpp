/** @file BattleFixtureTest.cpp Two squads in formation march across a battle map with houses, a river and a bridge. */
#include "tacticai/formations/TLFormation.h"
#include "tacticai/path/TacticPassabilityMap.h"

#include "FormationTestSupport.h"
#include "PathTestSupport.h"

#include <gtest/gtest.h>

using namespace pathtest;
using namespace formationtest;

namespace {

/// A unit walking its route: it asks for a new one now and then, as the move commands do.
struct Walker {
    TestUnit* unit;
    Route route;
    int replanIn = 0;
    Vector3 asked{0, 0, 0};

    void step(CTacticPassabilityMap& paths, const CPathFindUnit& request, const Vector3& target, float distance)
    {
        if (--replanIn <= 0 || (route.empty() && (target - asked).length() > 24)) {
            // Routes run from cell centre to cell centre: the unit first steps to the centre of its own
            // cell (unless that cell is closed, when the route itself leads out of it).
            if (paths.findRoute(request, unit->position, target, route) && paths.isPassable(request, unit->position)) {
                int c, r;
                paths.getMap()->pointToCell(unit->position, c, r);
                route.insert(route.begin(), cellCentre(c, r));
            }
            asked = target;
            replanIn = 15;
        }
        while (distance > 0 && !route.empty()) {
            Vector3 to(route.front().x, 0, route.front().z);
            Vector3 d = to - unit->position;
            const float length = d.length();
            if (length <= distance) {
                unit->position = to;
                distance -= length;
                route.erase(route.begin());
                continue;
            }
            d = d / length;
            unit->position += d * distance;
            unit->rotation = facing(d.x, d.z);
            distance = 0;
        }
    }
};

}  // namespace

TEST(BattleFixture, ASquadInFormationCrossesTheRiverByTheBridgeToItsGoal)
{
    TestHost host;
    // 40 × 40 tiles; a river across tile rows 18 .. 21 (cells 35 .. 44 closed), a bridge over it at
    // column 30, a village north of the river and farms south of it.
    TestLandscape land(40, 40, 100);
    for (int r = 18; r <= 21; ++r)
        for (int c = 0; c < 40; ++c) land.setTileHeight(c, r, 20);
    TestSources sources;
    TestBridge bridge("Stone_bridge", {cellCentre(30, 33), cellCentre(30, 46)}, cellCentre(30, 29), cellCentre(30, 50));
    int piece;
    sources.addHouse(&piece, PathHouse::Bridge, Vector3(29 * kCell, 0, -45 * kCell), Vector3(32 * kCell, 0, -34 * kCell));
    sources.houses.back().bridge = &bridge;
    sources.bridges.push_back(&bridge);
    int houses[6];
    const Vector3 boxes[6][2] = {
        {{300, 0, -300}, {380, 0, -240}}, {{420, 0, -320}, {470, 0, -250}}, {{200, 0, -420}, {330, 0, -380}},
        {{600, 0, -900}, {700, 0, -840}}, {{380, 0, -1000}, {460, 0, -930}}, {{800, 0, -200}, {860, 0, -120}},
    };
    for (int i = 0; i < 6; ++i) sources.addHouse(&houses[i], PathHouse::Habitation, boxes[i][0], boxes[i][1]);
    CTacticPassabilityMap paths;
    paths.setLandscape(&land);
    paths.setSources(&sources);
    paths.build();
    ASSERT_NE(paths.getMap(), nullptr);
    CPathFindUnit soldier;
    initPathRequest(soldier, PathUnitKind::Soldier);

    // Two squads of six near the north-west corner; the goal is south-west, across the river.
    TestSquad first(Vector3(150, 0, -150), 6), second(Vector3(150, 0, -230), 6);
    first.centreFromUnits = second.centreFromUnits = true;
    const Vector3 goal = cellCentre(12, 66);
    TLFormation formation;
    formation.addSquad(&first);
    formation.addSquad(&second);
    formation.setTarget(goal);
    std::vector<Walker> walkers;
    for (TestSquad* s : {&first, &second})
        for (auto& u : s->units) {
            u->speed = 150;
            walkers.push_back({u.get(), {}, 0});
        }
    TestUnit& leader = first.unit(0);
    leader.speed = 100;

    const float dt = 1.0f / 30;
    int step = 0, leaderOnDeck = 0, outOfBounds = 0;
    bool arrived = false;
    for (; step < 3000 && !arrived; ++step) {
        // The squads change to their bridge template while the leader crosses (as a squad on a bridge does).
        const PFNode* under = paths.getCell(leader.position);
        const int onBridge = under && (paths.getMap()->wordOf(under, 0) & Word::BridgeDeck) ? 1 : 0;
        leaderOnDeck += onBridge;
        for (TestSquad* s : {&first, &second})
            if (s->templateIndex != onBridge) {
                s->templateIndex = onBridge;
                formation.setDirty();
            }
        formation.update();
        arrived = (leader.position - goal).length() < 60;
        for (Walker& w : walkers) {
            TestSquad* squad = &first;
            for (auto& u : second.units)
                if (u.get() == w.unit) squad = &second;
            Vector3 target = goal;
            if (w.unit != &leader) formation.getPosIn(squad, w.unit, 1.0f, target);
            const bool isLeader = w.unit == &leader;
            w.step(paths, soldier, target, (isLeader ? leader.speed : w.unit->speed) * dt);
            if (!paths.isPassable(soldier, w.unit->position)) ++outOfBounds;
            if (!isLeader && (target - w.unit->position).length() > 60) arrived = false;
        }
    }
    EXPECT_TRUE(arrived) << "after " << step << " steps the leader is at " << leader.position.x << ", " << leader.position.z;
    EXPECT_LT(step, 3000);
    EXPECT_GT(leaderOnDeck, 10);  // the river was crossed on the bridge
    EXPECT_EQ(outOfBounds, 0);    // nobody walked into the river or a house
    for (TestSquad* s : {&first, &second})
        for (auto& u : s->units) EXPECT_LT((u->position - goal).length(), 260) << u->position.x << ", " << u->position.z;
}
