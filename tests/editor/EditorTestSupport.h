/** @file EditorTestSupport.h The editor on a small new map or a map of the game, headless, over the game's own data. */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/input/InputEvents.h"
#include "app/ui/InterfaceStartup.h"
#include "editor/level/CEditor.h"
#include "editor/panels/ToolPanels.h"
#include "editor/tools/ObjectCtrls.h"
#include "gui/GuiStartup.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "map/trees/TreeTypes.h"
#include "platform/keycodes.h"
#include "engine/vfs/VFSManager.h"
#include "support/LogCapture.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/AshfordBattle.h"
#include "units/nations/CNationsManager.h"
#include "world/LandGrid.h"
#include "world/Landscape.h"

namespace edtest {

/** The game's interface scripts read through the file system, with no device (nothing is drawn). */
struct EditorInterface {
    VFS::VFSManager files;
    EditorInterface()
    {
        const std::string data = std::string(TARNVALE_SOURCE_DIR) + "/data/";
        for (const char* folder : {"Interface/Materials", "Interface/Fonts", "Interface/Overlays"}) files.mount("filesystem", data + folder);
        appui::InterfaceSettings settings;
        appui::InitInterface(settings);
    }
    ~EditorInterface()
    {
        appui::ShutdownInterface();
        gui_elements::uninitialize();
    }
};

/**
 * The game's data folder as the test's game root sees it: every entry a link to the checkout's,
 * but the missions' folder a folder of the test's own (its files linked), so that the scripts
 * and camera flights the editor writes there stay in the test's folder.
 */
inline void linkDataFolderWithOwnMissions()
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(TARNVALE_SOURCE_DIR) / "data";
    std::error_code error;
    fs::create_directory("data", error);
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        const fs::path target = fs::path("data") / entry.path().filename();
        if (entry.path().filename() != "Missions") {
            fs::create_directory_symlink(entry.path(), target, error);
            continue;
        }
        fs::create_directory(target, error);
        for (const fs::directory_entry& file : fs::directory_iterator(entry.path()))
            fs::create_symlink(file.path(), target / file.path().filename(), error);
    }
}

/** A chooser whose answers the test gives before the question comes. */
struct ScriptedChooser : EditorFileChooser {
    std::vector<std::optional<std::string>> answers;
    std::vector<std::string> asked;
    void ask(const std::string& filter, Answer answer) override
    {
        asked.push_back(filter);
        std::optional<std::string> given;
        if (!answers.empty()) {
            given = answers.front();
            answers.erase(answers.begin());
        }
        answer(given);
    }
};

/**
 * The editor as the game makes it, on the game's data (read from the test's own folder): with no
 * map name a new flat map of `tiles` tiles, else that map of data/TacticMaps. The shell records
 * what the editor shows; the file chooser is scripted.
 */
struct EditorWorld {
    leveltest::Scratch dir;
    std::filesystem::path previousFolder = std::filesystem::current_path();
    battletest::BattleShell shell;
    battletest::MakersScope makers;
    leveltest::GameTileSizeScope tiles;
    leveltest::VariableScope crows{tlvars::tl_crowsCount, "0"};
    leveltest::VariableScope mapsFolder{tlvars::g_pathToMaps, "maps\\"};
    std::unique_ptr<GameTimerManager> timers = std::make_unique<GameTimerManager>();
    std::unique_ptr<CommonCmdQueueManager> queues = std::make_unique<CommonCmdQueueManager>();
    std::unique_ptr<ScriptMgr::ScriptManager> scripts = std::make_unique<ScriptMgr::ScriptManager>();
    std::unique_ptr<MeshContainer> meshes = std::make_unique<MeshContainer>();
    std::unique_ptr<GunsManager> guns;
    std::unique_ptr<CNationsManager> nations;
    std::vector<std::unique_ptr<ScriptFuncBase>> functions;
    std::unique_ptr<VFS::VFSManager> vfs;
    std::unique_ptr<CEditor> editor;
    ScriptedChooser* chooser = nullptr;

    int tilesOfNewMap;

    explicit EditorWorld(const char* mapName = nullptr, int newMapTiles = 64) : tilesOfNewMap(newMapTiles)
    {
        std::filesystem::current_path(dir.path);
        linkDataFolderWithOwnMissions();
        std::filesystem::create_directory("maps");
        RegisterTacticalObjects();
        installTacticCamera();
        InstallManagedLevelParts();
        InstallLevelAreas();
        leveltest::writeText(dir / "probe.xml",
                             "<root><object name=\"probe\"><string name=\"Mesh\" value=\"Data\\Objects\\TestModels\\box.bin\" />"
                             "</object></root>");
        const std::string params = ashfordtest::gameParamsWithBareRiflemen("probe.xml");
        leveltest::writeText(dir / "GameParams.xml", params);
        LoadGameParams(dir / "GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        shell.params = Attr::parseXmlText(params.c_str()).getObjectAttribute("GameParams", false);
        if (!shell.params) shell.params = Attr::parseXmlText(params.c_str());
        shell.type = 3;
        shell.gameplay = false;
        guns = std::make_unique<GunsManager>(GetGameParams());
        nations = std::make_unique<CNationsManager>(shell.params.getObjectAttribute("Nations", false), shell.params.getObjectAttribute("Units", false));
        functions = ScriptMgr::createScriptFunctions();
        vfs = std::make_unique<VFS::VFSManager>();
        vfs->mount("filesystem", dir.path);
        VFS::ArchiveFS::ScanDirectory(*vfs, "data", ".svn");
        leveltest::readResourcesThroughFiles();
        editor = std::make_unique<CEditor>("Editor");
        auto scripted = std::make_unique<ScriptedChooser>();
        chooser = scripted.get();
        editor->setFileChooser(std::move(scripted));
        if (mapName) {
            EXPECT_TRUE(editor->loadMap(mapName));
        } else {
            EXPECT_TRUE(editor->createNewMap(newMapTiles, newMapTiles, "Test.mpa", CEditor::kDefaultTextureSet));
        }
        editor->afterLoad();
    }
    ~EditorWorld()
    {
        editor.reset();
        Attr::setResourceReader(nullptr);
        guns.reset();
        nations.reset();
        functions.clear();
        vfs.reset();
        meshes.reset();
        UnloadGameParams();
        std::filesystem::current_path(previousFolder);
    }

    CLandscape& land() const { return *editor->getLandscape(); }
    /// The path map of the map (null without one).
    CTacticPassabilityMap* passability() const
    {
        return editor->getParts().path ? editor->getParts().path->passability() : nullptr;
    }
    /// A fresh flat map of the first size in place of the one edited.
    void renewMap()
    {
        ASSERT_TRUE(editor->createNewMap(tilesOfNewMap, tilesOfNewMap, "Test.mpa", CEditor::kDefaultTextureSet));
    }
    /// The world point at the middle of tile (x, z), on the ground.
    Vector3 tileCentre(int x, int z) const
    {
        const float t = land().tileSize();
        Vector3 p(x * t + t / 2, 0, -(z * t + t / 2));
        p.y = land().GetHeight(p);
        return p;
    }
    /// The first tree type and misc type of the game.
    int treeType() const { return CTreeManager::getInstance()->types().begin()->first; }
    /// The first tree type of a kind (0 trees, 1 bushes, 2 grass), −1 when there is none.
    int treeTypeOfKind(int kind) const
    {
        for (const auto& [id, type] : CTreeManager::getInstance()->types())
            if (type->kind == kind) return id;
        return -1;
    }
    int miscType() const { return MiscsManager::getInstance()->types().begin()->first; }
    std::string houseType() const
    {
        std::vector<std::string> names;
        CHouseManager::getInstance()->getTypeNames(names);
        for (const std::string& n : names)
            if (n != "__default__") return n;
        return std::string();
    }

    /// A mouse event of the kind and button at the point (the cursor moved there first and a frame let the brush follow).
    void mouse(int id, int button, const Vector3& at, int modifiers = 0)
    {
        editor->setCursorPoint(at);
        editor->getBrush()->updateIfVisible();
        input_events::MouseEvent event;
        event.id = id;
        event.button = button;
        event.modifiers = modifiers;
        editor->onMouseClick(event);
    }
    /// A press and a release of the button at the point.
    void click(int button, const Vector3& at, int modifiers = 0)
    {
        mouse(input_events::MOUSE_PRESSED, button, at, modifiers);
        mouse(input_events::MOUSE_RELEASED, button, at, modifiers);
    }
    /// A squad of the "Units" row for the player's slot placed at the tile's centre through the units panel (opened when closed).
    void placeSquad(int player, const std::string& unit, int x, int z)
    {
        if (!editor->getPanels().units) editor->openUnitsPanel();
        CEditorUnitsListener& units = *editor->getPanels().units;
        units.choosePlayer(player);
        const auto at = std::find(units.getUnits().begin(), units.getUnits().end(), unit);
        ASSERT_NE(at, units.getUnits().end()) << unit;
        units.chooseUnit(int(at - units.getUnits().begin()));
        click(0, tileCentre(x, z));
    }
    /// A key typed (the stroke that comes when the key goes up) with the modifiers; whether it was consumed.
    bool key(int code, int modifiers = 0)
    {
        input_events::KeyEvent event;
        event.id = input_events::KEY_TYPED;
        event.keyCode = code;
        event.modifiers = modifiers;
        editor->onKey(event);
        return event.consumed;
    }
};

/// The ground of a landscape as the strokes change it: every grid height, every cell's layers and corner colours, the path tiles laid by hand.
struct Ground {
    std::vector<float> heights;
    std::vector<std::array<LandLayer, LandCell::kLayers>> layers;
    std::vector<std::array<uint32_t, 4>> colours;
    AI::Path::UserPathTileSet tiles;

    static Ground of(const EditorWorld& world);
};

inline Ground Ground::of(const EditorWorld& world)
{
    Ground g;
    const CLandscape& land = world.land();
    const LandHeightGrid& grid = land.heights();
    for (int r = 0; r < grid.height(); ++r)
        for (int c = 0; c < grid.width(); ++c) g.heights.push_back(grid.pos(c, r).y);
    for (const LandCell& cell : land.cells()->cells()) {
        g.layers.push_back(cell.layers);
        g.colours.push_back(cell.colours);
    }
    if (CTacticPassabilityMap* passability = world.passability()) g.tiles = passability->getUserTiles();
    return g;
}

/// The number of grid heights, cell layers and corner colours that differ (each counted once), and the user tiles' difference.
inline int differences(const Ground& a, const Ground& b, std::string& first)
{
    int n = 0;
    auto note = [&](const std::string& what) {
        if (first.empty()) first = what;
        ++n;
    };
    if (a.heights.size() != b.heights.size() || a.layers.size() != b.layers.size()) {
        note("the grids differ in size");
        return n;
    }
    for (size_t i = 0; i < a.heights.size(); ++i)
        if (std::fabs(a.heights[i] - b.heights[i]) > 1e-4f) note("height " + std::to_string(i));
    for (size_t i = 0; i < a.layers.size(); ++i) {
        for (int l = 0; l < LandCell::kLayers; ++l) {
            const LandLayer& x = a.layers[i][size_t(l)];
            const LandLayer& y = b.layers[i][size_t(l)];
            bool same = x.tile == y.tile || (x.sum() <= 0 && y.sum() <= 0);
            for (int k = 0; k < 4; ++k) same = same && std::fabs(x.weights[size_t(k)] - y.weights[size_t(k)]) < 1e-5f;
            if (!same) {
                note("cell " + std::to_string(i) + " layer " + std::to_string(l));
                break;
            }
        }
        if (a.colours[i] != b.colours[i]) note("cell " + std::to_string(i) + " colours");
    }
    if (a.tiles != b.tiles) note("the user path tiles (" + std::to_string(a.tiles.size()) + " against " + std::to_string(b.tiles.size()) + ")");
    return n;
}

constexpr int kShift = input_events::MOD_SHIFT, kCtrl = input_events::MOD_CTRL, kAlt = input_events::MOD_ALT;

}  // namespace edtest
