/** @file TankBattleFixtureTest.cpp Tanks of data/ drive over a river by the data's bridge and engage infantry on the far bank. */
#include "tacticai/path/TacticPassabilityMap.h"

#include "PathTestSupport.h"

#include "app/GameParams.h"
#include "core/attr/AttrXml.h"
#include "engine/factory/EnumTables.h"
#include "units/core/UnitRows.h"
#include "units/commands/AICommand.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "map/TacticHost.h"
#include "map/bridges/Bridge.h"
#include "map/houses/HouseManager.h"
#include "physics/game/GamePhysicsFixture.h"
#include "physics/game/PhysicManager.h"
#include "render/SceneTestSupport.h"
#include "render/model/MeshContainer.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitHooks.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TLTankUnit.h"
#include "units/vehicles/VehicleWeapons.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace pathtest;

namespace {

/// The landscape's heights for the physics' terrain, between its vertices.
struct LandHeights : Physics::HeightsProvider {
    explicit LandHeights(const TestLandscape& l) : land(l) {}
    int chunkCountX() const override { return int(float(land.getFullWidth()) * land.getTileSize() / 64.0f); }
    int chunkCountY() const override { return int(float(land.getFullHeight()) * land.getTileSize() / 64.0f); }
    int chunkSizeX() const override { return 64; }
    int chunkSizeY() const override { return 64; }
    float getHeight(float x, float y) const override
    {
        const float t = land.getTileSize();
        const float fc = std::clamp(x / t, 0.0f, float(land.getFullWidth()) - 1e-3f), fr = std::clamp(y / t, 0.0f, float(land.getFullHeight()) - 1e-3f);
        const int c = int(fc), r = int(fr);
        const float u = fc - float(c), v = fr - float(r);
        const float h00 = land.getVertex(c, r).y, h10 = land.getVertex(c + 1, r).y, h01 = land.getVertex(c, r + 1).y,
                    h11 = land.getVertex(c + 1, r + 1).y;
        return (h00 * (1 - u) + h10 * u) * (1 - v) + (h01 * (1 - u) + h11 * u) * v;
    }
    const TestLandscape& land;
};

/// A bridge of the map for the path map: its ends, and the line between them as its deck.
class MapBridge : public PathBridge {
public:
    /// The deck runs between the outer ends of the pieces; the bridge's ends lie beyond, on the banks.
    MapBridge(TLBridge& b, const Vector3& deckFrom, const Vector3& deckTo) : bridge(b), line{deckFrom, deckTo}
    {
        bridge.getNearestEnd(Vector3(0, 0, 0));
    }
    const std::string& getTypeName() const override { return bridge.getTypeName(); }
    const std::vector<Vector3>& getCentreLine() const override { return line; }
    bool isDestroyed() const override { return bridge.isDead(); }
    Vector3 getEnd(int i) const override { return i == 0 ? bridge.getEnd1() : i == 1 ? bridge.getEnd2() : Vector3(0, 0, 0); }
    TLBridge& bridge;
    std::vector<Vector3> line;
};

/// The path finder, as the tanks ask it for routes, cells and footprints.
class MapRoutes : public TacticUnitHost {
public:
    explicit MapRoutes(CTacticPassabilityMap& p) : paths(p) { initPathRequest(tank, PathUnitKind::Tank); }
    unsigned getPathCellBits(const Vector3& point) const override
    {
        const PFNode* cell = paths.getCell(point);
        return cell ? paths.getMap()->wordOf(cell, tank.layer) : 0u;
    }
    bool isPassable(const Vector3& point, const TLBaseUnit&) const override { return paths.isPassable(tank, point); }
    bool findUnitRoute(TLBaseUnit& unit, const Vector3& goal, int tolerance, int budget, std::vector<Vector3>& route) override
    {
        CPathFindUnit request = tank;
        request.tolerance = tolerance;
        request.budget = budget;
        route.clear();
        return paths.findRoute(request, unit.getPosition(), goal, route) && !route.empty();
    }
    const void* getBridgeEndAt(const Vector3& point) const override
    {
        const PFNode* cell = paths.getCell(point);
        return cell && paths.getMap()->isBridgeEnd(cell) ? cell : nullptr;
    }
    void addTankFootprint(const Vector3& p) override { paths.addTankFootprint(p); }
    void removeTankFootprint(const Vector3& p) override { paths.removeTankFootprint(p); }
    CTacticPassabilityMap& paths;
    CPathFindUnit tank;
};

/// Every burst the tanks fire (no shot flies), at the weapons' rates: the gun every 3 s, a machine gun every 5 steps.
struct Bursts : VehicleWeapons {
    bool fireBurst(TLBaseUnit& weapon, const Vector3& point) override
    {
        int& wait = waits[&weapon];
        if (--wait > 0) return false;
        wait = isMachineGun(weapon) ? 5 : 90;
        points.push_back(point);
        return true;
    }
    bool isMachineGun(const TLBaseUnit& weapon) const override
    {
        const OIP::IAttribute* flag = weapon.getDescription() ? weapon.getDescription()->findChild("MachineGun") : nullptr;
        return unitrow::numberOf(flag, 0.0f, true) != 0.0f;
    }
    std::map<const TLBaseUnit*, int> waits;
    std::vector<Vector3> points;
};

/// The level: the players 0 (local) and 1, and the scene the units draw in.
class FixturePlayer : public TacticPlayerFace {
public:
    explicit FixturePlayer(int id) : m_id(id) {}
    int getId() const override { return m_id; }
    bool isMyPlayer() const override { return m_id == 0; }

private:
    int m_id;
};
class FixtureLevel : public TacticHost {
public:
    TacticPlayerFace* getPlayer(int i) const override { return i == 0 ? &a : i == 1 ? &b : nullptr; }
    int getPlayerCount() const override { return 2; }
    CSceneManager* getSceneManager() const override { return scene; }
    mutable FixturePlayer a{0}, b{1};
    CSceneManager* scene = nullptr;
};

/// A rifleman standing where he is put, with the body of his description's twin (lines of sight meet it).
class FixtureSoldier : public TLBaseUnit {
public:
    FixtureSoldier() { setUnitType(UnitType::soldier); }
    void give(Physics::PhysicObject* body)
    {
        m_physicsBody = body;
        if (!body) return;
        body->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerSoldier);
        body->setFrozen(true);
        body->setKinematic(true);
    }
};

/// A weapon sub-unit of no weapons layer.
class FixtureWeapon : public TLBaseUnit {
public:
    FixtureWeapon() { setUnitType(UnitType::CannonRecoil); }
};

}  // namespace

TEST(TankBattleFixture, TanksOfTheDataCrossARiverByTheDatasBridgeAndEngageInfantryOnTheFarBank)
{
    std::error_code error;
    if (!std::filesystem::exists("data", error))
        std::filesystem::create_directory_symlink(std::string(TARNVALE_SOURCE_DIR) + "/data", "data", error);
    RandomTable::init(7);
    Physics::PhysicManager::forgetFailedFiles();
    scenetest::SceneFixture sceneFixture;
    scenetest::TestScene scene;
    MeshContainer meshes;
    VFS::VFSManager files;
    // Mounted by its data path (the folder linked above), so whole paths and bare names both find their files.
    VFS::ArchiveFS::ScanDirectory(files, "Data", ".svn");
    LoadGameParams("Data\\XmlFiles\\GameParams.xml");
    RebindGameParamEnums(GetGameParams());
    RegisterTacticalObjects();
    if (ObjectFactory<TLBaseUnit>::getRegistry().count("CannonRecoil") == 0)
        ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<FixtureWeapon>, "CannonRecoil");

    // A battlefield laid out like the first map's crossing: level ground 100 high, tiles of 32, a river four tiles
    // wide along x with the data's bridge pieces across it at x = 976, and the path map of both.
    TestLandscape land(40, 40, 100);
    for (int r = 18; r <= 21; ++r)
        for (int c = 0; c < 40; ++c) land.setTileHeight(c, r, 20);
    LandHeights heights(land);
    GamePhysicsTest::FakeScene physicsScene;
    Physics::PhysicManager physics(&physicsScene, &heights);
    physics.rebuildTerrain();
    CHouseManager houses;
    {
        const AttrHolder params = Attr::loadFromFile("Data\\XmlFiles\\GameParams.xml", "");
        AttrHolder table = params.getObjectAttribute("BasicHouses", false);
        houses.fillBasicHouses(&table);
        // The pieces' physics twin, as the map's tests hand it over.
        std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/data/Objects/Bridges/bridge_span.phy", std::ios::binary);
        const std::string twin((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(physics.loadPhysicBytes("bridge_span", twin.data(), twin.size()));
        for (float z : {-590.0f, -690.0f}) {
            CHouse* piece = houses.createHouse("bridge_span");
            ASSERT_NE(piece, nullptr);
            piece->setPosition({976.0f, 96.0f, z});
            piece->applyPlacement();
            piece->rebuildCollisionBody();
            piece->update(0.0f);
        }
        houses.update(0.0f);
        houses.update(0.0f);
        physics.getWorld()->update(0.0f);
        physics.getWorld()->sync();
    }
    ASSERT_EQ(houses.getBridgeList().size(), 2u);
    auto* span = dynamic_cast<TLBridge*>(houses.getBridgeList().front());
    ASSERT_NE(span, nullptr);
    ASSERT_EQ(span->getLinks().size(), 1u) << "the two pieces snapped into one bridge";
    // The deck runs between the pieces' outer ends (100 long each, along z).
    const float deckNorth = -590.0f + 50.0f, deckSouth = -690.0f - 50.0f;
    MapBridge bridge(*span, Vector3(976.0f, 100.0f, deckNorth), Vector3(976.0f, 100.0f, deckSouth));
    TestSources sources;
    for (CHouse* house : houses.getHouses()) {
        Vector3 low, high;
        if (!house->getBounds(low, high)) continue;
        sources.addHouse(house, PathHouse::Bridge, low, high);
        sources.houses.back().bridge = &bridge;
    }
    sources.bridges.push_back(&bridge);
    CTacticPassabilityMap paths;
    paths.setLandscape(&land);
    paths.setSources(&sources);
    paths.build();
    ASSERT_NE(paths.getMap(), nullptr);

    // Whatever happens below, nothing stays installed past this test.
    struct Uninstall {
        ~Uninstall()
        {
            TacticUnitHost::install(nullptr);
            TacticHost::install(nullptr);
            VehicleWeapons::install(nullptr);
            UnloadGameParams();
        }
    } uninstall;
    FixtureLevel level;
    level.scene = &scene;
    TacticHost::install(&level);
    MapRoutes routes(paths);
    TacticUnitHost::install(&routes);
    Bursts bursts;
    VehicleWeapons::install(&bursts);
    GameTimerManager timers;
    TLUnitManager manager;

    // Two tanks north of the river, a squad of riflemen south of it.
    const Vector3 north(976.0f, 100.0f, deckNorth - 60.0f), south(976.0f, 100.0f, deckSouth + 60.0f);
    std::vector<TLTankUnit*> tanks;
    for (int i = 0; i < 2; ++i) {
        TLBaseSquad* squad = manager.createSquad("tank_medium", 1, false);
        ASSERT_NE(squad, nullptr);
        auto* tank = dynamic_cast<TLTankUnit*>(squad->getUnit(0));
        ASSERT_NE(tank, nullptr);
        tank->setPosition(north + Vector3(-60.0f * float(i), 0.0f, 100.0f + 110.0f * float(i)));  // facing −z, the river
        tanks.push_back(tank);
    }
    manager.getUnitTemplate("rifleman_allies");  // its physics twin
    TLBaseSquad* riflemen = new TLBaseSquad();
    riflemen->setInitialPlayerId(0);
    riflemen->initFromTemplate(GetGameParam("Units", "rifleman_allies"));
    std::vector<FixtureSoldier*> men;
    for (int i = 0; i < 4; ++i) {
        auto* man = new FixtureSoldier();
        man->setParams(GetGameParam("Units", "rifleman_allies"));
        man->setFlag(UF_VISIBLE, true);
        manager.addUnit(man);
        man->setPosition(south + Vector3(-90.0f + 60.0f * float(i), 0.0f, -220.0f - 20.0f * float(i % 2)));
        man->give(physics.createPhysicObject("rifleman_allies\\Soldier", "", man->getPosition(), Matrix3::identity(), 0));
        ASSERT_NE(man->getPhysicsBody(), nullptr);
        man->updatePhysicsBody();
        riflemen->addUnit(man);
        men.push_back(man);
    }
    manager.addSquad(riflemen);

    // Over the bridge to the far bank.
    for (size_t i = 0; i < tanks.size(); ++i) {
        TLTarget order;
        order.setFlag(TGT_USER_ORDER, true);
        order.cursorName.clear();
        order.setPoint(south + Vector3(-70.0f + 140.0f * float(i), 0.0f, -60.0f));
        ASSERT_TRUE(tanks[i]->giveOrder(order));
    }
    bool held[2] = {false, false}, bothOnDeck = false;
    int step = 0;
    for (; step < 3000; ++step) {
        manager.update(false);
        physics.update(1.0f / 30.0f);
        int onDeck = 0;
        for (size_t i = 0; i < tanks.size(); ++i) {
            if (span->getCrosser() == tanks[i]) held[i] = true;
            onDeck += (routes.getPathCellBits(tanks[i]->getPosition()) & 0x0F000000u) != 0;
        }
        if (onDeck == 2) bothOnDeck = true;
        if (tanks[0]->getMainQueue()->isEmpty() && tanks[1]->getMainQueue()->isEmpty()) break;
    }
    EXPECT_LT(step, 3000) << "the tanks got to their goals";
    EXPECT_TRUE(held[0] && held[1]) << "each held the bridge while crossing";
    EXPECT_FALSE(bothOnDeck) << "one tank on the deck at a time";
    for (TLTankUnit* tank : tanks) {
        EXPECT_LT(tank->getPosition().z, south.z + 20.0f) << "across the river";
        EXPECT_FALSE(tank->hasFlag(TLTankUnit::UF_ON_BRIDGE));
        EXPECT_GT(tank->getRotation().rotate(Vector3(0, 1, 0)).y, 0.9f) << "on its tracks";
    }
    // On the far bank the turrets engage the riflemen by themselves.
    for (int i = 0; i < 300; ++i) {
        manager.update(false);
        physics.update(1.0f / 30.0f);
    }
    int atMen = 0;
    for (const Vector3& p : bursts.points)
        for (FixtureSoldier* man : men)
            if ((Vector3(p.x, 0, p.z) - Vector3(man->getPosition().x, 0, man->getPosition().z)).length() < 80.0f) ++atMen;
    EXPECT_GT(atMen, 0) << bursts.points.size() << " bursts";

}
