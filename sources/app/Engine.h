/** @file Engine.h Bringing up and taking down everything below the game: files, configuration, window, device, renderer. */
#pragma once

#include <string>

class CSceneManager;
class CMyD3DApplication;
namespace gfx { class EffectDevice; }

/// What the game hands the engine at start-up; kept for the engine's whole life.
struct EngineStartupRecord {
    static constexpr int kMaxConfigFiles = 16;
    struct ConfigFile {
        const char* name = nullptr;
        int saveGroups = 0;  ///< groups written back to this file at shut-down; 0 = never written
    };
    void* instance = nullptr;         ///< unused on this platform
    void* windowProcedure = nullptr;  ///< unused: the shell runs the window's message loop itself
    int count = 0;
    ConfigFile files[kMaxConfigFiles];
};

/**
 * The engine start-up and shut-down. initialize creates, in order: the virtual file system with
 * the mounts of "data\xmlFiles\Resources.xml", the configuration variables of the game's
 * configuration files, the GUI toolkit, the game window and its device, the renderer's
 * start-up state, the texture and mesh containers, the device wrapper and the Lua globals
 * `reloadShaders` and `dumpState`. shutdown releases them in a fixed order, announcing each step.
 *
 * Configuration files are read from the game root only, never through the mounted data:
 * an archive must not be able to switch developer features on.
 *
 * Owns (process-wide, between initialize and shutdown): the file system, the window and device
 * (`CMyD3DApplication`), the effect and draw adapters, the containers and the device wrapper.
 */
namespace Engine {

/// False when the window or its device could not be made (the reason is logged and shown).
bool initialize(const EngineStartupRecord& record);
void shutdown();
/// The current scene manager the levels set; null at start.
CSceneManager* getSceneManager();
/// What the effects of scene managers draw through; null before initialize and after shutdown.
gfx::EffectDevice* getEffectDevice();
void setSceneManager(CSceneManager* sceneManager);
/// The window and device object, or null outside initialize .. shutdown.
CMyD3DApplication* getApplication();
/// Applies one configuration file of the game root; false when it is not there.
bool loadConfigFile(const std::string& fileName);
/// Writes the variables of the save groups to the file (replacing it).
void saveConfigFile(const std::string& fileName, int saveGroups);
/// Mounts what "data\xmlFiles\Resources.xml" lists.
void loadResources();

}  // namespace Engine
