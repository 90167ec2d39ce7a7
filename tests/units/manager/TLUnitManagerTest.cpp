/** @file TLUnitManagerTest.cpp The unit manager: queries and the grid beneath them, deletions, overlaps, places, the step. */
#include "units/manager/TLUnitManager.h"

#include "core/attr/AttrXml.h"
#include "core/config/CVar.h"
#include "core/diag/VerboseLevels.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "map/houses/HouseManager.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"
#include "units/UnitTestSupport.h"
#include "units/core/UnitCVars.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitSelection.h"
#include "units/query/UnitFilter.h"
#include "physics/game/PhysicObject.h"
#include "world/Landscape.h"

#include <algorithm>
#include <cmath>
#include <random>

using namespace unittest;

namespace {

// Builds small battles with unit() and line() and checks what the unit manager answers about them.
// Several tests compare an answer of the manager's index with a plain walk over its units, so the
// walk is the rule and the index must agree with it, in order too where lists are compared. Others
// set up references, contacts or orders, let the manager act, and look at what the units and
// squads hold afterwards. The manager, its host and the script engine are shared state, so objects
// that register with one another must be made and dropped in the right order. Seeds are fixed to
// keep a failure repeatable.
class UnitManager : public Battle {};


// Keeps the array's order, so an EXPECT_EQ on two such lists fails on a different order as well as
// on a missing or extra unit.
std::vector<TLBaseUnit*> listOf(const PtrArray& a)
{
    std::vector<TLBaseUnit*> out;
    for (int i = 0; i < a.getCount(); ++i) out.push_back(a.get<TLBaseUnit>(i));
    return out;
}

}  // namespace

// The slow list asks filter.matchUnit of every unit in index order. The grid may visit cells in
// whatever order it likes, but what getUnits hands out must follow the manager's own order, or the
// comparison of the vectors fails.
TEST_F(UnitManager, AreaQueriesThroughTheGridAnswerAsAFullScanWould)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(-3000.0f, 3000.0f), y(-20.0f, 60.0f);
    for (int i = 0; i < 600; ++i) unit(i % 3 ? UnitType::soldier : UnitType::tank, {x(rng), y(rng), x(rng)}, i % 4);
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 40; ++k) {
            SCOPED_TRACE(k);
            FILTER_UNITS_SQUADS filter;
            // Both arguments come from k, so they go in pairs: players 0 and 2 are asked with
            // true, players 1 and 3 with false. The radius below grows from 50 at k = 0 to 1610 at
            // k = 39, from a small circle to one covering a good part of the field.
            filter.setPlayer(k % 4, k % 2 == 0);
            filter.setArea({x(rng), 0.0f, x(rng)}, 50.0f + 40.0f * float(k), k % 3 == 0);
            PtrArray fast;
            manager->getUnits(filter, &fast);
            std::vector<TLBaseUnit*> slow;
            for (int i = 0; i < manager->getUnitCount(); ++i)
                if (filter.matchUnit(manager->getUnit(i))) slow.push_back(manager->getUnit(i));
            EXPECT_EQ(listOf(fast), slow);
            // The nearest of them, walking the nearest cells first, is the one a scan finds (later wins ties).
            TLBaseUnit* nearest = nullptr;
            // best has no meaning until the first unit is taken; the !nearest test in the loop
            // covers that. If the filter matched nobody, nearest stays null and findNearest must
            // return null as well.
            float best = 0.0f;
            for (TLBaseUnit* u : slow) {
                const float d = (u->getPosition() - filter.centre).squaredLength();
                if (!nearest || d <= best) nearest = u, best = d;
            }
            EXPECT_EQ(manager->findNearest(filter, filter.centre), nearest);
        }
        // Move everyone (directly and through removals) and ask again.
        for (int i = 0; i < manager->getUnitCount(); i += 2) manager->getUnit(i)->move({x(rng) * 0.1f, 0.0f, x(rng) * 0.1f});
        manager->removeUnit(manager->getUnit(round * 7), true);
    }
}

TEST_F(UnitManager, EnemyListsHoldTheNearestFourOfOtherPlayersInSight)
{
    TLBaseSquad* mine = line("rifle", 0, {0, 0, 0}, 1);
    TLBaseUnit* me = mine->getUnit(0);
    std::vector<TLBaseUnit*> enemies;
    // Traced with sight 500: 600 is too far and 200 is killed below, which leaves 300, 100, 450
    // and 250. Sorted by distance these are enemies 1, 4, 0 and 2, the order the nearest list must
    // show.
    const float distances[] = {300, 100, 450, 200, 250, 600};
    for (float d : distances) enemies.push_back(unit(UnitType::soldier, {0, 0, -d}, 1));
    unit(UnitType::soldier, {0, 0, -50}, 9);  // an animal
    unit(UnitType::soldier, {0, 0, -60}, 0);  // a friend
    // The kill comes before updateEnemyList, so the search itself must pass over the dead man.
    // Were he counted, he would stand second in the nearest list, between the men at 100 and 250.
    enemies[3]->kill(true);                   // the dead one at 200
    PtrArray seen;
    me->updateEnemyList(&seen);
    EXPECT_EQ(seen.getCount(), 4) << "in sight (500), alive, not animals";
    TLBaseUnit* const* nearest = me->getNearestEnemies();
    EXPECT_EQ(nearest[0], enemies[1]);
    EXPECT_EQ(nearest[1], enemies[4]);
    EXPECT_EQ(nearest[2], enemies[0]);
    EXPECT_EQ(nearest[3], enemies[2]);
    // The nearest list ends with a null entry even when four are found, so it needs room for five.
    // Loops over it, such as the one in answer() in the next test, stop at that null and know no
    // count.
    EXPECT_EQ(nearest[4], nullptr);
    EXPECT_EQ(me->findNearestEnemy(), enemies[1]);
    // Two at exactly the same distance: the later one found wins.
    TestUnit* twinA = unit(UnitType::soldier, {60, 0, 0}, 1);
    TestUnit* twinB = unit(UnitType::soldier, {-60, 0, 0}, 1);
    // The twins stand at 60, nearer than enemies[1] at 100, and updateEnemyList was not called
    // again after they came. So findNearestEnemy has to look afresh and not read the list filled
    // above.
    EXPECT_EQ(me->findNearestEnemy(), twinB);
    (void)twinA;
    me->setFlag(UF_IN_ATTACK, true);
    EXPECT_EQ(me->findNearestEnemy(), nullptr) << "a unit busy with an attack does not look";
}

// A squad's enemy search gathers the enemies around the whole squad once; each man's answer (the
// enemies seen, in order, and his nearest four) must be the one his own query of the grid gives.
TEST_F(UnitManager, ASquadsGatheredEnemiesGiveEveryManTheAnswerOfHisOwnQuery)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> x(-1500.0f, 1500.0f), y(-10.0f, 40.0f), gap(2.0f, 90.0f);
    std::vector<TLBaseSquad*> squads;
    for (int i = 0; i < 60; ++i)
        squads.push_back(line("rifle", i % 3, {x(rng), y(rng), x(rng)}, 2 + i % 7, gap(rng)));
    for (int i = 0; i < 200; ++i) unit(UnitType::soldier, {x(rng), y(rng), x(rng)}, i % 4 == 3 ? 9 : i % 3);
    for (int i = 0; i < manager->getUnitCount(); i += 11) manager->getUnit(i)->kill(true);
    struct Answer {
        std::vector<TLBaseUnit*> seen;
        std::vector<TLBaseUnit*> nearest;
    };
    // Refreshes the man's lists and copies both out at once. The copies matter: the next call for
    // the same man overwrites his nearest array, and the two answers are compared afterwards.
    auto answer = [](TLBaseUnit* man) {
        PtrArray seen;
        man->updateEnemyList(&seen);
        Answer a{listOf(seen), {}};
        for (TLBaseUnit* const* n = man->getNearestEnemies(); *n; ++n) a.nearest.push_back(*n);
        return a;
    };
    int compared = 0, seenAny = 0;
    for (int round = 0; round < 2; ++round)
        for (TLBaseSquad* squad : squads) {
            SCOPED_TRACE(squad->getUnitCount());
            // These answers must be taken before the pool below exists, as they stand for each
            // man's own query. They are taken anew for each squad and round, because in the second
            // round the last men of earlier squads have already moved.
            std::vector<Answer> own;
            for (int i = 0; i < squad->getUnitCount(); ++i) own.push_back(answer(squad->getUnit(i)));
            // The pool is handed to nobody; it works by being alive while updateEnemyList runs. It
            // needs a name for that reason: an unnamed temporary would be gone at the end of this
            // line, and the answers below would be the men's own queries again.
            const TLBaseUnit::SquadEnemyPool pool(squad);
            // The second time round the last man steps away after the gathering: he asks the grid himself.
            if (round == 1) squad->getUnit(squad->getUnitCount() - 1)->move({700.0f, 0.0f, -300.0f});
            for (int i = 0; i < squad->getUnitCount(); ++i) {
                Answer gathered = answer(squad->getUnit(i));
                if (round == 1 && i == squad->getUnitCount() - 1) {
                    // The man who stepped away has no earlier answer to compare with, as his was
                    // taken at the old place. The expected list is built here instead: other
                    // players' units around his new position within the squad's view radius, no
                    // animals, then without the dead and those he cannot attack.
                    PtrArray direct;
                    FILTER_UNITS_SQUADS filter;
                    filter.setPlayer(squad->getUnit(i)->getPlayerId(), true);
                    filter.setSkipAnimals(true);
                    filter.setArea(squad->getUnit(i)->getPosition(), squad->getViewRadius(), false);
                    manager->getUnits(filter, &direct);
                    std::vector<TLBaseUnit*> alive;
                    for (TLBaseUnit* u : listOf(direct))
                        if (!u->hasFlag(UF_DEAD) && squad->getUnit(i)->canAttack(u)) alive.push_back(u);
                    EXPECT_EQ(gathered.seen, alive);
                    continue;
                }
                EXPECT_EQ(gathered.seen, own[size_t(i)].seen) << "man " << i;
                EXPECT_EQ(gathered.nearest, own[size_t(i)].nearest) << "man " << i;
                ++compared;
                seenAny += gathered.seen.empty() ? 0 : 1;
            }
        }
    // The squads hold 294 men together. The first round compares them all and the second leaves
    // out 60 moved men, which makes 528. The first round alone could not pass 300, so this also
    // shows that the second one was compared.
    EXPECT_GT(compared, 300);
    // Two empty lists are equal too. This bound keeps the test from passing on men who saw nobody.
    EXPECT_GT(seenAny, 100);
}

// The shooter and his squad are given a reference to the victim or the victim's squad in each
// place checked below: enemy list, target, contacts, last hit, squad target and selection. A new
// member that keeps a unit or squad pointer belongs in this list as well.
TEST_F(UnitManager, DeletingUnitsAndSquadsLeavesNoPointerBehind)
{
    TLBaseSquad* ours = line("rifle", 0, {0, 0, 0}, 3);
    TLBaseSquad* theirs = line("rifle", 1, {0, 0, -200}, 3);
    TLBaseUnit* victim = theirs->getUnit(1);
    TLBaseUnit* shooter = ours->getUnit(0);
    shooter->updateEnemyList();
    shooter->addEnemy(victim);
    shooter->setTargetUnit(victim);
    TLBaseUnit::addContact(shooter, victim);
    DamageInfo hit;
    hit.attacker = victim;
    // One point of damage against 100 health: the shooter must live through the hit, since only
    // his record of the attacker is wanted here.
    hit.healthDamage = 1.0f;
    shooter->setHealth(100.0f);
    shooter->hit(hit);
    ours->setTargetSquad(theirs, false);
    ASSERT_NE(shooter->getSelection(), nullptr);
    shooter->getSelection()->setTargetSquad(theirs);
    // The number is read now because victim points to a deleted unit after deleteSquad. From there
    // on the test may ask for him by number only.
    const uint32_t id = victim->getUnikalNumber();

    manager->deleteSquad(theirs);
    EXPECT_EQ(manager->getUnitById(id), nullptr);
    EXPECT_EQ(manager->getUnitCount(), 3);
    EXPECT_EQ(manager->getSquadCount(), 1);
    EXPECT_TRUE(shooter->getEnemies().empty());
    EXPECT_EQ(shooter->getNearestEnemies()[0], nullptr);
    EXPECT_EQ(shooter->getTargetUnit(), nullptr);
    EXPECT_TRUE(shooter->getContacts().empty());
    EXPECT_EQ(shooter->getLastHit().attacker, nullptr);
    EXPECT_EQ(ours->getTargetSquad(), nullptr);
    EXPECT_EQ(shooter->getSelection()->getTargetSquad(), nullptr);
    steps(60);  // and nothing reaches what is gone (the sanitizer build would say)

    // A player's forces go at once, squadless units included.
    unit(UnitType::tank, {500, 0, 0}, 0);
    // Player 0 has the squad of three and a tank without a squad at this point, so going through
    // the player's squads alone would leave the tank behind.
    manager->deletePlayerForces(0);
    EXPECT_EQ(manager->getUnitCount(), 0);
    EXPECT_EQ(manager->getSquadCount(), 0);
}

TEST_F(UnitManager, DeathClearsTheSelectionAndTheDeadSquadLeavesItsPlayersSelection)
{
    TLBaseSquad* s = line("rifle", 0, {0, 0, 0}, 2);
    s->setFlag(UF_SELECTED, true);
    EXPECT_TRUE(s->getUnit(0)->hasFlag(UF_SELECTED));
    s->setSelectionGroup(2);
    // The first death takes the selection from that man only. The host hears nothing yet, because
    // the squad still has a living member; it is told once, when the second man dies and the squad
    // itself becomes dead.
    s->getUnit(0)->kill(false);
    EXPECT_FALSE(s->getUnit(0)->hasFlag(UF_SELECTED));
    EXPECT_TRUE(unitHost.deselected.empty());
    s->getUnit(1)->kill(false);
    EXPECT_TRUE(s->hasFlag(UF_DEAD));
    ASSERT_EQ(unitHost.deselected.size(), 1u);
    EXPECT_EQ(unitHost.deselected[0], s);
    EXPECT_EQ(s->getSelectionGroup(), -1);
    FILTER_UNITS_SQUADS living;
    living.noFlags = UF_DEAD;
    // Without an array getUnits only counts. The filter leaves out units with the dead flag, so it
    // gives 0 while getUnitCount below still gives 2.
    EXPECT_EQ(manager->getUnits(living), 0);
    EXPECT_EQ(manager->getUnitCount(), 2) << "the dead stay with the manager until their squad goes";
}

TEST_F(UnitManager, ACommandMayDeleteItsOwnSquadDuringTheStep)
{
    /// Deletes the squad of its unit when it runs.
    struct Disband : AICommand {
        int update() override
        {
            // This deletes the unit whose queue is running the command, so nothing of the command
            // or its unit is used after the call; the return value is a plain constant.
            TLUnitManager::getInstance()->deleteSquad(getUnit()->getSquad());
            return 1;
        }
    };
    TLBaseSquad* doomed = line("rifle", 1, {0, 0, 0}, 3);
    line("rifle", 0, {0, 0, -100}, 3);
    // The man in the middle gets the command, so the step meets the deletion with squad mates on
    // both sides of him and another squad besides. The second step then runs over the lists as
    // they are after the deletion.
    doomed->getUnit(1)->addCommand(new Disband());
    steps(2);
    EXPECT_EQ(manager->getSquadCount(), 1);
    EXPECT_EQ(manager->getUnitCount(), 3);
}

TEST_F(UnitManager, OverlapsPushUnitsApartByMassAndTanksGiveWay)
{
    const struct {
        const char* what;
        int typeA, typeB;
        float gap;
        const char* quality;
        float moveA, moveB;  ///< x moved along the line between them (A at the origin, B at +gap), before the random factor
        bool yieldA, yieldB;
    } cases[] = {
        {"two soldiers at one point: no direction, no push", UnitType::soldier, UnitType::soldier, 0.0f, "2", 0, 0, false, false},
        {"two soldiers 80 apart share the push", UnitType::soldier, UnitType::soldier, 80.0f, "1", -3.0f, 3.0f, false, false},
        {"a soldier by a tank takes it all", UnitType::soldier, UnitType::tank, 100.0f, "1", -39.0f, 0.0f, false, false},
        {"quality 0: no impulse at all", UnitType::soldier, UnitType::soldier, 80.0f, "0", 0, 0, false, false},
        {"two tanks push each other and the later one gives way", UnitType::tank, UnitType::tank, 200.0f, "1", -12.0f, 12.0f, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVarSet quality(unitcvars::unitsQualityOfIntersection, c.quality);
        TestUnit* a = unit(c.typeA, {0, 0, 0}, 0);
        TestUnit* b = unit(c.typeB, {c.gap, 0, 0}, 0);
        // For a visible tank the manager queues commands instead, which the next test covers; the
        // positions checked below would then not show the whole push straight after the call.
        a->setFlag(UF_VISIBLE, false);  // hidden units are moved at once, so the push shows in positions
        b->setFlag(UF_VISIBLE, false);
        a->setSpeed(0.0f);
        b->setSpeed(0.0f);
        TLBaseUnit::addContact(a, b);
        // The table is started again for each case, so that the factors drawn below are the ones
        // updateIntersections will draw.
        RandomTable::init(11);
        // Each unit that moves draws its factor 0.9 + 0.2 r in turn.
        uint16_t draw = 1;
        // draw goes up only for a unit that is expected to move, in the order A, then B. With two
        // soldiers A takes entry 1 and B entry 2; with the soldier by the tank only A draws, and
        // the tank must stay at exactly 100. Changing the order in which the manager moves a pair
        // breaks these numbers.
        const float kA = c.moveA != 0.0f ? 0.9f + 0.2f * RandomTable::floatAt(draw++) : 0.0f;
        const float kB = c.moveB != 0.0f ? 0.9f + 0.2f * RandomTable::floatAt(draw++) : 0.0f;
        manager->updateIntersections();
        EXPECT_NEAR(a->getPosition().x, c.moveA * kA, 0.05f);
        EXPECT_NEAR(b->getPosition().x, c.gap + c.moveB * kB, 0.05f);
        EXPECT_EQ(a->hasFlag(TF_YIELDING), c.yieldA);
        EXPECT_EQ(b->hasFlag(TF_YIELDING), c.yieldB);
        // A contact is used up by one update. If it stayed, the same touch would push the pair
        // again at the next step.
        EXPECT_TRUE(a->getContacts().empty());
        // Both units go before the next case, which puts its own pair at the same origin.
        manager->removeUnit(a, true);
        manager->removeUnit(b, true);
    }
}

TEST_F(UnitManager, AVisibleYieldingTankPausesAndAnotherIsNudged)
{
    UnitTypeHooks& hooks = UnitTypeHooks::instance();
    std::vector<Vector3> nudges;
    // Stands in for the tank movement code and records each place a tank is nudged to. The command
    // it returns is an ordinary short delay that does not mark itself as unimportant.
    hooks.makeTankMove = [&nudges](const Vector3& p, float) {
        nudges.push_back(p);
        return new AICFrameDelay(2);
    };
    TestUnit* a = unit(UnitType::tank, {0, 0, 0}, 0);
    TestUnit* b = unit(UnitType::tank, {200, 0, 0}, 0);
    TLBaseUnit::addContact(a, b);
    manager->updateIntersections();
    // The hooks are one shared instance and the lambda refers to the local nudges vector, so it
    // must be taken out before this test ends. It is no longer needed once updateIntersections has
    // run.
    hooks.makeTankMove = nullptr;
    // The tank with the higher number gives way. Going by number and not by the order of creation
    // keeps the test right however the numbers are handed out.
    TestUnit* yielding = a->getUnikalNumber() > b->getUnikalNumber() ? a : b;
    TestUnit* other = yielding == a ? b : a;
    EXPECT_NE(yielding->getMainQueue()->findCommandInTree("AICDelayRotateTo", true), nullptr);
    EXPECT_EQ(nudges.size(), 1u) << "only the tank that does not give way is nudged";
    EXPECT_TRUE(other->getMainQueue()->getCurrentCommand()->IsNotImportant);
    // A tank whose only move is a nudge stays out: nudges do not chain.
    struct Move : AICFrameDelay {
        // Looks to the manager like a running nudge: the type name of a move together with the
        // unimportant mark. Both are needed, since the case is about a tank whose move is itself
        // only a nudge.
        Move() : AICFrameDelay(5) { IsNotImportant = true; }
        const char* getType() const override { return "AICMoveToEx"; }
    };
    other->getMainQueue()->clear(false, false);
    other->addCommand(new Move());
    other->setFlag(TF_YIELDING | UF_ROOT_ONLY, false);
    TLBaseUnit::addContact(other, yielding);
    const Vector3 before = other->getPosition();
    manager->updateIntersections();
    EXPECT_EQ(other->getPosition().x, before.x);
}

TEST_F(UnitManager, FreePlacesGrowInRingsAndNeverLandOnTheMapCorner)
{
    TestUnit* u = unit(UnitType::soldier, {0, 0, 0}, 0);
    // With no asking unit the place counts as free although u stands right on it. The next line
    // asks the same with u and gets the opposite answer.
    EXPECT_TRUE(manager->isFreePlace(nullptr, {0, 0, 0}, 10));
    EXPECT_FALSE(manager->isFreePlace(u, {0, 0, 0}, 10)) << "a unit blocks itself";
    const Vector3 free = manager->findFreePlace(u, {100, 7, -100}, 20, false);
    EXPECT_EQ(free.x, 100.0f);
    EXPECT_EQ(free.y, 7.0f) << "a free target comes back as it was";
    const Vector3 moved = manager->findFreePlace(u, {0, 0, 0}, 20, false);
    EXPECT_GE(std::hypot(moved.x, moved.z), 8.4f);
    manager->reservePlace({300, 0, 0}, true, 50);
    // The reserved circle has radius 50 around x = 300. The point at 340 is 40 away and lies
    // inside it; the one at 370 is 70 away, beyond even 50 plus the asked 10.
    EXPECT_TRUE(manager->isPlaceReserved({340, 0, 0}, 10));
    EXPECT_FALSE(manager->isPlaceReserved({370, 0, 0}, 10));
    // The last argument true makes the search respect reserved places. No unit stands at x = 300,
    // so the reservation alone has to push the answer aside.
    const Vector3 aside = manager->findFreePlace(u, {300, 0, 0}, 20, true);
    EXPECT_FALSE(manager->isPlaceReserved(aside, 8.49f));
    // The release names the same point with radius 0, not the 50 it was reserved with, so a
    // reservation is found by its place.
    manager->reservePlace({300, 0, 0}, false, 0);
    EXPECT_TRUE(manager->getReservedPlaces().empty());

    // Everything taken: no place found, and placement keeps the grid places.
    CLandscape land(nullptr);
    land.Create(32, 32, 0.0f);
    // The zero vector is the search's answer for no place found. A caller must test for it before
    // using the result, or units would be sent to the corner of the map.
    EXPECT_EQ(manager->findFreePlace(u, {-5000, 0, 5000}, 20, false).x, 0.0f) << "outside the map: nowhere";
    TLBaseSquad* s = line("rifle", 0, {-5000, 0, 5000}, 4);
    // The search fails here for each man, and placeAt must then leave them at their places in the
    // formation around the target instead of taking the zero vector as a position.
    s->placeAt({-5000, 0, 5000});
    for (int i = 0; i < 4; ++i) EXPECT_NE(s->getUnit(i)->getPosition().x, 0.0f);
}

TEST_F(UnitManager, FreePlacesInACrowdAnswerAsAFullScanWould)
{
    // A crowd four apart, some of it dead, asked about circles from a man's size to beyond the
    // reach of the fine index, before and after the crowd moves and thins.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> spot(-120.0f, 120.0f), far(-4000.0f, 4000.0f);
    for (int i = 0; i < 900; ++i) {
        TestUnit* u = unit(UnitType::soldier, {float(i % 30) * 4.0f - 60.0f, 0.0f, float(i / 30) * 4.0f - 60.0f}, i % 2);
        // Only the flag is set, without a kill. These units remain in the manager and in its
        // index, and must still not block a place.
        if (i % 17 == 0) u->setFlag(UF_DEAD, true);
    }
    TestUnit* asker = unit(UnitType::soldier, {500, 0, 500}, 0);
    // The rule the index has to match: distance is measured on the ground without height, and a
    // unit exactly at the radius does not block. The asker is not left out; at (500, 500) he is
    // more than 500 from the points asked about, so he can matter only for the radius of 700.
    auto scan = [&](const Vector3& p, float radius) {
        for (int i = 0; i < manager->getUnitCount(); ++i) {
            const TLBaseUnit* other = manager->getUnit(i);
            if (other->hasFlag(UF_DEAD)) continue;
            const Vector3 q = other->getPosition();
            if (radius * radius > (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z)) return false;
        }
        return true;
    };
    const float radii[] = {0.5f, 2.9f, 8.4f, 30.0f, 130.0f, 700.0f};
    for (int round = 0; round < 3; ++round) {
        for (float radius : radii)
            for (int k = 0; k < 60; ++k) {
                const Vector3 p(spot(rng), 0.0f, spot(rng));
                SCOPED_TRACE(::testing::Message() << "round " << round << ", radius " << radius << " at " << p.x << "," << p.z);
                EXPECT_EQ(manager->isFreePlace(asker, p, radius), scan(p, radius));
            }
        // Small steps that cross fine cells, jumps far off and back, and removals.
        for (int i = 0; i < manager->getUnitCount(); i += 3) manager->getUnit(i)->move({spot(rng) * 0.05f, 0.0f, spot(rng) * 0.05f});
        // setPosition is a second way to change a place besides move, and the index has to follow
        // both. With jumps of up to 4000 units leave the crowd's cells altogether.
        for (int i = 1; i < manager->getUnitCount(); i += 50) manager->getUnit(i)->setPosition({far(rng), 0.0f, far(rng)});
        for (int i = 0; i < 20; ++i) manager->removeUnit(manager->getUnit(i * 13 + round), true);
        // One update after moves, jumps and removals together, so the next round asks an index
        // that had to take in the whole mix.
        manager->update(true);
    }
}

namespace {

/// A test unit with a footprint: the free-place search asks about circles of its size.
class SizedUnit : public TestUnit {
public:
    Vector3 getSize() const override { return Vector3(6.0f, 10.0f, 8.0f); }  // a radius of 10
};

}  // namespace

TEST_F(UnitManager, PlacesInACrowdAreTheFirstFreePointsOfTheirRings)
{
    // Men three apart with gaps here and there; the search must skip exactly the taken points.
    std::mt19937 rng(5);
    for (int i = 0; i < 1600; ++i) {
        if (rng() % 9 == 0) continue;
        unit(UnitType::soldier, {float(i % 40) * 3.0f - 60.0f, 0.0f, float(i / 40) * 3.0f - 60.0f}, i % 2);
    }
    auto* asker = new SizedUnit;
    // Far from the crowd on purpose. The widest ring reaches 375 from its target and the farthest
    // target is (500, 500), whose rings end at 700, so the asker never blocks a candidate point
    // himself.
    asker->setPosition({900, 0, 900});
    manager->addUnit(asker);
    // Has to follow SizedUnit::getSize: the root of 36 + 64 gives 10, from the two ground sizes,
    // while the height of 10 takes no part. If one changes without the other, takenAt judges by a
    // different circle than the manager.
    const float radius = std::sqrt(6.0f * 6.0f + 8.0f * 8.0f);
    auto takenAt = [&](const Vector3& p) {
        for (int i = 0; i < manager->getUnitCount(); ++i) {
            const Vector3 q = manager->getUnit(i)->getPosition();
            if (radius * radius > (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z)) return true;
        }
        return false;
    };
    // The rings' order: ring j at step × (j / 2), its four edges in turn, j points along each.
    auto firstFree = [&](const Vector3& target, float step) {
        if (!takenAt(target)) return target;
        for (int j = 1; j <= 101; ++j) {
            // The division is in whole numbers, so rings come in pairs at one distance. With step
            // 4, ring 1 lies at 0 and tries the target again; rings 2 and 3 both lie at 4, ring 2
            // with the points -4 and 0 along an edge, ring 3 with -4, 0 and 4.
            const float f = step * float(j / 2);
            for (int edge = 0; edge < 4; ++edge)
                for (int i = 0; i < j; ++i) {
                    const float along = -f + float(i) * step;
                    // The edges go in the order low z, high x, high z, low x. Since the first free
                    // point wins, a different order would give another place at the same distance
                    // and fail the comparison.
                    const float dx = edge == 0 ? along : edge == 1 ? f : edge == 2 ? along : -f;
                    const float dz = edge == 0 ? -f : edge == 1 ? along : edge == 2 ? f : along;
                    const Vector3 p(target.x + dx, target.y, target.z + dz);
                    if (!takenAt(p)) return p;
                }
        }
        return Vector3::ZERO;
    };
    const struct {
        Vector3 target;
        float step;
    } cases[] = {{{0, 0, 0}, 4.0f}, {{-30, 0, 25}, 3.0f}, {{10, 0, -55}, 7.5f}, {{61, 0, 0}, 2.0f}, {{500, 0, 500}, 4.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.target.x << "," << c.target.z << " step " << c.step);
        const Vector3 expected = firstFree(c.target, c.step);
        const Vector3 found = manager->findFreePlace(asker, c.target, c.step, false);
        EXPECT_EQ(found.x, expected.x);
        EXPECT_EQ(found.z, expected.z);
    }
}

// The points fill a grid column by column towards negative z, 50 apart. The expected values hold
// the irregular end too: the fifth point is (100, -50), not (100, 0).
TEST_F(UnitManager, PointOrdersSpreadOverAGridFiftyApart)
{
    std::vector<Vector3> p;
    manager->computeOrderPoints({0, 0, 0}, p, 5, 50);
    ASSERT_EQ(p.size(), 5u);
    const float expected[5][2] = {{0, 0}, {0, -50}, {50, 0}, {50, -50}, {100, -50}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(p[size_t(i)].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(p[size_t(i)].z, expected[i][1]) << i;
    }
    // The vector still holds the five points from before. A size of exactly 11 shows that the call
    // replaces its contents and does not add to them.
    manager->computeOrderPoints({0, 0, 0}, p, 11, 50);
    ASSERT_EQ(p.size(), 11u);
    EXPECT_FLOAT_EQ(p[9].x, 150.0f) << "the tenth one column further";
    EXPECT_FLOAT_EQ(p[9].z, -100.0f);
    EXPECT_FLOAT_EQ(p[10].x, 0.0f) << "the eleventh at the corner";
    manager->computeOrderPoints({0, 0, 0}, p, 0, 50);
    EXPECT_TRUE(p.empty()) << "no units, no points (and no division by zero)";

    // Near the right edge of a map the columns fold back to the left of the clamped corner.
    CLandscape land(nullptr);
    land.Create(64, 64, 3.0f);
    const float t = land.tileSize();
    // The playable part lies in the middle of the landscape, with half of the spare cells on each
    // side. mx and mz are those margins in cells; z grows negative into the map, which is why z
    // values below carry a minus.
    const int mx = (land.cellColumns() - land.playWidth()) / 2, mz = (land.cellRows() - land.playHeight()) / 2;
    const float right = float(mx + land.playWidth()) * t;
    // The asked x is 500 past the right edge. The first point is pulled back to 10 inside it, and
    // the next column, which lay at +50 in the open case above, now lies 50 to the left.
    manager->computeOrderPoints({right + 500, 0, -float(mz + 20) * t}, p, 4, 50);
    EXPECT_FLOAT_EQ(p[0].x, right - 10.0f);
    EXPECT_FLOAT_EQ(p[2].x, right - 10.0f - 50.0f);
    EXPECT_FLOAT_EQ(p[0].y, 3.0f) << "on the ground";

    TLBaseSquad* s = line("rifle", 0, {0, 0, 0}, 4);
    TLTarget order;
    order.setPoint({100, 0, -float(mz + 20) * t});
    order.setFlag(TGT_USER_ORDER, true);
    EXPECT_TRUE(s->giveOrder(order));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<TestUnit*>(s->getUnit(i))->orders.size(), 1u);
    s->setFlag(UF_HOLD_POSITION | UF_ROOT_ONLY, true);
    TLTarget aiOrder;
    // No user flag is set on this order, unlike the one above. That is the difference by which a
    // squad holding its position refuses it.
    aiOrder.setPoint({100, 0, -100});
    EXPECT_FALSE(s->giveOrder(aiOrder)) << "a holding squad refuses the AI";
}

TEST_F(UnitManager, UnitsStandInRowsOfFourBehindTheirLeader)
{
    TLBaseSquad* s = line("rifle", 0, {0, 0, 0}, 4);
    Vector3 p;
    for (int i = 0; i < 4; ++i) {
        // Only one full row is checked. The men should stand at x = 0, 35, 70 and 105 with z = 0,
        // so a row that broke before four would show in z.
        s->getUnitPosition(s->getUnit(i), 0, p);
        EXPECT_NEAR(p.x, 35.0f * float(i), 1e-4f) << "side by side along the leader's side (facing −z)";
        EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    }
}

TEST_F(UnitManager, KillAllUnitsSparesAnimalsAndBirds)
{
    // The script manager has to exist before the unit manager, whose constructor registers the
    // script function. The manager made by the fixture came too early for that, so it is replaced.
    ScriptMgr::ScriptManager scripts;
    // The old manager is dropped first. Assigning the new one directly would construct it while
    // the old one still lives, and the old one's destructor would then run after the new one had
    // registered itself.
    manager.reset();
    manager = std::make_unique<TLUnitManager>();  // registers its script function
    TestUnit* a = unit(UnitType::soldier, {0, 0, 0}, 0);
    TestUnit* b = unit(UnitType::tank, {0, 0, 0}, 1);
    TestUnit* deer = unit(UnitType::animal, {0, 0, 0}, 9);
    TestUnit* crow = unit(UnitType::bird, {0, 0, 0}, 9);
    // Player 1 with true kills player 0's soldier and spares player 1's tank: the flag turns the
    // choice to the other players. The later call with -1 and false takes every player, and still
    // leaves the animal and the bird.
    EXPECT_EQ(scripts.doString("tl_kill_all_units(1, true)"), 0);
    EXPECT_TRUE(a->isDead());
    EXPECT_FALSE(b->isDead());
    EXPECT_EQ(scripts.doString("tl_kill_all_units(-1, false)"), 0);
    EXPECT_TRUE(b->isDead());
    EXPECT_FALSE(deer->isDead());
    EXPECT_FALSE(crow->isDead());
    LogCapture log;
    EXPECT_NE(scripts.doString("tl_kill_all_units('x')"), 0) << "a script error, not a crash";
    // The script manager outlives the unit manager here. The function must be gone from it
    // afterwards, or the next call would reach a deleted manager.
    manager.reset();
    EXPECT_NE(scripts.doString("tl_kill_all_units(1)"), 0) << "gone with the manager";
}

TEST_F(UnitManager, RemovingASquadKeepsItAndItsUnits)
{
    TLBaseSquad* s = line("rifle", 0, {0, 0, 0}, 2);
    // The squad leaves the manager's list and its men are dead, yet the objects stay valid, so s
    // may still be read and must still be given to deleteSquad to be freed.
    manager->removeSquad(s, true);
    EXPECT_EQ(manager->getSquadCount(), 0);
    EXPECT_EQ(manager->getUnitCount(), 2);
    EXPECT_TRUE(s->getUnit(0)->isDead());
    manager->deleteSquad(s);
    EXPECT_EQ(manager->getUnitCount(), 0);
}

TEST_F(UnitManager, ABattleRunsThroughTheEnginesGameStep)
{
    CLandscape land(nullptr);
    land.Create(128, 128, 0.0f);
    TLBaseSquad* ours = line("rifle", 0, {500, 0, -500}, 4);
    TLBaseSquad* theirs = line("rifle", 1, {500, 0, -800}, 4);
    // Runs one step more than the delay between enemy searches, so that both squads have searched
    // at least once whatever point of the cycle they start at.
    steps(int(unitcvars::d_frameDelayEnemySearch->getInt()) + 1);
    EXPECT_EQ(ours->getTargetSquad(), theirs);
    EXPECT_EQ(theirs->getTargetSquad(), ours);
    for (int i = 0; i < 4; ++i) theirs->getUnit(i)->kill(false);
    steps(1);
    EXPECT_EQ(ours->getTargetSquad(), nullptr);
    // Turns the removal time into steps, rounded up, and adds three to spare. The flag checked
    // next is set on units that still belong to their squad; removal here does not delete them.
    steps(int(std::ceil(unitcvars::ai_tlRemoveUnitTimeSoldier->getFloat() / unitenv::stepTime())) + 3);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(theirs->getUnit(i)->hasFlag(UF_REMOVED));
    EXPECT_GT(unitenv::stepCounter(), 0u);
}

TEST_F(UnitManager, TouchingBodiesOfUnitsFillTheContactSetsByTheOwnerRules)
{
    const struct {
        const char* what;
        int kindA, kindB;
        int typeA, typeB;
        int playerB;
        float speed;
        // contact says whether each unit must be in the other's contact set, response what
        // onBodiesTouch must return for the bodies. They are independent: two vehicles of one
        // player make a contact without a response, two soldiers the reverse.
        bool contact, response;
    } cases[] = {
        {"a vehicle and a soldier of two players", Physics::OwnerVehicle, Physics::OwnerSoldier, UnitType::tank, UnitType::soldier, 1, 0, true, true},
        {"two slow vehicles of one player", Physics::OwnerVehicle, Physics::OwnerVehicle, UnitType::tank, UnitType::tank, 0, 2, true, false},
        {"a fast tank and a soldier of one player", Physics::OwnerVehicle, Physics::OwnerSoldier, UnitType::tank, UnitType::soldier, 0, 20, false, false},
        {"two fast tanks of one player", Physics::OwnerVehicle, Physics::OwnerVehicle, UnitType::tank, UnitType::tank, 0, 20, true, false},
        {"two soldiers: no contact from bodies", Physics::OwnerSoldier, Physics::OwnerSoldier, UnitType::soldier, UnitType::soldier, 1, 0, false, true},
        {"a unit and a house", Physics::OwnerVehicle, Physics::OwnerHouse, UnitType::tank, UnitType::tank, 1, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestUnit* a = unit(c.typeA, {0, 0, 0}, 0);
        TestUnit* b = unit(c.typeB, {10, 0, 0}, c.playerB);
        a->setSpeed(c.speed);
        b->setSpeed(c.speed);
        Physics::PhysicObject bodyA, bodyB;
        bodyA.setOwner(static_cast<TLBaseUnit*>(a), c.kindA);
        // The owner kind is given apart from the unit's type. In the last row B is a tank by type
        // but its body says house, and no contact may come of it, so the kind decides.
        bodyB.setOwner(static_cast<TLBaseUnit*>(b), c.kindB);
        EXPECT_EQ(TLUnitManager::onBodiesTouch(&bodyA, &bodyB), c.response);
        EXPECT_EQ(a->getContacts().count(b) == 1, c.contact);
        EXPECT_EQ(b->getContacts().count(a) == 1, c.contact);
        manager->removeUnit(a, true);
        manager->removeUnit(b, true);
    }
}

TEST_F(UnitManager, MapObjectsSeeUnitsThroughTheirFaces)
{
    MapCombatFace* combat = MapCombatFace::get();
    ASSERT_NE(combat, nullptr) << "installed while the manager lives";
    TLBaseSquad* ours = line("rifle", 0, {0, 0, 0}, 2);
    TLBaseSquad* theirs = line("rifle", 1, {100, 0, 0}, 2);
    theirs->getUnit(1)->kill(true);
    unit(UnitType::soldier, {50, 0, 0}, 9);  // an animal
    std::vector<MapUnitFace*> enemies;
    combat->getEnemyUnits(0, {0, 0, 0}, 500, enemies);
    ASSERT_EQ(enemies.size(), 1u) << "alive, of another player, no animals";
    EXPECT_EQ(enemies[0], theirs->getUnit(0));
    MapUnitFace& face = *ours->getUnit(0);
    EXPECT_EQ(face.getPlayerId(), 0);
    EXPECT_EQ(face.getSquad(), static_cast<MapSquadFace*>(ours));
    EXPECT_EQ(face.getSquad()->getUnitType(), UnitType::soldier);
    EXPECT_TRUE(face.isVisible());
    MapWeaponRecord weapon;
    EXPECT_FALSE(face.getSquadWeapon(weapon)) << "the row names no weapon";
    // A result of zero or less means that nothing was fired; callers have to test the sign.
    EXPECT_LE(combat->fireFromLocator(face, {0, 0, 0}, {0, 0, -1}, *enemies[0]), 0.0f) << "no shot maker: no shot";

    struct Move : AICFrameDelay {
        Move() : AICFrameDelay(50) {}
        // The type name is what makes the tank count as moving, though the command only waits. Its
        // 50 frames keep it running while the vehicles are asked for.
        const char* getType() const override { return "AICMoveToEx"; }
    };
    TestUnit* moving = unit(UnitType::tank, {0, 0, -300}, 1);
    TestUnit* parked = unit(UnitType::tank, {10, 0, -300}, 1);
    moving->addCommand(new Move());
    // Starts the command without a whole step of the battle. The parked tank, 10 away in the same
    // circle, gets no command and must be left out of the list.
    moving->getMainQueue()->update();
    (void)parked;
    std::vector<MapUnitFace*> vehicles;
    combat->getBridgeVehicles({0, 0, -300}, 100, vehicles);
    ASSERT_EQ(vehicles.size(), 1u);
    EXPECT_EQ(vehicles[0], moving);

    std::vector<MapUnitFace*> gone;
    const int listener = manager->addUnitGoneListener([&gone](TLBaseUnit* u) { gone.push_back(u); });
    // One of the two men was killed above. The listener is still called for both, because it is
    // about units being deleted and not about their death.
    manager->deleteSquad(theirs);
    EXPECT_EQ(gone.size(), 2u) << "the map hears of every unit before it is deleted";
    manager->removeUnitGoneListener(listener);
    manager->removeUnit(moving, true);
    EXPECT_EQ(gone.size(), 2u);
}

TEST_F(UnitManager, UnitsDeletedInsideAHouseLeaveIt)
{
    // A shed with a door, a window and no model: its locators give room inside.
    const std::string shed =
        "<All><Object><Name value=\"HPort_Entry\" /><LocatorType value=\"entry\" /><Translate x=\"0\" y=\"0\" z=\"4\" />"
        "</Object><Object><Name value=\"HPort_Fire0\" /><LocatorType value=\"fire\" /><Translate x=\"0\" y=\"1\" z=\"2\" />"
        "</Object></All>";
    plat::writeFile(folder + "/shed.xml", shed.data(), shed.size());
    // The file was written after the archive was first read; without a new scan the house could
    // not find its locators.
    vfs.rescanArchive(folder);
    CHouseManager houses;
    const AttrHolder table = Attr::parseXmlText(
        "<root><object name=\"BasicHouses\"><object name=\"shed\"><string name=\"Type\" value=\"habitation\" />"
        "<string name=\"ObjFile\" value=\"shed.obj\" /></object></object></root>");
    houses.fillBasicHouses(&table);
    CHouse* house = houses.createHouse("shed");
    ASSERT_NE(house, nullptr);
    house->applyPlacement();  // the locators in the world
    TLBaseSquad* s = line("rifle", 0, {0, 0, 0}, 3);
    TLBaseUnit* alone = unit(UnitType::soldier, {50, 0, 0}, 0);
    // Two men of a squad of three and one without a squad go in. Removing the single man must
    // leave two inside, and deleting the squad must work with its third man outside.
    for (TLBaseUnit* u : {s->getUnit(0), s->getUnit(1), alone}) ASSERT_TRUE(house->addUnitInside(u));
    const CHouseUnitsInsideHelper* inside = house->getUnitsInsideHelper(false);
    ASSERT_NE(inside, nullptr);
    manager->removeUnit(alone, true);
    EXPECT_EQ(inside->getUnits().size(), 2u);
    manager->deleteSquad(s);
    EXPECT_TRUE(inside->getUnits().empty()) << "no house keeps a deleted unit";
    EXPECT_TRUE(inside->getSquads().empty());
}

TEST_F(UnitManager, LevelsThatScriptsSetByIdNameOrClassReachTheLiveUnitsSquadsAndManager)
{
    TLBaseSquad* ours = line("rifle", 0, {0, 0, 0}, 2);
    TLBaseUnit* first = ours->getUnit(0);
    TLBaseUnit* second = ours->getUnit(1);
    // The name is set before a level is stored, because the script below finds this unit by name
    // only.
    ASSERT_TRUE(second->setName("Verbose_Ivan"));
    DebugManager& debug = DebugManager::getInstance();
    ASSERT_EQ(debug.baseLevel, 0);
    ScriptMgr::ScriptManager scripts;
    debug.registerScriptFunctions(scripts.getState());
    // ASSERT_EQ leaves only this lambda, not the test. After a failing script the test goes on,
    // and the level checks below may fail as a result of it.
    auto run = [&scripts](const std::string& code) { ASSERT_EQ(scripts.doString(code), 0) << code; };
    // The unit by id, the other unit by name, the squad by id and the manager's class default.
    auto setLevels = [&](int unitLevel, int nameLevel, int squadLevel, int managerLevel) {
        run("TLBaseUnit_setVerboseLevelByID(" + std::to_string(first->getUnikalNumber()) + ", " + std::to_string(unitLevel) + ")");
        run("TLBaseUnit_setVerboseLevel('Verbose_Ivan', " + std::to_string(nameLevel) + ")");
        run("TLBaseSquad_setVerboseLevelByID(" + std::to_string(ours->getUnikalNumber()) + ", " + std::to_string(squadLevel) + ")");
        run("TLUnitManager_setDefaultVerboseLevel(" + std::to_string(managerLevel) + ")");
    };
    EXPECT_EQ(debug.verboseLevel(first), 0);
    EXPECT_EQ(debug.verboseLevel(ours), 0);

    // The levels are chosen so that a mix-up shows: the two men of one squad get 2 and 1, so a
    // level given to one must not reach the other.
    setLevels(2, 1, 1, 2);
    EXPECT_EQ(debug.verboseLevel(first), 2);
    EXPECT_EQ(debug.verboseLevel(second), 1);  // by its name
    EXPECT_EQ(debug.verboseLevel(ours), 1);
    EXPECT_EQ(debug.verboseLevel(manager.get()), 2);
    // An id that names no live unit stores nothing.
    run("TLBaseUnit_setVerboseLevelByID(999999999, 2)");
    EXPECT_EQ(debug.verboseLevel(second), 1);

    // Levels stay stored by address for the life of the process: put them back for the tests after.
    setLevels(0, 0, 0, 0);
    EXPECT_EQ(debug.verboseLevel(first), 0);
    EXPECT_EQ(debug.verboseLevel(second), 0);
    EXPECT_EQ(debug.verboseLevel(manager.get()), 0);
}
