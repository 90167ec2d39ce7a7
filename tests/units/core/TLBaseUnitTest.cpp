/** @file TLBaseUnitTest.cpp The unit base: flags, sub-units, size, rings, parameters, damage, death and orders. */
#include "units/core/TLBaseUnit.h"

#include "core/config/CVar.h"
#include "support/LogCapture.h"
#include "units/UnitTestSupport.h"
#include "units/core/UnitCVars.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitSelection.h"
#include "units/query/UnitFilter.h"
#include "world/decals/GroundRings.h"
#include "render/objects/PolylineRenderObject.h"

using namespace unittest;

namespace {

class UnitBase : public Battle {};


}  // namespace

// A change on the owner is looked for on the turret. Setting UF_ROOT_ONLY along with other bits
// keeps them on the unit itself.
TEST_F(UnitBase, FlagChangesReachSubUnitsExceptSelectionAndRootOnly)
{
    TestUnit* owner = unit(UnitType::tank, {0, 0, 0}, 0);
    auto* turret = new TestUnit(UnitType::CannonRecoil);
    owner->addSubUnit(turret);
    EXPECT_TRUE(turret->hasFlag(UF_SUB_UNIT));
    EXPECT_EQ(turret->getPlayerId(), 0) << "a sub-unit follows its owner";
    const struct {
        const char* what;
        unsigned bits;
        bool reaches;
    } cases[] = {
        {"visible", UF_VISIBLE, true},
        {"hold position", UF_HOLD_POSITION, true},
        {"selected", UF_SELECTED, false},
        {"root only", UF_AMBUSH | UF_ROOT_ONLY, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are cleared first, so that a bit the turret had from the start or from the row
        // before cannot pass for one its owner handed down.
        owner->setFlag(c.bits, false);
        turret->setFlag(c.bits, false);
        owner->setFlag(c.bits, true);
        // UF_ROOT_ONLY is masked out because it says how to set the others; the last row thus asks
        // the turret for UF_AMBUSH alone.
        EXPECT_EQ(turret->hasFlag(c.bits & ~UF_ROOT_ONLY), c.reaches);
    }
}

// Setting UF_DEAD runs a callback that zeroes the health and marks the squad once none of its
// units is left alive. With two units, the first death leaves the squad alive and the second ends
// it.
TEST_F(UnitBase, TheLastUnitToDieKillsItsSquadOnce)
{
    TLBaseSquad* s = line("rifle", 0, {0, 0, 0}, 2);
    auto* a = static_cast<TestUnit*>(s->getUnit(0));
    auto* b = static_cast<TestUnit*>(s->getUnit(1));
    a->setFlag(UF_DEAD, true);
    EXPECT_FALSE(s->hasFlag(UF_DEAD));
    EXPECT_EQ(a->getHealth(), 0.0f);
    b->setHealth(50.0f);
    b->setFlag(UF_DEAD, true);
    EXPECT_TRUE(s->hasFlag(UF_DEAD));
    // A second set of the same bit changes nothing: the callback does not run again.
    b->setHealth(50.0f);
    // The health of 50 is the probe: had the callback run again, it would be 0, as it became for
    // the first unit.
    b->setFlag(UF_DEAD, true);
    EXPECT_EQ(b->getHealth(), 50.0f);
}

TEST_F(UnitBase, SmallOperationsKeepTheirEdges)
{
    TestUnit* u = unit(UnitType::soldier, {0, 0, 0}, 0);
    u->setHealth(-5.0f);
    EXPECT_EQ(u->getHealth(), 0.0f);
    u->changeArmour(-3.0f);
    EXPECT_EQ(u->getArmour(), 0.0f);
    const Vector3 size = u->getSize();
    EXPECT_EQ(size.x, 6.0f);
    EXPECT_EQ(size.y, 0.0f);
    EXPECT_EQ(size.z, 6.0f) << "15 on every axis is still under 30 long";
    // Asked with true, a unit without an owner has no root above it; asked without, it is its own
    // root.
    EXPECT_EQ(u->getRootUnit(true), nullptr);
    EXPECT_EQ(u->getRootUnit(), u);

    std::vector<TestUnit*> subs;
    for (int i = 0; i < 3; ++i) {
        // The types are RotateUnit, Cannon, RotateUnit, so the filter for cannons can match the
        // middle one alone.
        subs.push_back(new TestUnit(i == 1 ? UnitType::Cannon : UnitType::RotateUnit));
        u->addSubUnit(subs.back());
    }
    SubUnitsFilter cannons;
    // unitType counts only with this bit set. The filter further down has no bit set and therefore
    // takes all three.
    cannons.setFlag(SubUnitsFilter::MATCH_TYPE, true);
    cannons.unitType = UnitType::Cannon;
    EXPECT_EQ(u->findSubUnits(cannons), subs[1]);
    PtrArray all;
    SubUnitsFilter any;
    // The list makes the search go through to the end and collect each match, instead of answering
    // with a single one.
    EXPECT_EQ(u->findSubUnits(any, &all), subs[2]) << "with a list the last one found";
    EXPECT_EQ(all.getCount(), 3);
    // From [0, 1, 2] the list becomes [2, 1]: removal does not keep the order, so indices into it
    // do not hold across a removal.
    u->removeSubUnit(subs[0]);
    EXPECT_EQ(u->getSubUnits()[0], subs[2]) << "the last takes the freed place";
    EXPECT_FALSE(subs[0]->hasFlag(UF_SUB_UNIT));
    // Once removed, the sub-unit no longer belongs to its owner, and the test has to delete it.
    delete subs[0];
}

// A range of 300 gives two rings. At exactly 7000 the outer one is already left out, so the limit
// itself does not count as under it.
TEST_F(UnitBase, FireRangeRingsShowTheInnerRingAlwaysAndTheOuterUnder7000)
{
    const struct {
        float fireRange;
        size_t rings;
    } cases[] = {{300.0f, 2}, {7000.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fireRange);
        Row row;
        row.name = "r";
        row.fireRange = c.fireRange;
        // Each row loads a table of its own, and the unit takes its parameters from it before it
        // joins the squad whose rings are checked.
        loadParams({row});
        TestUnit* u = unit(UnitType::soldier, {0, 0, 0}, 0);
        u->setParams(GetGameParam("Units", "r"));
        squad("r", 0, {u});
        ASSERT_NE(u->getFireRangeRings(), nullptr);
        EXPECT_EQ(u->getFireRangeRings()->ringCount(), c.rings);
        EXPECT_NE(u->getFireRangeRings()->findRing("FireRangeMin"), nullptr);
        EXPECT_FALSE(u->getFireRangeRings()->findRing("FireRangeMin")->isVisible()) << "hidden until asked for";
    }
}

// Against the 400 seen standing, lying gives 320, which is 0.8 of it, and ambush 40, a tenth of
// it, even when the unit also lies. The player's factor of 1.5 turns a health of 100 into 150.
TEST_F(UnitBase, ParametersCarryPostureAmbushPlayerModifiersAndOverrides)
{
    host.getPlayer(0)->modifiers[ParamsMod::ArmorMod] = 2.0f;
    host.getPlayer(0)->modifiers[ParamsMod::MaxHealthMod] = 1.5f;
    TestUnit* u = unit(UnitType::soldier, {0, 0, 0}, 0);
    u->setParams(GetGameParam("Units", "rifle"));
    const struct {
        const char* what;
        int state;
        unsigned flags;
        float speedOverride;
        int param;
        float expected;
    } cases[] = {
        {"standing sees its range", UnitState::STAND, 0, 0, ParamType::VisibleRange, 400.0f},
        {"lying sees less", UnitState::LYING, 0, 0, ParamType::VisibleRange, 320.0f},
        {"ambush wins over lying", UnitState::LYING, UF_AMBUSH, 0, ParamType::VisibleRange, 40.0f},
        {"armour with the player's modifier", UnitState::STAND, 0, 0, ParamType::Armor, 0.0f},
        {"health with the player's modifier", UnitState::STAND, 0, 0, ParamType::Health, 150.0f},
        {"speed from the table", UnitState::STAND, 0, 0, ParamType::Speed, 5.0f},
        {"speed overridden", UnitState::STAND, 0, 12.0f, ParamType::Speed, 12.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Posture, ambush and override are all set anew for each row, so nothing carries over. An
        // override of 0 means none: the speed comes from the table again and is 5.
        u->state = c.state;
        u->setFlag(UF_AMBUSH, c.flags & UF_AMBUSH);
        u->setSpeedOverride(c.speedOverride);
        EXPECT_FLOAT_EQ(u->getParam(c.param), c.expected);
    }
    EXPECT_FLOAT_EQ(u->getMaxHealth(), 150.0f) << "a top-level unit takes its health from the table";
    TestUnit* bare = unit(UnitType::soldier, {0, 0, 0}, 0);
    EXPECT_EQ(bare->getParam(ParamType::Speed), 0.0f) << "no table: every parameter is 0";
}

// Player 0 is the local side and gets its damage reduced: 10 * 0.3 = 3 leaves 97 of 100. Player 1
// takes the full 100 and dies from one hit.
TEST_F(UnitBase, DamageFollowsTheCoefficientsAndKillsAtZeroOnce)
{
    TestUnit* mine = unit(UnitType::soldier, {0, 0, 0}, 0);
    TestUnit* theirs = unit(UnitType::soldier, {50, 0, 0}, 1);
    for (TestUnit* u : {mine, theirs}) {
        u->setMaxHealth(100.0f);
        u->setHealth(100.0f);
    }
    DamageInfo shot;
    shot.healthDamage = 10.0f;
    shot.attacker = theirs;
    mine->hit(shot);
    EXPECT_FLOAT_EQ(mine->getHealth(), 97.0f) << "the local side takes 0.3 of it";
    EXPECT_EQ(mine->getEnemies().size(), 1u) << "the attacker is remembered";
    shot.attacker = mine;
    shot.healthDamage = 100.0f;
    theirs->hit(shot);
    EXPECT_TRUE(theirs->isDead());
    // Death does not take the unit away at once but starts a timer for it. The count staying at 1
    // after another hit shows that the dead are not killed twice.
    EXPECT_EQ(timers->getTimerCount(), 1u) << "its removal is on the way";
    theirs->hit(shot);
    EXPECT_EQ(timers->getTimerCount(), 1u) << "a later hit does nothing";

    TestUnit* god = unit(UnitType::soldier, {0, 0, 0}, 1);
    god->setHealth(5.0f);
    god->setGodMode(true);
    // The shot still carries 100 damage against a health of 5, so god mode alone keeps this unit
    // alive.
    god->hit(shot);
    EXPECT_EQ(god->getHealth(), 5.0f);
    {
        CVarSet off(unitcvars::d_noDamageAll, "true");
        // God mode goes off here, so only the console variable is left to protect the unit, both
        // from a hit and from a direct kill.
        god->setGodMode(false);
        god->hit(shot);
        god->kill(false);
        EXPECT_FALSE(god->isDead());
    }
}

// The wait depends on the type, and for a tank also on the place: 10 seconds on the ground but
// half a second on a bridge.
TEST_F(UnitBase, TheDeadLeaveTheMapAfterTheirTypesTime)
{
    // The test host counts places from x = 1000 on as bridge, so the tank at 2000 stands on one
    // and the tank at 0 does not.
    unitHost.bridgeFromX = 1000.0f;
    const struct {
        const char* what;
        int type;
        Vector3 at;
        float seconds;
    } cases[] = {
        {"soldier", UnitType::soldier, {0, 0, 0}, 120.0f},
        {"tank", UnitType::tank, {0, 0, 0}, 10.0f},
        {"tank on a bridge", UnitType::tank, {2000, 0, 0}, 0.5f},
    };
    const float step = GameTimerManager::getStepLength();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestUnit* u = unit(c.type, c.at, 1);
        u->kill(false);
        EXPECT_TRUE(u->isDead());
        EXPECT_FALSE(u->hasFlag(UF_REMOVED));
        // If the wait is n steps long, the unit is looked at after n - 2 and again after n + 2.
        // The margin of two steps each way absorbs rounding in the division and the step on which
        // the timer fires.
        const int before = int(c.seconds / step) - 2;
        RunEngineLogicSubSteps(before, false);
        EXPECT_FALSE(u->hasFlag(UF_REMOVED));
        RunEngineLogicSubSteps(4, false);
        EXPECT_TRUE(u->hasFlag(UF_REMOVED));
        EXPECT_FALSE(u->hasFlag(UF_VISIBLE));
        EXPECT_EQ(u->getRenderObject(), nullptr);
        EXPECT_EQ(u->getSelection(), nullptr);
    }
    // The timers of all three rows have run out and removed themselves.
    EXPECT_EQ(timers->getTimerCount(), 0u);
}

TEST_F(UnitBase, AUnitDeletedBeforeItsRemovalIsNeverCalledBack)
{
    TLBaseSquad* s = line("rifle", 1, {0, 0, 0}, 2);
    s->getUnit(0)->kill(false);
    EXPECT_EQ(timers->getTimerCount(), 1u);
    // Deleting the squad deletes its units, and the dead one's timer must go with it, or the timer
    // would later call a unit that no longer exists.
    manager->deleteSquad(s);
    EXPECT_EQ(timers->getTimerCount(), 0u);
    // 200 seconds is longer than the longest wait for removal, 120, so a callback left behind
    // would have come due in this run.
    RunEngineLogicSubSteps(int(200 / GameTimerManager::getStepLength()), false);
}

TEST_F(UnitBase, OtherPlayersUnitsShowForTenSecondsAfterBeingSeen)
{
    // The huge delay keeps the units from searching by themselves, so the enemy is first seen at
    // the explicit updateEnemyList() below and the ten seconds count from there.
    CVarSet noSearch(unitcvars::d_frameDelayEnemySearch, "100000");
    TLBaseSquad* enemies = line("rifle", 1, {0, 0, -200}, 1);
    TLBaseUnit* enemy = enemies->getUnit(0);
    TLBaseSquad* mine = line("rifle", 0, {0, 0, 0}, 1);
    steps(1, true);
    EXPECT_FALSE(enemy->hasFlag(UF_VISIBLE)) << "not seen yet";
    mine->getUnit(0)->updateEnemyList();
    EXPECT_EQ(mine->getUnit(0)->getNearestEnemies()[0], enemy);
    const int tenSeconds = int(10.0f / unitenv::stepTime());
    // As with the dead, the end is bracketed: two steps before the ten seconds the enemy still
    // shows, two steps after them it is hidden.
    steps(tenSeconds - 2, true);
    EXPECT_TRUE(enemy->hasFlag(UF_VISIBLE));
    steps(4, true);
    EXPECT_FALSE(enemy->hasFlag(UF_VISIBLE));
    EXPECT_TRUE(mine->getUnit(0)->hasFlag(UF_VISIBLE)) << "the local side keeps its own visibility";
}

// Each row gives a fresh unit its flags, sends one order and checks both the answer and the flags
// left behind. A refused order must leave the watched flags as they were.
TEST_F(UnitBase, OrdersAreRefusedOrTakenByTheHoldAndBusyRules)
{
    const struct {
        const char* what;
        unsigned unitFlags;
        unsigned targetFlags;
        bool taken;
        unsigned flagsAfter;  ///< checked bits among user target, in attack, sended AI, hold
    } cases[] = {
        {"holding refuses the AI's move", UF_HOLD_POSITION, TGT_POINT | TGT_AI_ORDER, false, UF_HOLD_POSITION},
        {"holding takes the user's move", UF_HOLD_POSITION, TGT_POINT | TGT_USER_ORDER, true, UF_USER_TARGET},
        {"holding takes an attack", UF_HOLD_POSITION, TGT_POINT | TGT_ATTACK_POINT, true, UF_HOLD_POSITION | UF_IN_ATTACK},
        {"busy with the user's order refuses the AI", UF_USER_TARGET, TGT_POINT | TGT_AI_ORDER, false, UF_USER_TARGET},
        {"the user replaces the user", UF_USER_TARGET, TGT_POINT | TGT_USER_ORDER, true, UF_USER_TARGET},
        {"an AI order marks the unit", 0, TGT_POINT | TGT_AI_ORDER, true, UF_SENDED_AI},
        {"a second AI order is refused", UF_SENDED_AI, TGT_POINT | TGT_AI_ORDER, false, UF_SENDED_AI},
        {"the dead refuse everything", UF_DEAD, TGT_POINT | TGT_USER_ORDER, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestUnit* u = unit(UnitType::soldier, {0, 0, 0}, 0);
        // UF_AMBUSH is added to every unit so that the last check can see an accepted order take
        // it away again.
        u->setFlag(c.unitFlags | UF_AMBUSH, true);
        TLTarget order;
        order.setFlag(c.targetFlags, true);
        EXPECT_EQ(u->giveOrder(order), c.taken);
        const unsigned watched = UF_USER_TARGET | UF_IN_ATTACK | UF_SENDED_AI | UF_HOLD_POSITION;
        // Other flags the unit carries are masked out. Holding position, a user's move swaps
        // UF_HOLD_POSITION for UF_USER_TARGET, while an attack keeps the hold and adds
        // UF_IN_ATTACK.
        EXPECT_EQ(u->flags & watched, c.flagsAfter);
        if (c.taken) { EXPECT_FALSE(u->hasFlag(UF_AMBUSH)); }
    }
}

// The marker comes into being when the unit joins a squad, so its pointer has to be checked for
// null before that. Selecting shows the triangle; deselecting hides the triangle and the flag at
// the move target together.
TEST_F(UnitBase, TheSelectionMarkerFollowsSelectionAndHighlight)
{
    TestUnit* u = unit(UnitType::soldier, {10, 0, -10}, 0);
    EXPECT_EQ(u->getSelection(), nullptr) << "no squad, no marker";
    squad("rifle", 0, {u});
    ASSERT_NE(u->getSelection(), nullptr);
    ASSERT_NE(u->getSelection()->getTriangle(), nullptr);
    EXPECT_FALSE(u->getSelection()->isTriangleVisible());
    u->setFlag(UF_SELECTED, true);
    EXPECT_TRUE(u->getSelection()->isTriangleVisible());
    EXPECT_EQ(u->getSelection()->getTriangle()->getOutlineColour(), unitcvars::colourOf(unitcvars::d_UnitMySelectColor));
    // This pins the packed colour itself; the check above would pass even if both sides read the
    // variable wrongly in the same way.
    EXPECT_EQ(unitcvars::colourOf(unitcvars::d_UnitMySelectColor), 0xFFA6A6FFu);
    u->getSelection()->placeFlag({50, 0, -50});
    EXPECT_TRUE(u->getSelection()->isFlagVisible()) << "the selected leader shows its move target";
    u->setFlag(UF_SELECTED, false);
    EXPECT_FALSE(u->getSelection()->isTriangleVisible());
    EXPECT_FALSE(u->getSelection()->isFlagVisible());
    u->kill(true);
    EXPECT_FALSE(u->hasFlag(UF_SELECTED | UF_HIGHLIGHTED));
}

TEST_F(UnitBase, AShownMarkerStandsAtItsUnitWhereverTheUnitWentWhileItWasHidden)
{
    TestUnit* u = unit(UnitType::soldier, {10, 0, -10}, 0);
    squad("rifle", 0, {u});
    ASSERT_NE(u->getSelection(), nullptr);
    // Reads the position afresh on each call. Only x and z are compared below, so the test does
    // not fix the marker's height.
    auto markerAt = [&]() { return u->getSelection()->getTriangle()->getPosition(); };
    const struct {
        const char* what;
        unsigned shownBy;
        Vector3 hiddenAt, shownAt;
    } cases[] = {{"selected", UF_SELECTED, {40, 0, -30}, {-25, 0, 60}}, {"highlighted", UF_HIGHLIGHTED, {5, 0, 5}, {70, 0, -80}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        u->setPosition(c.hiddenAt);
        // The unit has moved while its marker is hidden, and this update may pass the hidden
        // marker by. Showing it must then place it by itself, since no update comes between
        // setting the flag and the check.
        u->getSelection()->update();
        u->setFlag(c.shownBy, true);
        EXPECT_EQ(markerAt().x, c.hiddenAt.x);
        EXPECT_EQ(markerAt().z, c.hiddenAt.z);
        // Shown, it follows the unit step by step.
        u->setPosition(c.shownAt);
        u->getSelection()->update();
        EXPECT_EQ(markerAt().x, c.shownAt.x);
        EXPECT_EQ(markerAt().z, c.shownAt.z);
        // Cleared so that the next row starts with a hidden marker again.
        u->setFlag(c.shownBy, false);
        EXPECT_FALSE(u->getSelection()->isTriangleVisible());
    }
}

TEST_F(UnitBase, AnUnknownFactoryKeyMakesNothingAndSaysSoOnce)
{
    LogCapture log;
    EXPECT_EQ(ObjectFactory<TLBaseUnit>::createObject("no_such_unit"), nullptr);
    // Exactly one error, counted before the registration below adds its own message to the log.
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_TRUE(log.contains("ObjectFactory<class TLBaseUnit>::createObject class:no_such_unit"));
    // Registering "test_unit" here is expected to be refused: the call answers false and names the
    // key in the log.
    EXPECT_FALSE(ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<TestUnit>, "test_unit"));
    EXPECT_TRUE(log.contains("ObjectFactory<class TLBaseUnit>::registerClass class:test_unit"));
}
