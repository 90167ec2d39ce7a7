/** @file ArtilleryBench.cpp The game step of 50 field guns of data/ shelling positions, and the ground alignment of many guns. */
#include <benchmark/benchmark.h>

#include "SceneTestSupport.h"
#include "SideBySide.h"
#include "app/GameParams.h"
#include "core/config/CVar.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "engine/factory/ObjectFactory.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "map/TacticHost.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicsHosts.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/objects/MovableEncodedRO.h"
#include "units/artillery/TLArtilleryUnit.h"
#include "units/commands/AICommand.h"
#include "units/core/TLTarget.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/graphics/TLSkinnedUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/weapons/CExploManager.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class GunBenchPlayer : public TacticPlayerFace {
public:
    explicit GunBenchPlayer(int id) : m_id(id) {}
    int getId() const override { return m_id; }
    bool isMyPlayer() const override { return m_id == 0; }

private:
    int m_id;
};

class GunBenchHost : public TacticHost {
public:
    TacticPlayerFace* getPlayer(int i) const override { return i == 0 ? &a : i == 1 ? &b : nullptr; }
    int getPlayerCount() const override { return 2; }
    CSceneManager* getSceneManager() const override { return scene; }
    mutable GunBenchPlayer a{0}, b{1};
    CSceneManager* scene = nullptr;
};

/// A soldier of the data's rows while the soldiers' own class is not registered.
class BenchGunner : public TLSkinnedUnit {
public:
    BenchGunner() { setUnitType(UnitType::soldier); }
};

/// Gentle hills under the guns, so the ground alignment has slopes to follow; above the physics world's water
/// level of 50 everywhere, so shells come down on the ground, not in the water.
struct Hills : Physics::HeightsProvider {
    int chunkCountX() const override { return 16; }
    int chunkCountY() const override { return 16; }
    int chunkSizeX() const override { return 256; }
    int chunkSizeY() const override { return 256; }
    float getHeight(float x, float y) const override { return level ? 100.0f : 100.0f + 0.01f * x + 0.005f * y; }
    bool level = false;  ///< level ground at the hills' foot instead
};

/**
 * Field guns as the game makes them: data/ mounted, its parameters loaded, a scene on the
 * recording device, physics over the hills (or level ground) and the unit manager.
 */
struct GunField : scenetest::SceneFixture {
    VFS::VFSManager files;
    MeshContainer meshes;
    AnimationContainer animations;
    std::unique_ptr<scenetest::TestScene> scene;
    GunBenchHost host;
    Hills hills;
    std::unique_ptr<GameTimerManager> timers;
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<TLUnitManager> manager;
    std::unique_ptr<GunsManager> weapons;
    float trackStep = 0.0f;

    explicit GunField(bool levelGround = false)
    {
        hills.level = levelGround;
        device.record = false;
        rend::setLogWatcher([](const char*, const std::string&) {});
        VFS::ArchiveFS::ScanDirectory(files, std::string(TARNVALE_SOURCE_DIR) + "/data", ".svn");
        const auto& registry = ObjectFactory<TLBaseUnit>::getRegistry();
        if (registry.find("soldier") == registry.end())
            ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<BenchGunner>, "soldier");
        RegisterTacticalObjects();
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        weapons = std::make_unique<GunsManager>(GetGameParams());
        scene = std::make_unique<scenetest::TestScene>();
        host.scene = scene.get();
        TacticHost::install(&host);
        timers = std::make_unique<GameTimerManager>();
        physics = std::make_unique<Physics::PhysicManager>(nullptr, &hills);
        physics->rebuildTerrain();
        physics->getWorld()->update(1.0f / 30.0f);
        physics->getWorld()->sync();
        manager = std::make_unique<TLUnitManager>();
        trackStep = Scene::MovableEncodedRO::stepTime();
        Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
    }
    ~GunField()
    {
        Scene::MovableEncodedRO::stepTime() = trackStep;
        manager.reset();
        physics.reset();
        timers.reset();
        weapons.reset();
        TacticHost::install(nullptr);
        scene.reset();
        UnloadGameParams();
    }
    /// `count` guns of the computer player, in batteries of the gun rows by turns, in one line facing −z.
    std::vector<TLArtilleryUnit*> guns(int count)
    {
        std::vector<TLArtilleryUnit*> out;
        const char* rows[] = {"fieldgun", "howitzer", "mortar"};
        for (int s = 0; int(out.size()) < count; ++s) {
            TLBaseSquad* squad = manager->createSquad(rows[s % 3], 1, false);
            if (!squad) break;
            for (int u = 0; u < squad->getUnitCount() && int(out.size()) < count; ++u) {
                auto* gun = static_cast<TLArtilleryUnit*>(squad->getUnit(u));
                const int i = int(out.size());
                // One line abreast, so that no gun stands under the shells of another.
                gun->setPosition(Vector3(60.0f + float(i) * 80.0f, 100.0f, -200.0f));
                out.push_back(gun);
            }
        }
        return out;
    }
};

/**
 * One game step of 50 guns, every one shelling a position 1,500 ahead (ammunition without end): the
 * units' step, the shells in flight and the blasts where they fall, and the physics step.
 */
void BM_FiftyGunsShellingOneStep(benchmark::State& state)
{
    GunField field(true);
    CShotManager shots;
    CExploManager explosions;
    CVar* infinite = CVar_Find("ai_tlInfiniteAmmo");
    const std::string before = infinite ? infinite->getValueText() : "false";
    if (infinite) infinite->setFromText("true");
    std::vector<TLArtilleryUnit*> guns = field.guns(50);
    auto step = [&] {
        field.manager->update(true);
        shots.update(1.0f / 30.0f);
        field.physics->update(1.0f / 30.0f);
        field.physics->getWorld()->sync();
    };
    for (int i = 0; i < 30; ++i) step();  // set up and idle
    for (TLArtilleryUnit* gun : guns) {
        TLTarget t;
        t.setPoint(gun->getPosition() + Vector3(0, 0, -1500));
        t.setFlag(TGT_ATTACK_POINT | TGT_USER_ORDER, true);
        gun->giveOrder(t);
    }
    // Long enough for every kind to have fired and its shells to be in the air.
    for (int i = 0; i < 30 * 10; ++i) step();
    int firing = 0;
    for (TLArtilleryUnit* gun : guns) firing += gun->getMainQueue()->isExecuting("AICFire");
    double inFlight = 0.0;
    long steps = 0;
    // The reference: the textbook shelling, as many shells as are in the air (about 40) integrated under gravity
    // in a plain array, each fired again from its gun when it comes down on the hills.
    struct Shell {
        Vector3 at, velocity, from;
    };
    std::vector<Shell> shells;
    for (size_t i = 0; i < std::max<size_t>(40, shots.getShots().size()); ++i) {
        const Vector3 from = guns[i % guns.size()]->getPosition();
        shells.push_back({from, Vector3(0, 120, -120), from});
    }
    bench::sideBySide(
        state,
        [&] {
            step();
            inFlight += double(shots.getShots().size());
            ++steps;
        },
        [&] {
            for (Shell& s : shells) {
                s.velocity.y -= 9.8f / 30.0f;
                s.at = s.at + s.velocity * (1.0f / 30.0f);
                if (s.at.y < field.hills.getHeight(s.at.x, -s.at.z)) s.at = s.from, s.velocity = Vector3(0, 120, -120);
            }
            benchmark::DoNotOptimize(shells.data());
        });
    state.counters["guns"] = double(guns.size());
    state.counters["firing"] = double(firing);
    state.counters["shells in flight"] = steps ? inFlight / double(steps) : 0.0;
    state.SetLabel("50 of the shipped guns shelling 1,500 ahead on gentle hills, a step, against the shells integrated in a plain array");
    if (infinite) infinite->setFromText(before.c_str());
}
BENCHMARK(BM_FiftyGunsShellingOneStep)->Unit(benchmark::kMicrosecond);

/// The ground alignment of 50 idle guns over the hills (every gun every fourth step, the crew every third).
void BM_FiftyGunsIdleOnHillsOneStep(benchmark::State& state)
{
    GunField field;
    std::vector<TLArtilleryUnit*> guns = field.guns(50);
    for (int i = 0; i < 30; ++i) field.manager->update(true);
    const int rays = field.physics->rayCastCount;
    long steps = 0;
    // The reference: each gun's four corners and its crew's feet read from the hills' own heights.
    std::vector<Vector3> at;
    for (TLArtilleryUnit* gun : guns) at.push_back(gun->getPosition());
    bench::sideBySide(
        state,
        [&] {
            field.manager->update(true);
            ++steps;
        },
        [&] {
            float sum = 0;
            for (const Vector3& p : at)
                for (int k = 0; k < 8; ++k) sum += field.hills.getHeight(p.x + float(k & 1) * 2, -p.z - float(k >> 1));
            benchmark::DoNotOptimize(sum);
        });
    state.counters["rays/step"] = steps ? double(field.physics->rayCastCount - rays) / double(steps) : 0.0;
    state.SetLabel("50 idle guns of the shipped kinds on gentle hills, a step, against eight heights each read from the hills");
}
BENCHMARK(BM_FiftyGunsIdleOnHillsOneStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
