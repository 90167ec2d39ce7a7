/** @file CavalryMoveTest.cpp The horseman's move: turning circles and snapped bends, waypoints, slowing down, trampling, the search budget, failures. */
#include "units/cavalry/CavalryTestSupport.h"

#include <cmath>

using namespace cavtest;
using namespace cavalryflags;

namespace {

// Rides single horsemen along scripted routes and checks, step by step, how they turn, stop,
// trample and search. rideAlong() hands the route to the shared routes object and queues the move,
// but nothing is ridden until the first step. Tests use that gap to change the route or the walls
// before the search is made. Blocks, walls and recorded queries stay in routes from case to case,
// so each table loop resets the ones it depends on.
class CavalryMove : public Cavalry {
protected:
    /// A rider facing −z at the point, galloping (or walking) along the route to its last point.
    TLCavalryUnit* rideAlong(const Vector3& at, const std::vector<Vector3>& route, bool gallop)
    {
        // The route must not be empty, since its last point becomes the goal. The script is laid
        // down before the move is queued, and the rider's earlier commands are cleared so that the
        // move is the first to run.
        TLCavalryUnit* r = lone(0, at);
        r->getSquad()->setNoAutoAttack(true);  // rides on past enemies instead of charging them
        routes.nextRoute = route;
        r->clearCommands(false);
        r->addCommand(new AICavalryCommands::AICMoveToEx(route.back(), gallop, false, false, 64.0f, 64.0f, false));
        return r;
    }
    static float turnOf(float before, float after)
    {
        // Brings the difference into −π to π before the sign is dropped, so a turn across the back
        // counts the short way: from 3.1 to −3.1 is −6.2, which becomes about 0.08 and not 6.2.
        float d = after - before;
        while (d > 3.14159265f) d -= 6.2831853f;
        while (d < -3.14159265f) d += 6.2831853f;
        return std::fabs(d);
    }
};

}  // namespace

TEST(CavalryTurnRadius, IsTheCircleTangentToTheHeadingThroughThePoint)
{
    // The radius is the squared distance divided by twice the sideways share of the offset. For 20
    // aside and 20 ahead that is 800 / 40 = 20; for a point straight abeam it is half the
    // distance. Straight ahead the sideways share is zero and the circle has no end, which the
    // table writes as 1e8.
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* what;
        Vector3 forward, offset;
        float radius;
    } cases[] = {
        {"straight ahead", {0, 0, -1}, {0, 0, -100}, 1e8f},
        {"abeam along z", {0, 0, -1}, {100, 0, 0}, 50.0f},
        {"ahead and aside", {0, 0, -1}, {20, 0, -20}, 20.0f},
        {"heading along x", {1, 0, 0}, {0, 0, 100}, 50.0f},
        {"heading slanted, point ahead", {s, 0, -s}, {70.7107f, 0, -70.7107f}, 1e8f},
        {"heading slanted, point abeam", {s, 0, -s}, {100, 0, 100}, 70.7107f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float r = AICavalryCommands::requiredTurnRadius(c.forward, c.offset);
        // Only a lower bound is asked for here, as rounding on the slanted heading may leave a
        // tiny sideways share and thus a huge but finite radius.
        if (c.radius >= 1e8f)
            EXPECT_GE(r, 1e7f);
        else
            EXPECT_NEAR(r, c.radius, 1e-2f);
    }
}

TEST_F(CavalryMove, ARideableBendIsTurnedAtTheTurningRateAndATightOneSnapsTheHeading)
{
    // About 4.19 radians a second, which is 8 degrees or 0.14 radians in each of the 30 steps.
    const float rate = 240.0f * 0.017453292f;  // the default turning rate, radians a second
    // The wide bend needs a radius of 300 / 2 = 150. The tight one needs (40² + 10²) / (2 · 40) =
    // 21.25, less than the gallop's circle, so it cannot be ridden.
    struct Case {
        const char* what;
        Vector3 point;    ///< from the rider
        bool blocked;     ///< the square round the rider is not passable
        bool snaps;
    } cases[] = {
        {"a wide bend", {300, 0, 0}, false, false},
        {"a bend tighter than the circle", {40, 0, -10}, false, true},
        {"a wide bend in a crowded square", {300, 0, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 at(2000, 0, -2000);
        routes.blocks.clear();
        // The block lies behind the rider on the side away from the point. It does not bar the way
        // and only makes the square round him impassable.
        if (c.blocked) routes.blocks.push_back({at.x - 30, at.z + 5, at.x - 20, at.z + 15});
        TLCavalryUnit* r = rideAlong(at, {at + c.point}, true);
        const float before = heading(r);
        steps(1);
        AICavalryCommands::AICMoveToEx* move = moveOf(r);
        ASSERT_NE(move, nullptr);
        EXPECT_NEAR(move->turnRadius(), kGallop / rate, 1e-2f) << "speed over turning rate";
        // Headings count from −z and grow toward +x, so the point at 300 along x is a quarter turn
        // away.
        const float toPoint = std::atan2(c.point.x, -c.point.z);
        if (c.snaps) {
            EXPECT_NEAR(turnOf(before, heading(r)), std::fabs(toPoint), 0.02f) << "the heading is set toward the point at once";
            continue;
        }
        // A rideable bend hardly moves the heading in the first step; the turning is measured from
        // here on.
        EXPECT_LT(turnOf(before, heading(r)), 0.01f);
        // Turning: never more than the rate allows in a step, the full rate while the turn lasts.
        float last = heading(r), most = 0.0f;
        int turning = 0;
        // A quarter turn at 8 degrees a step takes about 11 steps, so 40 leave room to finish it.
        for (int i = 0; i < 40 && moveOf(r); ++i) {
            steps(1);
            const float turn = turnOf(last, heading(r));
            EXPECT_LE(turn, rate / 30.0f + 1e-3f) << "step " << i;
            most = std::max(most, turn);
            turning += turn > 1e-3f;
            last = heading(r);
        }
        // The bound inside the loop would also hold for a rider who turns too slowly; this one
        // demands that the full rate is reached.
        EXPECT_NEAR(most, rate / 30.0f, 1e-3f);
        EXPECT_GT(turning, 5);
        EXPECT_NEAR(heading(r), toPoint, 0.15f) << "ends up heading for the point";
    }
}

TEST_F(CavalryMove, ARiderCloseToAPointHeCannotTurnIntoGivesItUpElseHeTurnsAtOnce)
{
    // Abeam, the needed radius is half the distance, 7.5 and 20 here, and both are too tight for
    // the gallop. What differs is the distance: at 15 the point counts as passed, at 40 he turns
    // to it on the spot.
    struct Case {
        const char* what;
        Vector3 offset;  ///< of the first route point from the rider, once he rides
        int waypoint;    ///< aimed at afterwards
        bool snapped;
    } cases[] = {
        {"close beside it: the next point", {15, 0, 0}, 1, false},
        {"farther beside it: aimed at again", {40, 0, 0}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 at(3000, 0, -3000);
        TLCavalryUnit* r = rideAlong(at, {at + Vector3(0, 0, -400), at + Vector3(0, 0, -900)}, true);
        // The move must have its route and be aiming at the first point before the rider is put
        // elsewhere.
        steps(1);
        AICavalryCommands::AICMoveToEx* move = moveOf(r);
        ASSERT_NE(move, nullptr);
        ASSERT_EQ(move->getWaypointIndex(), 0);
        // Put him beside the first point, heading past it.
        r->setPosition(at + Vector3(0, 0, -400) - c.offset);
        steps(1);
        EXPECT_EQ(move->getWaypointIndex(), c.waypoint);
        if (c.snapped) {
            // A quarter turn toward +x; the tolerance covers what he rides within the same step.
            EXPECT_NEAR(heading(r), std::atan2(c.offset.x, 0.0f), 0.15f);
        }
    }
}

TEST_F(CavalryMove, ArrivedAtTheGallopHeSlowsDownWhileRidingOnUnlessThereIsNoRoomAhead)
{
    struct Case {
        const char* what;
        bool room;
    } cases[] = {{"room ahead", true}, {"blocked 100 ahead", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 at(1000, 0, -4000);
        const Vector3 goal = at + Vector3(0, 0, -300);
        routes.blocks.clear();
        // Covers 40 to 160 beyond the goal, so the route itself stays free and only the stretch
        // for slowing down is closed.
        if (!c.room) routes.blocks.push_back({goal.x - 60, goal.z - 160, goal.x + 60, goal.z - 40});
        TLCavalryUnit* r = rideAlong(at, {goal}, true);
        std::vector<int> shown;
        bool stopped = false;
        Vector3 whereStopped;
        for (int i = 0; i < 200 && runs(r, "AICMoveToEx"); ++i) {
            steps(1);
            const AICavalryCommands::AICMoveToEx* move = moveOf(r);
            // The step may have ended the move, which leaves no command to ask. The position is
            // taken once, at the first step that finds the move stopped.
            if (move && move->isStopped() && !stopped) {
                stopped = true;
                whereStopped = r->getPosition();
            }
            // Collects the animations only from the stop onward, so the gallop before it cannot be
            // mistaken for slowing down.
            if (stopped) shown.push_back(showing(r));
        }
        ASSERT_TRUE(stopped);
        EXPECT_FALSE(runs(r, "AICMoveToEx"));
        EXPECT_FALSE(r->hasFlag(kMoving | kRunning));
        EXPECT_FLOAT_EQ(r->getSpeed(), 0.0f);
        const bool slowed = std::find(shown.begin(), shown.end(), AnimationType::run_to_walk) != shown.end() &&
                            std::find(shown.begin(), shown.end(), AnimationType::walk_to_stay) != shown.end();
        EXPECT_EQ(slowed, c.room);
        if (c.room) {
            EXPECT_LT(std::find(shown.begin(), shown.end(), AnimationType::run_to_walk),
                      std::find(shown.begin(), shown.end(), AnimationType::walk_to_stay));
            EXPECT_GT((r->getPosition() - whereStopped).length(), 20.0f) << "the horse rides on while slowing down";
        } else {
            // With no room the move ends almost at once, within two recorded steps.
            EXPECT_LE(shown.size(), 2u);
        }
    }
}

TEST_F(CavalryMove, AGallopingRiderTramplesEnemySoldiersInHisWayAndAWalkingOneNobody)
{
    struct Case {
        const char* what;
        bool gallop;
        int enemyPlayer;
        bool killed;
    } cases[] = {
        {"at the gallop", true, 1, true},
        {"at a walk", false, 1, false},
        {"his own side", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 at(2500, 0, -6000);
        // He stands 12 beside the rider's line and 200 along a ride of 500, so the horse passes
        // close by him without being aimed at him.
        TLBaseSquad* men = infantry(c.enemyPlayer, at + Vector3(12, 0, -200), 1);
        TLBaseUnit* man = men->getUnit(0);
        TLCavalryUnit* r = rideAlong(at, {at + Vector3(0, 0, -500)}, c.gallop);
        for (int i = 0; i < 400 && runs(r, "AICMoveToEx"); ++i) steps(1);
        EXPECT_EQ(man->isDead(), c.killed);
        if (!c.killed) {
            // Staying alive is not enough: a man who is not trampled must lose no health at all.
            EXPECT_FLOAT_EQ(man->getHealth(), 100.0f);
            continue;
        }
        EXPECT_EQ(man->getLastHit().kind, 6);
        EXPECT_EQ(man->getLastHit().attacker, r);
        EXPECT_TRUE(man->hasFlag(UF_SOLDIER_ALWAYS_RUN)) << "he falls as a running man";
        EXPECT_FLOAT_EQ(man->getSpeed(), 6.0f) << "his RunSpeed";
        EXPECT_NEAR(heading(man), 0.0f, 0.05f) << "turned to the rider's heading";
    }
}

TEST_F(CavalryMove, TheSearchBudgetGrowsWithTheDistanceWithinItsBounds)
{
    // The budget is twice the number of squares in the box between start and goal, at 16 a square:
    // 320 by 160 gives 21 · 11 · 2 = 462. The near goal would get only a handful and is raised to
    // 200; the far one would get 1251 · 1251 · 2, over three million, and is held at 500000.
    struct Case {
        const char* what;
        Vector3 offset;
        int budget;
    } cases[] = {
        {"near", {10, 0, -10}, 200},
        {"medium", {320, 0, -160}, (20 + 1) * (10 + 1) * 2},
        {"far", {20000, 0, -20000}, 500000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        routes.queries.clear();
        const Vector3 at(100, 0, -100);
        TLCavalryUnit* r = rideAlong(at, {at + c.offset}, true);
        // Taken away before the first step, which is when the move makes its search.
        routes.nextRoute.clear();
        steps(1);
        // Stops the test here if no search was made, since the next lines read the first query.
        ASSERT_FALSE(routes.queries.empty());
        EXPECT_EQ(routes.queries[0].budget, c.budget);
        EXPECT_EQ(routes.queries[0].tolerance, 2);
        // Otherwise this rider would still be moving in the next case, and a search of his could
        // come first in the list.
        r->clearCommands(false);
    }
}

TEST_F(CavalryMove, WithoutARouteEvenToAShiftedGoalOrWhenMovesAreOffTheMoveEndsWhereHeStands)
{
    struct Case {
        const char* what;
        bool noRoute;
        const char* noMove;
        // Without a route he searches twice, for the goal and for a shifted one. With moves
        // switched off the one search is still made, but he does not ride its route.
        size_t searches;
    } cases[] = {{"no route", true, "false", 2}, {"moves switched off", false, "true", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVarSet noMove(CVar_Find("d_noMoveCavalry"), c.noMove);
        routes.queries.clear();
        // A wall at x = 0 leaves no route to the goal; at 1e9 it is far outside the field and bars
        // nothing.
        routes.wallX = c.noRoute ? 0.0f : 1.0e9f;
        const Vector3 at(500, 0, -500);
        TLCavalryUnit* r = rideAlong(at, {at + Vector3(0, 0, -600)}, true);
        routes.nextRoute.clear();
        steps(1);
        EXPECT_EQ(routes.queries.size(), c.searches);
        EXPECT_FALSE(runs(r, "AICMoveToEx"));
        EXPECT_FALSE(r->hasFlag(kRunning));
        EXPECT_NEAR((r->getPosition() - at).length(), 0.0f, 4.0f) << "at most the one step";
        routes.wallX = 1.0e9f;
    }
}
