// Impacts of the physics world: pair records, impulses, sounds and effects by material, damage, units.
#include "GamePhysicsFixture.h"

#include "engine/factory/EnumTables.h"
#include "physics/base/Contact.h"
#include "physics/dynamics/Body.h"
#include "physics/game/CollisionManager.h"

#include <cmath>

using namespace GamePhysicsTest;
using Physics::CollisionManager;

namespace {

/// What the battle was asked: sounds (with a clock of playing ones), effects, explosions of objects.
struct ImpactHost : Physics::PhysicsGameHost {
    // The handle is the index of the sound in playing, so isSoundPlaying and stopSound can find it
    // again until a test clears that vector.
    int playSound(const std::string& name, const Vector3* position, float volume) override
    {
        sounds.push_back({name, volume});
        playing.push_back(true);
        return int(playing.size()) - 1;
    }
    // A handle outside the vector counts as silent. This covers -1, which marks a slot without a
    // sound, and handles given out before playing was cleared.
    bool isSoundPlaying(int h) const override { return h >= 0 && size_t(h) < playing.size() && playing[size_t(h)]; }
    void stopSound(int h) override
    {
        // The request is logged in stopped even when the handle is out of range; only the flag
        // needs the bounds check.
        if (h >= 0 && size_t(h) < playing.size()) playing[size_t(h)] = false;
        stopped.push_back(h);
    }
    bool startEffect(const std::string& script, const Matrix3&, const Vector3& at) override
    {
        effects.push_back(script);
        return true;
    }
    void explodeObject(void* owner, int kind, const Vector3& point, float radius, float damage) override
    {
        explosions.push_back({owner, kind, point, radius, damage});
    }
    struct Sound {
        std::string name;
        float volume;
    };
    struct Explosion {
        void* owner;
        int kind;
        Vector3 point;
        float radius, damage;
    };
    std::vector<Sound> sounds;
    std::vector<bool> playing;
    std::vector<int> stopped;
    std::vector<std::string> effects;
    std::vector<Explosion> explosions;
};

/// Units by owner pointer: player, speed, type; the contacts and hits they were told of.
struct UnitsHost : Physics::PhysicsUnitsHost {
    // Tests pass a pointer to one of these to setOwner, and the host casts the void pointer back.
    // The owner kinds given with it must therefore be those of units, soldier or vehicle.
    struct Unit {
        int player;
        float speed;
        int type;
    };
    int playerId(void* u) const override { return static_cast<Unit*>(u)->player; }
    float speed(void* u) const override { return static_cast<Unit*>(u)->speed; }
    int unitType(void* u) const override { return static_cast<Unit*>(u)->type; }
    void noteContact(void* a, void* b) override { contacts.push_back({a, b}); }
    void hitUnit(void* u, float damage) override { hits.push_back({u, damage}); }
    std::vector<std::pair<void*, void*>> contacts;
    std::vector<std::pair<void*, float>> hits;
};

// The crate and the clod can move and have mass 10; the slab is static and gives no mass. The
// materials choose the sound, volume and damage of an impact, so changing one here changes what
// the tests below must expect.
const char* kBodies =
    "<root><object name=\"Physics\"><object name=\"Bodies\">"
    "<object name=\"Crate\"><string name=\"Material\" value=\"Wood\" /><object name=\"Shapes\"><object name=\"0\">"
    "<string name=\"Type\" value=\"Box\" /><fvector name=\"Size\" value=\"1, 1, 1\" /><float name=\"Mass\" value=\"10\" />"
    "</object></object></object>"
    "<object name=\"Clod\"><string name=\"Material\" value=\"Ground\" /><object name=\"Shapes\"><object name=\"0\">"
    "<string name=\"Type\" value=\"Box\" /><fvector name=\"Size\" value=\"1, 1, 1\" /><float name=\"Mass\" value=\"10\" />"
    "</object></object></object>"
    "<object name=\"Slab\"><boolean name=\"Static\" value=\"true\" /><string name=\"Material\" value=\"Ground\" />"
    "<object name=\"Shapes\"><object name=\"0\"><string name=\"Type\" value=\"Box\" /><fvector name=\"Size\" "
    "value=\"10, 1, 10\" /></object></object></object>"
    "</object></object></root>";

class Collisions : public GamePhysics {
protected:
    void SetUp() override
    {
        GamePhysics::SetUp();
        ASSERT_TRUE(load("impact", kBodies));
        physics->setGameHost(&host);
        physics->setUnitsHost(&units);
        crate = make("impact\\Crate", Vector3(0, 10, 0));
        slab = make("impact\\Slab", Vector3(0, 0, 0));
        // The crate must have a body because speedFor reads its position without a check. The slab
        // is static, and nothing here asks it for a body.
        ASSERT_TRUE(crate && slab && crate->body);
        manager = physics->getCollisionManager();
        manager->update(2.0f);  // past the warm-up
    }
    void TearDown() override
    {
        // The hosts die before the members of the base class, so physics is detached from them
        // before the base tears down.
        physics->setGameHost(nullptr);
        physics->setUnitsHost(nullptr);
        GamePhysics::TearDown();
    }
    /// A contact of the two objects' first shapes at the crate's centre, closing at `speed`.
    Phisics::ContactPoint contact(Physics::PhysicObject* a, Physics::PhysicObject* b, float speed, float depth = 0.0f)
    {
        // The contact is made up by hand and the shapes need not touch: the crate stays at height
        // 10 above the slab at 0. This keeps the impulse under the test's control, with no
        // simulation step involved.
        Phisics::ContactPoint c;
        c.position = a->body ? a->body->getPosition() : Vector3(0, 0, 0);
        c.normal = Vector3(0, 1, 0);
        // Bodies that approach each other have a negative normal velocity, hence the sign.
        c.normalVelocity = -speed;
        c.depth = depth;
        c.shape1 = a->shapes[0];
        c.shape2 = b->shapes[0];
        return c;
    }
    /// The closing speed that gives an impulse of `impulse` between the crate and the slab.
    float speedFor(float impulse)
    {
        CollisionManager::Impact probe;
        probe.a = crate->shapes[0];
        probe.b = slab->shapes[0];
        probe.position = crate->body->getPosition();
        probe.normal = Vector3(0, 1, 0);
        probe.closing = 1.0f;
        // The impulse grows in proportion to the closing speed, so one probe at speed 1 is enough.
        // If the probe gives 20, an impulse of 1000 needs a speed of 50. The crate's mass keeps
        // the divisor above zero.
        return impulse / manager->estimateImpulse(probe);
    }

    ImpactHost host;
    UnitsHost units;
    Physics::PhysicObject* crate = nullptr;
    Physics::PhysicObject* slab = nullptr;
    CollisionManager* manager = nullptr;
};

}  // namespace

TEST_F(Collisions, NothingHappensInTheFirstTwoSeconds)
{
    // Clearing sets the warm-up back to zero and so undoes the two seconds that SetUp let pass.
    manager->clear();
    const Phisics::ContactPoint c = contact(crate, slab, speedFor(1000.0f));
    manager->onContacts(&c, 1);
    manager->update(1.9f);
    manager->onContacts(&c, 1);
    EXPECT_TRUE(host.sounds.empty());
    // An ignored contact must not take a record either, or the pair would be blocked when the
    // warm-up ends.
    EXPECT_EQ(manager->inUse(), 0);
    manager->update(0.2f);
    manager->onContacts(&c, 1);
    // 1.9 + 0.2 = 2.1 s is past the limit, and the same contact now sounds.
    EXPECT_EQ(host.sounds.size(), 1u);
}

TEST_F(Collisions, TheSoundAndDurationFollowTheImpulseAndThePairIsBlockedMeanwhile)
{
    // The two impulses lie on either side of the threshold of 50000, where the harder sound with
    // its longer duration takes over.
    const struct {
        float impulse;
        const char* sound;
        float duration;
    } cases[] = {{1000.0f, "wood_soft", 0.1f}, {80000.0f, "wood_hard", 0.3f}};
    for (const auto& k : cases) {
        host.sounds.clear();
        const Phisics::ContactPoint c = contact(crate, slab, speedFor(k.impulse));
        manager->onContacts(&c, 1);
        ASSERT_EQ(host.sounds.size(), 1u) << k.impulse;
        EXPECT_EQ(host.sounds[0].name, k.sound);
        const CollisionManager::PairRecord* r = manager->findRecord(crate->shapes[0], slab->shapes[0]);
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(r->slots[0].remaining, k.duration);
        // The impulse went through a division and back, so the tolerance is relative: 1 for 1000
        // and 80 for 80000.
        EXPECT_NEAR(r->slots[0].impulse, k.impulse, k.impulse * 1e-3f);
        manager->onContacts(&c, 1);  // blocked
        EXPECT_EQ(host.sounds.size(), 1u);
        // The record goes once its time has run out; its sound is stopped then.
        manager->update(k.duration + 0.05f);
        EXPECT_EQ(manager->findRecord(crate->shapes[0], slab->shapes[0]), nullptr);
        EXPECT_FALSE(host.isSoundPlaying(0));
        // Handles are indices into playing. Emptying it makes the next case's sound number 0
        // again, so the check of handle 0 looks at that case's own sound.
        host.playing.clear();
    }
}

TEST_F(Collisions, VolumeMovesTowardsTheNextThreshold)
{
    // Halfway from Wood,Ground (0, volume 0.5) to Wood,Ground,5 (50000, volume 1).
    const Phisics::ContactPoint c = contact(crate, slab, speedFor(25000.0f));
    manager->onContacts(&c, 1);
    ASSERT_EQ(host.sounds.size(), 1u);
    // The volume is 0.5 + (1 - 0.5) * 25000 / 50000 = 0.75.
    EXPECT_NEAR(host.sounds[0].volume, 0.75f, 1e-3f);
}

TEST_F(Collisions, AFullPoolIgnoresNewPairsAndClearResetsTheSlots)
{
    // The middle number sets the size of the pool, here one record. The override has to be in
    // place before the manager below is constructed.
    CVarOverride one("w_collisionParams", "0 1 0");
    // A second manager beside the one of the fixture: it has its own records and its own warm-up,
    // which the next line lets pass.
    CollisionManager small(physics.get());
    small.update(2.0f);
    Physics::PhysicObject* other = make("impact\\Crate", Vector3(20, 10, 0));
    // Both contacts share the slab but differ in the other shape, so they are two pairs and would
    // need two records.
    const Phisics::ContactPoint contacts[2] = {contact(crate, slab, speedFor(1000.0f)), contact(other, slab, speedFor(1000.0f))};
    small.onContacts(contacts, 2);
    EXPECT_EQ(small.capacity(), 1);
    EXPECT_EQ(small.inUse(), 1);
    // The pair that found no record is dropped whole, without even a sound.
    EXPECT_EQ(host.sounds.size(), 1u);
    small.clear();
    EXPECT_EQ(small.inUse(), 0);
    EXPECT_EQ(small.warmUp(), 0.0f);
    // The reused record starts with free slots: no stale handle is stopped later.
    small.update(2.0f);
    // The one record last belonged to the crate and now serves the other pair. A single contact
    // leaves slot 1 unused, so that slot must show the free values, -1 for both handle and time.
    small.onContacts(&contacts[1], 1);
    const CollisionManager::PairRecord* r = small.findRecord(other->shapes[0], slab->shapes[0]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->slots[1].sound, -1);
    EXPECT_EQ(r->slots[1].remaining, -1.0f);
}

TEST_F(Collisions, ImpactsWithoutResistanceOrTimeGiveNothingAndNoNaN)
{
    // Two static shapes: no body takes the impact.
    Physics::PhysicObject* slab2 = make("impact\\Slab", Vector3(0, 5, 0));
    CollisionManager::Impact still;
    still.a = slab->shapes[0];
    still.b = slab2->shapes[0];
    // The closing speed is well above zero, so a result of 0 can come only from the lack of a
    // movable body.
    still.closing = 100.0f;
    still.normal = Vector3(0, 1, 0);
    EXPECT_EQ(manager->estimateImpulse(still), 0.0f);
    // A step of no time: the penetration adds nothing, the impulse stays finite.
    manager->setStepTime(0.0f);
    // With a closing speed of 0, an impulse could come only from the depth of 5. Dividing that
    // depth by a step of 0 would give infinity.
    const Phisics::ContactPoint deep = contact(crate, slab, 0.0f, 5.0f);
    manager->onContacts(&deep, 1);
    EXPECT_TRUE(host.sounds.empty());
    manager->setStepTime(1.0f / 30.0f);
}

// Units of one player stay silent. They still note the contact, except when a soldier and a tank
// meet with both moving fast. Units of different players are noted and heard, whatever their speed
// in these cases.
TEST_F(Collisions, UnitsOfOneSideMakeNoSoundAndOthersNoteEachOther)
{
    UnitsHost::Unit soldier{0, 10.0f, UnitType::soldier}, tank{0, 10.0f, UnitType::tank}, enemy{1, 10.0f, UnitType::tank},
        slowTank{0, 1.0f, UnitType::tank}, slowSoldier{0, 1.0f, UnitType::soldier};
    const struct {
        UnitsHost::Unit* a;
        int kindA;
        UnitsHost::Unit* b;
        int kindB;
        bool noted, sound;
    } cases[] = {
        {&soldier, Physics::OwnerSoldier, &tank, Physics::OwnerVehicle, false, false},  // one side, fast soldier and tank
        {&slowSoldier, Physics::OwnerSoldier, &slowTank, Physics::OwnerVehicle, true, false},
        {&tank, Physics::OwnerVehicle, &slowTank, Physics::OwnerVehicle, true, false},
        {&soldier, Physics::OwnerSoldier, &enemy, Physics::OwnerVehicle, true, true},
    };
    for (const auto& c : cases) {
        // Clearing also restarts the warm-up, so two seconds must pass again before a case can
        // register anything.
        manager->clear();
        manager->update(2.0f);
        units.contacts.clear();
        host.sounds.clear();
        Physics::PhysicObject* b = make("impact\\Clod", Vector3(0, 12, 0));  // Wood on Ground has a sound
        crate->setOwner(c.a, c.kindA);
        b->setOwner(c.b, c.kindB);
        // speedFor measures against the static slab. The clod can move, so 1000 is not the exact
        // impulse here; the cases check only whether there is a sound, not which one.
        const Phisics::ContactPoint k = contact(crate, b, speedFor(1000.0f) * 3.0f);
        manager->onContacts(&k, 1);
        // The difference of the pointers is the index of the case, printed when a check fails.
        EXPECT_EQ(!units.contacts.empty(), c.noted) << &c - cases;
        EXPECT_EQ(!host.sounds.empty(), c.sound) << &c - cases;
        physics->releasePhysicObject(b);
    }
}

TEST_F(Collisions, ImpactsHitSoldiersExplodeObjectsAndBreakStruckOnes)
{
    // Only the address of this variable matters; it is compared with the owner that the explosion
    // reports.
    int house = 0;
    slab->setOwner(&house, Physics::OwnerHouse);
    UnitsHost::Unit man{1, 0.0f, UnitType::soldier};
    crate->setOwner(&man, Physics::OwnerSoldier);
    const Phisics::ContactPoint k = contact(crate, slab, speedFor(80000.0f));
    manager->onContacts(&k, 1);
    ASSERT_EQ(units.hits.size(), 1u);
    EXPECT_EQ(units.hits[0].second, 2.0f);  // Wood,Ground,5 damages by 2
    ASSERT_EQ(host.explosions.size(), 1u);
    EXPECT_EQ(host.explosions[0].owner, &house);
    EXPECT_EQ(host.explosions[0].radius, 20.0f);
    EXPECT_EQ(host.explosions[0].damage, 100.0f);
    // The explosion point is given at an eighth of the physics position: the crate at height 10
    // yields 1.25.
    EXPECT_NEAR((host.explosions[0].point - crate->body->getPosition() * 0.125f).length(), 0.0f, 1e-3f);

    // A struck object of factor 100 breaks only above an impulse of 10000.
    for (const auto& [impulse, breaks] : {std::pair{9000.0f, false}, std::pair{12000.0f, true}}) {
        // Drops the records of the impact before, then lets the warm-up pass again.
        manager->clear();
        manager->update(2.0f);
        Physics::PhysicObject* fence = make("impact\\Crate", Vector3(40, 10, 0));
        fence->struckEffect = "Splinters.lua";
        fence->struckFactor = 100.0f;
        // Without an owner the slab is no longer a house, so this impact concerns the fence alone.
        slab->setOwner(nullptr, Physics::OwnerNone);
        host.effects.clear();
        const Phisics::ContactPoint s = contact(fence, slab, speedFor(impulse));
        manager->onContacts(&s, 1);
        physics->update(0.0f);  // released objects go at the next update
        // The fence may be gone by now, so its pointer is only handed to isAlive and not followed.
        EXPECT_EQ(physics->isAlive(fence), !breaks) << impulse;
        // A fence that held is released by hand, as the next case puts a new one in the same
        // place.
        if (!breaks) physics->releasePhysicObject(fence);
    }
}
