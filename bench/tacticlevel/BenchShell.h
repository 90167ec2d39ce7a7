/** @file BenchShell.h The shell of the level benchmarks: a mission in a scratch game root, nothing drawn, played or shown. */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameParams.h"
#include "core/attr/AttrXml.h"
#include "core/config/CVar.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "render/model/MeshContainer.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/ManagedParts.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/map/MapDataFile.h"
#include "units/factory/TacticalRegistrations.h"
#include "world/Landscape.h"

namespace levelbench {

/** A shell of a mission in a scratch game root; nothing is drawn, played or shown. */
struct BenchShell : LevelShell {
    GameMode gameMode() const override { return GameMode::MenuMission; }
    int levelType() const override { return 2; }
    bool gameplayActive() const override { return true; }
    float frameTime() const override { return 1.0f / 30.0f; }
    gfx::Device* device() const override { return nullptr; }
    gfx::EffectDevice* effectDevice() const override { return nullptr; }
    void publishSceneManager(CSceneManager*) override {}
    CSceneManager* publishedSceneManager() const override { return nullptr; }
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
};

/**
 * A scratch game root (its own temporary folder, the game's data linked in, a "maps" folder the
 * maps are saved to) with the game's configuration, parameters, file system, timers, meshes,
 * registrations and the level's parts over the managers. `made` is false when the folder could
 * not be made. Leaves the root again, and removes it, when it goes.
 */
struct GameRoot {
    std::string root;
    std::unique_ptr<VFS::VFSManager> files;
    std::unique_ptr<GameTimerManager> timers;
    std::unique_ptr<MeshContainer> meshes;
    bool made = false;

    GameRoot(const char* name, BenchShell& shell)
    {
        root = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        if (!mkdtemp(root.data())) return;
        std::filesystem::current_path(root);
        std::error_code ec;
        std::filesystem::create_directory_symlink(std::string(TARNVALE_SOURCE_DIR) + "/data", "data", ec);
        std::filesystem::create_directory("maps");
        LevelShell::install(&shell);
        tlvars::g_pathToMaps->setString(root + "/maps/");
        tlvars::tl_crowsCount->setInt(0);
        // The game's configuration: the tile size the battle maps are laid out for.
        CVar_LoadFile((std::string(TARNVALE_SOURCE_DIR) + "/config.cfg").c_str());
        installTacticCamera();
        files = std::make_unique<VFS::VFSManager>();
        VFS::ArchiveFS::ScanDirectory(*files, "data", ".svn");
        timers = std::make_unique<GameTimerManager>();
        meshes = std::make_unique<MeshContainer>();
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        shell.params = Attr::loadFromFile("Data\\XmlFiles\\GameParams.xml", "");
        RegisterTacticalObjects();
        made = true;
    }
    /// The first map's landscape (Ashford's), built: the ground the benchmarks' maps are written on.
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
    ~GameRoot()
    {
        LevelParts::makers() = LevelParts::Makers();
        UnloadGameParams();
        meshes.reset();
        timers.reset();
        files.reset();
        LevelShell::install(nullptr);
        std::error_code ec;
        std::filesystem::current_path("/", ec);
        std::filesystem::remove_all(root, ec);
    }
};

}  // namespace levelbench
