/** @file EditorTestSupport.h The editor on a small new map or a map of the game, headless, over the game's own data. */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/input/InputEvents.h"
#include "editor/level/CEditor.h"
#include "editor/tools/ObjectCtrls.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "map/trees/TreeTypes.h"
#include "platform/keycodes.h"
#include "support/LogCapture.h"
#include "tacticlevel/AshfordBattle.h"
#include "world/Landscape.h"

namespace edtest {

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
    std::vector<std::unique_ptr<ScriptFuncBase>> functions;
    std::unique_ptr<VFS::VFSManager> vfs;
    std::unique_ptr<CEditor> editor;
    ScriptedChooser* chooser = nullptr;

    explicit EditorWorld(const char* mapName = nullptr, int newMapTiles = 64)
    {
        std::filesystem::current_path(dir.path);
        worldtest::linkDataFolder();
        std::filesystem::create_directory("maps");
        RegisterTacticalObjects();
        installTacticCamera();
        InstallManagedLevelParts();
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
        functions = ScriptMgr::createScriptFunctions();
        vfs = std::make_unique<VFS::VFSManager>();
        vfs->mount("filesystem", dir.path);
        VFS::ArchiveFS::ScanDirectory(*vfs, "data", ".svn");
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
        guns.reset();
        functions.clear();
        vfs.reset();
        meshes.reset();
        UnloadGameParams();
        std::filesystem::current_path(previousFolder);
    }

    CLandscape& land() const { return *editor->getLandscape(); }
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

constexpr int kShift = input_events::MOD_SHIFT, kCtrl = input_events::MOD_CTRL, kAlt = input_events::MOD_ALT;

}  // namespace edtest
