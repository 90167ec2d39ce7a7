/** @file EditorBench.cpp The map editor: a selection frame over a wooded map with its villages, one editor frame and one save of the first map, and a heights stroke on the largest map. */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>
#include <string>

#include "BattleMap.h"
#include "PlainFloor.h"
#include "SideBySide.h"
#include "app/GameParams.h"
#include "app/input/InputEvents.h"
#include "core/attr/AttrXml.h"
#include "core/config/CVar.h"
#include "editor/level/CEditor.h"
#include "editor/panels/ToolPanels.h"
#include "editor/tools/ObjectCtrls.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "frontend/FrontEndCVars.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "platform/gfx/Device.h"
#include "render/device/RenderDevice.h"
#include "render/model/MeshContainer.h"
#include "tacticlevel/BenchShell.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/ManagedParts.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/map/MapDataFile.h"
#include "units/factory/TacticalRegistrations.h"
#include "world/Landscape.h"

namespace {

/// The editor's shell: the editor's level type, no mission running.
struct EditorShell : levelbench::BenchShell {
    int levelType() const override { return 3; }
    bool gameplayActive() const override { return false; }
};

/**
 * A scratch game root with the game's data and "wooded", a map of the first map's landscape with
 * 5,000 trees and 500 houses, and a small device whose viewport the selection frames are measured in.
 */
struct World {
    EditorShell shell;
    levelbench::GameRoot game{"tarnvale-editorbench", shell};
    std::unique_ptr<gfx::Window> window;
    gfx::Ref<gfx::Direct3D> d3d;
    gfx::Ref<gfx::Device> device;
    bool ready = false;
    std::string why = "the scratch folder could not be made";

    World()
    {
        if (!game.made) return;
        InstallManagedLevelParts();
        {
            CLandscape land(nullptr);
            why = "the first map's landscape could not be read";
            if (!levelbench::GameRoot::readFirstMapLandscape(land)) return;
            BattleMapPlan plan;
            plan.name = "wooded";
            plan.houses = 500;
            plan.houseGap = 90.0f;
            plan.trees = 5000;
            why = "the map could not be written";
            if (!WriteBattleMap(land, plan, game.root + "/maps/")) return;
        }
        VFS::ArchiveFS::ScanDirectory(*game.files, "maps", ".svn");
        // A device for the viewport: frames are pixel rectangles.
        why = "no OpenGL device";
        window = gfx::Window::create("editor bench", 1024, 768, false);
        d3d.reset(gfx::Direct3D::create());
        if (!window || !d3d) return;
        gfx::D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 1024;
        pp.BackBufferHeight = 768;
        pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
        pp.BackBufferCount = 1;
        pp.Windowed = true;
        pp.EnableAutoDepthStencil = true;
        pp.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
        if (gfx::FAILED(d3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, window.get(), gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, device.out())))
            return;
        rend::g_device = device.get();
        ready = true;
    }
    ~World() { rend::g_device = nullptr; }
};

World& world()
{
    static World w;
    return w;
}

std::unique_ptr<CEditor> openEditor(const std::string& map)
{
    auto editor = std::make_unique<CEditor>("Editor");
    if (!editor->loadMap(map)) return nullptr;
    editor->afterLoad();
    editor->activate();
    return editor;
}

void BM_SelectionFrameAmongFiveThousandTreesAndFiveHundredHouses(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    std::unique_ptr<CEditor> editor = openEditor("wooded");
    if (!editor) return state.SkipWithError("the map did not load");
    // The whole map in view, as a map maker looks over a wood before a frame; the frame is the whole view.
    CLandscape& land = *editor->getLandscape();
    const Vector3 middle(land.cellColumns() * land.tileSize() / 2, 0, -land.cellRows() * land.tileSize() / 2);
    const float side = land.cellColumns() * land.tileSize();
    // The far plane of the whole-map view, the eye high enough to see the play area.
    editor->getCamera()->showWholeMap(land.cellColumns(), land.cellRows(), land.tileSize(), land.tileSize());
    editor->getCamera()->lookFrom(middle + Vector3(5, side * 0.9f, 0), middle, Vector3(0, 1, 0), false);
    editor->update(1.0f / 30);
    editor->frameUpdate(1.0f / 30);
    input_events::MouseEvent event;
    size_t trees = 0, houses = 0;
    // The reference: every tree's and house's place tested against the framed ground's rectangle, the framed ones listed.
    std::vector<Vector3> at;
    CTreeContainer::getInstance()->forEachTree([&](const CTacticTree& t) { at.push_back(t.getPosition()); }, -1);
    for (CHouse* h : CHouseManager::getInstance()->getHouses()) at.push_back(h->getPosition());
    std::vector<const Vector3*> framed;
    const Vector3 low = middle - Vector3(2000, 0, 2000), high = middle;
    bench::sideBySide(
        state,
        [&] {
            event.position = Vector3(0, 0, 0);
            editor->setCursorPoint(middle - Vector3(2000, 0, 0));
            editor->selectAtPoint(event, true);
            event.position = Vector3(1024, 768, 0);
            editor->setCursorPoint(middle);
            editor->selectInRect(event, true, true);
            trees = editor->getSelectedTrees().getTrees().size();
            houses = CHouseManager::getInstance()->getSelection().size();
        },
        [&] {
            framed.clear();
            for (const Vector3& p : at)
                if (p.x >= low.x && p.x <= high.x && p.z >= low.z && p.z <= high.z) framed.push_back(&p);
            benchmark::DoNotOptimize(framed.data());
        });
    state.SetLabel("a made map of 5,000 trees and 500 houses framed whole, against each one's place tested with a rectangle");
    state.counters["trees"] = double(CTreeContainer::getInstance()->getTreeCount(-1));
    state.counters["houses"] = double(CHouseManager::getInstance()->getHouses().size());
    state.counters["trees_framed"] = double(trees);
    state.counters["houses_framed"] = double(houses);
}
BENCHMARK(BM_SelectionFrameAmongFiveThousandTreesAndFiveHundredHouses)->Unit(benchmark::kMillisecond);

void BM_EditorFrameOnTheFirstMap(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    std::unique_ptr<CEditor> editor = openEditor("Ashford");
    if (!editor) return state.SkipWithError("the map did not load");
    // Past the battle's set-up, the way the map maker works on the map.
    for (int i = 0; i < 30; ++i) editor->update(1.0f / 30);
    // The reference: the least a frame of the map does, its ground's chunks, houses and trees tested against
    // the camera's frustum and the seen ones' rows written.
    std::vector<Vector3> at;
    const CLandscape& land = *editor->getLandscape();
    for (const LandChunk& c : land.chunks())
        if (!c.vertices.empty()) {
            const LandVertex& v = c.vertices[c.vertices.size() / 2];
            at.emplace_back(float(v.column) * land.tileSize(), v.y, -float(v.row) * land.tileSize());
        }
    for (CHouse* h : CHouseManager::getInstance()->getHouses()) at.push_back(h->getPosition());
    CTreeContainer::getInstance()->forEachTree([&](const CTacticTree& t) { at.push_back(t.getPosition()); }, -1);
    std::vector<float> rows;
    bench::sideBySide(
        state,
        [&] {
            editor->update(1.0f / 30);
            editor->frameUpdate(1.0f / 30);
        },
        [&] { bench::visibleRows(editor->getCamera()->getFrustum(), at, 10.0f, rows); });
    state.SetLabel("Ashford in the map maker, a step and a frame, against its " + std::to_string(at.size()) +
                   " chunks, houses and trees tested with the frustum");
}
BENCHMARK(BM_EditorFrameOnTheFirstMap)->Unit(benchmark::kMicrosecond);

void BM_HeightsStrokeOfRadiusSixteenOnA512Map(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    // The first brush level 15 tiles and a bit: the stroke's circle has a radius of 16 cells.
    const CVar* tileSize = CVar_Find("w_tileSize");
    const int tile = tileSize && tileSize->getInt() > 0 ? tileSize->getInt() : 2;
    frontendvars::ed_brushSizes->setString(std::to_string(15 * tile + 1));
    auto editor = std::make_unique<CEditor>("Editor");
    // The largest new map: 448 tiles of play area in a grid of 512 x 512 cells.
    if (!editor->createNewMap(CEditor::kMaxMapSide, CEditor::kMaxMapSide, "large.mpa", CEditor::kDefaultTextureSet))
        return state.SkipWithError("the map could not be made");
    editor->afterLoad();
    editor->openHeightsPanel();
    editor->getGizmo()->setBrushLevel(1);
    CLandscape& land = *editor->getLandscape();
    const float cell = land.tileSize();
    const int radius = int(float(editor->getBrush()->getSize()) / cell) + 1;
    const Vector3 middle(land.cellColumns() * cell / 2 + cell / 2, 100, -(land.cellRows() * cell / 2 + cell / 2));
    editor->setCursorPoint(middle);
    editor->getBrush()->updateIfVisible();
    editor->leftHeld = true;
    input_events::MouseEvent event;
    event.id = input_events::MOUSE_DRAGGED;
    uint16_t height = 120;
    // The reference: the textbook stroke, every cell of the circle set to the height in a plain grid.
    const int side = land.cellColumns() + 1;
    std::vector<uint16_t> plain(size_t(side) * side, 100);
    uint16_t plainHeight = 120;
    bench::sideBySide(
        state,
        [&] {
            // Each stroke sets another height, so every one changes the ground and rebuilds its chunks.
            height = height == 120 ? 140 : 120;
            editor->getBrush()->setToolValue(height, 2);
            editor->applyLandStroke(event);
        },
        [&] {
            plainHeight = plainHeight == 120 ? 140 : 120;
            for (int r = -radius; r <= radius; ++r)
                for (int c = -radius; c <= radius; ++c)
                    if (r * r + c * c <= radius * radius) plain[size_t(side / 2 + r) * side + size_t(side / 2 + c)] = plainHeight;
            benchmark::DoNotOptimize(plain.data());
        });
    state.SetLabel("a stroke of radius " + std::to_string(radius) + " on a new 512 x 512 map, against setting the circle's cells in a plain grid");
    editor->leftHeld = false;
    state.counters["radius_cells"] = double(radius);
    state.counters["grid_cells"] = double(land.cellColumns());
    frontendvars::ed_brushSizes->setString("");
}
BENCHMARK(BM_HeightsStrokeOfRadiusSixteenOnA512Map)->Unit(benchmark::kMillisecond);

void BM_SavingTheFirstMap(benchmark::State& state)
{
    if (!world().ready) return state.SkipWithError(world().why.c_str());
    std::unique_ptr<CEditor> editor = openEditor("Ashford");
    if (!editor) return state.SkipWithError("the map did not load");
    // The map maker writes the copy's mission script beside the shipped ones, in the linked data folder:
    // it goes again afterwards unless it was there before.
    const std::string mission = world().game.root + "/data/Missions/AshfordCopy.lua";
    const bool missionWasThere = std::filesystem::exists(mission);
    bool saved = editor->saveMap("AshfordCopy");
    std::vector<char> bytes;
    std::error_code none;
    for (const auto& entry : std::filesystem::directory_iterator(world().game.root + "/maps", none))
        if (entry.path().stem() == "AshfordCopy") {
            std::vector<char> one;
            bench::readWhole(entry.path().string(), one);
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
    const std::string plain = world().game.root + "/plain.bytes";
    bench::sideBySide(state, [&] { saved = editor->saveMap("AshfordCopy") && saved; }, [&] { bench::writeWhole(plain, bytes); });
    if (!missionWasThere) std::filesystem::remove(mission, none);
    if (!saved) state.SkipWithError("a save failed");
    state.SetLabel("Ashford saved from the map maker, against writing its files' bytes in one with stdio");
    std::error_code ec;
    state.counters["mpa_bytes"] = double(std::filesystem::file_size(world().game.root + "/maps/AshfordCopy.mpa", ec));
}
BENCHMARK(BM_SavingTheFirstMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
