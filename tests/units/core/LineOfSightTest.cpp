/** @file LineOfSightTest.cpp The line of sight over a ridge of the terrain and through a house. */
#include "units/core/TLBaseUnit.h"

#include "physics/game/GamePhysicsFixture.h"
#include "units/UnitTestSupport.h"
#include "units/core/UnitDebugRays.h"
#include "units/core/UnitCVars.h"

using namespace unittest;

namespace {

/// Flat ground with a ridge 100 high between depths 128 and 192 (y runs along −z).
struct Ridge : Physics::HeightsProvider {
    // Eight chunks of 64 make a terrain 512 long on each side; the positions in these tests, up to
    // x 325 and depth 450, stay inside it.
    int chunkCountX() const override { return 8; }
    int chunkCountY() const override { return 8; }
    int chunkSizeX() const override { return 64; }
    int chunkSizeY() const override { return 64; }
    // The second argument is the depth, so a place with z = -150 is asked for as 150 and lies on
    // the ridge. Both edges belong to it, and the unused first argument means that it crosses the
    // whole width.
    float getHeight(float, float y) const override { return y >= 128.0f && y <= 192.0f ? 100.0f : 0.0f; }
};

/// A unit whose body the test gives it.
struct Bodied : TestUnit {
    void give(Physics::PhysicObject* body)
    {
        // Must run before updatePhysicsBody has a body to move. The body in turn gets the unit as
        // its owner, so that a ray which hits it can be traced back to the unit.
        m_physicsBody = body;
        body->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerSoldier);
    }
};

/// One house: the box body standing at a point.
struct OneHouse : UnitHouseQuery {
    Physics::PhysicObject* body = nullptr;
    Vector3 at;
    void* findHouse(const Vector3& point, float radius) const override
    {
        // The distance must be strictly less than the radius; otherwise the answer is null,
        // meaning no house there.
        return (point - at).length() < radius ? body : nullptr;
    }
    void setIgnoreRays(void* house, bool ignore) override
    {
        // A mask of 0 has no bit left for a query to match, while -1 sets them all. Both
        // directions are counted, so one pass through the house adds 2.
        static_cast<Physics::PhysicObject*>(house)->setQueryMask(ignore ? 0 : -1);
        ++switches;
    }
    int switches = 0;
};

class LineOfSight : public Battle {
protected:
    void SetUp() override
    {
        Battle::SetUp();
        physics = std::make_unique<Physics::PhysicManager>(&physicsScene, &ridge);
        // Each box is lifted by half its Size in y, 0.9 of 1.8 here and 2 of 4 for the house, so
        // that it stands on its position instead of being sunk into the ground.
        const std::string man = GamePhysicsTest::bodyXml(
            "Man", "", GamePhysicsTest::shapeXml("0", "Box", "<fvector name=\"Size\" value=\"0.5, 1.8, 0.4\" />"
                                                           "<fvector name=\"Translate\" value=\"0, 0.9, 0\" />"));
        const std::string house = GamePhysicsTest::bodyXml(
            "House", "<boolean name=\"Static\" value=\"true\" /><integer name=\"CollisionGroupID\" value=\"11\" />",
            GamePhysicsTest::shapeXml("0", "Box", "<fvector name=\"Size\" value=\"4, 4, 4\" /><fvector name=\"Translate\" value=\"0, 2, 0\" />"));
        ASSERT_TRUE(physics->loadPhysicBytes("los", man.data(), man.size()));
        ASSERT_TRUE(physics->loadPhysicBytes("house", house.data(), house.size()));
        physics->rebuildTerrain();
    }
    void TearDown() override
    {
        // The hook may still hold the address of a house that was local to the test body and is
        // gone by now, so it is cleared before the units are destroyed. The units then go before
        // the physics that made their bodies.
        UnitHouseQuery::install(nullptr);
        manager.reset();
        physics.reset();
        Battle::TearDown();
    }
    // The unit is handed to the manager and placed before it gets its body. Frozen and kinematic,
    // the body goes where the unit puts it and does not fall or get pushed. Call settle()
    // afterwards, before asking what can be seen.
    Bodied* man(const Vector3& at, int player)
    {
        auto* u = new Bodied();
        u->setOwnPlayerId(player);
        manager->addUnit(u);
        u->setPosition(at);
        u->give(physics->createPhysicObject("los\\Man", "", at, Matrix3::identity(), 0));
        u->getPhysicsBody()->setFrozen(true);
        u->getPhysicsBody()->setKinematic(true);
        u->updatePhysicsBody();
        return u;
    }
    void settle()
    {
        physics->getWorld()->update(1.0f / 30.0f);
        physics->getWorld()->sync();
    }
    /// Moves a unit; a body the unit drives shows its new place to queries one physics step later.
    void place(Bodied* u, const Vector3& at)
    {
        u->setPosition(at);
        for (int i = 0; i < 2; ++i) {
            u->updatePhysicsBody();
            settle();
        }
    }

    Ridge ridge;
    GamePhysicsTest::FakeScene physicsScene;
    std::unique_ptr<Physics::PhysicManager> physics;
};

}  // namespace

// The watcher at depth 20 and the unit at 300 have the ridge, 128 to 192, between them; the other
// pair both stand at depth 60, so their line never reaches it. In the last check the line falls
// from 300 to 0 between depths 20 and 450 and is still about 180 high at 192, well over the
// ridge's 100, leaving eye heights aside.
TEST_F(LineOfSight, ARidgeHidesWhatLiesBehindItUnlessTheEyeIsAboveIt)
{
    Bodied* watcher = man({50, 0, -20}, 0);
    Bodied* behind = man({50, 0, -300}, 1);
    Bodied* open = man({300, 0, -60}, 1);
    Bodied* there = man({50, 0, -60}, 0);
    settle();
    EXPECT_TRUE(there->isVisibleToMe(open, Vector3::ZERO, 0)) << "open ground between";
    EXPECT_FALSE(watcher->isVisibleToMe(behind, Vector3::ZERO, 0)) << "the ridge is in the way";
    EXPECT_FALSE(watcher->isVisibleToMe(nullptr, {50, 10, -300}, 0)) << "a point behind it likewise";
    EXPECT_FALSE(watcher->isVisibleToMe(nullptr, Vector3::ZERO, 0)) << "neither unit nor point";
    place(watcher, {50, 300, -20});
    place(behind, {50, 0, -450});
    EXPECT_TRUE(watcher->isVisibleToMe(behind, Vector3::ZERO, 0)) << "seen from above the ridge";
}

TEST_F(LineOfSight, AHouseHidesUnitsBehindItButNotTheOnesAimedAtInsideIt)
{
    OneHouse house;
    house.at = {325, 0, -100};
    house.body = physics->createPhysicObject("house\\House", "", house.at, Matrix3::identity(), 0);
    house.body->setOwner(&house, Physics::OwnerHouse);
    UnitHouseQuery::install(&house);
    Bodied* watcher = man({200, 0, -100}, 0);
    Bodied* inside = man({325, 0, -100}, 1);
    settle();
    // The list of rays is shared, so leftovers of another test would spoil the last check.
    unitdebug::clearRays();
    EXPECT_FALSE(watcher->isVisibleToMe(inside, Vector3::ZERO, 0)) << "walls in the way";
    EXPECT_TRUE(watcher->isVisibleToMe(inside, house.at, 0)) << "the house aimed at lets the ray through";
    // The count covers both calls above. The first passed the zero point, some 340 away from the
    // house, and so must have switched nothing; the second accounts for both switches.
    EXPECT_EQ(house.switches, 2) << "made transparent for the test and solid again";
    EXPECT_FALSE(watcher->isVisibleToMe(inside, Vector3::ZERO, 0)) << "and solid afterwards";
    EXPECT_TRUE(unitdebug::rays().empty()) << "rays are kept only while their drawing is on";
}
