/** @file AirFiringSupport.h Aircraft over the weapon tests' field: plane rows with a gun mount, bombs, the battle's weapons face. */
#pragma once

#include "units/air/AirSupport.h"
#include "units/air/AirWeapons.h"
#include "units/air/PlaneCommands.h"
#include "units/air/TLBalloneUnit.h"
#include "units/air/TLPlaneUnitEx.h"
#include "units/weapons/ShotTestSupport.h"
#include "units/weapons/WeaponRegistrations.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace airtest {

/// A plain unit of the gun-mount kind, standing in under "Cannon" while no mount class is registered there.
class StandInMount : public TLBaseUnit {
public:
    StandInMount() { setUnitType(UnitType::Cannon); }
};

/**
 * The shot tests' field (ground at 100, physics, shot and explosion managers, houses) with
 * aircraft: rows "fighter" (a gun mount "fighter_guns" carrying the machine gun "fighter_mg",
 * which fires the "bullet"), "bomber" (bombs "air_test_bomb" of radius 200) and "prey" (a plane
 * without guns), and "balloon"; the shipped start-up bodies ("test\Plane", "test\Ballone");
 * the battle's weapons face installed. A mount class stands in under "Cannon" while none is
 * registered there, and is taken out again afterwards.
 */
class AirFiring : public shottest::Firing {
protected:
    std::vector<unittest::Row> rows() const override
    {
        std::vector<unittest::Row> list = Firing::rows();
        auto plane = [](const char* name, const char* type, const char* weapon) {
            unittest::Row r;
            r.name = name;
            r.tableType = "plane";
            r.type = type;
            r.squadSize = 1;
            r.speed = 300.0f;
            r.visible = 80.0f;
            r.precision = 100.0f;
            r.weapon = weapon;
            r.smu = std::string("Units\\") + name + ".xml";
            return r;
        };
        list.push_back(plane("fighter", "air_fighter", "air_test_bomb"));
        list.push_back(plane("bomber", "air_bomber", "air_test_bomb"));
        list.push_back(plane("prey", "air_scout", ""));
        unittest::Row balloon;
        balloon.name = "balloon";
        balloon.tableType = "ballone";
        balloon.type = "balloon";
        balloon.squadSize = 1;
        balloon.smu = "Units\\balloon.xml";
        list.push_back(balloon);
        for (const char* part : {"fighter_guns", "fighter_mg"}) {
            unittest::Row r;
            r.name = part;
            r.tableType = "Dummy";
            r.type = "part";
            list.push_back(r);
        }
        return list;
    }
    std::string description(const unittest::Row& row) const override
    {
        if (row.name != "fighter") return Firing::description(row);
        // The mount on the plane's centre, the gun 5 m ahead of it, along the nose.
        return "<root><object name=\"fighter\"><string name=\"Mesh\" value=\"box.bin\" /><object name=\"SubUnits\">"
               "<object name=\"Guns\"><string name=\"UnitType\" value=\"Cannon\" /><string name=\"NameID\" value=\"fighter_guns\" />"
               "<string name=\"Mesh\" value=\"box.bin\" /><object name=\"SubUnits\"><object name=\"Gun\">"
               "<string name=\"UnitType\" value=\"CannonRecoil\" /><string name=\"NameID\" value=\"fighter_mg\" />"
               "<string name=\"Mesh\" value=\"box.bin\" /><fvector name=\"Translate\" value=\"0, 0, 5\" />"
               "</object></object></object></object></object></root>";
    }
    std::vector<weapontest::AmmoRow> ammos() const override
    {
        std::vector<weapontest::AmmoRow> list = Firing::ammos();
        weapontest::AmmoRow bomb;
        bomb.name = "test_air_bomb";
        bomb.type = "Bomb";
        bomb.exploFx = "Boom";
        bomb.damageRadius = 200.0f;
        bomb.damageArmor = 40.0f;
        bomb.minDamage = 300.0f;
        bomb.maxDamage = 600.0f;
        bomb.veloMin = 0.0f;
        bomb.veloMax = 0.0f;
        list.push_back(bomb);
        weapontest::AmmoRow crash = bomb;
        crash.name = "test_crash";
        crash.damageRadius = 100.0f;
        list.push_back(crash);
        return list;
    }
    std::vector<weapontest::RecoilRow> recoils() const override
    {
        std::vector<weapontest::RecoilRow> list = Firing::recoils();
        weapontest::RecoilRow mg;
        mg.name = "fighter_mg";
        mg.ammo = "bullet";
        mg.machineGun = true;
        mg.rof = 600.0f;
        mg.roundsPerBurst = 8;
        mg.minYAngle = -5.0f;
        mg.maxYAngle = 5.0f;
        list.push_back(mg);
        for (const char* name : {"air_test_bomb", "DefAirBomb"}) {
            weapontest::RecoilRow bomb;
            bomb.name = name;
            bomb.ammo = "test_air_bomb";
            bomb.roundsPerBurst = 1;
            list.push_back(bomb);
        }
        weapontest::RecoilRow crash;
        crash.name = "TestExplosion";
        crash.ammo = "test_crash";
        crash.roundsPerBurst = 1;
        list.push_back(crash);
        return list;
    }

    void SetUp() override
    {
        auto& units = ObjectFactory<TLBaseUnit>::getRegistry();
        if (units.find("Cannon") == units.end()) {
            ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<StandInMount>, "Cannon");
            standInMount = true;
        }
        RegisterWeaponObjects();
        RegisterAirObjects();
        Firing::SetUp();
        // The shipped start-up bodies the aircraft are made of.
        std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/data/Physics/test.phy", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(physics->loadPhysicBytes("test", bytes.data(), bytes.size()));
        script("DeadTank", kPuffScript);
        InstallAirWeapons();
    }
    void TearDown() override
    {
        AirWeaponFace::install(nullptr);
        Firing::TearDown();
        if (standInMount) ObjectFactory<TLBaseUnit>::getRegistry().erase("Cannon");
    }

    /// A plane of the row for the player at the point, flying along −z, seen.
    TLPlaneUnitEx* plane(const std::string& row, int player, const Vector3& at)
    {
        TLBaseSquad* squad = manager->createSquad(row, player, false);
        auto* p = static_cast<TLPlaneUnitEx*>(squad->getUnit(0));
        p->setPosition(at);
        p->setRotation(Quaternion::IDENTITY);
        p->setFlag(UF_VISIBLE, true);
        return p;
    }
    /// One game step in the level's order: physics, shots, then the units.
    void step()
    {
        const float dt = 1.0f / 30.0f;
        physics->update(dt);
        physics->getWorld()->sync();
        shots->update(dt);
        steps(1, true);
    }

    bool standInMount = false;
};

}  // namespace airtest
