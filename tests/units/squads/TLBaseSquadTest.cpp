/** @file TLBaseSquadTest.cpp The squad base: units and leader, the step, the enemy search, ammunition and saves. */
#include "units/squads/TLBaseSquad.h"

#include "core/config/CVar.h"
#include "support/LogCapture.h"
#include "units/UnitTestSupport.h"
#include "units/core/RecoilRecord.h"
#include "units/core/UnitCVars.h"
#include "units/core/UnitEnv.h"
#include "units/query/UnitFilter.h"

#include <cmath>
#include <set>

using namespace unittest;

namespace {

// Runs small squads through a simulated battle and checks membership, leadership, ammunition, the
// enemy search, saved records and the step itself. The fixture gives the first row two rounds and
// a weapon name, and answers weapon lookups from its own record. Tests build squads with helpers
// of the base class, then either advance the whole battle with steps or call update,
// findEnemyAndAttack or load on one squad. The lookup refers to the fixture, so it is installed
// after the base is set up and removed before the base is torn down.
class SquadBase : public Battle {
protected:
    std::vector<Row> rows() const override
    {
        // Only the first row is altered. Its pool of 2 rounds is deliberately below the weapon's
        // load of 5, so a test can tell which of the two limits applies.
        std::vector<Row> all = Battle::rows();
        all[0].rounds = 2;
        all[0].weapon = "rifle_weapon";
        return all;
    }
    void SetUp() override
    {
        Battle::SetUp();
        weapon.name = "rifle_weapon";
        weapon.rounds = 5;
        // The lambda captures the fixture and hands out a pointer to its member, so neither may be
        // used once the test is over. A name other than the weapon's gives null.
        RecoilLookup::install([this](const std::string& name) { return name == weapon.name ? &weapon : nullptr; });
    }
    void TearDown() override
    {
        // Without this the lookup would outlive the fixture and a later call would follow a
        // dangling pointer.
        RecoilLookup::install(nullptr);
        Battle::TearDown();
    }
    RecoilRecord weapon;
};


}  // namespace

TEST_F(SquadBase, AnEmptySquadAnswersWithoutUnits)
{
    TLBaseSquad* s = squad("rifle", 0, {});
    s->calcCenter(true);
    EXPECT_EQ(s->getUnitType(), -1);
    EXPECT_EQ(s->getLeader(true), nullptr);
    EXPECT_EQ(s->getLeaderIndex(), -1);
    EXPECT_FALSE(s->update());
    EXPECT_EQ(s->getHealthFraction(), 0.0f);
    EXPECT_EQ(s->getMaxSpeed(), 0.0f);
    // With no units the minimum is 1000000 and the maximum 0, so code that uses both must not rely
    // on minimum <= maximum for an empty squad.
    EXPECT_FLOAT_EQ(s->getMinSpeed(), 1000000.0f);
    steps(1);
    EXPECT_TRUE(s->hasFlag(UF_DEAD)) << "the manager marks a squad without units dead";
    EXPECT_EQ(manager->getSquadCount(), 1) << "and keeps it";
}

TEST_F(SquadBase, UnitsJoinUntilFullAndLeaveBySwappingTheLast)
{
    // Four units fill a rifle squad, so the next addUnit returns 0 and leaves the extra unit
    // without a squad.
    TLBaseSquad* s = line("rifle", 0, {0, 0, 0}, 4);
    TestUnit* extra = unit(UnitType::soldier, {0, 0, 0}, 0);
    EXPECT_TRUE(s->isFull());
    EXPECT_EQ(s->addUnit(extra), 0);
    EXPECT_EQ(extra->getSquad(), nullptr);
    TLBaseUnit* last = s->getUnit(3);
    TLBaseUnit* second = s->getUnit(1);
    // removeUnit returns the number of units left. The last unit moves into the freed index 1, so
    // an index kept from before a removal may name another unit afterwards.
    EXPECT_EQ(s->removeUnit(second), 3);
    EXPECT_EQ(s->getUnit(1), last);
    EXPECT_EQ(second->getSquad(), nullptr);
    EXPECT_EQ(s->getLeader(false), s->getUnit(0));
    // The killed unit still occupies index 0. The leader is therefore found at index 1, where the
    // swap has just put the former last unit.
    s->getUnit(0)->kill(true);
    EXPECT_EQ(s->getLeader(false), last) << "the first living unit leads";
    EXPECT_EQ(s->getLeaderIndex(), 1);
}

TEST_F(SquadBase, TheViewRadiusAmmunitionAndWeaponComeFromTheRow)
{
    TLBaseSquad* s = line("rifle", 0, {0, 0, 0}, 2);
    EXPECT_FLOAT_EQ(s->getViewRadius(), 500.0f);
    s->setFlag(UF_AMBUSH | UF_ROOT_ONLY, true);
    EXPECT_FLOAT_EQ(s->getViewRadius(), 200.0f);
    EXPECT_EQ(s->getWeaponParams(), &weapon);
    // The smaller number wins: the row's pool of 2 against the weapon's load of 5.
    EXPECT_EQ(s->getRoundsPerLoad(), 2) << "the pool holds fewer than a load";
    // Opened before the squad is made, so the error is caught whether it is logged at creation or
    // at the query.
    LogCapture log;
    TLBaseSquad* unarmed = squad("gun", 0, {});
    EXPECT_EQ(unarmed->getWeaponParams(), nullptr);
    EXPECT_TRUE(log.contains("not find weapon params", "ERROR"));
}

TEST_F(SquadBase, AnEmptyPoolReloadsAfterItsTime)
{
    TLBaseSquad* s = line("rifle", 0, {0, 0, 0}, 2);
    s->setRounds(0);
    LogCapture log;
    steps(1);
    EXPECT_TRUE(s->isReloading());
    EXPECT_EQ(log.count("ERROR"), 0u) << "a battle without an interface has no squads' panels: " << log.text();
    EXPECT_FALSE(s->hasRounds());
    // Reload time divided by step length, rounded up, plus two steps of margin. A time of 1 s with
    // steps of 0.3 s would give 4 + 2 = 6 steps.
    steps(int(std::ceil(unitcvars::tl_TimeReloadAmmos->getFloat() / unitenv::stepTime())) + 2);
    EXPECT_FALSE(s->isReloading());
    // The reload restores the row's 2 rounds, not the weapon's 5.
    EXPECT_EQ(s->getRoundsCount(), 2);
}

TEST_F(SquadBase, SquadsSearchForEnemiesOnStaggeredSteps)
{
    TLBaseSquad* a = line("rifle", 0, {0, 0, 0}, 1);
    TLBaseSquad* b = line("rifle", 0, {100, 0, 0}, 1);
    TLBaseSquad* enemy = line("rifle", 1, {0, 0, -300}, 1);
    enemy->setTargetSquad(a, true);  // busy: only the two others are watched
    const unsigned every = unsigned(unitcvars::d_frameDelayEnemySearch->getInt());
    std::vector<unsigned> searchedA, searchedB;
    // Two whole periods, so a squad that searches once a period must be recorded exactly twice,
    // wherever its slot lies.
    for (unsigned n = 0; n < 2 * every; ++n) {
        // Clearing both targets before the step means that a target seen after it was found in
        // that very step.
        a->setTargetSquad(nullptr, false);
        b->setTargetSquad(nullptr, false);
        steps(1, true);
        if (a->getTargetSquad()) searchedA.push_back(unitenv::stepCounter());
        if (b->getTargetSquad()) searchedB.push_back(unitenv::stepCounter());
    }
    ASSERT_EQ(searchedA.size(), 2u);
    ASSERT_EQ(searchedB.size(), 2u);
    EXPECT_EQ(searchedA[1] - searchedA[0], every);
    // A squad searches when step counter plus slot is divisible by the period. With a period of 10
    // and slot 3 that would be at counters 7 and 17.
    EXPECT_EQ((searchedA[0] + a->getStepSlot()) % every, 0u);
    EXPECT_EQ((searchedB[0] + b->getStepSlot()) % every, 0u);
    // Targets are cleared on each pass, so null here means the loop's last step was not one of
    // this squad's search steps.
    EXPECT_EQ(a->getTargetSquad(), nullptr);
}

TEST_F(SquadBase, TheEnemySearchPicksTheNearestEligibleSquad)
{
    TLBaseSquad* mine = line("rifle", 0, {0, 0, 0}, 1);
    TLBaseSquad* near = line("gun", 1, {0, 0, -100}, 1);
    // The nearest squad, 100 away, is made ineligible. Of the other two, 300 lies inside the
    // rifle's view radius of 500 and 900 outside it.
    static_cast<TestUnit*>(near->getUnit(0))->setUnitType(UnitType::ArtilleryUnit);
    static_cast<TestUnit*>(near->getUnit(0))->crewed = false;
    TLBaseSquad* far = line("rifle", 1, {0, 0, -300}, 1);
    TLBaseSquad* beyond = line("rifle", 1, {0, 0, -900}, 1);
    mine->findEnemyAndAttack();
    EXPECT_EQ(mine->getTargetSquad(), far) << "crewless artillery is passed over, the out-of-sight one never seen";
    // A rejected target is skipped until the list is emptied again, at most six searches later.
    mine->setTargetSquad(nullptr, false);
    mine->addRejectedTarget(far);
    int searches = 0;
    // The cap of 10 lies above the allowed 6, so a search that never succeeds ends as a failed
    // expectation and not as an endless loop.
    while (!mine->getTargetSquad() && searches < 10) {
        mine->findEnemyAndAttack();
        ++searches;
    }
    EXPECT_LE(searches, 6);
    EXPECT_EQ(mine->getTargetSquad(), far);
    // A target that dies is dropped in the same step.
    far->killAll(true);
    mine->update();
    EXPECT_EQ(mine->getTargetSquad(), nullptr);
    (void)beyond;
    host.getPlayer(0)->warAI = false;
    mine->findEnemyAndAttack();
    EXPECT_EQ(mine->getTargetSquad(), nullptr) << "without a war AI a player's squads do not pick targets";
}

TEST_F(SquadBase, SavedSquadsComeBackWithTheirUnitsNamesAndOwner)
{
    ObjectFactory<TLBaseSquad>::registerClass(&ObjectFactory<TLBaseSquad>::createInstance<TLBaseSquad>, "unknown_squad");
    TLBaseSquad* s = line("rifle", 1, {0, 0, 0}, 3);
    // One unit is moved out of the line, so a squad rebuilt from a default formation would not
    // match.
    s->getUnit(1)->setPosition({40, 2, -70});
    AttrHolder parent = AttrHolder::createObject("Map");
    ASSERT_TRUE(s->save(parent, 3, 2));
    const AttrHolder record = parent.getObjectAttribute("Squad" + s->getName(), false);
    ASSERT_TRUE(record);
    EXPECT_EQ(record.getIntAttribute("PlayerId", false)->getValue(), 1) << "the owner it was made for";
    EXPECT_EQ(record.getObjectAttribute("Units", false).getAttributeCount(), 3);

    // Positions are compared as a set of truncated x,z pairs because the order of units may change
    // on loading. Equal pairs would merge, which is why the unit count is checked separately.
    std::set<std::string> before;
    for (int i = 0; i < s->getUnitCount(); ++i)
        before.insert(std::to_string(int(s->getUnit(i)->getPosition().x)) + "," + std::to_string(int(s->getUnit(i)->getPosition().z)));
    // Copied now, since the squad must not be touched after deleteSquad.
    const std::string name = s->getName();
    manager->deleteSquad(s);
    // The squad comes back under player 1, the owner in the record, although 0 is passed here.
    TLBaseSquad* back = manager->createSquadFromRecord(record, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getName(), name);
    EXPECT_EQ(back->getPlayerId(), 1);
    ASSERT_EQ(back->getUnitCount(), 3);
    std::set<std::string> after;
    for (int i = 0; i < back->getUnitCount(); ++i)
        after.insert(std::to_string(int(back->getUnit(i)->getPosition().x)) + "," + std::to_string(int(back->getUnit(i)->getPosition().z)));
    EXPECT_EQ(after, before);
}

TEST_F(SquadBase, ALoadedRecordFillsTheSquadOnlyUpToItsSize)
{
    TLBaseSquad* big = line("rifle", 0, {0, 0, 0}, 4);
    AttrHolder parent = AttrHolder::createObject("Map");
    big->save(parent, 1, 2);
    AttrHolder record = parent.getObjectAttribute("Squad" + big->getName(), false);
    // Two more saved units than the squad may hold.
    AttrHolder units = record.getObjectAttribute("Units", false);
    // Two units are saved again under new keys, which makes six entries for a squad that holds
    // four. Loading has to stop at four and still succeed.
    for (int i = 0; i < 2; ++i) big->getUnit(i)->save(units.getObjectAttribute("x" + std::to_string(i), true), 2);
    TLBaseSquad* s = squad("rifle", 0, {});
    ASSERT_TRUE(s->load(record));
    EXPECT_EQ(s->getUnitCount(), 4);
    AttrHolder nothing = AttrHolder::createObject("Squad");
    EXPECT_FALSE(s->load(nothing));
}

TEST_F(SquadBase, TheArmyStateKillsUnlistedUnitsAndZeroesSurplusOnes)
{
    TLBaseSquad* s = line("rifle", 0, {0, 0, 0}, 3);
    AttrHolder state = AttrHolder::createObject("Squad0");
    state.getObjectAttribute("Unit0", true).getFloatAttribute("Health", true)->setValue(40.0);
    for (const char* n : {"Unit3", "Unit4"}) state.getObjectAttribute(n, true).getFloatAttribute("Health", true)->setValue(80.0);
    // The state lists units 0, 3 and 4 while the squad has 0 to 2. Unit 0 takes the health of 40,
    // units 1 and 2 die, and entries 3 and 4 are set to 0 in the state itself, so the call changes
    // its argument.
    ASSERT_TRUE(s->loadFromAttribute(state));
    EXPECT_FLOAT_EQ(s->getUnit(0)->getHealth(), 40.0f);
    EXPECT_FALSE(s->getUnit(0)->isDead());
    EXPECT_TRUE(s->getUnit(1)->isDead());
    EXPECT_TRUE(s->getUnit(2)->isDead());
    EXPECT_EQ(state.getObjectAttribute("Unit3", false).getFloatAttribute("Health", false)->getValue(), 0.0);
    EXPECT_EQ(state.getObjectAttribute("Unit4", false).getFloatAttribute("Health", false)->getValue(), 0.0);
    EXPECT_FALSE(s->loadFromAttribute(AttrHolder()));
}

TEST_F(SquadBase, AUnitLeavingDuringTheStepDoesNotMakeTheStepSkipAnother)
{
    /// Leaves its squad from inside its own update, once.
    struct Leaver : TestUnit {
        bool update() override
        {
            if (getSquad() && !left) {
                // Set before the removal, so the unit leaves only once even if it were put back
                // into a squad.
                left = true;
                getSquad()->removeUnit(this);
            }
            ++updates;
            return TestUnit::update();
        }
        bool left = false;
        int updates = 0;
    };
    std::vector<Leaver*> units;
    std::vector<TLBaseUnit*> list;
    for (int i = 0; i < 4; ++i) {
        units.push_back(new Leaver());
        units.back()->setOwnPlayerId(0);
        manager->addUnit(units.back());
        list.push_back(units.back());
    }
    // Units 1 and 3 are the ones that leave. When 1 goes, 3 is swapped into its index; a plain
    // walk by index would go on to 2 and never reach 3.
    units[0]->left = true;  // the leader stays
    units[2]->left = true;
    TLBaseSquad* s = squad("rifle", 0, list);
    s->update();
    // A count of 0 would mean a skipped unit, 2 one that was stepped twice after being moved.
    for (Leaver* u : units) EXPECT_EQ(u->updates, 1);
    EXPECT_EQ(s->getUnitCount(), 2);
}
