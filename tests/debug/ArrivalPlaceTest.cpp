/** @file ArrivalPlaceTest.cpp The scenarios' arrival check on a tank: the free place its move takes when others stand on its point. */
#include "debug/suites/ScenarioSupport.h"

#include "units/vehicles/VehicleCVars.h"
#include "units/vehicles/VehicleTestSupport.h"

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
    auto* move = new AITankCommands::AICMoveToEx(c.sentTo, 40, 10000, false);
    tank->addCommand(move);
    scenarios::ArrivalPlace place(kPoint);
    drive(1);
    EXPECT_EQ(place.follow(tank), move->getTarget()) << "the running move's place";
    const Vector3 took = move->getTarget();
    for (int i = 0; i < 900 && !tank->getMainQueue()->isEmpty(); ++i) {
        drive(1);
        place.follow(tank);
    }
    ASSERT_TRUE(tank->getMainQueue()->isEmpty()) << "the move is over";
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
                      Case{"PlaceOffTheRings", kPoint + Vector3(50, 0, 0), false, true, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
