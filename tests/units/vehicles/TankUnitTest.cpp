/** @file TankUnitTest.cpp The tank: its parts, terrain following, footprint, turning and reversing, orders and death. */
#include "VehicleTestSupport.h"

#include "engine/command/CommandBlocks.h"
#include "map/misc/MiscObjects.h"
#include "support/LogCapture.h"

using namespace vehicletest;

namespace {

class Tanks : public VehicleBattle {
protected:
    /// The tank's forward axis.
    static Vector3 forward(const TLBaseUnit* u) { return u->getRotation().rotate(Vector3(0, 0, -1)); }
    /// A point order to the tank through the unit's public entry.
    static bool order(TLBaseUnit* u, const Vector3& point, unsigned flags = TGT_USER_ORDER)
    {
        TLTarget t;
        t.setPoint(point);
        t.setFlag(flags, true);
        t.cursorName.clear();
        return u->giveOrder(t);
    }
};

}  // namespace

TEST_F(Tanks, InitFindsTheMountAndTheWeaponRolesOfItsParts)
{
    TLTankUnit* tank = vehicle("tank", 0, {300, 0, -300});
    ASSERT_NE(tank, nullptr);
    auto* turret = dynamic_cast<TLCannonUnit*>(tank->getTurret());
    ASSERT_NE(turret, nullptr);
    EXPECT_TRUE(turret->hasFlag(TLCannonUnit::CF_GUN));
    EXPECT_TRUE(turret->hasFlag(TLCannonUnit::CF_MACHINE_GUN));
    EXPECT_FALSE(turret->hasFlag(TLCannonUnit::CF_ARMOUR_MG));
    EXPECT_TRUE(turret->hasUnlimitedYaw());
    const struct {
        TLBaseUnit* role;
        const char* description;
    } roles[] = {{tank->getMainGun(), "MainGun"},
                 {tank->getPrimaryWeapon(), "MainGun"},
                 {tank->getTurretMachineGun(), "TurretMG"},
                 {tank->getSecondaryWeapon(), "TurretMG"},
                 {tank->getArmourMachineGun(), "HullMG"}};
    for (const auto& r : roles) {
        ASSERT_NE(r.role, nullptr) << r.description;
        EXPECT_STREQ(r.role->getDescription()->name().c_str(), r.description);
    }
    EXPECT_EQ(tank->getFlameThrower(), nullptr);
    EXPECT_EQ(tank->getSuperMainGun(), nullptr);
    EXPECT_TRUE(tank->hasFlag(TLTankUnit::UF_DC_RING_ALLOWED));
    EXPECT_TRUE(tank->hasFlag(UF_LAND_ALIGNED));
    EXPECT_NE(tank->getSensorBody(), nullptr);
    EXPECT_NE(tank->getCollisionBody(), nullptr);
    EXPECT_NE(tank->getDirectControlBody(), nullptr);
    EXPECT_EQ(tank->getSize(), Vector3(40, 40, 40));
}

TEST_F(Tanks, ADrivingTankFollowsTheSlopeWithItsHeightAndPitch)
{
    ground.slope = 0.25f;
    physics->rebuildTerrain();
    // Facing +x, towards the slope that starts at x = 300.
    TLTankUnit* tank = vehicle("tank", 0, {100, 0, -500}, -90.0f);
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(order(tank, {900, 0, -500}));
    float worstHeight = 0.0f;
    int onSlope = 0;
    for (int i = 0; i < 300 && tank->getPosition().x < 700; ++i) {
        drive(1);
        const Vector3 p = tank->getPosition();
        if (p.x > 400) {
            ++onSlope;
            worstHeight = std::max(worstHeight, std::fabs(p.y - 0.25f * (p.x - 300.0f)));
        }
    }
    ASSERT_GT(onSlope, 20) << "the tank got to " << tank->getPosition().x;
    EXPECT_LT(worstHeight, 12.0f);
    // The hull lies along the slope: its forward axis climbs at 1 in 4.
    const Vector3 f = forward(tank);
    EXPECT_NEAR(f.y / std::sqrt(f.x * f.x + f.z * f.z), 0.25f, 0.06f);
    EXPECT_GT(f.x, 0.9f);
}
