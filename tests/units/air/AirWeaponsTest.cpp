/** @file AirWeaponsTest.cpp The aircraft's weapons through the battle's managers: rows, shots, explosions, machine guns and bombs. */
#include "units/air/AirFiringSupport.h"

#include "render/device/MovableNode.h"
#include "world/particles/ParticleManager.h"

using namespace airtest;
using namespace AIPlaneCommands;

namespace {

// Exercises the installed AirWeaponFace against the field's real shot, physics, explosion and
// particle managers. A test either hands an AirShot straight to the face or gives a plane an order
// and calls step() until the outcome shows. Shots that end are seen through one observer slot on
// the shot manager, which the tests empty again before their captured locals go away.
class AirWeaponsTest : public AirFiring {
protected:
    // The field's effects must be run by a WorldParticleManager, since the result of the cast is
    // dereferenced at once.
    Scene::WorldParticleManager& particles() { return *dynamic_cast<Scene::WorldParticleManager*>(effects->getParticleManager()); }
    /// The gun mount of a plane, or null.
    static TLBaseUnit* mountOf(TLBaseUnit* plane)
    {
        SubUnitsFilter filter;
        filter.setFlag(SubUnitsFilter::MATCH_TYPE, true);
        filter.unitType = UnitType::Cannon;
        return plane->findSubUnits(filter);
    }
};

TEST_F(AirWeaponsTest, TheWeaponRowsTellBombsFromMachineGuns)
{
    AirWeaponFace* face = AirWeaponFace::get();
    ASSERT_NE(face, nullptr);
    // "fighter_mg" is the row marked machineGun. Unknown and empty names answer false as well, so
    // a false answer does not prove that a machine gun of that name exists.
    const struct {
        const char* weapon;
        bool bomb;
    } cases[] = {{"air_test_bomb", true}, {"TestExplosion", true}, {"cannon", true}, {"fighter_mg", false}, {"no_such_weapon", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(face->isBomb(c.weapon), c.bomb) << c.weapon;
}

TEST_F(AirWeaponsTest, AShotCarriesItsWeaponVelocityEffectAndThePlayersModifiers)
{
    // Only player 1 gets the doubled damage: the bomb fired for that player must carry 2.0, while
    // the later crash for player 0 must stay at 1.0.
    host.players[1]->modifiers[ParamsMod::DamageMod] = 2.0f;
    TLPlaneUnitEx* p = plane("bomber", 1, Vector3(300, 600, -300));
    AirWeaponFace* face = AirWeaponFace::get();
    AirShot bomb;
    bomb.shooter = p;
    bomb.playerId = 1;
    bomb.weapon = "air_test_bomb";
    bomb.start = Vector3(300, 550, -300);
    bomb.direction = Vector3(0, 0, -1);
    bomb.velocity = Vector3(0, -10, -300);
    ASSERT_TRUE(face->fireShot(bomb));
    // The newest shot stands last in the list, so back() is the one just fired.
    const ShotParams& made = shots->getShots().back()->getParams();
    EXPECT_EQ(made.shooterId, p->getUnikalNumber());
    EXPECT_EQ(made.recoil->name, "air_test_bomb");
    EXPECT_EQ(made.velocity, bomb.velocity);
    EXPECT_EQ(made.exploFxName, "Boom") << "the ammunition's effect";
    EXPECT_TRUE(made.modifiers.present);
    EXPECT_FLOAT_EQ(made.modifiers.damage, 2.0f);

    // A crash explosion: no shooter, its own effect, the weapon's own (nil) speed.
    AirShot crash;
    // Shooter and velocity stay unset: the shooter id becomes 0, and the speed comes from the
    // "test_crash" row, whose veloMin and veloMax are both 0.
    crash.playerId = 0;
    crash.weapon = "TestExplosion";
    crash.effect = "Sparks";
    crash.start = crash.target = Vector3(400, 101, -400);
    ASSERT_TRUE(face->fireShot(crash));
    const ShotParams& blast = shots->getShots().back()->getParams();
    EXPECT_EQ(blast.shooterId, 0u);
    EXPECT_EQ(blast.exploFxName, "Sparks");
    EXPECT_EQ(blast.velocity, Vector3::ZERO);
    EXPECT_FLOAT_EQ(blast.modifiers.damage, 1.0f);

    // The copy differs from the accepted crash in its weapon name alone, so the refusal can only
    // come from that name. A refused shot must leave nothing in the manager.
    const size_t before = shots->getShotCount();
    AirShot unknown = crash;
    unknown.weapon = "no_such_weapon";
    EXPECT_FALSE(face->fireShot(unknown));
    EXPECT_EQ(shots->getShotCount(), before);
}

TEST_F(AirWeaponsTest, AFightersMachineGunHitsTheTargetPlaneWhichIsShotDown)
{
    // Both planes fly along −z at the same height, with the prey 150 ahead. At 150 it has half the
    // row's speed of 300, so the hunter can close in.
    TLPlaneUnitEx* hunter = plane("fighter", 0, Vector3(300, 500, 0));
    hunter->getSquad()->setShells(1000);  // the mount's gun counts as a gun of the squad's shells
    TLPlaneUnitEx* prey = plane("prey", 1, Vector3(300, 500, -150));
    prey->setSpeed(150.0f);
    prey->addCommand(new AICJustMove);
    TLBaseUnit* mount = mountOf(hunter);
    ASSERT_NE(mount, nullptr) << "the description's gun mount";
    ASSERT_TRUE(hunter->attackUnit(prey));

    int fired = 0, hits = 0, crashes = 0;
    // Crashes are counted before the shooter is compared, so the crash explosion counts whoever
    // fired it. A bullet of the hunter that ends on anything but a vehicle raises fired alone.
    shots->setFinishedObserver([&](const CShot& s) {
        const ShotParams& p = s.getParams();
        if (p.recoil->name == "TestExplosion") ++crashes;
        if (p.shooterId != hunter->getUnikalNumber()) return;
        ++fired;
        if (s.getState() == CShot::Hit && s.getLastHitKind() == Physics::OwnerVehicle) ++hits;
    });
    bool fireSeen = false;
    int n = 0;
    // The limit of 3000 steps of 1/30 s is 100 s of game time; it keeps a hunt that never succeeds
    // from hanging the test.
    while (!prey->hasFlag(UF_DEAD) && n++ < 3000) {
        step();
        // The trigger command has to be remembered while the loop runs, because the mount's queue
        // is expected to be empty by the end.
        fireSeen = fireSeen || mount->getMainQueue()->isExecuting("AICFireGuns");
    }
    for (int i = 0; i < 60; ++i) step();  // the last shots and the crash explosion end
    // The observer holds references to fired, hits and crashes, so it must be gone before these
    // locals are.
    shots->setFinishedObserver(nullptr);
    EXPECT_TRUE(fireSeen) << "the firing run holds the mount's trigger";
    EXPECT_GT(fired, 3);
    EXPECT_GT(hits, 0) << "bullets stop in the target's body";
    ASSERT_TRUE(prey->hasFlag(UF_DEAD)) << "shot down, it falls and dies on the ground";
    EXPECT_EQ(crashes, 1) << "the crash explosion flew as a shot";
    EXPECT_TRUE(mount->getMainQueue()->isEmpty()) << "the trigger is let go after the run";
    EXPECT_FALSE(hunter->getMainQueue()->isExecuting("AICAttackPlane"));
}

TEST_F(AirWeaponsTest, ABombersBombExplodesAndDamagesTheUnitsAndTheHouseAroundTheTarget)
{
    // The target lies at ground height. The men stand 40, about 45 and 60 away and the house 120,
    // all inside the bomb's radius of 200.
    const Vector3 target(400, 100, -500);
    CHouse* house = cottage(target + Vector3(120, 0, 0));
    ASSERT_NE(house, nullptr);
    const float whole = house->getHealth();
    std::vector<shottest::Target*> men;
    for (const Vector3& offset : {Vector3(-40, 0, 0), Vector3(40, 0, 20), Vector3(0, 0, 60)})
        men.push_back(bodied(UnitType::soldier, target + offset, 1));
    // Even a bomb that misses by the permitted 150 would fall at least 750 from this soldier, far
    // beyond its radius of 200.
    shottest::Target* far = bodied(UnitType::soldier, target + Vector3(-900, 0, 0), 1);
    settle();
    TLPlaneUnitEx* bomber = plane("bomber", 0, Vector3(400, 700, 1500));
    bomber->addCommand(new AICDiveBombing(target));

    std::vector<Vector3> blasts;
    // The position of a finished shot is where it ended, so this records the point of impact. The
    // name filter keeps other shots out.
    shots->setFinishedObserver([&](const CShot& s) {
        if (s.getParams().recoil->name == "air_test_bomb") blasts.push_back(s.getPosition());
    });
    int n = 0;
    while (blasts.empty() && n++ < 6000) step();
    // The loop ends with the step in which the bomb finishes and no further step follows, so the
    // damage checked below must already have been dealt.
    shots->setFinishedObserver(nullptr);
    ASSERT_EQ(blasts.size(), 1u) << "one bomb of the dive";
    EXPECT_LT((blasts[0] - target).length(), 150.0f) << "it fell on the target";
    EXPECT_NEAR(blasts[0].y, 100.0f, 5.0f) << "on the ground";
    int hurt = 0;
    // A man counts once whether he is wounded, dead or both, so three men can give at most 3.
    for (shottest::Target* m : men) hurt += m->getHealth() < 100.0f || m->hasFlag(UF_DEAD);
    EXPECT_EQ(hurt, 3);
    EXPECT_FLOAT_EQ(far->getHealth(), 100.0f);
    EXPECT_TRUE(house->getHealth() < whole || house->isDead()) << house->getHealth() << " of " << whole;
}

TEST_F(AirWeaponsTest, ADyingBalloonsExplosionIsTheExplosionManagersOfThatName)
{
    TLBaseSquad* squad = manager->createSquad("balloon", 1, false);
    auto* balloon = static_cast<TLBalloneUnit*>(squad->getUnit(0));
    balloon->setPosition(Vector3(300, 100, -300));
    // Counted right before the kill, with no step in between, so the growth comes from kill()
    // itself.
    const size_t before = particles().liveSystems().size();
    balloon->kill(false);
    ASSERT_GT(particles().liveSystems().size(), before);
    const auto& made = particles().liveSystems().back();
    EXPECT_EQ(made->scriptName(), "DeadTank");
    EXPECT_NEAR(made->getNode()->getPosition().y, 230.0f, 1e-3f) << "130 above the balloon";
}

}  // namespace
