/** @file SoldierMoveTest.cpp The soldier's walk: arriving, getting up and lying down, followers, refused routes, water, prediction. */
#include "units/infantry/commands/SoldierMove.h"

#include "map/houses/BasicHouse.h"
#include "map/houses/House.h"
#include "units/infantry/InfantryMaths.h"
#include "units/infantry/InfantryTestSupport.h"

using namespace infantrytest;
using AISoldierCommands::AICMoveToEx;

namespace {

// Gives soldiers a move, either through an order to the squad or as an AICMoveToEx put straight
// into a man's queue, and follows them step by step. The routes object stands in for the path
// finder: walls, water, corners and bridge ends are set on it before the move starts, and it keeps
// the queries made. A game second is 30 steps, so the run speed of 60 is 2 units a step.
class SoldierMoves : public Infantry {
protected:
    /// Steps until the soldier has no move left (or the limit); the number of steps taken.
    int walk(TLBaseUnit* man, int limit, std::vector<Vector3>* track = nullptr)
    {
        for (int i = 1; i <= limit; ++i) {
            steps(1);
            if (track) track->push_back(man->getPosition());
            // The whole tree is searched, so a move nested under another command still counts as
            // walking. The track has by then received the position of the final step too.
            if (!man->getMainQueue()->findCommandInTree("AICMoveToEx")) return i;
        }
        return -1;
    }
    // Marks the order as the user's own; a bare TLTarget does not carry that flag.
    TLTarget pointOrder(const Vector3& point)
    {
        TLTarget order;
        order.setPoint(point);
        order.setFlag(TGT_USER_ORDER, true);
        return order;
    }
};

}  // namespace

TEST_F(SoldierMoves, ASoldierRunsAlongHisRouteAndArrives)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 1);
    TLManUnit* man = this->man(squad, 0);
    steps(2);
    TLTarget order = pointOrder({400, 0, -100});
    ASSERT_TRUE(squad->giveOrder(order));
    std::vector<Vector3> track;
    const int taken = walk(man, 400, &track);
    ASSERT_GT(taken, 0);
    // 300 at the run speed of 60 a second: five seconds of game steps, give or take the turn.
    EXPECT_NEAR(taken, 150, 12);
    EXPECT_LT((man->getPosition() - Vector3(400, 0, -100)).length(), 2.0f) << "the last waypoint counts within 2";
    // The full distance from x = 100 to 400, so the first step is held to the same limits as the
    // later ones.
    float previous = 300.0f;
    for (const Vector3& p : track) {
        EXPECT_NEAR(p.z, -100.0f, 3.0f) << "on the straight route";
        EXPECT_NEAR(p.y, 0.0f, 0.5f) << "on the ground";
        const float left = 400.0f - p.x;
        EXPECT_LE(left, previous + 0.01f) << "never back";
        // A run step is 60 / 30 = 2 units; the factor of 1.5 allows up to 3.
        EXPECT_LE(previous - left, 60.0f / 30.0f * 1.5f + 0.01f) << "one step at most a run step";
        previous = left;
    }
    EXPECT_EQ(man->getMoveMode(), TLManUnit::MOVE_STAND) << "he stops";
    EXPECT_TRUE(routes.queries.size() >= 1u);
    // The square root of 4 is 2, and 2 × 0.0625 = 0.125 rounds down to 0 cells.
    EXPECT_EQ(routes.queries[0].tolerance, 0) << "floor(sqrt(4) × 0.0625) cells";
    // 300² / 256 is about 351, so the floor of 10000 decides here. The distance would start to
    // count past 1600 units, where 1600² / 256 reaches 10000.
    EXPECT_EQ(routes.queries[0].budget, std::max(10000, int(300.0f * 300.0f / 256.0f)));
}

TEST_F(SoldierMoves, ALyingRunnerGetsUpFirstAndLiesDownAgainBeforeTheMoveEnds)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 1);
    TLManUnit* man = this->man(squad, 0);
    // The qualified name calls the base version directly and skips any override, so he is put into
    // the lying state without being told to lie down.
    man->TLSkinnedUnit::setUnitState(UnitState::LYING);
    man->getMainQueue()->clear(false, false);
    man->addCommand(new AICMoveToEx(Vector3(250, 0, -100), true, 4.0f, 4.0f, true));
    std::vector<int> animations;
    int moveEnded = -1;
    for (int i = 0; i < 300 && moveEnded < 0; ++i) {
        steps(1);
        // The clip is noted before the move is checked, so the one playing on the very step the
        // move ends is still in the list.
        if (animations.empty() || animations.back() != playing(man)) animations.push_back(playing(man));
        if (!man->getMainQueue()->isExecuting("AICMoveToEx")) moveEnded = i;
    }
    ASSERT_GE(moveEnded, 0);
    // Guards the index 1 below: getting up, running and lying down make at least three changes of
    // clip.
    ASSERT_GE(animations.size(), 3u);
    EXPECT_EQ(animations.front(), AnimationType::lie_to_stand);
    EXPECT_EQ(animations[1], AnimationType::run);
    EXPECT_EQ(animations.back(), AnimationType::stand_to_lie) << "the move ends only after the lie-down";
    auto* figures = dynamic_cast<Scene::SkinnedContainerRO*>(man->getRenderObject());
    EXPECT_TRUE(figures->allFinished() || figures->isPaused());
}

TEST_F(SoldierMoves, TheSquadsOrderReachesEveryManAndTheFollowersKeepTheirPlaces)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 4, 30.0f);
    steps(2);
    TLTarget order = pointOrder({100, 0, -500});
    ASSERT_TRUE(squad->giveOrder(order));
    // Read before any step: giving the order is enough to put the command into all four queues.
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(std::string(running(man(squad, i))).find("AICSelectLeaderByPos"), std::string::npos) << i;
    // At 2 units a step this is enough for 800 units, twice the distance, so the followers have
    // time to settle into their places.
    steps(400);
    TLBaseUnit* leader = squad->getLeader(false);
    ASSERT_NE(leader, nullptr);
    EXPECT_LT((leader->getPosition() - Vector3(100, 0, -500)).length(), 60.0f);
    for (int i = 0; i < 4; ++i) {
        TLManUnit* m = man(squad, i);
        Vector3 place;
        // The place depends on where the squad is now, so it is asked for after the walk. The
        // distance to it is then taken on the ground plane, with height left out.
        squad->getUnitPosition(m, 100000.0f, place);
        EXPECT_LT(std::sqrt((m->getPosition().x - place.x) * (m->getPosition().x - place.x) +
                            (m->getPosition().z - place.z) * (m->getPosition().z - place.z)),
                  40.0f)
            << "man " << i << " near his place";
        // A fixed bound beside the relative one: he must have covered a good part of the 400
        // units, not merely stand well in relation to the others.
        EXPECT_LT(m->getPosition().z, -300.0f) << "man " << i << " went along";
    }
}

TEST_F(SoldierMoves, AMoveWithoutARouteIsRefusedAndTheSoldierStays)
{
    // The wall lies between him at x = 100 and the goal at x = 500, so no route is found.
    routes.wallX = 200.0f;
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    man->getMainQueue()->clear(false, false);
    const Vector3 at = man->getPosition();
    man->addCommand(new AICMoveToEx(Vector3(500, 0, -100), true, 4.0f, 4.0f, true));
    steps(1);
    // The refusal comes within the first step, and the exit code is how whoever queued the move
    // can tell it from an arrival.
    EXPECT_EQ(man->getMainQueue()->LastCmdExitCode, 1) << "refused with exit code 1";
    EXPECT_FALSE(man->getMainQueue()->isExecuting("AICMoveToEx"));
    steps(10);
    EXPECT_LT((man->getPosition() - at).length(), 0.01f);
}

TEST_F(SoldierMoves, ALeaderThatMayNotMoveKeepsHisMoveWithoutMoving)
{
    unittest::CVarSet still(CVar_Find("d_leaderNoMove"), "true");
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    man->getMainQueue()->clear(false, false);
    const Vector3 at = man->getPosition();
    man->addCommand(new AICMoveToEx(Vector3(300, 0, -100), true, 4.0f, 4.0f, true));
    // Two seconds, in which a free runner would cover about 120 of the 200 units. Unlike a refused
    // move, this one stays in the queue.
    steps(60);
    EXPECT_TRUE(man->getMainQueue()->isExecuting("AICMoveToEx"));
    EXPECT_LT((man->getPosition() - at).length(), 0.01f);
}

TEST_F(SoldierMoves, InWaterHeWadesAtTheCrawlSpeed)
{
    routes.waterFromZ = -150.0f;
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    man->getMainQueue()->clear(false, false);
    man->addCommand(new AICMoveToEx(Vector3(100, 0, -400), true, 4.0f, 4.0f, true));
    LogCapture log;
    // The water begins at z = -150. He runs 50 units on dry ground in about 25 steps and wades the
    // next 50 at 10 a second in about 150, so the limit of 200 leaves little to spare.
    for (int i = 0; i < 200 && man->getPosition().z > -200.0f; ++i) steps(1);
    EXPECT_TRUE(man->hasFlag(UF_IN_WATER_NOW));
    EXPECT_FLOAT_EQ(man->getSpeed(), 10.0f);
    EXPECT_TRUE(log.contains("\"walk_water\"", "WARNING")) << "the test figure has no wading clip: it is said once";
}

TEST_F(SoldierMoves, TheMovePredictsWhereTheSoldierWillBe)
{
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    man->getMainQueue()->clear(false, false);
    auto* move = new AICMoveToEx(Vector3(400, 0, -100), true, 4.0f, 4.0f, true);
    man->addCommand(move);
    // Lets the move start and get its route before it is asked to predict.
    steps(3);
    Vector3 direction;
    const Vector3 at = man->getPosition();
    const Vector3 soon = move->predictPosition(1.0f, direction);
    EXPECT_NEAR(soon.x, at.x + 60.0f, 1.0f) << "a second at the run speed";
    EXPECT_NEAR(direction.x, 1.0f, 1e-3f);
    // 100 seconds at the run speed would be 6000 units; the prediction stops at the end of the
    // route instead of running past it.
    const Vector3 late = move->predictPosition(100.0f, direction);
    EXPECT_FLOAT_EQ(late.x, 400.0f) << "past the end: the last waypoint";
    Vector3 position;
    man->getPositionAndDirection(position, 1.0f, &direction);
    EXPECT_NEAR(position.x, soon.x, 1e-3f) << "the soldier answers with his move";
    std::string text;
    move->getFullType(text);
    EXPECT_EQ(text.rfind("AICMoveToExi: 0 : Points count: 1\n", 0), 0u) << text;
    // The route-drawing switch shows the rest of the route while the move runs, and takes it away again.
    {
        // The switch holds only inside this block. Its end does not remove the line at once; the
        // move does that on its next step, hence the step before the last check.
        unittest::CVarSet draw(CVar_Find("d_showSoldierRoutes"), "true");
        steps(1);
        EXPECT_TRUE(move->hasDebugLine());
    }
    steps(1);
    EXPECT_FALSE(move->hasDebugLine());
}

TEST_F(SoldierMoves, ALeaderKilledMidwayLeavesTheFollowersWithANewLeader)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 3, 30.0f);
    steps(2);
    TLTarget order = pointOrder({100, 0, -600});
    ASSERT_TRUE(squad->giveOrder(order));
    // Two seconds into a walk of 500 units, so the leader dies with most of the way still ahead.
    steps(60);
    TLBaseUnit* leader = squad->getLeader(false);
    ASSERT_NE(leader, nullptr);
    leader->kill(false);
    steps(400);
    TLBaseUnit* next = squad->getLeader(false);
    ASSERT_NE(next, nullptr);
    // A killed leader stays in memory, so the pointers can be compared; the test with a deleted
    // leader has to compare numbers.
    EXPECT_NE(next, leader);
    EXPECT_FALSE(next->isDead());
    for (int i = 0; i < 3; ++i)
        if (!man(squad, i)->isDead()) {
            // The living must have finished their moves, not be left running behind a leader who
            // is gone.
            EXPECT_FALSE(man(squad, i)->getMainQueue()->isExecuting("AICMoveToEx")) << i;
        }
}

TEST_F(SoldierMoves, ALeaderDeletedMidwayLeavesTheOthersToStopUnderANewLeaderAndTakeTheNextOrder)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 3, 30.0f);
    steps(2);
    TLTarget order = pointOrder({100, 0, -600});
    ASSERT_TRUE(squad->giveOrder(order));
    steps(60);
    TLBaseUnit* leader = squad->getLeader(false);
    ASSERT_NE(leader, nullptr);
    // Read before the removal, because the pointer must not be used once the unit is deleted.
    const uint32_t number = leader->getUnikalNumber();
    manager->removeUnit(leader, true);
    EXPECT_EQ(manager->getUnitById(number), nullptr);
    // With two men left, the indices 0 and 1 below name exactly those who remain.
    ASSERT_EQ(squad->getUnitCount(), 2);
    steps(400);
    TLBaseUnit* newLeader = squad->getLeader(false);
    ASSERT_NE(newLeader, nullptr);
    EXPECT_NE(newLeader->getUnikalNumber(), number);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(man(squad, i)->getMainQueue()->isExecuting("AICMoveToEx")) << i;
        EXPECT_LT(man(squad, i)->getPosition().z, -150.0f) << i << ": they were on their way";
    }
    // The squad's next order reaches both men that are left.
    TLTarget next = pointOrder({400, 0, -600});
    ASSERT_TRUE(squad->giveOrder(next));
    // A few steps are allowed for the order to become a move in each man's queue.
    steps(3);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(man(squad, i)->getMainQueue()->findCommandInTree("AICMoveToEx")) << i << " " << running(man(squad, i));
}

TEST_F(SoldierMoves, ACornerOfTheRouteCountsWithinThirtyABridgesEndWithinFiveAndTheLastPointWithinTwo)
{
    struct Case {
        const char* what;
        bool bridgeEnd;
        float reach;
    } cases[] = {{"a corner", false, 30.0f}, {"a bridge's end", true, 5.0f}};
    float z = -100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLManSquad* squad = men("riflemen", 0, {100, 0, z}, 1);
        TLManUnit* man = this->man(squad, 0);
        steps(2);
        const Vector3 corner(300, 0, z), goal(300, 0, z - 200.0f);
        routes.via = {corner};
        // The list outlives the first case, so it is emptied before each one.
        routes.bridgeEnds.clear();
        if (c.bridgeEnd) routes.bridgeEnds.push_back(corner);
        TLTarget order = pointOrder(goal);
        ASSERT_TRUE(squad->giveOrder(order));
        // His distance to the corner where the step that turned him for the goal began, and a step earlier.
        float start = -1.0f, earlier = -1.0f;
        // The large start values make the test fail, instead of passing by luck, if the route
        // index is already 1 on the first step.
        float last = 1.0e9f, beforeLast = 1.0e9f;
        for (int i = 0; i < 600; ++i) {
            steps(1);
            auto* move = dynamic_cast<AICMoveToEx*>(man->getMainQueue()->findCommandInTree("AICMoveToEx"));
            if (!move) break;
            // Taken once, on the first step that shows index 1. The distances are updated after
            // this check, so last still belongs to the beginning of this step. For a corner, steps
            // ending at 31, 29 and 27 with the turn seen on the third give earlier = 31 and start
            // = 29, on either side of 30.
            if (start < 0.0f && move->getRouteIndex() == 1) {
                start = last;
                earlier = beforeLast;
            }
            beforeLast = last;
            last = (man->getPosition() - corner).length();
        }
        ASSERT_GT(start, 0.0f) << "he made for the goal";
        EXPECT_LT(start, c.reach) << "inside its radius the corner is reached";
        EXPECT_GE(earlier, c.reach) << "and not before";
        EXPECT_LT((man->getPosition() - goal).length(), 2.0f) << "the last point counts within 2";
        // Each route spans 200 in z, so a shift of 400 keeps the second squad clear of the first.
        z -= 400.0f;
    }
}

TEST_F(SoldierMoves, AMoveToATrenchWithoutARouteStillWalksStraightToTheTrenchsPoint)
{
    // The same wall that gets a plain move refused; the trench named in the order is what changes
    // the outcome.
    routes.wallX = 200.0f;
    CBasicHouse trenchType;
    trenchType.kind = infantry::kTrenchKind;
    CHouse trench(&trenchType);
    const Vector3 point(350, 0, -100);
    trench.setPosition(point);
    TLManUnit* man = soldier("riflemen", 0, {100, 0, -100});
    man->getMainQueue()->clear(false, false);
    TLTarget order;
    order.setPoint(point);
    order.house = &trench;
    man->addCommand(new AICMoveToEx(order, true, 4.0f, 4.0f, true));
    steps(1);
    auto* move = dynamic_cast<AICMoveToEx*>(man->getMainQueue()->findCommandInTree("AICMoveToEx"));
    ASSERT_NE(move, nullptr) << "not refused";
    // A route of one point means he goes in a straight line, through the wall and not round it.
    EXPECT_EQ(move->getRoute(), std::vector<Vector3>{point}) << "the trench's point is the only waypoint";
    EXPECT_EQ(move->getTargetObject(), &trench);
    // walk() gives -1 if the limit runs out, so a result above zero means the move ended.
    ASSERT_GT(walk(man, 400), 0);
    EXPECT_LT((man->getPosition() - point).length(), 2.0f);
}
