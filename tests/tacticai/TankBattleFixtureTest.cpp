/** @file TankBattleFixtureTest.cpp Tanks of data/ cross a river by its bridge and engage its riflemen; vehicles in the path host. */
#include "tacticai/path/TacticPassabilityMap.h"
#include "tacticai/units/UnitPathHost.h"

#include "PathTestSupport.h"

#include "app/GameParams.h"
#include "core/attr/AttrXml.h"
#include "engine/factory/EnumTables.h"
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
#include "units/infantry/TLManUnit.h"
#include "units/vehicles/TLTankUnit.h"
#include "units/weapons/CExploManager.h"
#include "units/weapons/CShot.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"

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

/// The game's data linked into the test's folder, mounted by its data path (so whole paths and bare
/// names both find their files), its parameters loaded and the tactical classes registered.
void mountTankFixtureData(VFS::VFSManager& files)
{
    std::error_code error;
    if (!std::filesystem::exists("data", error))
        std::filesystem::create_directory_symlink(std::string(TARNVALE_SOURCE_DIR) + "/data", "data", error);
    VFS::ArchiveFS::ScanDirectory(files, "Data", ".svn");
    LoadGameParams("Data\\XmlFiles\\GameParams.xml");
    RebindGameParamEnums(GetGameParams());
    RegisterTacticalObjects();
}

/// Whatever happens in a test, nothing it installed stays installed past it.
struct TankFixtureUninstall {
    ~TankFixtureUninstall()
    {
        TacticUnitHost::install(nullptr);
        TacticHost::install(nullptr);
        UnloadGameParams();
    }
};

}  // namespace

TEST(TankBattleFixture, TanksOfTheDataCrossARiverByTheDatasBridgeAndEngageInfantryOnTheFarBank)
{
    RandomTable::init(7);
    Physics::PhysicManager::forgetFailedFiles();
    scenetest::SceneFixture sceneFixture;
    scenetest::TestScene scene;
    MeshContainer meshes;
    VFS::VFSManager files;
    mountTankFixtureData(files);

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

    TankFixtureUninstall uninstall;
    FixtureLevel level;
    level.scene = &scene;
    TacticHost::install(&level);
    // Routes, cells and footprints from the path map through the unit layer's path host, as in the game.
    TacticPathUnitHost routes(&paths);
    TacticUnitHost::install(&routes);
    // The tanks fire through their weapon sub-units: the shells fly, and hit or burst where they land.
    GunsManager guns(GetGameParams());
    CShotManager shots;
    CExploManager explosions;
    std::vector<Vector3> landed;
    shots.setFinishedObserver([&landed](const CShot& shot) { landed.push_back(shot.getPosition()); });
    struct ShotsObserved {
        ~ShotsObserved() { shots.setFinishedObserver(nullptr); }
        CShotManager& shots;
    } observed{shots};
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
    // The game's own riflemen: soldiers of their row, each with the body of his description's twin.
    TLBaseSquad* riflemen = manager.createSquad("rifleman_allies", 0, false);
    ASSERT_NE(riflemen, nullptr);
    ASSERT_GE(riflemen->getUnitCount(), 4);
    std::vector<TLBaseUnit*> men;
    for (int i = 0; i < riflemen->getUnitCount(); ++i) {
        TLBaseUnit* man = riflemen->getUnit(i);
        ASSERT_NE(dynamic_cast<TLManUnit*>(man), nullptr);
        man->setPosition(south + Vector3(-90.0f + 60.0f * float(i % 4), 0.0f, -220.0f - 20.0f * float(i / 4)));
        man->getMainQueue()->clear(false, false);
        man->updatePhysicsBody();
        men.push_back(man);
    }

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
        shots.update(1.0f / 30.0f);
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
    // On the far bank the turrets engage the riflemen by themselves, and their fire kills them.
    for (int i = 0; i < 300; ++i) {
        manager.update(false);
        physics.update(1.0f / 30.0f);
        shots.update(1.0f / 30.0f);
    }
    int atMen = 0, dead = 0;
    for (const Vector3& p : landed)
        for (TLBaseUnit* man : men)
            if ((Vector3(p.x, 0, p.z) - Vector3(man->getPosition().x, 0, man->getPosition().z)).length() < 80.0f) ++atMen;
    for (TLBaseUnit* man : men) dead += man->isDead() ? 1 : 0;
    EXPECT_GT(atMen, 0) << landed.size() << " shots ended";
    EXPECT_GE(dead, int(men.size()) / 2) << dead << " of " << men.size() << " riflemen fell";
}

TEST(TankBattleFixture, ThePathHostGivesVehiclesTheirRequestsAndMarksWhereATankStands)
{
    VFS::VFSManager files;
    mountTankFixtureData(files);
    TestLandscape land(20, 20, 100);
    TestSources sources;
    CTacticPassabilityMap paths;
    paths.setLandscape(&land);
    paths.setSources(&sources);
    paths.build();
    ASSERT_NE(paths.getMap(), nullptr);
    TankFixtureUninstall uninstall;
    scenetest::SceneFixture sceneFixture;
    scenetest::TestScene scene;
    FixtureLevel level;
    level.scene = &scene;
    TacticHost::install(&level);
    TacticPathUnitHost host(&paths);
    TacticUnitHost::install(&host);
    GameTimerManager timers;
    TLUnitManager manager;

    // Tracked hulls turn on the spot; the wheeled trucks keep out of the narrow ground as well.
    const struct {
        const char* row;
        int mask;
    } vehicles[] = {{"tank_medium", 0xFF7F00}, {"supply_truck", 0xFF7FFF}, {"aa_truck", 0xFF7FFF}};
    std::vector<TLBaseUnit*> units;
    for (const auto& v : vehicles) {
        TLBaseSquad* squad = manager.createSquad(v.row, 1, false);
        ASSERT_NE(squad, nullptr) << v.row;
        TLBaseUnit* unit = squad->getUnit(0);
        ASSERT_NE(unit, nullptr) << v.row;
        ASSERT_NE(dynamic_cast<AI::Path::UnitPathRequestHolder*>(unit->getPathRequest()), nullptr) << v.row;
        const AI::Path::CPathFindUnit& request = AI::Path::requestOf(*unit);
        EXPECT_EQ(request.layer, 2) << v.row;
        EXPECT_EQ(request.mask, v.mask) << v.row;
        EXPECT_EQ(request.tolerance, 6) << v.row;
        EXPECT_EQ(request.soldier, 0) << v.row;
        units.push_back(unit);
    }

    // A tank standing still marks its ground for the others; taken off the map it lifts the mark.
    TLBaseUnit* tank = units[0];
    TLBaseUnit* truck = units[1];
    const Vector3 stand(320.0f, 100.0f, -320.0f);
    tank->setPosition(stand);
    truck->setPosition(Vector3(100.0f, 100.0f, -100.0f));
    units[2]->setPosition(Vector3(500.0f, 100.0f, -100.0f));
    const AI::Path::CPathFindUnit& other = AI::Path::requestOf(*truck);
    EXPECT_TRUE(paths.isPassable(other, stand));
    for (int i = 0; i < 3; ++i) manager.update(false);
    EXPECT_FALSE(paths.isPassable(other, stand)) << "the standing tank's ground";
    EXPECT_TRUE(paths.isPassable(other, stand + Vector3(160.0f, 0.0f, 0.0f)));
    tank->removeFromMap();
    EXPECT_TRUE(paths.isPassable(other, stand));
}
