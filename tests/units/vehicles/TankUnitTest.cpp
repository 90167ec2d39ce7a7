/** @file TankUnitTest.cpp The tank: its parts, terrain following, footprint, turning and reversing, orders and death. */
#include "VehicleTestSupport.h"

#include "engine/command/CommandBlocks.h"
#include "map/misc/MiscObjects.h"
#include "support/LogCapture.h"

using namespace vehicletest;

namespace {

// Holds the two helpers the tank tests share. Most tests place a vehicle, give it an order or kill
// it, run some steps and then compare the tank with what the fake host has recorded.
class Tanks : public VehicleBattle {
protected:
    /// The tank's forward axis.
    static Vector3 forward(const TLBaseUnit* u) { return u->getRotation().rotate(Vector3(0, 0, -1)); }
    /// A point order to the tank through the unit's public entry.
    static bool order(TLBaseUnit* u, const Vector3& point, unsigned flags = TGT_USER_ORDER)
    {
        // Goes through giveOrder(), which returns whether the unit took the order. Passing other
        // flags replaces the player flag instead of adding to it.
        TLTarget t;
        t.setPoint(point);
        t.setFlag(flags, true);
        t.cursorName.clear();
        return u->giveOrder(t);
    }
};

}  // namespace

TEST_F(Tanks, InitFindsTheMountAndTheWeaponRolesOfItsParts)
{
    TLTankUnit* tank = vehicle("tank", 0, {300, 0, -300});
    ASSERT_NE(tank, nullptr);
    auto* turret = dynamic_cast<TLCannonUnit*>(tank->getTurret());
    ASSERT_NE(turret, nullptr);
    EXPECT_TRUE(turret->hasFlag(TLCannonUnit::CF_GUN));
    EXPECT_TRUE(turret->hasFlag(TLCannonUnit::CF_MACHINE_GUN));
    // The armour machine gun sits on the hull, not on the turret, so the turret must not claim it.
    EXPECT_FALSE(turret->hasFlag(TLCannonUnit::CF_ARMOUR_MG));
    EXPECT_TRUE(turret->hasUnlimitedYaw());
    // One weapon can fill two roles: the main gun is also the primary weapon and the turret
    // machine gun the secondary one. Comparing part names shows that both getters find the right
    // part.
    const struct {
        TLBaseUnit* role;
        const char* description;
    } roles[] = {{tank->getMainGun(), "MainGun"},
                 {tank->getPrimaryWeapon(), "MainGun"},
                 {tank->getTurretMachineGun(), "TurretMG"},
                 {tank->getSecondaryWeapon(), "TurretMG"},
                 {tank->getArmourMachineGun(), "HullMG"}};
    for (const auto& r : roles) {
        // Fatal, because the next line reads the description through this pointer.
        ASSERT_NE(r.role, nullptr) << r.description;
        EXPECT_STREQ(r.role->getDescription()->name().c_str(), r.description);
    }
    EXPECT_EQ(tank->getFlameThrower(), nullptr);
    EXPECT_EQ(tank->getSuperMainGun(), nullptr);
    EXPECT_TRUE(tank->hasFlag(TLTankUnit::UF_DC_RING_ALLOWED));
    EXPECT_TRUE(tank->hasFlag(UF_LAND_ALIGNED));
    EXPECT_NE(tank->getSensorBody(), nullptr);
    EXPECT_NE(tank->getCollisionBody(), nullptr);
    EXPECT_NE(tank->getDirectControlBody(), nullptr);
    EXPECT_EQ(tank->getSize(), Vector3(40, 40, 40));
}

TEST_F(Tanks, ADrivingTankFollowsTheSlopeWithItsHeightAndPitch)
{
    // The physics keeps its own copy of the terrain, so it is rebuilt after the slope changes and
    // before the tank is placed on it.
    ground.slope = 0.25f;
    physics->rebuildTerrain();
    // Facing +x, towards the slope that starts at x = 300.
    TLTankUnit* tank = vehicle("tank", 0, {100, 0, -500}, -90.0f);
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(order(tank, {900, 0, -500}));
    float worstHeight = 0.0f;
    int onSlope = 0;
    // Stops short of the goal, so the pitch is read while the tank is still driving up the slope.
    for (int i = 0; i < 300 && tank->getPosition().x < 700; ++i) {
        drive(1);
        const Vector3 p = tank->getPosition();
        // The slope starts at 300. Waiting until 400 leaves out the foot, where the hull lies
        // across the bend.
        if (p.x > 400) {
            ++onSlope;
            // The ground at x is a quarter of the way travelled beyond 300, so at x = 500 the tank
            // should be at a height of 50.
            worstHeight = std::max(worstHeight, std::fabs(p.y - 0.25f * (p.x - 300.0f)));
        }
    }
    // Makes sure that worstHeight was really measured. A tank that never got there would leave it
    // at 0 and pass.
    ASSERT_GT(onSlope, 20) << "the tank got to " << tank->getPosition().x;
    EXPECT_LT(worstHeight, 12.0f);
    // The hull lies along the slope: its forward axis climbs at 1 in 4.
    const Vector3 f = forward(tank);
    // Rise over flat distance gives the gradient whatever the heading: 0.25 for 1 in 4.
    EXPECT_NEAR(f.y / std::sqrt(f.x * f.x + f.z * f.z), 0.25f, 0.06f);
    EXPECT_GT(f.x, 0.9f);
}

// Follows the mark through its whole life: set while standing, lifted as soon as there is a move,
// set again after the stop and removed with the dead tank.
TEST_F(Tanks, OnlyAStandingTankWithoutAMoveMarksItsFootprint)
{
    TLTankUnit* tank = vehicle("tank", 0, {300, 0, -300});
    ASSERT_NE(tank, nullptr);
    drive(1);
    EXPECT_EQ(vehicleHost.footprints.count(VehicleHost::key(tank->getPosition())), 1u) << "standing, nothing to do";
    EXPECT_EQ(tank->getFootprint(), tank->getPosition());
    // A move that waits (here: its bridge is held by someone else) still keeps the map free.
    auto* move = new AITankCommands::AICMoveToEx({300, 0, -800}, 40, 10000, false);
    tank->addCommand(move);
    drive(1);
    EXPECT_TRUE(vehicleHost.footprints.empty());
    // A zero point stands for "no mark", so the tank's own record has to agree with the host's.
    EXPECT_TRUE(isZeroPoint(tank->getFootprint()));
    tank->clearCommands(false);
    // After its commands are cleared the tank still rolls for a while, and the mark comes back
    // when it is slow enough. fabs() covers a speed that is negative.
    for (int i = 0; i < 60 && std::fabs(tank->getSpeed(true)) >= 10.0f; ++i) drive(1);
    drive(1);
    EXPECT_EQ(vehicleHost.footprints.size(), 1u) << "standing again";
    tank->kill(true);
    tank->removeFromMap();
    EXPECT_TRUE(vehicleHost.footprints.empty()) << "a dead tank leaves no mark";
}

TEST_F(Tanks, AGoalFarBehindTurnsTheHullOnTheSpotFirstAndAGoalCloseBehindIsReachedInReverse)
{
    // Positive values lie behind the hull. 150 is close enough to reverse, 250 is not, and −300
    // lies ahead, where neither reversing nor a turn on the spot is expected.
    const struct {
        float behind;
        bool reverses;
    } cases[] = {{150.0f, true}, {250.0f, false}, {-300.0f, false}};
    for (const auto& c : cases) {
        TLTankUnit* tank = vehicle("tank", 0, {500, 0, -500});
        ASSERT_NE(tank, nullptr);
        const Vector3 start = tank->getPosition();
        const Vector3 goal = start + Vector3(0, 0, c.behind);  // +z is behind a hull facing −z
        ASSERT_TRUE(order(tank, goal));
        drive(1);
        // One step is enough, since the choice between reversing and turning is made when the move
        // starts.
        EXPECT_EQ(tank->hasFlag(TLTankUnit::UF_REVERSE), c.reverses) << c.behind;
        if (!c.reverses && c.behind > 0) {
            // Turning half round: the hull stays where it is until it nearly faces the goal.
            for (int i = 0; i < 20; ++i) drive(1);
            EXPECT_LT((tank->getPosition() - start).length(), 3.0f) << c.behind;
        }
        for (int i = 0; i < 900 && (tank->getPosition() - goal).length() > 45.0f; ++i) {
            drive(1);
            // The hull's up axis must keep a height above 0.99, which allows a tilt of about 8° at
            // most.
            ASSERT_GT(tank->getRotation().rotate(Vector3(0, 1, 0)).y, 0.99f) << "turning, the hull stays upright";
        }
        EXPECT_LT((tank->getPosition() - goal).length(), 45.0f) << c.behind;
        if (c.reverses) {
            // The goal is towards +z while the hull still looks towards −z, so it can have got
            // there only by driving backwards.
            EXPECT_LT(forward(tank).z, -0.95f) << "still facing away from the goal";
        }
        // Removes the case's tank, as the next one is placed on the same starting point.
        manager->deleteSquad(tank->getSquad());
    }
}

// Feeds one order after another to the same tank and checks whether it is taken and which command
// then leads the queue.
TEST_F(Tanks, OrdersBecomeTankCommands)
{
    TLTankUnit* tank = vehicle("tank", 0, {500, 0, -500});
    TLTankUnit* enemy = vehicle("tank", 1, {500, 0, -900});
    TLTankUnit* nearEnemy = vehicle("tank", 1, {520, 0, -520});
    ASSERT_TRUE(tank && enemy && nearEnemy);
    // A null front means that the queue must stay empty. The near enemy is about 28 away, too
    // close for a player's attack, while the other one is 400 away. "nothing" has neither a unit
    // nor a point.
    const struct {
        const char* name;
        TLBaseUnit* unit;
        Vector3 point;
        unsigned flags;
        const char* cursor;
        bool taken;
        const char* front;
    } cases[] = {
        {"turn", nullptr, {600, 0, -500}, TGT_USER_ORDER, "rotate", true, "AICRotateTo"},
        {"move", nullptr, {500, 0, -200}, TGT_USER_ORDER, "", true, "AICMoveToEx"},
        {"player attack", enemy, Vector3::ZERO, TGT_USER_ORDER | TGT_UNITS, "", true, "AICInAttack"},
        {"player attack too near", nearEnemy, Vector3::ZERO, TGT_USER_ORDER | TGT_UNITS, "", false, nullptr},
        {"nothing", nullptr, Vector3::ZERO, TGT_USER_ORDER, "", false, nullptr},
        {"computer attack", enemy, Vector3::ZERO, TGT_UNITS, "", true, "CommandBlockOR"},
    };
    for (const auto& c : cases) {
        // The case before leaves commands and attack flags behind, and either could change how the
        // next order is treated.
        tank->clearCommands(false);
        tank->setFlag(UF_USER_TARGET | UF_IN_ATTACK | UF_SENDED_AI, false);
        TLTarget t;
        t.setFlag(c.flags, true);
        if (c.unit) t.addUnit(c.unit);
        t.setPoint(c.point);
        t.cursorName = c.cursor;
        EXPECT_EQ(tank->executeOrder(t), c.taken) << c.name;
        AbstractCommand* front = tank->getMainQueue()->getCurrentCommand();
        if (c.front) {
            ASSERT_NE(front, nullptr) << c.name;
            EXPECT_STREQ(front->getType(), c.front) << c.name;
        } else {
            EXPECT_EQ(front, nullptr) << c.name;
        }
    }
    // The computer's attack lasts 10 to 15 seconds at most.
    auto* block = tank->getMainQueue()->getCurrentCommand();
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->subQueue, nullptr);
    auto* limit = dynamic_cast<AICTimeDelay*>(block->subQueue->getCurrentCommand());
    ASSERT_NE(limit, nullptr);
    drive(1);
    // One step of 1/30 s has already passed, so a limit of 10 s may have gone down to about 9.97.
    EXPECT_GE(limit->getRemaining(), 9.9f);
    EXPECT_LE(limit->getRemaining(), 15.0f);
}

// The interrupted move must not be lost. It goes back into the queue behind the computer's order
// as a new command with the same goal and the same importance.
TEST_F(Tanks, AComputerOrderGoesBeforeARunningImportantMoveWhichThenStartsAfresh)
{
    TLTankUnit* tank = vehicle("tank", 1, {500, 0, -500});
    ASSERT_NE(tank, nullptr);
    auto* move = new AITankCommands::AICMoveToEx({500, 0, -900}, 40, 10000, false);
    move->IsImportant = true;
    tank->addCommand(move);
    drive(2);
    // Confirms that the move is the running command, otherwise the order would have nothing to
    // interrupt.
    ASSERT_EQ(tank->getMainQueue()->getCurrentCommand(), move);
    TLTarget turn;
    turn.setPoint({900, 0, -500});
    // The order carries no player flag, which makes it the computer's.
    ASSERT_TRUE(tank->giveOrder(turn));
    AbstractCmdQueue* queue = tank->getMainQueue();
    ASSERT_EQ(queue->size(), 2u);
    // The computer's move runs first, then a fresh copy of the interrupted one.
    auto* first = dynamic_cast<AITankCommands::AICMoveToEx*>(queue->commands.front());
    auto* second = dynamic_cast<AITankCommands::AICMoveToEx*>(queue->commands.back());
    ASSERT_TRUE(first && second);
    // The 130 allows for a goal moved to a free place.
    EXPECT_NEAR(first->getTarget().x, 900.0f, 130.0f);
    EXPECT_FALSE(first->IsImportant);
    // The old pointer is merely compared here. It may no longer be used to reach the command.
    EXPECT_NE(second, move);
    EXPECT_TRUE(second->IsImportant);
    EXPECT_NEAR(second->getTarget().z, -900.0f, 130.0f);
    EXPECT_EQ(queue->anchorCommand, nullptr);
}

TEST_F(Tanks, AnEnemyTankKilledWhileThePlayerDrivesDropsABonusNearItsWreck)
{
    MiscsManager miscs(nullptr, "");
    // One bonus type with a probability of 1 takes chance out of the drop, so the exact count can
    // be checked.
    const AttrHolder types = Attr::parseXmlText(
        "<root><object name=\"Miscs\"><object name=\"fuel_can\"><integer name=\"ID\" value=\"1\" /><string name=\"Model\" value=\"fuel.obj\" />"
        "<string name=\"BonusType\" value=\"Fuel\" /><float name=\"BonusProbFromDead\" value=\"1\" /></object>"
        "</object></root>");
    miscs.loadTypes(types);
    TLTankUnit* mine = vehicle("tank", 0, {200, 0, -200});
    TLTankUnit* same = vehicle("tank", 0, {300, 0, -600});
    TLTankUnit* enemy = vehicle("tank", 1, {600, 0, -600});
    TLTankUnit* quiet = vehicle("tank", 1, {800, 0, -600});
    ASSERT_TRUE(mine && same && enemy && quiet);
    // Has to come before the kills, because the bonus depends on the player driving a tank at that
    // moment.
    vehicleHost.setDirectControlUnit(mine);
    // Two deaths that must not count: a tank of the driver's own side, and an enemy killed with
    // the quiet flag.
    same->kill(false);
    quiet->kill(true);
    EXPECT_TRUE(miscs.getBonuses().empty()) << "own side and quiet deaths drop nothing";
    enemy->kill(false);
    ASSERT_EQ(miscs.getBonuses().size(), 1u);
    const Vector3 at = miscs.getBonuses().front()->getPosition();
    // The limit holds for x and z separately, so the bonus lies in a square around the wreck and
    // may be more than 75 away at a corner.
    EXPECT_LE(std::fabs(at.x - 600.0f), 75.0f);
    EXPECT_LE(std::fabs(at.z + 600.0f), 75.0f);
    EXPECT_EQ(enemy->getSensorBody(), nullptr);
    EXPECT_EQ(enemy->getDirectControlRing(), nullptr);
    // The driven tank's own death ends direct control and hides the interface.
    mine->kill(false);
    // This kill comes last because it ends direct control, which the enemy's drop above needed.
    EXPECT_EQ(vehicleHost.driven, nullptr);
    EXPECT_FALSE(mine->hasFlag(TLTankUnit::UF_DIRECT_CONTROL));
    EXPECT_FALSE(vehicleHost.interfaceShown);
}

TEST_F(Tanks, ATankDyingOnABridgeLetsGoOfIt)
{
    TLBridge* span = bridge({500, 0, -500});
    ASSERT_NE(span, nullptr);
    vehicleHost.deckX = 500;
    vehicleHost.deckHalfWidth = 30;
    vehicleHost.deckFromZ = -400;
    vehicleHost.deckToZ = -600;
    TLTankUnit* tank = vehicle("tank", 0, {500, 0, -500});
    ASSERT_NE(tank, nullptr);
    // The hold and its flag are set by hand, so the test needs no drive onto the bridge. The tank
    // stands in the middle of the deck.
    span->setCrosser(tank, true);
    tank->setFlag(TLTankUnit::UF_ON_BRIDGE | UF_ROOT_ONLY, true);
    tank->kill(false);
    EXPECT_EQ(span->getCrosser(), nullptr);
    EXPECT_FALSE(tank->hasFlag(TLTankUnit::UF_ON_BRIDGE));
    // A deck without a bridge object is told, and nothing else happens.
    LogCapture log;
    // Moves the deck to x = 2000, away from the bridge object. A tank dying there is on a deck but
    // finds no bridge to let go of, and that leads to a log message.
    vehicleHost.deckX = 2000;
    TLTankUnit* lost = vehicle("tank", 0, {2000, 0, -500});
    lost->kill(false);
    EXPECT_TRUE(log.contains("bridge obstacle but no userData"));
}
