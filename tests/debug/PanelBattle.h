/** @file PanelBattle.h A test battle for the debug panels: a written map of rifle squads loaded headless, the game's interface read from data/, on the offscreen device. */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BattleMap.h"
#include "gui/GuiTestElements.h"
#include "render/RenderTestDevice.h"

#include "app/GameParams.h"
#include "app/ui/InterfaceAll.h"
#include "app/ui/InterfaceStartup.h"
#include "core/attr/AttrXml.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/maths/RandomTable.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/ObjectFactory.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "gui/GuiManager.h"
#include "gui/HotkeysManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/WidgetFactories.h"
#include "physics/game/PhysicManager.h"
#include "platform/Files.h"
#include "render/device/RenderDevice.h"
#include "render/device/Texture.h"
#include "render/model/MeshContainer.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/LevelWarAI.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/level/ManagedParts.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/map/MapDataFile.h"
#include "debug/unitdebugger/UnitDebuggerPart.h"
#include "units/core/TLBaseUnit.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/graphics/TLSkinnedUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"

namespace paneltest {

/** The level's shell: the offscreen device, nothing played or shown. */
struct PanelShell : LevelShell {
    GameMode gameMode() const override { return GameMode::MenuMission; }
    int levelType() const override { return 2; }
    bool gameplayActive() const override { return true; }
    float frameTime() const override { return 1.0f / 30.0f; }
    int screenWidth() const override { return width; }
    int screenHeight() const override { return height; }
    gfx::Device* device() const override { return rend::g_device; }
    gfx::EffectDevice* effectDevice() const override { return nullptr; }
    void publishSceneManager(CSceneManager* s) override { scene = s; }
    CSceneManager* publishedSceneManager() const override { return scene; }
    AttrHolder params;
    AttrHolder gameParams() const override { return params; }
    AttrHolder mediaConfig() const override { return AttrHolder(); }
    bool profileOption(const std::string&, bool fallback) const override { return fallback; }
    int initialExperience() const override { return 0; }
    void loadingScreenStep(const std::string&) override {}
    void playMusicList(const std::string&) override {}
    void playSound(const std::string&, float) override {}
    void clearScreenMessages() override {}
    void makeLevelMessageAreas() override {}
    void showOverlay(const std::string&) override {}
    void hideOverlay(const std::string&) override {}
    std::string cursorName() const override { return "default"; }
    void setCursor(const std::string&) override {}
    void placeCursorAtMouse() override {}
    void setGameSpeed(int) override {}
    int width = 0, height = 0;
    CSceneManager* scene = nullptr;
};

/** What the test battle holds: squads of eight riflemen a side (the first side one squad more when asked). */
struct BattlePlan {
    int squadsPerSide = 1;
    int extraFirstSquads = 0;
    int houses = 0;
    uint32_t width = 320, height = 240;
    float cameraHeight = 300.0f;  ///< above the first squad's men
    bool road = false;            ///< a dirt road from the first side's start through the villages
    bool warAI = false;           ///< the players get their war AI, as in the game
    bool unitDebugger = false;    ///< the level gets the debug tools' part, as in the game (its end ends the panels' level)
};

/**
 * A battle for the panels, made once by its constructor: a scratch game root (a fresh temporary
 * folder with the game's data linked in and the written map), the game's parameters and
 * registrations, the interface of data/ on the offscreen device of the plan's size (the software
 * renderer in the test command), and the map loaded as a level, with its camera looking down on
 * the first side's riflemen. `ready` is false, with `why`, when any of it could not be made (no
 * OpenGL 3.3 core device: `noDevice`). Everything goes again in reverse order.
 */
struct PanelBattle {
    bool ready = false, noDevice = false;
    std::string why;
    std::string root, previousFolder = std::filesystem::current_path().string();
    std::unique_ptr<rendertest::RendererOnDevice> screen;
    PanelShell shell;
    std::string previousTileSize = cvars::w_tileSize->getValueText();
    std::string previousCrows = tlvars::tl_crowsCount->getValueText();
    std::string previousMaps = tlvars::g_pathToMaps->getValueText();
    std::unique_ptr<VFS::VFSManager> files;
    std::unique_ptr<GameTimerManager> timers;
    std::unique_ptr<MeshContainer> meshes;
    guitest::TestHost host;
    gui_elements::GuiHost* previousHost = nullptr;
    std::unique_ptr<gui_elements::HotkeysManager> hotkeys;
    std::unique_ptr<gui_elements::GuiManager> registry;
    std::vector<std::unique_ptr<gui_elements::GuiElementFactory>> factories;
    std::unique_ptr<CTextureContainer> textures;
    bool interfaceUp = false;
    float cameraHeight = 300.0f;
    std::unique_ptr<CTacticLevel> level;
    std::function<std::unique_ptr<PlayerWarAIPart>(TLPlayer&)> previousWarAI;

    explicit PanelBattle(const BattlePlan& plan, const char* name = "tarnvale-panels")
    {
        screen = std::make_unique<rendertest::RendererOnDevice>(plan.width, plan.height);
        if (!*screen) {
            noDevice = true;
            why = "no OpenGL 3.3 core device";
            return;
        }
        shell.width = int(plan.width);
        shell.height = int(plan.height);
        root = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        if (!mkdtemp(root.data())) {
            why = "the scratch folder could not be made";
            root.clear();
            return;
        }
        std::filesystem::current_path(root);
        std::error_code ec;
        std::filesystem::create_directory_symlink(std::string(TARNVALE_SOURCE_DIR) + "/data", "data", ec);
        std::filesystem::create_directory("maps");
        LevelShell::install(&shell);
        tlvars::g_pathToMaps->setString(root + "/maps/");
        tlvars::tl_crowsCount->setInt(0);
        setTileSizeAsConfigured();
        installTacticCamera();
        files = std::make_unique<VFS::VFSManager>();
        VFS::ArchiveFS::ScanDirectory(*files, "data", ".svn");
        timers = std::make_unique<GameTimerManager>();
        meshes = std::make_unique<MeshContainer>();
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        shell.params = Attr::loadFromFile("Data\\XmlFiles\\GameParams.xml", "");
        RegisterTacticalObjects();
        if (ObjectFactory<TLBaseUnit>::getRegistry().count("soldier") == 0)
            ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<TLSkinnedUnit>, "soldier");
        InstallManagedLevelParts();
        previousWarAI = TLPlayer::partMakers().warAI;
        if (plan.warAI) InstallLevelWarAI();
        if (plan.unitDebugger) LevelParts::makers().debug = MakeUnitDebuggerPart;
        // The same draws every run: the soldiers stand and face alike.
        RandomTable::init(7);

        previousHost = gui_elements::GuiHost::install(&host);
        host.setGuiSoundPlayer(&host);
        hotkeys = std::make_unique<gui_elements::HotkeysManager>();
        registry = std::make_unique<gui_elements::GuiManager>();
        factories = gui_elements::makeWidgetFactories();
        for (auto& f : factories) registry->registerFactory(f.get());
        textures = std::make_unique<CTextureContainer>();
        appui::InterfaceSettings settings;
        settings.viewportWidth = int(plan.width);
        settings.viewportHeight = int(plan.height);
        why = "the interface did not start";
        if (!appui::InitInterface(settings)) return;
        interfaceUp = true;
        // Only the panels' overlay shows, with its bars alone: the unit debugger's panel on it opens with the debugger.
        for (const auto& overlay : gui_elements::OverlayManager::instance()->getOverlays())
            if (overlay.second) overlay.second->hide();
        gui_elements::Overlay* debug = gui_elements::OverlayManager::instance()->getOverlay("DebugUnitOverlay");
        why = "no overlay \"DebugUnitOverlay\" in the interface";
        if (!debug) return;
        debug->show();
        if (gui_elements::GuiElement* info = registry->getElement("UnitsInfoPanel")) info->hide();

        {
            CLandscape land(nullptr);
            why = "the first map's landscape could not be read";
            if (!readFirstMapLandscape(land)) return;
            BattleMapPlan map;
            map.name = "panels";
            map.houses = plan.houses;
            map.trees = 0;
            map.miscs = 0;
            map.trenches = 0;
            map.road = plan.road;
            map.squadsPerSide = plan.squadsPerSide;
            map.extraFirstSquads = plan.extraFirstSquads;
            why = "the map could not be written";
            if (!WriteBattleMap(land, map, root + "/maps/")) return;
        }
        VFS::ArchiveFS::ScanDirectory(*files, "maps", ".svn");
        cameraHeight = plan.cameraHeight;
        ready = loadLevel();
    }

    /// The map loaded (again) as the level, the last one ended first, as a level change does; false with `why`.
    bool loadLevel()
    {
        level.reset();
        level = std::make_unique<CTacticLevel>("panels.mpa");
        why = "the map did not load";
        if (!level->loadMap("panels.mpa")) return false;
        level->afterLoad();
        level->activate();
        why = "the battle has no units";
        TLUnitManager* units = TLUnitManager::getInstance();
        if (!units || units->getUnitCount() == 0) return false;
        lookAtFirstSide();
        return true;
    }

    ~PanelBattle()
    {
        level.reset();
        LevelParts::makers() = LevelParts::Makers();
        TLPlayer::partMakers().warAI = previousWarAI;
        if (interfaceUp) appui::ShutdownInterface();
        textures.reset();
        registry.reset();
        hotkeys.reset();
        gui_elements::GuiHost::install(previousHost);
        if (files) UnloadGameParams();
        meshes.reset();
        timers.reset();
        files.reset();
        LevelShell::install(nullptr);
        cvars::w_tileSize->setFromText(previousTileSize);
        tlvars::tl_crowsCount->setFromText(previousCrows);
        tlvars::g_pathToMaps->setFromText(previousMaps);
        std::error_code ec;
        std::filesystem::current_path(previousFolder, ec);
        if (!root.empty()) std::filesystem::remove_all(root, ec);
        screen.reset();
    }

    /// The battle's step and frame, as the game runs them between two pictures.
    void step()
    {
        level->update(1.0f / 30);
        level->frameUpdate(1.0f / 30);
    }

    /// The interface drawn as a frame of its own (on the blue it clears to) and read back (B, G, R, A).
    bool drawInterface(std::vector<uint8_t>& picture)
    {
        CInterfaceAll* painter = CInterfaceAll::instance();
        if (!painter) return false;
        painter->RepaintWindows(nullptr, false, nullptr);
        uint32_t w = 0, h = 0;
        return rend::g_device->readRenderTarget(picture, w, h) && w == uint32_t(shell.width) && h == uint32_t(shell.height);
    }

    /// The camera straight above the squad's men at the plan's height, north up (the panels write only bars on the screen).
    void lookAt(TLBaseSquad* first)
    {
        Vector3 centre(0.0f, 0.0f, 0.0f);
        int n = 0;
        for (int i = 0; first && i < first->getUnitCount(); ++i, ++n) centre += first->getUnit(i)->getPosition();
        if (n > 0) centre = centre * (1.0f / float(n));
        if (TLCamera* camera = level->getCamera())
            camera->lookFrom(centre + Vector3(0.0f, cameraHeight, 0.01f), centre, Vector3(0.0f, 0.0f, -1.0f), false);
    }

private:
    /// `w_tileSize` as the game's configuration sets it: the battle maps are laid out for it.
    static void setTileSizeAsConfigured()
    {
        std::string text;
        if (!plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/config.cfg", text)) return;
        for (size_t at = text.find("w_tileSize"); at != std::string::npos; at = text.find("w_tileSize", at + 1)) {
            if (at > 0 && text[at - 1] != '\n') continue;
            const size_t value = text.find_first_not_of(" \t\"", at + 10);
            const size_t end = text.find_first_of("\" \t\r\n/", value);
            cvars::w_tileSize->setFromText(text.substr(value, end - value));
            return;
        }
    }
    static bool readFirstMapLandscape(CLandscape& land)
    {
        std::vector<uint8_t> file;
        if (!VFS::readGameFile("Data\\TacticMaps\\Ashford\\Ashford.mpa", file)) return false;
        const std::vector<uint8_t> content = mapdata::unpack(file.data(), file.size());
        size_t pos = 0;
        const int version = mapdata::readVersion(content.data(), content.size(), pos);
        if (!land.Load(content.data(), content.size(), pos, version, nullptr, 1.0f)) return false;
        land.BuildGeometry();
        return true;
    }
    /// The camera straight above the first squad's men at the plan's height, north up.
    void lookAtFirstSide()
    {
        TLUnitManager* units = TLUnitManager::getInstance();
        lookAt(units->getSquadCount() > 0 ? units->getSquad(0) : nullptr);
    }
};

}  // namespace paneltest
