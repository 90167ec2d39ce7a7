/** @file ParticleSystemTest.cpp Emitters, affectors, the particle step and the pool, on known random-table draws. */
#include "world/particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "world/ParticleTestSupport.h"
#include "core/maths/RandomTable.h"
#include "render/device/MovableNode.h"

namespace {

/// A sub-system on a free-standing node, without a manager (no lights, no atlas).
struct Sub {
    // Declared before the sub-system, which is given its address: members are destroyed in reverse
    // order, so the node outlives its user.
    MovableNode node;
    AdvSubParticleSystem sub{nullptr, false};
    AdvParticleEmitter* emitter;
    explicit Sub(const std::string& type = "simple")
    {
        // Reseeding here gives each test the same draws whatever ran before it. A second Sub in
        // one test restarts the table too.
        RandomTable::init(7);
        sub.setNode(&node);
        emitter = sub.createEmitter(type);
        // Rates now count particles per step, not per second.
        emitter->rateInSeconds = false;
        sub.timeInSeconds = false;  // one step per update: counts are exact
    }
    // Passes on the result of update(), where 0 means that the sub-system has finished.
    int step() { return sub.update(1.0f, true); }
};

}  // namespace

TEST(ParticleEmitter, FractionalRatesCarryTheRemainderToTheNextStep)
{
    Sub s;
    // Each step adds 2.5 to what was left over: the first gives 2 and keeps 0.5, the second
    // reaches 3.0 and gives 3 with nothing left, and then it repeats.
    s.emitter->rateMin = s.emitter->rateMax = 2.5f;
    // No particle dies within the four steps and the quota is out of reach, so the growth of the
    // live count equals the births.
    s.emitter->lifeMin = s.emitter->lifeMax = 100;
    s.sub.quota = 1000;
    std::vector<int> born;
    int before = 0;
    for (int i = 0; i < 4; ++i) {
        s.step();
        born.push_back(s.sub.liveCount() - before);
        before = s.sub.liveCount();
    }
    EXPECT_EQ(born, (std::vector<int>{2, 3, 2, 3}));
}

TEST(ParticleEmitter, PhasesFollowTheStartDelayDurationAndRepeat)
{
    // A duration of 0 means no end, and a repeat delay of 0 means no second phase. In the last
    // case steps 1 and 2 emit, 3 and 4 pause, and step 5 opens a new phase.
    const struct {
        const char* what;
        float delay, duration, repeat;
        std::vector<int> counts;  // particles born per step, rate 1 per step
    } cases[] = {
        {"endless", 0, 0, 0, {1, 1, 1, 1, 1, 1}},
        {"one phase of 2 steps, then silence", 0, 2, 0, {1, 1, 0, 0, 0, 0}},
        {"start delay of 3 steps", 3, 0, 0, {0, 0, 0, 1, 1, 1}},
        {"2 on, 2 off", 0, 2, 2, {1, 1, 0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sub s;
        s.emitter->rateMin = s.emitter->rateMax = 1;
        s.emitter->lifeMin = s.emitter->lifeMax = 100;
        s.emitter->setDuration(c.duration, c.duration);
        s.emitter->setRepeatDelay(c.repeat, c.repeat);
        if (c.delay) s.emitter->setStartDelay(c.delay, c.delay);
        std::vector<int> counts;
        int before = 0;
        for (size_t i = 0; i < c.counts.size(); ++i) {
            s.step();
            counts.push_back(s.sub.liveCount() - before);
            before = s.sub.liveCount();
        }
        EXPECT_EQ(counts, c.counts);
    }
}

TEST(ParticleEmitter, DirectionsStayWithinTheConeAndTheExtendedBoxRange)
{
    Sub simple;
    EXPECT_EQ(simple.emitter->randomDirection(), Vector3(0, 1, 0));  // angle 0: exactly along the direction
    simple.emitter->angle = 30 * AdvSubParticleSystem::kDegrees;
    Sub ext("extbox");
    auto* box = static_cast<AdvExtBoxParticleEmitter*>(ext.emitter);
    box->angle = 20 * AdvSubParticleSystem::kDegrees;
    box->angleMax = 30 * AdvSubParticleSystem::kDegrees;
    // Start values outside the possible tilts of 0 to pi, so the first sample replaces both.
    float widest = 0, narrowest = 10;
    for (int i = 0; i < 500; ++i) {
        const Vector3 d = simple.emitter->randomDirection();
        EXPECT_NEAR(d.length(), 1.0f, 1e-4f);
        // The direction is a unit vector and the cone's axis is +y, so y is the cosine of the
        // tilt. The clamp is needed because rounding can push y just past 1, where acos gives NaN.
        EXPECT_LE(std::acos(std::clamp(d.y, -1.0f, 1.0f)), simple.emitter->angle + 1e-3f);
        const float tilt = std::acos(std::clamp(box->randomDirection().y, -1.0f, 1.0f));
        widest = std::max(widest, tilt), narrowest = std::min(narrowest, tilt);
    }
    EXPECT_GE(narrowest, box->angle - 1e-3f);
    EXPECT_LE(widest, box->angleMax + 1e-3f);
    // The allowed range is 10 degrees, about 0.17 radians. Without this check an emitter that
    // returned one fixed tilt inside the range would pass.
    EXPECT_GT(widest - narrowest, 0.1f);
}

TEST(ParticleEmitter, InitialValuesAreTheDrawsOfTheTableInOrder)
{
    Sub s;
    s.emitter->veloMin = 10, s.emitter->veloMax = 20;
    s.emitter->lifeMin = 1, s.emitter->lifeMax = 3;
    s.emitter->sizeMin = 4, s.emitter->sizeMax = 8;
    // For this emitter angleMin and angleMax bound the particle's own angle, while "angle" is the
    // opening of the cone. The extended box emitter uses angleMax as the upper end of its tilt
    // instead.
    s.emitter->angleMin = 0, s.emitter->angleMax = 2;
    // Reseeded right before the call, so that the first draw of initParticle is entry 1 of the
    // table, whatever was drawn during setup.
    RandomTable::init(99);
    AdvParticle p{};
    s.emitter->initParticle(p);
    // Angle 0: no draws for the direction; then speed, life, size and angle, one draw each.
    const float r1 = RandomTable::floatAt(1), r2 = RandomTable::floatAt(2), r3 = RandomTable::floatAt(3), r4 = RandomTable::floatAt(4);
    // Each value is min + (max - min) * draw; a draw of 0.5 would give a speed of 15. Adding or
    // reordering a draw in initParticle shifts the later values and fails here.
    EXPECT_FLOAT_EQ(p.velocity.y, 10 + 10 * r1);
    EXPECT_FLOAT_EQ(p.life, 1 + 2 * r2);
    EXPECT_FLOAT_EQ(p.lifeTotal, p.life);
    EXPECT_FLOAT_EQ(p.size, 4 + 4 * r3);
    EXPECT_FLOAT_EQ(p.angle, 2 * r4);
    EXPECT_EQ(p.position, Vector3::ZERO);
}

TEST(ParticleEmitter, BoxEmittersStartParticlesInsideTheirBox)
{
    Sub s("box");
    auto* box = static_cast<AdvBoxParticleEmitter*>(s.emitter);
    box->setSize(10, 4, 2);  // 10 along +y (the direction), 4 along the perpendicular (-z), 2 along x
    for (int i = 0; i < 200; ++i) {
        AdvParticle p{};
        box->initParticle(p);
        // The box is centred on the emitter, so the limits are half of each side: 5, 2 and 1.
        EXPECT_LE(std::fabs(p.position.y), 5.0f + 1e-4f);
        EXPECT_LE(std::fabs(p.position.z), 2.0f + 1e-4f);
        EXPECT_LE(std::fabs(p.position.x), 1.0f + 1e-4f);
    }
}

TEST(ParticleStep, LifeMotionForceAndFrictionFollowTheStep)
{
    Sub s;
    s.emitter->rateMin = s.emitter->rateMax = 1;
    s.emitter->veloMin = s.emitter->veloMax = 10;  // along +y
    s.emitter->lifeMin = s.emitter->lifeMax = 2;
    // Shorter than one step, so the phase is over before the second step can emit.
    s.emitter->setDuration(0.5f, 0.5f);            // one particle only
    static_cast<ForceAffector*>(s.sub.createAffector("force"))->force = {0, -4, 0};
    static_cast<FrictionAffector*>(s.sub.createAffector("friction"))->linear = 0.5f;
    s.step();  // born at the node (the origin) and stepped once with the velocity it had
    ASSERT_EQ(s.sub.liveCount(), 1);
    const AdvParticle* p = s.sub.firstParticle();
    EXPECT_FLOAT_EQ(p->life, 1.0f);
    // The move uses the velocity from before the affectors: 10, where moving afterwards would give
    // 3.
    EXPECT_FLOAT_EQ(p->position.y, 10.0f);
    // The order shows in the result: force then friction gives 3, the reverse would give 10 * 0.5
    // - 4 = 1.
    EXPECT_FLOAT_EQ(p->velocity.y, (10.0f - 4.0f) * 0.5f);  // force first, then friction
    // Only a life smaller than the step kills. Here 1 - 1 leaves 0 and the particle stays; in the
    // next step 0 is less than 1 and it goes.
    s.step();  // life exactly equal to the step: survives once with life 0
    ASSERT_EQ(s.sub.liveCount(), 1);
    EXPECT_FLOAT_EQ(s.sub.firstParticle()->life, 0.0f);
    s.step();
    EXPECT_EQ(s.sub.liveCount(), 0);
    EXPECT_EQ(s.sub.update(1.0f, true), 0) << "a finished one-phase sub-system reports the end";
}

TEST(ParticleStep, DeadParticlesAreReplacedByTheLastOneInThePool)
{
    Sub s;
    // With the emitter silent, the pool holds just the particles allocated by hand below.
    s.emitter->stopped = true;
    const float lives[] = {5, 0.5f, 5, 0.5f, 5, 0.5f, 5};  // three die in the next step
    for (float life : lives) {
        AdvParticle* p = s.sub.allocateParticle();
        p->life = p->lifeTotal = life;
        p->size = life * 10;  // a tag that survives the moves
        // The live count already includes the new particle, so serials run from 1 to 7.
        p->serial = static_cast<uint32_t>(s.sub.liveCount());
    }
    // The slots go from 1 2 3 4 5 6 7 to 1 7 3 4 5 6, then 1 7 3 6 5, then 1 7 3 5. Particle 6 is
    // moved into the slot of 4 while due to die itself, so a slot must be examined again after it
    // is refilled; otherwise 6 would survive the step.
    s.step();
    std::vector<uint32_t> order;
    s.sub.forEachParticle([&](AdvParticle& p) { order.push_back(p.serial); });
    // 2 dies: 7 takes its slot; 4 dies: 6 takes it (7 moved already); 6 takes 4's place... in pool order:
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 7, 3, 5}));
}

TEST(ParticleStep, PagesAreTakenAndGivenBackAsThePoolGrowsAndShrinks)
{
    // Done before the free count is read, so that filling the pool does not shift the baseline.
    BlockPool::warmUp();
    const int freeBefore = BlockPool::freeCount();
    const int perPage = static_cast<int>(BlockPool::kDefaultBlockSize / sizeof(AdvParticle));
    // The pages the sub-system lists, and the particles collected from them, are those of its chain in order.
    auto expectListMatchesChain = [](const AdvSubParticleSystem& sub) {
        std::vector<AdvParticle*> chain, collected;
        sub.forEachParticle([&](AdvParticle& p) { chain.push_back(&p); });
        int count = 0;
        const_cast<AdvSubParticleSystem&>(sub).collectParticles(nullptr, collected, count);
        // The vector may be longer than the number of particles collected; only the first "count"
        // entries are valid.
        collected.resize(size_t(count));
        EXPECT_EQ(collected, chain);
        const int perPage = static_cast<int>(BlockPool::kDefaultBlockSize / sizeof(AdvParticle));
        // Rounds up: one particle more than three full pages needs four, and an empty sub-system
        // needs none.
        EXPECT_EQ(sub.pages().size(), size_t((sub.liveCount() + perPage - 1) / perPage));
        if (!sub.pages().empty()) {
            EXPECT_EQ(reinterpret_cast<AdvParticle*>(sub.pages().front()->data), sub.firstParticle());
        }
    };
    {
        // The inner scope destroys the sub-system before the final check, so its destructor is
        // covered by the page balance too.
        Sub s;
        for (int i = 0; i < perPage * 3 + 1; ++i) s.sub.allocateParticle();
        EXPECT_EQ(BlockPool::freeCount(), freeBefore - 4);
        expectListMatchesChain(s.sub);
        // The fourth page holds a single particle. Killing the first one moves that last particle
        // into its slot, and the page becomes empty.
        s.sub.killParticle(s.sub.firstParticle());
        EXPECT_EQ(BlockPool::freeCount(), freeBefore - 3) << "the emptied last page goes back";
        expectListMatchesChain(s.sub);
        // Three full pages plus perPage + 2 more particles make five pages, so growth after a
        // release crosses two page borders.
        for (int i = 0; i < perPage + 2; ++i) s.sub.allocateParticle();
        expectListMatchesChain(s.sub);
        s.sub.clearParticles();
        expectListMatchesChain(s.sub);
    }
    EXPECT_EQ(BlockPool::freeCount(), freeBefore);
}

TEST(ParticleStep, ABatchIsSpreadAlongTheNodesPathSinceTheLastEmission)
{
    Sub s;
    s.emitter->rateMin = s.emitter->rateMax = 5;
    // Without speed, a particle's position after the step is still its place of birth.
    s.emitter->veloMin = s.emitter->veloMax = 0;
    s.emitter->lifeMin = s.emitter->lifeMax = 100;
    s.node.setPosition(5, 0, 0);  // the origin would read as "no emission yet"
    s.step();  // the first batch starts at the node
    s.sub.forEachParticle([&](AdvParticle& p) { EXPECT_EQ(p.position, Vector3(5, 0, 0)); });
    s.sub.clearParticles();
    // The node moves 10 units and 5 particles are born, so they lie 2 apart. The last sits on the
    // node and none on the old position 5, which the previous batch already covered.
    s.node.setPosition(15, 0, 0);
    s.step();
    std::vector<float> xs;
    s.sub.forEachParticle([&](AdvParticle& p) { xs.push_back(p.position.x); });
    EXPECT_EQ(xs, (std::vector<float>{7, 9, 11, 13, 15}));
}

TEST(ParticleDraw, KeyTablesGiveColourAndSizeByAge)
{
    Sub s;
    auto* alpha = static_cast<AlphaAffector*>(s.sub.createAffector("alpha"));
    // Keys run over age, from 0 at birth to 1 at death, while the particle stores the life left.
    // Life 5 of 10 is age 0.5, alpha 0.5, or 127.5 of 255, which is rounded to 128.
    alpha->keys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    auto* scale = static_cast<ScaleAffector*>(s.sub.createAffector("scale"));
    scale->keys = {{0.5f, 2.0f}};
    AdvParticle p{};
    p.size = 3;
    p.lifeTotal = 10;
    const struct {
        float life;
        uint32_t alphaByte;
    } cases[] = {{10, 255}, {5, 128}, {0, 0}};
    for (const auto& c : cases) {
        p.life = c.life;
        const ParticleDrawAttributes a = s.sub.computeRenderAttributes(p);
        EXPECT_EQ(a.colour >> 24, c.alphaByte) << "life " << c.life;
        EXPECT_EQ(a.colour & 0xFFFFFF, 0xFFFFFFu);
        // The scale multiplies the particle's own size: 3 * 2 = 6.
        EXPECT_FLOAT_EQ(a.size, 6.0f) << "one key: its value all life long";
    }
    // Between keys: a straight line; past the ends: the end values.
    const KeyTable<float> keys{{0.2f, 1.0f}, {0.6f, 3.0f}};
    EXPECT_FLOAT_EQ(lookupKey(keys, 0.0f), 1.0f);
    // 0.4 is halfway between the keys 0.2 and 0.6, so the result is halfway between 1 and 3.
    EXPECT_FLOAT_EQ(lookupKey(keys, 0.4f), 2.0f);
    EXPECT_FLOAT_EQ(lookupKey(keys, 0.9f), 3.0f);
    // Without an alpha affector particles are opaque white.
    Sub plain;
    EXPECT_EQ(plain.sub.computeRenderAttributes(p).colour, 0xFFFFFFFFu);
}

TEST(ParticleLights, EveryParticleCarriesALightThatFollowsItAndIsFreedAtDeath)
{
    worldtest::ParticleFixture f("lights");
    MovableNode node;
    // Unlike in Sub, a real manager is passed, since the lights are created in its scene.
    AdvSubParticleSystem sub(f.manager.get(), false);
    sub.setNode(&node);
    AdvParticleEmitter* e = sub.createEmitter("simple");
    e->rateInSeconds = false;
    sub.timeInSeconds = false;
    e->rateMin = e->rateMax = 2;
    // Longer than one step and shorter than two: both particles live through the first update with
    // 0.5 left and die in the second. The short duration keeps new ones from replacing them.
    e->lifeMin = e->lifeMax = 1.5f;
    e->setDuration(0.5f, 0.5f);
    sub.lightMode = true;
    sub.lightColours = {{0.0f, Vector3(1, 0, 0)}};
    const int lightsBefore = f.scene->countLights();
    sub.update(1, true);
    ASSERT_EQ(sub.liveCount(), 2);
    EXPECT_EQ(f.scene->countLights(), lightsBefore + 2);
    sub.forEachParticle([&](AdvParticle& p) {
        // An ASSERT inside a lambda leaves only that call of the lambda, not the test; the
        // remaining particles are still checked.
        ASSERT_GE(p.light, 0);
        const rend::SceneLight* light = f.scene->getLight(p.light);
        ASSERT_NE(light, nullptr);
    });
    sub.update(1, true);
    EXPECT_EQ(sub.liveCount(), 0);
    EXPECT_EQ(f.scene->countLights(), lightsBefore);
}

TEST(ParticleContainer, PersistenceKeepsItAliveAndSortingPutsFarParticlesFirst)
{
    worldtest::ParticleFixture f("container");
    // The rate of 0 keeps the emitter from adding particles, so the two tracers made by hand are
    // the only ones.
    f.script("Sorted", "Sorted = {} function Sorted.init(s) s:setParticleSort(true) "
                       "local sub = s:createSubSystem() local e = sub:createEmitter('simple') "
                       "e:setEmissionRate(0, 0) end");
    AdvParticleSystemContainer* c = f.manager->createSystem("AdvancedSystem", "Sorted");
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->getNode(), nullptr);
    // Tracers: single particles made, found by owner and killed by the caller.
    int owner = 0;
    AdvParticle* a = c->emitParticle();
    AdvParticle* b = c->emitParticle();
    ASSERT_TRUE(a && b);
    a->position = {0, 0, 5};
    b->owner = &owner;
    // The far particle is created second, so plain pool order would give the near one first and
    // only real sorting passes.
    b->position = {0, 0, 50};
    EXPECT_EQ(c->findParticleByOwner(&owner), b);
    auto* camera = scenetest::downCamera();
    // Looking along +z makes the z coordinate the distance from the camera.
    camera->lookAt({0, 0, 0}, {0, 0, 100}, {0, 1, 0});
    std::vector<AdvParticle*> out;
    int count = 0;
    c->collectParticles(camera, out, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0]->position.z, 50.0f) << "farthest first";
    // The order of the two kills matters for the raw pointers. The last particle fills the slot of
    // a dead one, so killing "b", the last, leaves "a" in place, whereas killing "a" first would
    // move the other particle into its slot.
    c->killParticle(c->findParticleByOwner(&owner));
    EXPECT_EQ(c->findParticleByOwner(&owner), nullptr);
    EXPECT_EQ(c->liveCount(), 1);
    c->killParticle(a);
    c->setEmissionEnabled(false);
    c->setPersistent(true);
    EXPECT_NE(c->update(0.1f, true), 0) << "persistent: never finished, even without particles";
    c->setPersistent(false);
    EXPECT_NE(c->update(0.1f, true), 0) << "a stopped emitter whose phase had begun keeps it while it has a node";
    // Taking the node away is the only change from the check before, and it is what lets the
    // stopped container report its end.
    c->setNode(nullptr);
    EXPECT_EQ(c->update(0.1f, true), 0);
    delete camera;
}
