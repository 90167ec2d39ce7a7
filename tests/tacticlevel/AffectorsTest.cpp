/** @file AffectorsTest.cpp Area affectors: a gas cloud's steps and sphere, overlapping clouds and gas masks, unknown kinds, gas shells. */
#include <gtest/gtest.h>

#include <memory>

#include "engine/command/GameTimer.h"
#include "engine/factory/EnumTables.h"
#include "support/LogCapture.h"
#include "tacticlevel/areas/AreaAffectors.h"
#include "units/commands/AICommand.h"
#include "units/core/DamageInfo.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/weapons/WeaponHooks.h"

namespace {

/** A unit that counts the gas that reaches it. */
struct GassedUnit : TLBaseUnit {
    int gasHits = 0;
    // Replaces the base handling without calling it, so a hit costs no health and the unit can go
    // on counting over many steps. Other kinds of damage are accepted but not counted.
    bool onDamage(const DamageInfo& damage) override
    {
        if (damage.kind == DAMAGE_GAS) ++gasHits;
        return true;
    }
};

struct AffectorRig {
    std::unique_ptr<GameTimerManager> timers = std::make_unique<GameTimerManager>();
    std::unique_ptr<TLUnitManager> units = std::make_unique<TLUnitManager>();
    std::unique_ptr<TLAffectorsManager> affectors = std::make_unique<TLAffectorsManager>();
    // Clouds go before units, so no cloud outlives the units it works on; the timers follow last,
    // when the members are destroyed.
    ~AffectorRig()
    {
        affectors.reset();
        units.reset();
    }

    // The manager takes over the new unit, so tests hold borrowed pointers and must not delete
    // them. Flags, type and position are set before it is added.
    GassedUnit* unit(const Vector3& at, unsigned flags = 0, int type = -1)
    {
        auto* u = new GassedUnit;
        u->setUnitType(type);
        u->setHealth(100.0f);
        u->setPosition(at);
        if (flags) u->setFlag(flags, true);
        units->addUnit(u);
        return u;
    }
    TLGasAreaAffector* cloud(const Vector3& at, float radius, float lifetime)
    {
        // The raw pointer outlives this expression because the manager keeps the affector; it is
        // good until the cloud's time runs out. The fields must be filled in before the first
        // update, which already acts with them.
        auto* gas = dynamic_cast<TLGasAreaAffector*>(affectors->create("tlGasAffector").get());
        EXPECT_TRUE(gas);
        if (!gas) return nullptr;
        gas->centre = at;
        gas->radius = radius;
        gas->lifetime = lifetime;
        return gas;
    }
};

TEST(AreaAffectors, AGasCloudHitsTheUnitsStrictlyInsideItsSphereUntilItsTimeRunsOut)
{
    // A cloud acts before its age is checked, so even a lifetime of 0 gives one step. With 0.6 the
    // age is 0.25, 0.5 and 0.75 after each step, and the third is the last.
    const struct {
        float lifetime;
        int steps;  // steps of 0.25 s the cloud acts on
    } cases[] = {{0.0f, 1}, {0.6f, 3}, {1.0f, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lifetime);
        AffectorRig rig;
        GassedUnit* inside = rig.unit(Vector3(10, 5, 0));
        GassedUnit* surface = rig.unit(Vector3(50, 0, 0));
        GassedUnit* far = rig.unit(Vector3(300, 0, 0));
        // Both dead units stand 10 from the centre, well inside the radius of 50, so only their
        // flags can keep them from being hit.
        GassedUnit* deadPart = rig.unit(Vector3(0, 0, 10), UF_DEAD | UF_SUB_UNIT);
        GassedUnit* dead = rig.unit(Vector3(0, 0, -10), UF_DEAD);
        rig.cloud(Vector3(0, 0, 0), 50.0f, c.lifetime);
        // Ten steps make 2.5 s, longer than the longest lifetime, so the counts also show that
        // hits stop and that spent clouds are removed.
        for (int step = 0; step < 10; ++step) rig.affectors->update(0.25f);
        EXPECT_EQ(inside->gasHits, c.steps);
        EXPECT_EQ(surface->gasHits, 0) << "the sphere's surface is outside";
        EXPECT_EQ(far->gasHits, 0);
        EXPECT_EQ(deadPart->gasHits, 0) << "a dead sub-unit is left out";
        EXPECT_EQ(dead->gasHits, 0) << "gas does nothing to a dead unit";
        EXPECT_EQ(rig.affectors->count(), 0u);
    }
}

TEST(AreaAffectors, AMaskedSoldierKeepsHisMaskInAnyCloudAndTakesItOffOutsideThemAll)
{
    AffectorRig rig;
    // The two spheres cover x from -50 to 50 and from 30 to 130. Their lifetime of 100 s is far
    // beyond the few short updates below, so no cloud ends during the walk.
    rig.cloud(Vector3(0, 0, 0), 50.0f, 100.0f);
    rig.cloud(Vector3(80, 0, 0), 50.0f, 100.0f);
    std::vector<TLAffectorsManager::AffectorPtr> clouds;
    EXPECT_EQ(rig.affectors->findByType("tlGasAffector", clouds), 2u);
    EXPECT_EQ(rig.affectors->findByType("tlgasaffector", clouds), 2u) << "the type name matches exactly";
    GassedUnit* soldier = rig.unit(Vector3(40, 0, 0), UF_GAS_MASK, UnitType::soldier);
    GassedUnit* tank = rig.unit(Vector3(500, 0, 0), UF_GAS_MASK, UnitType::tank);
    // The soldier starts in both clouds, then stands in the second alone, then in the first alone,
    // and finally in neither. Leaving one cloud must not unmask him while the other still holds
    // him.
    const struct {
        Vector3 at;
        bool masked;
    } path[] = {{{40, 0, 0}, true}, {{110, 0, 0}, true}, {{-30, 0, 0}, true}, {{200, 0, 0}, false}};
    for (const auto& p : path) {
        soldier->setPosition(p.at);
        // The mask is judged during the update, so moving the soldier changes nothing until this
        // call.
        rig.affectors->update(0.1f);
        EXPECT_EQ(soldier->hasFlag(UF_GAS_MASK), p.masked) << p.at;
    }
    ASSERT_TRUE(soldier->getMainQueue());
    EXPECT_TRUE(soldier->getMainQueue()->findCommand("AICUseGasMask")) << "he takes the mask off";
    EXPECT_TRUE(tank->hasFlag(UF_GAS_MASK)) << "only soldiers wear masks";
}

TEST(AreaAffectors, AnUnknownKindMakesNothingAndGasShellsReleaseTheirClouds)
{
    AffectorRig rig;
    {
        // The capture lives only in this block, so it covers the failed creation and nothing after
        // it.
        LogCapture log;
        EXPECT_FALSE(rig.affectors->create("tlSmokeAffector"));
        EXPECT_TRUE(log.contains("ObjectFactory<class TLBaseAreaAffector>::createObject class:tlSmokeAffector"));
        EXPECT_EQ(rig.affectors->count(), 0u);
    }
    // Installing the affectors replaces global hooks that outlive the test, so the old ones are
    // kept here and put back at the end.
    ShotHooks* before = ShotHooks::get();
    const auto makerBefore = LevelParts::makers().affectors;
    InstallAreaAffectors();
    ASSERT_TRUE(ShotHooks::get());
    // The shooter stands 1000 away, outside the cloud of radius 20, while the victim is about 7
    // from its centre.
    GassedUnit* shooter = rig.unit(Vector3(1000, 0, 0));
    GassedUnit* victim = rig.unit(Vector3(5, 0, 5));
    EXPECT_TRUE(ShotHooks::get()->startGasCloud(Vector3(0, 0, 0), 20.0f, 0.5f, shooter));
    std::vector<TLAffectorsManager::AffectorPtr> clouds;
    // The hook is not given a manager, so finding the cloud here shows that it reached the rig's
    // own.
    ASSERT_EQ(rig.affectors->findByType("tlGasAffector", clouds), 1u);
    auto* gas = dynamic_cast<TLGasAreaAffector*>(clouds[0].get());
    ASSERT_TRUE(gas);
    EXPECT_FLOAT_EQ(gas->radius, 20.0f);
    EXPECT_FLOAT_EQ(gas->lifetime, 0.5f);
    EXPECT_EQ(gas->getOwner(), shooter);
    rig.affectors->update(0.1f);
    EXPECT_EQ(victim->gasHits, 1);
    // A shooter deleted since counts as none.
    rig.units->removeUnit(shooter, true);
    // Only 0.1 of the cloud's 0.5 s has passed, so gas is still valid, and the owner must come
    // back as null and not as a pointer to the deleted unit.
    EXPECT_EQ(gas->getOwner(), nullptr);
    ShotHooks::install(before);
    LevelParts::makers().affectors = makerBefore;
}

}  // namespace
