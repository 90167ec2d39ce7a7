/** @file Engine.cpp The engine start-up and shut-down steps. */
#include "app/Engine.h"

#include "app/ScreenTextOnGui.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/attr/AttrXml.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/StateDump.h"
#include "engine/script/ScriptManager.h"
#include "engine/vfs/VFSManager.h"
#include "gui/GuiStartup.h"
#include "platform/Files.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/EffectGLDevice.h"
#include "render/device/StateMgr.h"
#include "render/device/D3DApplication.h"
#include "render/device/RenderDevice.h"
#include "render/device/Texture.h"
#include "render/draw/GfxDrawDevice.h"
#include "render/effects/EffectSystem.h"
#include "render/files/BlockPool.h"
#include "render/model/Mesh.h"
#include "render/model/MeshContainer.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/scene/FrameParams.h"

#include <memory>

namespace {

constexpr const char* kResourceList = "data\\xmlFiles\\Resources.xml";

struct EngineState {
    EngineStartupRecord record;
    std::unique_ptr<VFS::VFSManager> files;
    std::unique_ptr<CMyD3DApplication> application;
    std::unique_ptr<gfx::EffectGLDevice> effects;
    std::unique_ptr<rend::CStateMgr> stateManager;  ///< what every effect sets goes through it to `effects`
    std::unique_ptr<rend::GfxDrawDevice> draws;
    std::unique_ptr<CTextureContainer> textures;
    std::unique_ptr<MeshContainer> meshes;
    std::unique_ptr<CD3DDevice> deviceWrapper;
    CSceneManager* sceneManager = nullptr;
    bool rendererStarted = false;
};

EngineState& state()
{
    static EngineState s;
    return s;
}

void logStep(const char* level, const char* text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

void logShutdownStep(const char* step)
{
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << "Engine::shutdown" << step;
    OCC::LogStream::endl(log);
}

// The graphics layer sits below the core, so its reports reach the log through here.
void routeGfxReport(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

int luaDumpState(lua_State* L)
{
    dumpState(luaL_checkstring(L, 1));
    return 0;
}

// --- steps whose subsystems are built elsewhere; each stays empty until its owner plugs it in ---

// The on-screen message areas live from the engine start to its shut-down.
ScreenTextOnGui g_screenTextOnGui;
std::unique_ptr<ScreenMessage> g_screenMessages;

/// Creates `ScreenMessage` with the area "default" at (0, 0.7), 10 lines, 5 s, as the engine default area.
void createScreenMessages()
{
    g_screenMessages = std::make_unique<ScreenMessage>(&g_screenTextOnGui);
    ScreenMessage::MessageArea* area = g_screenMessages->addMessageArea("default", 0.0f, 0.7f);
    area->lineLimit = 10;
    area->lifetime = 5.0f;
    g_screenMessages->setEngineDefaultArea(area);
}
/// Deletes `ScreenMessage`.
void deleteScreenMessages() { g_screenMessages.reset(); }
/// Will set the landscape tile metrics of the world from `w_tileSize` (the landscape reads the variable today).
void applyLandscapeTileSize() {}

bool readThroughFiles(const std::string& name, std::string& bytes)
{
    VFS::VFSManager* files = VFS::VFSManager::getInstance();
    if (!files) return false;
    VFS::FileHandle file = files->getFile(name, VFS::VFSManager::ByNameOrPath);
    if (!file) return false;
    const uint8_t* data = file->getSize() ? file->getData(0, 0) : nullptr;
    bytes.assign(data ? reinterpret_cast<const char*>(data) : "", data ? file->getSize() : 0);
    file->close();
    return true;
}

} // namespace

namespace Engine {

bool initialize(const EngineStartupRecord& record)
{
    EngineState& s = state();
    // COM and the common controls have no counterpart here.
    s.record = record;
    if (s.record.count > EngineStartupRecord::kMaxConfigFiles) s.record.count = EngineStartupRecord::kMaxConfigFiles;
    // The interface root (CInterfaceAll) needs the device and the GUI managers: it comes up with the
    // interface at the start-up's materials-and-fonts step and goes before this shut-down.
    createScreenMessages();
    s.files = std::make_unique<VFS::VFSManager>();
    Attr::setResourceReader(readThroughFiles);
    loadResources();
    for (int i = 0; i < s.record.count; ++i)
        if (s.record.files[i].name) loadConfigFile(s.record.files[i].name);
    initGuiManagers();

    gfx::setMessageHandler(routeGfxReport);
    s.application = std::make_unique<CMyD3DApplication>();
    if (gfx::FAILED(s.application->create(record.instance, record.windowProcedure, 101)) ||
        !s.application->m_pd3dDevice) {
        logStep("ERROR", "Engine::initialize: the game window or its device could not be made");
        return false;
    }
    rend::g_device = s.application->m_pd3dDevice;
    rend::g_d3d = s.application->m_pD3D;
    rend::g_window = s.application->window;
    s.effects = std::make_unique<gfx::EffectGLDevice>(rend::g_device);
    s.stateManager = std::make_unique<rend::CStateMgr>(s.effects.get());
    s.draws = std::make_unique<rend::GfxDrawDevice>(rend::g_device);
    rend::EffectSystem::startup(s.stateManager.get(), s.draws.get());
    rend::EffectSystem::registerStateDumps();
    rend::Render::addDeviceLossSteps(rend::EffectSystem::onLostDevice, rend::EffectSystem::onResetDevice);
    s.rendererStarted = true;
    // The particle blocks are made now that the allocator runs, not from a static constructor.
    BlockPool::warmUp();
    applyLandscapeTileSize();

    s.textures = std::make_unique<CTextureContainer>();
    registerMeshResources();
    s.meshes = std::make_unique<MeshContainer>();
    rend::Render::acquireSurfaces();
    s.deviceWrapper = std::make_unique<CD3DDevice>();
    s.deviceWrapper->attachDevice(rend::g_device);

    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) {
        rend::EffectSystem::registerScriptFunctions(*scripts);
        scripts->registerFunction("dumpState", luaDumpState);
    }
    return true;
}

void shutdown()
{
    EngineState& s = state();
    for (int i = 0; i < s.record.count; ++i)
        if (s.record.files[i].name && s.record.files[i].saveGroups != 0)
            saveConfigFile(s.record.files[i].name, s.record.files[i].saveGroups);

    logShutdownStep(" sD3DDevice");
    s.deviceWrapper.reset();
    logShutdownStep(" sMeshContainer");
    if (s.rendererStarted) {
        // Shared textures and frame targets go back before the containers that made them.
        rend::releaseFrameTextures();
        CObjFileRenderObject::releaseSharedTextures();
    }
    s.meshes.reset();
    logShutdownStep(" sTextureContainer");
    s.textures.reset();
    logShutdownStep(" Scene::DebugInst::clear");
    BlockPool::purge();
    logShutdownStep(" rend::Render::shutdown");
    if (s.rendererStarted) {
        rend::EffectSystem::shutdown();
        rend::Render::shutdown();
        s.rendererStarted = false;
    }
    s.draws.reset();
    s.stateManager.reset();
    s.effects.reset();
    logShutdownStep(" sDirectXInterface");
    rend::g_device = nullptr;
    rend::g_d3d = nullptr;
    rend::g_window = nullptr;
    s.application.reset();
    gfx::setMessageHandler(nullptr);
    logShutdownStep(" gui_elements::uninitialize");
    gui_elements::uninitialize();
    logShutdownStep(" sVFSManager");
    Attr::setResourceReader(nullptr);
    s.files.reset();
    deleteScreenMessages();
    // " sInterfaceAll": the interface root went before the device (CBrenmoor::AllGameDone).
    logShutdownStep(" sInterfaceAll");
    logShutdownStep(" CoUninitialize");
    s.sceneManager = nullptr;
    s.record = EngineStartupRecord();
}

CSceneManager* getSceneManager() { return state().sceneManager; }
void setSceneManager(CSceneManager* sceneManager) { state().sceneManager = sceneManager; }

gfx::EffectDevice* getEffectDevice() { return state().stateManager.get(); }
CMyD3DApplication* getApplication() { return state().application.get(); }

bool loadConfigFile(const std::string& fileName)
{
    std::string text;
    if (!plat::readFile(fileName, text)) return false;
    CVar_LoadText(text.data(), text.size(), "global config");
    return true;
}

void saveConfigFile(const std::string& fileName, int saveGroups)
{
    const std::string text = CVar_WriteConfigText(uint32_t(saveGroups));
    if (!plat::writeFile(fileName, text.data(), text.size())) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "Engine::saveConfigFile: \"" << fileName << "\" could not be written";
        OCC::LogStream::endl(log);
    }
}

void loadResources()
{
    if (VFS::VFSManager* files = state().files.get()) VFS::mountResourceList(*files, kResourceList);
}

}  // namespace Engine
