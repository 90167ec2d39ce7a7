/** @file VehicleTestSupport.h A small battle of vehicles: tank, truck and anti-aircraft truck rows, routes, bridges and weapons. */
#pragma once

#include "units/UnitTestSupport.h"

#include "app/input/CDirectInput8.h"
#include "core/attr/AttrXml.h"
#include "map/bridges/Bridge.h"
#include "map/houses/HouseManager.h"
#include "physics/game/GamePhysicsFixture.h"
#include "physics/game/PhysicManager.h"
#include "units/core/UnitPoint.h"
#include "units/core/UnitRows.h"
#include "units/vehicles/TLCannonUnit.h"
#include "units/vehicles/TLTankSquad.h"
#include "units/vehicles/TLTankUnit.h"
#include "units/vehicles/TLTruckUnits.h"
#include "units/vehicles/TankAttackCommands.h"
#include "units/vehicles/TankMoveCommands.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/vehicles/VehicleWeapons.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <set>

namespace vehicletest {

using namespace unittest;

/// Every weapon burst the vehicles fire, with the weapon roles read from the descriptions.
struct RecordingWeapons : VehicleWeapons {
    struct Burst {
        TLBaseUnit* weapon;
        Vector3 point;
    };
    bool fireBurst(TLBaseUnit& weapon, const Vector3& point) override
    {
        bursts.push_back({&weapon, point});
        return answer;
    }
    bool isMachineGun(const TLBaseUnit& weapon) const override
    {
        return unitrow::numberOf(weapon.getDescription() ? weapon.getDescription()->findChild("MachineGun") : nullptr, 0.0f,
                                 true) != 0.0f;
    }
    bool isFlameThrower(const TLBaseUnit& weapon) const override
    {
        return flames.count(&weapon) || getPlayerWeaponType(weapon) == PlayerWeaponType::FlameThrower;
    }
    void resetElevationStep(TLBaseUnit& weapon) override { ++elevationResets; }
    void resetAimCorrection(TLBaseUnit& weapon) override { ++aimResets; }
    float getRateOfFire(const TLBaseUnit&) const override { return rateOfFire; }
    float getTimeSinceShot(const TLBaseUnit&) const override { return timeSinceShot; }
    int countFor(const TLBaseUnit* weapon) const
    {
        int n = 0;
        for (const Burst& b : bursts) n += b.weapon == weapon;
        return n;
    }

    std::vector<Burst> bursts;
    std::set<const TLBaseUnit*> flames;  ///< weapons that count as flame throwers
    bool answer = true;
    int elevationResets = 0;
    int aimResets = 0;
    float rateOfFire = 0.0f;
    float timeSinceShot = 0.0f;
};

/**
 * The path finder and the level as vehicles see them: straight routes (through the given points
 * first), closed goals, bridge-end cells, a bridge deck strip, footprints and direct control.
 */
struct VehicleHost : TestUnitHost {
    unsigned getPathCellBits(const Vector3& p) const override
    {
        return p.z < deckFromZ && p.z > deckToZ && std::fabs(p.x - deckX) < deckHalfWidth ? 0x01000000u : 0u;
    }
    bool isPassable(const Vector3& p, const TLBaseUnit&) const override { return !closed(p); }
    bool findUnitRoute(TLBaseUnit& unit, const Vector3& goal, int tolerance, int budget, std::vector<Vector3>& route) override
    {
        ++searches;
        lastTolerance = tolerance;
        lastBudget = budget;
        route.clear();
        if (noRoutes || closed(goal)) return false;
        for (const Vector3& p : via) route.push_back(p);
        route.push_back(shortBy > 0.0f ? goal + (unit.getPosition() - goal).normalizedCopy() * shortBy : goal);
        return true;
    }
    const void* getBridgeEndAt(const Vector3& point) const override
    {
        for (const Vector3& e : bridgeEnds)
            if ((Vector3(e.x, 0, e.z) - Vector3(point.x, 0, point.z)).length() < 8.0f) return &e;
        return nullptr;
    }
    void addTankFootprint(const Vector3& p) override { footprints.insert(key(p)); }
    void removeTankFootprint(const Vector3& p) override { footprints.erase(key(p)); }
    TLBaseUnit* getDirectControlUnit() const override { return driven; }
    void setDirectControlUnit(TLBaseUnit* unit) override
    {
        if (driven && driven != unit) driven->setFlag(TLTankUnit::UF_DIRECT_CONTROL | UF_ROOT_ONLY, false);
        driven = unit;
        if (unit) unit->setFlag(TLTankUnit::UF_DIRECT_CONTROL | UF_ROOT_ONLY, true);
    }
    void setInterfaceVisible(bool show, bool) override { interfaceShown = show; }
    void turnFollowingCamera(float angle) override { cameraTurn += angle; }

    bool closed(const Vector3& p) const
    {
        for (const auto& [centre, radius] : closedAreas)
            if ((Vector3(p.x, 0, p.z) - Vector3(centre.x, 0, centre.z)).length() < radius) return true;
        return false;
    }
    static std::pair<int, int> key(const Vector3& p) { return {int(std::lround(p.x)), int(std::lround(p.z))}; }

    std::vector<Vector3> via;
    float shortBy = 0.0f;  ///< routes end this far short of the goal
    bool noRoutes = false;  ///< every search fails (no path map)
    std::vector<std::pair<Vector3, float>> closedAreas;
    std::vector<Vector3> bridgeEnds;
    float deckX = 0.0f, deckHalfWidth = 0.0f, deckFromZ = 0.0f, deckToZ = 0.0f;
    std::set<std::pair<int, int>> footprints;
    TLBaseUnit* driven = nullptr;
    bool interfaceShown = true;
    float cameraTurn = 0.0f;
    int searches = 0, lastTolerance = -1, lastBudget = -1;
};

/// The level with a cursor point and the deployment switch.
struct VehicleLevel : unittest::TestHost {
    Vector3 getCursorGroundPoint() const override { return cursor; }
    bool isArrangeMode() const override { return arranging; }
    Vector3 cursor{0.0f, 0.0f, 0.0f};
    bool arranging = false;
};

/// Level ground, or a slope rising along +x (height = slope × (x − 300)) from x = 300 on.
struct Ground : Physics::HeightsProvider {
    int chunkCountX() const override { return 16; }
    int chunkCountY() const override { return 16; }
    int chunkSizeX() const override { return 64; }
    int chunkSizeY() const override { return 64; }
    float getHeight(float x, float) const override { return x > 300.0f ? slope * (x - 300.0f) : 0.0f; }
    float slope = 0.0f;
};

/// A test unit whose body the test gives it.
struct BodiedUnit : TestUnit {
    void give(Physics::PhysicObject* body)
    {
        m_physicsBody = body;
        if (!body) return;
        body->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerSoldier);
        body->setFrozen(true);
        body->setKinematic(true);
    }
};

/// A weapon sub-unit of no weapon layer: the recording weapons answer for it.
class TestWeapon : public TLBaseUnit {
public:
    TestWeapon() { setUnitType(UnitType::CannonRecoil); }
};

/// One row of "Units" for a vehicle or a part, with the shared columns.
inline Row vehicleRow(const std::string& name, const std::string& tableType, float speed, const std::string& smu)
{
    Row r;
    r.name = name;
    r.tableType = tableType;
    r.type = "tank";
    r.squadSize = 1;
    r.speed = speed;
    r.rotateSpeed = 30.0f;
    r.fireRange = 600.0f;
    r.fireRangeMin = 40.0f;
    r.health = 500.0f;
    r.smu = smu;
    return r;
}

/**
 * A battle of vehicles on the physics' ground: rows "tank" (a turret with a main gun and a turret
 * machine gun, an armour machine gun on the hull), "truck", "aa_truck" (two mounts), "rifle"
 * soldiers (test units), and a description file per vehicle. The vehicles' bodies come from a
 * physics description of the test's own.
 */
/// Registers the stand-in weapon under "CannonRecoil" when the weapons layer has not, and takes it
/// away again at the end of the test: later tests of the process that fire the real weapons must
/// not get the stand-in.
class StandInWeapon {
public:
    void install()
    {
        if (ObjectFactory<TLBaseUnit>::getRegistry().count("CannonRecoil") != 0) return;
        registered = ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<TestWeapon>, "CannonRecoil");
    }
    ~StandInWeapon()
    {
        if (registered) ObjectFactory<TLBaseUnit>::getRegistry().erase("CannonRecoil");
    }

private:
    bool registered = false;
};

class VehicleBattle : public Battle {
protected:
    std::vector<Row> rows() const override
    {
        Row rifle;
        rifle.name = "rifle";
        rifle.smu = "Units\\rifle.xml";
        Row tankRow = vehicleRow("tank", "tank", 60.0f, "Units\\tank.xml");
        tankRow.rounds = 1000;
        Row truck = vehicleRow("truck", "supply", 80.0f, "Units\\truck.xml");
        Row aa = vehicleRow("aa_truck", "aa_gun", 70.0f, "Units\\aa_truck.xml");
        Row dc = tankRow;
        dc.name = "dc_tank";
        dc.smu = "Units\\dc_tank.xml";
        std::vector<Row> all = {rifle, tankRow, truck, aa, dc};
        for (const char* part : {"tank_turret", "tank_gun", "tank_mg", "aa_mount", "aa_gun_barrel"}) {
            Row p = vehicleRow(part, "Dummy", 0.0f, "");
            all.push_back(p);
        }
        return all;
    }
    std::string description(const Row& row) const override
    {
        auto s = [](const char* n, const std::string& v) { return "<string name=\"" + std::string(n) + "\" value=\"" + v + "\" />"; };
        auto v3 = [](const char* n, const char* v) { return "<fvector name=\"" + std::string(n) + "\" value=\"" + v + "\" />"; };
        auto weapon = [&](const char* name, const char* row, const char* role, bool mg, const char* at) {
            return "<object name=\"" + std::string(name) + "\">" + s("UnitType", "CannonRecoil") + s("NameID", row) +
                   s("PlayerWeaponType", role) + "<boolean name=\"MachineGun\" value=\"" + (mg ? "true" : "false") + "\" />" +
                   v3("Translate", at) + "</object>";
        };
        const std::string body = s("Mesh", "box.bin") + s("PhysicBody", "vehicles\\Hull");
        if (row.name == "tank")
            return "<root><object name=\"tank\">" + body + "<object name=\"SubUnits\"><object name=\"Turret\">" +
                   s("UnitType", "Cannon") + s("NameID", "tank_turret") + v3("Translate", "0, 1.6, 0") +
                   "<object name=\"SubUnits\">" + weapon("MainGun", "tank_gun", "MainGun", false, "0, 0, 2") +
                   weapon("TurretMG", "tank_mg", "TurretMachineGun", true, "0.3, 0, 1") + "</object></object>" +
                   weapon("HullMG", "tank_mg", "ArmorMachineGun", true, "0.5, 1, 2") + "</object></object></root>";
        if (row.name == "dc_tank")
            return "<root><object name=\"dc_tank\">" + body + "<object name=\"SubUnits\"><object name=\"Turret\">" +
                   s("UnitType", "Cannon") + s("NameID", "tank_turret") + v3("Translate", "0, 1.6, 0") +
                   "<object name=\"SubUnits\">" + weapon("MainGun", "tank_gun", "MainGun", false, "0, 0, 2") +
                   weapon("SuperGun", "tank_gun", "SuperMainGun", false, "0, 0.1, 2") +
                   weapon("TurretMG", "tank_mg", "TurretMachineGun", true, "0.3, 0, 1") +
                   weapon("Flamer", "tank_mg", "FlameThrower", false, "-0.3, 0, 1") + "</object></object>" +
                   "<object name=\"HullMount\">" + s("UnitType", "Cannon") + s("NameID", "tank_turret") +
                   "<float name=\"RotYMin\" value=\"-30\" /><float name=\"RotYMax\" value=\"30\" />" +
                   v3("Translate", "0.5, 1, 2") + "<object name=\"SubUnits\">" +
                   weapon("HullMG", "tank_mg", "ArmorMachineGun", true, "0, 0, 0.5") + "</object></object>" +
                   "</object></object></root>";
        if (row.name == "truck") return "<root><object name=\"truck\">" + body + "</object></root>";
        if (row.name == "aa_truck") {
            std::string mounts;
            for (const char* m : {"MountA", "MountB"})
                mounts += "<object name=\"" + std::string(m) + "\">" + s("UnitType", "Cannon") + s("NameID", "aa_mount") +
                          v3("Translate", m[5] == 'A' ? "0, 1.5, -1" : "0, 1.5, 1") + "<object name=\"SubUnits\">" +
                          weapon("Barrel", "aa_gun_barrel", "MainGun", false, "0, 0.3, 1") + "</object></object>";
            return "<root><object name=\"aa_truck\">" + body + "<object name=\"SubUnits\">" + mounts +
                   "</object></object></root>";
        }
        return Battle::description(row);
    }

    void SetUp() override
    {
        Battle::SetUp();
        RegisterTacticalObjects();  // the vehicles with the bare squad they fall back on
        // Weapon sub-units are the weapons layer's; without it the vehicles' tests bring their own.
        standInWeapon.install();
        TacticUnitHost::install(&vehicleHost);
        level.players.push_back(std::make_unique<TestPlayer>(0, true));
        level.players.push_back(std::make_unique<TestPlayer>(1, false));
        level.scene = &scene;
        TacticHost::install(&level);
        VehicleWeapons::install(&weapons);
        physics = std::make_unique<Physics::PhysicManager>(&physicsScene, &ground);
        const std::string box = "<fvector name=\"Size\" value=\"5, 2, 5\" /><fvector name=\"Translate\" value=\"0, 1, 0\" />";
        const std::string phy =
            "<root><object name=\"Physics\"><object name=\"Bodies\">" + bodyXmlPart("Hull", 12, box) +
            bodyXmlPart("Man", 12, "<fvector name=\"Size\" value=\"0.5, 1.8, 0.4\" /><fvector name=\"Translate\" value=\"0, 0.9, 0\" />") +
            "</object></object></root>";
        ASSERT_TRUE(physics->loadPhysicBytes("vehicles", phy.data(), phy.size()));
        const std::string tank = "<fvector name=\"Size\" value=\"1, 1, 1\" />";
        const std::string bodies = "<root><object name=\"Physics\"><object name=\"Bodies\">" + bodyXmlPart("TankSensor", 13, tank) +
                                   bodyXmlPart("TankCollisionBody", 13, tank) + bodyXmlPart("TankCollisionDC", 13, tank) +
                                   "</object></object></root>";
        ASSERT_TRUE(physics->loadPhysicBytes("test", bodies.data(), bodies.size()));
        physics->rebuildTerrain();
        input = std::make_unique<CDirectInput8>();
    }
    void TearDown() override
    {
        input.reset();
        manager.reset();
        houses.reset();
        physics.reset();
        // The vehicles looked for physics files of their own names that the test's folder does not
        // hold: later tests of the process that mount the data must find them.
        Physics::PhysicManager::forgetFailedFiles();
        VehicleWeapons::install(nullptr);
        Battle::TearDown();
    }
    static std::string bodyXmlPart(const char* name, int group, const std::string& size)
    {
        return std::string("<object name=\"") + name + "\"><integer name=\"CollisionGroupID\" value=\"" + std::to_string(group) +
               "\" /><object name=\"Shapes\"><object name=\"0\"><string name=\"Type\" value=\"Box\" />" + size +
               "<float name=\"Mass\" value=\"1000\" /></object></object></object>";
    }

    /// A squad of the row for the player, its (first) vehicle placed at the point facing −z (or `yaw` degrees).
    template <class T = TLTankUnit>
    T* vehicle(const std::string& row, int player, const Vector3& at, float yaw = 0.0f)
    {
        TLBaseSquad* s = manager->createSquad(row, player, false);
        EXPECT_NE(s, nullptr) << row;
        if (!s) return nullptr;
        s->updatePanelIcon(player);
        s->setShells(100);  // the rows count no shells: guns fire all the same
        auto* v = dynamic_cast<T*>(s->getUnit(0));
        EXPECT_NE(v, nullptr) << row;
        if (!v) return nullptr;
        v->setPosition(at);
        Quaternion q;
        q.fromAngleAxis(yaw * 0.017453292f, Vector3::UNIT_Y);
        v->setRotation(q);
        v->updatePhysicsBody();
        return v;
    }
    /// A soldier (a test unit) with a body, so that lines of sight meet him; listed, in a squad of his own.
    TestUnit* soldier(const Vector3& at, int player)
    {
        auto* u = new BodiedUnit();
        u->setOwnPlayerId(player);
        u->setFlag(UF_VISIBLE, true);
        manager->addUnit(u);
        u->setPosition(at);
        u->give(physics->createPhysicObject("vehicles\\Man", "", at, Matrix3::identity(), 0));
        squad("rifle", player, {u});
        u->updatePhysicsBody();
        return u;
    }
    /// Game steps with the physics following the bodies.
    void drive(int n)
    {
        for (int i = 0; i < n; ++i) {
            steps(1, true);
            for (int u = 0; u < manager->getUnitCount(); ++u) manager->getUnit(u)->updatePhysicsBody();
            physics->getWorld()->update(1.0f / 30.0f);
            physics->getWorld()->sync();
        }
    }
    void key(int code, bool down) { input->keyboard().keyStates[code] = down ? 1 : 0; }

    /// A bridge of the data's bridge piece at the point, along z (its ends 180 from its centre).
    TLBridge* bridge(const Vector3& at)
    {
        if (!houses) {
            // The bridge's description is found by its data path, as the game mounts its folders.
            std::error_code error;
            if (!std::filesystem::exists("data", error))
                std::filesystem::create_directory_symlink(std::string(TARNVALE_SOURCE_DIR) + "/data", "data", error);
            vfs.mount("filesystem", "Data\\Objects\\Bridges");
            houses = std::make_unique<CHouseManager>();
            const AttrHolder table = Attr::parseXmlText(
                "<root><object name=\"BasicHouses\"><object name=\"bridge_span\"><string name=\"Type\" value=\"bridge\" />"
                "<string name=\"Region\" value=\"east_europe\" />"
                "<string name=\"ObjFile\" value=\"Data\\Objects\\Bridges\\bridge_span.obj\" /></object></object></root>");
            houses->fillBasicHouses(&table);
            std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/data/Objects/Bridges/bridge_span.phy", std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_TRUE(physics->loadPhysicBytes("bridge_span", bytes.data(), bytes.size()));
        }
        auto* b = dynamic_cast<TLBridge*>(houses->createHouse("bridge_span"));
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        b->setPosition(at);
        b->applyPlacement();
        b->rebuildCollisionBody();
        b->update(0.0f);
        b->getNearestEnd(Vector3::ZERO);
        return b;
    }

    StandInWeapon standInWeapon;
    VehicleLevel level;
    VehicleHost vehicleHost;
    RecordingWeapons weapons;
    Ground ground;
    GamePhysicsTest::FakeScene physicsScene;
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<CHouseManager> houses;
    std::unique_ptr<CDirectInput8> input;
};

}  // namespace vehicletest
