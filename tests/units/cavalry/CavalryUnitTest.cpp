/** @file CavalryUnitTest.cpp The horseman and his squad: creation, orders, idling, death, body, the compact squad. */
#include "units/cavalry/CavalryTestSupport.h"

#include "physics/game/PhysicObject.h"
#include "render/device/MovableNode.h"
#include "units/commands/PlayAnimation.h"

using namespace cavtest;
using namespace cavalryflags;

namespace {

// Checks how horsemen take orders, idle, patrol, fall and share a route, on flat ground with
// scripted routes. A test makes a squad with `band` or a single rider with `lone`, hands over a
// `TLTarget`, and then reads the main queue, the flags, the position or the animation shown. What
// an order queues can be read right after the call, while riding, idling and falling need `steps`,
// which runs the unit manager and then the physics. Patrols go through one process-wide set of
// hooks, so a test that swaps them has to put them back.
class CavalryUnit : public Cavalry {
protected:
    /// The player's patrol order to the point, as the mouse gives it to a selected rider.
    static TLTarget patrolTo(TLCavalryUnit* r, const Vector3& point)
    {
        // Selection stays on the rider and is not carried by the returned target, so pass the same
        // rider who will get the order.
        r->setFlag(UF_SELECTED, true);
        TLTarget patrol;
        patrol.cursorName = "patrol";
        patrol.setPoint(point);
        return patrol;
    }
};

/// A patrol the test installs as the infantry's: it only records where it was sent.
class RecordedPatrol : public AICommand {
public:
    // `runs` and `findCommandInTree` look commands up by this name, so the class has to answer as
    // a patrol to be found in the queue.
    const char* getType() const override { return "AICPatrol"; }
    // Returning 0 keeps the command current: the test runs one step and still finds the patrol
    // there to append to.
    int update() override { return 0; }
    std::vector<Vector3> points;
};

}  // namespace

TEST_F(CavalryUnit, ARiderIsMadeByTheCavalryKeysAlwaysRunningOnTheGroundAndIdlesInStayCycles)
{
    TLBaseSquad* squad = band("horse", 0, Vector3(100, 0, -100), 3);
    ASSERT_NE(dynamic_cast<TLCavalrySquad*>(squad), nullptr);
    TLCavalryUnit* r = rider(squad, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getUnitType(), UnitType::cavalry);
    EXPECT_TRUE(r->hasFlag(kAlwaysRun | UF_LAND_ALIGNED));
    EXPECT_TRUE(squad->hasFlag(kAlwaysRun)) << "each rider sets it on his squad";
    steps(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(running(squad->getUnit(i)), "AICStayAtPlace.AICPlayAnimation");
        EXPECT_TRUE(squad->getUnit(i)->hasFlag(UF_NO_TASKS));
    }
    EXPECT_EQ(showing(r), AnimationType::stay);
    EXPECT_TRUE(squad->hasFlag(UF_NO_TASKS | UF_ROOT_ONLY)) << "every living rider idles";
    // One cycle lasts one "stay"; the next one follows at once.
    steps(clipFrames("stay") + 2);
    // With the first step, 1 + 10 + 2 = 13 steps have run against the 10 frames of "stay", so the
    // first cycle is over and the rider must still be idling.
    EXPECT_TRUE(runs(r, "AICStayAtPlace"));
    // An order ends the idling of that rider and of the squad.
    TLTarget go;
    go.setPoint(Vector3(400, 0, -100));
    EXPECT_TRUE(r->giveOrder(go));
    // No step runs between the order and these checks, so `giveOrder` itself has to clear both
    // flags. The squad loses its flag although two of its riders still idle, because there it
    // stands for all of them.
    EXPECT_FALSE(r->hasFlag(UF_NO_TASKS));
    EXPECT_FALSE(squad->hasFlag(UF_NO_TASKS));
}

TEST_F(CavalryUnit, OrdersBecomeTheHorsemansCommandsOrAreRefused)
{
    auto* standing = infantry(1, Vector3(600, 0, -600), 2);
    auto* lying = infantry(1, Vector3(600, 0, -300), 2, 30.0f, UnitState::LYING);
    auto* riders = band("horse", 1, Vector3(900, 0, -900), 2);
    TLBaseSquad* tanks = squad("gun", 1, {unit(UnitType::tank, Vector3(300, 0, -900), 1)});
    auto* untouchable = infantry(1, Vector3(900, 0, -300), 1);
    untouchable->getUnit(0)->setNotToBeAttacked(true);
    struct Case {
        const char* what;
        TLBaseSquad* target;
        unsigned flags;
        bool taken;
        const char* queued;
    } cases[] = {
        {"standing soldiers", standing, TGT_USER_ORDER, true, "AICAttack"},
        {"lying soldiers", lying, TGT_USER_ORDER, false, ""},
        {"tanks", tanks, TGT_USER_ORDER, false, ""},
        {"other riders", riders, 0, true, "AICAttack"},
        {"a man the mission keeps from attack", untouchable, TGT_USER_ORDER, false, ""},
        {"a point at the run", nullptr, kOrderRun, true, "AICMoveToEx"},
        {"a point", nullptr, 0, true, "AICMoveToEx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rider in a squad of his own for each case, so no queue, target squad or order flag
        // carries over from the case before.
        TLCavalryUnit* r = lone(0, Vector3(100, 0, -100));
        TLTarget order;
        order.squad = c.target;
        // The point is set even when the target is a squad, which lets the check of the last order
        // point hold for every accepted case.
        order.setPoint(Vector3(300, 0, -300));
        order.flags |= c.flags;
        EXPECT_EQ(r->executeOrder(order), c.taken);
        EXPECT_EQ(r->getMainQueue()->isEmpty(), !c.taken) << "a refused order leaves the queue as it was";
        if (!c.taken) continue;
        EXPECT_STREQ(r->getMainQueue()->getCurrentCommand()->getType(), c.queued);
        EXPECT_FLOAT_EQ(r->getLastOrderPoint().x, 300.0f);
        if (auto* move = dynamic_cast<AICavalryCommands::AICMoveToEx*>(r->getMainQueue()->getCurrentCommand())) {
            EXPECT_TRUE(move->isRunning()) << "a rider of an always-running squad gallops";
        }
        if (c.target) {
            EXPECT_EQ(r->getSquad()->getTargetSquad(), c.target);
            // Compared both ways: the attack on standing soldiers is a user order and must set the
            // flag, the one on other riders is not and must leave it clear.
            EXPECT_EQ(r->getSquad()->hasFlag(UF_TARGET_BY_ORDER), (c.flags & TGT_USER_ORDER) != 0);
        }
    }
}

TEST_F(CavalryUnit, APatrolOrderNeedsTheInfantrysPatrolAndAppendsToARunningOne)
{
    TLCavalryUnit* r = lone(0, Vector3(100, 0, -100));
    TLTarget patrol = patrolTo(r, Vector3(500, 0, -100));
    CavalryPatrolHooks& hooks = CavalryPatrolHooks::instance();
    // This is a copy, while `hooks` refers to the shared instance. Assigning the copy back at the
    // end restores the makers that other tests in the process rely on.
    const CavalryPatrolHooks installed = hooks;
    hooks = CavalryPatrolHooks();
    EXPECT_FALSE(r->executeOrder(patrol)) << "no patrol without the infantry's makers";
    EXPECT_TRUE(r->getMainQueue()->isEmpty());

    std::vector<Vector3> added;
    hooks.patrol = [](const Vector3& p) {
        auto* made = new RecordedPatrol;
        made->points.push_back(p);
        return made;
    };
    // The lambda holds a reference to the local `added`, one more reason why these hooks must not
    // outlive the test.
    hooks.addPoint = [&added](AbstractCommand*, const Vector3& p) { added.push_back(p); };
    EXPECT_TRUE(r->executeOrder(patrol));
    EXPECT_TRUE(r->hasFlag(UF_USER_TARGET));
    steps(1);
    ASSERT_TRUE(runs(r, "AICPatrol"));
    patrol.setPoint(Vector3(500, 0, -500));
    patrol.flags |= kOrderAppend;
    EXPECT_TRUE(r->executeOrder(patrol));
    ASSERT_EQ(added.size(), 1u) << "the point goes to the running patrol";
    EXPECT_FLOAT_EQ(added[0].z, -500.0f);
    // Still one command: appending extends the running patrol and does not queue a second one
    // behind it.
    EXPECT_EQ(r->getMainQueue()->size(), 1u);
    hooks = installed;
}

TEST_F(CavalryUnit, APatrolRidesToAndFroWithTheHorsemansMoveAndChargesAnEnemyThatComesNear)
{
    TLCavalryUnit* r = lone(0, Vector3(100, 0, -100));
    TLTarget patrol = patrolTo(r, Vector3(400, 0, -100));
    ASSERT_TRUE(r->executeOrder(patrol));
    // Out to the far point and back to where he started, more than once, riding the horseman's move.
    int turns = 0, taken = 0;
    bool outwards = true, ownMove = true;
    // Three turns mean passing x = 390, then 110, then 390 again. The cap of 4000 steps only ends
    // the loop if the rider gets stuck.
    for (; taken < 4000 && turns < 3; ++taken) {
        steps(1);
        AbstractCommand* move = r->getMainQueue()->findCommandInTree("AICMoveToEx");
        // The lookup goes by name alone, so the cast tells the horseman's move from another class
        // of the same name. A step without a move in the tree is accepted.
        if (move && !dynamic_cast<AICavalryCommands::AICMoveToEx*>(move)) ownMove = false;
        const float x = r->getPosition().x;
        // `outwards` picks the end that counts next. Without it, each step spent within 10 of one
        // end would count as another turn.
        if (outwards ? x > 400.0f - 10.0f : x < 100.0f + 10.0f) {
            outwards = !outwards;
            ++turns;
        }
        ASSERT_TRUE(runs(r, "AICPatrol")) << "step " << taken;
    }
    EXPECT_EQ(turns, 3) << "there, back and there again";
    EXPECT_TRUE(ownMove);
    EXPECT_NEAR(r->getPosition().z, -100.0f, 5.0f) << "along the line between the points";

    // An enemy squad within half his squad's view: he charges it and patrols on once it is gone.
    TLBaseSquad* enemy = infantry(1, Vector3(r->getPosition().x, 0, -250), 1);
    bool charged = false;
    for (int i = 0; i < 60 && !charged; ++i) {
        steps(1);
        charged = runs(r, "AICAttack");
    }
    ASSERT_TRUE(charged);
    EXPECT_TRUE(runs(r, "AICPatrol")) << "the charge runs inside the patrol";
    enemy->getUnit(0)->kill(false);
    bool patrolling = false;
    for (int i = 0; i < 600 && !patrolling; ++i) {
        steps(1);
        // All three are needed: the charge is gone, the patrol has survived it, and a move is
        // running inside it. A patrol that merely stands there does not count.
        patrolling = !runs(r, "AICAttack") && runs(r, "AICPatrol") && r->getMainQueue()->findCommandInTree("AICMoveToEx");
    }
    EXPECT_TRUE(patrolling) << running(r);
}

TEST_F(CavalryUnit, DeathPlaysTheFallOfHowTheRiderDiedAndHeIsDeadOnlyWhenItHasEnded)
{
    struct Case {
        const char* what;
        int damageKind;
        float damage;
        bool galloping;
        int fall;
    } cases[] = {
        {"gas kills at once", DAMAGE_GAS, 1.0f, false, AnimationType::death_by_gas},
        {"shot at the gallop", DAMAGE_SHOT, 500.0f, true, AnimationType::death_by_bullet_run},
        {"shot standing", DAMAGE_SHOT, 500.0f, false, AnimationType::death_by_bullet_stand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLCavalryUnit* r = lone(0, Vector3(100, 0, -100));
        steps(1);
        // Sets both flags for the gallop case and clears both otherwise. The rider never really
        // gallops here; the fall is picked from his flags at the moment of the hit.
        r->setFlag(kRunning | UF_ROOT_ONLY, c.galloping);
        DamageInfo d;
        d.kind = c.damageKind;
        d.healthDamage = c.damage;
        r->hit(d);
        EXPECT_FLOAT_EQ(r->getHealth(), 0.0f);
        EXPECT_TRUE(r->isDying());
        EXPECT_EQ(r->getPhysicsBody(), nullptr) << "the body goes with the fall";
        steps(1);
        EXPECT_EQ(showing(r), c.fall);
        EXPECT_FALSE(r->isDead()) << "still falling";
        TLTarget go;
        go.setPoint(Vector3(400, 0, -100));
        EXPECT_FALSE(r->giveOrder(go));
        r->hit(d);  // swallowed
        // The death clips are 12 frames long. With the step taken after the hit this makes 15,
        // enough for the fall to end.
        steps(12 + 2);
        EXPECT_TRUE(r->isDead());
        EXPECT_TRUE(r->getMainQueue()->isEmpty()) << "no idling after death";
    }
}

TEST_F(CavalryUnit, TheBodyRides15AboveTheSceneNode)
{
    TLCavalryUnit* r = lone(0, Vector3(120, 0, -80));
    ASSERT_NE(r->getPhysicsBody(), nullptr);
    // Called directly because no game step has run that would bring the body to its unit.
    r->updatePhysicsBody();
    const Vector3 node = r->getSceneNode()->getWorldPosition();
    const Vector3 body = r->getPhysicsBody()->nodePosition();
    EXPECT_NEAR(body.x, node.x, 1e-3f);
    EXPECT_NEAR(body.y, node.y + 15.0f, 1e-3f);
    EXPECT_NEAR(body.z, node.z, 1e-3f);
    std::string text;
    r->getDebugInfo(text);
    // The squad is marked idle only once steps have run, so the text must show 0 here.
    EXPECT_NE(text.find("\nSquad NO_TASKS: 0"), std::string::npos);
}

TEST_F(CavalryUnit, ACompactSquadRidesItsLeadersRouteAndAScatteredOneSearchesItsOwn)
{
    // The third rider stands two gaps from the first: 2 × 90 = 180 still counts as compact, 2 ×
    // 100 = 200 does not.
    struct Case {
        const char* what;
        float gap;
        bool compact;
    } cases[] = {{"riders 90 apart", 90.0f, true}, {"a rider 200 from the leader", 100.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        routes.queries.clear();
        // The scripted route stays set and answers every search with the same two points, whatever
        // goal was asked for. Riders with different goals therefore differ only in what the move
        // command does with the end of the route.
        routes.nextRoute = {Vector3(1000, 0, -200), Vector3(1500, 0, -1000)};
        TLBaseSquad* squad = band("horse", 0, Vector3(100, 0, -100), 3, c.gap);
        TLTarget go;
        go.setPoint(Vector3(1500, 0, -1000));
        EXPECT_TRUE(squad->giveOrder(go));
        EXPECT_EQ(squad->hasFlag(kSquadCompact), c.compact);
        steps(1);
        TLBaseUnit* leader = squad->getLeader(false);
        EXPECT_EQ(routes.queries.size(), c.compact ? 1u : 3u) << "followers of a compact squad copy the leader's route";
        for (int i = 0; i < 3; ++i) {
            AICavalryCommands::AICMoveToEx* move = moveOf(squad->getUnit(i));
            ASSERT_NE(move, nullptr);
            // The leader is never his own follower, even in a compact squad; he makes the one
            // search the others copy.
            EXPECT_EQ(move->followsLeader(), c.compact && squad->getUnit(i) != leader);
            // The route ends at the rider's own goal: the order's points lie 50 apart, within 100 of the leader's end.
            EXPECT_FLOAT_EQ(move->getRoute().back().x, move->getTargetPoint().x);
            EXPECT_FLOAT_EQ(move->getRoute().back().z, move->getTargetPoint().z);
            // The first waypoint must come through unchanged, whether the route was copied or
            // searched: only its end is fitted to the rider.
            EXPECT_FLOAT_EQ(move->getRoute().front().x, 1000.0f);
        }
        manager->deleteSquad(squad);
    }
}
