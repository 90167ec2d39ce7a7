/** @file SupportRaidTest.cpp A bomber support call over a position: the shipped bombers come, their sticks fall and wreck it. */
#include "units/air/AirDataSupport.h"

using namespace airtest;
using namespace AIPlaneCommands;

namespace {

class SupportRaid : public AirData {};

TEST_F(SupportRaid, ACalledBomberSquadFliesOverTheTargetAndItsBombsDamageTheMenAndTheHouseThere)
{
    // A position of the other side: six men about a cottage, and a sentry far off.
    const Vector3 target(300, 100, -500);
    // The house stands about 127 from the target, near enough for a stick laid across it to do
    // damage.
    CHouse* house = cottage(target + Vector3(90, 0, -90));
    ASSERT_NE(house, nullptr);
    const float whole = house->getHealth();
    std::vector<shottest::Target*> men;
    for (const Vector3& offset : {Vector3(-60, 0, 0), Vector3(0, 0, 40), Vector3(60, 0, -30), Vector3(120, 0, 40),
                                  Vector3(-120, 0, -40), Vector3(30, 0, 90)})
        men.push_back(bodied(UnitType::soldier, target + offset, 1));
    // Alone 480 from the target, this man shows that the damage stays local: he must keep his full
    // health of 100.
    shottest::Target* sentry = bodied(UnitType::soldier, target + Vector3(0, 0, -480), 1);

    // The shipped bomber squad waits on base until the call.
    TLBaseSquad* squad = manager->createSquad("plane_bomber", 0, false);
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->getUnitCount(), 3);
    airsupport::addSupportSquad(squad);
    // The planes are hidden by their wait on base, which needs a few steps to take hold before it
    // can be checked.
    for (int i = 0; i < 3; ++i) step();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(squad->getUnit(i)->hasFlag(UF_VISIBLE)) << "hidden on base";
    ASSERT_TRUE(airsupport::callSupport(squad, airsupport::kBomber, target));

    std::vector<Vector3> blasts;
    shots->setFinishedObserver([&](const CShot& s) {
        // The observer hears of every finished shot, so only those with the bombers' recoil name
        // are kept.
        if (s.getParams().recoil->name == "DefAirBomb") blasts.push_back(s.getPosition());
    });
    float closest = 1.0e9f;
    int n = 0;
    while (blasts.size() < 21 && n++ < 4000) {
        step();
        for (int i = 0; i < 3; ++i) {
            const Vector3 p = squad->getUnit(i)->getPosition();
            // The height is left out, since the bombers pass high over the target.
            closest = std::min(closest, std::hypot(p.x - target.x, p.z - target.z));
        }
    }
    // The observer holds a reference to the local blasts, so it must be taken off before that
    // vector goes out of scope.
    shots->setFinishedObserver(nullptr);

    EXPECT_LT(closest, 150.0f) << "the bombers passed over the target";
    ASSERT_EQ(blasts.size(), 21u) << "three bombers, a stick of seven each";
    int near = 0;
    for (const Vector3& b : blasts) {
        // The target was placed at a ground height of 100, so a burst far from that height
        // happened in the air or under the ground.
        EXPECT_NEAR(b.y, 100.0f, 5.0f) << "they burst on the ground";
        // The comparison adds 1 or 0. Of the 21 bombs 10 have to fall within 300, since the ends
        // of a stick reach past the target.
        near += std::hypot(b.x - target.x, b.z - target.z) < 300.0f;
    }
    EXPECT_GE(near, 10) << "the sticks straddle the target";
    int struck = 0;
    // A man counts once, dead or merely hurt; one of the six may come through unharmed.
    for (shottest::Target* m : men) struck += m->hasFlag(UF_DEAD) || m->getHealth() < 100.0f;
    EXPECT_GE(struck, 5);
    EXPECT_FLOAT_EQ(sentry->getHealth(), 100.0f);
    EXPECT_TRUE(house->getHealth() < whole || house->isDead()) << house->getHealth() << " of " << whole;
    for (int i = 0; i < 3; ++i) {
        TLBaseUnit* bomber = squad->getUnit(i);
        EXPECT_FALSE(bomber->hasFlag(UF_DEAD));
        // By now the return may be running or still waiting in the queue; either will do.
        EXPECT_NE(bomber->getMainQueue()->findCommand("AICReturnToBase"), nullptr) << "it heads home afterwards";
    }
}

}  // namespace
