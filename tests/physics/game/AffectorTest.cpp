// The explosion push and the lasting affectors: whirl, pull and shock wave.
#include "GamePhysicsFixture.h"

#include "physics/dynamics/Body.h"
#include "physics/dynamics/World.h"
#include "physics/game/Affectors.h"

#include <cmath>

using namespace GamePhysicsTest;

namespace {

// Two free boxes that differ in size and mass, 100 against 1, so a test can compare how strongly
// the same explosion moves them. Tests name them by load name and object name, as in
// "crates\Heavy".
const char* kCrates =
    "<root><object name=\"Physics\"><object name=\"Bodies\">"
    "<object name=\"Heavy\"><object name=\"Shapes\"><object name=\"0\"><string name=\"Type\" value=\"Box\" />"
    "<fvector name=\"Size\" value=\"1, 1, 1\" /><float name=\"Mass\" value=\"100\" /></object></object></object>"
    "<object name=\"Light\"><object name=\"Shapes\"><object name=\"0\"><string name=\"Type\" value=\"Box\" />"
    "<fvector name=\"Size\" value=\"0.2, 0.2, 0.2\" /><float name=\"Mass\" value=\"1\" /></object></object></object>"
    "</object></object></root>";

// Records what the shock wave asks of the game instead of carrying it out. A crater is stored as
// its texture name, so the length of the vector counts the calls.
struct WaveHost : Physics::PhysicsGameHost {
    bool startEffect(const std::string& script, const Matrix3&, const Vector3&) override
    {
        effects.push_back(script);
        return true;
    }
    int playSound(const std::string& name, const Vector3*, float) override
    {
        sounds.push_back(name);
        return -1;
    }
    void addCrater(const Vector3&, const Vector3&, float size, const std::string& texture, float, float, float, float) override
    {
        craters.push_back(texture);
    }
    void explodeTrees(const Vector3&, float radius) override { treeRadii.push_back(radius); }
    std::vector<std::string> effects, sounds, craters;
    std::vector<float> treeRadii;
};

struct ExplodeUnits : Physics::PhysicsUnitsHost {
    // Keeps the radius and the first damage value, not the last one; the shock wave test reckons
    // its expected strength against that first value.
    void explode(const Vector3&, float minDamage, float, float radius, float damage) override
    {
        radii.push_back(radius);
        strengths.push_back(minDamage);
    }
    std::vector<float> radii, strengths;
};

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class Affectors : public GamePhysics {
protected:
    // The base set-up runs first because physics is needed by load and by both host setters.
    void SetUp() override
    {
        GamePhysics::SetUp();
        ASSERT_TRUE(load("crates", kCrates));
        physics->setGameHost(&host);
        physics->setUnitsHost(&units);
    }
    // The hosts are members of this class and are destroyed before the members of the base class,
    // so physics has to let go of both pointers here, while they are still valid.
    void TearDown() override
    {
        physics->setGameHost(nullptr);
        physics->setUnitsHost(nullptr);
        GamePhysics::TearDown();
    }
    Phisics::Body* body(const char* spec, const Vector3& at)
    {
        Physics::PhysicObject* o = make(spec, at);
        EXPECT_TRUE(o && o->body);
        o->setFrozen(false);
        return o->body;
    }
    WaveHost host;
    ExplodeUnits units;
};

}  // namespace

// Strength 20 is enough and 19 is not, even with a wide radius. The second call is strong enough,
// but its radius of 0.5 does not reach the body 10 away.
TEST_F(Affectors, AnExplosionPushesFromStrength20WithinItsRadius)
{
    Phisics::Body* near = body("crates\\Heavy", Vector3(10, 0, 0));
    Phisics::Body* far = body("crates\\Heavy", Vector3(400, 0, 0));
    physics->applyExplosion(Vector3(0, 0, 0), 19.0f, 100.0f);
    physics->applyExplosion(Vector3(0, 0, 0), 100.0f, 0.5f);
    EXPECT_EQ(near->client.force, Vector3(0, 0, 0));
    physics->applyExplosion(Vector3(0, 0, 0), 20.0f, 100.0f);
    EXPECT_GT(near->client.force.x, 0.0f);  // away from the centre
    // Body and centre are at one height: the push may have an upward part but no downward one.
    EXPECT_GE(near->client.force.y, 0.0f);
    EXPECT_EQ(far->client.force, Vector3(0, 0, 0));
}

TEST_F(Affectors, LightBodiesArePushedAtAFractionAndNoneBeyond500)
{
    // The same draws for both: a light body's speed is 1 to 11 % of the heavy one's (below the limit).
    Phisics::Body* heavy = body("crates\\Heavy", Vector3(50, 0, 0));
    RandomTable::init(5);
    physics->applyExplosion(Vector3(0, 0, 0), 20.0f, 100.0f);
    // Turns the force back into a speed. The divisor must be the same in all three measurements of
    // this test, or neither the ratio nor the limit of 500 would hold.
    const float heavySpeed = heavy->client.force.length() / (8.0f * physics->massScale * 30.0f);
    physics->releasePhysicObject(heavy ? static_cast<Physics::PhysicObject*>(heavy->getUserData()) : nullptr);
    // A released object goes at the next update, so this step without time removes the heavy body
    // before the light one takes its place.
    physics->update(0.0f);
    Phisics::Body* light = body("crates\\Light", Vector3(50, 0, 0));
    RandomTable::init(5);
    physics->applyExplosion(Vector3(0, 0, 0), 20.0f, 100.0f);
    const float lightSpeed = light->client.force.length() / (8.0f * physics->massScale * 30.0f);
    // The bounds leave a little slack around 1 and 11 %: a heavy speed of 100 allows a light one
    // from 0.99 to 11.1.
    EXPECT_GE(lightSpeed, heavySpeed * 0.0099f);
    EXPECT_LE(lightSpeed, heavySpeed * 0.111f);
    // A huge strength next to a body is capped at 500.
    Phisics::Body* close = body("crates\\Heavy", Vector3(1, 0, 0));
    physics->applyExplosion(Vector3(0, 0, 0), 1e9f, 100.0f);
    EXPECT_LE(close->client.force.length() / (8.0f * physics->massScale * 30.0f), 500.0f * 1.001f);
}

TEST_F(Affectors, AShockWaveGrowsOverItsLifetimeAndSpawnsItsWhirl)
{
    // The second argument is the growing time in seconds, so this wave lasts 2 s of delay plus 1 s
    // of growth.
    physics->addShockWave(Vector3(0, 0, 0), 1.0f);
    EXPECT_TRUE(physics->nuclearShockWave);
    EXPECT_EQ(host.effects, std::vector<std::string>{"Atomic"});
    EXPECT_EQ(host.sounds, std::vector<std::string>{"NuclearExplosion"});
    // Two seconds of delay: nothing explodes.
    physics->updateAffectors(1.0f);
    physics->updateAffectors(1.0f);
    EXPECT_TRUE(units.radii.empty());
    // Then 5000 a second: each step explodes at the grown radius until it reaches 5000.
    for (int i = 0; i < 5; ++i) physics->updateAffectors(0.25f);
    // Steps of 0.25 s take the radius to 1250, 2500, 3750 and 5000. The fourth ends the wave
    // without an explosion, and the fifth finds no wave left.
    EXPECT_EQ(host.craters.size(), 3u);
    ASSERT_EQ(host.treeRadii.size(), 1u);
    EXPECT_GE(host.treeRadii[0], 2500.0f);
    EXPECT_LE(host.treeRadii[0], 3500.0f);
    ASSERT_EQ(units.radii.size(), 3u);  // at 1250, 2500, 3750; not at 5000
    EXPECT_NEAR(units.radii[0], 1250.0f, 1e-2f);
    // The strength falls as the wave grows; the first step gives (5000 - 1250) * 20 = 75000.
    EXPECT_NEAR(units.strengths[0], (5000.0f - 1250.0f) * 20.0f, 1.0f);
    // The whirl it made joined the list during the pass and outlives the wave.
    EXPECT_EQ(physics->affectorCount(), 1u);
    EXPECT_FALSE(physics->nuclearShockWave);
    for (int i = 0; i < 12; ++i) physics->updateAffectors(0.25f);
    EXPECT_EQ(physics->affectorCount(), 0u);
}

// Both waves share one flag. The second ends at 2 + 3 = 5 s; the loops stop at 2.5 s, when it
// still runs, and at 7.5 s.
TEST_F(Affectors, TwoShockWavesKeepTheFlagUntilBothEnd)
{
    physics->addShockWave(Vector3(0, 0, 0), 0.5f);
    physics->addShockWave(Vector3(100, 0, 0), 3.0f);
    for (int i = 0; i < 10; ++i) physics->updateAffectors(0.25f);  // the first ends after 2.5 s
    EXPECT_TRUE(physics->nuclearShockWave);
    for (int i = 0; i < 20; ++i) physics->updateAffectors(0.25f);
    EXPECT_FALSE(physics->nuclearShockWave);
}

TEST_F(Affectors, StepsOfNoTimeLeaveBodiesFinite)
{
    Phisics::Body* b = body("crates\\Heavy", Vector3(30, 0, 0));
    physics->addGravity(Vector3(0, 0, 0), 100.0f, 600.0f, 2.0f);
    physics->addBlackHole(Vector3(0, 0, 0), 100.0f, 600.0f, 2.0f);
    physics->addShockWave(Vector3(0, 0, 0), 0.0f);
    for (int i = 0; i < 3; ++i) physics->updateAffectors(0.0f);
    // Even steps take 0.25 s and odd ones none, 1.5 s in all, so empty steps also fall between
    // steps that do work.
    for (int i = 0; i < 12; ++i) physics->updateAffectors(i % 2 ? 0.0f : 0.25f);
    EXPECT_TRUE(finite(b->client.force));
    EXPECT_TRUE(finite(b->client.torque));
    // The pull and the whirl did act in the steps that had time.
    physics->clearLevel();
    // After 1.5 s the wave is still in its two seconds of delay, so it is clearLevel that empties
    // the list and drops the flag, not the end of the wave.
    EXPECT_EQ(physics->affectorCount(), 0u);
    EXPECT_FALSE(physics->nuclearShockWave);
}
