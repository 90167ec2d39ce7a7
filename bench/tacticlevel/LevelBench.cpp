/** @file LevelBench.cpp Loading, saving and stepping a battle on the battle map's landscape with a full load of objects. */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BattleMap.h"
#include "BenchShell.h"
#include "app/GameParams.h"
#include "core/attr/AttrXml.h"
#include "core/config/CVar.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/ObjectFactory.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "render/model/MeshContainer.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/ManagedParts.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/map/MapDataFile.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "tacticlevel/orders/TLLevelOrders.h"
#include "render/scene/SceneManager.h"
#include "units/manager/TLUnitManager.h"
#include "units/core/UnitFlags.h"
#include "map/houses/HouseManager.h"
#include "physics/game/PhysicManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/core/TLBaseUnit.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/graphics/TLSkinnedUnit.h"
#include "world/Landscape.h"

namespace {

/**
 * A scratch game root holding the game's data (linked) and the benchmark's map, which the file
 * system finds by its base name, with the game's parameters and the level's parts over the unit,
 * house, tree, misc object, road and path map managers. Made once for the process.
 */
struct World {
    levelbench::BenchShell shell;
    levelbench::GameRoot game{"tarnvale-levelbench", shell};
    const std::string& root = game.root;
    bool ready = false;
    std::string why = "the scratch folder could not be made";

    World()
    {
        if (!game.made) return;
        // Until the soldiers' own class is built, the rifle squads' "soldier" rows make skinned units.
        if (ObjectFactory<TLBaseUnit>::getRegistry().count("soldier") == 0)
            ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<TLSkinnedUnit>, "soldier");
        InstallManagedLevelParts();
        {
            CLandscape land(nullptr);
            why = "the battle map's landscape could not be read";
            if (!levelbench::GameRoot::readFirstMapLandscape(land)) return;
            BattleMapPlan plan;
            plan.name = "crowded";
            plan.houses = 200;
            plan.trees = 5000;
            plan.miscs = 100;
            plan.squadsPerSide = 15;
            plan.unitsPerSquad = 10;
            why = "the map could not be written";
            if (!WriteBattleMap(land, plan, root + "/maps/")) return;
            // The selection's and the cursor's map: 1,000 soldiers among 500 houses.
            BattleMapPlan thronged = plan;
            thronged.name = "thronged";
            thronged.houses = 500;
            thronged.houseGap = 90.0f;
            thronged.trees = 2000;
            thronged.squadsPerSide = 63;  // of the rifle squads' eight men
            thronged.unitsPerSquad = 8;
            if (!WriteBattleMap(land, thronged, root + "/maps/")) return;
        }
        VFS::ArchiveFS::ScanDirectory(*game.files, "maps", ".svn");
        ready = true;
    }
};

World& world()
{
    static World w;
    return w;
}

std::unique_ptr<CTacticLevel> loadedLevel(const std::string& map = "crowded.mpa")
{
    auto level = std::make_unique<CTacticLevel>(map);
    if (!level->loadMap(map)) return nullptr;
    level->afterLoad();
    level->activate();
    return level;
}

void BM_LoadCrowdedMapToItsFirstFrame(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    for (auto _ : state) {
        std::unique_ptr<CTacticLevel> level = loadedLevel();
        if (!level) return state.SkipWithError("the map did not load");
        level->update(1.0f / 30);
        level->frameUpdate(1.0f / 30);
        level->updateGUI(1.0f / 30);
        state.PauseTiming();
        state.counters["houses"] = level->getParts().houses->houseCount();
        state.counters["trees"] = double(level->getParts().trees->treeCount());
        state.counters["squads"] = level->getParts().units->squadCount(-1);
        std::vector<Vector3> units;
        level->getParts().units->unitPositions(-1, false, units);
        state.counters["units"] = double(units.size());
        level.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadCrowdedMapToItsFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveCrowdedMap(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    std::unique_ptr<CTacticLevel> level = loadedLevel();
    if (!level) return state.SkipWithError("the map did not load");
    for (auto _ : state)
        if (!level->save("saved.mpa", nullptr)) return state.SkipWithError("the save failed");
}
BENCHMARK(BM_SaveCrowdedMap)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SaveCrowdedGame(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    std::unique_ptr<CTacticLevel> level = loadedLevel();
    if (!level) return state.SkipWithError("the map did not load");
    const std::string path = world().root + "/game.sav";
    for (auto _ : state)
        if (!level->saveGame(path, nullptr)) return state.SkipWithError("the save failed");
    state.counters["bytes"] = double(std::filesystem::file_size(path));
}
BENCHMARK(BM_SaveCrowdedGame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadCrowdedGame(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    std::unique_ptr<CTacticLevel> level = loadedLevel();
    if (!level) return state.SkipWithError("the map did not load");
    const std::string path = world().root + "/game.sav";
    if (!level->saveGame(path, nullptr)) return state.SkipWithError("the save failed");
    for (auto _ : state)
        if (!level->loadGame(path, nullptr)) return state.SkipWithError("the load failed");
}
BENCHMARK(BM_LoadCrowdedGame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StepAndFrameOfTheCrowdedLevel(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    std::unique_ptr<CTacticLevel> level = loadedLevel();
    if (!level) return state.SkipWithError("the map did not load");
    for (auto _ : state) {
        level->update(1.0f / 30);
        level->frameUpdate(1.0f / 30);
        level->updateGUI(1.0f / 30);
    }
}
BENCHMARK(BM_StepAndFrameOfTheCrowdedLevel)->Unit(benchmark::kMicrosecond);

/**
 * The thronged map loaded, its first step run, the local player's first squad selected and the
 * point under the cursor amid the enemy's first squad; null (with the reason) when any is missing.
 */
std::unique_ptr<CTacticLevel> throngedLevel(benchmark::State& state)
{
    std::unique_ptr<CTacticLevel> level = loadedLevel("thronged.mpa");
    if (!level) {
        state.SkipWithError("the map did not load");
        return nullptr;
    }
    level->update(1.0f / 30);
    level->frameUpdate(1.0f / 30);
    TLLevelOrders* orders = level->getOrders();
    CTLSelect* selection = orders ? orders->localSelection() : nullptr;
    TLUnitManager* units = TLUnitManager::getInstance();
    CSceneManager* scene = level->getSceneManager();
    if (!selection || !units || !scene || !scene->getCamera()) {
        state.SkipWithError("no selection, units or camera");
        return nullptr;
    }
    TLBaseSquad *own = nullptr, *enemy = nullptr;
    for (int i = 0; i < units->getSquadCount(); ++i) {
        TLBaseSquad* squad = units->getSquad(i);
        if (squad->getUnitCount() == 0) continue;
        if (squad->getPlayerId() == level->getMyPlayerId() ? !own : !enemy)
            (squad->getPlayerId() == level->getMyPlayerId() ? own : enemy) = squad;
    }
    if (!own || !enemy) {
        state.SkipWithError("the map has no squads of both sides");
        return nullptr;
    }
    selection->addSquad(own);
    // The enemy is in sight, so the cursor finds him.
    for (int i = 0; i < enemy->getUnitCount(); ++i) enemy->getUnit(i)->setFlag(UF_VISIBLE, true);
    orders->setPickedPoint(enemy->getUnit(0)->getPosition());
    state.counters["units"] = double(units->getUnitCount());
    state.counters["houses"] = level->getParts().houses->houseCount();
    return level;
}

/**
 * What a move of the mouse costs: the ray from the eye to the point under the cursor cast against
 * the ground and the houses (the pick's own ray; without a device there is no viewport to aim it
 * through a pixel), the house within reach of the point, and the cursor's choice of the frame (the
 * unit under the cursor within 25, then 55 units, the hover, the attack target).
 */
void BM_PickUnderTheCursorAmongThousandUnitsAndFiveHundredHouses(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    std::unique_ptr<CTacticLevel> level = throngedLevel(state);
    if (!level) return;
    TLLevelOrders* orders = level->getOrders();
    const Vector3 target = orders->getPickedPoint();
    const Vector3 eye = level->getSceneManager()->getCamera()->getPosition();
    CHouseManager* houses = CHouseManager::getInstance();
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!houses || !physics) return state.SkipWithError("no house or physics manager");
    bool grounded = false;
    for (auto _ : state) {
        Physics::RayCastHit hit;
        grounded = physics->rayCast(eye, eye + (target - eye) * 1.5f, Physics::kGroundMask, &hit, nullptr) != nullptr;
        benchmark::DoNotOptimize(houses->findHouse(hit.point, 50.0f, Vector3(0, 0, 0)));
        orders->updateCursor();
    }
    state.counters["ground"] = grounded ? 1 : 0;
    state.counters["enemy"] = orders->attackTargetUnit != 0 ? 1 : 0;
}
BENCHMARK(BM_PickUnderTheCursorAmongThousandUnitsAndFiveHundredHouses)->Unit(benchmark::kMicrosecond);

/// A frame over the whole screen: every one of 1,000 units tested and projected, the selection replaced.
void BM_FrameSelectionOverThousandUnits(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    std::unique_ptr<CTacticLevel> level = throngedLevel(state);
    if (!level) return;
    CTLSelect* selection = level->getOrders()->localSelection();
    const Vector3 corner(float(world().shell.screenWidth()), float(world().shell.screenHeight()), 0);
    for (auto _ : state) selection->selectInRect(Vector3(0, 0, 0), corner, true, -1);
    state.counters["selected"] = double(selection->getSelected().size());
}
BENCHMARK(BM_FrameSelectionOverThousandUnits)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
