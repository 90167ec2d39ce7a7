/** @file LevelBench.cpp Loading, saving and stepping a battle on the battle map's landscape with a full load of objects. */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BattleMap.h"
#include "BenchShell.h"
#include "PlainFloor.h"
#include "SideBySide.h"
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
#include "map/houses/House.h"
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

/// The map's own files in the scratch root, whose bytes the plain references read and write.
std::vector<std::string> mapFiles(const std::string& name)
{
    std::vector<std::string> files;
    for (const char* ext : {".mpa", ".xml", ".units"}) {
        const std::string path = world().root + "/maps/" + name + ext;
        if (std::filesystem::exists(path)) files.push_back(path);
    }
    return files;
}

/// Every one of the files read whole, their bytes one after the other: the floor of a load.
void readAll(const std::vector<std::string>& files, std::vector<char>& bytes)
{
    std::vector<char> one;
    bytes.clear();
    for (const std::string& f : files) {
        bench::readWhole(f, one);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
}

void BM_LoadCrowdedMapToItsFirstFrame(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    const std::vector<std::string> files = mapFiles("crowded");
    std::vector<char> bytes;
    std::unique_ptr<CTacticLevel> level;
    bool failed = false;
    bench::sideBySide(
        state,
        [&] {
            level = loadedLevel();
            if (!level) {
                failed = true;
                return;
            }
            level->update(1.0f / 30);
            level->frameUpdate(1.0f / 30);
            level->updateGUI(1.0f / 30);
        },
        [&] { readAll(files, bytes); }, 1.0,
        [&] {
            if (!level) return;
            state.counters["houses"] = level->getParts().houses->houseCount();
            state.counters["trees"] = double(level->getParts().trees->treeCount());
            state.counters["squads"] = level->getParts().units->squadCount(-1);
            std::vector<Vector3> units;
            level->getParts().units->unitPositions(-1, false, units);
            state.counters["units"] = double(units.size());
            level.reset();
        });
    level.reset();
    if (failed) return state.SkipWithError("the map did not load");
    state.SetLabel("a map on Ashford's ground with 200 houses, 5,000 trees, 30 squads, against reading its files whole");
}
BENCHMARK(BM_LoadCrowdedMapToItsFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveCrowdedMap(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    std::unique_ptr<CTacticLevel> level = loadedLevel();
    if (!level) return state.SkipWithError("the map did not load");
    bool failed = false;
    std::vector<char> bytes;
    readAll(mapFiles("crowded"), bytes);
    const std::string plain = world().root + "/plain.bytes";
    bench::sideBySide(
        state, [&] { failed = failed || !level->save("saved.mpa", nullptr); }, [&] { bench::writeWhole(plain, bytes); });
    if (failed) return state.SkipWithError("the save failed");
    state.SetLabel("the crowded map saved, against writing its files' bytes in one with stdio");
}
BENCHMARK(BM_SaveCrowdedMap)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SaveCrowdedGame(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    std::unique_ptr<CTacticLevel> level = loadedLevel();
    if (!level) return state.SkipWithError("the map did not load");
    const std::string path = world().root + "/game.sav";
    if (!level->saveGame(path, nullptr)) return state.SkipWithError("the save failed");
    std::vector<char> bytes;
    bench::readWhole(path, bytes);
    const std::string plain = world().root + "/plain.sav";
    bool failed = false;
    bench::sideBySide(
        state, [&] { failed = failed || !level->saveGame(path, nullptr); }, [&] { bench::writeWhole(plain, bytes); });
    if (failed) return state.SkipWithError("the save failed");
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    state.SetLabel("the crowded map's game saved, against writing the save's bytes with stdio");
}
BENCHMARK(BM_SaveCrowdedGame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadCrowdedGame(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    std::unique_ptr<CTacticLevel> level = loadedLevel();
    if (!level) return state.SkipWithError("the map did not load");
    const std::string path = world().root + "/game.sav";
    if (!level->saveGame(path, nullptr)) return state.SkipWithError("the save failed");
    std::vector<char> bytes;
    bool failed = false;
    bench::sideBySide(
        state, [&] { failed = failed || !level->loadGame(path, nullptr); }, [&] { bench::readWhole(path, bytes); });
    if (failed) return state.SkipWithError("the load failed");
    state.SetLabel("the crowded map's game loaded, against reading the save's bytes whole");
}
BENCHMARK(BM_LoadCrowdedGame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StepAndFrameOfTheCrowdedLevel(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    std::unique_ptr<CTacticLevel> level = loadedLevel();
    if (!level) return state.SkipWithError("the map did not load");
    bench::PlainFight plain;
    if (TLUnitManager* units = TLUnitManager::getInstance())
        for (int i = 0; i < units->getUnitCount(); ++i)
            plain.add(units->getUnit(i)->getPosition().x, units->getUnit(i)->getPosition().z, units->getUnit(i)->getPlayerId());
    bench::sideBySide(
        state,
        [&] {
            level->update(1.0f / 30);
            level->frameUpdate(1.0f / 30);
            level->updateGUI(1.0f / 30);
        },
        [&] { plain.step(1.0f / 30.0f); });
    state.SetLabel("the crowded map's step and frame, " + std::to_string(plain.men.size()) +
                   " men, against the textbook step: every enemy tested, walk or fire");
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
    // The reference: the textbook pick, the same ray against a sphere round every unit and every house.
    std::vector<Vector3> spheres;
    if (TLUnitManager* units = TLUnitManager::getInstance())
        for (int i = 0; i < units->getUnitCount(); ++i) spheres.push_back(units->getUnit(i)->getPosition());
    const size_t unitCount = spheres.size();
    for (CHouse* h : houses->getHouses()) spheres.push_back(h->getPosition());
    Vector3 dir = target - eye;
    dir.normalize();
    bench::sideBySide(
        state,
        [&] {
            Physics::RayCastHit hit;
            grounded = physics->rayCast(eye, eye + (target - eye) * 1.5f, Physics::kGroundMask, &hit, nullptr) != nullptr;
            benchmark::DoNotOptimize(houses->findHouse(hit.point, 50.0f, Vector3(0, 0, 0)));
            orders->updateCursor();
        },
        [&] {
            float best = 1e30f;
            size_t found = spheres.size();
            for (size_t i = 0; i < spheres.size(); ++i) {
                const Vector3 to = spheres[i] - eye;
                const float along = to.x * dir.x + to.y * dir.y + to.z * dir.z;
                const float reach = i < unitCount ? 25.0f : 50.0f;
                if (along > 0 && to.x * to.x + to.y * to.y + to.z * to.z - along * along < reach * reach && along < best)
                    best = along, found = i;
            }
            benchmark::DoNotOptimize(found);
        });
    state.counters["ground"] = grounded ? 1 : 0;
    state.SetLabel(std::to_string(unitCount) + " men among " + std::to_string(spheres.size() - unitCount) +
                   " houses, a cursor move, against the ray on a sphere round each");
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
    // The reference: every unit's place tested against the camera's frustum, the seen ones listed.
    std::vector<Vector3> at;
    if (TLUnitManager* units = TLUnitManager::getInstance())
        for (int i = 0; i < units->getUnitCount(); ++i) at.push_back(units->getUnit(i)->getPosition());
    std::vector<const Vector3*> seen;
    const Frustum& frustum = level->getSceneManager()->getCamera()->getFrustum();
    bench::sideBySide(
        state, [&] { selection->selectInRect(Vector3(0, 0, 0), corner, true, -1); },
        [&] {
            seen.clear();
            for (const Vector3& p : at)
                if (frustum.isSphereVisible(p, 2.0f)) seen.push_back(&p);
            benchmark::DoNotOptimize(seen.data());
        });
    state.counters["selected"] = double(selection->getSelected().size());
    state.SetLabel(std::to_string(at.size()) + " men over the whole screen, a frame, against each tested with the frustum");
}
BENCHMARK(BM_FrameSelectionOverThousandUnits)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
