/** @file GunRoutesTest.cpp Field guns on the path map: the crew walks a gun round a house, a move into a house, the gun's mark. */
#include "tacticai/units/UnitPathHost.h"

#include "PathTestSupport.h"
#include "units/artillery/ArtilleryTestSupport.h"
#include "units/core/TLTarget.h"

namespace {

using pathtest::TestLandscape;
using pathtest::TestSources;

/**
 * The guns of the artillery tests on a 40 × 40-tile battle map with a house in the middle, routed by
 * the path map through the unit layer's path host.
 */
class GunRoutes : public arttest::GunBattle {
protected:
    void SetUp() override
    {
        GunBattle::SetUp();
        sources.addHouse(&house, AI::Path::PathHouse::Habitation, {560, 0, -720}, {720, 0, -560});
        paths.setLandscape(&land);
        paths.setSources(&sources);
        paths.build();
        ASSERT_NE(paths.getMap(), nullptr);
        pathHost.setPathMap(&paths);
        TacticUnitHost::install(&pathHost);
    }
    void TearDown() override
    {
        GunBattle::TearDown();
        TacticUnitHost::install(nullptr);
    }
    /// A computer player's field gun (its moves need no player's order), set up and idle.
    TLArtilleryUnit* readyGun(const Vector3& at)
    {
        TLArtilleryUnit* g = gun("fieldgun", 1, at);
        if (g) steps(10);
        return g;
    }
    bool insideTheHouse(const Vector3& p) const
    {
        const auto& h = sources.houses.front();
        return p.x > h.boxMin.x && p.x < h.boxMax.x && p.z > h.boxMin.z && p.z < h.boxMax.z;
    }
    /// Whether a standing gun's mark covers the point on the guns' layer.
    bool markedForGuns(const TLBaseUnit& gun, const Vector3& p) const
    {
        AI::Path::CPathFindUnit request = AI::Path::requestOf(gun);
        request.mask = int(AI::Path::Word::Occupied);
        return !paths.isPassable(request, p);
    }
    /// Steps until the gun's move has ended (at most `limit` steps); the steps taken, or -1 when the gun
    /// went into the house on the way.
    int walk(TLArtilleryUnit& g, int limit)
    {
        int taken = 0;
        for (; taken < limit && (taken == 0 || g.getMainQueue()->isExecuting("AICMoveToEx")); ++taken) {
            steps(1);
            if (insideTheHouse(g.getPosition())) return -1;
        }
        return taken;
    }

    TestLandscape land{40, 40, 100.0f};
    TestSources sources;
    int house = 0;
    CTacticPassabilityMap paths;
    TacticPathUnitHost pathHost;
};

}  // namespace

TEST_F(GunRoutes, TheCrewWalksTheGunRoundAHouseAndItsMarkGoesWithIt)
{
    const Vector3 start(640, 0, -480), goal(640, 0, -800);
    TLArtilleryUnit* g = readyGun(start);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(markedForGuns(*g, start)) << "a standing gun marks its place";
    TLTarget t;
    t.setPoint(goal);
    ASSERT_TRUE(g->executeOrder(t));
    float aside = 0.0f;
    int taken = 0;
    for (; taken < 6000 && (taken == 0 || g->getMainQueue()->isExecuting("AICMoveToEx")); ++taken) {
        steps(1);
        ASSERT_FALSE(insideTheHouse(g->getPosition())) << "never through the house, step " << taken;
        aside = std::max(aside, std::fabs(g->getPosition().x - 640.0f));
    }
    ASSERT_LT(taken, 6000);
    EXPECT_GT(aside, 80.0f) << "round the house, which stands 80 to either side of the straight way";
    EXPECT_LT((g->getPosition() - goal).length(), 16.0f);
    steps(10);
    EXPECT_TRUE(markedForGuns(*g, g->getPosition())) << "marked where it stands again";
    EXPECT_FALSE(markedForGuns(*g, start)) << "the old place lifted";
    EXPECT_TRUE(manager->getReservedPlaces().empty());
}

TEST_F(GunRoutes, AMoveOrderIntoAHouseEndsOutsideItWithNothingLeftRunning)
{
    const Vector3 start(640, 0, -400);
    TLArtilleryUnit* g = readyGun(start);
    ASSERT_NE(g, nullptr);
    TLTarget t;
    t.setPoint(Vector3(640, 0, -640));  // the house's middle
    ASSERT_TRUE(g->executeOrder(t));
    const int taken = walk(*g, 6000);
    ASSERT_GE(taken, 0) << "the gun went into the house";
    ASSERT_LT(taken, 6000);
    EXPECT_FALSE(g->hasFlag(TLArtilleryUnit::auMoving));
    EXPECT_EQ(g->getSpeed(), 0.0f);
    EXPECT_TRUE(manager->getReservedPlaces().empty());
    steps(10);
    EXPECT_TRUE(markedForGuns(*g, g->getPosition()));
    if ((g->getPosition() - start).length() > 40.0f) {
        EXPECT_FALSE(markedForGuns(*g, start));
    }
}
