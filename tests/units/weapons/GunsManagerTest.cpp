/** @file GunsManagerTest.cpp The weapon and ammunition tables as records: reading, floors, units, lookups, bad rows. */
#include "units/weapons/GunsManager.h"

#include "core/attr/OIPLoader.h"
#include "engine/factory/EnumTables.h"
#include "support/LogCapture.h"
#include "units/weapons/ShotParams.h"
#include "units/weapons/WeaponCVars.h"
#include "units/weapons/WeaponTestSupport.h"

#include <limits>

using namespace weapontest;

namespace {

// Extends the base tables with rows for particular cases and checks what the manager makes of
// them. A full ammunition and its weapon prove every column, a second row lacks columns, and a
// third is turned bad in a binary image. The tests read records back by name, through the manager
// or through RecoilLookup, which depends on the manager being alive. Settings that act during
// reading need another load, while the factors act on the next getter call. A bad row shows its
// effect when a shot is prepared with a weapon that uses it.
class GunsTables : public Armoury {
protected:
    std::vector<AmmoRow> ammos() const override
    {
        std::vector<AmmoRow> list = Armoury::ammos();
        AmmoRow gas;
        gas.name = "gas_shell";
        gas.exploFx = "GasCloud";
        gas.mesh = "shell.bin";
        // The numbers of this row all differ from one another, so two columns swapped in the
        // reader would fail the comparisons.
        gas.actionTime = -1;
        gas.trace = "ShellTrail";
        gas.tracer = "Tracers";
        gas.damageRadius = 150;
        gas.tracerProb = 0.25f;
        gas.damageType = "Gas";
        gas.type = "Bomb";
        gas.veloMin = 50;
        gas.veloMax = 90;
        gas.damageArmor = 3;
        gas.minDamage = 1;
        gas.maxDamage = 2;
        gas.material = "metal";
        list.push_back(gas);
        AmmoRow sparse;  // a row lacking columns: the others keep their values
        sparse.name = "sparse";
        // Leaves these four columns out of the row altogether, which is not the same as writing a
        // zero: hasMaxDamage tells the two apart.
        sparse.drop = {"ActionTime", "DamageArmor", "DamageType", "MaxDamage"};
        sparse.veloMax = 321;
        list.push_back(sparse);
        AmmoRow broken;  // its MaxDamage becomes "not a number" in the binary image (see below)
        broken.name = "broken";
        list.push_back(broken);
        return list;
    }
    std::vector<RecoilRow> recoils() const override
    {
        std::vector<RecoilRow> list = Armoury::recoils();
        RecoilRow mortar;
        mortar.name = "mortar";
        mortar.ammo = "gas_shell";
        // Zero lies below any positive floor, so this one row serves both the default floor and a
        // raised one.
        mortar.rof = 0;
        mortar.minYAngle = 10;
        mortar.maxYAngle = 80;
        mortar.machineGun = true;
        mortar.rounds = 7;
        mortar.roundsPerBurst = 2;
        mortar.precision = 0.25f;
        mortar.exploSound = "Boom";
        mortar.shotSound = "Thump";
        mortar.fx = "Flash";
        list.push_back(mortar);
        RecoilRow jammed;
        jammed.name = "jammed";
        // The weapon's own row is sound; only the ammunition it names goes bad, so a refused shot
        // proves that the fault carries over from ammunition to weapon.
        jammed.ammo = "broken";
        list.push_back(jammed);
        return list;
    }
};

}  // namespace

TEST_F(GunsTables, EveryKeyOfBothTablesReachesItsRecord)
{
    EXPECT_EQ(guns->recoilCount(), 4u);
    EXPECT_EQ(guns->ammoCount(), 5u);
    // Four weapons and five ammunitions make 9. Loading again over filled tables must replace the
    // rows, not add to them.
    EXPECT_EQ(guns->load(GetGameParams()), 9) << "the load answers weapons plus ammunitions";

    const AmmoParams* a = guns->getAmmo("gas_shell");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->exploFxName, "GasCloud");
    EXPECT_EQ(a->meshName, "shell.bin");
    EXPECT_FLOAT_EQ(a->actionTime, -1);
    EXPECT_EQ(a->traceFxName, "ShellTrail");
    EXPECT_EQ(a->tracerFxName, "Tracers");
    EXPECT_FLOAT_EQ(a->damageRadius, 150);
    EXPECT_FLOAT_EQ(a->tracerProb, 0.25f);
    EXPECT_EQ(a->getDamageType(), AmmoDamageType::Gas);
    EXPECT_EQ(a->type, AmmoType::Bomb);
    EXPECT_FLOAT_EQ(a->veloMin, 50);
    EXPECT_FLOAT_EQ(a->veloMax, 90);
    EXPECT_FLOAT_EQ(a->damageArmor, 3);
    EXPECT_FLOAT_EQ(a->minDamage, 1);
    EXPECT_FLOAT_EQ(a->maxDamage, 2);
    EXPECT_TRUE(a->hasMaxDamage);
    EXPECT_EQ(a->materialName, "metal");

    const RecoilParams* r = guns->getRecoil("mortar");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ammo, "gas_shell");
    // The mortar row sets neither caliber nor muzzle speed, so these two are the defaults of
    // RecoilRow coming through.
    EXPECT_FLOAT_EQ(r->caliber, 7.6f);
    EXPECT_FLOAT_EQ(r->muzzleSpeed, 500);
    EXPECT_FLOAT_EQ(r->precision, 0.25f);
    EXPECT_EQ(r->rounds, 7);
    EXPECT_EQ(r->roundsPerBurst, 2);
    EXPECT_TRUE(r->machineGun);
    EXPECT_EQ(r->exploSoundFx, "Boom");
    EXPECT_EQ(r->shotSoundFx, "Thump");
    EXPECT_EQ(r->fxName, "Flash");
    EXPECT_NEAR(r->getMinYAngle(), 0.17453292f, 1e-6f) << "degrees in the table, radians in the record";
    EXPECT_NEAR(r->getMaxYAngle(), 80 * 0.017453292f, 1e-6f);
}

TEST_F(GunsTables, ARowLackingColumnsReadsZeroThereAndItsOwnValuesElsewhere)
{
    const AmmoParams* a = guns->getAmmo("sparse");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->actionTime, 0);
    EXPECT_FLOAT_EQ(a->damageArmor, 0);
    // A missing damage type reads as -1, not 0 as the numeric columns do.
    EXPECT_EQ(a->getDamageType(), -1);
    EXPECT_FALSE(a->hasMaxDamage);
    EXPECT_FLOAT_EQ(a->maxDamage, 0);
    EXPECT_FLOAT_EQ(a->veloMax, 321) << "a neighbour's column is never read in place of a missing one";
    // The row never sets MinDamage and does not drop it either, so the default of 10 is written
    // and read.
    EXPECT_FLOAT_EQ(a->minDamage, 10);
}

// No reload follows the change of the variables, because the getters multiply at the call: 50 × 2
// = 100 for the velocity and 80° × 0.5 = 40° for the angle. The stored fields keep the table's
// values.
TEST_F(GunsTables, FactorsApplyWhereTheValuesAreRead)
{
    unittest::CVarSet velo(weaponcvars::d_changeMinVeloShotFactor, "2");
    unittest::CVarSet angle(weaponcvars::d_changeMaxAngleShotFactor, "0.5");
    EXPECT_FLOAT_EQ(guns->getAmmo("gas_shell")->getMinVelocity(), 100);
    EXPECT_NEAR(guns->getRecoil("mortar")->getMaxYAngle(), 40 * 0.017453292f, 1e-6f);
    EXPECT_NEAR(guns->getRecoil("mortar")->getMinYAngle(), 10 * 0.017453292f, 1e-6f) << "the minimum has no factor";
}

TEST_F(GunsTables, TheRateOfFireIsNeverBelowTheFloor)
{
    EXPECT_FLOAT_EQ(guns->getRecoil("mortar")->rateOfFire, 0) << "ROF 0 with the default floor 0";
    unittest::CVarSet floor(weaponcvars::d_minROF, "30");
    // The floor is applied while the table is read, so the load has to run while the variable is
    // set. The records are then fetched anew by name instead of reusing earlier pointers.
    guns->load(GetGameParams());
    EXPECT_FLOAT_EQ(guns->getRecoil("mortar")->rateOfFire, 30);
    EXPECT_FLOAT_EQ(guns->getRecoil("cannon")->rateOfFire, 30) << "6 a minute raised to the floor";
    // A rate already above the floor passes unchanged: the larger of 60 and 30 is 60.
    EXPECT_FLOAT_EQ(guns->getRecoil("rifle")->rateOfFire, 60);
}

TEST_F(GunsTables, SquadsFindTheirWeaponsThroughTheManagerWhileItLives)
{
    EXPECT_EQ(RecoilLookup::find("cannon"), guns->getRecoil("cannon"));
    EXPECT_EQ(GunsManager::full(RecoilLookup::find("cannon")), guns->getRecoil("cannon"));
    EXPECT_EQ(guns->getRecoil("missing"), nullptr);
    EXPECT_EQ(guns->getAmmo("missing"), nullptr);
    EXPECT_FALSE(guns->hasRecoil("missing"));
    EXPECT_TRUE(guns->hasAmmo("shell"));
    // Only the name is filled in and the address is not one of the table's, so full() can succeed
    // here by name alone.
    RecoilRecord copy;
    copy.name = "rifle";
    EXPECT_EQ(GunsManager::full(&copy), guns->getRecoil("rifle")) << "a copy made elsewhere is found by its name";
    // The copy is a local and outlives the manager, so the last call passes a live record and gets
    // null only because no table is left to search.
    guns.reset();
    EXPECT_EQ(RecoilLookup::find("cannon"), nullptr);
    EXPECT_EQ(GunsManager::full(&copy), nullptr);
}

TEST_F(GunsTables, ARowWithANumberThatIsNotFiniteIsNamedAndNeverFires)
{
    // Text never reads as "not a number", a binary parameter image may hold any float: write one.
    const std::string xml = "<root><object name=\"GameParams\">" + tablesXml(ammos(), recoils()) + "</object></root>";
    OIP::BlockPool pool;
    OIP::CompoundAttribute* root = OIP::loadAttributeTree(xml.data(), uint32_t(xml.size()), pool);
    ASSERT_NE(root, nullptr);
    // The cast does not check the node's type, so the path must lead to a float column. A path
    // that is not found stays null through the cast and is caught by the assertion below.
    auto* max = static_cast<OIP::Attribute<OIP::TYPE_FLOAT>*>(root->findPath("Ammos.broken.MaxDamage"));
    ASSERT_NE(max, nullptr);
    max->value = std::numeric_limits<float>::quiet_NaN();
    // The image is a separate byte vector, so the tree can be destroyed before the bytes are
    // written out.
    const std::vector<uint8_t> image = OIP::writeAttributeImage(*root);
    OIP::destroyTree(root);
    const std::string path = unittest::scratchDir() + "/GameParams.bin";
    plat::writeFile(path, image.data(), image.size());
    LoadGameParams(path);
    // The rebind works on the tree just loaded, so it stands after LoadGameParams and before the
    // manager reads its rows.
    RebindGameParamEnums(GetGameParams());
    LogCapture log;
    guns->load(GetGameParams());
    EXPECT_TRUE(log.contains("\"broken\"", "ERROR"));
    EXPECT_TRUE(log.contains("MaxDamage", "ERROR"));
    // The bad row keeps its place in the table and is only marked, so a lookup by name still finds
    // it and the caller has to look at valid.
    ASSERT_NE(guns->getAmmo("broken"), nullptr);
    EXPECT_FALSE(guns->getAmmo("broken")->valid);
    ShotParams jammed(nullptr, guns->getRecoil("jammed"), {0, 0, 0}, {1, 0, 0}, {100, 0, 0}, ShotModifiers());
    EXPECT_FALSE(jammed.isValid());
    // The control case: one bad row must not stop weapons whose ammunition is sound, even when
    // they come from the same load.
    ShotParams rifle(nullptr, guns->getRecoil("rifle"), {0, 0, 0}, {1, 0, 0}, {100, 0, 0}, ShotModifiers());
    EXPECT_TRUE(rifle.isValid());
}

TEST_F(GunsTables, ClearingEmptiesBothTables)
{
    guns->clear();
    EXPECT_EQ(guns->recoilCount() + guns->ammoCount(), 0u);
    EXPECT_EQ(guns->load(nullptr), 0) << "no tree: empty tables, no failure";
}
