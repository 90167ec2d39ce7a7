/** @file PlaneUnitTest.cpp The plane unit and squad: orders, idle planes, death and the support reserve; base, circling, scouting and support calls. */
#include "units/air/AirTestSupport.h"

using namespace airtest;
using namespace AIPlaneCommands;
using namespace planeflight;

namespace {

class PlaneUnitTest : public AirBattle {};

// Builds an order marked as the player's own. Without that flag executeOrder refuses the target,
// as the end of the next test shows.
TLTarget userOrder(unsigned flags)
{
    TLTarget t;
    t.setFlag(TGT_USER_ORDER | flags, true);
    return t;
}

TEST_F(PlaneUnitTest, OrdersBecomeTheCommandsTheyAskFor)
{
    // One plane takes all the orders in turn with no step between them, so each accepted order
    // must replace what the one before left in front. The soldier and the tank stand 3000 to
    // either side, so an order for the point (3000, 0, 0) finds the soldier there and becomes an
    // attack on him.
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 600, 0));
    TestUnit* soldier = unit(UnitType::soldier, Vector3(3000, 0, 0), 1);
    TestUnit* tank = unit(UnitType::tank, Vector3(-3000, 0, 0), 1);
    struct Case {
        const char* what;
        unsigned flags;
        TLBaseUnit* target;
        Vector3 point;
        const char* first;  ///< the command in front afterwards; null: the queue is empty
        bool accepted;
    } cases[] = {
        {"fall", 0x4, nullptr, Vector3::ZERO, "AICDeadFall", true},
        {"soldier", TGT_UNITS, soldier, Vector3::ZERO, "AICAttackSoldier", true},
        {"tank", TGT_UNITS, tank, Vector3::ZERO, "AICDiveBombingMoving", true},
        {"point with an enemy", TGT_POINT, nullptr, Vector3(3000, 0, 0), "AICAttackSoldier", true},
        {"point to circle", TGT_POINT | TGT_TYPE_FLAG_2000, nullptr, Vector3(3000, 0, 0), "AICFlyRollTo", true},
        {"no point", 0, nullptr, Vector3::ZERO, nullptr, false},
    };
    for (const Case& c : cases) {
        TLTarget t = userOrder(c.flags);
        if (c.target) t.addUnit(c.target);
        if (c.flags & TGT_POINT) t.setPoint(c.point);
        const bool accepted = p->executeOrder(t);
        EXPECT_EQ(accepted, c.accepted) << c.what;
        AbstractCommand* front = p->getMainQueue()->getCurrentCommand();
        if (c.first) {
            ASSERT_NE(front, nullptr) << c.what;
            EXPECT_STREQ(front->getType(), c.first) << c.what;
        } else {
            // The case before left commands in the queue, so an empty queue here means that a
            // player's order clears it even when it is then refused.
            EXPECT_EQ(front, nullptr) << c.what;
        }
    }
    // The circling order ends in a stay over the point; an order that is not the player's is refused.
    TLTarget circle = userOrder(TGT_POINT | TGT_TYPE_FLAG_2000);
    circle.setPoint(Vector3(3000, 0, 0));
    p->executeOrder(circle);
    // The circling order starts with a roll, so the stay is looked up anywhere in the queue and
    // not just in front.
    EXPECT_NE(p->getMainQueue()->findCommand("AICStayAtPlace"), nullptr);
    TLTarget script;
    script.setPoint(Vector3(10, 0, 10));
    EXPECT_FALSE(p->executeOrder(script));
    // An order refused for lack of the player's flag must leave the queue alone, unlike the
    // player's order without a point.
    EXPECT_NE(p->getMainQueue()->findCommand("AICStayAtPlace"), nullptr);
}

TEST_F(PlaneUnitTest, IdlePlaneGoesDownInBattleAndCirclesInDebugView)
{
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 600, 0));
    TLTarget t = userOrder(TGT_UNITS);
    t.addUnit(balloonAt(1, Vector3(100, 0, 100)));  // no attack fits a balloon
    // The order counts as accepted although it adds no command; that leaves the plane idle.
    EXPECT_TRUE(p->executeOrder(t));
    EXPECT_TRUE(p->getMainQueue()->isEmpty());
    steps(1, true);
    // One step with an empty queue is enough: the plane is marked dead and starts its fall. Code
    // that keeps a plane alive must therefore keep some command in its queue.
    EXPECT_TRUE(p->hasFlag(UF_DEAD));
    EXPECT_TRUE(p->getMainQueue()->isExecuting("AICDeadFall"));
}

TEST_F(PlaneUnitTest, PlanesHangStillWhileTheDeveloperSwitchIsOn)
{
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 600, 0));
    p->addCommand(new AICJustFlyDistance(1000.0f));
    CVarSet still(CVar_Find("d_planesAtPlace"), "true");
    steps(10, true);
    // Ten steps would otherwise carry the plane 100 along −z.
    EXPECT_EQ(p->getPosition(), Vector3(0, 600, 0));
}

TEST_F(PlaneUnitTest, ShotDownPlaneFallsCrashesAndIsRemoved)
{
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 400, 0));
    // A flight too long to finish, so the plane is busy when it is shot down and the fall has to
    // push a running command aside.
    p->addCommand(new AICJustFlyDistance(100000.0f));
    p->kill(false);
    EXPECT_TRUE(p->hasFlag(UF_DEAD));
    // The dead flag is set by kill itself, while the falling state is looked for after the next
    // step, when the fall command has run.
    steps(1, true);
    EXPECT_TRUE(p->isFalling());
    int n = 0;
    while (p->hasFlag(UF_VISIBLE) && n++ < 1000) steps(1, true);
    EXPECT_FALSE(p->hasFlag(UF_VISIBLE));
    EXPECT_LT(p->getPosition().y, -19.0f);  // no ground here: it fell below −20
    ASSERT_FALSE(weapons.shots.empty());
    EXPECT_EQ(weapons.shots.back().weapon, "TestExplosion");
    // The crash blast has no shooter, so no unit is named as the cause of its damage.
    EXPECT_EQ(weapons.shots.back().shooter, nullptr);
    // The delay is a setting in seconds, turned into steps at 30 a second with 5 to spare, so the
    // test follows the setting if it is changed.
    const int removalSteps = int(CVar_Find("ai_tlRemoveUnitTime")->getFloat() * 30.0f) + 5;
    for (int i = 0; i < removalSteps && !p->hasFlag(UF_REMOVED); ++i) steps(1, true);
    EXPECT_TRUE(p->hasFlag(UF_REMOVED));
}

TEST_F(PlaneUnitTest, LastPlaneOfASupportSquadLowersTheReserve)
{
    // Kind 0 is the bombers' reserve and kind 1 the one shared by scouts and fighters. A bomber
    // squad has two planes: the first loss leaves the reserve at 3, the second wipes out the squad
    // and makes it 2. The scout row starts at 0 and has to stay there, so the count does not go
    // negative.
    struct Case {
        const char* row;
        int kind;
        int before;
        int killed;
        int after;
    } cases[] = {{"bomber", 0, 3, 1, 3}, {"bomber", 0, 3, 2, 2}, {"scout", 1, 0, 1, 0}, {"fighter", 1, 2, 1, 1}};
    for (const Case& c : cases) {
        TLBaseSquad* squad = planes(c.row, 0, Vector3(0, 3000, 0));
        player(0)->reserve[c.kind] = c.before;
        for (int i = 0; i < c.killed; ++i) squad->getUnit(i)->kill(false);
        EXPECT_EQ(player(0)->reserve[c.kind], c.after) << c.row << " " << c.killed;
    }
}

TEST_F(PlaneUnitTest, PlaneSquadIsSelectableOnlyInTheEditorAndTakesItsTemplateSpeed)
{
    TLBaseSquad* squad = planes("fighter", 0, Vector3(0, 600, 0));
    EXPECT_FALSE(squad->canBeSelected());
    EXPECT_FLOAT_EQ(squad->getMaxSpeed(), 300.0f);
    // With this flag set, update must still report true, even though the squad skips its work.
    squad->setFlag(TLPlaneUnitEx::kSquadSkipUpdate | UF_ROOT_ONLY, true);
    EXPECT_TRUE(squad->update());
    EXPECT_EQ(airsupport::kindOf("air_bomber"), 0);
    EXPECT_EQ(airsupport::kindOf("air_fighter"), 1);
    // A name that is not known falls into kind 1, the same as fighters and scouts.
    EXPECT_EQ(airsupport::kindOf("zeppelin"), 1);
}

TEST_F(PlaneUnitTest, WaitingPlaneStaysParkedAndHiddenUntilCalled)
{
    TLBaseSquad* squad = planes("scout", 0, Vector3(0, 600, 0));
    auto* p = static_cast<TLPlaneUnitEx*>(squad->getUnit(0));
    airsupport::addSupportSquad(squad);
    steps(100, true);
    const float park = kParkCoordinate;
    // A waiting plane is kept at the same far coordinate on all three axes, and 100 steps must not
    // move it from there.
    EXPECT_EQ(p->getPosition(), Vector3(park, park, park));
    EXPECT_FALSE(p->hasFlag(UF_VISIBLE));
    // A plane with an empty queue would have gone down after one step, so waiting has to count as
    // a running command.
    EXPECT_FALSE(p->hasFlag(UF_DEAD));
    p->clearCommands(false);
    // Ending the wait must undo the hiding, whatever the reason it ends for; here the queue is
    // just cleared.
    EXPECT_TRUE(p->hasFlag(UF_VISIBLE));
}

TEST_F(PlaneUnitTest, CirclingKeepsNearItsCentreAndAboveTwoHundredFifty)
{
    // A fixed seed gives the same random numbers, and so the same circling, on every run.
    RandomTable::init(3);
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 260, 0));
    p->addCommand(new AICStayAtPlace());
    steps(1, true);
    EXPECT_TRUE(p->isStayingAtPlace());
    float lowest = 1.0e9f, farthest = 0.0f;
    // 3000 steps are 100 seconds, enough for the plane to stray far if the circling did not pull
    // it back.
    for (int i = 0; i < 3000; ++i) {
        steps(1, true);
        lowest = std::min(lowest, p->getPosition().y);
        farthest = std::max(farthest, (p->getPosition() - Vector3(0, 260, 0)).length());
    }
    // The plane starts at 260, just above the floor of 250. The bound of 239 allows for one step
    // of 10 beyond it.
    EXPECT_GT(lowest, 249.0f - 10.0f);
    EXPECT_LT(farthest, 2000.0f);
}

TEST_F(PlaneUnitTest, ScoutCallRevealsFogOverThePointAndReturnsToBase)
{
    TLBaseSquad* squad = planes("scout", 0, Vector3(0, 600, 0));
    auto* p = static_cast<TLPlaneUnitEx*>(squad->getUnit(0));
    airsupport::addSupportSquad(squad);
    // Lets the squad settle into its wait before the call has to take it out again.
    steps(2, true);
    const Vector3 point(0, 0, -6000);
    ASSERT_TRUE(airsupport::callSupport(squad, airsupport::kScout, point));
    EXPECT_TRUE(squad->hasFlag(TLPlaneUnitEx::kSquadCalled));
    EXPECT_TRUE(p->hasFlag(UF_VISIBLE));
    bool seen = false;
    int n = 0;
    // The wait on base comes back as the running command when the whole trip is over; the limit of
    // 6000 steps is 200 seconds.
    while (!p->getMainQueue()->isExecuting("AICWaitOnBase") && n++ < 6000) {
        steps(1, true);
        for (const AirHost::Reveal& r : air.reveals) {
            const float dx = r.point.x - point.x, dz = r.point.z - point.z;
            // A reveal counts if it belongs to player 0 and its circle, measured flat, covers the
            // point. Once true, seen stays true, as later reveals lie along the way home.
            seen = seen || (r.player == 0 && dx * dx + dz * dz < r.radius * r.radius);
        }
        // The host gathers reveals from each step, so the list is emptied to look at each one
        // once.
        air.reveals.clear();
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(p->getMainQueue()->isExecuting("AICWaitOnBase"));
    EXPECT_GT(n, 5 * 30);  // it circled for its "LifeTime" of 5 s first
    steps(2, true);
    EXPECT_FALSE(p->hasFlag(UF_VISIBLE));
}

TEST_F(PlaneUnitTest, SupportCallBringsBombersOverTheTarget)
{
    TLBaseSquad* squad = planes("bomber", 0, Vector3(0, 600, 0));
    airsupport::addSupportSquad(squad);
    steps(2, true);
    const Vector3 target(-1500, 0, -4000);
    ASSERT_TRUE(airsupport::callSupport(squad, airsupport::kBomber, target));
    // Both planes must be on the bombing command right after the call, with no step in between.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(squad->getUnit(i)->getMainQueue()->isExecuting("AICLevelBombing"));
    int n = 0;
    while (weapons.bombs().size() < 14 && n++ < 3000) steps(1, true);
    const std::vector<AirShot> bombs = weapons.bombs();
    ASSERT_EQ(bombs.size(), 14u);  // two planes, a stick of 7 each
    for (const AirShot& bomb : bombs) {
        // The landing place is worked out from the bomb's release for ground at height 0; the
        // bombs are not flown here.
        const Vector3 hit = landing(bomb, 0.0f);
        // A stick of seven is strung out along the flight path, so its bombs get twice the room
        // given to the first one.
        EXPECT_LT((hit - target).length(), 600.0f);
    }
    const Vector3 first = landing(bombs[0], 0.0f);
    EXPECT_LT((first - target).length(), 300.0f);  // released when the predicted fall comes within 240
    steps(1, true);
    // The lookup takes the return anywhere in the queue, as it need not be the running command
    // yet.
    EXPECT_TRUE(squad->getUnit(0)->getMainQueue()->findCommand("AICReturnToBase") != nullptr);
}

TEST_F(PlaneUnitTest, PatrolDiveBombsOneVehicleAtMost)
{
    RandomTable::init(11);
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 600, 0));
    // Two vehicles stand in reach of the patrol, so a count of 1 shows the limit at work and not a
    // lack of targets.
    unit(UnitType::tank, Vector3(200, 0, -300), 1);
    unit(UnitType::AAGun, Vector3(-200, 0, -300), 1);
    p->addCommand(new AICAirReinforcement(Vector3(0, 0, -300)));
    int most = 0;
    for (int i = 0; i < 4000; ++i) {
        steps(1, true);
        // The patrol is looked up afresh each step, as it leaves the queue when it ends and an old
        // pointer could not be used then.
        auto* patrol = dynamic_cast<AICAirReinforcement*>(p->getMainQueue()->findCommand("AICAirReinforcement"));
        if (!patrol) break;
        most = std::max(most, patrol->getDiveAttacks());
    }
    EXPECT_EQ(most, 1);
}

}  // namespace
