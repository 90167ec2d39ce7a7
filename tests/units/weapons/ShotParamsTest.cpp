/** @file ShotParamsTest.cpp Preparing a shot: shooter, velocity, dispersion statistics, the lob, and bad weapons. */
#include "units/weapons/ShotParams.h"

#include "support/LogCapture.h"
#include "units/weapons/Ballistics.h"
#include "units/weapons/WeaponTestSupport.h"

#include <cmath>

using namespace unittest;
using namespace weapontest;

namespace {

// Builds ShotParams directly from table records and checks the result without flying a shot. The
// constructor settles validity, velocity, shooter and modifiers; applyDispersion and aimLob then
// change the aim of a finished object, so they are called after it. Two extra weapons, one without
// ammunition and one naming an unknown one, feed the failure cases. Those cases also check the
// log, where a repeated fault may appear only once.
class Preparing : public Armoury {
protected:
    std::vector<RecoilRow> recoils() const override
    {
        std::vector<RecoilRow> list = Armoury::recoils();
        RecoilRow empty;
        empty.name = "empty";
        RecoilRow lost;
        lost.name = "lost";
        lost.ammo = "no_such_ammo";
        list.push_back(empty);
        list.push_back(lost);
        return list;
    }
};

}  // namespace

TEST_F(Preparing, TheVelocityIsTheDirectionAtTheAmmunitionsSpeed)
{
    TestUnit* u = unit(UnitType::soldier, {0, 0, 0}, 1);
    // The modifier is set on player 1, the unit's owner, before ofUnit is called, since the value
    // is taken from the player at that call.
    host.players[1]->modifiers[ParamsMod::DamageMod] = 1.5f;
    // The direction has length 5 on purpose: it is normalised first, so (0, 0, -5) at speed 800
    // gives (0, 0, -800). The target is stored as given and does not steer the velocity.
    ShotParams p(u, guns->getRecoil("rifle"), {1, 2, 3}, {0, 0, -5}, {1, 2, -300}, ShotModifiers::ofUnit(u));
    ASSERT_TRUE(p.isValid());
    EXPECT_EQ(p.velocity, Vector3(0, 0, -800));
    EXPECT_EQ(p.start, Vector3(1, 2, 3));
    EXPECT_EQ(p.target, Vector3(1, 2, -300));
    EXPECT_EQ(p.ammo, guns->getAmmo("bullet"));
    EXPECT_EQ(p.getShooter(), u);
    EXPECT_EQ(p.getRecoilSubUnit(), nullptr);
    EXPECT_FALSE(p.hasTracer);
    EXPECT_TRUE(p.modifiers.present);
    EXPECT_FLOAT_EQ(p.modifiers.damage, 1.5f);

    // A zero vector cannot be normalised; the velocity must come out as exact zero, not as a
    // division by zero.
    ShotParams still(nullptr, guns->getRecoil("rifle"), {0, 50, 0}, Vector3::ZERO, {0, 0, 0}, ShotModifiers());
    EXPECT_EQ(still.velocity, Vector3::ZERO) << "no direction: the shot falls from its start";
    EXPECT_EQ(still.getShooter(), nullptr);
    EXPECT_FALSE(still.modifiers.present);
}

TEST_F(Preparing, AGunSubUnitCreditsItsRootAndIsKeptAsTheFiringGun)
{
    TestUnit* tank = unit(UnitType::tank, {0, 0, 0}, 0);
    auto* turret = new TestUnit(UnitType::Cannon);
    auto* gun = new TestUnit(UnitType::CannonRecoil);
    tank->addSubUnit(turret);
    turret->addSubUnit(gun);
    // The shooter is found by climbing the parents, here two steps from gun to turret to tank,
    // while the gun itself is kept apart.
    ShotParams p(gun, guns->getRecoil("cannon"), {0, 0, 0}, {1, 0, 0}, {500, 0, 0}, ShotModifiers());
    EXPECT_EQ(p.getShooter(), tank);
    EXPECT_EQ(p.getRecoilSubUnit(), gun);
    ShotParams q(turret, guns->getRecoil("cannon"), {0, 0, 0}, {1, 0, 0}, {500, 0, 0}, ShotModifiers());
    EXPECT_EQ(q.getShooter(), tank);
    EXPECT_EQ(q.getRecoilSubUnit(), nullptr) << "only a \"CannonRecoil\" sub-unit is the firing gun";
    // Removing the tank takes its sub-units along. The shot prepared earlier must then answer null
    // for both, so callers have to test these getters each time and not keep the pointers.
    manager->removeUnit(tank, true);
    EXPECT_EQ(p.getShooter(), nullptr) << "a shooter deleted in flight is no shooter";
    EXPECT_EQ(p.getRecoilSubUnit(), nullptr);
}

TEST_F(Preparing, DispersionScattersTheTargetByTheSpreadLessTheSkill)
{
    // A fixed start value makes the random sequence repeatable, so the statistical limits below
    // give the same verdict on each run.
    RandomTable::init(42);
    const struct {
        float k;
        float q;  ///< expected scale: 1 − precision (0.5) × k
    } cases[] = {{0.0f, 1.0f}, {1.0f, 0.5f}, {2.0f, 0.0f}};
    const Vector3 start(0, 0, 0), aim(0, 0, -1000), spread(20, 20, 20);
    for (const auto& c : cases) {
        double sx = 0, sz = 0, sxx = 0;
        float minY = 1e9f, maxY = -1e9f, maxX = 0, maxZ = 0;
        const int n = 20000;
        for (int i = 0; i < n; ++i) {
            // Dispersion moves the target of the object it is called on, so each sample starts
            // from a new one; reusing it would add the offsets up.
            ShotParams p(nullptr, guns->getRecoil("rifle"), start, aim, aim, ShotModifiers());
            p.applyDispersion(c.k, spread);
            const Vector3 d = p.target - aim;
            sx += d.x;
            sz += d.z;
            sxx += double(d.x) * d.x;
            minY = std::min(minY, d.y), maxY = std::max(maxY, d.y);
            maxX = std::max(maxX, std::fabs(d.x)), maxZ = std::max(maxZ, std::fabs(d.z));
            ASSERT_NEAR(p.velocity.length(), 800.0f, 0.01f) << "the speed stays";
            // Compares unit vectors, so this checks direction alone; the line above has already
            // checked the length.
            ASSERT_NEAR((p.velocity.normalizedCopy() - (p.target - start).normalizedCopy()).length(), 0.0f, 1e-5f)
                << "the velocity turns to the new target";
        }
        const float limit = 20.0f * c.q;
        EXPECT_LE(maxX, limit + 1e-4f);
        // The z coordinate lies near -1000, where neighbouring floats are about 0.00006 apart, so
        // the slack of 0.0001 covers rounding.
        EXPECT_LE(maxZ, limit + 1e-4f);
        EXPECT_GE(minY, 0.0f) << "the target only rises";
        EXPECT_LE(maxY, limit + 1e-4f);
        // For q = 1 the deviation is 20 / √3 ≈ 11.5 and the mean of 20000 samples strays by about
        // 0.08, so 0.2 leaves some 2.4 times that. Both scale with q; the added 1e-6 keeps a
        // tolerance when q is 0.
        EXPECT_NEAR(sx / n, 0.0, 0.2 * c.q + 1e-6) << "centred across";
        EXPECT_NEAR(sz / n, 0.0, 0.2 * c.q + 1e-6) << "centred along";
        // Uniform over ±limit: standard deviation limit / √3.
        EXPECT_NEAR(std::sqrt(sxx / n), limit / std::sqrt(3.0f), 0.05f * limit + 1e-6f);
        // With k = 2 the scale is 0 and the limit is 0 too, so a strict comparison could not hold.
        if (c.q > 0.0f) {
            EXPECT_GT(maxX, 0.95f * limit) << "the full spread is reached";
        }
    }
}

TEST_F(Preparing, TheLobThrowsAlongTheBisectorOfUpAndTheLineOfSight)
{
    ShotParams p(nullptr, guns->getRecoil("rifle"), {0, 0, 0}, {1, 0, 0}, {100, 0, 0}, ShotModifiers());
    p.aimLob();
    // Bisector of up and +x: 45°; the speed of a 100-unit throw at 45° is √(100 × 122.5).
    EXPECT_NEAR(p.velocity.x, p.velocity.y, 1e-3f);
    EXPECT_NEAR(p.velocity.length(), std::sqrt(100.0f * 122.5f), 0.01f);
    // The speed is about 110.7, so each component is about 78.3 and the flight to x = 100 takes
    // about 1.28. The climb of 100 and the fall of ½ × 122.5 × 1.28² ≈ 100 cancel, which brings
    // the shot back to height 0.
    const float t = 100.0f / p.velocity.x;
    EXPECT_NEAR(ShotPositionAt(p.start, p.velocity, t).y, 0.0f, 0.01f);

    ShotParams above(nullptr, guns->getRecoil("rifle"), {0, 0, 0}, {1, 0, 0}, {0, 50, 0}, ShotModifiers());
    const Vector3 before = above.velocity;
    above.aimLob();
    EXPECT_EQ(above.velocity, before) << "no lob reaches straight up: the aim stays, never backwards";
}

TEST_F(Preparing, WeaponsThatCannotFireAreNamedOnce)
{
    LogCapture log;
    ShotParams none(nullptr, nullptr, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, ShotModifiers());
    EXPECT_FALSE(none.isValid());
    EXPECT_TRUE(log.contains("ShotParams::ShotParams mRecoilParams == NULL", "ERROR"));

    TestUnit* u = unit(UnitType::soldier, {0, 0, 0}, 0);
    // The squad must exist before the shot is prepared, because the message names the unit by its
    // squad.
    TLBaseSquad* s = squad("rifle", 0, {u});
    ShotParams empty(u, guns->getRecoil("empty"), {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, ShotModifiers());
    EXPECT_FALSE(empty.isValid());
    EXPECT_TRUE(log.contains("ShotParams::ShotParams ammo empty in recoil empty unit:" + s->getName(), "ERROR"));

    // Three attempts with the same fault: each shot is refused, yet the count at the end allows
    // one message for them all.
    for (int i = 0; i < 3; ++i) {
        ShotParams lost(u, guns->getRecoil("lost"), {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, ShotModifiers());
        EXPECT_FALSE(lost.isValid());
        EXPECT_EQ(lost.velocity, Vector3::ZERO);
        EXPECT_TRUE(lost.exploFxName.empty());
    }
    EXPECT_TRUE(log.contains("\"no_such_ammo\"", "ERROR"));

    // A record that was never in the tables and whose name is not there either, so the lookup by
    // name finds no full weapon.
    RecoilRecord stray;
    stray.name = "stray_weapon";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(ShotParams(u, &stray, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, ShotModifiers()).isValid());
    EXPECT_TRUE(log.contains("\"stray_weapon\"", "ERROR"));
    size_t preparing = 0;
    for (const LogCapture::Entry& e : log.entries()) preparing += e.level == "ERROR" && e.text.find("ShotParams::") == 0;
    // The four are the null weapon, the weapon without ammunition, the unknown ammunition and the
    // stray record. Without the suppression of repeats, the two loops would raise the count to
    // eight.
    EXPECT_EQ(preparing, 4u) << "each fault once\n" << log.text();
}
