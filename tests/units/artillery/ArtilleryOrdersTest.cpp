/** @file ArtilleryOrdersTest.cpp A field gun's orders and its fire: refusals, spotting, the fire cycle, turns, stop. */
#include "units/artillery/ArtilleryTestSupport.h"

#include "core/diag/LogStream.h"
#include "units/core/DamageInfo.h"

#include <cctype>
#include "units/core/TLTarget.h"

using namespace arttest;

namespace {

constexpr unsigned kAppend = 0x4;

// Gives the order tests their targets; the guns, the stepping and the recording mounts come from
// `GunBattle`. The usual path is a gun set up by a few steps, a target handed to `executeOrder` or
// `giveOrder`, more steps, then a look at the queue, the flags and what the mount recorded as aims
// and animations.
class GunOrders : public GunBattle {
protected:
    /// An attack order at a point `distance` ahead of the gun (along −z).
    static TLTarget attackAhead(const TLArtilleryUnit& g, float distance, unsigned extraFlags = TGT_USER_ORDER)
    {
        TLTarget t;
        t.setPoint(g.getPosition() + Vector3(0, 0, -distance));
        // `extraFlags` replaces the default and does not add to it: passing 0 gives an attack
        // order that is not marked as a player's.
        t.setFlag(TGT_ATTACK_POINT | extraFlags, true);
        return t;
    }
    static TLTarget moveTo(const Vector3& p, unsigned extraFlags = 0)
    {
        TLTarget t;
        t.setPoint(p);
        if (extraFlags) t.setFlag(extraFlags, true);
        return t;
    }
};

// One row of the order table. The result of the order and the queued command are separate
// expectations, because a rotate order returns false and still queues something.
struct OrderCase {
    const char* name;
    const char* row;
    int player;
    int kind;  ///< 0 move 200 ahead, 1 attack 1000 ahead, 2 attack 150 ahead, 3 attack with nothing named, 4 rotate
    unsigned flags;
    int state;       ///< the gun's stance before the order (−1: as it is)
    bool noAttack;   ///< auNoAttack set
    bool preparing;  ///< the order comes before the set-up has run
    bool expected;
    const char* queuedType;  ///< the first command queued ("" none)
};

TEST_F(GunOrders, TheOrderHandlerTakesOrRefusesByKindStanceAndFlags)
{
    // Neighbouring rows mostly differ in one field, which is then the reason for the different
    // result. The two howitzer attacks, for example, differ only in whether the set-up has run,
    // and the first two moves only in the player's flag.
    const OrderCase cases[] = {
        {"local move, no player's order", "fieldgun", 0, 0, 0, -1, false, false, false, ""},
        {"local move, player's order", "fieldgun", 0, 0, TGT_USER_ORDER, -1, false, false, true, "AICMoveToEx"},
        {"computer move", "fieldgun", 1, 0, 0, -1, false, false, true, "AICMoveToEx"},
        {"howitzer move", "howitzer", 1, 0, TGT_USER_ORDER, -1, false, false, false, ""},
        {"attack in range", "fieldgun", 0, 1, TGT_USER_ORDER, -1, false, false, true, "AICFire"},
        {"attack inside the close limit", "fieldgun", 0, 2, TGT_USER_ORDER, -1, false, false, false, ""},
        {"machine gun standing", "hmg", 0, 1, TGT_USER_ORDER, UnitState::STAND, false, false, false, ""},
        {"machine gun lying", "hmg", 0, 1, TGT_USER_ORDER, UnitState::LYING, false, false, true, "AICFire"},
        {"machine gun in a trench", "hmg", 0, 1, TGT_USER_ORDER, UnitState::TRENCH, false, false, true, "AICFire"},
        {"howitzer preparing", "howitzer", 0, 1, TGT_USER_ORDER, -1, false, true, false, ""},
        {"howitzer ready", "howitzer", 0, 1, TGT_USER_ORDER, -1, false, false, true, "AICFire"},
        {"no-attack, computer's order", "fieldgun", 1, 1, TGT_AI_ORDER, -1, true, false, false, ""},
        {"no-attack, player's order", "fieldgun", 0, 1, TGT_USER_ORDER, -1, true, false, true, "AICFire"},
        {"attack naming nothing", "fieldgun", 0, 3, TGT_USER_ORDER, -1, false, false, false, ""},
        {"rotate", "fieldgun", 0, 4, TGT_USER_ORDER, -1, false, false, false, "AICPlayAnimationKF"},
    };
    float x = 0.0f;
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        x += 3000.0f;
        TLArtilleryUnit* g = gun(c.row, c.player, Vector3(x, 0, -3000));
        ASSERT_NE(g, nullptr);
        if (!c.preparing) steps(3);  // the set-up animations run out
        // Emptying the queue makes its front command the order's own when it is read below. The
        // stance and the no-attack flag are set afterwards, so they are what the order meets.
        g->clearAllQueues(true);
        if (c.state >= 0) g->setUnitStateValue(c.state);
        g->setGunFlag(TLArtilleryUnit::auNoAttack, c.noAttack);
        TLTarget t;
        if (c.kind == 0) t = moveTo(g->getPosition() + Vector3(0, 0, -200));
        if (c.kind == 1) t = attackAhead(*g, 1000.0f, 0);
        if (c.kind == 2) t = attackAhead(*g, 150.0f, 0);
        // Only the attack flag is set, with neither a point nor a unit, which is the "attack
        // naming nothing" row.
        if (c.kind == 3) t.setFlag(TGT_ATTACK_POINT, true);
        if (c.kind == 4) {
            t = moveTo(g->getPosition() + Vector3(500, 0, 0));
            // The target is otherwise the same as for a move; the cursor name alone turns the
            // order into a turn on the spot.
            t.cursorName = "rotate";
        }
        // The row's flags are added last, which is why the attack targets above are built with 0
        // instead of the helper's default.
        if (c.flags) t.setFlag(c.flags, true);
        const size_t before = g->getMainQueue()->size();
        EXPECT_EQ(g->executeOrder(t), c.expected);
        // The size is compared first because `front()` on an empty queue is undefined. A refused
        // order leaves a null pointer, which becomes the empty string the table expects.
        const AbstractCommand* first = g->getMainQueue()->size() > before ? g->getMainQueue()->commands.front() : nullptr;
        EXPECT_EQ(std::string(first ? first->getType() : ""), c.queuedType);
        manager->deleteSquad(g->getSquad());  // the next case steps its own gun only
    }
}

TEST_F(GunOrders, ATurnOrderQueuesTheStandUpAndTheTurn)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    steps(3);
    g->clearAllQueues(true);
    TLTarget t = moveTo(Vector3(600, 0, -100));
    t.cursorName = "rotate";
    // The result is false although the turn is queued, so a caller cannot tell from it that
    // nothing happened. The queue is what has to be checked.
    EXPECT_FALSE(g->executeOrder(t));
    EXPECT_EQ(queuedAnimations(*g->getMainQueue()), (std::vector<int>{AnimationType::stay_end, AnimationType::lie_to_stand}));
    EXPECT_EQ(queued(*g->getMainQueue()).back(), "AICRotateAtPlace");
}

TEST_F(GunOrders, AGunHoldingItsPositionRefusesTargetsOutOfRangeUnlessAPlayerOrdersIt)
{
    TLArtilleryUnit* g = gun("fieldgun", 1, Vector3(100, 0, -100));
    steps(3);
    // The hold is the reason for the refusal that follows, so the test stops here if the gun does
    // not have it.
    ASSERT_TRUE(g->hasFlag(UF_HOLD_POSITION));
    TLTarget far = attackAhead(*g, 2400.0f, 0);
    EXPECT_FALSE(g->executeOrder(far));
    // A player's order lifts the hold: the crew first moves the gun into range, then it fires.
    TLTarget ordered = attackAhead(*g, 2400.0f, TGT_USER_ORDER);
    EXPECT_TRUE(g->giveOrder(ordered));
    // The move stands at the front and the fire waits behind it. In the other order the gun would
    // try to fire from outside its range.
    EXPECT_EQ(queued(*g->getMainQueue())[0], "AICMoveToEx");
    EXPECT_NE(g->getMainQueue()->findCommand("AICFire"), nullptr);
    const auto* move = dynamic_cast<const AIArtilleryCommands::AICMoveToEx*>(g->getMainQueue()->commands.front());
    ASSERT_NE(move, nullptr);
    // The crew stops at four fifths of the fire range, not at its edge: a range of 2000 would give
    // 1600. The gun therefore ends the move well inside the range.
    EXPECT_FLOAT_EQ(move->getArrivalDistance(), 0.8f * g->getFireRange());
}

/// A player whose fog covers everything (or nothing).
class FoggedPlayer : public TestPlayer {
public:
    FoggedPlayer(int id, bool mine) : TestPlayer(id, mine) {}
    bool isPointInOwnFog(const Vector3&) const override { return fog; }
    // Read anew on each call, so a test can change the fog between cases without replacing the
    // player.
    bool fog = false;
};

// `zeroIn` is expected only when all conditions hold together: a balloon that is raised, on the
// gun's side and near enough, with the target out of the fog. Each failing row breaks one of them.
struct SpotCase {
    const char* name;
    int balloonPlayer;  ///< −1: no balloon
    bool landed;
    float offset;  ///< from (gun x, 500, gun z) along x
    bool fog;
    bool zeroIn;
};

TEST_F(GunOrders, ARaisedBalloonOfTheOwnSideNearTheGunSpotsForIt)
{
    const SpotCase cases[] = {
        {"raised own balloon", 0, false, 3000.0f, false, true},
        {"landed balloon", 0, true, 3000.0f, false, false},
        {"another player's balloon", 1, false, 3000.0f, false, false},
        {"too far", 0, false, 6300.0f, false, false},
        {"target in fog", 0, false, 3000.0f, true, false},
        {"no balloon", -1, false, 0.0f, false, false},
    };
    auto* player = new FoggedPlayer(0, true);
    // The host's pointer takes the player over. The raw pointer is kept only to switch the fog and
    // must not be deleted here.
    host.players[0].reset(player);
    float x = 0.0f;
    for (const SpotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The guns stand 20000 apart, far more than the largest balloon offset of 6300, so a
        // balloon belongs clearly to its own case.
        x += 20000.0f;
        TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(x, 0, -100));
        TestUnit* balloon = nullptr;
        if (c.balloonPlayer >= 0) {
            balloon = unit(UnitType::ballone, Vector3(x + c.offset, 500, -100), c.balloonPlayer);
            balloon->setFlag(0x100000 | UF_ROOT_ONLY, c.landed);
        }
        player->fog = c.fog;
        TLTarget t = attackAhead(*g, 1000.0f);
        EXPECT_TRUE(g->executeOrder(t));
        // The order is taken in every row; spotting decides only whether the gun is zeroed in, not
        // whether it may fire.
        EXPECT_EQ(g->hasFlag(TLArtilleryUnit::auZeroIn), c.zeroIn);
        if (balloon) manager->removeUnit(balloon, true);
        manager->deleteSquad(g->getSquad());
    }
}

TEST_F(GunOrders, TheFireCycleHandsTheAimToTheMountsAndEndsAfterTheShotsWanted)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    steps(3);
    RecordingMount* mount = mountOf(*g);
    ASSERT_NE(mount, nullptr);
    TLTarget t = attackAhead(*g, 1000.0f);
    // The number on the target is the count of shots wanted. The cycle must end by itself after
    // the second, which the loop below waits for with a limit of 60 steps.
    t.setNumber(2);
    ASSERT_TRUE(g->giveOrder(t));
    steps(1);
    EXPECT_TRUE(g->hasFlag(UF_IN_ATTACK));
    EXPECT_TRUE(g->getSquad()->hasFlag(UF_IN_ATTACK));
    EXPECT_TRUE(g->getMainQueue()->isExecuting("AICFire"));
    for (int i = 0; i < 60 && g->getMainQueue()->isExecuting("AICFire"); ++i) steps(1);
    EXPECT_FALSE(g->getMainQueue()->isExecuting("AICFire"));
    // The size is asserted before `aims` and `scattered` are read by index, as a missing shot
    // would otherwise be read past the end.
    ASSERT_EQ(mount->aims.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR((mount->aims[i] - t.point).length(), 0.0f, 1e-3f);
        EXPECT_TRUE(mount->scattered[i]);  // no spotter: the aiming error applies
    }
    int shoots = 0;
    // The comparison adds 1 for a shoot and 0 for anything else.
    for (int kind : mount->played) shoots += kind == AnimationType::shoot;
    EXPECT_EQ(shoots, 2);
    // The crew played the shoot with the gun.
    int crewShoots = 0;
    for (int kind : soldierAnimations) crewShoots += kind == AnimationType::shoot;
    // Two shots played by three crewmen make six recorded shoots.
    EXPECT_EQ(crewShoots, 2 * 3);
    // The end of the cycle has to clear the attack flags on both the gun and its squad; each was
    // set when the cycle began.
    EXPECT_FALSE(g->hasFlag(UF_IN_ATTACK));
    EXPECT_FALSE(g->hasFlag(UF_USER_TARGET));
    EXPECT_FALSE(g->getSquad()->hasFlag(UF_IN_ATTACK));
    // The shell prop showed only for the shoot: the idle gun's stay hides it.
    steps(2);
    for (TLBaseUnit* part : g->getSubUnits())
        if (part->getName().find("DPort_Shell") != std::string::npos) {
            EXPECT_FALSE(part->hasFlag(UF_VISIBLE));
        }
}

TEST_F(GunOrders, AGunWithoutShellsDoesNotFire)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    steps(3);
    g->getSquad()->setShells(0);
    TLTarget t = attackAhead(*g, 1000.0f);
    // The order itself is accepted without shells. It is the fire command that gives up, so the
    // check is on the queue and the animations after some steps.
    ASSERT_TRUE(g->giveOrder(t));
    steps(5);
    EXPECT_FALSE(g->getMainQueue()->isExecuting("AICFire"));
    for (int kind : mountOf(*g)->played) EXPECT_NE(kind, AnimationType::shoot);
}

TEST_F(GunOrders, ACrewedGunIsFoughtThroughItsCrewOneAfterTheOther)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    TLArtilleryUnit* enemy = gun("fieldgun", 1, Vector3(100, 0, -1100));
    steps(3);
    // The enemy crew stands in a trench: in cover, so the gun fires at them without seeing them.
    for (TLBaseUnit* part : enemy->getSubUnits())
        if (auto* man = dynamic_cast<Crewman*>(part)) man->setUnitState(UnitState::TRENCH);
    TLTarget t;
    t.addUnit(enemy);
    t.setFlag(TGT_USER_ORDER, true);
    ASSERT_TRUE(g->giveOrder(t));
    steps(1);
    const auto* fire = dynamic_cast<const AIArtilleryCommands::AICFire*>(g->getMainQueue()->getCurrentCommand());
    ASSERT_NE(fire, nullptr);
    TLBaseUnit* first = fire->getTargetUnit();
    ASSERT_NE(first, nullptr);
    // The order named the gun, but the command's target is one of its parts, a member of the crew.
    EXPECT_EQ(first->getParent(), enemy);
    EXPECT_TRUE(fire->isTargetInParentSpace());
    for (int i = 0; i < 10 && mountOf(*g)->aims.empty(); ++i) steps(1);
    ASSERT_FALSE(mountOf(*g)->aims.empty());
    // The crewman is a child of the enemy gun, so the aim is compared with the world position of
    // his scene node. A position relative to the gun would not match.
    EXPECT_NEAR((mountOf(*g)->aims.back() - first->getSceneNode()->getWorldPosition()).length(), 0.0f, 1e-3f);
    first->kill(false);
    steps(1);
    // `fire` is still the same command: the death of one man makes it choose the next without a
    // new order.
    TLBaseUnit* next = fire->getTargetUnit();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    EXPECT_EQ(next->getParent(), enemy);
    // A gun without crew is no target: the fire is refused at its start.
    enemy->detachCrewToSquad(nullptr, true);
    g->clearAllQueues(true);
    TLTarget again;
    again.addUnit(enemy);
    again.setFlag(TGT_USER_ORDER, true);
    // The result is ignored on purpose of the check: whether or not the order is taken, the fire
    // must not be running one step later.
    g->executeOrder(again);
    steps(1);
    EXPECT_FALSE(g->getMainQueue()->isExecuting("AICFire"));
}

TEST_F(GunOrders, AGunTurnsOnTheSpotWithItsTurningAnimationsBeforeItFires)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    steps(3);
    TLTarget t;
    t.setPoint(Vector3(1100, 0, -100));  // straight to the right
    t.setFlag(TGT_ATTACK_POINT | TGT_USER_ORDER, true);
    ASSERT_TRUE(g->giveOrder(t));
    float heading = headingDegrees(*g);
    EXPECT_NEAR(heading, 0.0f, 1e-3f);
    for (int i = 0; i < 200 && mountOf(*g)->aims.empty(); ++i) {
        steps(1);
        const float now = headingDegrees(*g);
        // Each step may only add to the heading, apart from rounding, so a turn the long way round
        // or a swing back fails. The target lies at 90 degrees, far from where the angle would
        // wrap.
        EXPECT_GE(now, heading - 1e-3f);  // always to the right
        heading = now;
    }
    ASSERT_FALSE(mountOf(*g)->aims.empty());
    // The turn need not end exactly on the target: 18 degrees either side are allowed, so 72 to
    // 108. `isFacing` must agree that this is good enough to fire.
    EXPECT_GE(heading, 90.0f - 18.0f);
    EXPECT_LE(heading, 90.0f + 18.0f);
    EXPECT_TRUE(g->isFacing(t.point));
}

TEST_F(GunOrders, AGunWhoseModelCannotTurnGivesUpTheFire)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100), false);
    giveTracks(folder, *g, false);
    for (TLBaseUnit* part : g->getSubUnits()) giveTracks(folder, *part, false);
    steps(3);
    TLTarget t;
    t.setPoint(Vector3(1100, 0, -100));
    t.setFlag(TGT_ATTACK_POINT | TGT_USER_ORDER, true);
    ASSERT_TRUE(g->giveOrder(t));
    steps(3);
    // The target lies 90 degrees to the side, so the fire cannot begin without a turn. When none
    // can be played the command ends, with no aim handed over and the heading still at 0.
    EXPECT_FALSE(g->getMainQueue()->isExecuting("AICFire"));
    EXPECT_TRUE(mountOf(*g)->aims.empty());
    EXPECT_NEAR(headingDegrees(*g), 0.0f, 1e-3f);
}

TEST_F(GunOrders, AMortarFiresBeyondItsRangeOnceAPlayerOrderedIt)
{
    TLArtilleryUnit* m = gun("mortar", 0, Vector3(100, 0, -100));
    steps(3);
    EXPECT_FLOAT_EQ(m->getFireRange(), 2000.0f);  // the squad's view radius does not limit a mortar
    // 2400 is 400 beyond the range just checked. The aim must still be the ordered point itself,
    // not one pulled back to the limit.
    TLTarget t = attackAhead(*m, 2400.0f);
    ASSERT_TRUE(m->giveOrder(t));
    for (int i = 0; i < 60 && mountOf(*m)->aims.empty(); ++i) steps(1);
    ASSERT_FALSE(mountOf(*m)->aims.empty());
    EXPECT_NEAR((mountOf(*m)->aims.front() - t.point).length(), 0.0f, 1e-3f);
}

TEST_F(GunOrders, ANewAttackOrderLetsTheRunningCycleEnd)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    steps(3);
    TLTarget first = attackAhead(*g, 1000.0f);
    ASSERT_TRUE(g->giveOrder(first));
    // Two steps bring the first cycle under way, so the second order meets a running command and
    // not a waiting one.
    steps(2);
    AbstractCommand* running = g->getMainQueue()->getCurrentCommand();
    ASSERT_STREQ(running->getType(), "AICFire");
    TLTarget second = attackAhead(*g, 1500.0f);
    ASSERT_TRUE(g->giveOrder(second));
    // The running command stays the current one and is only marked to finish early. The new fire
    // waits behind it, which is why two are counted in the queue.
    EXPECT_EQ(g->getMainQueue()->getCurrentCommand(), running);
    EXPECT_TRUE(running->QuickFinish);
    int fires = 0;
    for (const AbstractCommand* c : g->getMainQueue()->commands) fires += std::string(c->getType()) == "AICFire";
    EXPECT_EQ(fires, 2);
    for (int i = 0; i < 40; ++i) steps(1);
    const auto* now = dynamic_cast<const AIArtilleryCommands::AICFire*>(g->getMainQueue()->getCurrentCommand());
    ASSERT_NE(now, nullptr);
    // The target point tells the two cycles apart: after the steps the current fire must aim 1500
    // ahead, not 1000.
    EXPECT_NEAR((now->getTargetPoint() - second.point).length(), 0.0f, 1e-3f);
}

TEST_F(GunOrders, ADyingGunRefusesToFire)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    steps(3);
    g->clearAllQueues(true);
    g->setGunFlag(TLArtilleryUnit::auDie, true);
    // Queued directly, so the order handler plays no part and the command's own start has to
    // refuse. The `update` gives it the chance to start without a full step.
    g->addCommand(new AIArtilleryCommands::AICFire(Vector3(100, 0, -1100), 0));
    g->getMainQueue()->update();
    EXPECT_FALSE(g->getMainQueue()->isExecuting("AICFire"));
}

TEST_F(GunOrders, AGunAttacksItsSquadsTargetSquadByItself)
{
    TLArtilleryUnit* g = gun("fieldgun", 0, Vector3(100, 0, -100));
    TLBaseSquad* enemies = line("rifle", 1, Vector3(100, 0, -1100), 2);
    // In a house: in cover, fired at without being seen.
    for (int i = 0; i < enemies->getUnitCount(); ++i) static_cast<TestUnit*>(enemies->getUnit(i))->state = UnitState::HOUSE;
    steps(3);
    // No order is given to the gun. The squad's target alone must make it start firing on the next
    // step.
    g->getSquad()->setTargetSquad(enemies, false);
    steps(1);
    EXPECT_TRUE(g->getMainQueue()->isExecuting("AICFire"));
    EXPECT_TRUE(g->hasFlag(UF_IN_ATTACK));
    for (int i = 0; i < 20 && mountOf(*g)->aims.empty(); ++i) steps(1);
    EXPECT_FALSE(mountOf(*g)->aims.empty());
}

struct StopCase {
    const char* row;
    std::vector<int> animations;
};

TEST_F(GunOrders, StopDuringAMoveSetsTheCrewDown)
{
    // The two rows differ in `stand_to_lie`: the field gun's crew lies down after halting, the
    // mortar's does not.
    const StopCase cases[] = {
        {"fieldgun", {AnimationType::walk_to_stay, AnimationType::stand_to_lie, AnimationType::stay_start}},
        {"mortar", {AnimationType::walk_to_stay, AnimationType::stay_start}},
    };
    float x = 0.0f;
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.row);
        x += 5000.0f;
        routes.fixedRoute = {Vector3(x, 0, -800), Vector3(x, 0, -1600)};
        TLArtilleryUnit* g = gun(c.row, 1, Vector3(x, 0, -100));
        steps(3);
        TLTarget order = moveTo(Vector3(x, 0, -1600));
        ASSERT_TRUE(g->executeOrder(order));
        // Stopping makes sense only once the gun is under way; before that the crew is still
        // getting up and there would be no walk to end.
        for (int i = 0; i < 20 && !g->hasFlag(TLArtilleryUnit::auMoving); ++i) steps(1);
        ASSERT_TRUE(g->getMainQueue()->isExecuting("AICMoveToEx"));
        g->stop();
        // Read straight after `stop`, before a step can consume any of the queued animations.
        EXPECT_EQ(queuedAnimations(*g->getMainQueue()), c.animations);
    }
}

}  // namespace

namespace {

/// Flat ground 512 wide, with a ridge 100 high between depths 128 and 192 when asked (y runs along −z).
struct RidgeGround : Physics::HeightsProvider {
    bool ridge = false;
    // 8 chunks of 64 give the 512 of each side.
    int chunkCountX() const override { return 8; }
    int chunkCountY() const override { return 8; }
    int chunkSizeX() const override { return 64; }
    int chunkSizeY() const override { return 64; }
    // Both edges belong to the ridge. The gun stands at depth 40 and the target at depth 420, so a
    // ridge at 128 to 192 lies across the straight line between them.
    float getHeight(float, float y) const override { return ridge && y >= 128.0f && y <= 192.0f ? 100.0f : 0.0f; }
};

/// A soldier of the tests with a body, so that the line of sight can meet him.
class BodiedTarget : public TestUnit {
public:
    void give(Physics::PhysicObject* body)
    {
        m_physicsBody = body;
        body->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerSoldier);
    }
};

// One row of the sight table. `fires` and `moves` both false means a third result: the gun keeps
// its fire command and waits.
struct RidgeCase {
    const char* name;
    const char* row;
    bool ridge;
    bool playersOrder;  ///< a player's order lifts the hold on the position
    bool fires;
    bool moves;         ///< the crew sets off to find a sight of the target
};

class GunsAndRidge : public GunBattle, public ::testing::WithParamInterface<RidgeCase> {
protected:
    // Kept in the fixture because the physics is given its address and the test body is not the
    // last to run.
    RidgeGround ground;
};

TEST_P(GunsAndRidge, AGunFiresAtWhatItSeesAndAMortarOverTheRidge)
{
    const RidgeCase c = GetParam();
    // Set before the ground is handed to the physics, so that heights read during that call
    // already include the ridge.
    ground.ridge = c.ridge;
    addPhysics(&ground);
    // The box is 1.8 high and raised by half of that, 0.9, so its underside is at the unit's feet
    // and not below the ground.
    const std::string man = GamePhysicsTest::bodyXml(
        "Man", "", GamePhysicsTest::shapeXml("0", "Box", "<fvector name=\"Size\" value=\"0.5, 1.8, 0.4\" />"
                                                       "<fvector name=\"Translate\" value=\"0, 0.9, 0\" />"));
    ASSERT_TRUE(physics->loadPhysicBytes("ridgeman", man.data(), man.size()));
    TLArtilleryUnit* g = gun(c.row, 1, Vector3(256, 0, -40));
    steps(5);
    auto* target = new BodiedTarget();
    target->setOwnPlayerId(0);
    manager->addUnit(target);
    target->setPosition(Vector3(256, 0, -420));
    // The body is created at the unit's position, so the position has to be set first. The name
    // joins the one the bytes were loaded under with the body's own.
    target->give(physics->createPhysicObject("ridgeman\\Man", "", target->getPosition(), Matrix3::identity(), 0));
    // Frozen and kinematic, the body is not moved by the simulation, so the line of sight meets
    // the man at the same place throughout.
    target->getPhysicsBody()->setFrozen(true);
    target->getPhysicsBody()->setKinematic(true);
    target->updatePhysicsBody();
    settle();
    TLTarget t;
    t.addUnit(target);
    if (c.playersOrder) t.setFlag(TGT_USER_ORDER, true);
    ASSERT_TRUE(g->giveOrder(t));
    bool moved = false;
    for (int i = 0; i < 40; ++i) {
        steps(1);
        // The move may be over before the forty steps are, so having seen it once is remembered.
        moved = moved || g->getMainQueue()->isExecuting("AICMoveToEx");
    }
    EXPECT_EQ(!mountOf(*g)->aims.empty(), c.fires);
    EXPECT_EQ(moved, c.moves);
    if (!c.fires && !c.moves) {
        EXPECT_TRUE(g->getMainQueue()->isExecuting("AICFire")) << "it waits for a sight";
    }
}

// The field gun rows show the three results: it fires in the open, waits when holding behind the
// ridge, and moves when a player's order has lifted the hold. Mortar and howitzer fire over the
// ridge without moving, even without such an order.
INSTANTIATE_TEST_SUITE_P(Cases, GunsAndRidge,
                         ::testing::Values(RidgeCase{"open ground", "fieldgun", false, false, true, false},
                                           RidgeCase{"ridge, holding", "fieldgun", true, false, false, false},
                                           RidgeCase{"ridge, ordered", "fieldgun", true, true, false, true},
                                           RidgeCase{"mortar over the ridge", "mortar", true, false, true, false},
                                           RidgeCase{"howitzer over the ridge", "howitzer", true, false, true, false}),
                         [](const ::testing::TestParamInfo<RidgeCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // everything else is replaced: "ridge, holding" becomes
                             // "ridge__holding". The results must stay different from each other.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(GunOrders, AGunKilledInTheMiddleOfItsShotLeavesNothingRunning)
{
    TLArtilleryUnit* g = gun("fieldgun", 1, Vector3(100, 0, -100));
    steps(3);
    TLTarget t = attackAhead(*g, 1000.0f);
    ASSERT_TRUE(g->giveOrder(t));
    for (int i = 0; i < 10 && mountOf(*g)->played.empty(); ++i) steps(1);
    // The shot is being loaded: the shoot animation runs on the gun and its parts.
    steps(1);
    ASSERT_TRUE(g->getMainQueue()->isExecuting("AICPlayAnimationKF"));
    DamageInfo fatal;
    fatal.healthDamage = 1000.0f;
    fatal.kind = DAMAGE_EXPLOSION;
    g->hit(fatal);
    // Checked before another step: the hit itself must end the fire, clear the attack flag and
    // empty the queues of the gun and its parts. A part left playing would go on with a shot that
    // no longer exists.
    EXPECT_FALSE(g->getMainQueue()->isExecuting("AICFire"));
    EXPECT_FALSE(g->hasFlag(UF_IN_ATTACK));
    for (TLBaseUnit* part : g->getSubUnits()) EXPECT_TRUE(part->getMainQueue()->isEmpty());
    steps(1);
    EXPECT_TRUE(g->isDead());
    EXPECT_EQ(g->getCrewCount(), 0);
    g->hit(fatal);  // the dead take no more
    EXPECT_TRUE(g->getMainQueue()->isEmpty());
    // A fire command started on it now is refused.
    g->addCommand(new AIArtilleryCommands::AICFire(Vector3(100, 0, -1100), 0));
    // Long enough for the dead gun to be marked as removed. The fire command queued before must
    // not keep its queue occupied until then.
    steps(70);
    EXPECT_TRUE(g->hasFlag(UF_REMOVED));
    EXPECT_TRUE(g->getMainQueue()->isEmpty());
}

}  // namespace
