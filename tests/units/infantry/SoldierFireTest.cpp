/** @file SoldierFireTest.cpp The soldier's fire: clips and bursts, the machine gun's rate, flames, close combat and the attack. */
#include "units/infantry/commands/SoldierCombat.h"

#include "units/infantry/InfantryTestSupport.h"

using namespace infantrytest;
using namespace AISoldierCommands;

namespace {

// Shared ground for the fire tests. A test puts one command on a soldier's queue or gives his
// squad a target, advances the world with steps(), then reads shotLog, where shots and steps run
// in parallel: entry i of steps is the step in which shot i was fired.
class SoldierFire : public Infantry {
protected:
    void SetUp() override
    {
        Infantry::SetUp();
        // No squad looks for enemies by itself: each test gives its orders.
        for (auto& player : host.players) player->warAI = false;
    }
    /// A shooter of the row at (100, 0, −100) facing a target of player 1 `distance` ahead along −z.
    std::pair<TLManUnit*, TLManUnit*> duel(const std::string& row, float distance)
    {
        TLManUnit* shooter = soldier(row, 0, {100, 0, -100});
        TLManUnit* target = soldier("riflemen", 1, {100, 0, -100 - distance});
        // Emptied so that the command the test adds is the only one the shooter works on. The
        // target's queue is left alone; a test that needs him idle clears it itself.
        shooter->getMainQueue()->clear(false, false);
        // The target has to outlive a whole clip, or the shot counts would depend on when he dies.
        // A test that wants him killed switches this off again.
        target->setGodMode(true);
        return {shooter, target};
    }
    // Advances one step at a time and returns the number of the step after which the command was
    // gone from the queue's tree, so a command that ends at once gives 1.
    int stepsWhile(TLBaseUnit* unit, const char* command, int limit)
    {
        for (int i = 1; i <= limit; ++i) {
            steps(1);
            if (!unit->getMainQueue()->findCommandInTree(command)) return i;
        }
        // Still running after `limit` steps. Callers assert a result above 0, so a command that
        // never ends fails the test instead of hanging it.
        return -1;
    }
};

}  // namespace

TEST_F(SoldierFire, ARifleClipOfNGivesNShotsEachAfterItsShootAnimationAndAPause)
{
    auto [shooter, target] = duel("riflemen", 200);
    shooter->addCommand(new AICFire(target, -1));
    const int taken = stepsWhile(shooter, "AICFire", 400);
    ASSERT_GT(taken, 0);
    ASSERT_EQ(shotLog.shots.size(), 5u) << "the free first shot included";
    for (const UnitShotRequest& s : shotLog.shots) {
        EXPECT_EQ(s.targetUnit, target);
        EXPECT_FLOAT_EQ(s.precision, 0.5f) << "the shooter's Precision";
        EXPECT_FLOAT_EQ(s.spread.x, 20.0f);
        EXPECT_FLOAT_EQ(s.target.z, target->getPosition().z);
    }
    // Each shot waits for its 6-frame shoot animation and a pause of 6 to 9 frames.
    for (size_t i = 1; i < shotLog.steps.size(); ++i) {
        EXPECT_GE(shotLog.steps[i] - shotLog.steps[i - 1], 12u) << i;
        // The longest regular gap is 6 + 9 = 15 steps; the bound leaves two more for passing from
        // one command to the next.
        EXPECT_LE(shotLog.steps[i] - shotLog.steps[i - 1], 17u) << i;
    }
    EXPECT_EQ(shooter->getRoundsInClip(), 0);
    EXPECT_EQ(shooter->getSquad()->getRoundsCount(), 195) << "the clip came out of the squad's pool";
}

TEST_F(SoldierFire, AMachineGunFiresEveryTenthOfASecondInBurstsAndOneShortOfItsClip)
{
    auto [shooter, target] = duel("gunners", 200);
    shooter->addCommand(new AICFire(target, -1));
    ASSERT_GT(stepsWhile(shooter, "AICFire", 600), 0);
    ASSERT_EQ(shotLog.shots.size(), 29u) << "a clip of 30: the round counted last is dropped with the command";
    int pauses = 0;
    for (size_t i = 1; i < shotLog.steps.size(); ++i) {
        const unsigned gap = shotLog.steps[i] - shotLog.steps[i - 1];
        // Shots count from 0, so the first burst is shots 0 to 8 and the later ones are 9 to 18
        // and 19 to 28. The long gaps therefore lie before shots 9 and 19.
        if (i % 10 == 9) {
            // The pause pushed in front of the burst's first shot: 6 to 9 frames, then the shot.
            EXPECT_GE(gap, 7u) << i;
            EXPECT_LE(gap, 10u) << i;
            ++pauses;
        } else {
            // 600 rounds a minute is one every 0.1 s, which is 3 steps at 30 steps a second.
            EXPECT_EQ(gap, 3u) << "ROF 600 at 30 steps a second, shot " << i;
        }
    }
    // With 29 shots i ends at 28, so only 9 and 19 meet the condition above.
    EXPECT_EQ(pauses, 2);
}

TEST_F(SoldierFire, WithoutWeaponParametersTheShotIsAnErrorAndTheFireEnds)
{
    // Taken out before the man is created, so he has no rifle parameters from the start.
    weapons.erase("rifle");
    TLManSquad* squad = dynamic_cast<TLManSquad*>(manager->createSquad("riflemen", 0, true));
    ASSERT_NE(squad, nullptr);
    TLBaseUnit* man = manager->createUnit("riflemen", 0);
    squad->addUnit(man);
    man->setPosition({100, 0, -100});
    TLManUnit* target = soldier("gunners", 1, {100, 0, -300});
    man->getMainQueue()->clear(false, false);
    LogCapture log;
    man->addCommand(new AICFire(target, -1));
    steps(3);
    EXPECT_TRUE(log.contains("gPars == NULL in AISoldierCommands::AICOneShot::update", "ERROR"));
    EXPECT_FALSE(man->getMainQueue()->findCommandInTree("AICFire"));
    EXPECT_TRUE(shotLog.shots.empty());
}

TEST_F(SoldierFire, AFlameBurnsTheTargetAndWhatStandsInItsConeButNotBeside)
{
    TLManUnit* flamer = soldier("flamers", 0, {100, 0, -100});
    flamer->getMainQueue()->clear(false, false);
    flamer->setRotation(Quaternion::IDENTITY);  // facing −z
    TLManUnit* target = soldier("riflemen", 1, {100, 0, -250});
    const float r = 150.0f;
    // A point at distance r from the flamer, `degrees` off his facing, positive towards +x. For
    // 9.5 degrees that is about (124.8, 0, −247.9). All stand as far off as the target, so only
    // the angle and the side tell them apart.
    auto at = [&](float degrees) {
        const float a = degrees * 0.017453292f;
        return Vector3(100 + r * std::sin(a), 0, -100 - r * std::cos(a));
    };
    // 9.5 and 10.5 degrees enclose a cone limit of 10 degrees on either side of the facing.
    TLManUnit* inCone = soldier("riflemen", 1, at(9.5f));
    TLManUnit* beside = soldier("riflemen", 1, at(10.5f));
    // Well inside the cone at 5 degrees, so only his side can spare him.
    TLManUnit* friendInCone = soldier("riflemen", 0, at(-5.0f));
    // Idle men keep their places; one who walked would change his angle to the flame.
    for (TLManUnit* m : {target, inCone, beside, friendInCone}) m->getMainQueue()->clear(false, false);
    flamer->addCommand(new AICFlamerOneShot(target, nullptr));
    // Keep him facing −z while he flames (nothing else turns him).
    steps(60);
    EXPECT_TRUE(target->isDead()) << "the target burns at once";
    EXPECT_EQ(target->getLastHit().kind, DAMAGE_FIRE);
    EXPECT_TRUE(inCone->isDead()) << "9.5 degrees off: caught (0.5 a step over 30 to 49 steps)";
    EXPECT_FALSE(beside->isDead()) << "10.5 degrees off: never";
    EXPECT_FALSE(friendInCone->isDead()) << "his own side is not burnt";
}

TEST_F(SoldierFire, CloseCombatKillsTheTargetAfterAHundredFrames)
{
    auto [fighter, target] = duel("riflemen", 20);
    // duel() made him invulnerable, which would hide the kill this test waits for.
    target->setGodMode(false);
    target->getMainQueue()->clear(false, false);
    fighter->addCommand(new AICCloseCombat(target));
    // One step short of the hundred, he must still be alive; the three steps after it carry the
    // fight past its end.
    steps(99);
    EXPECT_FALSE(target->isDead());
    EXPECT_EQ(playing(fighter), AnimationType::close_combat);
    steps(3);
    EXPECT_TRUE(target->isDead());
    EXPECT_FALSE(fighter->getMainQueue()->findCommandInTree("AICCloseCombat"));
}

TEST_F(SoldierFire, TheAttackFiresWithinRangeClosesInOtherwiseAndEndsWhenTheTargetIsGone)
{
    TLManSquad* ours = men("riflemen", 0, {100, 0, -100}, 1);
    TLManSquad* theirs = men("gunners", 1, {100, 0, -600}, 1);
    TLManUnit* shooter = man(ours, 0);
    TLManUnit* target = man(theirs, 0);
    steps(2);
    target->getMainQueue()->clear(false, false);
    target->setGodMode(true);
    // The order goes to the squad, not to the man: the soldier must get his attack command from
    // the squad's target.
    ours->setTargetSquad(theirs, true);
    steps(2);
    EXPECT_NE(running(shooter).find("AICInAttack"), std::string::npos) << "the squad's target squad is attacked";
    EXPECT_EQ(target->getAttackers(), 1);
    // 500 away, beyond 0.8 of the range: he closes in first.
    steps(30);
    EXPECT_NE(running(shooter).find("AICMoveToEx"), std::string::npos);
    // Stops at the first shot, so the distance checked below is the one from which he opened fire.
    for (int i = 0; i < 400 && shotLog.shots.empty(); ++i) steps(1);
    ASSERT_FALSE(shotLog.shots.empty()) << "in range he opens fire";
    EXPECT_LT((shooter->getPosition() - target->getPosition()).length(), 300.0f);
    target->setGodMode(false);
    shooter->setGodMode(true);  // the target's squad answers the fire
    // Shots now count as hits. At 40 each, the third brings the health of 100 down to −20.
    shotLog.hits = true;
    for (int i = 0; i < 600 && !target->isDead(); ++i) steps(1);
    EXPECT_TRUE(target->isDead()) << "40 a hit against a health of 100: " << shotLog.shots.size() << " shots, " << shotLog.hitCount << " hits, health " << target->getHealth() << " " << running(shooter);
    steps(100);
    EXPECT_FALSE(shooter->getMainQueue()->findCommandInTree("AICInAttack")) << "nobody left to attack";
    EXPECT_EQ(target->getAttackers(), 0) << "the attack gave its count back";
    EXPECT_FALSE(shooter->hasFlag(UF_IN_ATTACK));
}

TEST_F(SoldierFire, AFightWhoseTargetIsDeletedEndsAndShootsNoMore)
{
    // The enemy taken off the battle by the manager (not killed): every way of fighting him lets go.
    struct Case {
        const char* what;
        const char* command;
        float distance;
        int kind;  ///< 0 fire, 1 close combat, 2 the squad's attack on his squad
    } cases[] = {{"fire", "AICFire", 200.0f, 0}, {"close combat", "AICCloseCombat", 20.0f, 1}, {"attack", "AICInAttack", 200.0f, 2}};
    float x = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLManUnit* shooter = soldier("riflemen", 0, {x, 0, -100});
        TLManUnit* target = soldier("riflemen", 1, {x, 0, -100 - c.distance});
        // Each pair stands 600 further along x, away from the one before. x already belongs to the
        // next case from here on, hence the x − 600 in the move order below.
        x += 600.0f;
        ASSERT_TRUE(shooter && target);
        shooter->getMainQueue()->clear(false, false);
        target->getMainQueue()->clear(false, false);
        // He must not die of the shots first: the removal has to be what ends the fight.
        target->setGodMode(true);
        TLBaseSquad* ours = shooter->getSquad();
        TLBaseSquad* theirs = target->getSquad();
        // Taken while the target exists; after the removal he is looked up by number and his
        // pointer is no longer used.
        const uint32_t targetNumber = target->getUnikalNumber();
        if (c.kind == 0) shooter->addCommand(new AICFire(target, -1));
        if (c.kind == 1) shooter->addCommand(new AICCloseCombat(target));
        if (c.kind == 2) ours->setTargetSquad(theirs, true);
        steps(4);
        // Without this the check that the command has gone would also pass if it had never
        // started.
        ASSERT_TRUE(shooter->getMainQueue()->findCommandInTree(c.command)) << running(shooter);
        // The attack is aimed at a squad, so the whole squad goes; the other two fights hold on to
        // a single man.
        if (c.kind == 2)
            manager->deleteSquad(theirs);
        else
            manager->removeUnit(target, true);
        EXPECT_EQ(manager->getUnitById(targetNumber), nullptr);
        // The log runs on through all the cases, so the count is compared with its value at the
        // removal and not with zero.
        const size_t shotsBefore = shotLog.shots.size();
        // The wrestling runs out its 100 frames with nobody to kill at the end.
        steps(110);
        EXPECT_FALSE(shooter->getMainQueue()->findCommandInTree(c.command)) << running(shooter);
        EXPECT_FALSE(shooter->hasFlag(UF_IN_ATTACK));
        EXPECT_EQ(shotLog.shots.size(), shotsBefore) << "nobody left to shoot at";
        EXPECT_EQ(ours->getTargetSquad(), nullptr);
        EXPECT_FALSE(shooter->isDead());
        // The soldier still takes orders.
        TLTarget order;
        // 300 straight ahead of the shooter's starting place.
        order.setPoint({x - 600.0f, 0, -400});
        EXPECT_TRUE(shooter->giveOrder(order));
        steps(2);
        EXPECT_TRUE(shooter->getMainQueue()->findCommandInTree("AICMoveToEx")) << running(shooter);
        // Ends the walk, so this shooter stays out of the next case.
        shooter->getMainQueue()->clear(false, false);
    }
}
