/** @file TankMoveTest.cpp A vehicle's route moves: legs, free places, the bridge wait and hold, and the re-routing series. */
#include "VehicleTestSupport.h"

#include "core/config/CVar.h"
#include "support/LogCapture.h"
#include "units/vehicles/VehicleCVars.h"

using namespace vehicletest;

namespace {

/// A river along x at z −500 with a bridge at x = 500: its ends at z −320 and −680.
class BridgeMoves : public VehicleBattle {
protected:
    // A fatal failure in here keeps the test body from running, so the tests can use span without
    // checking it.
    void SetUp() override
    {
        VehicleBattle::SetUp();
        span = bridge({500, 0, -500});
        ASSERT_NE(span, nullptr);
        vehicleHost.deckX = 500;
        // The deck covers x 460 to 540 and z −330 to −670. Both bridge ends lie 10 outside it, so
        // a tank waiting at an end is not yet on the deck.
        vehicleHost.deckHalfWidth = 40;
        vehicleHost.deckFromZ = -330;
        vehicleHost.deckToZ = -670;
        vehicleHost.bridgeEnds = {{500, 0, -320}, {500, 0, -680}};
        // Routes pass through both ends, which puts the entry at index 0 and the exit at index 1
        // of a route that crosses.
        vehicleHost.via = {{500, 0, -320}, {500, 0, -680}};
    }
    /// A move order across the river to the far bank.
    static void across(TLTankUnit* tank, float x)
    {
        // ASSERT_TRUE needs a function returning void, so the helper cannot hand back whether the
        // order was taken.
        TLTarget t;
        t.setFlag(TGT_USER_ORDER, true);
        t.setPoint({x, 0, -950});
        t.cursorName.clear();
        ASSERT_TRUE(tank->giveOrder(t));
    }
    TLBridge* span = nullptr;
};

}  // namespace

// Steps the tank across and notes when it stops, takes the bridge, reaches the far end and lets
// go. The checks after the loop compare those step numbers.
TEST_F(BridgeMoves, ATankStopsAtTheBridgeHoldsItAcrossAndLetsGoAfterTheFarEnd)
{
    TLTankUnit* tank = vehicle("tank", 1, {500, 0, -100});
    ASSERT_NE(tank, nullptr);
    across(tank, 500);
    drive(1);
    auto* move = dynamic_cast<AITankCommands::AICMoveToEx*>(tank->getMainQueue()->getCurrentCommand());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->getBridgeEntryIndex(), 0);
    EXPECT_EQ(move->getBridgeExitIndex(), 1);
    EXPECT_EQ(move->getBridge(), span);
    EXPECT_EQ(vehicleHost.lastTolerance, 3);
    EXPECT_EQ(vehicleHost.lastBudget, 10000);
    bool held = false, onDeckWithoutHold = false;
    int stops = 0;
    float lastSpeed = 0.0f;
    int released = -1, reachedExit = -1;
    // The cap of 1200 steps, 40 s, turns a tank that is stuck into failed checks instead of an
    // endless loop.
    for (int i = 0; i < 1200 && !tank->getMainQueue()->isEmpty(); ++i) {
        drive(1);
        const Vector3 p = tank->getPosition();
        // Cell bits other than 0 are the host's sign for the deck.
        const bool onDeck = vehicleHost.getPathCellBits(p) != 0;
        if (span->getCrosser() == tank) held = true;
        // Looked at just until the release, because after it the tank is expected to be without
        // the hold.
        if (onDeck && span->getCrosser() != tank && released < 0) onDeckWithoutHold = true;
        // Stopping dead: full speed one step, a restart from nothing the next.
        if (lastSpeed > 50.0f && tank->getCurrentSpeed() < 10.0f) {
            ++stops;
            EXPECT_LT(std::fabs(p.z + 320), 6.0f) << "stopped at " << p.z;
        }
        lastSpeed = tank->getCurrentSpeed();
        // At the tank's 60 a second a step covers 2, so it cannot jump over this window of 10.
        if (reachedExit < 0 && std::fabs(p.z + 680) < 5) reachedExit = i;
        // Needs held first, otherwise the steps before the tank takes the bridge would already
        // look like a release.
        if (held && released < 0 && span->getCrosser() != tank) released = i;
    }
    EXPECT_TRUE(held);
    // It set off from a stop (the steps of the entry begin the route) and stops dead again at the entry, to
    // turn towards the far end.
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(onDeckWithoutHold);
    // Guards the differences below, where −1 would pass for a step number. A release that never
    // came leaves released at −1 and fails the lower limit.
    ASSERT_GE(reachedExit, 0);
    // Let go 0.3 s (9 steps) after the far end, or when the leg there ends, whichever is later.
    EXPECT_GE(released - reachedExit, 8);
    EXPECT_LE(released - reachedExit, 30);
    EXPECT_FALSE(tank->hasFlag(TLTankUnit::UF_ON_BRIDGE | TLTankUnit::UF_WAIT_BRIDGE));
    EXPECT_LT((tank->getPosition() - Vector3(500, 0, -950)).length(), 60.0f);
}

TEST_F(BridgeMoves, OfTwoTanksAtAFreeBridgeTheNearerCrossesAndTheOtherWaitsThenFollows)
{
    // The first tank is 170 from the entry at z −320, the second about 267. Both get their orders
    // before any step is run, so distance decides and not who was told first.
    TLTankUnit* first = vehicle("tank", 1, {500, 0, -150});
    TLTankUnit* second = vehicle("tank", 1, {560, 0, -60});
    ASSERT_TRUE(first && second);
    across(first, 470);
    across(second, 560);
    bool bothHeld = false, secondWaited = false, secondCrossed = false;
    int firstDone = -1;
    for (int i = 0; i < 2400 && !(first->getMainQueue()->isEmpty() && second->getMainQueue()->isEmpty()); ++i) {
        drive(1);
        // The second tank's bridge flag must not be set while the first is still entered as the
        // crosser.
        if (span->getCrosser() == first && second->hasFlag(TLTankUnit::UF_ON_BRIDGE)) bothHeld = true;
        // The cast gives null once the second tank's queue is empty, so the result is tested
        // before use.
        auto* wait = dynamic_cast<AITankCommands::AICMoveToEx*>(second->getMainQueue()->getCurrentCommand());
        if (wait && wait->isPaused() && span->getCrosser() == first) {
            secondWaited = true;
            // Waiting means standing still, so the speed must be exactly 0 and not merely low.
            EXPECT_EQ(second->getSpeed(), 0.0f);
        }
        if (span->getCrosser() == second) secondCrossed = true;
        if (firstDone < 0 && first->getMainQueue()->isEmpty()) firstDone = i;
    }
    EXPECT_FALSE(bothHeld) << "one vehicle on the bridge at a time";
    EXPECT_TRUE(secondWaited);
    EXPECT_TRUE(secondCrossed);
    EXPECT_GE(firstDone, 0);
    EXPECT_LT(second->getPosition().z, -800.0f) << "the second tank got across too";
}

namespace {

// Adds nothing to the base. It gives these tests a world without the river crossing and its fixed
// way points, which would otherwise bend their routes.
class Moves : public VehicleBattle {};

}  // namespace

TEST_F(Moves, ARouteEndingShortIsSearchedAgainInSeriesWithForcedBridgeCostsThenGivenUp)
{
    TLTankUnit* tank = vehicle("tank", 1, {500, 0, -100});
    ASSERT_NE(tank, nullptr);
    // The goal is 800 away, so a route that ends 600 short leaves the tank far from it and the
    // move has a reason to search again.
    vehicleHost.shortBy = 600.0f;
    // Has to exist before the move runs, since the messages are counted from its entries.
    LogCapture log;
    auto* move = new AITankCommands::AICMoveToEx({500, 0, -900}, 40, 10000, false);
    tank->addCommand(move);
    int i = 0;
    for (; i < 3000 && !tank->getMainQueue()->isEmpty(); ++i) {
        drive(1);
    }
    EXPECT_TRUE(tank->getMainQueue()->isEmpty()) << "the move gives up in the end";
    // The first search, then five retries in each of three series (the first and two more after a pause).
    EXPECT_EQ(vehicleHost.searches, 16);
    int waiting = 0;
    for (const auto& e : log.entries()) waiting += e.text.find(" is waiting!") != std::string::npos;
    // Three series have two pauses between them, and each pause logs one message.
    EXPECT_EQ(waiting, 2);
    // Both variables are global. A value left changed by a retry would alter the searches of other
    // vehicles and of later tests.
    EXPECT_FALSE(vehiclecvars::d_useForcedBridgeCost->getBool()) << "put back after each search";
    EXPECT_EQ(vehiclecvars::w_pmHeuristicFactor->getInt(), 10);
}

// The goal is exactly where another tank is parked, so the move has to choose a different place
// and reserve it.
TEST_F(Moves, AGoalInACrowdIsMovedToAFreePlaceThatStaysReservedWhileTheMoveRuns)
{
    TLTankUnit* tank = vehicle("tank", 1, {300, 0, -100});
    TLTankUnit* parked = vehicle("tank", 1, {300, 0, -700});
    ASSERT_TRUE(tank && parked);
    auto* move = new AITankCommands::AICMoveToEx({300, 0, -700}, 40, 10000, false);
    tank->addCommand(move);
    drive(1);
    const Vector3 goal = move->getTarget();
    EXPECT_GT((goal - parked->getPosition()).length(), 50.0f) << "not on top of the parked tank";
    // The parked tank has no move and so no reservation. The single entry belongs to the moving
    // tank and must match its changed goal, not the ordered one.
    ASSERT_EQ(manager->getReservedPlaces().size(), 1u);
    EXPECT_EQ(manager->getReservedPlaces().front().point, goal);
    std::string text;
    move->getFullType(text);
    // rfind() with position 0 can match just at the start, which makes this a test for a prefix.
    EXPECT_EQ(text.rfind("AICMoveToEx 0 V3{", 0), 0u) << text;
    // Dropping the command must undo what it set up. A reservation left behind would keep the
    // place blocked for others.
    tank->clearCommands(false);
    EXPECT_TRUE(manager->getReservedPlaces().empty());
    EXPECT_FALSE(tank->hasFlag(TLTankUnit::UF_VEHICLE_MOVING | TLTankUnit::UF_REVERSE));
}

// Unlike a route that ends short, finding no route at all brings no retries: a single step empties
// the queue.
TEST_F(Moves, WithoutARouteTheMoveEndsAtOnceAndTheTankStaysWhereItIs)
{
    TLTankUnit* tank = vehicle("tank", 1, {300, 0, -100});
    ASSERT_NE(tank, nullptr);
    vehicleHost.noRoutes = true;
    tank->addCommand(new AITankCommands::AICMoveToEx({300, 0, -600}, 40, 10000, false));
    drive(1);
    EXPECT_TRUE(tank->getMainQueue()->isEmpty());
    EXPECT_LT((tank->getPosition() - Vector3(300, 0, -100)).length(), 1.0f);
    EXPECT_TRUE(manager->getReservedPlaces().empty());
}

TEST_F(BridgeMoves, ARouteStraightOverTheDeckGetsTheBridgesEndsAsItsEntryAndExit)
{
    // The path finder's route runs over the deck (points at the deck height −666) and passes neither end cell
    // (the bridge's ends at −320 and −680 are its end cells).
    vehicleHost.via = {{500, -666, -400}, {500, -666, -600}};
    TLTankUnit* tank = vehicle("tank", 1, {500, 0, -100});
    ASSERT_NE(tank, nullptr);
    across(tank, 500);
    drive(1);
    auto* move = dynamic_cast<AITankCommands::AICMoveToEx*>(tank->getMainQueue()->getCurrentCommand());
    ASSERT_NE(move, nullptr);
    const std::vector<Vector3>& route = move->getRoute();
    // Near end, two deck points, far end and goal make five. The fatal check protects the fixed
    // indexes below.
    ASSERT_EQ(route.size(), 5u);
    EXPECT_NEAR(route[0].z, -320.0f, 1.0f) << "the near end before the deck";
    EXPECT_NEAR(route[3].z, -680.0f, 1.0f) << "the far end after it";
    // Entry and exit now enclose the two deck points, so the hold covers the whole crossing.
    EXPECT_EQ(move->getBridgeEntryIndex(), 0);
    EXPECT_EQ(move->getBridgeExitIndex(), 3);
}

// The ordered goal is the centre of a closed circle of radius 100. Both the goal chosen at the
// start and the place where the tank ends up have to lie outside it.
TEST_F(Moves, AGoalInTheWaterIsMovedToTheNearestPlaceTheTankCanStandOn)
{
    TLTankUnit* tank = vehicle("tank", 1, {300, 0, -100});
    ASSERT_NE(tank, nullptr);
    vehicleHost.closedAreas.push_back({{300, 0, -600}, 100});  // a pond
    auto* move = new AITankCommands::AICMoveToEx({300, 0, -600}, 40, 10000, false);
    tank->addCommand(move);
    drive(1);
    EXPECT_FALSE(vehicleHost.closed(move->getTarget()));
    EXPECT_LT((move->getTarget() - Vector3(300, 0, -600)).length(), 300.0f);
    for (int i = 0; i < 900 && !tank->getMainQueue()->isEmpty(); ++i) drive(1);
    EXPECT_FALSE(vehicleHost.closed(tank->getPosition()));
}
