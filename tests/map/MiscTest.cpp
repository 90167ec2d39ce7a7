// Misc map objects and bonuses: types, the map section, duplicates, bonuses, explosions and removal.
#include "MapTestSupport.h"

#include "map/misc/MiscObjects.h"
#include "physics/game/DestructionState.h"
#include "support/LogCapture.h"

#include <cstring>

using namespace maptest;

namespace {

// Follows misc map objects from their type table through loading, bonuses and explosions to their
// removal. The fixture loads this table into a manager; objects then come either from a packed map
// section or directly through bonusAt. A destroyed object passes from the game timer to the
// manager's queue, and the manager's update deletes it. A fake path map records what is added and
// removed meanwhile.
const char* kMiscTypes =
    "<root><object name=\"Miscs\">"
    "<object name=\"barrel\"><integer name=\"ID\" value=\"1\" /><string name=\"Model\" value=\"barrel.obj\" />"
    "<string name=\"Ports\" value=\"misctest/barrel.xml\" /><float name=\"HealthFactor\" value=\"0.5\" /></object>"
    "<object name=\"fence\"><integer name=\"ID\" value=\"2\" /><string name=\"Model\" value=\"fence.obj\" />"
    "<boolean name=\"Walkable\" value=\"false\" /><string name=\"UnpathType\" value=\"collision\" /></object>"
    "<object name=\"medkit\"><integer name=\"ID\" value=\"3\" /><string name=\"Model\" value=\"medkit.obj\" />"
    "<string name=\"BonusType\" value=\"Health\" /><string name=\"BonusIconTex\" value=\"bonus_health.tga\" />"
    "<float name=\"BonusProbFromDead\" value=\"0\" /></object>"
    "<object name=\"fuel\"><integer name=\"ID\" value=\"4\" /><string name=\"Model\" value=\"fuel.obj\" />"
    "<string name=\"BonusType\" value=\"Fuel\" /><float name=\"BonusProbFromDead\" value=\"0\" /></object>"
    "<object name=\"ghost\"><integer name=\"ID\" value=\"5\" /></object>"
    "<object name=\"nameless\"><string name=\"Model\" value=\"x.obj\" /></object>"
    "</object></root>";

/// A misc record: position, type, flag, angle, height over land.
void putMiscRecord(std::vector<uint8_t>& b, const Vector3& p, uint16_t type)
{
    // Fields are appended one by one, so no struct padding gets in: 12 + 2 + 1 + 12 + 4 = 31 bytes
    // a record.
    auto put = [&b](const void* v, size_t n) { b.insert(b.end(), (const uint8_t*)v, (const uint8_t*)v + n); };
    put(&p.x, 4), put(&p.y, 4), put(&p.z, 4);
    put(&type, 2);
    b.push_back(0);
    const float angle[3] = {0, 0.5f, 0}, height = 2.0f;
    put(angle, 12);
    put(&height, 4);
}

// The count is given apart from the records, so a test can claim more records than the section
// holds.
std::vector<uint8_t> miscSection(uint32_t count, const std::vector<std::pair<Vector3, uint16_t>>& records)
{
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &count, 4);
    for (const auto& [p, t] : records) putMiscRecord(b, p, t);
    return b;
}

class Miscs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed keeps the random draws the same from run to run.
        RandomTable::init(4);
        // A barrel breaks at one hit point of its description; it has no collision body.
        writeText("misctest/barrel.xml", "<All><Object><Name value=\"HCPort_1\" /></Object></All>");
        // The timers are made before the manager and released after it, so objects with a pending
        // timer are deleted while the timer manager still exists.
        timers = std::make_unique<GameTimerManager>();
        manager = std::make_unique<MiscsManager>(nullptr, "");
        manager->loadTypes(Attr::parseXmlText(kMiscTypes));
    }
    void TearDown() override
    {
        manager.reset();
        timers.reset();
    }
    int read(const std::vector<uint8_t>& bytes)
    {
        map::ByteStream s{bytes.data(), bytes.size(), 0};
        return manager->readMap(s);
    }
    // Type and position are set before the object is added, because replacing compares both with
    // what is already there. The tests never delete the object themselves: it belongs to the
    // manager from then on. With replace false, neighbours of the same type stay.
    CTacticMapMisc* bonusAt(uint16_t type, const Vector3& at, bool replace = true)
    {
        auto* m = new CTacticMapMisc();
        m->setTypeId(type);
        m->setPosition(at);
        manager->addMisc(m, replace);
        return m;
    }

    // Declared first, so it is installed before SetUp runs and outlives the manager that reports
    // to it.
    FakePathMap pathMap;
    std::unique_ptr<GameTimerManager> timers;
    std::unique_ptr<MiscsManager> manager;
};

}  // namespace

TEST_F(Miscs, TypesNeedAnIdAndAModel)
{
    // Six rows are given: "ghost" has no model and "nameless" no ID, so four remain.
    EXPECT_EQ(manager->getTypeCount(), 4);
    const MiscType* fence = manager->getType(2);
    EXPECT_FALSE(fence->walkable);
    EXPECT_EQ(fence->unpathType, MiscType::CollisionBounds);
    const MiscType* medkit = manager->getType(3);
    EXPECT_TRUE(medkit->isBonus);
    // Bonus names become numbers, here 0 for "Health" and 3 for "Fuel"; these are separate from
    // the type IDs 3 and 4.
    EXPECT_EQ(medkit->bonusType, 0);
    EXPECT_EQ(medkit->bonusIcon, "bonus_health.tga");
    EXPECT_EQ(manager->getType(4)->bonusType, 3);
    // The port comes from the small file SetUp writes, which therefore has to exist before the
    // types are loaded.
    EXPECT_EQ(manager->getType(1)->destruction.hcPorts.size(), 1u);
    // An unknown ID yields a usable object with id -1 and not null, so the result can be read
    // without a check.
    EXPECT_EQ(manager->getType(99)->id, -1);  // the default type
    LogCapture log;
    MiscsManager missing(nullptr, "Data\\Objects\\Misc\\none.xml");
    EXPECT_TRUE(log.contains("Cannot init map objects container from file: Data\\Objects\\Misc\\none.xml", "ERROR"));
}

TEST_F(Miscs, TheMapSectionDropsDuplicatesUnknownTypesAndDamagedCounts)
{
    // The count claims two billion records but five follow, so reading has to end with the data.
    // The second record is sqrt(0.8 * 0.8 + 0.5 * 0.5), about 0.94, from the first and is dropped
    // although its type differs.
    const int added = read(miscSection(2000000000u, {{{10, 0, -10}, 1}, {{10.8f, 0, -10.5f}, 2}, {{40, 0, -10}, 2},
                                                 {{60, 0, -10}, 5}, {{80, 0, -10}, 9}}));
    EXPECT_EQ(added, 2);  // the second lies within 1 of the first; types 5 and 9 have no model
    ASSERT_EQ(manager->getMiscs().size(), 2u);
    const CTacticMapMisc* barrel = manager->getMiscs().front();
    EXPECT_EQ(barrel->getTypeId(), 1);
    // The flag byte in the record is 0, so this 1 is worked out from the type; the fence, not
    // walkable, keeps 0.
    EXPECT_EQ(barrel->getFlag(), 1);  // walkable and symmetric
    EXPECT_EQ(manager->getMiscs().back()->getFlag(), 0);
    EXPECT_NE(barrel->getBody(), nullptr);
    EXPECT_EQ(barrel->getHeightOverLand(), 2.0f);
    EXPECT_EQ(barrel->getMiscWorldMatrix().m[3][1], 2.0f);  // placed over the land by its height

    MemoryBuffer out;
    manager->writeMap(out);
    // The section written holds the real count of 2 and not the damaged one it was read from, as
    // the second manager confirms by reading it back.
    EXPECT_EQ(out.size(), 4u + 2u * CTacticMapMisc::kRecordBytes);
    MiscsManager copy(nullptr, "");
    copy.loadTypes(Attr::parseXmlText(kMiscTypes));
    map::ByteStream back{out.data(), out.size(), 0};
    EXPECT_EQ(copy.readMap(back), 2);
    EXPECT_EQ(copy.getMiscs().back()->getPosition(), Vector3(40, 0, -10));
}

TEST_F(Miscs, BonusesReplaceTheirTypeNearbyAndAreFoundByRadiusOrNearest)
{
    CTacticMapMisc* a = bonusAt(3, {0, 0, 0});
    CTacticMapMisc* fuel = bonusAt(4, {5, 0, 0});
    // From here on a must not be dereferenced, since the new bonus took its place.
    CTacticMapMisc* b = bonusAt(3, {5, 0, 0});  // replaces a, keeps the fuel
    EXPECT_EQ(manager->getBonuses().size(), 2u);
    // A radius above 0 takes the first match in order of adding: fuel and b are both 5 away, and
    // fuel came first.
    EXPECT_EQ(manager->findBonus(Vector3(0, 0, 0), 100.0f, -1), fuel);  // the first within the radius
    // Radius 0 means no limit and picks the nearest. The last argument filters by bonus type, with
    // -1 accepting any.
    EXPECT_EQ(manager->findBonus(Vector3(0, 0, 0), 0.0f, 0), b);  // bonus type 0, "Health"
    EXPECT_EQ(manager->findBonus(Vector3(100, 0, 0), 0.0f, -1), b);  // of equally near ones the later
    EXPECT_EQ(manager->findBonus(Vector3(0, 0, 0), 1.0f, -1), nullptr);
    (void)a;
    manager->spawnBonus(Vector3(300, 0, 0), -1);  // every probability is 0
    EXPECT_EQ(manager->getBonuses().size(), 2u);
    // Naming a bonus type skips the probability, which is 0 for this one as well.
    manager->spawnBonus(Vector3(300, 0, 0), 3);  // "Fuel"
    EXPECT_EQ(manager->getBonuses().size(), 3u);
    EXPECT_EQ(manager->findBonus(Vector3(300, 0, 0), 1.0f, -1)->getBody(), nullptr);
    EXPECT_TRUE(manager->removeMisc(b));
    // Once removed, the object is no longer listed, so a second call answers false.
    EXPECT_FALSE(manager->removeMisc(b));
}

TEST_F(Miscs, ExplosionsDestroyObjectsWithBodiesAndTheyLeaveLater)
{
    read(miscSection(1, {{{0, 0, 0}, 1}}));
    CTacticMapMisc* barrel = manager->getMiscs().front();
    CTacticMapMisc* bonus = bonusAt(3, {2, 0, 2});
    manager->applyExplosion(Vector3(0, 0, 0), 50.0f, 10.0f);
    EXPECT_TRUE(barrel->isDead());
    EXPECT_TRUE(barrel->getBody()->isCollapsed());
    EXPECT_TRUE(barrel->isTimerPending());
    EXPECT_FALSE(bonus->isDead() && bonus->getBody());  // bonuses have no body and are never hurt
    EXPECT_GE(pathMap.miscsRemoved, 1);
    // After five seconds it is queued, and the next update deletes it.
    for (int i = 0; i < 12; ++i) timers->update(0.5f);
    // Twelve steps of 0.5 make 6 seconds, past the delay of 5. The timer only queues the object;
    // it doesn't delete it.
    EXPECT_EQ(manager->getQueued(), 1u);
    EXPECT_EQ(manager->getMiscs().size(), 1u);
    EXPECT_FALSE(manager->removeMisc(barrel));  // queued: only the update deletes it
    manager->update();
    EXPECT_EQ(manager->getQueued(), 0u);

    // With a delay of 0 the object dies without starting a timer.
    CVarOverride keep("ai_tlRemoveMiscDestructionTime", "0");
    // Each stage uses a new place, because a record within 1 of an object still standing would be
    // dropped as a duplicate.
    read(miscSection(1, {{{100, 0, 0}, 1}}));
    CTacticMapMisc* wreck = manager->getMiscs().back();
    manager->applyExplosion(Vector3(100, 0, 0), 50.0f, 10.0f);
    EXPECT_TRUE(wreck->isDead());
    EXPECT_FALSE(wreck->isTimerPending());
    // Deleting an object with its timer pending calls nothing afterwards.
    CVarOverride later("ai_tlRemoveMiscDestructionTime", "5");
    read(miscSection(1, {{{200, 0, 0}, 1}}));
    CTacticMapMisc* pending = manager->getMiscs().back();
    manager->applyExplosion(Vector3(200, 0, 0), 50.0f, 10.0f);
    ASSERT_TRUE(pending->isTimerPending());
    // Removal must cancel the timer: the 6 seconds run below would otherwise call into a deleted
    // object.
    EXPECT_TRUE(manager->removeMisc(pending));
    for (int i = 0; i < 12; ++i) timers->update(0.5f);
    EXPECT_EQ(manager->getQueued(), 0u);
}

TEST_F(Miscs, RadiusQueriesCountTheEdge)
{
    for (float x : {0.0f, 10.0f, 20.0f}) bonusAt(2, {x, 0, 0}, false);
    // The objects at 0 and 10 count, the one at 20 does not.
    EXPECT_EQ(manager->countMiscsInRadius(Vector3(0, 0, 0), 10.0f, nullptr), 2);
    // 0xFFFF matches any type, while the 7 below matches none, though a fence stands exactly at
    // that point.
    EXPECT_EQ(manager->removeMiscsInRadius(Vector3(0, 0, 0), 10.0f, 0xFFFF), 2);  // at the radius: removed
    EXPECT_EQ(manager->removeMiscsInRadius(Vector3(20, 0, 0), 1.0f, 7), 0);      // another type
    EXPECT_EQ(manager->getMiscs().size(), 1u);
    const int before = pathMap.miscsAdded;
    // Moving an object announces it to the path map again, so the added count rises by one without
    // a new object.
    manager->getMiscs().front()->setPosition(Vector3(30, 0, 0));
    EXPECT_EQ(pathMap.miscsAdded, before + 1);
    manager->setVisibleAll(false);
    EXPECT_FALSE(manager->getMiscs().front()->isVisible());
    manager->setVisibleAll(true);
}
