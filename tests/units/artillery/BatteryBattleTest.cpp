/** @file BatteryBattleTest.cpp Guns of the data in battle: a battery of mortars shelling a position (the shells' arcs, their
 * fall and the damage), and a field gun whose crew is burnt away while it loads. */
#include "units/artillery/GunDataSupport.h"

#include "core/config/CVar.h"
#include "engine/command/EngineLogicStep.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "support/LogCapture.h"
#include "units/artillery/TLArtillerySquad.h"
#include "units/artillery/TLArtilleryUnit.h"
#include "units/artillery/ArtilleryCommands.h"
#include "units/core/TLTarget.h"
#include "units/weapons/CExploManager.h"
#include "units/weapons/CShot.h"
#include "units/weapons/CShotManager.h"

#include <cmath>
#include <map>
#include <vector>

namespace {

using gundata::GunDataBattle;
using namespace unittest;

constexpr float kGravity = 122.5f;

/// Level ground 4,096 wide and deep at 100, above the physics world's water level of 50.
struct OpenField : Physics::HeightsProvider {
    int chunkCountX() const override { return 16; }
    int chunkCountY() const override { return 16; }
    int chunkSizeX() const override { return 256; }
    int chunkSizeY() const override { return 256; }
    float getHeight(float, float) const override { return 100.0f; }
};

/// An enemy soldier of the tests on a body of a man's size.
class Defender : public TestUnit {
public:
    Defender() : TestUnit(UnitType::soldier) {}
    void give(Physics::PhysicObject* body)
    {
        m_physicsBody = body;
        body->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerSoldier);
        body->setFrozen(true);
        body->setKinematic(true);
        updatePhysicsBody();
    }
};

/// One shell as the test saw it: where and how it left, where and when it came down.
struct Shell {
    Vector3 start, velocity, end;
    float time = -1.0f;
    int state = -1;
};

TEST(BatteryBattle, ABatteryOfMortarsShellsAPositionAndTheShellsFallOnIt)
{
    scenetest::SceneFixture sceneFixture;
    scenetest::TestScene scene;
    MeshContainer meshes;
    AnimationContainer animations;
    OpenField field;
    LogCapture log;
    GunDataBattle battle(&scene, &field);
    if (ObjectFactory<TLBaseUnit>::getRegistry().count("Cannon") == 0) GTEST_SKIP() << "no gun mounts registered";
    const std::string man = GamePhysicsTest::bodyXml(
        "Man", "", GamePhysicsTest::shapeXml("0", "Box", "<fvector name=\"Size\" value=\"0.5, 1.8, 0.4\" />"
                                                       "<fvector name=\"Translate\" value=\"0, 0.9, 0\" />"));
    ASSERT_TRUE(battle.physics->loadPhysicBytes("defender", man.data(), man.size()));
    CShotManager shots;
    CExploManager explosions;

    // The battery: two mortars side by side facing the position 1,500 ahead.
    auto* battery = dynamic_cast<TLArtillerySquad*>(battle.manager->createSquad("mortar", 0, false));
    ASSERT_NE(battery, nullptr) << log.text();
    ASSERT_EQ(battery->getUnitCount(), 2);
    const Vector3 position(2150.0f, 100.0f, -2600.0f);
    for (int i = 0; i < 2; ++i) battery->getUnit(i)->setPosition(Vector3(2000.0f + 300.0f * float(i), 100.0f, -1100.0f));
    // The position: six riflemen dug in around it.
    std::vector<Defender*> defenders;
    auto* squad = new TLBaseSquad();
    squad->setInitialPlayerId(1);
    for (int i = 0; i < 6; ++i) {
        auto* d = new Defender();
        d->setMaxHealth(100.0f);
        d->setHealth(100.0f);
        d->setFlag(UF_VISIBLE, true);
        battle.manager->addUnit(d);
        d->setPosition(position + Vector3(float(i % 3 - 1) * 40.0f, 0.0f, float(i / 3) * 40.0f - 20.0f));
        d->give(battle.physics->createPhysicObject("defender\\Man", "", d->getPosition(), Matrix3::identity(), 0));
        squad->addUnit(d);
        defenders.push_back(d);
    }
    battle.manager->addSquad(squad);

    // Every shell in the order it left; the ones in the air by their shot (a shot's memory may serve a later one).
    std::vector<Shell> seen;
    std::map<const CShot*, size_t> flying;
    shots.setFinishedObserver([&](const CShot& s) {
        auto it = flying.find(&s);
        if (it == flying.end()) return;
        Shell& shell = seen[it->second];
        shell.end = s.getPosition();
        shell.time = s.getTime();
        shell.state = s.getState();
        flying.erase(it);
    });
    auto step = [&](int n) {
        RunEngineLogicSubSteps(n, false, [&] {
            battle.manager->update(true);
            for (const CShot* s : shots.getShots())
                if (flying.emplace(s, seen.size()).second) seen.push_back({s->getParams().start, s->getParams().velocity, {}, -1.0f, -1});
            shots.update(1.0f / 30.0f);
            battle.physics->update(1.0f / 30.0f);
            battle.physics->getWorld()->sync();
        });
    };
    step(20);  // set up and idle
    for (int i = 0; i < 2; ++i) {
        TLTarget t;
        t.setPoint(position);
        t.setFlag(TGT_ATTACK_POINT | TGT_USER_ORDER, true);
        t.setNumber(3);
        ASSERT_TRUE(battery->getUnit(i)->giveOrder(t));
    }
    step(30 * 25);  // three rounds of a little over three seconds each, then eight seconds in the air
    ASSERT_GE(seen.size(), 6u) << "three rounds from each mortar";
    const RecoilParams* tube = battle.guns->getRecoil("mortar_tube");
    ASSERT_NE(tube, nullptr);
    int landed = 0;
    for (const Shell& s : seen) {
        if (s.time < 0.0f) continue;  // still flying when the test ended
        ++landed;
        const float horizontal = std::sqrt(s.velocity.x * s.velocity.x + s.velocity.z * s.velocity.z);
        const float elevation = std::atan2(s.velocity.y, horizontal);
        // Indirect fire: the steep window of the mortar.
        EXPECT_GE(elevation, tube->getMinYAngle() - 0.02f);
        EXPECT_LE(elevation, tube->getMaxYAngle() + 0.02f);
        // The arc of the launch speed under gravity: down again after the time worked out, where it says.
        const float drop = s.start.y - s.end.y;
        const float t = (s.velocity.y + std::sqrt(s.velocity.y * s.velocity.y + 2.0f * kGravity * drop)) / kGravity;
        EXPECT_NEAR(s.time, t, 0.1f);
        const Vector3 flatEnd(s.start.x + s.velocity.x * s.time, 0.0f, s.start.z + s.velocity.z * s.time);
        EXPECT_NEAR((Vector3(s.end.x, 0.0f, s.end.z) - flatEnd).length(), 0.0f, horizontal / 30.0f + 2.0f);
        // It falls on the position, within the aiming error of a first salvo.
        EXPECT_LT((Vector3(s.end.x, position.y, s.end.z) - position).length(), 400.0f);
    }
    EXPECT_GE(landed, 6);
    int hurt = 0;
    for (const Defender* d : defenders) hurt += d->getHealth() < 100.0f;
    EXPECT_GT(hurt, 0) << "the shells' blasts reach the men at the position";
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(battery->getUnit(i)->getMainQueue()->isExecuting("AICFire"));
    // Without the shell there is no media configuration to find the shot sounds in (the shipped weapons'
    // sounds are checked against it by the weapons' data test): that error is the test's, not the data's.
    for (const LogCapture::Entry& e : log.entries())
        EXPECT_TRUE(e.level != "ERROR" || gundata::isRecordingDeviceError(e.text) || e.text.rfind("not find ShotSoundFx", 0) == 0) << e.text;
}

TEST(BatteryBattle, AFieldGunWhoseCrewIsBurntAwayWhileItLoadsFiresNoMoreAndLeavesNothingRunning)
{
    scenetest::SceneFixture sceneFixture;
    scenetest::TestScene scene;
    MeshContainer meshes;
    AnimationContainer animations;
    OpenField field;
    LogCapture log;
    GunDataBattle battle(&scene, &field);
    if (ObjectFactory<TLBaseUnit>::getRegistry().count("Cannon") == 0) GTEST_SKIP() << "no gun mounts registered";
    CShotManager shots;
    CExploManager explosions;
    // A computer player's gun, so that no damage factor of the local player plays a part.
    TLBaseSquad* battery = battle.manager->createSquad("fieldgun", 1, false);
    ASSERT_NE(battery, nullptr) << log.text();
    auto* gun = dynamic_cast<TLArtilleryUnit*>(battery->getUnit(0));
    ASSERT_NE(gun, nullptr);
    gun->setPosition(Vector3(2000.0f, 100.0f, -1100.0f));
    const int crewSize = gun->getCrewCount();
    ASSERT_GT(crewSize, 0) << "the description's crew mans the gun";
    int finished = 0;
    shots.setFinishedObserver([&](const CShot&) { ++finished; });
    auto made = [&] { return finished + int(shots.getShots().size()); };
    auto step = [&](int n) {
        RunEngineLogicSubSteps(n, false, [&] {
            battle.manager->update(true);
            shots.update(1.0f / 30.0f);
            battle.physics->update(1.0f / 30.0f);
            battle.physics->getWorld()->sync();
        });
    };
    step(20);
    TLTarget t;
    t.setPoint(Vector3(2000.0f, 100.0f, -2300.0f));
    t.setFlag(TGT_ATTACK_POINT | TGT_USER_ORDER, true);
    t.setNumber(5);
    ASSERT_TRUE(gun->giveOrder(t));
    int waited = 0;
    for (; waited < 30 * 20 && made() == 0; ++waited) step(1);
    ASSERT_GT(made(), 0) << "the first round is fired";
    step(15);  // the crew is loading the next one
    ASSERT_TRUE(gun->getMainQueue()->isExecuting("AICFire"));
    const int squadsBefore = battle.manager->getSquadCount();
    DamageInfo flame;
    flame.healthDamage = 1.0f;
    flame.kind = DAMAGE_FIRE;
    gun->hit(flame);
    EXPECT_EQ(gun->getCrewCount(), 0);
    ASSERT_EQ(battle.manager->getSquadCount(), squadsBefore + 1) << "the crew leaves as a squad of its own";
    TLBaseSquad* crew = battle.manager->getSquad(battle.manager->getSquadCount() - 1);
    EXPECT_EQ(crew->getUnitCount(), crewSize);
    EXPECT_EQ(crew->getPlayerId(), 1);
    const int shotsSoFar = made();
    step(30 * 10);  // the gun dies and leaves the map; the burning men run and fall
    EXPECT_TRUE(gun->isDead());
    EXPECT_EQ(made(), shotsSoFar) << "no round left the gun after its crew did";
    for (int i = 0; i < crew->getUnitCount(); ++i) {
        EXPECT_FALSE(crew->getUnit(i)->hasFlag(UF_SUB_UNIT));
        EXPECT_EQ(crew->getUnit(i)->getLastHit().kind, DAMAGE_FIRE) << "the fire that reached the gun reached each of them";
    }
    for (const LogCapture::Entry& e : log.entries())
        EXPECT_TRUE(e.level != "ERROR" || gundata::isRecordingDeviceError(e.text) || e.text.rfind("not find ShotSoundFx", 0) == 0) << e.text;
}

}  // namespace
