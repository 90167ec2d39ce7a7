/** @file CavalryBench.cpp One game step of 300 horsemen of data/ riding on the path map beside 200 grazing cows and flying crows. */
#include <benchmark/benchmark.h>

#include "PlainFloor.h"
#include "SideBySide.h"

#include "SceneTestSupport.h"
#include "app/GameParams.h"
#include "engine/command/EngineLogicStep.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "map/TacticHost.h"
#include "physics/game/PhysicManager.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/objects/MovableEncodedRO.h"
#include "FlatPathLand.h"
#include "tacticai/path/PathMapSources.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "tacticai/units/UnitPathHost.h"
#include "units/commands/AICommand.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Times a game step of riders and animals against a plain march of as many points. CavalryRide
// sets up the world in dependency order: game data and parameters, scene and host, path map,
// timers and physics, then the manager and its squads. Each step updates the units and then the
// physics, while sendIdleRiders, passed to sideBySide as a callable of its own, keeps the squads
// crossing the map. The hosts, the game parameters and the animation step time are process-wide,
// so the destructor resets them and two rides must not overlap.
constexpr int kAnimalsPlayer = 9;

class RidePlayer : public TacticPlayerFace {
public:
    explicit RidePlayer(int id) : m_id(id) {}
    int getId() const override { return m_id; }
    bool isMyPlayer() const override { return m_id == 0; }
    bool hasWarAI() const override { return false; }

private:
    int m_id;
};

class RideHost : public TacticHost {
public:
    // Only ids 0, 1 and 9 have a player. The count below is 10 so that id 9 falls within it, which
    // means a loop over all ids gets null for 2 to 8.
    TacticPlayerFace* getPlayer(int i) const override { return i == 0 ? &a : i == 1 ? &b : i == kAnimalsPlayer ? &beasts : nullptr; }
    int getPlayerCount() const override { return kAnimalsPlayer + 1; }
    int getAnimalsPlayerId() const override { return kAnimalsPlayer; }
    CSceneManager* getSceneManager() const override { return scene; }
    bool isRevealAll() const override { return true; }
    mutable RidePlayer a{0}, b{1}, beasts{kAnimalsPlayer};
    CSceneManager* scene = nullptr;
};

/**
 * 50 cavalry squads of the game's data (300 horsemen, the two nations far apart, no war AI)
 * ride across the map along found routes (horsemen gallop to every order), each squad sent back
 * when it arrives; 25 herds
 * of four cows graze and 20 flocks of five crows fly to the ground and back among them. The scene
 * is on the recording device (nothing is drawn; the figures' animations are sampled).
 */
struct CavalryRide : scenetest::SceneFixture {
    VFS::VFSManager files;
    MeshContainer meshes;
    AnimationContainer animations;
    rend::InstanceBufferContainer buffers;
    std::unique_ptr<scenetest::TestScene> scene;
    RideHost host;
    std::unique_ptr<GameTimerManager> timers;
    std::unique_ptr<Physics::PhysicManager> physics;
    benchland::FlatLand land{200};  // 200 tiles of 32 a side
    benchland::NoPathObjects objects;
    CTacticPassabilityMap paths;
    // Holds the address of the path map, so it is declared after it and destroyed before it.
    TacticPathUnitHost pathHost{&paths};
    std::unique_ptr<TLUnitManager> manager;
    std::vector<TLBaseSquad*> riders;
    long orders = 0;

    CavalryRide()
    {
        device.record = false;
        rend::setLogWatcher([](const char*, const std::string&) {});
        const std::string instanced = scenetest::effectText("float4 rows[153] : INSTANCEMATRIXARRAY; sampler2D t : MODELTEXTURE;");
        for (const char* name : {"SkinnedRenderObject2", "SMSkinnedRenderObject2", "SLSimplesRender"})
            SceneFixture::files.files[std::string("Data\\Shader\\") + name + ".fx"] = instanced;
        VFS::ArchiveFS::ScanDirectory(files, std::string(TARNVALE_SOURCE_DIR) + "/data", ".svn");
        RegisterTacticalObjects();
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        scene = std::make_unique<scenetest::TestScene>();
        host.scene = scene.get();
        TacticHost::install(&host);
        // The map needs its landscape and its object source before build() can work from them, and
        // it is built before the path host that points to it is installed.
        paths.setLandscape(&land);
        paths.setSources(&objects);
        paths.build();
        TacticUnitHost::install(&pathHost);
        timers = std::make_unique<GameTimerManager>();
        physics = std::make_unique<Physics::PhysicManager>();
        manager = std::make_unique<TLUnitManager>();
        Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
        for (int s = 0; s < 50; ++s) {
            const int player = s % 2;
            TLBaseSquad* squad = manager->createSquad(player ? "cavalry_ussr" : "cavalry_allies", player, false);
            // A squad that can't be created is skipped, so riders holds no null entries and the
            // counters at the end show the smaller number.
            if (!squad) continue;
            // Places the riders three abreast, in rows 60 apart. For s = 27 and u = 4 the player
            // is 1, x is 400 + 7 * 560 + 60 = 4380 and z is -600 - 200 - 60 = -860. Land of 200 *
            // 32 = 6400 a side holds even the far nation's last rows.
            for (int u = 0; u < squad->getUnitCount(); ++u)
                squad->getUnit(u)->setPosition(Vector3(400.0f + float(s % 10) * 560.0f + float(u % 3) * 60.0f, 0,
                                                       (player ? -600.0f : -5800.0f) - float(s / 20) * 200.0f - float(u / 3) * 60.0f));
            squad->setNoAutoAttack(true);
            riders.push_back(squad);
        }
        for (int s = 0; s < 45; ++s) {
            const bool crows = s >= 25;
            TLBaseSquad* squad = manager->createSquad(crows ? "crow" : "cow", kAnimalsPlayer, false);
            if (!squad) continue;
            // The rows run from z -2200 to -3800, between the two nations' starting bands, so the
            // riders pass through the animals. Squad 30 is a flock of crows, with its first bird
            // at x 600 + 3 * 620 = 2460 and z -2200 - 3 * 400 = -3400.
            for (int u = 0; u < squad->getUnitCount(); ++u)
                squad->getUnit(u)->setPosition(Vector3(600.0f + float(s % 9) * 620.0f + float(u) * 40.0f, 0, -2200.0f - float(s / 9) * 400.0f));
        }
    }
    ~CavalryRide()
    {
        // Units go before the physics, timers, hosts and scene they were created with. Both hosts
        // are members of this object, so their installed pointers must be cleared before the
        // members are destroyed.
        manager.reset();
        physics.reset();
        timers.reset();
        TacticUnitHost::install(nullptr);
        TacticHost::install(nullptr);
        scene.reset();
        CSceneManager::setInstanceObjectMaker(nullptr);
        UnloadGameParams();
        Scene::MovableEncodedRO::stepTime() = 0.0f;
    }
    /// Idle riders ride to the far side.
    void sendIdleRiders()
    {
        for (size_t i = 0; i < riders.size(); ++i) {
            TLBaseSquad* squad = riders[i];
            TLBaseUnit* leader = squad->getUnit(0);
            // The first unit speaks for the squad: once its main queue is empty the whole squad
            // gets a new order, even if others are still riding. A squad with no first unit is
            // passed over.
            if (!leader || !leader->getMainQueue()->isEmpty()) continue;
            TLTarget order;
            const Vector3 p = leader->getPosition();
            // The middle of the map, z -3200, decides the direction. A leader at -5860 is sent to
            // -600, and once idle there it is sent back to -5800, keeping its x each time.
            order.setPoint(Vector3(p.x, 0, p.z < -3200.0f ? -600.0f : -5800.0f));
            squad->giveOrder(order);
            ++orders;
        }
    }
    void step()
    {
        RunEngineLogicSubSteps(1, false, [this] {
            manager->update(false);
            physics->update(1.0f / 30.0f);
        });
    }
};

void BM_Step300HorsemenAnd200AnimalsAndBirds(benchmark::State& state)
{
    CavalryRide ride;
    ride.sendIdleRiders();
    // Under way: the first routes asked, the first clips loaded, the birds off their first perches.
    for (int i = 0; i < 60; ++i) ride.step();
    // The reference: the textbook march, each rider and beast straight for a goal 2,600 away at a gallop.
    bench::PlainMarch plain;
    // Positions are read after the 60 warm-up steps, so the reference has one point for each unit
    // then in the manager, animals included.
    for (int i = 0; i < ride.manager->getUnitCount(); ++i) {
        const Vector3 p = ride.manager->getUnit(i)->getPosition();
        plain.add(p, Vector3(p.x, p.y, p.z - 2600.0f), 12.0f);
    }
    bench::sideBySide(
        state, [&] { ride.step(); }, [&] { plain.step(1.0f / 30.0f); }, 1.0, [&] { ride.sendIdleRiders(); });
    state.SetLabel("300 horsemen riding and 200 animals and birds, a step, against each going straight for its goal");
    // These counts are a snapshot after the last step, not an average over the run. Riding and
    // galloping are separate flag tests, so one horseman can count in both, and an animal with
    // neither command in its queue counts only as a beast.
    int riding = 0, galloping = 0, beasts = 0, flying = 0, walking = 0;
    for (int i = 0; i < ride.manager->getUnitCount(); ++i) {
        const TLBaseUnit* unit = ride.manager->getUnit(i);
        if (unit->getUnitType() == UnitType::cavalry) {
            riding += unit->hasFlag(0x100000) ? 1 : 0;
            galloping += unit->hasFlag(0x200000) ? 1 : 0;
        } else {
            ++beasts;
            flying += unit->getMainQueue()->findCommandInTree("AICFlyToEx") ? 1 : 0;
            walking += unit->getMainQueue()->findCommandInTree("AICMoveToEx") ? 1 : 0;
        }
    }
    state.counters["horsemen"] = double(ride.manager->getUnitCount() - beasts);
    state.counters["riding"] = riding;
    state.counters["galloping"] = galloping;
    state.counters["animals_birds"] = beasts;
    state.counters["flying"] = flying;
    state.counters["walking"] = walking;
}

}  // namespace

// The fixed 300 iterations replace the library's own choice of count, so the closing snapshot does
// not depend on how fast the machine is.
BENCHMARK(BM_Step300HorsemenAnd200AnimalsAndBirds)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_MAIN();
