// Houses: the map-file element, health while occupied, explosions and breaking, shots, removal
// timers, locators in world space and the units inside.
#include "MapTestSupport.h"

#include "core/attr/XmlValues.h"
#include "core/maths/RandomTable.h"
#include "map/houses/HouseLocators.h"
#include "map/objects/MapServices.h"
#include "physics/game/DestructionState.h"
#include "render/objects/ObjFileRenderObject.h"
#include "support/LogCapture.h"

#include <tinyxml.h>

#include <cmath>

using namespace maptest;

namespace {

/// The element of a "House" written with the value helpers (Pos and Rotate as vectors).
std::string houseElement(const std::string& type, const Vector3& pos, const std::string& extra)
{
    return "<House><Name value=\"" + type + "\" /><Pos x=\"" + std::to_string(pos.x) + "\" y=\"" + std::to_string(pos.y) +
           "\" z=\"" + std::to_string(pos.z) + "\" />" + extra + "</House>";
}

const TiXmlElement* parsed(TiXmlDocument& doc, const std::string& text)
{
    const TiXmlElement* all = map::parseXmlText("<All>" + text + "</All>", doc);
    EXPECT_NE(all, nullptr);
    return all ? all->FirstChildElement("HousesManager") : nullptr;
}

/// The cottage's front hit point lies 18.75 in front of its origin (−z), the back one 18.75 behind.
const Vector3 kFront(0, 0, -40), kBack(0, 0, 40);

}  // namespace

class Houses : public MapFixture {};

TEST_F(Houses, TheMapElementPlacesAndShowsHouses)
{
    TiXmlDocument doc;
    const TiXmlElement* e = parsed(doc, "<HousesManager>" +
        houseElement("cottage", {10, 5, 20}, "<Visible value=\"1\" />") +
        houseElement("cottage", {10, -2000, 20}, "<Visible value=\"1\" />") +
        houseElement("barn", {10, 5, -20}, "") +
        houseElement("castle", {0, 0, 0}, "") + "</HousesManager>");
    LogCapture log;
    ASSERT_TRUE(manager->loadFromXml(e));
    EXPECT_TRUE(log.contains("CHouseManager::loadFromXmlNew: castle", "ERROR"));
    ASSERT_EQ(manager->getHouses().size(), 3u);
    const struct {
        Vector3 position;
        bool visible;
    } expected[] = {{{10, 20, -5}, true}, {{10, -2000, 20}, true}, {{10, 5, -20}, false}};
    size_t i = 0;
    for (CHouse* h : manager->getHouses()) {
        EXPECT_EQ(h->getPosition(), expected[i].position) << i;
        EXPECT_EQ(h->isVisible(), expected[i].visible) << i;  // without "Visible" a house loads hidden
        EXPECT_EQ(h->getObjectNumber(), int(i));
        ++i;
    }
}

TEST_F(Houses, HealthRisesWhileOccupiedAndDamageIsForgottenWhenTheLastLeaves)
{
    CHouse* house = placeHouse("cottage", {0, 0, 0});
    ASSERT_NE(house, nullptr);
    house->setHealth(100.0f);
    FakeUnit soldier(0, {0, 0, 0});
    ASSERT_TRUE(house->addUnitInside(&soldier));
    EXPECT_FLOAT_EQ(house->getHealth(), 150.0f);
    FakeUnit second(0, {0, 0, 0});
    ASSERT_TRUE(house->addUnitInside(&second));
    EXPECT_FLOAT_EQ(house->getHealth(), 150.0f);  // only the first raises it
    house->applyExplosion(kFront, 10.0f, 50.0f, nullptr);
    EXPECT_LT(house->getCollisionBody()->getParts()[0].health, 150.0f);
    EXPECT_TRUE(house->removeUnitInside(&second));
    EXPECT_TRUE(house->removeUnitInside(&soldier));
    EXPECT_FLOAT_EQ(house->getHealth(), 100.0f);
    EXPECT_FLOAT_EQ(house->getCollisionBody()->getParts()[0].health, 100.0f);
    LogCapture log;
    EXPECT_FALSE(house->removeUnitInside(&soldier));
    EXPECT_TRUE(log.contains("CHouseUnitsInsideHelper::removeUnit: unit not find in house", "WARNING"));
}

TEST_F(Houses, ExplosionsSpareHousesHeldByTheCausersSide)
{
    const struct {
        const char* what;
        int inside;  ///< player of the unit inside, −1 for none
        int source;  ///< player of the unit that caused it, −1 for none
        bool damaged;
    } cases[] = {
        {"held, own side's grenade", 0, 0, false},
        {"held, enemy's shell", 0, 1, true},
        {"held, no causer", 0, -1, true},
        {"empty, any causer", -1, 0, true},
    };
    for (const auto& c : cases) {
        CHouse* house = placeHouse("cottage", {0, 0, 0});
        FakeUnit inside(c.inside, {0, 0, 0});
        if (c.inside >= 0) house->addUnitInside(&inside);
        FakeUnit causer(c.source, {0, 0, -100});
        const float before = house->getCollisionBody()->getParts()[0].health;
        house->applyExplosion(kFront, 10.0f, 0.1f, c.source >= 0 ? &causer : nullptr);
        EXPECT_EQ(house->getCollisionBody()->getParts()[0].health < before, c.damaged) << c.what;
        manager->deleteHouse(house);
    }
}

TEST_F(Houses, AHouseBreaksKillingItsUnitsThenIsDestroyed)
{
    CHouse* house = placeHouse("cottage", {0, 0, 0});
    ASSERT_NE(house->getRenderObject(), nullptr);
    manager->getSelecter()->select(house);
    FakeUnit a(0, {0, 0, 0}), b(0, {0, 0, 0});
    a.house = b.house = house;
    ASSERT_TRUE(house->addUnitInside(&a) && house->addUnitInside(&b));
    const size_t fireLocators = house->getLocators()->count(LocatorFire);
    ASSERT_GT(fireLocators, 0u);

    // Below its threshold nothing breaks.
    house->applyExplosion(kFront, 10.0f, 1.0f, nullptr);
    EXPECT_TRUE(house->isVisible());
    EXPECT_FALSE(house->getCollisionBody()->isBroken());

    // The front hit point goes: the house is hidden, its units die, the removal timer runs; it still stands.
    house->applyExplosion(kFront, 10.0f, 100.0f, nullptr);
    EXPECT_TRUE(house->getCollisionBody()->isBroken());
    EXPECT_FALSE(house->isVisible());
    EXPECT_EQ(a.kills, 1);
    EXPECT_EQ(b.kills, 1);
    EXPECT_TRUE(house->areUnitsCleared());
    EXPECT_TRUE(house->getUnitsInsideHelper(false)->getUnits().empty());
    EXPECT_FALSE(house->isDead());
    EXPECT_EQ(house->getPendingTimers(), 1u);

    // The units' leaving gave every hit point its saved health back, the broken one too.
    EXPECT_FLOAT_EQ(house->getCollisionBody()->getParts()[0].health, 0.8f);
    // Both hit points go: destroyed, deselected, its graphics and locators gone, a second timer.
    house->applyExplosion(Vector3(0, 0, 0), 10.0f, 100.0f, nullptr);
    EXPECT_TRUE(house->isDead() && house->isDeadAndClear());
    EXPECT_EQ(house->getTimeToDead(), 0.0f);
    EXPECT_EQ(house->getCurrentDeadTime(), 10.0f);
    EXPECT_FALSE(house->isSelected());
    EXPECT_TRUE(manager->getSelection().empty());
    EXPECT_EQ(house->getRenderObject(), nullptr);
    EXPECT_EQ(house->getLocators(), nullptr);
    EXPECT_EQ(house->getPendingTimers(), 2u);

    // A dead house takes no more damage and is skipped by updates and saves.
    house->applyExplosion(kBack, 10.0f, 100.0f, nullptr);
    EXPECT_EQ(house->getPendingTimers(), 2u);
    TiXmlElement out("HousesManager");
    manager->saveToXml(&out);
    EXPECT_EQ(out.FirstChildElement("House"), nullptr);

    runTimers(11.0f);
    EXPECT_EQ(house->getPendingTimers() <= 2u, true);
    // Deleting the house with timers pending: none of them calls it afterwards.
    manager->deleteHouse(house);
    runTimers(30.0f);
}

TEST_F(Houses, AUnitWhoseDeathLeavesItInsideIsKilledOnce)
{
    CHouse* house = placeHouse("cottage", {0, 0, 0});
    FakeUnit stubborn(0, {0, 0, 0});
    stubborn.leavesHouse = false;
    ASSERT_TRUE(house->addUnitInside(&stubborn));
    house->killUnitsInside();
    EXPECT_EQ(stubborn.kills, 1);
    EXPECT_TRUE(house->getUnitsInsideHelper(false)->getUnits().empty());
}

TEST_F(Houses, RemovalTimersClearDebrisOrAreOff)
{
    {
        CVarOverride off("ai_tlRemoveHouseDestruction", "0 5 0.3");
        CHouse* house = placeHouse("cottage", {0, 0, 0});
        house->blowUp();
        EXPECT_TRUE(house->isDead());
        EXPECT_EQ(house->getPendingTimers(), 0u);
        manager->deleteHouse(house);
    }
    CVarOverride quick("ai_tlRemoveHouseDestruction", "1 1 1");
    CVarOverride fall("d_ProbabilityPhyDynamic", "1");
    CHouse* house = placeHouse("cottage", {0, 0, 0});
    house->blowUp();
    ASSERT_TRUE(house->isDead());
    runTimers(2.0f);
    // Chance 1 takes every piece: no timer is re-armed.
    EXPECT_TRUE(house->getCollisionBody()->getFallingPieces().empty());
    EXPECT_EQ(house->getPendingTimers(), 0u);

    CHouse* bare = manager->createHouse("__default__");
    ASSERT_NE(bare, nullptr);
    bare->blowUp();  // without a body nothing happens
    EXPECT_FALSE(bare->isDead());
}

TEST_F(Houses, EnemyShotsKillTheFirstUnitInsideByChance)
{
    CHouse* house = placeHouse("cottage", {0, 0, 0});
    FakeUnit inside(0, {0, 0, 0}), friendOf(0, {0, 0, -200}), enemy(1, {0, 0, -200});
    inside.leavesHouse = false;
    ASSERT_TRUE(house->addUnitInside(&inside));
    house->getType()->killProbability = 1.0f;
    house->onShotHit(nullptr);
    house->onShotHit(&friendOf);
    EXPECT_EQ(inside.kills, 0);
    house->onShotHit(&enemy);
    EXPECT_EQ(inside.kills, 1);
    house->getType()->killProbability = 0.0f;
    house->onShotHit(&enemy);
    EXPECT_EQ(inside.kills, 1);
    house->getType()->killProbability = 0.01f;
}

TEST_F(Houses, LocatorsStandInTheWorldTurnedWithTheHouse)
{
    CHouse* house = placeHouse("cottage", {100, 0, 200}, 1.5707964f);
    CBasicHouse* type = house->getType();
    const std::list<HouseLocator*>& typeFire = type->getLocators().at(LocatorFire);
    const std::list<HouseLocator*>* fire = house->getLocators()->getLocators(LocatorFire);
    ASSERT_NE(fire, nullptr);
    ASSERT_EQ(fire->size(), typeFire.size());
    auto t = typeFire.begin();
    for (const HouseLocator* l : *fire) {
        // A quarter turn about y: (x, y, z) → (z, y, −x), moved to the house.
        const Vector3 p = (*t)->position;
        EXPECT_NEAR(l->position.x, 100 + p.z, 1e-3f);
        EXPECT_NEAR(l->position.y, p.y, 1e-3f);
        EXPECT_NEAR(l->position.z, 200 - p.x, 1e-3f);
        EXPECT_NEAR(l->rotation.y, (*t)->rotation.y + 1.5707964f, 1e-5f);
        ++t;
    }
    EXPECT_EQ(house->getLocators()->getLocators(LocatorBridge), nullptr);
    EXPECT_EQ(house->getLocators()->count(LocatorBridge), 0);
}

TEST_F(Houses, ARandomFreeLocatorIsSearchedToTheEndThenFromTheStart)
{
    CHouseLocators locators;
    for (const char* data : {"a", "b", "c"})
        locators.add(HouseLocator("HPort", LocatorFire, Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 1), data));
    const std::list<HouseLocator*>& list = *locators.getLocators(LocatorFire);
    HouseLocator* first = list.front();
    HouseLocator* last = list.back();
    // A seed whose next integer draw starts the search at the last locator.
    uint32_t seed = 1;
    for (RandomTable::init(seed); RandomTable::intAt(1) % 3 != 2; RandomTable::init(++seed)) {
    }
    EXPECT_EQ(locators.getRandomFreeLocator(LocatorFire, nullptr), last);
    last->occupied = true;
    RandomTable::init(seed);
    // The search does not wrap: it falls back to the first free one, whatever the name.
    EXPECT_EQ(locators.getRandomFreeLocator(LocatorFire, "c"), first);
    EXPECT_EQ(locators.countFreeLocators(LocatorFire, nullptr), 2);
    EXPECT_EQ(locators.countFreeLocators(LocatorFire, "b"), 1);
    EXPECT_EQ(locators.getFreeLocator(LocatorFire, "c"), nullptr);
    EXPECT_EQ(locators.getRandomFreeLocator(LocatorEntry, nullptr), nullptr);
    locators.removeType(LocatorFire);
    EXPECT_EQ(locators.count(LocatorFire), 0);
}

TEST_F(Houses, UnitsInsideFireFromFreeLocatorsAtEnemiesInFront)
{
    CHouse* house = placeHouse("cottage", {0, 0, 0});
    FakeSquad squad(0);
    std::vector<std::unique_ptr<FakeUnit>> inside;
    for (int i = 0; i < 4; ++i) {
        inside.push_back(std::make_unique<FakeUnit>(0, Vector3(0, 0, 0)));
        inside.back()->squad = &squad;
        ASSERT_TRUE(house->addUnitInside(inside.back().get()));
    }
    CHouseUnitsInsideHelper* helper = house->getUnitsInsideHelper(false);
    EXPECT_EQ(helper->getSquads().size(), 1u);
    EXPECT_EQ(helper->GetFirstUnitPlayerId(), 0);

    // An enemy straight in front of the front windows (−z), another far behind the back wall.
    FakeUnit front(1, {0, 0, -300}), behind(1, {0, 0, 2000}), own(0, {0, 0, -300});
    combat.units = {&front, &behind, &own};
    map::setStepTime(0.1f);
    helper->step();
    ASSERT_FALSE(combat.shots.empty());
    for (const auto& s : combat.shots) {
        EXPECT_EQ(s.target, &front);
        EXPECT_EQ(s.shooter, inside[0].get());
        EXPECT_LT(s.start.z, 0.0f);  // from the front windows
    }
    const size_t firstVolley = combat.shots.size();
    EXPECT_LE(firstVolley, 4u);

    // Three locators reloading leave one free shooter of four.
    const std::list<HouseLocator*>* fire = house->getLocators()->getLocators(LocatorFire);
    for (HouseLocator* l : *fire) l->reloadTime = 0.0f;
    int busy = 0;
    for (HouseLocator* l : *fire)
        if (busy < 3) {
            l->reloadTime = 100.0f;
            ++busy;
        }
    combat.shots.clear();
    helper->step();
    EXPECT_EQ(helper->getBusyLocators(), 3);
    EXPECT_LE(combat.shots.size(), 1u);

    // The reload time: 60 / (modifier × rate of fire) + half a random draw.
    for (HouseLocator* l : *fire) l->reloadTime = 0.0f;
    HouseLocator* frontWindow = nullptr;
    for (HouseLocator* l : *fire)
        if (HouseLocator::faces(&front, l)) frontWindow = l;
    ASSERT_NE(frontWindow, nullptr);
    combat.rofModifier = 2.0f;
    helper->fireFromLocator(frontWindow, &front);
    EXPECT_GT(frontWindow->reloadTime, 60.0f / (2.0f * 30.0f));
    EXPECT_LE(frontWindow->reloadTime, 60.0f / (2.0f * 30.0f) + 0.5f);

    // A departing unit frees the first reloading locator only.
    for (HouseLocator* l : *fire) l->reloadTime = 5.0f;
    ASSERT_TRUE(house->removeUnitInside(inside[3].get()));
    int freed = 0;
    for (HouseLocator* l : *fire) freed += l->reloadTime == 0.0f;
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(fire->front()->reloadTime, 0.0f);
    map::setStepTime(1.0f / 30.0f);
}

// The men inside reload and fire by the game's steps: the fast speed draws one frame for several steps, and a
// house fired only once a frame drawn would shoot a twelfth as often there. Frames drawn alone fire nothing.
TEST_F(Houses, MenInsideFireAsOftenAtEverySpeedAndFramesAloneFireNothing)
{
    CHouse* house = placeHouse("cottage", {0, 0, 0});
    FakeSquad squad(0);
    FakeUnit man(0, Vector3(0, 0, 0));
    man.squad = &squad;
    ASSERT_TRUE(house->addUnitInside(&man));
    FakeUnit front(1, {0, 0, -300});
    combat.units = {&front};
    map::setStepTime(0.1f);
    for (int i = 0; i < 50; ++i) manager->update(0.1f);
    EXPECT_TRUE(combat.shots.empty()) << "frames drawn without a game step";

    std::vector<size_t> shots;
    for (const int stepsPerFrame : {1, 3, 12}) {
        RandomTable::init(7);
        for (HouseLocator* l : *house->getLocators()->getLocators(LocatorFire)) l->reloadTime = 0.0f;
        combat.shots.clear();
        // 24 s of game time in steps of 0.1 s; at 30 rounds a minute one man fires 10 to 12 times.
        for (int step = 1; step <= 240; ++step) {
            manager->step();
            if (step % stepsPerFrame == 0) manager->update(0.1f);
        }
        shots.push_back(combat.shots.size());
        EXPECT_GE(combat.shots.size(), 9u) << stepsPerFrame << " steps a frame";
        EXPECT_LE(combat.shots.size(), 12u) << stepsPerFrame << " steps a frame";
    }
    EXPECT_EQ(shots[0], shots[1]);
    EXPECT_EQ(shots[0], shots[2]);
    map::setStepTime(1.0f / 30.0f);
}

TEST_F(Houses, AWeaponWithoutRateOfFireNeverFiresFromHouses)
{
    CHouse* house = placeHouse("cottage", {0, 0, 0});
    FakeUnit shooter(0, {0, 0, 0}), target(1, {0, 0, -300}), unarmed(0, {0, 0, 0});
    shooter.weapon = MapWeaponRecord{"stick", 0.0f};
    ASSERT_TRUE(house->addUnitInside(&shooter));
    HouseLocator* l = house->getLocators()->getLocators(LocatorFire)->front();
    LogCapture log;
    house->getUnitsInsideHelper(false)->fireFromLocator(l, &target);
    house->getUnitsInsideHelper(false)->fireFromLocator(l, &target);
    EXPECT_TRUE(combat.shots.empty());
    EXPECT_EQ(l->reloadTime, 0.0f);
    EXPECT_EQ(log.count("WARNING"), 1u);
    house->removeUnitInside(&shooter);

    unarmed.hasWeapon = false;
    ASSERT_TRUE(house->addUnitInside(&unarmed));
    house->getUnitsInsideHelper(false)->fireFromLocator(l, &target);
    EXPECT_TRUE(log.contains("gPars == NULL in CHouseUnitsInsideHelper::fireFromLocator", "ERROR"));
    EXPECT_TRUE(combat.shots.empty());
}

TEST_F(Houses, RoomIsCountedByFreeFiringLocatorsAndEntries)
{
    CHouse* house = placeHouse("cottage", {0, 0, 0});
    const int fire = house->getLocators()->count(LocatorFire);
    EXPECT_TRUE(house->hasRoomFor(fire));
    EXPECT_FALSE(house->hasRoomFor(fire + 1));
    EXPECT_EQ(house->getUnitsInsideHelper(false), nullptr) << "asking about room made the house's helper and its bar";
    house->getLocators()->getLocators(LocatorEntry)->front()->occupied = true;
    EXPECT_EQ(house->getUnitsInsideHelper(true)->getFreePlaces(), 0);
    EXPECT_FALSE(house->hasRoomFor(1));
    FakeUnit late(0, {0, 0, 0});
    EXPECT_FALSE(house->addUnitInside(&late));
}

TEST_F(Houses, ADamagedHouseSavesAndLoadsFieldByField)
{
    CHouse* house = placeHouse("barn", {120, 5, -340}, 0.75f);
    house->applyExplosion(kFront + Vector3(120, 0, -340), 10.0f, 100.0f, nullptr);  // breaks: now hidden
    ASSERT_FALSE(house->isVisible());
    TiXmlElement saved("HousesManager");
    ASSERT_TRUE(manager->saveToXml(&saved));
    TiXmlPrinter printer;
    saved.Accept(&printer);

    const std::string typeName = house->getTypeName();
    const Vector3 position = house->getPosition(), rotation = house->getRotation();
    const bool visible = house->isVisible(), dead = house->isDead(), clear = house->isDeadAndClear();
    const float timeToDead = house->getTimeToDead(), deadTime = house->getCurrentDeadTime();
    const int number = house->getObjectNumber();
    const uint8_t owner = house->getOwnerIndex();

    TiXmlDocument doc;
    const TiXmlElement* e = parsed(doc, printer.Str());
    ASSERT_NE(e, nullptr);
    manager->loadFromXml(e);  // clears the map first, as a level load does
    ASSERT_EQ(manager->getHouses().size(), 1u);
    CHouse* loaded = manager->getHouses().front();
    EXPECT_EQ(loaded->getTypeName(), typeName);
    EXPECT_NEAR((loaded->getPosition() - position).length(), 0.0f, 1e-3f);
    EXPECT_NEAR((loaded->getRotation() - rotation).length(), 0.0f, 1e-6f);
    EXPECT_EQ(loaded->isVisible(), visible);
    EXPECT_EQ(loaded->isDead(), dead);
    EXPECT_EQ(loaded->isDeadAndClear(), clear);
    EXPECT_EQ(loaded->getTimeToDead(), timeToDead);
    EXPECT_EQ(loaded->getCurrentDeadTime(), deadTime);
    EXPECT_EQ(loaded->getObjectNumber(), number);
    EXPECT_EQ(loaded->getOwnerIndex(), owner);
    EXPECT_NE(loaded->getCollisionBody(), nullptr);
    EXPECT_EQ(loaded->getLocators()->count(LocatorFire), 4);
}
