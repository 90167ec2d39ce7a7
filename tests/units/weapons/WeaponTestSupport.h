/** @file WeaponTestSupport.h Weapon and ammunition rows for the weapon tests, and a battle with the guns manager. */
#pragma once

#include "units/UnitTestSupport.h"
#include "units/weapons/GunsManager.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace weapontest {

/// One row of "Ammos" with every key; `extra` adds raw value elements (or replaces nothing: keys are unique).
struct AmmoRow {
    std::string name;
    std::string exploFx;
    std::string mesh;
    float actionTime = 0.0f;
    std::string trace;
    std::string tracer;
    float damageRadius = 0.0f;
    float tracerProb = 0.0f;
    std::string damageType = "Frag";
    std::string type = "Bullet";
    float veloMin = 100.0f;
    float veloMax = 500.0f;
    float damageArmor = 0.0f;
    float minDamage = 10.0f;
    float maxDamage = 20.0f;
    std::string material;
    std::vector<std::string> drop;  ///< keys left out of the row
};

/// One row of "Recoils".
struct RecoilRow {
    std::string name;
    std::string ammo;
    float rof = 60.0f;
    int rounds = 10;
    int roundsPerBurst = 3;
    bool machineGun = false;
    float precision = 0.5f;
    float minYAngle = 0.0f;
    float maxYAngle = 45.0f;
    float caliber = 7.6f;
    float v0 = 500.0f;
    std::string exploSound;
    std::string shotSound;
    std::string fx;
};

inline std::string number(float v)
{
    std::ostringstream s;
    s.precision(9);
    s << v;
    return s.str();
}

inline std::string ammoXml(const AmmoRow& a)
{
    auto keep = [&](const char* key) {
        for (const std::string& d : a.drop)
            if (d == key) return false;
        return true;
    };
    auto f = [&](const char* n, float v) {
        return keep(n) ? "<float name=\"" + std::string(n) + "\" value=\"" + number(v) + "\" />" : std::string();
    };
    auto s = [&](const char* n, const std::string& v) {
        return keep(n) ? "<string name=\"" + std::string(n) + "\" value=\"" + v + "\" />" : std::string();
    };
    return "<object name=\"" + a.name + "\">" + s("ExploFxName", a.exploFx) + s("MeshName", a.mesh) +
           f("ActionTime", a.actionTime) + s("TraceFXName", a.trace) + s("TracerFXName", a.tracer) +
           f("DamageRadius", a.damageRadius) + f("TracerProb", a.tracerProb) + s("DamageType", a.damageType) +
           s("Type", a.type) + f("VeloMin", a.veloMin) + f("VeloMax", a.veloMax) + f("DamageArmor", a.damageArmor) +
           f("MinDamage", a.minDamage) + f("MaxDamage", a.maxDamage) + s("MaterialName", a.material) + "</object>";
}

inline std::string recoilXml(const RecoilRow& r)
{
    auto f = [](const char* n, float v) { return "<float name=\"" + std::string(n) + "\" value=\"" + number(v) + "\" />"; };
    auto i = [](const char* n, int v) { return "<integer name=\"" + std::string(n) + "\" value=\"" + std::to_string(v) + "\" />"; };
    auto s = [](const char* n, const std::string& v) { return "<string name=\"" + std::string(n) + "\" value=\"" + v + "\" />"; };
    return "<object name=\"" + r.name + "\">" + s("Ammo", r.ammo) + f("Caliber", r.caliber) + s("ExploSoundFx", r.exploSound) +
           s("FXName", r.fx) + "<boolean name=\"MachineGun\" value=\"" + (r.machineGun ? "true" : "false") + "\" />" +
           f("MaxYAngle", r.maxYAngle) + f("MinYAngle", r.minYAngle) + f("Precision", r.precision) + f("ROF", r.rof) +
           i("Rounds", r.rounds) + i("RoundsPerBurst", r.roundsPerBurst) + s("ShotSoundFx", r.shotSound) + f("V0", r.v0) +
           "</object>";
}

inline std::string tablesXml(const std::vector<AmmoRow>& ammos, const std::vector<RecoilRow>& recoils)
{
    std::string xml = "<object name=\"Ammos\">";
    for (const AmmoRow& a : ammos) xml += ammoXml(a);
    xml += "</object><object name=\"Recoils\">";
    for (const RecoilRow& r : recoils) xml += recoilXml(r);
    return xml + "</object>";
}

/**
 * The unit tests' battle with weapon tables loaded beside the units and a guns manager over
 * them. The default tables: "bullet" (no radius) fired by "rifle", "shell" (radius 100, armour
 * piercing 50) fired by "cannon".
 */
class Armoury : public unittest::Battle {
protected:
    virtual std::vector<AmmoRow> ammos() const
    {
        AmmoRow bullet;
        bullet.name = "bullet";
        bullet.veloMin = 600;
        bullet.veloMax = 800;
        AmmoRow shell;
        shell.name = "shell";
        shell.type = "Shell";
        shell.damageRadius = 100;
        shell.damageArmor = 50;
        shell.minDamage = 40;
        shell.maxDamage = 80;
        shell.veloMin = 200;
        shell.veloMax = 400;
        return {bullet, shell};
    }
    virtual std::vector<RecoilRow> recoils() const
    {
        RecoilRow rifle;
        rifle.name = "rifle";
        rifle.ammo = "bullet";
        RecoilRow cannon;
        cannon.name = "cannon";
        cannon.ammo = "shell";
        cannon.rof = 6;
        cannon.roundsPerBurst = 1;
        return {rifle, cannon};
    }

    /// More tables of the parameter tree (raw XML objects), for fixtures that need them.
    virtual std::string extraTables() const { return std::string(); }

    void SetUp() override
    {
        unittest::Battle::SetUp();
        reloadTables();
    }
    void TearDown() override
    {
        manager.reset();  // squads point at the manager's records
        guns.reset();
        unittest::Battle::TearDown();
    }
    /// Loads the rows and tables again (after a test changed what ammos() or recoils() give) and remakes the manager.
    void reloadTables()
    {
        guns.reset();
        unittest::loadParams(rows(), tablesXml(ammos(), recoils()) + extraTables());
        guns = std::make_unique<GunsManager>(GetGameParams());
    }

    std::unique_ptr<GunsManager> guns;
};

}  // namespace weapontest
