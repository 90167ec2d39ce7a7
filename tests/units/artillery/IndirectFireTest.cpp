/** @file IndirectFireTest.cpp The guns' shells of data/ against worked examples: elevation, time of flight and where they fall. */
#include "units/weapons/Ballistics.h"

#include "app/GameParams.h"
#include "core/attr/OIPAttribute.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "units/weapons/GunsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr float kToDegrees = 57.2957795f;

/// The weapon tables of data/ loaded as the game loads them.
class ShippedGuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!VFS::VFSManager::getInstance()) {
            files = std::make_unique<VFS::VFSManager>();
            VFS::ArchiveFS::ScanDirectory(*files, std::string(TARNVALE_SOURCE_DIR) + "/data", ".svn");
        }
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        guns = std::make_unique<GunsManager>(GetGameParams());
    }
    void TearDown() override
    {
        guns.reset();
        UnloadGameParams();
    }
    std::unique_ptr<VFS::VFSManager> files;
    std::unique_ptr<GunsManager> guns;
};

/**
 * One worked example, by hand from the flat-ground formulas with g = 122.5: the range R at speed v
 * gives sin 2θ = gR / v²; the flat solution θ is kept when it lies in the weapon's window, else the
 * steep one 90° − θ; the time of flight is 2 v sin θ / g.
 */
struct Example {
    const char* weapon;
    float range;
    float elevation;  ///< degrees; a negative one: out of reach
    float seconds;
};

TEST_F(ShippedGuns, ShellsRiseAndFallAsTheWorkedExamplesSay)
{
    const Example examples[] = {
        {"mortar_tube", 600.0f, 82.114f, 8.410f},      // the mortar keeps to its steep window (45° to 85°)
        {"mortar_tube", 1200.0f, 73.534f, 8.142f},
        {"mortar_tube", 1800.0f, 62.684f, 7.543f},
        {"mortar_tube", 2300.0f, -1.0f, 0.0f},         // beyond v² / g = 2,207
        {"fieldgun_cannon", 1500.0f, 12.890f, 2.367f}, // the field gun fires flat (−5° to 45°)
        {"fieldgun_cannon", 2500.0f, 23.228f, 4.185f},
        {"howitzer_cannon", 4000.0f, 24.981f, 5.516f}, // the howitzer's window takes both; the flat one wins
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(std::string(e.weapon) + " at " + std::to_string(int(e.range)));
        const RecoilParams* weapon = guns->getRecoil(e.weapon);
        ASSERT_NE(weapon, nullptr);
        const AmmoParams* shell = guns->getAmmo(weapon->ammo);
        ASSERT_NE(shell, nullptr);
        const Vector3 from(100.0f, 0.0f, -100.0f);
        const Vector3 to(100.0f, 0.0f, -100.0f - e.range);
        const Vector3 v = BallisticLaunchVelocity(from, to, shell->veloMax, weapon->getMinYAngle(), weapon->getMaxYAngle());
        if (e.elevation < 0.0f) {
            EXPECT_FLOAT_EQ(v.squaredLength(), 0.0f);
            continue;
        }
        ASSERT_GT(v.squaredLength(), 0.0f);
        EXPECT_NEAR(v.length(), shell->veloMax, 0.01f * shell->veloMax);
        const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
        EXPECT_NEAR(std::atan2(v.y, horizontal) * kToDegrees, e.elevation, 0.05f);
        // Flown step by step at the game's 30 steps a second: it comes down on the target at the time worked out.
        float t = 0.0f;
        Vector3 at = from;
        while (t < 60.0f) {
            const Vector3 next = ShotPositionAt(from, v, t + 1.0f / 30.0f);
            if (next.y < 0.0f && t > 0.1f) break;
            t += 1.0f / 30.0f;
            at = next;
        }
        EXPECT_NEAR(t, e.seconds, 1.0f / 30.0f + 0.01f);
        EXPECT_NEAR((at - to).length(), 0.0f, v.length() / 30.0f + 1.0f);
    }
}

TEST_F(ShippedGuns, EveryGunsWeaponAndShellAreInTheTables)
{
    const struct {
        const char* row;
        const char* weapon;
        bool machineGun;
    } rows[] = {{"fieldgun", "fieldgun_cannon", false}, {"howitzer", "howitzer_cannon", false},
                {"mortar", "mortar_tube", false},       {"hmg", "hmg_gun", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const OIP::IAttribute* row = GetGameParam("Units", r.row);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(GetGameParamString(row->findChild("WeaponParams")), r.weapon);
        const RecoilParams* weapon = guns->getRecoil(r.weapon);
        ASSERT_NE(weapon, nullptr);
        EXPECT_TRUE(weapon->valid);
        EXPECT_EQ(weapon->machineGun, r.machineGun);
        const AmmoParams* shell = guns->getAmmo(weapon->ammo);
        ASSERT_NE(shell, nullptr);
        EXPECT_TRUE(shell->valid);
        // The shell reaches the row's fire range: v² / g at the best elevation the window allows.
        const float fireRange = GetGameParamNumber(row->findChild("FireRange"));
        const float best = std::fmin(std::fmax(0.7853982f, weapon->getMinYAngle()), weapon->getMaxYAngle());
        EXPECT_GE(shell->veloMax * shell->veloMax * std::sin(2.0f * best) / 122.5f, fireRange) << "falls short";
        // Every part a gun's description names by its "NameID" has its row.
        EXPECT_NE(GetGameParam("SubUnits", std::string(r.row) + "_mount"), nullptr);
        EXPECT_NE(GetGameParam("SubUnits", r.weapon), nullptr);
    }
}

}  // namespace
