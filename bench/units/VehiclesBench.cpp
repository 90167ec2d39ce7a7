/** @file VehiclesBench.cpp One game step of 200 tanks driving and fighting: moves, terrain following, mounts choosing and firing. */
#include <benchmark/benchmark.h>

#include "PlainFloor.h"
#include "SideBySide.h"

#include "app/GameParams.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "engine/vfs/VFSManager.h"
#include "map/TacticHost.h"
#include "physics/game/PhysicManager.h"
#include "platform/Files.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitHooks.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TLTankUnit.h"
#include "units/vehicles/VehicleWeapons.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times a game step of 200 tanks, once with the unit manager alone and once with the physics
// update added, each beside a plain fight step that starts from the same places. A TankBattle
// writes its parameter, unit and body files into a scratch folder, installs small hosts for
// players, routes and weapons, then builds the tanks and gives each an order. Thirty steps run
// before any timing, so the battle is already under way. Hosts and ground are lent as raw pointers
// and have to outlive the managers, which the destructor therefore resets first.
class TankBenchPlayer : public TacticPlayerFace {
public:
    explicit TankBenchPlayer(int id) : m_id(id) {}
    int getId() const override { return m_id; }
    bool isMyPlayer() const override { return m_id == 0; }

private:
    int m_id;
};

class TankBenchHost : public TacticHost {
public:
    // Two sides exist, and a request for another index gets null.
    TacticPlayerFace* getPlayer(int i) const override { return i == 0 ? &a : i == 1 ? &b : nullptr; }
    int getPlayerCount() const override { return 2; }
    mutable TankBenchPlayer a{0}, b{1};
};

/// Straight routes on an open map.
class TankBenchRoutes : public TacticUnitHost {
public:
    bool findUnitRoute(TLBaseUnit&, const Vector3& goal, int, int, std::vector<Vector3>& route) override
    {
        // Whatever the vector held is replaced by a single waypoint, the goal itself, so the timed
        // step contains no real path search.
        route.assign(1, goal);
        return true;
    }
};

/// Flat ground 4,096 units square.
struct TankBenchGround : Physics::HeightsProvider {
    // 64 chunks of 64 units make the 4,096 units along each side.
    int chunkCountX() const override { return 64; }
    int chunkCountY() const override { return 64; }
    int chunkSizeX() const override { return 64; }
    int chunkSizeY() const override { return 64; }
    float getHeight(float, float) const override { return 0.0f; }
};

/// A weapon sub-unit: the bench's weapons answer for it.
class TankBenchWeapon : public TLBaseUnit {
public:
    // The same type name stands in the tank's description for Gun and Coax, and the factory is
    // given this class under it.
    TankBenchWeapon() { setUnitType(UnitType::CannonRecoil); }
};

/// Weapons whose bursts leave at their rate of fire (the gun every 7.5 s, a machine gun every 4 steps); no shot flies.
class TankBenchWeapons : public VehicleWeapons {
public:
    bool fireBurst(TLBaseUnit& weapon, const Vector3&) override
    {
        // A weapon's first call creates its entry at zero, the decrement makes it -1, and the
        // burst leaves at once. After that a machine gun's count of 4 refuses three calls and
        // fires on the fourth.
        int& wait = m_wait[&weapon];
        if (--wait > 0) return false;
        // At 30 steps a second, 225 calls are the gun's 7.5 seconds. The count goes by calls, so
        // the rate holds if a weapon asks once a step.
        wait = isMachineGun(weapon) ? 4 : 225;
        ++shots;
        return true;
    }
    // The mere presence of an MG entry decides, not its value. In this bench only Coax has one, so
    // Gun counts as the slow weapon.
    bool isMachineGun(const TLBaseUnit& weapon) const override { return weapon.getDescription()->findChild("MG") != nullptr; }
    int shots = 0;

private:
    // Keyed by the weapon's address. Entries are not removed, so they last as long as this object.
    std::map<const TLBaseUnit*, int> m_wait;
};

// Builds one parameter row as XML text. Only name, table type and speed vary, and speed fills both
// Speed and RunSpeed. Strings go in unescaped, so they must not contain quotes, ampersands or
// angle brackets.
std::string tankRow(const std::string& name, const std::string& type, float speed)
{
    // std::to_string writes six decimals, so 0.7 becomes 0.700000.
    auto f = [](const char* n, float v) { return "<float name=\"" + std::string(n) + "\" value=\"" + std::to_string(v) + "\" />"; };
    auto i = [](const char* n, int v) { return "<integer name=\"" + std::string(n) + "\" value=\"" + std::to_string(v) + "\" />"; };
    auto s = [](const char* n, const std::string& v) { return "<string name=\"" + std::string(n) + "\" value=\"" + v + "\" />"; };
    return "<object name=\"" + name + "\">" + s("TableType", type) + s("SMU", "tank.xml") + s("Nation", "north") + s("Type", "tank") +
           s("WeaponParams", "") + f("Visible", 80) + s("SelectSndFx", "") + s("ShotSoundFx", "") + f("Speed", speed) +
           f("WalkSpeed", 30) + f("CrawlSpeed", 15) + f("RunSpeed", speed) + i("SquadSize", 1) + f("GrenadeCombatRange", 0) +
           f("FireRange", 900) + f("FireRangeMid", 500) + f("FireRangeMin", 60) + f("CloseCombatRange", 0) + f("RotateRadius", 0) +
           f("RotateSpeed", 40) + f("Precision", 0.7f) + f("VisibleRange", 700) + i("Health", 1500) + f("LifeTime", 0) +
           f("Width", 3) + f("Length", 5.6f) + i("Armor", 60) + i("RoundsCount", 1500) + i("ShellsCount", 60) +
           i("Experience", 0) + "</object>";
}

/**
 * 200 tanks, 100 a side in two blocks of 10 × 10 80 apart, 780 between the blocks: every second tank drives
 * towards the other side, the others attack a tank opposite; the turrets choose their own targets meanwhile.
 */
struct TankBattle {
    // Relative to the working directory. The destructor deletes it with everything inside, so
    // nothing else may be kept under this name.
    std::string folder = "vehicles_bench_scratch";
    // The hosts, weapons and ground are declared ahead of the managers, so they are destroyed
    // after them even without the explicit resets.
    TankBenchHost host;
    TankBenchRoutes routes;
    TankBenchGround ground;
    TankBenchWeapons weapons;
    VFS::VFSManager files;
    std::unique_ptr<GameTimerManager> timers = std::make_unique<GameTimerManager>();
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<TLUnitManager> manager;
    // Plain pointers to tanks that were handed to the manager, in order of creation; the index
    // decides a tank's side, place and order.
    std::vector<TLTankUnit*> tanks;

    TankBattle()
    {
        std::filesystem::create_directories(folder);
        std::string params = "<root><object name=\"GameParams\"><object name=\"Units\">";
        // These names are the NameID values of the sub-units in the description below, and each
        // needs its own row.
        for (const char* part : {"bench_gun", "bench_mg", "bench_turret"}) params += tankRow(part, "Dummy", 0);
        params += tankRow("tank", "tank", 60) + "</object></object></root>";
        plat::writeFile(folder + "/GameParams.xml", params.data(), params.size());
        // A turret sits on the hull and carries Gun and Coax. The file name tank.xml has to match
        // the SMU entry of the row, and tank\Hull names the body Hull in tank.phy.
        const std::string description =
            "<root><object name=\"tank\"><string name=\"PhysicBody\" value=\"tank\\Hull\" /><object name=\"SubUnits\">"
            "<object name=\"Turret\"><string name=\"UnitType\" value=\"Cannon\" /><string name=\"NameID\" value=\"bench_turret\" />"
            "<fvector name=\"Translate\" value=\"0, 1.8, 0\" /><object name=\"SubUnits\">"
            "<object name=\"Gun\"><string name=\"UnitType\" value=\"CannonRecoil\" /><string name=\"NameID\" value=\"bench_gun\" />"
            "<string name=\"PlayerWeaponType\" value=\"MainGun\" /><fvector name=\"Translate\" value=\"0, 0.3, 1.1\" /></object>"
            "<object name=\"Coax\"><string name=\"UnitType\" value=\"CannonRecoil\" /><string name=\"NameID\" value=\"bench_mg\" />"
            "<string name=\"PlayerWeaponType\" value=\"TurretMachineGun\" /><boolean name=\"MG\" value=\"true\" />"
            "<fvector name=\"Translate\" value=\"0.3, 0.3, 1\" /></object></object></object></object></object></root>";
        plat::writeFile(folder + "/tank.xml", description.data(), description.size());
        // The box is 3 wide and 5.6 long, like Width and Length in the tank's row.
        const std::string box = "<object name=\"Shapes\"><object name=\"0\"><string name=\"Type\" value=\"Box\" />"
                                "<fvector name=\"Size\" value=\"3, 1.8, 5.6\" /><float name=\"Mass\" value=\"26000\" /></object></object>";
        // Wraps the same box under a given name and collision group, so the four bodies differ in
        // nothing else.
        auto body = [&](const char* name, int group) {
            return std::string("<object name=\"") + name + "\"><integer name=\"CollisionGroupID\" value=\"" + std::to_string(group) +
                   "\" />" + box + "</object>";
        };
        const std::string hull = "<root><object name=\"Physics\"><object name=\"Bodies\">" + body("Hull", 12) + "</object></object></root>";
        // These three bodies are never written to disk; they are loaded from memory under the name
        // test once the physics exists.
        const std::string test = "<root><object name=\"Physics\"><object name=\"Bodies\">" + body("TankSensor", 13) +
                                 body("TankCollisionBody", 13) + body("TankCollisionDC", 13) + "</object></object></root>";
        plat::writeFile(folder + "/tank.phy", hull.data(), hull.size());
        files.mount("filesystem", folder);
        LoadGameParams(folder + "/GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        RegisterTacticalObjects();
        // The registry outlives a battle, so a second TankBattle finds the class already there.
        // Asking after RegisterTacticalObjects also leaves alone a class registered by that call.
        if (ObjectFactory<TLBaseUnit>::getRegistry().count("CannonRecoil") == 0)
            ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<TankBenchWeapon>, "CannonRecoil");
        // All three are in place before the first tank is made or given an order.
        TacticHost::install(&host);
        TacticUnitHost::install(&routes);
        VehicleWeapons::install(&weapons);
        physics = std::make_unique<Physics::PhysicManager>(nullptr, &ground);
        // Loaded before any tank is initialised.
        physics->loadPhysicBytes("test", test.data(), test.size());
        physics->rebuildTerrain();
        manager = std::make_unique<TLUnitManager>();
        const OIP::IAttribute* tree = manager->getUnitTemplate("tank");
        for (int k = 0; k < 200; ++k) {
            // The first hundred are side 0. Tank 137 is side 1, place 37: column 7, row 3, so x =
            // 1160 and z = -2140.
            const int player = k / 100, place = k % 100;
            auto* tank = new TLTankUnit();
            tank->setOwnPlayerId(player);
            tank->setParams(GetGameParam("Units", "tank"));
            tank->init(tree);
            // Side 0's rows run from z = -400 to -1120 and side 1's from -1900 to -2620, which
            // leaves 780 between the nearest rows, inside the row's FireRange of 900.
            const Vector3 at(600.0f + float(place % 10) * 80.0f, 0.0f, player == 0 ? -400.0f - float(place / 10) * 80.0f
                                                                                    : -1900.0f - float(place / 10) * 80.0f);
            tank->setPosition(at);
            // Side 0 faces −z, side 1 is turned round to face it.
            Quaternion facing;
            // Half a turn about the upright axis, in radians, takes a heading of -z to +z.
            facing.fromAngleAxis(3.14159265f, Vector3::UNIT_Y);
            tank->setRotation(player == 0 ? Quaternion::IDENTITY : facing);
            manager->addUnit(tank);
            // Each tank gets a squad of its own, in line with the row's SquadSize of 1.
            auto* squad = ObjectFactory<TLBaseSquad>::createObject("tank");
            squad->setInitialPlayerId(player);
            squad->initFromTemplate(GetGameParam("Units", "tank"));
            squad->addUnit(tank);
            manager->addSquad(squad);
            tanks.push_back(tank);
        }
        // A second loop is needed because an attack order names a tank of the other side: tank 0
        // is sent against tank 100, which doesn't exist until the first loop has ended.
        for (int k = 0; k < 200; ++k) {
            TLTarget order;
            order.setFlag(TGT_USER_ORDER, true);
            order.cursorName.clear();
            if (k % 2) {
                // The point lies 900 ahead: tank 1 at z = -400 is sent to -1300, tank 101 at -1900
                // to -1000, so the two blocks drive into each other.
                order.setPoint(tanks[size_t(k)]->getPosition() + Vector3(0.0f, 0.0f, k < 100 ? -900.0f : 900.0f));
            } else {
                // Adding 100 modulo 200 pairs the tanks both ways: 0 attacks 100 and 100 attacks
                // 0.
                order.addUnit(tanks[size_t((k + 100) % 200)]);
            }
            tanks[size_t(k)]->giveOrder(order);
        }
        // One second of game time with physics, spent before anything is measured.
        for (int i = 0; i < 30; ++i) step(true);
    }
    ~TankBattle()
    {
        manager.reset();
        physics.reset();
        timers.reset();
        VehicleWeapons::install(nullptr);
        TacticUnitHost::install(nullptr);
        TacticHost::install(nullptr);
        UnloadGameParams();
        // The overload with an error code doesn't throw on a failed removal; an exception leaving
        // a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void step(bool withPhysics)
    {
        // Units move first and the physics follows in the same step. Without the flag, the physics
        // is not advanced at all.
        manager->update(false);
        if (withPhysics) physics->update(1.0f / 30.0f);
    }
};

/// The tanks as the textbook fight step's, where they stand now, with a tank's reach and speed.
bench::PlainFight plainTanks(const TankBattle& battle)
{
    bench::PlainFight plain;
    plain.range = 600.0f;
    plain.speed = 8.0f;
    for (int i = 0; i < battle.manager->getUnitCount(); ++i) {
        const TLBaseUnit* tank = battle.manager->getUnit(i);
        // Only x and z are handed over, as the plain fight takes place on the ground plane.
        plain.add(tank->getPosition().x, tank->getPosition().z, tank->getPlayerId());
    }
    return plain;
}

void BM_Step200TanksDrivingAndFighting(benchmark::State& state)
{
    TankBattle battle;
    // Copied once, after the battle's opening second; from here on the two fights run
    // independently.
    bench::PlainFight plain = plainTanks(battle);
    bench::sideBySide(state, [&] { battle.step(false); }, [&] { plain.step(1.0f / 30.0f); });
    state.SetLabel("200 tanks driving and fighting, a step, against the textbook step: every enemy tested, drive or fire");
    state.counters["tanks"] = double(battle.manager->getUnitCount());
    // Counts from the battle's construction, so bursts fired in the thirty opening steps are
    // included.
    state.counters["shots"] = double(battle.weapons.shots);
    state.counters["rays"] = double(battle.physics->rayCastCount);
}

void BM_Step200TanksWithThePhysicsStep(benchmark::State& state)
{
    TankBattle battle;
    bench::PlainFight plain = plainTanks(battle);
    bench::sideBySide(state, [&] { battle.step(true); }, [&] { plain.step(1.0f / 30.0f); });
    state.SetLabel("200 tanks with the physics step, against the textbook step: every enemy tested, drive or fire");
    state.counters["shots"] = double(battle.weapons.shots);
}

}  // namespace

// The count is fixed because the battle changes as it goes on: a free count would let a faster
// build measure a different stretch of it. The benchmark below uses the same number.
BENCHMARK(BM_Step200TanksDrivingAndFighting)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Step200TanksWithThePhysicsStep)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_MAIN();
