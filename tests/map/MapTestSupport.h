// Stand-ins for the units, the unit layer and the level as the map objects see them, and a fixture
// with the physics and the house manager of one battle.
#pragma once

#include "core/attr/Attr.h"
#include "core/attr/AttrXml.h"
#include "core/config/CVar.h"
#include "core/maths/RandomTable.h"
#include "engine/command/GameTimer.h"
#include "map/MapUnitFace.h"
#include "map/PathMapListener.h"
#include "map/TacticHost.h"
#include "map/houses/BasicHouse.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicsHosts.h"
#include "render/camera/Camera.h"
#include "render/model/MeshContainer.h"
#include "render/scene/SceneManager.h"
#include "support/CVarOverride.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace maptest {

struct FakeSquad : MapSquadFace {
    explicit FakeSquad(int p) : player(p) {}
    int getPlayerId() const override { return player; }
    int player;
};

/// A unit with what map objects read; its death takes it out of the house it is in (as soldiers do).
struct FakeUnit : MapUnitFace {
    FakeUnit(int p, const Vector3& at, int type = 1) : player(p), position(at), unitType(type) {}
    int getPlayerId() const override { return player; }
    Vector3 getPosition() const override { return position; }
    void kill(bool instant) override
    {
        ++kills;
        flags |= FLAG_DEAD;
        if (house && leavesHouse) house->removeUnitInside(this);
    }
    int getUnitType() const override { return unitType; }
    unsigned getFlags() const override { return flags; }
    MapSquadFace* getSquad() const override { return squad; }
    float getParam(int) const override { return 1.0f; }
    bool getSquadWeapon(MapWeaponRecord& out) const override
    {
        if (!hasWeapon) return false;
        out = weapon;
        return true;
    }
    const ShotSoundSet& getShotSoundFx() override { return sound; }

    int player;
    Vector3 position;
    int unitType;
    unsigned flags = FLAG_VISIBLE;
    MapSquadFace* squad = nullptr;
    bool hasWeapon = true;
    MapWeaponRecord weapon{"rifle", 30.0f};
    ShotSoundSet sound;
    int kills = 0;
    CHouse* house = nullptr;
    bool leavesHouse = true;
};

/// The unit layer: the enemies it lists and the shots asked of it.
struct FakeCombat : MapCombatFace {
    FakeCombat() { install(this); }
    ~FakeCombat() override { install(nullptr); }
    void getEnemyUnits(int playerId, const Vector3& point, float radius, std::vector<MapUnitFace*>& out) override
    {
        for (MapUnitFace* u : units)
            if (u->getPlayerId() != playerId && !u->isDead() && (u->getPosition() - point).length() < radius)
                out.push_back(u);
    }
    float fireFromLocator(MapUnitFace& shooter, const Vector3& start, const Vector3& direction, MapUnitFace& target) override
    {
        shots.push_back({&shooter, &target, start});
        return rofModifier;
    }
    void getBridgeVehicles(const Vector3& point, float radius, std::vector<MapUnitFace*>& out) override
    {
        for (MapUnitFace* u : vehicles)
            if ((u->getPosition() - point).length() < radius) out.push_back(u);
    }
    struct Shot {
        MapUnitFace* shooter;
        MapUnitFace* target;
        Vector3 start;
    };
    std::vector<MapUnitFace*> units;
    std::vector<MapUnitFace*> vehicles;
    std::vector<Shot> shots;
    float rofModifier = 1.0f;
};

struct FakePlayer : TacticPlayerFace {
    explicit FakePlayer(int i) : id(i) {}
    int getId() const override { return id; }
    bool isMyPlayer() const override { return id == 0; }
    float getModifier(int) const override { return modifier; }
    int id;
    float modifier = 1.0f;
};

struct FakeBar : HouseUnitsBar {
    void fill(const std::vector<MapSquadFace*>& s) override { squads = s; }
    void setPlacement(float l, float t) override
    {
        left = l;
        top = t;
    }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    std::vector<MapSquadFace*> squads;
    float left = -1, top = -1;
    bool shown = false;
};

/// The level: two players, the editor flag, the bars it makes.
struct FakeHost : TacticHost {
    FakeHost() { install(this); }
    ~FakeHost() override { install(nullptr); }
    TacticPlayerFace* getPlayer(int i) const override
    {
        return i >= 0 && i < int(players.size()) ? players[size_t(i)].get() : nullptr;
    }
    int getPlayerCount() const override { return int(players.size()); }
    int getMyPlayerId() const override { return 0; }
    bool isEditor() const override { return editor; }
    CSceneManager* getSceneManager() const override { return scene; }
    Vector3 getCursorGroundPoint() const override { return cursor; }
    bool isGuiUnderCursor() const override { return guiUnderCursor; }
    HouseUnitsBar* createHouseUnitsBar(CHouseUnitsInsideHelper*) override
    {
        auto* bar = new FakeBar;
        bars.push_back(bar);
        return bar;
    }
    void hideHouseUnitsPanel() override { ++panelHides; }

    std::vector<std::unique_ptr<FakePlayer>> players;
    bool editor = false;
    CSceneManager* scene = nullptr;
    Vector3 cursor{0, 0, 0};
    bool guiUnderCursor = false;
    std::vector<FakeBar*> bars;  ///< owned by their helpers
    int panelHides = 0;
};

/// The path map's ear: what the map objects told it.
struct FakePathMap : PathMapListener {
    FakePathMap() { install(this); }
    ~FakePathMap() override { install(nullptr); }
    void onBridgeChanged(const TLBridge&, const std::vector<Vector3>& joints) override { bridgeJoints.push_back(joints); }
    void onTreeFell(const Vector3& p) override { fallenTrees.push_back(p); }
    void onHouseDestroyed(const CHouse&) override { ++housesDestroyed; }
    void onMiscAdded(const CTacticMapMisc&) override { ++miscsAdded; }
    void onMiscRemoved(const CTacticMapMisc&) override { ++miscsRemoved; }
    std::vector<std::vector<Vector3>> bridgeJoints;
    std::vector<Vector3> fallenTrees;
    int housesDestroyed = 0, miscsAdded = 0, miscsRemoved = 0;
};

/// A flat landscape at height 0.
struct FlatLandscape : Physics::HeightsProvider {
    int chunkCountX() const override { return 2; }
    int chunkCountY() const override { return 2; }
    int chunkSizeX() const override { return 64; }
    int chunkSizeY() const override { return 64; }
    float getHeight(float, float) const override { return 0.0f; }
};

/// The game's paths start with "Data\": the checkout's data folder is linked under that name here.
inline void linkDataFolder()
{
    std::error_code error;
    if (!std::filesystem::exists("data", error))
        std::filesystem::create_directory_symlink(std::string(TARNVALE_SOURCE_DIR) + "/data", "data", error);
}

inline void writeText(const std::string& path, const std::string& text)
{
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// The parameter table "BasicHouses" of an attribute-tree XML text of its rows.
inline AttrHolder basicHousesTable(const std::string& rows)
{
    // The first object under the root is the table itself.
    return Attr::parseXmlText(("<root><object name=\"BasicHouses\">" + rows + "</object></root>").c_str());
}

inline std::string houseRow(const std::string& name, const std::string& values)
{
    return "<object name=\"" + name + "\">" + values + "</object>";
}

inline std::string stringValue(const std::string& key, const std::string& value)
{
    return "<string name=\"" + key + "\" value=\"" + value + "\" />";
}

/** A scene manager without a device whose viewport is a plain value. */
class ViewportScene : public CSceneManager {
public:
    ViewportScene() : CSceneManager(nullptr) {}
    gfx::D3DVIEWPORT9 viewport{0, 0, 800, 600, 0.0f, 1.0f};
    bool getViewport(gfx::D3DVIEWPORT9& out) const override
    {
        out = viewport;
        return true;
    }
};

/// A camera of the scene looking from eye at target (the scene owns it).
inline CGameCamera* lookingCamera(CSceneManager& scene, const Vector3& eye, const Vector3& target)
{
    auto* camera = new CGameCamera("view");
    camera->setFov(0.8f);
    camera->setAspect(800.0f / 600.0f);
    camera->setNearFar(1.0f, 5000.0f);
    camera->lookAt(eye, target, Vector3(0, 1, 0));
    scene.setCamera(camera);
    return camera;
}

/**
 * One battle's physics, game timers and house manager with the shipped house types; the data
 * folder is linked into the test's folder. Units and the level are the fakes above.
 */
class MapFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        linkDataFolder();
        RandomTable::init(11);
        Physics::PhysicManager::forgetFailedFiles();
        timers = std::make_unique<GameTimerManager>();
        meshes = std::make_unique<MeshContainer>();
        scene = std::make_unique<ViewportScene>();
        host.scene = scene.get();
        host.players.push_back(std::make_unique<FakePlayer>(0));
        host.players.push_back(std::make_unique<FakePlayer>(1));
        physics = std::make_unique<Physics::PhysicManager>(nullptr, &landscape);
        manager = std::make_unique<CHouseManager>();
        const AttrHolder table = basicHousesTable(
            houseRow("cottage", stringValue("Type", "habitation") + stringValue("Region", "east_europe") +
                                    stringValue("ObjFile", "Data\\Objects\\Houses\\cottage.obj") +
                                    "<float name=\"KillInsideUnitProb\" value=\"0.01\" />") +
            houseRow("barn", stringValue("Type", "village") + stringValue("ObjFile", "Data\\Objects\\Houses\\barn.obj")) +
            houseRow("bridge_span", stringValue("Type", "bridge") + stringValue("ObjFile", "Data\\Objects\\Bridges\\bridge_span.obj")) +
            houseRow("trench_straight",
                     stringValue("Type", "trench") + stringValue("ObjFile", "Data\\Objects\\Trenches\\trench_straight.obj")));
        manager->fillBasicHouses(&table);
        // Without a mounted file system the physics finds no twin by its bare name: hand it the files.
        for (const char* name : {"Houses/cottage", "Houses/barn", "Bridges/bridge_span", "Trenches/trench_straight"}) {
            std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/data/Objects/" + name + ".phy", std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string key = std::filesystem::path(name).filename().string();
            ASSERT_TRUE(physics->loadPhysicBytes(key, bytes.data(), bytes.size())) << name;
        }
    }
    void TearDown() override
    {
        manager.reset();
        physics.reset();
        scene.reset();
        meshes.reset();
        timers.reset();
        Physics::PhysicManager::forgetFailedFiles();
    }

    /// A house of a type at a place, loaded as the map file would place it.
    CHouse* placeHouse(const std::string& type, const Vector3& at, float yaw = 0.0f)
    {
        CHouse* house = manager->createHouse(type);
        EXPECT_NE(house, nullptr) << type;
        if (!house) return nullptr;
        house->setPosition(at);
        house->setRotation(Vector3(0, yaw, 0));
        house->applyPlacement();
        house->rebuildCollisionBody();
        physics->getWorld()->update(0.0f);
        physics->getWorld()->sync();
        return house;
    }
    /// Advances the game timers by whole seconds.
    void runTimers(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.5f) timers->update(0.5f);
    }

    FlatLandscape landscape;
    FakeHost host;
    FakeCombat combat;
    std::unique_ptr<GameTimerManager> timers;
    std::unique_ptr<MeshContainer> meshes;
    std::unique_ptr<ViewportScene> scene;
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<CHouseManager> manager;
};

}  // namespace maptest
