/*
 * Runs whole worlds for a number of frames and checks what the game side sees afterwards. Each
 * `update` first syncs, handing the game's changes to the server side and bringing back the last
 * step's results, and then steps, either inline or on the worker. A result is therefore visible
 * one update after the step that made it, which is why several tests update twice before reading.
 * The later tests cover the worker, the order of work inside the sync, and the profiler and
 * statistics output. Those that change console variables put them back, since the variables are
 * shared by the whole process.
 */
#include "WorldScene.h"

#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/diag/DebugStats.h"
#include "core/diag/Profiler.h"

#include "physics/shapes/Plane.h"
#include "physics/shapes/WaterPlane.h"
#include "physics/dynamics/WorldThread.h"

#include "PhysicsTestUtil.h"
#include "support/LogCapture.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <random>
#include <set>

using namespace Phisics;
using namespace PhysicsTest;

TEST(WorldStep, BoxesDroppedOnTerrainSettleAndSleep) {
    Scene s;
    s.flatTerrain(9, 64);
    std::vector<Body*> boxes;
    // The boxes start 60 apart, more than the diagonal of a 40-unit square (about 56.6), so they
    // cannot touch at the start whatever their turn about y.
    for (int i = 0; i < 6; ++i)
        boxes.push_back(s.dynamicBox(vec3(40, 40, 40), vec3(100.0f + 60 * i, 60.0f + 15 * i, 200),
                                     1.0f, quatAxisAngle(vec3(0, 1, 0), 0.3f * i)));
    s.run(30 * 12);  // well past the five seconds of calm a body needs
    for (Body* b : boxes) {
        EXPECT_TRUE(b->client.asleep);
        // The battle's material tolerates 5 units of penetration without correction.
        EXPECT_NEAR(b->getPosition().y, 20, 5.5f);
    }
}

TEST(WorldStep, AStackOfBoxesStaysStanding) {
    // Without warm starting a tall stack needs more sweeps than the battle's five; three boxes
    // dropped half a unit onto each other stand for five seconds with twenty.
    Scene s;
    // Replaces the scene's material, whose 5 tolerated units at each contact could add up to 15 at
    // the top box, far past the 6 allowed below.
    s.world.setDefaultMaterial(ContactMaterial());
    s.world.numIterations = 20;
    s.flatTerrain(9, 64);
    std::vector<Body*> stack;
    // Centres start at 20.5, 61 and 101.5, which leaves a gap of 0.5 under each box.
    for (int i = 0; i < 3; ++i) stack.push_back(s.dynamicBox(vec3(40, 40, 40), vec3(256, 20.5f + 40.5f * i, 256)));
    float worst = 0;
    for (int f = 0; f < 150; ++f) {
        s.world.update(1.0f / 30);
        // The worst error over all frames is kept, so a stack that bounces or sags and then
        // recovers still fails.
        for (int i = 0; i < 3; ++i) worst = std::max(worst, std::fabs(stack[i]->getPosition().y - (20.0f + 40 * i)));
    }
    EXPECT_LT(worst, 6.0f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Vector3 p = stack[i]->getPosition();
        EXPECT_NEAR(p.y, 20.0f + 40 * i, 6.0f);
        EXPECT_NEAR(p.x, 256, 6.0f);
        EXPECT_NEAR(p.z, 256, 6.0f);
    }
}

TEST(WorldStep, RestitutionAndFrictionCases) {
    struct Case {
        const char* what;
        float restitution, friction;
        Vector3 velocity;
        float expectUp;    // upward speed right after the impact (bounce cases)
        float expectSide;  // sideways speed after a second of sliding (friction cases)
    };
    const Case cases[] = {
        {"bouncy: half the approach speed back", 0.5f, 2.0f, vec3(0, -300, 0), 150, 0},
        {"dead: no bounce", 0.0f, 2.0f, vec3(0, -300, 0), 0, 0},
        {"slow approach below the bounce threshold", 0.5f, 2.0f, vec3(0, -0.05f, 0), 0, 0},
        {"frictionless slide keeps its speed", 0.0f, 0.0f, vec3(100, 0, 0), 0, 100},
        {"rough slide slows down", 0.0f, 2.0f, vec3(100, 0, 0), 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        // Without gravity the approach speed at the impact is exactly the one given by the case.
        s.world.setGravity(vec3(0, 0, 0));
        ContactMaterial m;
        m.restitution = c.restitution;
        m.friction = c.friction;
        m.mHardPenetration = 20;  // keep the push-out of the impact step's penetration out of the bounce
        s.world.setDefaultMaterial(m);
        // Centred at -10 and 20 thick, so its top face lies at y = 0.
        s.staticBox(vec3(2000, 20, 2000), vec3(0, -10, 0));
        const bool bounce = c.velocity.y < 0;
        // The box has a half height of 5. A bouncing one starts just clear of the ground and a
        // sliding one starts 0.01 inside it, so that it has contact from the first step.
        Body* b = s.dynamicBox(vec3(10, 10, 10), vec3(0, bounce ? 5.0f + 0.001f : 4.99f, 0));
        b->setLinearVelocity(c.velocity);
        // Friction needs a force pressing the box down, so the sliding cases get gravity back.
        if (!bounce) s.world.setGravity(vec3(0, -980, 0));
        float up = 0;
        for (int i = 0; i < 30; ++i) {
            s.world.update(1.0f / 30);
            // The peak is taken over all frames because the bounce shows up only after a later
            // sync. Starting from 0, it ignores the downward approach.
            up = std::max(up, b->getLinearVelocity().y);
        }
        if (bounce) {
            // The tolerance is 1 plus 2% of the expected speed: 150 may come out between 146 and
            // 154.
            EXPECT_NEAR(up, c.expectUp, 1.0f + 0.02f * c.expectUp);
        } else if (c.expectSide > 0) {
            EXPECT_NEAR(b->getLinearVelocity().x, c.expectSide, 1.0f);
        } else {
            // No exact speed is expected here, only that friction takes at least half of the
            // initial 100 within the second.
            EXPECT_LT(b->getLinearVelocity().x, 50.0f);
        }
    }
}

// The flag on the ground's material alone is enough; the box keeps the default material. The shape
// refers to the material by address, so it must stay alive while the world steps.
TEST(WorldStep, NoResponseMaterialKeepsContactsButGivesNoImpulse) {
    Scene s;
    s.world.setGravity(vec3(0, 0, 0));
    Box* ground = s.staticBox(vec3(200, 20, 200), vec3(0, -10, 0));
    ContactMaterial ghost;
    ghost.noResponse = true;
    ground->setMaterial(&ghost);
    // Half height 5 at y = 4 puts the box 1 unit into the ground before the first step.
    Body* b = s.dynamicBox(vec3(10, 10, 10), vec3(0, 4, 0));
    b->setLinearVelocity(vec3(0, -30, 0));
    s.run(3);
    EXPECT_FALSE(s.world.getContacts().empty());
    EXPECT_NEAR(b->getLinearVelocity().y, -30, 1e-3f);
}

TEST(WorldStep, SpeedClampAndSleepThresholds) {
    Scene s;
    s.world.setGravity(vec3(0, 0, 0));
    s.world.maxLinearSpeed = 100;
    s.world.maxLinearSpeedSq = 100 * 100;
    Body* fast = s.dynamicBox(vec3(1, 1, 1), vec3(0, 0, 0));
    fast->setLinearVelocity(vec3(150, 0, 0));
    s.world.update(0.1f);  // hands over the new velocity
    s.world.update(0.1f);  // reads back one step
    // One step of 0.1 at the clamped speed of 100 covers 10 units; the requested 150 would have
    // given 15.
    EXPECT_NEAR(fast->getPosition().x, 10, 1e-3f);  // moved at the clamped speed
    EXPECT_NEAR(fast->getLinearVelocity().x, 100, 1e-3f);

    Scene calm;
    calm.world.setGravity(vec3(0, 0, 0));
    Body* b = calm.dynamicBox(vec3(1, 1, 1), vec3(0, 0, 0));
    b->setLinearVelocity(vec3(std::sqrt(5.0f), 0, 0));  // squared speed exactly at the threshold: calm
    calm.run(30 * 6, 1.0f / 30);
    EXPECT_TRUE(b->client.asleep);
    // There is no gravity and nothing to rub against, so the zero can only come from falling
    // asleep, which clears the velocity.
    EXPECT_FLOAT_EQ(b->getLinearVelocity().x, 0);
}

TEST(WorldStep, TerrainContactsComeFirstWhenOverTheLimit) {
    Scene s;
    s.flatTerrain(9, 64);
    s.world.maxContacts = 2;
    s.staticBox(vec3(400, 20, 400), vec3(256, -5, 256));
    // The bottom of the box is at 14 - 20 = -6, below both the terrain at 0 and the static box's
    // top at 5, so it has contacts with both.
    s.dynamicBox(vec3(40, 40, 40), vec3(256, 14, 256));
    s.run(3);
    const auto& contacts = s.world.getContacts();
    // The limit does not shorten this list. What matters is the order: the first `maxContacts`
    // entries, two here, must be terrain contacts.
    ASSERT_GT(contacts.size(), 2u);
    EXPECT_TRUE(touchesTerrain(contacts[0]));
    EXPECT_TRUE(touchesTerrain(contacts[1]));
}

// A volume of 1 displaces at most 10 units of force here. The light box weighs 0.5 * 10 = 5 and
// balances half under; the heavy one weighs 20 and sinks even when fully under.
TEST(WorldStep, WaterFloatsALightBoxAndSinksAHeavyOne) {
    Scene s;
    s.world.setGravity(vec3(0, -10, 0));
    WaterPlane* water = s.space().createWaterPlane(vec3(0, 1, 0), 0.0f);
    water->linearDrag = 2.0f;
    water->angularDrag = 2.0f;
    Body* light = s.dynamicBox(vec3(1, 1, 1), vec3(0, 0, 0), 0.5f);
    Body* heavy = s.dynamicBox(vec3(1, 1, 1), vec3(5, 0, 0), 2.0f);
    s.run(30 * 8);
    EXPECT_NEAR(light->getPosition().y, 0, 0.1f);  // half under: buoyancy equals weight
    EXPECT_LT(heavy->getPosition().y, -5.0f);
    EXPECT_TRUE(s.world.getContacts().empty());  // water gives forces, never contacts
}

TEST(WaterPlaneShape, BuoyancyAndDragForces) {
    World world(4, false);
    world.setGravity(vec3(0, -10, 0));
    Body* body = world.createBody();
    Box box(2, 2, 2);
    world.attachShape(body, &box);
    // The collision call below works on the server side, which knows the body and its box only
    // after this sync.
    world.sync();
    WaterPlane water(vec3(0, 1, 0), 0.0f);
    water.linearDrag = 1.0f;
    struct Case {
        const char* what;
        float centreY;
        Vector3 flow;
        Vector3 force;
    };
    const Case cases[] = {
        {"centre at the surface", 0, vec3(0, 0, 0), vec3(0, 40, 0)},  // half of V = 8 under: 10 · 4
        {"fully under", -5, vec3(0, 0, 0), vec3(0, 80, 0)},
        {"fully above", 5, vec3(0, 0, 0), vec3(0, 0, 0)},
        {"at rest in a current", 0, vec3(1, 0, 0), vec3(2, 40, 0)},  // drag on half of the 4-unit face
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forces add up on the body, so each case starts from zero. With the velocity cleared too,
        // drag comes from the flow alone.
        body->server.force = zeroVector();
        body->server.torque = zeroVector();
        body->server.linearVelocity = zeroVector();
        // The server pose is set directly so that one collision call can be tested without a step
        // moving the box.
        box.server.position = vec3(0, c.centreY, 0);
        box.server.rotation = identity3();
        water.flowVelocity = c.flow;
        std::array<ContactPoint, 4> out;
        EXPECT_EQ(water.collideWithBox(&box, ContactArray{out.data(), 4}, true), 0);
        EXPECT_TRUE(near(body->server.force, c.force, 1e-3f));
        EXPECT_TRUE(near(body->server.torque, zeroVector(), 1e-3f));
    }
    // A fully submerged dynamic box got an upward force of 80 above; a kinematic one must get
    // none. The sync is needed for the new motion type to reach the server side.
    body->setMotionType(Kinematic);
    world.sync();
    body->server.force = zeroVector();
    box.server.position = vec3(0, -5, 0);
    std::array<ContactPoint, 4> out;
    water.collideWithBox(&box, ContactArray{out.data(), 4}, true);
    EXPECT_TRUE(near(body->server.force, zeroVector()));
    // The box is on the stack and is destroyed before the world, so it is detached first;
    // otherwise the body would be left pointing to a dead shape.
    box.setBody(nullptr);
}

namespace {

std::vector<Vector3> runScene(bool threaded, int frames) {
    Scene s(64, threaded);
    EXPECT_EQ(s.world.isThreaded(), threaded);
    s.flatTerrain(9, 64);
    std::vector<Body*> bodies;
    for (int i = 0; i < 8; ++i)
        bodies.push_back(s.dynamicBox(vec3(30, 30, 30), vec3(150.0f + 35 * (i % 3), 40.0f + 45 * i, 200.0f + 10 * i),
                                      1.0f, quatAxisAngle(vec3(1, 0, 0), 0.2f * i)));
    std::vector<Vector3> trace;
    for (int f = 0; f < frames; ++f) {
        s.world.update(1.0f / 30);
        // Made after the update, so it reaches the step through the next sync. With 90 frames this
        // happens at frame 45, and both modes must apply it in the same step.
        if (f == frames / 2) bodies[3]->setPosition(vec3(300, 200, 300));  // a game-side change midway
        for (Body* b : bodies) trace.push_back(b->getPosition());
    }
    return trace;
}

}  // namespace

// Positions are compared exactly, with no tolerance: the worker has to run the same step on the
// same input in the same order. With 8 bodies per frame, a failing index of 371 means frame 46,
// body 3.
TEST(WorldThread, SameResultsWithAndWithoutTheWorker) {
    const std::vector<Vector3> inline_ = runScene(false, 90);
    const std::vector<Vector3> threaded = runScene(true, 90);
    ASSERT_EQ(inline_.size(), threaded.size());
    for (std::size_t i = 0; i < inline_.size(); ++i) {
        ASSERT_EQ(inline_[i].x, threaded[i].x) << i;
        ASSERT_EQ(inline_[i].y, threaded[i].y) << i;
        ASSERT_EQ(inline_[i].z, threaded[i].z) << i;
    }
}

TEST(WorldThread, AWorldBuiltWithoutAChoiceFollowsTheConfiguration) {
    // Kept as text so that the last line can restore the setting for the tests that follow.
    const std::string saved = cvars::p_threadPhysics->getString();
    for (const char* setting : {"false", "true"}) {
        SCOPED_TRACE(setting);
        cvars::p_threadPhysics->setFromText(setting);
        World world(4);
        EXPECT_EQ(world.isThreaded(), std::string(setting) == "true");
        // An explicit choice wins over the configuration, also in the pass where the setting is
        // "true".
        EXPECT_FALSE(World(4, false).isThreaded());
    }
    cvars::p_threadPhysics->setFromText(saved);
}

TEST(WorldThread, AStoppedWorkerMakesTheWorldStepInline) {
    Scene s(8, true);
    Body* b = s.dynamicBox(vec3(1, 1, 1), vec3(0, 100, 0));
    s.world.update(1.0f / 30);
    s.world.thread->shutdown();  // as if the worker had died
    // Capturing starts after the shutdown, so only what the updates log is counted.
    LogCapture log;
    s.run(10);
    EXPECT_FALSE(s.world.isThreaded());
    // One error for ten updates: the first to find the worker gone reports it, and the world stays
    // inline from then on.
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_LT(b->getPosition().y, 100.0f);
}

TEST(WorldSync, LifecycleOrderAndContactLists) {
    Scene s;
    s.world.setGravity(vec3(0, 0, 0));
    Box* ground = s.staticBox(vec3(200, 20, 200), vec3(0, -10, 0));
    Body* b = s.dynamicBox(vec3(10, 10, 10), vec3(0, 4, 0));
    // The first update computes the contacts and the second one's sync brings them to the game.
    s.run(2);
    ASSERT_FALSE(s.world.getContacts().empty());
    // Released shapes' contacts never reach the game.
    s.space().removeLater(ground);
    // Contacts from the last step can still name the ground, so the sync has to drop them before
    // the game reads the list.
    s.world.sync();
    for (const ContactPoint& c : s.world.getContacts()) {
        EXPECT_NE(c.shape1, ground);
        EXPECT_NE(c.shape2, ground);
    }
    // A position set by the game wins over what the step computed.
    b->setPosition(vec3(50, 50, 50));
    // With no speed and no gravity the body stays where it was put, so any difference would come
    // from the older step's result overwriting it.
    b->setLinearVelocity(zeroVector());
    s.world.update(1.0f / 30);
    s.world.update(1.0f / 30);
    EXPECT_TRUE(near(b->getPosition(), vec3(50, 50, 50), 1e-3f));
    s.world.clear();
    EXPECT_TRUE(s.world.bodies.empty());
    EXPECT_TRUE(s.space().shapes.empty());
    // Every body is back on the free list, so the cleared world has its full capacity again.
    EXPECT_EQ(int(s.world.freeBodies.size()), s.world.maxBodies());
}

namespace {

/// The names the profiler timed in the last frame, with the scope `selected` chosen.
std::set<std::string> scopesTimedBelow(const char* selected, Scene& s) {
    // The chosen scope acts as the root: only its direct children are collected, which is why the
    // phases of the sync do not show up under "world update".
    cvars::d_profile->setString(selected);
    for (int frame = 0; frame < 2; ++frame) {
        Profiler_BeginFrame();
        s.world.update(1.0f / 30);
        Profiler_EndFrame();
    }
    std::set<std::string> names;
    for (int i = 0; i < Profiler_ActiveCount(); ++i)
        if (Profiler_ActiveNode(i)->lastCalls > 0) names.insert(Profiler_ActiveNode(i)->name);
    // The selection is global, so it is cleared before the next call or test.
    cvars::d_profile->setString("");
    return names;
}

/// The lines a display slot shows for the group, in order.
std::vector<std::wstring> shownLines(int group) {
    std::vector<std::wstring> lines;
    // The group may be shown in any slot, so all are searched.
    for (int slot = 0; slot < kDebugStatsSlots; ++slot)
        if (DebugStats_SlotGroup(slot) == group)
            for (int line = 0; line < DebugStats_SlotLineCount(slot); ++line) lines.push_back(DebugStats_SlotLine(slot, line));
    return lines;
}

}  // namespace

TEST(WorldSync, UpdateAndEveryPhaseOfTheSynchronisationAreProfiled) {
    Profiler_InstallCallbacks();
    Scene s;
    s.flatTerrain(9, 64);
    s.dynamicBox(vec3(40, 40, 40), vec3(100, 60, 200));
    EXPECT_EQ(scopesTimedBelow("world update", s), (std::set<std::string>{"world sync", "world subupdate"}));
    EXPECT_EQ(scopesTimedBelow("world sync", s),
              (std::set<std::string>{"create bodies", "create joints", "kill joints", "client->server", "server->client",
                                     "space sync", "old bodies", "contacts sync"}));
    // With a worker, "thread begin" takes the place of "world subupdate", because the step no
    // longer runs inside the update on the calling thread.
    Scene threaded(8, true);
    EXPECT_EQ(scopesTimedBelow("world update", threaded), (std::set<std::string>{"world sync", "thread begin"}));
}

TEST(WorldSync, ThePhysicsGroupShowsTheWorldAndItsSpaceOnlyWhileDisplayed) {
    Scene s;
    s.flatTerrain(9, 64);
    s.dynamicBox(vec3(40, 40, 40), vec3(100, 30, 200));
    s.dynamicBox(vec3(40, 40, 40), vec3(300, 30, 200));
    const int group = DebugStats_GetGroup("physics");
    const std::string shown = cvars::d_stats1->getString();
    cvars::d_stats1->setCallback(DebugStats_OnSelect, false);

    cvars::d_stats1->setString("");  // not displayed: no lines, but the figures move on
    DebugStats_ClearLines();
    s.world.update(1.0f / 30);
    s.world.sync();
    EXPECT_TRUE(shownLines(group).empty());
    // The sync hands the island count over to the client side and resets the server's, so counts
    // do not pile up while nothing is displayed.
    EXPECT_EQ(s.world.serverNumIslands, 0);
    EXPECT_GT(s.world.numIslands, 0);

    cvars::d_stats1->setString("physics");
    DebugStats_ClearLines();
    s.world.update(1.0f / 30);
    // The lines are copied before they are cleared, and the setting is restored before the first
    // assertion that could leave the test early.
    const std::vector<std::wstring> lines = shownLines(group);
    cvars::d_stats1->setString(shown);
    DebugStats_ClearLines();
    // Builds the expected text: the name padded to 20 characters, a tab, then the value. A name
    // longer than 20 would make the unsigned subtraction wrap.
    auto line = [](const char* name, const std::wstring& value) {
        std::wstring text(name, name + std::strlen(name));
        return text + std::wstring(20 - text.size(), L' ') + L"\t" + value;
    };
    // Fatal on a mismatch, because the checks below index all ten lines.
    ASSERT_EQ(lines.size(), 10u);
    // The terrain and the two boxes.
    EXPECT_EQ(lines[0], line("num shapes", L"3"));
    EXPECT_EQ(lines[1].substr(0, 17), L"numRaycastClosest");
    EXPECT_EQ(lines[2].substr(0, 14), L"numAABBOverlap");
    EXPECT_EQ(lines[3].substr(0, 16), L"numSphereOverlap");
    EXPECT_EQ(lines[4], line("num bodies", L"2"));  // the terrain has no body
    EXPECT_EQ(lines[5], line("num joints", L"0"));
    EXPECT_EQ(lines[6], line("num contacts", std::to_wstring(s.world.clientContacts->size())));
    EXPECT_EQ(lines[7], line("num islands:", std::to_wstring(s.world.numIslands)));
    wchar_t velocity[32];
    // Formatted with three decimals from the same value, so the check is on the text shown and not
    // on a fixed speed.
    std::swprintf(velocity, 32, L"%-.3f", double(s.world.totalLinearVelocity));
    EXPECT_EQ(lines[8], line("total lvelo:", velocity));
    EXPECT_EQ(lines[9].substr(0, 12), L"total avelo:");
}
