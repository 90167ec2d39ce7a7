/** @file ArrivalPlaceTest.cpp The scenarios' arrival check on a tank: the free place its move takes when others stand on its point. */
#include "debug/suites/ScenarioSupport.h"

#include "units/vehicles/VehicleCVars.h"
#include "units/vehicles/VehicleTestSupport.h"

#include <algorithm>
#include <list>

using namespace vehicletest;

namespace {

/// Where the scenario suites allow a unit sent to a point to stand (as SquadOrderSuites does).
constexpr float kArrived = 160.0f;

struct Case {
    const char* name;
    Vector3 sentTo;   ///< the point the tank's move is given
    bool crowded;     ///< men stand on the point and on every free-place ring point round it up to the third ring
    bool moved;       ///< the check follows another place than the point
    bool onRings;     ///< that place is the point or one of the rings' points round it
    Vector3 wayPoint = Vector3::ZERO;  ///< a move there first, queued before the one to the point; none when zero
};

class TankArrival : public VehicleBattle, public ::testing::WithParamInterface<Case> {};

const Vector3 kPoint(300, 0, -700);

}  // namespace

TEST_P(TankArrival, TheCheckFollowsThePlaceTheTanksMoveTookAndKeepsItAfterTheMove)
{
    const Case& c = GetParam();
    const float step = vehiclecvars::d_TankFreePointWidth->getFloat();
    if (c.crowded) {
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j) ASSERT_NE(soldier(kPoint + Vector3(step * float(i), 0, step * float(j)), 1), nullptr);
    }
    // Started west of the crowd, the tank drives straight down to a place west of it and meets nobody.
    TLTankUnit* tank = vehicle("tank", 1, {kPoint.x - 2 * step, 0, -100});
    ASSERT_NE(tank, nullptr);
    if (!(c.wayPoint == Vector3::ZERO)) tank->addCommand(new AITankCommands::AICMoveToEx(c.wayPoint, 40, 10000, false));
    auto* move = new AITankCommands::AICMoveToEx(c.sentTo, 40, 10000, true);
    tank->addCommand(move);
    scenarios::ArrivalPlace place(kPoint);
    const std::list<AbstractCommand*>& queue = tank->getMainQueue()->commands;
    Vector3 took;
    bool started = false;
    for (int i = 0; i < 1500 && !queue.empty(); ++i) {
        drive(1);
        place.follow(tank);
        const bool running = std::find(queue.begin(), queue.end(), move) != queue.end();
        if (running && !move->getRoute().empty()) {
            took = move->getTarget();
            started = true;
        }
        ASSERT_EQ(place.place(), started ? took : kPoint) << "step " << i << ": the place of the move to the point, once it started";
    }
    ASSERT_TRUE(queue.empty()) << "the moves are over";
    ASSERT_TRUE(started);
    EXPECT_EQ(place.follow(tank), took) << "kept after the move";
    EXPECT_EQ(place.moved(), c.moved);
    EXPECT_EQ(place.onRings(step), c.onRings);
    EXPECT_LE(scenarios::planarDistance(tank->getPosition(), place.place()), kArrived);
    if (c.crowded) {
        // The first free point lies on the fourth ring, two steps out along both axes: the tank stops farther from the
        // point than the men of a squad spread round it, so the point itself was the wrong measure.
        EXPECT_GE(scenarios::planarDistance(took, kPoint), 2 * step);
        EXPECT_GT(scenarios::planarDistance(tank->getPosition(), kPoint), kArrived);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, TankArrival,
    ::testing::Values(Case{"FreePoint", kPoint, false, false, true}, Case{"CrowdedPoint", kPoint, true, true, true},
                      // A group's place put off the point by another amount than the rings' step: the check names it.
                      Case{"PlaceOffTheRings", kPoint + Vector3(50, 0, 0), false, true, false},
                      // The way point's move, run first, is not the move to the point.
                      Case{"AWayPointBefore", kPoint, false, false, true, Vector3(kPoint.x - 240, 0, -400)}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
