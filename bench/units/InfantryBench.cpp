/** @file InfantryBench.cpp One game step of 1,000 soldiers of data/ walking in formation on the path map and firing. */
#include <benchmark/benchmark.h>

#include "SceneTestSupport.h"
#include "app/GameParams.h"
#include "core/maths/RandomTable.h"
#include "engine/command/EngineLogicStep.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "map/TacticHost.h"
#include "physics/game/PhysicManager.h"
#include "render/draw/DrawQueue.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/objects/MovableEncodedRO.h"
#include "FlatPathLand.h"
#include "../GroundContact.h"
#include "../PlainFloor.h"
#include "../SideBySide.h"
#include "tacticai/path/PathMapSources.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "tacticai/units/UnitPathHost.h"
#include "units/commands/AICommand.h"
#include "units/core/RecoilRecord.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitShots.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/infantry/TLManSquad.h"
#include "units/manager/TLUnitManager.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

namespace {

class FightPlayer : public TacticPlayerFace {
public:
    explicit FightPlayer(int id) : m_id(id) {}
    int getId() const override { return m_id; }
    bool isMyPlayer() const override { return m_id == 0; }
    bool hasWarAI() const override { return true; }

private:
    int m_id;
};

class FightHost : public TacticHost {
public:
    TacticPlayerFace* getPlayer(int i) const override { return i == 0 ? &a : i == 1 ? &b : nullptr; }
    int getPlayerCount() const override { return 2; }
    CSceneManager* getSceneManager() const override { return scene; }
    bool isRevealAll() const override { return true; }
    mutable FightPlayer a{0}, b{1};
    CSceneManager* scene = nullptr;
};

const RecoilRecord* weaponRow(const std::string& name)
{
    static std::map<std::string, RecoilRecord> rows;
    const OIP::IAttribute* row = GetGameParam("Recoils", name);
    if (!row) return nullptr;
    RecoilRecord& r = rows[name];
    r.name = name;
    r.rounds = int(GetGameParamNumber(row->findChild("Rounds")));
    r.rateOfFire = GetGameParamNumber(row->findChild("ROF"));
    return &r;
}

/**
 * 125 rifle squads of the game's data (1,000 soldiers): 64 of them march in 32 formations of two
 * squads across the map, 61 stand in two lines facing each other within fire range, each line
 * with the other as its target squad. The scene is on the recording device (nothing is drawn;
 * the figures' animations are sampled); shots are counted and handed nowhere (the shot manager's
 * own costs are its benchmarks').
 */
struct InfantryFight : scenetest::SceneFixture {
    VFS::VFSManager files;
    MeshContainer meshes;
    AnimationContainer animations;
    rend::InstanceBufferContainer buffers;
    std::unique_ptr<scenetest::TestScene> scene;
    FightHost host;
    std::unique_ptr<GameTimerManager> timers;
    std::unique_ptr<Physics::PhysicManager> physics;
    benchland::FlatLand land{160};  // 160 tiles of 32 a side
    benchland::FlatHeights heights{160};
    benchland::NoPathObjects objects;
    CTacticPassabilityMap paths;
    TacticPathUnitHost pathHost{&paths};
    std::unique_ptr<TLUnitManager> manager;
    long shots = 0;

    /// How many men the crowded field holds (see fillTheField).
    struct Field {
        int units;
        /// Three rows a side and as many columns as the men need, 90 apart: every man stands as far from his
        /// target and sees about as many enemies whatever the field's size.
        bool front = false;
    };

    /// The two blocks of `lines` on the physics' terrain (flat, at the men's height): the men stand on the ground.
    struct OnTheGround {};

    /// With `lines`, 125 squads of each side stand in two blocks instead, every squad of player 0 attacking one of player 1.
    explicit InfantryFight(bool lines = false) : InfantryFight(lines ? 1 : 0, 0) {}
    explicit InfantryFight(Field field) : InfantryFight(field.front ? 3 : 2, field.units) {}
    explicit InfantryFight(OnTheGround) : InfantryFight(1, 0, true) {}

    /// layout 0: marching and lines; 1: two blocks; 2: the crowded field of `fieldUnits` men; 3: the front of as many.
    InfantryFight(int layout, int fieldUnits, bool ground = false)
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
        RecoilLookup::install(&weaponRow);
        UnitShots::install([this](const UnitShotRequest&) {
            ++shots;
            return true;
        });
        scene = std::make_unique<scenetest::TestScene>();
        host.scene = scene.get();
        TacticHost::install(&host);
        paths.setLandscape(&land);
        paths.setSources(&objects);
        paths.build();
        TacticUnitHost::install(&pathHost);
        timers = std::make_unique<GameTimerManager>();
        physics = std::make_unique<Physics::PhysicManager>(nullptr, ground ? &heights : nullptr);
        if (ground) physics->rebuildTerrain();
        manager = std::make_unique<TLUnitManager>();
        Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
        // The same draws every run, so that runs compare.
        RandomTable::init(5);
        if (layout == 1) {
            standInLines();
            return;
        }
        if (layout >= 2) {
            fillTheField(fieldUnits, layout == 3);
            return;
        }
        std::vector<TLBaseSquad*> marching;
        for (int s = 0; s < 125; ++s) {
            const int player = s < 64 ? 0 : (s % 2);
            TLBaseSquad* squad = manager->createSquad(player ? "rifleman_ussr" : "rifleman_allies", player, false);
            if (!squad) continue;
            for (int u = 0; u < squad->getUnitCount(); ++u) {
                Vector3 at;
                if (s < 64) {
                    // Marching squads in a column of formations along the west edge.
                    at = Vector3(300.0f + float(s % 8) * 140.0f + float(u % 4) * 30.0f, 0, -300.0f - float(s / 8) * 150.0f - float(u / 4) * 30.0f);
                } else {
                    // Two lines 200 apart, in the east half.
                    const int i = (s - 64) / 2 * 8 + u;
                    at = Vector3(2600.0f + float(i % 40) * 30.0f, 0, (s % 2 ? -1400.0f : -1600.0f) - float(i / 40) * 25.0f);
                }
                squad->getUnit(u)->setPosition(at);
            }
            if (s < 64) marching.push_back(squad);
        }
        for (size_t i = 0; i + 1 < marching.size(); i += 2) {
            SquadFormation* formation = manager->newFormation();
            formation->addSquad(marching[i]);
            formation->addSquad(marching[i + 1]);
            for (TLBaseSquad* squad : {marching[i], marching[i + 1]}) {
                TLTarget order;
                order.setPoint(Vector3(1800.0f + float(i % 8) * 60.0f, 0, -4200.0f + float(i / 8) * 100.0f));
                squad->giveOrder(order);
            }
        }
        TLBaseSquad* westLine = nullptr;
        TLBaseSquad* eastLine = nullptr;
        for (int i = 0; i < manager->getSquadCount(); ++i) {
            TLBaseSquad* squad = manager->getSquad(i);
            if (squad->getFormation()) continue;
            (squad->getPlayerId() == 0 ? westLine : eastLine) = squad;
        }
        for (int i = 0; i < manager->getSquadCount(); ++i) {
            TLBaseSquad* squad = manager->getSquad(i);
            if (!squad->getFormation()) squad->setTargetSquad(squad->getPlayerId() == 0 ? eastLine : westLine, false);
        }
    }
    /// Two blocks 40 men wide, 275 apart at the front: 1,000 attackers facing 1,000 targets.
    void standInLines()
    {
        std::vector<TLBaseSquad*> sides[2];
        for (int player = 0; player < 2; ++player)
            for (int s = 0; s < 125; ++s) {
                TLBaseSquad* squad = manager->createSquad(player ? "rifleman_ussr" : "rifleman_allies", player, false);
                if (!squad) continue;
                for (int u = 0; u < squad->getUnitCount(); ++u) {
                    const int i = s * squad->getUnitCount() + u;
                    const float row = float(i / 40) * 25.0f;
                    squad->getUnit(u)->setPosition(
                        Vector3(1400.0f + float(i % 40) * 30.0f, 0, player ? -1900.0f - row : -1625.0f + row));
                }
                sides[player].push_back(squad);
            }
        for (size_t i = 0; i < sides[0].size() && !sides[1].empty(); ++i) {
            sides[0][i]->setTargetSquad(sides[1][i % sides[1].size()], false);
            // The targets stand: they take the fire without answering it.
            for (int u = 0; u < sides[1][i % sides[1].size()]->getUnitCount(); ++u)
                sides[1][i % sides[1].size()]->getUnit(u)->setGodMode(true);
        }
        for (TLBaseSquad* target : sides[1]) target->setFlag(UF_USER_TARGET, true);
    }
    /**
     * Rifle squads of both sides in two crowds facing each other across the map's middle, placed
     * as a mission places them (each man on the first free place near his squad's grid point, 4
     * apart), rows of ten squads 40 apart, until the field holds `units` men; every squad attacks
     * the squad opposite.
     */
    void fillTheField(int units, bool front = false)
    {
        const Vector3 centre(2560.0f, 0.0f, -2560.0f);
        std::vector<TLBaseSquad*> sides[2];
        // The front: three rows a side, its columns (of one squad each side a row) 90 apart across the middle.
        const int frontColumns = std::max(1, (units / 8 + 5) / 6);
        for (int row = 0; manager->getUnitCount() < units && row < 2000; ++row) {
            const int player = row % 2;
            TLBaseSquad* squad = manager->createSquad(player == 0 ? "rifleman_ussr" : "rifleman_allies", player, false);
            if (!squad) continue;
            const float side = player == 0 ? -1.0f : 1.0f;
            const int column = row / 2;
            const Vector3 at = front ? Vector3(float(column % frontColumns - frontColumns / 2) * 90.0f, 0.0f,
                                               side * (60.0f + float(column / frontColumns) * 30.0f))
                                     : Vector3(float(column % 10) * 40.0f - 200.0f, 0.0f, side * (60.0f + float(column / 10) * 30.0f));
            manager->placeSquadUnits(squad, centre + at, 4.0f);
            sides[player].push_back(squad);
        }
        for (int player = 0; player < 2; ++player)
            for (size_t i = 0; i < sides[player].size() && !sides[1 - player].empty(); ++i)
                sides[player][i]->setTargetSquad(sides[1 - player][i % sides[1 - player].size()], false);
    }
    ~InfantryFight()
    {
        manager.reset();
        physics.reset();
        timers.reset();
        TacticUnitHost::install(nullptr);
        TacticHost::install(nullptr);
        UnitShots::install(nullptr);
        RecoilLookup::install(nullptr);
        scene.reset();
        CSceneManager::setInstanceObjectMaker(nullptr);
        UnloadGameParams();
        Scene::MovableEncodedRO::stepTime() = 0.0f;
    }
    void step()
    {
        RunEngineLogicSubSteps(1, false, [this] {
            manager->update(false);
            physics->update(1.0f / 30.0f);
        });
    }
};

/// How many men walk (a move in their command tree) and how many attack.
void countOrders(const InfantryFight& fight, int& moving, int& attacking)
{
    for (int i = 0; i < fight.manager->getUnitCount(); ++i) {
        const TLBaseUnit* unit = fight.manager->getUnit(i);
        moving += unit->getMainQueue()->findCommandInTree("AICMoveToEx") ? 1 : 0;
        attacking += unit->getMainQueue()->findCommandInTree("AICInAttack") ? 1 : 0;
    }
}

/// The fight's men as the textbook fight step's, where they stand now.
bench::PlainFight plainFight(const InfantryFight& fight)
{
    bench::PlainFight plain;
    for (int i = 0; i < fight.manager->getUnitCount(); ++i) {
        const TLBaseUnit* unit = fight.manager->getUnit(i);
        plain.add(unit->getPosition().x, unit->getPosition().z, unit->getPlayerId());
    }
    return plain;
}

void BM_Step1000SoldiersMarchingAndFiring(benchmark::State& state)
{
    InfantryFight fight;
    // Into the march and the fight: the first routes asked, the first clips loaded.
    for (int i = 0; i < 60; ++i) fight.step();
    const long shotsBefore = fight.shots;
    bench::PlainFight plain = plainFight(fight);
    bench::sideBySide(state, [&] { fight.step(); }, [&] { plain.step(1.0f / 30.0f); });
    state.SetLabel("1,000 soldiers marching and firing, a step, against the textbook step: every enemy tested, walk or fire");
    int moving = 0, firing = 0;
    countOrders(fight, moving, firing);
    state.counters["soldiers"] = double(fight.manager->getUnitCount());
    state.counters["moving"] = moving;
    state.counters["attacking"] = firing;
    state.counters["shots/step"] = double(fight.shots - shotsBefore) / double(state.iterations());
}

void BM_Step1000SoldiersAttacking1000(benchmark::State& state)
{
    InfantryFight fight(true);
    // Into the attacks: the ranges drawn, the first approaches planned.
    for (int i = 0; i < 60; ++i) fight.step();
    const long shotsBefore = fight.shots;
    bench::PlainFight plain = plainFight(fight);
    bench::sideBySide(state, [&] { fight.step(); }, [&] { plain.step(1.0f / 30.0f); });
    state.SetLabel("1,000 soldiers attacking 1,000, a step, against the textbook step: every enemy tested, walk or fire");
    int attacking = 0;
    for (int i = 0; i < fight.manager->getUnitCount(); ++i)
        attacking += fight.manager->getUnit(i)->getMainQueue()->findCommandInTree("AICInAttack") ? 1 : 0;
    state.counters["soldiers"] = double(fight.manager->getUnitCount());
    state.counters["attacking"] = attacking;
    state.counters["shots/step"] = double(fight.shots - shotsBefore) / double(state.iterations());
}

/// The process's CPU time in ns (every thread's: the physics may step on its own), steadier than the clock on a loaded machine.
double processCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

/// The median of `rounds` game steps of the fight, in ns of CPU time.
double medianStep(InfantryFight& fight, int rounds)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const double t0 = processCpuNs();
        fight.step();
        times.push_back(processCpuNs() - t0);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

/**
 * The game step of a field of N men (argument) against the step of 600 men scaled to N linearly
 * (ratio 1 is a step that grows with its units alone). The two fields cannot exist at once (one
 * unit manager), so each round builds the 600-man field and the N-man one in turn, steps each 60
 * times to settle and takes the median of the next 40 steps' CPU time; the counters are the
 * medians over the rounds: project_ns the N-man step, reference_ns 600-man step × N / 600, and
 * `moving` / `moving_base` the men walking after the N-man and the 600-man steps of the last round.
 */
void stepAgainstLinear(benchmark::State& state, bool front)
{
    const int units = int(state.range(0));
    constexpr int kBase = 600;
    std::vector<double> project, reference;
    int fieldUnits = 0, baseUnits = 0, moving[2] = {0, 0};
    bool projectFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool big = (turn == 0) == projectFirst;
            InfantryFight fight(InfantryFight::Field{big ? units : kBase, front});
            for (int i = 0; i < 60; ++i) fight.step();
            const double t = medianStep(fight, 40);
            (big ? fieldUnits : baseUnits) = fight.manager->getUnitCount();
            int attacking = 0;
            moving[big] = 0;
            countOrders(fight, moving[big], attacking);
            (big ? project : reference).push_back(t);
        }
        projectFirst = !projectFirst;
    }
    if (project.empty()) return;
    std::nth_element(project.begin(), project.begin() + project.size() / 2, project.end());
    std::nth_element(reference.begin(), reference.begin() + reference.size() / 2, reference.end());
    const double p = project[project.size() / 2];
    const double r = reference[reference.size() / 2] * double(fieldUnits) / double(std::max(1, baseUnits));
    state.SetLabel(std::string("flat 160 x 160 tiles, ") + (front ? "a front of " : "") + std::to_string(fieldUnits) +
                   " men against " + std::to_string(baseUnits) + " scaled");
    state.counters["project_ns"] = p;
    state.counters["reference_ns"] = r;
    state.counters["ratio"] = r > 0 ? p / r : 0.0;
    state.counters["moving"] = moving[1];
    state.counters["moving_base"] = moving[0];
}

/// The crowded field: its larger sizes stand their rows farther from the rows they attack, so more of their men walk.
void BM_CrowdedFieldStepAgainstLinear(benchmark::State& state) { stepAgainstLinear(state, false); }

/**
 * The front, whose every man stands as far from the squad he attacks at N as at 600 and sees about
 * as many enemies: the step's growth with its units alone.
 */
void BM_FrontStepAgainstLinear(benchmark::State& state) { stepAgainstLinear(state, true); }

/**
 * One crowded field's step alone (argument: men), settled as above: for instruction counts (callgrind's
 * --toggle-collect=*medianStep*). `moving` and `attacking` count the men walking and attacking after it: a
 * larger field stands its rows farther from the rows they attack, so more of its men walk.
 */
void BM_CrowdedFieldStep(benchmark::State& state)
{
    for (auto _ : state) {
        InfantryFight fight(InfantryFight::Field{int(state.range(0))});
        for (int i = 0; i < 60; ++i) fight.step();
        state.counters["step_ns"] = medianStep(fight, 40);
        state.counters["men"] = fight.manager->getUnitCount();
        int moving = 0, attacking = 0;
        countOrders(fight, moving, attacking);
        state.counters["moving"] = moving;
        state.counters["attacking"] = attacking;
    }
    state.SetLabel("the project side of BM_CrowdedFieldStepAgainstLinear, alone for instruction counts: " +
                   std::to_string(state.range(0)) + " men");
}

/// One crowded field's making alone: every man's free place found (argument: men).
void BM_CrowdedFieldPlacement(benchmark::State& state)
{
    int placed = 0;
    // The reference: as many men put on a plain grid of taken cells, each on the first free cell from his own.
    std::vector<char> taken;
    const int side = 160 * 4;
    bench::sideBySide(
        state,
        [&] {
            InfantryFight fight(InfantryFight::Field{int(state.range(0))});
            placed = fight.manager->getUnitCount();
        },
        [&] {
            taken.assign(size_t(side) * side, 0);
            for (int i = 0; i < int(state.range(0)); ++i) {
                size_t cell = size_t(side / 2 + (i % 40) / 2) * side + size_t(side / 2 + (i / 40) / 2);
                while (taken[cell]) cell = (cell + 1) % taken.size();
                taken[cell] = 1;
            }
            benchmark::DoNotOptimize(taken.data());
        });
    state.counters["men"] = placed;
    state.SetLabel(std::to_string(placed) + " men placed on flat 160 x 160 tiles with the fight made, against the first free cell of a plain grid");
}

/**
 * A soldier's ground contact as his every step asks it (a downward physics ray from 30 above him
 * against the ground and the houses, bridges and trenches: groups 5 and 15) side by side with the
 * landscape's own height query at the same point, for each of the 2,000 men of the two blocks
 * standing on the terrain (no houses on this map): ns a man and `ratio`.
 */
void BM_GroundContactAgainstLandscape(benchmark::State& state)
{
    InfantryFight fight(InfantryFight::OnTheGround{});
    for (int i = 0; i < 30; ++i) fight.step();
    std::vector<Vector3> feet;
    for (int i = 0; i < fight.manager->getUnitCount(); ++i) feet.push_back(fight.manager->getUnit(i)->getPosition());
    bench::groundContactAgainst(state, *fight.physics, feet, [&](const Vector3& at) { return fight.heights.getHeight(at.x, -at.z); });
    state.SetLabel("flat 160 x 160 tiles with its terrain, " + std::to_string(feet.size()) + " men in two blocks");
}

}  // namespace

BENCHMARK(BM_GroundContactAgainstLandscape)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_CrowdedFieldStepAgainstLinear)->Arg(1200)->Arg(2400)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FrontStepAgainstLinear)->Arg(2400)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CrowdedFieldStep)->Arg(600)->Arg(2400)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CrowdedFieldPlacement)->Arg(600)->Arg(1200)->Arg(2400)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Step1000SoldiersAttacking1000)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Step1000SoldiersMarchingAndFiring)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_MAIN();
