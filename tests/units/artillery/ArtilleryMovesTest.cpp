/** @file ArtilleryMovesTest.cpp The crew moving its gun: route legs, the stand-up and lie-down, short moves, no route. */
#include "units/artillery/ArtilleryTestSupport.h"

#include "engine/command/CommandSave.h"
#include "support/LogCapture.h"
#include "units/artillery/ArtilleryCVars.h"
#include "units/core/TLTarget.h"

#include <cstring>
#include <functional>

using namespace arttest;

namespace {

// Drives one gun's move through its whole life. A test puts the route into `routes.fixedRoute`,
// takes a gun from `readyGun`, hands `order` a goal and then advances time with `steps`. Results
// are read back from the gun's position and flags, its main queue, the manager's reserved places
// and the animations its mount recorded.
class GunMoves : public GunBattle {
protected:
    /// A computer player's gun (its moves need no player's order), set up and idle.
    TLArtilleryUnit* readyGun(const char* row, const Vector3& at)
    {
        TLArtilleryUnit* g = gun(row, 1, at);
        steps(10);
        // The set-up has already played animations on the mount. Clearing the record here makes
        // `moveAnimations` start with the order, so a test can compare the whole list.
        mountOf(*g)->played.clear();
        return g;
    }
    bool order(TLArtilleryUnit& g, const Vector3& to)
    {
        TLTarget t;
        t.setPoint(to);
        return g.executeOrder(t);
    }
    /// The animations the gun's parts were given since the last clear, without the idle ones.
    static std::vector<int> moveAnimations(const RecordingMount& mount)
    {
        std::vector<int> out;
        // Idle animations are dropped because they would stand between the move's own and break
        // the exact comparisons below.
        for (int kind : mount.played)
            if (kind != AnimationType::stay && kind != AnimationType::stay_start) out.push_back(kind);
        return out;
    }
};

TEST_F(GunMoves, TheCrewWalksTheGunAlongTheRouteAndSetsItDownAtTheEnd)
{
    const Vector3 start(100, 0, -100);
    // Three legs: 300 straight ahead, about 424 diagonally, 300 straight ahead again. The last
    // point equals the ordered goal, while the first two are corners the gun should only pass.
    routes.fixedRoute = {Vector3(100, 0, -400), Vector3(400, 0, -700), Vector3(400, 0, -1000)};
    TLArtilleryUnit* g = readyGun("fieldgun", start);
    ASSERT_TRUE(order(*g, Vector3(400, 0, -1000)));
    float nearest[2] = {1e9f, 1e9f};
    bool wasMoving = false;
    int stepsTaken = 0;
    // The `stepsTaken == 0` part lets the loop begin before the first step has started the
    // command. The bound of 4000 ends a move that never arrives, which the assertion after the
    // loop then reports.
    for (; stepsTaken < 4000 && (g->getMainQueue()->isExecuting("AICMoveToEx") || stepsTaken == 0); ++stepsTaken) {
        steps(1);
        // The gun does not stay at the corners, so its final position says nothing about them. The
        // closest approach is therefore kept step by step; 1e9 gives way to the first distance
        // measured.
        for (int i = 0; i < 2; ++i) nearest[i] = std::min(nearest[i], (g->getPosition() - routes.fixedRoute[size_t(i)]).length());
        if (g->hasFlag(TLArtilleryUnit::auMoving)) {
            wasMoving = true;
            EXPECT_TRUE(g->hasFlag(UF_ALIGN_INTERPOLATED));
        }
    }
    ASSERT_LT(stepsTaken, 4000);
    EXPECT_TRUE(wasMoving);
    EXPECT_LT(nearest[0], 25.0f);
    EXPECT_LT(nearest[1], 25.0f);
    EXPECT_LT((g->getPosition() - routes.fixedRoute[2]).length(), 5.0f + 1.0f);
    EXPECT_FALSE(g->hasFlag(TLArtilleryUnit::auMoving));
    EXPECT_FALSE(g->hasFlag(UF_ALIGN_INTERPOLATED));
    EXPECT_EQ(g->getSpeed(), 0.0f);
    EXPECT_TRUE(manager->getReservedPlaces().empty());
    // `walk` appears once although the route has three legs: passing a corner must not restart the
    // animation. Standing up comes first and setting the gun down last.
    EXPECT_EQ(moveAnimations(*mountOf(*g)),
              (std::vector<int>{AnimationType::stay_to_walk, AnimationType::walk, AnimationType::walk_to_stay,
                                AnimationType::stand_to_lie}));
}

TEST_F(GunMoves, WithMovesSwitchedOffTheOrderIsTakenButTheGunStays)
{
    unittest::CVarSet off(artillerycvars::d_noMoveArtillery, "true");
    routes.fixedRoute = {Vector3(100, 0, -600)};
    TLArtilleryUnit* g = readyGun("fieldgun", Vector3(100, 0, -100));
    EXPECT_TRUE(order(*g, Vector3(100, 0, -600)));
    // A true result only says that the order was taken. The hundred steps give a move the time to
    // show itself if one had been started after all.
    steps(100);
    EXPECT_NEAR((g->getPosition() - Vector3(100, 0, -100)).length(), 0.0f, 1e-3f);
    EXPECT_FALSE(g->getMainQueue()->isExecuting("AICMoveToEx"));
}

TEST_F(GunMoves, AShortMoveTurnsTheGunAndOnlyAMachineGunStopsThere)
{
    TLArtilleryUnit* field = readyGun("fieldgun", Vector3(100, 0, -100));
    TLArtilleryUnit* mg = readyGun("hmg", Vector3(3000, 0, -100));
    // Both guns look along −z and the goal lies 80 along +x, so a turn has to come first. What
    // follows the turn is where the two kinds of gun differ.
    ASSERT_TRUE(order(*field, field->getPosition() + Vector3(80, 0, 0)));
    ASSERT_TRUE(order(*mg, mg->getPosition() + Vector3(80, 0, 0)));
    // The move's own steps are read from the queue inside the current command, so the command must
    // have started first. One step does that without using the steps up.
    steps(1);
    const AbstractCmdQueue* fieldSteps = field->getMainQueue()->getCurrentCommand()->getQueue(false);
    const AbstractCmdQueue* mgSteps = mg->getMainQueue()->getCurrentCommand()->getQueue(false);
    ASSERT_TRUE(fieldSteps && mgSteps);
    const std::vector<std::string> fieldTypes = queued(*fieldSteps);
    EXPECT_EQ(fieldTypes.front(), "AICRotateAtPlace");
    EXPECT_NE(std::find(fieldTypes.begin(), fieldTypes.end(), "CommandBlockOR"), fieldTypes.end());
    EXPECT_EQ(queued(*mgSteps), (std::vector<std::string>{"AICRotateAtPlace"}));

    // A machine gun already moving just lies down where it is.
    mg->clearAllQueues(true);
    // The flag is set by hand to put the gun in the moving state without walking a route. The
    // queues are emptied before it, so that the next order's command is the current one.
    mg->setGunFlag(TLArtilleryUnit::auMoving, true);
    ASSERT_TRUE(order(*mg, mg->getPosition() + Vector3(80, 0, 0)));
    steps(1);
    const AbstractCmdQueue* stopping = mg->getMainQueue()->getCurrentCommand()->getQueue(false);
    ASSERT_NE(stopping, nullptr);
    EXPECT_EQ(queuedAnimations(*stopping), (std::vector<int>{AnimationType::stand_to_lie}));
    for (int i = 0; i < 20; ++i) steps(1);
    EXPECT_FALSE(mg->hasFlag(TLArtilleryUnit::auMoving));
}

TEST_F(GunMoves, WithoutARouteTheCrewStandsUpAndLiesDownAgainWhereItIs)
{
    routes.fixedRoute.clear();
    const Vector3 start(100, 0, -100);
    TLArtilleryUnit* g = readyGun("fieldgun", start);
    ASSERT_TRUE(order(*g, Vector3(100, 0, -900)));
    // The first pass runs unconditionally, as the move starts only with a step. After that the
    // loop ends as soon as the move does, or after 100 steps.
    for (int i = 0; i < 100 && (i == 0 || g->getMainQueue()->isExecuting("AICMoveToEx")); ++i) steps(1);
    EXPECT_FALSE(g->getMainQueue()->isExecuting("AICMoveToEx"));
    EXPECT_NEAR((g->getPosition() - start).length(), 0.0f, 1e-3f);
    // One search, not one per step: a failed search ends the move instead of being repeated.
    EXPECT_EQ(routes.searches, 1);
    const std::vector<int> played = moveAnimations(*mountOf(*g));
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played.front(), AnimationType::stay_to_walk);
    EXPECT_EQ(played.back(), AnimationType::stand_to_lie);
    EXPECT_TRUE(manager->getReservedPlaces().empty());
}

TEST_F(GunMoves, AHowitzerRefusesToBeMoved)
{
    routes.fixedRoute = {Vector3(100, 0, -600)};
    TLArtilleryUnit* h = readyGun("howitzer", Vector3(100, 0, -100));
    EXPECT_FALSE(order(*h, Vector3(100, 0, -600)));
    h->clearAllQueues(true);
    // The order handler has refused the move, so the command is now queued directly, past that
    // handler. The command has to hold the howitzer back by itself, and with zero searches it does
    // so before asking for a route.
    h->addCommand(new AIArtilleryCommands::AICMoveToEx(Vector3(100, 0, -600), 5.0f, false));
    steps(30);
    EXPECT_NEAR(h->getPosition().z, -100.0f, 1e-3f);
    EXPECT_EQ(routes.searches, 0);
}

TEST_F(GunMoves, AMoveEndedEarlyStopsTheGunAndFreesItsPlace)
{
    routes.fixedRoute = {Vector3(100, 0, -1100)};
    TLArtilleryUnit* g = readyGun("fieldgun", Vector3(100, 0, -100));
    ASSERT_TRUE(order(*g, Vector3(100, 0, -1100)));
    // The crew has to stand up before the gun rolls, so the speed stays zero for some steps.
    // Ending the move earlier would not test a gun in motion.
    for (int i = 0; i < 40 && g->getSpeed() == 0.0f; ++i) steps(1);
    EXPECT_GT(g->getSpeed(), 0.0f);
    EXPECT_FALSE(manager->getReservedPlaces().empty());
    // A new order replaces the move.
    TLTarget elsewhere;
    elsewhere.setPoint(Vector3(600, 0, -100));
    // No step runs between this order and the checks. Speed, flag and reserved place must thus be
    // reset while the old move is being replaced, not by a later update.
    ASSERT_TRUE(g->executeOrder(elsewhere));
    EXPECT_EQ(g->getSpeed(), 0.0f);
    EXPECT_FALSE(g->hasFlag(UF_ALIGN_INTERPOLATED));
    ASSERT_EQ(manager->getReservedPlaces().size(), 0u);
}

}  // namespace

// A move saved on the way comes back under its own key with its goal, and the gun goes on to it from where it stands.
TEST_F(GunMoves, ASavedMoveGoesOnToItsGoalWhenLoaded)
{
    const Vector3 goal(400, 0, -1000);
    // `within` is the arrival distance plus one unit of slack, 5 + 1 and 25 + 1. `give` starts the
    // move in the way its command needs: the first through an order, the second by queuing the
    // command itself.
    struct Case {
        const char* key;
        float within;
        std::function<void(TLArtilleryUnit&)> give;
    } cases[] = {{"AIArtilleryCommands::AICMoveToEx", 6.0f,
                  [&](TLArtilleryUnit& g) {
                      TLTarget t;
                      t.setPoint(goal);
                      ASSERT_TRUE(g.executeOrder(t));
                  }},
                 {"AIArtilleryCommands::AICMoveTo", 26.0f,
                  [&](TLArtilleryUnit& g) {
                      g.getMainQueue()->clear(false, false);
                      g.addCommand(new AIArtilleryCommands::AICMoveTo(goal, 25.0f));
                  }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        routes.fixedRoute = {Vector3(100, 0, -400), goal};
        TLArtilleryUnit* g = readyGun("fieldgun", Vector3(100, 0, -100));
        c.give(*g);
        // Skips to the bare type name: the first colon is found and both are stepped over, so
        // "AIArtilleryCommands::AICMoveTo" gives "AICMoveTo". A key without a colon would break
        // this.
        const char* type = std::strchr(c.key, ':') + 2;
        // 50 units from the start is still on the first leg, which is 300 long, so the save is
        // taken with most of the route ahead.
        for (int i = 0; i < 400 && (g->getPosition() - Vector3(100, 0, -100)).length() < 50.0f; ++i) steps(1);
        ASSERT_GE((g->getPosition() - Vector3(100, 0, -100)).length(), 50.0f) << "saved on the way";
        const auto* before = dynamic_cast<const AICommand*>(g->getMainQueue()->findCommandInTree(type, false));
        ASSERT_NE(before, nullptr);
        EXPECT_STREQ(before->getSavedType(), c.key);
        AttrHolder saved = AttrHolder::createObject("MainQueue");
        g->getMainQueue()->save(saved);
        // The queue is emptied after saving, so that only the loaded tree can bring the gun to its
        // goal.
        g->getMainQueue()->clear(false, false);
        LogCapture log;
        ASSERT_TRUE(LoadCommandTree(saved, *g->getMainQueue())) << log.text();
        ASSERT_TRUE(g->getMainQueue()->findCommandInTree(type, false));
        int stepsTaken = 0;
        for (; stepsTaken < 4000 && g->getMainQueue()->findCommandInTree(type, false); ++stepsTaken) steps(1);
        EXPECT_LT(stepsTaken, 4000);
        EXPECT_LT((g->getPosition() - goal).length(), c.within);
        EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
        // The next case builds another gun at the same starting point, so this one is left without
        // commands.
        g->clearAllQueues(true);
    }
}
