/** @file AshfordBench.cpp The first map's battle as it ships, side by side with textbook yardsticks: routes, ground contact. */
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchShell.h"
#include "GroundContact.h"
#include "core/maths/RandomTable.h"
#include "core/memory/Memory.h"
#include "engine/factory/ObjectFactory.h"
#include "physics/PlainGrid.h"
#include "physics/dynamics/World.h"
#include "physics/game/PhysicManager.h"
#include "tacticai/RoutesAgainstTextbook.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/graphics/TLSkinnedUnit.h"
#include "world/Landscape.h"

namespace {

/** Ashford as the game ships it, loaded in a scratch game root; null (with the reason) when it cannot be. */
struct Ashford {
    levelbench::BenchShell shell;
    levelbench::GameRoot game{"tarnvale-ashfordbench", shell};
    std::unique_ptr<CTacticLevel> level;
    AI::Path::CPathFindMap* paths = nullptr;

    explicit Ashford(benchmark::State& state)
    {
        // The heap as the game's process sets it up.
        Mem_KeepLargeBlocksMapped();
        if (!game.made) {
            state.SkipWithError("the scratch folder could not be made");
            return;
        }
        // Until the soldiers' own class is built, the rifle squads' "soldier" rows make skinned units.
        if (ObjectFactory<TLBaseUnit>::getRegistry().count("soldier") == 0)
            ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<TLSkinnedUnit>, "soldier");
        InstallManagedLevelParts();
        level = std::make_unique<CTacticLevel>("Ashford");
        if (!level->loadMap("Ashford.mpa")) {
            level.reset();
            state.SkipWithError("Ashford did not load");
            return;
        }
        level->afterLoad();
        level->activate();
        // The battle's set-up (the path map built, the men standing) runs in the first steps.
        CTacticPassabilityMap* part = level->getParts().path ? level->getParts().path->passability() : nullptr;
        for (int i = 0; i < 600 && part && !part->getMap(); ++i) level->update(1.0f / 30);
        paths = part ? part->getMap() : nullptr;
        if (!paths) {
            level.reset();
            state.SkipWithError("Ashford has no path map");
        }
    }
    std::string content() const
    {
        return "Ashford " + std::to_string(paths->getWidth()) + "x" + std::to_string(paths->getHeight()) + " cells";
    }

    /**
     * Fills the field as the game's battle figures do: rifle squads of both sides in two lines
     * facing each other across the first key area (or the mission's first squad) until it holds
     * `units` men, both war AIs on.
     * False when no squad could be made.
     */
    bool fillTheField(int units)
    {
        TLUnitManager* manager = TLUnitManager::getInstance();
        if (!manager) return false;
        // The same draws every load, so that the rounds compare.
        RandomTable::init(5);
        // The first key area, else the middle of the mission's own first squad.
        LevelAreasPart* areas = level->getParts().areas.get();
        Vector3 centre;
        if (areas && areas->keyAreaCount() > 0) centre = areas->keyArea(0)->position();
        else if (!level->getParts().units->firstSquadCentre(0, centre)) return false;
        for (int row = 0; manager->getUnitCount() < units && row < 400; ++row) {
            const int player = row % 2;
            TLBaseSquad* squad = manager->createSquad(player == 0 ? "rifleman_ussr" : "rifleman_allies", player, false);
            if (!squad) return false;
            const float side = player == 0 ? -1.0f : 1.0f;
            const int column = row / 2;
            manager->placeSquadUnits(
                squad, centre + Vector3(float(column % 10) * 40.0f - 200.0f, 0.0f, side * (60.0f + float(column / 10) * 30.0f)), 4.0f);
        }
        for (int player = 0; player < 2; ++player)
            if (TLPlayer* p = level->getTLPlayer(player)) p->setWarAIActive(true);
        return manager->getUnitCount() >= units;
    }
    void step() { level->update(1.0f / 30); }
};

AI::Path::CPathFindUnit soldier()
{
    AI::Path::CPathFindUnit r;
    AI::Path::initPathRequest(r, AI::Path::PathUnitKind::Soldier);
    return r;
}

/**
 * A soldier's route queries on Ashford's path map as loaded (its houses, trees, river, bridges and
 * the mission's men standing) beside the textbook A* on the same cells and costs. Argument: the
 * length (0 short, 1 medium, 2 long).
 */
void BM_AshfordRoutesAgainstTextbook(benchmark::State& state)
{
    Ashford ashford(state);
    if (!ashford.paths) return;
    routebench::routesAgainstTextbook(state, *ashford.paths, soldier(), int(state.range(0)), ashford.content());
}
BENCHMARK(BM_AshfordRoutesAgainstTextbook)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

/**
 * A walking soldier's ground contact (bench::groundContactAgainst) beside the landscape's own
 * height query at the same point, for 2,000 men on Ashford: ns a man and `ratio`.
 * Argument 0: the battle's men, its field filled to 2,000 (see fillTheField) and stepped until they
 * stand; 1: men on open ground drawn over the whole map (cells a soldier may walk), whose every
 * query meets memory no other one has warmed.
 */
void BM_AshfordGroundContactAgainstLandscape(benchmark::State& state)
{
    Ashford ashford(state);
    if (!ashford.paths) return;
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    CLandscape* land = ashford.level->getLandscape();
    if (!physics || !land) return state.SkipWithError("Ashford has no physics or landscape");
    const bool scattered = state.range(0) != 0;
    std::vector<Vector3> feet;
    if (scattered) {
        const AI::Path::CPathFindUnit request = soldier();
        const AI::Path::CPathFindMap& map = *ashford.paths;
        routebench::Lcg rng{2000};
        for (int tries = 0; feet.size() < 2000 && tries < 1000000; ++tries) {
            const int c = rng.next(map.getWidth()), r = rng.next(map.getHeight());
            if (map.getWord(c, r, request.layer) & uint32_t(request.mask)) continue;
            Vector3 at = routebench::cellCentre(map, c, r);
            at.y = land->GetHeight(at);
            feet.push_back(at);
        }
    } else {
        if (!ashford.fillTheField(2000)) return state.SkipWithError("the field could not be filled");
        for (int i = 0; i < 30; ++i) ashford.step();
        const TLUnitManager& manager = *TLUnitManager::getInstance();
        for (int i = 0; i < manager.getUnitCount() && feet.size() < 2000; ++i) feet.push_back(manager.getUnit(i)->getPosition());
    }
    bench::groundContactAgainst(state, *physics, feet, [&](const Vector3& at) { return land->GetHeight(at); });
    state.SetLabel(ashford.content() + ", " + std::to_string(feet.size()) +
                   (scattered ? " men scattered over its open ground" : " men of its battle"));
}
BENCHMARK(BM_AshfordGroundContactAgainstLandscape)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

/**
 * 10,000 shots among the 1,000 men of Ashford's battle (its field filled, stepped until they
 * stand), each from a man's chest at a man of the other side 50 to 400 away, reaching a little past
 * him, with the game's shot mask: the space's ray cast (its ray grid over the men, houses, trees
 * and the ground) against the plain grid of bench/physics over the same shapes, cells of 32; the
 * same nearest hit each (`differ` counts shots where they disagree); ns a shot and `ratio`.
 */
void BM_AshfordShotsAgainstPlainGrid(benchmark::State& state)
{
    constexpr int kShotMask = 0x9867;  // what the game's shots may hit
    constexpr int kMen = 1000, kShots = 10000;
    constexpr float kScale = 8.0f;  // physics lengths are the game's × 8
    Ashford ashford(state);
    if (!ashford.paths) return;
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics || !physics->getWorld()) return state.SkipWithError("Ashford has no physics");
    if (!ashford.fillTheField(kMen)) return state.SkipWithError("the field could not be filled");
    for (int i = 0; i < 30; ++i) ashford.step();
    const TLUnitManager& manager = *TLUnitManager::getInstance();
    std::vector<Vector3> sides[2];
    for (int i = 0; i < manager.getUnitCount(); ++i) {
        const TLBaseUnit* man = manager.getUnit(i);
        if (man->getPlayerId() == 0 || man->getPlayerId() == 1) sides[man->getPlayerId()].push_back(man->getPosition());
    }
    if (sides[0].empty() || sides[1].empty()) return state.SkipWithError("the field has no two sides");
    std::vector<shotbench::Shot> shots;
    routebench::Lcg rng{10000};
    for (int tries = 0; int(shots.size()) < kShots && tries < kShots * 100; ++tries) {
        const int side = rng.next(2);
        const Vector3 from = sides[side][size_t(rng.next(int(sides[side].size())))] + Vector3(0.0f, 1.5f, 0.0f);
        const Vector3 at = sides[1 - side][size_t(rng.next(int(sides[1 - side].size())))] + Vector3(0.0f, 1.0f + 0.01f * float(rng.next(50)), 0.0f);
        const float distance = (at - from).length();
        if (distance < 50.0f || distance > 400.0f) continue;
        const float past = 1.05f + 0.01f * float(rng.next(26));
        shots.push_back({from * kScale, (at - from) * (past * kScale)});
    }
    Phisics::Space& space = *physics->getWorld()->getSpace();
    const float side = float(std::max(ashford.paths->getWidth() * ashford.paths->getCellWidth(),
                                      ashford.paths->getHeight() * ashford.paths->getCellDepth())) * kScale;
    // The map runs from the origin towards +x and −z.
    shotbench::PlainGrid<shotbench::RuntimeField> grid(space.shapes, shotbench::RuntimeField(0.0f, -side, side, 32.0f * kScale), kShotMask);
    long gridCandidates = 0;
    int differ = 0, hits = 0;
    for (const shotbench::Shot& shot : shots) {
        Phisics::Ray ray(shot.from, shot.along);
        Phisics::RayCastResult a, b;
        Phisics::Shape* sa = space.raycastClosest(&ray, a, kShotMask, -1, nullptr);
        Phisics::Shape* sb = grid.cast(shot, b, gridCandidates);
        differ += sa != sb || (sa != nullptr && a.distance != b.distance);
        hits += sa != nullptr;
    }
    std::vector<Phisics::Shape*> found(shots.size());
    long candidates = 0;
    bench::sideBySide(
        state,
        [&] {
            for (size_t k = 0; k < shots.size(); ++k) {
                Phisics::Ray ray(shots[k].from, shots[k].along);
                Phisics::RayCastResult r;
                found[k] = space.raycastClosest(&ray, r, kShotMask, -1, nullptr);
            }
        },
        [&] {
            for (size_t k = 0; k < shots.size(); ++k) {
                Phisics::RayCastResult r;
                found[k] = grid.cast(shots[k], r, candidates);
            }
        },
        double(std::max<size_t>(1, shots.size())));
    benchmark::DoNotOptimize(found.data());
    state.SetLabel(ashford.content() + ", " + std::to_string(manager.getUnitCount()) + " men of its battle, " +
                   std::to_string(shots.size()) + " shots of 50-400, grid cell 32");
    state.counters["hits"] = hits;
    state.counters["differ"] = differ;
    state.counters["grid_candidates"] = double(gridCandidates) / double(std::max<size_t>(1, shots.size()));
}
BENCHMARK(BM_AshfordShotsAgainstPlainGrid)->Unit(benchmark::kMillisecond)->Iterations(20);

/// The process's CPU time in ns (every thread's: the physics may step on its own), steadier than the clock on a loaded machine.
double processCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

/**
 * The Ashford battle's game step with its field filled to N men (argument), both war AIs on,
 * against the step of the field filled to 600 scaled to N linearly (ratio 1: a step that grows with
 * its men alone). The two battles cannot run at once (one level, one unit manager), so each round
 * loads Ashford for the N-man battle and for the 600-man one in turn, steps each 60 times to settle
 * and takes the mean CPU time of the next 150 steps (five seconds of the battle, the war AIs' orders
 * and the routes they ask for among them); the counters are the medians over the rounds:
 * project_ns the N-man step, reference_ns the 600-man step × men / men of the 600-man field.
 */
void BM_AshfordStepAgainstLinear(benchmark::State& state)
{
    const int units = int(state.range(0));
    constexpr int kBase = 600, kSettle = 60, kTimed = 150;
    std::vector<double> project, reference;
    int men[2] = {0, 0};
    bool projectFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool big = (turn == 0) == projectFirst;
            Ashford ashford(state);
            if (!ashford.paths) return;
            if (!ashford.fillTheField(big ? units : kBase)) return state.SkipWithError("the field could not be filled");
            for (int i = 0; i < kSettle; ++i) ashford.step();
            const double t0 = processCpuNs();
            for (int i = 0; i < kTimed; ++i) ashford.step();
            (big ? project : reference).push_back((processCpuNs() - t0) / kTimed);
            men[big] = TLUnitManager::getInstance()->getUnitCount();
        }
        projectFirst = !projectFirst;
    }
    if (project.empty()) return;
    std::nth_element(project.begin(), project.begin() + project.size() / 2, project.end());
    std::nth_element(reference.begin(), reference.begin() + reference.size() / 2, reference.end());
    const double p = project[project.size() / 2];
    const double r = reference[reference.size() / 2] * double(men[1]) / double(std::max(1, men[0]));
    state.SetLabel("Ashford's battle, " + std::to_string(men[1]) + " men against " + std::to_string(men[0]) + " scaled");
    state.counters["project_ns"] = p;
    state.counters["reference_ns"] = r;
    state.counters["ratio"] = r > 0 ? p / r : 0.0;
}
BENCHMARK(BM_AshfordStepAgainstLinear)->Arg(1200)->Arg(2400)->Unit(benchmark::kMillisecond)->Iterations(5);

/// The process's resident memory in MB, as /proc tells it (0 when it cannot be read).
double residentMb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/**
 * Memory over ten loads of Ashford's battle in one process: each load fills the field to 600 men
 * with both war AIs on, steps 30 times, and the process's resident memory is read while it stands;
 * then the battle is let go and the next one loaded. project_mb is the tenth load's, reference_mb
 * the first's, ratio their quotient (goal: within 5 %); `second_mb` is the second load's,
 * `trimmed_gap_mb` the tenth load's excess over the first with the allocator's free memory handed
 * back before each reading, and `in_use_gap_mb` the same excess in the allocator's bytes in use
 * (what the program holds, not merely what the allocator keeps).
 */
void BM_AshfordTenthLoadMemory(benchmark::State& state)
{
    constexpr int kLoads = 10, kMen = 600, kSteps = 30;
    std::vector<double> resident, trimmed, inUse;
    int men = 0;
    for (auto _ : state) {
        for (int load = 0; load < kLoads; ++load) {
            Ashford ashford(state);
            if (!ashford.paths) return;
            if (!ashford.fillTheField(kMen)) return state.SkipWithError("the field could not be filled");
            for (int i = 0; i < kSteps; ++i) ashford.step();
            men = TLUnitManager::getInstance()->getUnitCount();
            resident.push_back(residentMb());
            malloc_trim(0);
            trimmed.push_back(residentMb());
            inUse.push_back(double(mallinfo2().uordblks) / (1024.0 * 1024.0));
        }
    }
    if (resident.size() < size_t(kLoads)) return;
    state.SetLabel("Ashford's battle, " + std::to_string(men) + " men, " + std::to_string(kLoads) + " loads");
    state.counters["project_mb"] = resident[kLoads - 1];
    state.counters["reference_mb"] = resident[0];
    state.counters["ratio"] = resident[0] > 0 ? resident[kLoads - 1] / resident[0] : 0.0;
    state.counters["second_mb"] = resident[1];
    state.counters["trimmed_gap_mb"] = trimmed[kLoads - 1] - trimmed[0];
    state.counters["in_use_gap_mb"] = inUse[kLoads - 1] - inUse[0];
}
BENCHMARK(BM_AshfordTenthLoadMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
