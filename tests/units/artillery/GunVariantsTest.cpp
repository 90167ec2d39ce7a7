/** @file GunVariantsTest.cpp How the field gun, howitzer, mortar and heavy machine gun differ; the artillery squad. */
#include "units/artillery/GunVariants.h"

#include "units/artillery/ArtilleryTestSupport.h"
#include "units/core/TLTarget.h"

using namespace arttest;

namespace {

// Builds on GunBattle with level ground, a wall body and helpers that fix the geometry: guns fire
// along negative z, so the wall and target of one gun share its x.
class GunKinds : public GunBattle {
protected:
    void SetUp() override
    {
        // The base set-up and addPhysics come first, because the wall can only be loaded into an
        // existing physics manager.
        GunBattle::SetUp();
        addPhysics(&flat);
        // The box is thin along z and wide along x. Placed without rotation, it therefore stands
        // square across a shot along negative z.
        const std::string wall = GamePhysicsTest::bodyXml(
            "Wall", "<boolean name=\"Static\" value=\"true\" /><integer name=\"CollisionGroupID\" value=\"15\" />",
            GamePhysicsTest::shapeXml("0", "Box", "<fvector name=\"Size\" value=\"8, 8, 1\" /><fvector name=\"Translate\" value=\"0, 2, 0\" />"));
        ASSERT_TRUE(physics->loadPhysicBytes("wall", wall.data(), wall.size()));
    }
    /// A computer player's gun of the row, set up, idle, at x.
    TLArtilleryUnit* readyGun(const char* row, float x)
    {
        // The gun goes to player 1. The 20 steps let its set-up run out, and clearing the queues
        // afterwards keeps idle commands from mixing with what a test queues. Tests that look at
        // the set-up itself must call gun directly instead.
        TLArtilleryUnit* g = gun(row, 1, Vector3(x, 0, -100));
        steps(20);
        g->clearAllQueues(true);
        return g;
    }
    /// A wall with an owner `distance` ahead of the gun, across its line of fire.
    void wallAhead(const TLArtilleryUnit& g, float distance)
    {
        // Same x as the gun and `distance` along negative z, so it stands between the gun and any
        // target that attack places further away.
        const Vector3 at = g.getPosition() + Vector3(0, 0, -distance);
        Physics::PhysicObject* body = physics->createPhysicObject("wall\\Wall", "", at, Matrix3::identity(), 0);
        ASSERT_NE(body, nullptr);
        body->setOwner(&wallOwner, Physics::OwnerHouse);
        settle();
    }
    // A user's order to attack a ground point straight ahead of the gun. It only builds the
    // target; whether the gun takes it is the answer of executeOrder.
    static TLTarget attack(const TLArtilleryUnit& g, float distance)
    {
        TLTarget t;
        t.setPoint(g.getPosition() + Vector3(0, 0, -distance));
        t.setFlag(TGT_ATTACK_POINT | TGT_USER_ORDER, true);
        return t;
    }

    /// Flat ground 8192 wide and deep: every gun of the tables stands on it.
    struct Flat : Physics::HeightsProvider {
        // 32 chunks of 256 make the 8192. The longest table test puts its last gun at x = 6500, so
        // more rows there must keep within this width.
        int chunkCountX() const override { return 32; }
        int chunkCountY() const override { return 32; }
        int chunkSizeX() const override { return 256; }
        int chunkSizeY() const override { return 256; }
        float getHeight(float, float) const override { return 0.0f; }
    } flat;
    // Only its address is used, as the owner pointer of the wall's body.
    int wallOwner = 0;
};

// The expected answers for one kind of gun. The same four rows serve all three loops of the test,
// each with freshly made guns.
struct KindRow {
    const char* row;
    // The exact value of the three kind bits together; 0 means that none of them is set, as for
    // the field gun.
    unsigned kindFlag;
    bool moves;            ///< a move order is taken
    bool attacksStanding;  ///< an attack order is taken while the crew stands
    bool fullRange;        ///< the attack range is FireRange itself, not the squad's view
    bool lineOfFire;       ///< a wall in the line of fire refuses the attack
    bool stanceFollows;    ///< setCrewStance changes the gun's stance
    bool firesOnRounds;    ///< it fires without shells while the squad has rounds
};

TEST_F(GunKinds, TheKindsDifferAsTheirTableSays)
{
    const KindRow kinds[] = {
        {"fieldgun", 0, true, true, false, true, false, false},
        {"howitzer", TLArtilleryUnit::auHowitzer, false, true, false, false, false, false},
        {"mortar", TLArtilleryUnit::auMortar, true, true, true, false, false, false},
        {"hmg", TLArtilleryUnit::auMachineGun, true, false, false, true, true, true},
    };
    // Grows by 500 for each gun and is not reset between the loops, so no gun stands where an
    // earlier one or its wall stood.
    float x = 0.0f;
    for (const KindRow& k : kinds) {
        SCOPED_TRACE(k.row);
        x += 500.0f;
        TLArtilleryUnit* g = readyGun(k.row, x);
        ASSERT_NE(g, nullptr);
        // Masking with all three bits also catches a gun that carries a second kind's flag beside
        // its own.
        const unsigned kindBits = TLArtilleryUnit::auHowitzer | TLArtilleryUnit::auMortar | TLArtilleryUnit::auMachineGun;
        EXPECT_EQ(g->flags & kindBits, k.kindFlag);

        TLTarget move;
        move.setPoint(g->getPosition() + Vector3(0, 0, -300));
        EXPECT_EQ(g->executeOrder(move), k.moves);
        // An accepted order leaves commands behind; they are cleared so that the next order is
        // judged on its own.
        g->clearAllQueues(true);

        // The stance is set directly, without animations. Of the four kinds only the machine gun
        // refuses the attack here.
        g->setUnitStateValue(UnitState::STAND);
        TLTarget standing = attack(*g, 300.0f);
        EXPECT_EQ(g->executeOrder(standing), k.attacksStanding);
        g->clearAllQueues(true);

        // A radius of 750 at 0.3 means 2500 at full view. The mortar still answers 2000 under the
        // reduced view, while the others come down to 750. The factor is put back afterwards so
        // that it cannot affect the checks that follow.
        g->getSquad()->setViewFactor(0.3f);  // a view radius of 750
        EXPECT_FLOAT_EQ(g->getFireRange(), k.fullRange ? 2000.0f : 750.0f);
        g->getSquad()->setViewFactor(1.0f);

        // The gun was left standing above, so reading TRENCH here can only come from this call.
        // Comparing with the row also fails if a kind that should ignore the call follows it.
        g->setCrewStance(UnitState::TRENCH);
        EXPECT_EQ(g->getUnitState() == UnitState::TRENCH, k.stanceFollows);
        manager->deleteSquad(g->getSquad());  // the next case steps its own gun only
    }
    // Lines of fire: a wall 50 ahead, closer than the minimum range.
    x += 500.0f;
    for (const KindRow& k : kinds) {
        SCOPED_TRACE(k.row);
        x += 500.0f;
        TLArtilleryUnit* g = readyGun(k.row, x);
        // Lying, because a standing machine gun refuses any attack; a refusal below is then down
        // to the wall.
        g->setUnitStateValue(UnitState::LYING);
        wallAhead(*g, 50.0f);
        // The target is 600 ahead and the wall 50, so the wall is in between. The field gun and
        // machine gun refuse, while the howitzer and mortar accept.
        TLTarget through = attack(*g, 600.0f);
        EXPECT_EQ(g->executeOrder(through), !k.lineOfFire);
        manager->deleteSquad(g->getSquad());
    }
    // Ammunition: no shells left, rounds in plenty.
    for (const KindRow& k : kinds) {
        SCOPED_TRACE(k.row);
        x += 500.0f;
        TLArtilleryUnit* g = readyGun(k.row, x);
        g->setUnitStateValue(UnitState::LYING);
        g->getSquad()->setShells(0);
        g->getSquad()->setRounds(100);
        TLTarget t = attack(*g, 600.0f);
        // Every kind accepts the order even with no shells. The difference shows only in whether
        // the mount then plays its shoot animation.
        ASSERT_TRUE(g->executeOrder(t));
        steps(8);
        bool shot = false;
        for (int kind : mountOf(*g)->played) shot = shot || kind == AnimationType::shoot;
        EXPECT_EQ(shot, k.firesOnRounds);
        manager->deleteSquad(g->getSquad());
    }
}

// The machine gun has two rows, since a lying mount leaves out the animations between standing and
// walking.
struct MoveAnimationsRow {
    const char* row;
    bool lyingMount;
    std::vector<int> animations;  ///< what a lying gun plays for a move without a route, in order
};

TEST_F(GunKinds, TheCrewStandsUpAndLiesDownAroundAMoveByKind)
{
    const MoveAnimationsRow rows[] = {
        {"fieldgun", false,
         {AnimationType::lie_to_stand, AnimationType::stay_to_walk, AnimationType::walk, AnimationType::walk_to_stay,
          AnimationType::stand_to_lie}},
        {"mortar", false, {AnimationType::stay_to_walk, AnimationType::walk, AnimationType::walk_to_stay}},
        {"hmg", false,
         {AnimationType::lie_to_stand, AnimationType::stay_to_walk, AnimationType::walk, AnimationType::walk_to_stay,
          AnimationType::stand_to_lie}},
        {"hmg", true, {AnimationType::lie_to_stand, AnimationType::walk, AnimationType::stand_to_lie}},
    };
    float x = 0.0f;
    for (const MoveAnimationsRow& r : rows) {
        SCOPED_TRACE(std::string(r.row) + (r.lyingMount ? " lying mount" : ""));
        // Set on every pass, also to empty, and written before readyGun creates the gun, so that
        // one row's setting does not carry over to the next.
        extraGunXml = r.lyingMount ? "<boolean name=\"LyingMount\" value=\"true\" />" : "";
        rewriteGun(r.row);
        x += 500.0f;
        TLArtilleryUnit* g = readyGun(r.row, x);
        EXPECT_EQ(g->isLyingMachineGun(), r.lyingMount);
        g->setUnitStateValue(UnitState::LYING);
        // Forgets what the mount played during set-up, so that the list holds the move alone.
        mountOf(*g)->played.clear();
        TLTarget move;
        move.setPoint(g->getPosition() + Vector3(0, 0, -600));
        ASSERT_TRUE(g->executeOrder(move));
        // The first step is taken unconditionally, as the move command need not be executing
        // before it. After that the loop ends with the command, or after 80 steps if it never
        // finishes.
        for (int i = 0; i < 80 && (i == 0 || g->getMainQueue()->isExecuting("AICMoveToEx")); ++i) steps(1);
        std::vector<int> played;
        for (int kind : mountOf(*g)->played)
            if (kind != AnimationType::stay && kind != AnimationType::stay_start) played.push_back(kind);
        // Idle animations were filtered out above because their number depends on timing. The
        // order of the rest must match exactly.
        EXPECT_EQ(played, r.animations);
        manager->deleteSquad(g->getSquad());
    }
}

TEST_F(GunKinds, AHowitzerIsReadyOnlyOnceItsSetUpHasRun)
{
    // Made with gun and not readyGun, whose 20 steps would already have finished the set-up.
    TLArtilleryUnit* h = gun("howitzer", 1, Vector3(100, 0, -100));
    EXPECT_TRUE(h->hasFlag(TLArtilleryUnit::auPreparing));
    ASSERT_EQ(queuedAnimations(*h->getMainQueue()), (std::vector<int>{AnimationType::transportation_in}));
    const auto* setUp = dynamic_cast<const AICPlayAnimationKF*>(h->getMainQueue()->getCurrentCommand());
    EXPECT_EQ(setUp->getStopFrame(), 1);
    TLTarget t = attack(*h, 600.0f);
    // Refused while auPreparing is set. The same target is accepted three steps later, so the flag
    // and not the range or the ammunition made the difference.
    EXPECT_FALSE(h->executeOrder(t));
    steps(3);
    EXPECT_FALSE(h->hasFlag(TLArtilleryUnit::auPreparing));
    EXPECT_TRUE(h->executeOrder(t));
}

TEST_F(GunKinds, AMachineGunSetsUpLyingAndCountsAsBusyMeanwhile)
{
    TLArtilleryUnit* mg = gun("hmg", 1, Vector3(100, 0, -100));
    EXPECT_TRUE(mg->hasFlag(UF_USER_TARGET));
    EXPECT_EQ(queuedAnimations(*mg->getMainQueue()), (std::vector<int>{AnimationType::put_down, AnimationType::stand_to_lie}));
    // Leaves as soon as the flag drops, within 30 steps at most; the check after it tells a
    // finished set-up from a timeout.
    for (int i = 0; i < 30 && mg->hasFlag(UF_USER_TARGET); ++i) steps(1);
    EXPECT_FALSE(mg->hasFlag(UF_USER_TARGET));
    EXPECT_EQ(mg->getUnitState(), UnitState::LYING);
    // The sub-units include parts that are not crewmen, so the cast picks out the men.
    for (TLBaseUnit* part : mg->getSubUnits())
        if (auto* man = dynamic_cast<Crewman*>(part)) {
            EXPECT_EQ(man->getUnitState(), UnitState::LYING);
        }

    // Stopped while the crew stands and moves it: they lie down.
    mg->setCrewStance(UnitState::STAND);
    // The stance, the flag and a pending delay are put in place by hand to imitate a move under
    // way. Stopping must clear the flag and queue the lying down.
    mg->setGunFlag(TLArtilleryUnit::auMoving, true);
    mg->addCommand(new AICFrameDelay(100));
    mg->stop();
    EXPECT_FALSE(mg->hasFlag(TLArtilleryUnit::auMoving));
    EXPECT_EQ(queuedAnimations(*mg->getMainQueue()), (std::vector<int>{AnimationType::stand_to_lie}));
    steps(10);
    EXPECT_EQ(mg->getUnitState(), UnitState::LYING);
}

// What the machine gun queues before a turn and for deploying again, with an ordinary and a lying
// mount.
struct TurnRow {
    bool lyingMount;
    std::vector<int> beforeTurn;
    std::vector<int> deploy;
};

TEST_F(GunKinds, AMachineGunWorkedLyingTurnsWithoutStandingUp)
{
    const TurnRow rows[] = {
        {false,
         {AnimationType::stay_end, AnimationType::lie_to_stand, AnimationType::put_up},
         {AnimationType::put_down, AnimationType::stand_to_lie, AnimationType::stay_start}},
        {true, {AnimationType::rotate_start}, {AnimationType::rotate_end}},
    };
    float x = 0.0f;
    for (const TurnRow& r : rows) {
        extraGunXml = r.lyingMount ? "<boolean name=\"LyingMount\" value=\"true\" />" : "";
        rewriteGun("hmg");
        x += 500.0f;
        TLArtilleryUnit* mg = readyGun("hmg", x);
        // The point lies along x while the gun's line of fire is along negative z, a quarter turn.
        // No step follows, so the queue is read just as the call left it.
        mg->rotateToPoint(mg->getPosition() + Vector3(300, 0, 0), nullptr);
        EXPECT_EQ(queuedAnimations(*mg->getMainQueue()), r.beforeTurn);
        EXPECT_EQ(queued(*mg->getMainQueue()).back(), "AICRotateAtPlace");
        // A queue of the test's own, bound to the gun by hand, receives the deploy animations
        // apart from those already in the main queue.
        AbstractCmdQueue deploy;
        deploy.object = mg;
        mg->addDeployAnimations(&deploy);
        EXPECT_EQ(queuedAnimations(deploy), r.deploy);
    }
}

TEST_F(GunKinds, AnArtillerySquadIsSelectableOnlyWhileItsFirstGunHasACrew)
{
    auto* squad = dynamic_cast<TLArtillerySquad*>(manager->createSquad("battery", 0, false));
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->getUnitCount(), 4);
    EXPECT_EQ(squad->getAmmoDamageType(), AmmoDamageType::Frag);
    squad->setAmmoDamageType(AmmoDamageType::ArmourPiersing);
    EXPECT_EQ(squad->getAmmoDamageType(), AmmoDamageType::ArmourPiersing);
    EXPECT_TRUE(squad->canBeSelected());
    EXPECT_TRUE(squad->canAutoAttack());
    auto* first = static_cast<TLArtilleryUnit*>(squad->getUnit(0));
    // Takes the crew from the first gun only; the other three keep theirs.
    first->detachCrewToSquad(nullptr, true);
    // The later guns are crewed, but the first one decides.
    EXPECT_TRUE(static_cast<TLArtilleryUnit*>(squad->getUnit(1))->hasCrew());
    EXPECT_FALSE(squad->canBeSelected());
    // The answer is checked before each gun is flagged. On the last pass three of the four carry
    // auDie and the squad may still attack; only the fourth flag turns it to false. An empty squad
    // answers false as well.
    for (int i = 0; i < squad->getUnitCount(); ++i) {
        EXPECT_TRUE(squad->canAutoAttack());
        static_cast<TLArtilleryUnit*>(squad->getUnit(i))->setGunFlag(TLArtilleryUnit::auDie, true);
    }
    EXPECT_FALSE(squad->canAutoAttack());
    TLArtillerySquad empty;
    EXPECT_FALSE(empty.canAutoAttack());
}

TEST_F(GunKinds, TheAmmunitionBoxOfALyingMachineGunSitsOutTheIdleAndTheTurns)
{
    extraGunXml = "<boolean name=\"LyingMount\" value=\"true\" />";
    rewriteGun("hmg");
    TLArtilleryUnit* mg = readyGun("hmg", 100.0f);
    mg->setUnitStateValue(UnitState::LYING);
    // The box is not attached to the gun; takesPart is given both, together with the animation
    // kind.
    TestUnit box(UnitType::Cannon);
    box.setName("Gun_DPort_AmmoBox");
    for (int kind : {AnimationType::stay, AnimationType::rotate_start, AnimationType::rotate_end})
        EXPECT_FALSE(AICPlayAnimationKF::takesPart(box, *mg, kind)) << kind;
    EXPECT_TRUE(AICPlayAnimationKF::takesPart(box, *mg, AnimationType::shoot));
    // With the same gun standing, the box joins the idle animation again, so the exclusion depends
    // on the stance as well as on the animation.
    mg->setUnitStateValue(UnitState::STAND);
    EXPECT_TRUE(AICPlayAnimationKF::takesPart(box, *mg, AnimationType::stay));
}

}  // namespace
