/** @file CBrenmoorDev.cpp The application object as the developer tools see it: the hosts of the hot keys and the automatic tests. */
#include "app/CBrenmoorDev.h"
#include "app/FrontEndHooks.h"

#include "app/CBrenmoor.h"
#include "app/Engine.h"
#include "app/dev/AutoTests.h"
#include "app/dev/Console.h"
#include "app/dev/DebugOverlay.h"
#include "app/dev/DevCVars.h"
#include "app/dev/DevHotkeys.h"
#include "app/input/CDirectInput8.h"
#include "app/input/CameraInput.h"
#include "app/input/InputEvents.h"
#include "app/media/MediaCenter.h"
#include "app/shell/ScreenMessage.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "gui/GuiElement.h"
#include "gui/GuiHost.h"
#include "gui/GuiInput.h"
#include "gui/GuiManager.h"
#include "gui/overlays/OverlayManager.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/WindowEvents.h"
#include "platform/input/InputSystem.h"
#include "platform/gfx/Device.h"
#include "render/camera/Camera.h"
#include "render/device/D3DApplication.h"
#include "render/effects/SceneLight.h"
#include "render/scene/SceneManager.h"
#include "render/device/MovableNode.h"
#include "world/Landscape.h"
#include "world/particles/ParticleSystem.h"

// The developer tools name the application's flag bits without its header; both spell the same word.
static_assert(int(devkeys::APP_DEBUG_INFO) == int(CBrenmoor::FLAG_DEBUG_INFO));
static_assert(int(devkeys::APP_UPDATE_IN_BACKGROUND) == int(CBrenmoor::FLAG_UPDATE_IN_BACKGROUND));
static_assert(int(devkeys::APP_HACK_HOTKEYS) == int(CBrenmoor::FLAG_HACK_HOTKEYS));
static_assert(int(devkeys::APP_PROFILER_REPORT) == int(CBrenmoor::FLAG_PROFILER_REPORT));
static_assert(int(devkeys::APP_CHEAT_CODES) == int(CBrenmoor::FLAG_CHEAT_CODES));
static_assert(int(devkeys::APP_GUI_MODE) == int(CBrenmoor::FLAG_GUI_MODE));

/**
 * The running game behind the hot keys and the in-game tests. Operations whose subsystem is not
 * in the game yet keep the host's harmless default.
 */
class CBrenmoorDevHost : public devkeys::DevShellHost, public devtests::AutoTestHost {
public:
    explicit CBrenmoorDevHost(CBrenmoor& application) : app(application) {}

    /// A key of the dev keys' input as the interface's input record (its character 0 where it has none).
    static gui_elements::InputRecord inputRecord(const input_events::KeyEvent& event)
    {
        gui_elements::InputRecord record;
        record.id = event.id;
        record.x = event.position.x;
        record.y = event.position.y;
        record.modifiers = uint32_t(event.modifiers);
        record.keyCode = event.keyCode;
        record.character = event.character == input_events::kNoCharacter ? 0 : event.character;
        record.time = int32_t(event.time);
        return record;
    }

    void guiKeyInput(input_events::KeyEvent& event) override
    {
        gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
        if (!overlays) return;
        // The interface without a window (a menu drawn offscreen) has its viewport's size.
        const CMyD3DApplication* window = Engine::getApplication();
        const gui_elements::GuiHost& host = gui_elements::GuiHost::current();
        const int width = window ? window->clientWidth : host.getViewportWidth();
        const int height = window ? window->clientHeight : host.getViewportHeight();
        // Through the overlay manager: what the focused element leaves goes to the buttons' keys
        // (a dialog's OK answers Enter).
        KeyEvent key = gui_elements::makeKeyEvent(inputRecord(event), width, height);
        overlays->processEvent(key);
        if (key.consumed) event.consumed = true;
    }
    GameMode gameMode() override { return app.GetGameMode(); }
    int levelType() override { return app.GetLevelType(); }
    /// The current scene's camera answers every key the interface and the console left (its position in pixels).
    void cameraKey(input_events::KeyEvent& event) override
    {
        // The main menu over its picture shows no scene, so no camera answers the keys there.
        CSceneManager* scene = app.IsMainMenuOverItsPicture() ? nullptr : app.GetCurrentSceneManager();
        CGameCamera* camera = scene ? scene->getCamera() : nullptr;
        if (!camera) return;
        gui_elements::InputRecord record = inputRecord(event);
        record.character = 0;
        KeyEvent key = gui_elements::makeKeyEvent(record, 0, 0);
        key.consumed = event.consumed;
        input_events::handKeyToCamera(*camera, key);
        if (key.consumed) event.consumed = true;
    }
    /// The tactical level answers the keys the camera left.
    void levelKey(input_events::KeyEvent& event) override
    {
        if (GameLevel* level = app.GetTacticLevel()) level->onKey(event);
    }

    int flags() override { return app.flags; }
    void setFlag(int mask, bool on) override { app.setFlag(mask, on); }
    void showMessage(const std::wstring& text) override
    {
        if (ScreenMessage* messages = ScreenMessage::getInstance()) {
            messages->addMessage(text);
            return;
        }
        // Before the engine has made the screen messages, the log and the console keep the text.
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "CBrenmoor::OnHotkey: " << WStringToString(text);
        OCC::LogStream::endl(log);
        ConsolePrintW(text);
    }
    std::wstring stringTableText(const std::string& key) override { return globalStrings().getText(key); }
    void profilerNavigate(int index) override { Profiler_Navigate(index); }
    void profilerReportToLog() override { Profiler_RequestLog(); }

    void escapeKey() override
    {
        if (MediaCenter* media = MediaCenter::getInstance(); media && media->isVideoPlaying()) media->stopVideo();
        // The front end closes the credits over the main menu, or opens and closes the in-game menu.
        if (const auto& hook = CurrentFrontEndHooks().escapeKey) hook(IsConsoleVisible());
    }
    void togglePause() override { app.setPause(!app.isPaused()); }
    void guiNudgeKey(input_events::KeyEvent& event) override { app.OnGuiNudgeKey(event); }
    void takeScreenshot() override { app.TakeScreenshot(); }
    std::string clipboardText() override { return plat::getClipboardText(); }
    bool isMainMenuVisible() override { return app.IsMainMenuVisible(); }
    bool isModalOverlayActive() override { return app.IsModalOverlayActive(); }
    int gameSpeed() override { return app.GetGameSpeed(); }
    void changeGameSpeed(int delta) override { app.ChangeGameSpeed(delta); }
    Vector3 mousePosition() override
    {
        const CDirectInput8* input = CDirectInput8::getInstance();
        return input ? input->mouse().CurPos : Vector3();
    }
    bool toggleDebugMode() override
    {
        app.debugMode = !app.debugMode;
        return app.debugMode;
    }

    bool cameraPlanes(float& nearPlane, float& farPlane) override
    {
        CSceneManager* scene = app.GetCurrentSceneManager();
        CGameCamera* camera = scene ? scene->getCamera() : nullptr;
        if (!camera) return false;
        nearPlane = camera->getNear();
        farPlane = camera->getFar();
        return true;
    }
    void setCameraPlanes(float nearPlane, float farPlane) override
    {
        CSceneManager* scene = app.GetCurrentSceneManager();
        if (CGameCamera* camera = scene ? scene->getCamera() : nullptr) camera->setNearFar(nearPlane, farPlane);
    }
    void destroyParticleSystems() override
    {
        if (CSceneManager* scene = app.GetCurrentSceneManager()) scene->destroyParticleSystems(true);
    }
    void toggleSceneDebugOverlay() override
    {
        if (CSceneManager* scene = app.GetCurrentSceneManager()) scene->setDebugOverlay(!scene->isDebugOverlayOn());
    }
    void toggleWireframe() override
    {
        if (app.GetCurrentSceneManager()) CSceneManager::setWireframe(CSceneManager::getWireframe() ? 0 : 1);
    }

    // --- the automatic tests
    bool drawFrame() override
    {
        app.FrameUpdate();
        return app.Render();
    }
    uint64_t framesDrawn() override { return app.GetFramesRendered(); }
    bool runFrame() override
    {
        if (!pumpMessages() || !updateFrame()) return false;
        return drawAndEndFrame() && !app.IsQuitRequested();
    }
    bool updateFrame() override
    {
        // The frame limiter's wait, as the run loop gives it back.
        for (int waited = 0; !app.Update(1); ++waited) {
            if (waited > 1000) return false;
            plat::sleepMs(1);
        }
        return !app.IsQuitRequested();
    }
    bool pumpAndRender() override { return pumpMessages() && drawAndEndFrame(); }
    /// The window's waiting messages (a close request among them), never waiting for one nor for
    /// the window to be active: a headless run has no focus to wait for. False when asked to close.
    bool pumpMessages()
    {
        CDirectInput8* input = CDirectInput8::getInstance();
        plat::input::InputSystem* devices = input ? input->getInputSystem() : nullptr;
        plat::WindowMessage message;
        while (!app.IsQuitRequested() && plat::nextWindowMessage(message, false, devices)) app.WindowProc(message);
        return !app.IsQuitRequested();
    }
    bool drawAndEndFrame()
    {
        const bool drawn = app.Render();
        Profiler_EndFrame();
        return drawn;
    }
    bool presentedPicture(std::vector<uint8_t>& bgra, uint32_t& width, uint32_t& height) override
    {
        CMyD3DApplication* application = Engine::getApplication();
        return application && application->m_pd3dDevice && application->m_pd3dDevice->readPresented(bgra, width, height) &&
               width > 0 && height > 0;
    }

    void spawnTestParticleSystem(const std::string& name) override
    {
        GameLevel* level = app.GetTacticLevel();
        CSceneManager* scene = level ? level->getSceneManager() : nullptr;
        if (!scene) return;
        auto* system = dynamic_cast<AdvParticleSystem*>(scene->createParticleSystem(name));
        if (!system) return;
        system->setEmissionEnabled(true);
        Vector3 at = level->getCursorGroundPoint();
        if (const CLandscape* land = CLandscape::getInstance(); land && land->HasHeightMap()) at.y = land->GetHeight(at);
        if (MovableNode* node = system->getNode()) node->setPosition(at);
    }

    devoverlay::OverlayFacts overlayFacts()
    {
        devoverlay::OverlayFacts facts;
        if (const CMyD3DApplication* window = Engine::getApplication()) {
            facts.clientWidth = window->clientWidth;
            facts.clientHeight = window->clientHeight;
        }
        facts.appFlags = app.flags;
        facts.showSpeedFps = cvars::showSpeedFps && cvars::showSpeedFps->getBool();
        facts.mainMenuVisible = app.IsMainMenuVisible();
        facts.gameSpeed = app.GetGameSpeed();
        facts.levelType = app.GetLevelType();
        if (const CDirectInput8* input = CDirectInput8::getInstance()) {
            input->getMouseRange(facts.mouseBoxMin, facts.mouseBoxMax);
            facts.mousePosition = input->mouse().CurPos;
            facts.mouseSpeed = input->mouse().speed;
        }
        if (cvars::d_mousePosDelta) {
            const float* delta = cvars::d_mousePosDelta->value.f;
            facts.mousePosDelta = Vector3(delta[0], delta[1], delta[2]);
        }
        // The map figures are read only for the drawn lines: reading them restarts the ray-cast count.
        if (facts.appFlags & CBrenmoor::FLAG_DEBUG_INFO) facts.tacticMapExists = devoverlay::ReadMapFacts(facts.map);
        static devoverlay::BuildDate buildDate("/proc/self/exe");
        facts.buildDate = buildDate.text();
        // The scene's figures only when the overlay shows them: asking for the scene makes the strategic
        // scene behind the main menu, which the menu itself never draws.
        const bool sceneFiguresShown = facts.showSpeedFps || (facts.appFlags & CBrenmoor::FLAG_DEBUG_INFO) != 0;
        if (CSceneManager* scene = sceneFiguresShown ? app.GetCurrentSceneManager() : nullptr) {
            if (const CGameCamera* camera = scene->getCamera()) facts.cameraEye = camera->getPosition();
            facts.averageFps = int(scene->getAverageFrameRate());
            if (const rend::SceneLight* sun = scene->getLight(0)) {
                const rend::D3DLIGHT9& l = sun->light;
                facts.hasLight = true;
                facts.lightAmbient = Vector3(l.Ambient.r, l.Ambient.g, l.Ambient.b);
                facts.lightDiffuse = Vector3(l.Diffuse.r, l.Diffuse.g, l.Diffuse.b);
                facts.lightDirection = Vector3(l.Direction[0], l.Direction[1], l.Direction[2]);
                facts.lightPosition = Vector3(l.Position[0], l.Position[1], l.Position[2]);
            }
        }
        return facts;
    }

private:
    CBrenmoor& app;
};

namespace {

devkeys::HotkeyMemory g_hotkeyMemory;
/// The share of the screen's height the console covers.
constexpr float kConsoleHeightShare = 0.5f;
constexpr const char* kConsoleBackPanel = "GameConsole/BackPanel";

}  // namespace

void DevTools_OnKey(input_events::KeyEvent& event)
{
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!app) return;
    CBrenmoorDevHost host(*app);
    devkeys::RouteKey(event, host, g_hotkeyMemory);
}

void DevTools_DrawOverlay()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!app) return;
    // Text stays readable over a scene drawn as wireframe.
    if (const CMyD3DApplication* window = Engine::getApplication(); window && window->m_pd3dDevice)
        window->m_pd3dDevice->SetRenderState(gfx::D3DRS_FILLMODE, gfx::D3DFILL_SOLID);
    CBrenmoorDevHost host(*app);
    const devoverlay::OverlayFacts facts = host.overlayFacts();
    devoverlay::DrawOverlayTexts(devoverlay::BuildOverlayTexts(facts));
    if (app->hasFlag(CBrenmoor::FLAG_PROFILER_REPORT))
        if (CSceneManager* scene = app->GetCurrentSceneManager()) scene->renderDebugInfo();
    // Until the interface has list and text boxes, the open console writes its lines here.
    if (const CConsole* console = GetConsole(); console && console->isOpen()) {
        // The overlay scripts' back panel, when they define one, sets the console's height.
        float heightShare = kConsoleHeightShare;
        if (gui_elements::GuiManager* elements = gui_elements::GuiManager::instance())
            if (const gui_elements::GuiElement* panel = elements->getElement(kConsoleBackPanel))
                if (panel->getRelativeHeight() > 0.0f) heightShare = panel->getRelativeHeight();
        devoverlay::DrawOverlayTexts(
            devoverlay::BuildConsoleTexts(*console, facts.clientWidth, facts.clientHeight, heightShare));
    }
}

int DevTools_RunAutoTests(const std::string& testName, const std::string& additionalName)
{
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!app) return 1;
    CBrenmoorDevHost host(*app);
    return devtests::RunAutoTests(testName, additionalName, host);
}

void DevTools_CreateConsole(bool loadFiles) { CreateConsole(loadFiles); }

void DevTools_DestroyConsole() { DestroyConsole(); }
