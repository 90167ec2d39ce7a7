/** @file LevelTestSupport.h Scratch folders, a shell of the test's choosing, small texture sets and levels for the tactical level tests. */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/attr/AttrXml.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/memory/MemoryBuffer.h"
#include "engine/vfs/VFSManager.h"
#include "physics/game/PhysicManager.h"
#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TacticCVars.h"
#include "world/Landscape.h"

namespace leveltest {

/// What the renderer and the sounds report when a battle runs without a drawing device or sounds, as the level's
/// headless fixtures do: not a fault of the battle.
inline bool headlessBattleReport(const std::string& text)
{
    for (const char* head : {"Failed to load effect file", "EffectManager::getEffect", "Scene::Renderable::setTexture: no texture container",
                             "SHADOWMAP::", "CPettyManager::CPettyManager() Error: There is no texture", "CLandWater::Create not find",
                             "not find ShotSoundFx"})
        if (text.rfind(head, 0) == 0) return true;
    return false;
}

/// "res://" names read through the mounted files, as the running game reads them (undone by `setResourceReader(nullptr)`).
inline void readResourcesThroughFiles()
{
    Attr::setResourceReader([](const std::string& name, std::string& bytes) {
        VFS::VFSManager* vfs = VFS::VFSManager::getInstance();
        VFS::FileHandle file = vfs ? vfs->getFile(name, VFS::VFSManager::ByNameOrPath) : VFS::FileHandle();
        if (!file) return false;
        const uint8_t* data = file->getSize() ? file->getData(0, 0) : nullptr;
        bytes.assign(data ? reinterpret_cast<const char*>(data) : "", data ? file->getSize() : 0);
        file->close();
        return true;
    });
}

/**
 * The physics files that failed to load are forgotten when the test's own files come and when they go. The physics
 * manager keeps the names it could not find for the rest of the process, as the game's files never change under it;
 * a test's files do: a level made over a folder without the game's data marks "test.phy" missing, and a battle on the
 * game's data after it would play without it. Every fixture here that makes a level over files of its own holds one.
 */
class PhysicsFilesScope {
public:
    PhysicsFilesScope() { Physics::PhysicManager::forgetFailedFiles(); }
    ~PhysicsFilesScope() { Physics::PhysicManager::forgetFailedFiles(); }
    PhysicsFilesScope(const PhysicsFilesScope&) = delete;
    PhysicsFilesScope& operator=(const PhysicsFilesScope&) = delete;
};

/** A fresh folder named after the running test, removed afterwards unless the test failed. */
class Scratch {
public:
    Scratch()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("scratch_") + info->test_suite_name() + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path = std::filesystem::absolute(name).string();
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    /// A failed test leaves its folder for a look.
    ~Scratch()
    {
        if (::testing::Test::HasFailure()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& rel) const { return path + "/" + rel; }
    std::string path;
};

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) { plat::writeFile(path, bytes.data(), bytes.size()); }
inline void writeText(const std::string& path, const std::string& text) { plat::writeFile(path, text.data(), text.size()); }
inline std::vector<uint8_t> readBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    plat::readFile(path, bytes);
    return bytes;
}
inline std::string readText(const std::string& path)
{
    std::string text;
    plat::readFile(path, text);
    return text;
}

/** A shell whose answers the test sets; it records what the level asks of it. */
class TestShell : public LevelShell {
public:
    TestShell() { LevelShell::install(this); }
    ~TestShell() override { LevelShell::install(nullptr); }

    GameMode mode = GameMode::MenuMission;
    int type = 2;
    bool gameplay = true;
    float frame = 1.0f / 30.0f;
    int speed = 1;
    bool isPaused = false;
    int experience = 0;
    bool hack = false;  ///< the developer's keys are on
    std::map<std::string, bool> options;
    std::vector<std::string> sounds, music, overlays, loadingSteps;
    std::string cursor;

    GameMode gameMode() const override { return mode; }
    int levelType() const override { return type; }
    bool gameplayActive() const override { return gameplay; }
    float frameTime() const override { return frame; }
    int gameSpeed() const override { return speed; }
    void setGameSpeed(int s) override { speed = s; }
    bool paused() const override { return isPaused; }
    bool hackHotkeys() const override { return hack; }
    bool developerStart() const override { return false; }
    bool modalOverlayActive() const override { return false; }
    int screenWidth() const override { return 800; }
    int screenHeight() const override { return 600; }
    gfx::Device* device() const override { return deviceUsed; }
    gfx::EffectDevice* effectDevice() const override { return effectsUsed; }
    void publishSceneManager(CSceneManager* scene) override { published = scene; }
    CSceneManager* publishedSceneManager() const override { return published; }
    AttrHolder gameParams() const override { return AttrHolder(); }
    AttrHolder mediaConfig() const override { return AttrHolder(); }
    bool profileOption(const std::string& name, bool fallback) const override
    {
        const auto it = options.find(name);
        return it == options.end() ? fallback : it->second;
    }
    int initialExperience() const override { return experience; }
    void loadingScreenStep(const std::string& key) override { loadingSteps.push_back(key); }
    void playMusicList(const std::string& list) override { music.push_back(list); }
    /// The sound-effect files a test gives names of the media configuration; any other name is its own file.
    std::map<std::string, std::string> soundFx;
    std::string soundFxFile(const std::string& name) const override
    {
        const auto it = soundFx.find(name);
        return it == soundFx.end() ? name + ".wav" : it->second;
    }
    void playSound(const std::string& file, float) override { sounds.push_back(file); }
    void fadeOutMusic() override {}
    /// When set, a load empties the screen's message areas and makes the level's own, as the game's shell does.
    bool gameScreenMessages = false;
    void clearScreenMessages() override
    {
        if (gameScreenMessages) LevelShell::clearScreenMessages();
    }
    void makeLevelMessageAreas() override
    {
        if (gameScreenMessages) LevelShell::makeLevelMessageAreas();
    }
    void showOverlay(const std::string& name) override { overlays.push_back("+" + name); }
    void hideOverlay(const std::string& name) override { overlays.push_back("-" + name); }
    std::string cursorName() const override { return cursor; }
    void setCursor(const std::string& name) override { cursor = name; }
    void placeCursorAtMouse() override {}

    CSceneManager* published = nullptr;
    gfx::Device* deviceUsed = nullptr;
    gfx::EffectDevice* effectsUsed = nullptr;
};

/** Sets a variable from text for the test's lifetime, then back. */
class VariableScope {
public:
    VariableScope(CVar* variable, const std::string& text) : variable(variable), old(variable->getValueText())
    {
        variable->setFromText(text);
    }
    ~VariableScope() { variable->setFromText(old); }

private:
    CVar* variable;
    std::string old;
};

/** A variable the game changes as it plays: put back, when the test ends, as it was when the test began. */
class KeptVariable {
public:
    explicit KeptVariable(CVar* variable) : scope(variable, variable->getValueText()) {}

private:
    VariableScope scope;
};

/**
 * For the test's lifetime, a variable as the game's configuration (config.cfg of the checkout)
 * sets it (its value as it is when the file does not name it).
 */
class ConfiguredScope {
public:
    explicit ConfiguredScope(CVar* variable) : scope(variable, configured(variable)) {}

private:
    static std::string configured(CVar* variable)
    {
        std::string text;
        plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/config.cfg", text);
        const std::string name = variable->name;
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
            // A line that starts with the name, the name followed by a blank.
            if ((at > 0 && text[at - 1] != '\n') || text.find_first_of(" \t", at) != at + name.size()) continue;
            const size_t value = text.find_first_not_of(" \t\"", at + name.size());
            const size_t end = std::min(text.find("//", value), text.find_first_of("\"\r\n", value));
            const size_t last = text.find_last_not_of(" \t", end - 1);
            return text.substr(value, last + 1 - value);
        }
        return variable->getValueText();
    }
    VariableScope scope;
};

/** `w_tileSize` as the game's configuration sets it: the shipped battle maps are laid out for it. */
class GameTileSizeScope {
public:
    GameTileSizeScope() : scope(cvars::w_tileSize) {}

private:
    ConfiguredScope scope;
};

/** A texture set of two tiles in the folder, named by its bare file name (so the file system finds it). */
inline std::string writeTextureSet(const std::string& folder, const std::string& name)
{
    std::vector<uint8_t> px(8 * 8 * 4, 200);
    const std::vector<uint8_t> tga = gfx::encodeTga(px.data(), 8, 8, false, false, false);
    std::string xml = "<TextureSet><SetName value=\"" + name + "\"/><SetWidth value=\"64\"/><SetHeight value=\"64\"/>"
                      "<TileWidth value=\"32\"/><TileHeight value=\"32\"/><MipMapCount value=\"1\"/>";
    for (int k = 0; k < 2; ++k) {
        const std::string image = name + "_tile" + std::to_string(k) + ".tga";
        writeBytes(folder + "/" + image, tga);
        xml += "<TextureTile><TileName value=\"t" + std::to_string(k) + "\"/><Texture value=\"" + image + "\"/></TextureTile>";
    }
    writeText(folder + "/" + name + ".xml", xml + "</TextureSet>");
    return name + ".xml";
}

/** The bytes of a landscape block of a flat map with a hill, on a set of the folder. */
inline std::vector<uint8_t> landscapeBlock(const std::string& setName, int side)
{
    CLandscape land(nullptr);
    land.Create(side, side, 10.0f);
    land.setSetName(setName);
    land.RaiseCircle(land.cellColumns() / 2, land.cellRows() / 2, 6, 8.0f);
    // A map is written from a built landscape (the block then carries its chunk counts).
    land.BuildGeometry();
    MemoryBuffer out;
    land.Save(out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

}  // namespace leveltest

#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/map/MapDataFile.h"

namespace leveltest {

/** One 20-byte tree record (version 6) of a type at a point. */
inline std::vector<uint8_t> treeRecord(uint16_t type, float x, float y, float z)
{
    std::vector<uint8_t> r{6, uint8_t(type), uint8_t(type >> 8)};
    for (float f : {x, y, z, 0.5f}) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int i = 0; i < 4; ++i) r.push_back(uint8_t(bits >> (8 * i)));
    }
    r.push_back(0);
    return r;
}

inline void append32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

/** The content of a map data file: version, landscape block, filler, trees, misc objects (31-byte records). */
inline std::vector<uint8_t> mapContent(const std::vector<uint8_t>& block, int trees, int miscs, int version = 7)
{
    std::vector<uint8_t> c;
    if (version > 0) c.push_back(uint8_t(version));
    const size_t start = c.size();
    c.insert(c.end(), block.begin(), block.end());
    mapdata::appendFiller(c, mapdata::fillerCount(c.data(), c.size(), start));
    append32(c, uint32_t(trees));
    for (int i = 0; i < trees; ++i) {
        const std::vector<uint8_t> r = treeRecord(uint16_t(i % 3), float(10 + i), 0, float(-10 - i));
        c.insert(c.end(), r.begin(), r.end());
    }
    if (version > 1 || version == 0) {
        append32(c, uint32_t(miscs));
        for (int i = 0; i < miscs; ++i)
            for (int k = 0; k < 31; ++k) c.push_back(uint8_t(i + k));
    }
    return c;
}

/**
 * A level over a scratch folder that the file system serves by bare names and maps are saved
 * into; the shell is the test's; the battle camera is made by the scene.
 */
struct LevelFixture {
    Scratch dir;
    TestShell shell;
    PhysicsFilesScope physicsFiles;
    VFS::VFSManager vfs;
    VariableScope maps{tlvars::g_pathToMaps, dir.path + "/"};
    VariableScope crows{tlvars::tl_crowsCount, "0"};
    std::string set;
    std::unique_ptr<CTacticLevel> level;

    LevelFixture()
    {
        installTacticCamera();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        set = writeTextureSet(dir.path, std::string("tlset_") + info->name());
        vfs.mount("filesystem", dir.path);
    }
    ~LevelFixture() { level.reset(); }

    CTacticLevel& make(const std::string& name = "test")
    {
        level.reset();
        level = std::make_unique<CTacticLevel>(name);
        return *level;
    }
    /// Writes a file into the folder and lets the file system see it.
    void file(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        writeBytes(dir / name, bytes);
        vfs.rescanArchive(dir.path);
    }
    void file(const std::string& name, const std::string& text) { file(name, std::vector<uint8_t>(text.begin(), text.end())); }
    void rescan() { vfs.rescanArchive(dir.path); }
    /// A map's data file of a landscape of the side, with trees and misc objects.
    void mapData(const std::string& base, int side, int trees, int miscs)
    {
        std::vector<uint8_t> packed;
        const std::vector<uint8_t> content = mapContent(landscapeBlock(set, side), trees, miscs);
        mapdata::pack(content.data(), content.size(), packed);
        file(base + ".mpa", packed);
    }
};

}  // namespace leveltest
