/** @file CBrenmoorLoop.cpp The run loop, the frame update with its limiter and game steps, the frame render, the window's messages. */
#include "app/CBrenmoor.h"
#include "app/FrontEndHooks.h"

#include "app/AppCVars.h"
#include "app/CBrenmoorDev.h"
#include "app/DebugToolHooks.h"
#include "app/Engine.h"
#include "app/ShellLog.h"
#include "app/input/CDirectInput8.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ToolTipGuiElement.h"
#include "gui/GuiInput.h"
#include "app/shell/LevelSwitch.h"
#include "app/dev/Console.h"
#include "app/input/MouseCursor.h"
#include "app/media/BackgroundMusic.h"
#include "app/media/MediaCenter.h"
#include "app/shell/ScreenMessage.h"
#include "app/ui/InterfaceAll.h"
#include "render/objects/MovableEncodedRO.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/diag/LogStream.h"
#include "engine/command/EngineLogicStep.h"
#include "engine/script/ScriptManager.h"
#include "platform/Clock.h"
#include "platform/WindowEvents.h"
#include "platform/keycodes.h"
#include "app/input/InputEvents.h"
#include "app/input/CameraInput.h"
#include "app/input/MouseRecord.h"
#include "platform/gfx/Device.h"
#include "render/camera/Camera.h"
#include "render/objects/IndicatorManager.h"
#include "render/device/D3DApplication.h"
#include "render/scene/SceneManager.h"

namespace {

using shell::logLine;

// --- frame steps whose subsystems are built elsewhere: each stays one empty hook until it lands ---

/// Runs the automatic tests of the command line's "testName"; 0 when all passed, else 1.
int runAutoTests(const std::string& testName, const std::string& additionalName)
{
    return DevTools_RunAutoTests(testName, additionalName);
}
/// Whether the media centre's video player shows a clip.
bool isVideoPlaying()
{
    const MediaCenter* media = MediaCenter::getInstance();
    return media && media->isVideoPlaying();
}
/// Stops the clip that plays (Escape skips videos); false when none played.
bool skipVideo()
{
    MediaCenter* media = MediaCenter::getInstance();
    if (!media || !media->isVideoPlaying()) return false;
    if (!media->playNextVideo()) media->stopVideo();
    return true;
}
/// Shows the main tool tip for the element under the cursor now, even when it shows one for it.
void refreshMainToolTip()
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    if (!overlays) return;
    if (auto* tip = dynamic_cast<gui_elements::CTooltipGuiElement*>(overlays->getTooltip())) tip->refreshToolTip();
}
/// Runs the Lua text that arrived on the debug pipe.
void runDebugPipeText()
{
    if (const auto& hook = CurrentDebugToolHooks().runPendingText) hook();
}
/// Draws the enabled debug visualisers.
void updateDebugVisualizers()
{
    if (const auto& hook = CurrentDebugToolHooks().updateVisualizers) hook();
}
/// The on-screen messages show except while a modal overlay is open outside the main menu.
void updateScreenMessageFlags(bool shown)
{
    if (ScreenMessage* messages = ScreenMessage::getInstance()) messages->setFlag(ScreenMessage::FLAG_VISIBLE, shown);
}
/// Hands the key event to the GUI first, then the console, the camera, the level and the hotkeys.
void dispatchKeyEvent(input_events::KeyEvent& event) { DevTools_OnKey(event); }
/// Hands the mouse event to the GUI, then the camera; a click that lands on an open dialog goes no
/// further, every other event reaches the tactical level (also the consumed ones: a drag ending
/// over a panel still ends).
void dispatchMouseEvent(input_events::MouseEvent& event)
{
    CBrenmoor* app = CBrenmoor::getInstance();
    const CMyD3DApplication* window = Engine::getApplication();
    if (!app || !window) return;
    if (const GameLevel* level = app->GetTacticLevel(); level && level->isInputLocked()) return;

    const gui_elements::InputRecord record = input_events::toInputRecord(event);
    const int width = window->clientWidth;
    const int height = window->clientHeight;
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance())
        if (gui_elements::dispatchInput(*overlays, record, width, height)) event.consumed = true;

    if (IsConsoleVisible() || app->GetGameMode() == GameMode::MenuMap) return;
    // The main menu over its picture shows no scene, so no camera follows the mouse there.
    if (CSceneManager* scene = app->IsMainMenuOverItsPicture() ? nullptr : app->GetCurrentSceneManager())
        if (CGameCamera* camera = scene->getCamera()) {
            gui_elements::MouseEvent cameraEvent = gui_elements::makeMouseEvent(record, 0, 0);
            cameraEvent.consumed = event.consumed;
            input_events::handMouseToCamera(*camera, cameraEvent, width, height);
        }
    if (!app->IsMainMenuVisible() && app->IsModalOverlayActive() && width > 0 && height > 0) {
        const CDirectInput8* input = CDirectInput8::getInstance();
        gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
        if (input && overlays &&
            overlays->pickElementAt(input->mouse().CurPos.x / float(width), input->mouse().CurPos.y / float(height), true))
            return;
    }
    if (GameLevel* level = app->GetPlayedLevel()) level->onMouseClick(event);
}
/// The tactical level's per-frame and GUI update, then the main menu's while it shows.
void updateLevelFrame(float step)
{
    const CBrenmoor* app = CBrenmoor::getInstance();
    if (GameLevel* level = app ? app->GetPlayedLevel() : nullptr) {
        level->frameUpdate(step);
        level->updateGUI(step);
    }
    if (app && app->IsMainMenuVisible())
        if (const auto& hook = CurrentFrontEndHooks().updateMainMenu) hook(step);
}
/// Whether the tactical level's deployment-area arrange mode runs (game steps then run even while paused).
bool isArrangeModeOn()
{
    const CBrenmoor* app = CBrenmoor::getInstance();
    const GameLevel* level = app ? app->GetTacticLevel() : nullptr;
    return level && level->isArrangeMode();
}
/// Updates the tactical level by one step; a finished battle ends the steps and goes back to the main menu.
bool updateTacticLevel(float step)
{
    CBrenmoor* app = CBrenmoor::getInstance();
    GameLevel* level = app ? app->GetPlayedLevel() : nullptr;
    if (!level) return false;
    level->update(step);
    if (!level->isFinished() || !app->IsGameplayActive()) return false;
    if (app->EndStrategicBattle()) return true;
    app->ShowMainMenu(level->continueCampaign());
    return true;
}


} // namespace

int CBrenmoor::RunLoop(const std::string&)
{
    if (cvars::d_existHackHotKey->getBool() && !testName.empty()) return runAutoTests(testName, testAdditionalName);

    bool previousNoVideo = true;
    plat::input::InputSystem* devices = directInput ? directInput->getInputSystem() : nullptr;
    while (!quitRequested) {
        const bool noVideo = !isVideoPlaying();
        plat::WindowMessage message;
        bool taken;
        if (isApplicationActive() || !noVideo) {
            taken = plat::nextWindowMessage(message, false, devices);
        } else {
            taken = plat::nextWindowMessage(message, true, devices);
            if (noVideo != previousNoVideo) active = true;
        }
        if (taken) {
            WindowProc(message);
        } else if (isApplicationActive()) {
            CMyD3DApplication* application = Engine::getApplication();
            if (application && application->m_pd3dDevice &&
                application->m_pd3dDevice->TestCooperativeLevel() == gfx::D3DERR_DEVICENOTRESET) {
                logLine("WARNING", "attempt restore device");
                // Through the display-mode change, so the level's device objects, the interface's
                // viewport and the camera's aspect follow the reset.
                SetDisplayMode({-1, -1, -1, false, true, true});
            }
            if (noVideo && Update(1)) {
                if (refreshToolTip) {
                    refreshMainToolTip();
                    refreshToolTip = false;
                }
                if (!Render()) WindowProc(plat::WindowMessage::Close);
                // Only a frame that Update began is closed: a refused frame has no start to time from.
                Profiler_EndFrame();
            } else if (noVideo) {
                // The frame limiter refused the frame: give the time back instead of spinning.
                plat::sleepMs(1);
            }
        }
        if (!noVideo && mediaCenter) mediaCenter->update(frameStep);
        if (IsMainMenuVisible() && isApplicationActive() && mediaCenter) mediaCenter->update(frameStep);
        previousNoVideo = noVideo;
    }
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "CBrenmoor::RunLoop: " << framesRendered << " frames drawn";
    OCC::LogStream::endl(log);
    return 0;
}

void CBrenmoor::WindowProc(plat::WindowMessage message)
{
    CMyD3DApplication* application = Engine::getApplication();
    switch (message) {
    case plat::WindowMessage::Close:
        quitRequested = true;
        break;
    case plat::WindowMessage::Activate:
    case plat::WindowMessage::Deactivate: {
        const bool on = message == plat::WindowMessage::Activate || hasFlag(FLAG_UPDATE_IN_BACKGROUND);
        active = on;
        if (application) application->active = on;
        // The music stops with the game while another window has the focus.
        if (!hasFlag(FLAG_UPDATE_IN_BACKGROUND) && mediaCenter && mediaCenter->mBackground) {
            if (on)
                mediaCenter->mBackground->resume();
            else
                mediaCenter->mBackground->pause();
        }
        if (directInput) directInput->resetStates();
        break;
    }
    case plat::WindowMessage::Escape:
        // Escape goes on to the next queued clip (or ends the video). On a level, battle or campaign, the key's
        // own handler opens and closes the in-game menu, whose buttons save, load or leave: leaving from here
        // would throw a campaign away unsaved. Without the main menu and a level there is nothing to go back
        // to, so it leaves.
        if (skipVideo() || IsMainMenuVisible() || GetLevelType() == LEVEL_TACTIC || GetLevelType() == LEVEL_EDITOR) break;
        if (!GetStrategicLevel()) quitRequested = true;
        break;
    case plat::WindowMessage::ToggleFullscreen:
        // The main menu is laid out for 1024 × 768; elsewhere the size stays.
        SetDisplayMode({IsMainMenuVisible() ? 1024 : -1, IsMainMenuVisible() ? 768 : -1, -1, true, false, true});
        if (application) cvars::wndModeScreen->setInt(application->windowed ? 1 : 0);
        break;
    case plat::WindowMessage::Resized:
        // The interface and the camera follow the new client size.
        RestoreDeviceObjects();
        break;
    case plat::WindowMessage::None:
        break;
    }
}

bool CBrenmoor::Update(unsigned ticks)
{
    if (hasFlag(FLAG_SHOW_MAIN_MENU)) {
        setFlag(FLAG_SHOW_MAIN_MENU, false);
        ShowMainMenu(false);
        return false;
    }
    if (cvars::g_ticksBySec->getInt() < 1) cvars::g_ticksBySec->setInt(30);
    if (!cvars::d_grPerf->getBool() && frameTimer.elapsedMs() < int64_t(GetFramePeriodMs())) return false;
    frameTimer.reset();
    Profiler_BeginFrame();
    // A started battle's first update (where its mission script begins) is a step of its load; an update
    // that starts a battle (a click in the mission list) is not that battle's first.
    struct FirstUpdateStamp {
        LevelStartStamp& stamp;
        const bool awaited = stamp.pending && !stamp.updated;
        const uint32_t levelStartMs = stamp.startMs;
        const uint32_t startMs = plat::processMs();
        ~FirstUpdateStamp()
        {
            if (!awaited || !stamp.pending || stamp.updated || stamp.startMs != levelStartMs) return;
            stamp.updated = true;
            const uint32_t now = plat::processMs();
            std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
            log << "CBrenmoor::Update: the first update of \"" << stamp.mapName << "\" " << (now - startMs) << " ms (" << now << " ms)";
            OCC::LogStream::endl(log);
        }
    } firstUpdateStamp{levelStartStamp};

    runDebugPipeText();
    if (GetLevelType() != LEVEL_MENU) updateDebugVisualizers();
    updateScreenMessageFlags(IsMainMenuVisible() || !IsModalOverlayActive());
    FrameUpdate();

    if (!isArrangeModeOn()) {
        if (isPaused() || GetGameSpeed() == 0) return true;
        if (!levels.getMissionInMenu() && IsMainMenuVisible()) return true;
    }
    const int steps = GameStepsThisFrame(GetGameSpeed(), slowMotionCounter);
    RunGameSteps(ticks, steps);
    return true;
}

void CBrenmoor::RunGameSteps(unsigned ticks, int steps)
{
    CSceneManager* scene = GetCurrentSceneManager();
    // Keyframed objects advance their tracks by the game step.
    Scene::MovableEncodedRO::stepTime() = frameStep;
    for (int i = 0; i < steps; ++i) {
        RunEngineLogicSubStep();
        if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) scripts->update(frameStep);
        // Without a scene manager (no level yet) there is no camera to listen from and no scene to advance.
        if (scene) {
            if (CGameCamera* camera = scene->getCamera(); camera && mediaCenter) {
                mediaCenter->setListenerPosition(camera->getPosition());
                mediaCenter->setListenerOrientation(camera->getDirection(), camera->getUp());
            }
            scene->update(frameStep);
        }
        cursorTime += ticks;
        if (cursorFactory && cursorFactory->getCurrentCursor()) cursorFactory->getCurrentCursor()->update(cursorTime);
        if (isApplicationActive() && mediaCenter) mediaCenter->update(frameStep);
        if (updateTacticLevel(frameStep)) break;
    }
}

void CBrenmoor::FrameUpdate()
{
    // Every accepted frame, paused or not: the markers bob and the cursor lives on while the game stands.
    if (directInput && isApplicationActive()) directInput->update();
    updateLevelFrame(frameStep);
    if (indicatorManager) indicatorManager->update();
    if (cursorFactory && cursorFactory->getCurrentCursor()) cursorFactory->getCurrentCursor()->update(cursorTime);
}

void CBrenmoor::OnKey(input_events::KeyEvent& event) { dispatchKeyEvent(event); }

void CBrenmoor::OnMouse(input_events::MouseEvent& event) { dispatchMouseEvent(event); }

void CBrenmoor::countPresentedFrame()
{
    ++framesRendered;
    framesFile.write(framesRendered);
    // The time to the first picture is the start-up's figure of merit.
    if (framesRendered == 1) {
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "CBrenmoor::Render: first frame presented " << plat::processMs() << " ms after the start";
        OCC::LogStream::endl(log);
    }
    // And a battle's load, to its first picture.
    if (levelStartStamp.pending) {
        levelStartStamp.pending = false;
        const uint32_t now = plat::processMs();
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "CBrenmoor::Render: the first frame of \"" << levelStartStamp.mapName << "\" presented "
            << (now - levelStartStamp.startMs) << " ms after its start began (" << now << " ms)";
        OCC::LogStream::endl(log);
    }
}

namespace {

/// Which layers of the interface the scene drew in the current frame.
struct InterfaceDrawnByScene {
    bool windows = false;
    bool cursor = false;
};
InterfaceDrawnByScene g_interfaceDrawnByScene;

/// The scene draws the interface windows at its interface list, so the screen-space objects of the
/// later lists (the battle's mini-map and its camera outline) lie over them, and the cursor last.
void repaintInterfaceInScene(CSceneManager* scene, bool cursorLayer, void*)
{
    if (CInterfaceAll* ui = CInterfaceAll::instance()) ui->RepaintWindows(scene, cursorLayer, nullptr);
    (cursorLayer ? g_interfaceDrawnByScene.cursor : g_interfaceDrawnByScene.windows) = true;
}

}  // namespace

bool CBrenmoor::Render()
{
    CSceneManager* scene = nullptr;
    // The main menu over its picture has no scene behind it: it is an interface frame.
    if (!IsMainMenuOverItsPicture() && (GetLevelType() == LEVEL_MENU || GetLevelType() == LEVEL_TACTIC || GetLevelType() == LEVEL_EDITOR))
        scene = GetCurrentSceneManager();
    // Until a level brings a scene manager, the frame shows the interface alone.
    if (!scene) return RenderInterfaceFrame();
    CSceneManager::setInterfaceRepaint(&repaintInterfaceInScene);
    g_interfaceDrawnByScene = InterfaceDrawnByScene();
    scene->beginRender(true);
    scene->renderScene();
    if (scene->isDebugOverlayOn()) DrawDebugOverlay();
    // The interface over the scene, then the cursor over everything, where the scene did not draw them.
    if (CInterfaceAll* ui = CInterfaceAll::instance()) {
        if (!g_interfaceDrawnByScene.windows) ui->RepaintWindows(scene, false, nullptr);
        if (!g_interfaceDrawnByScene.cursor) ui->RepaintWindows(scene, true, nullptr);
    }
    if (gfx::Device* device = Engine::getApplication() ? Engine::getApplication()->m_pd3dDevice : nullptr) {
        device->SetTexture(0, nullptr);
        device->SetStreamSource(0, nullptr, 0, 0);
    }
    scene->endRender();
    countPresentedFrame();
    return true;
}

namespace {
// Set while the interface draws a frame of its own, so the developer overlay joins that frame.
bool g_interfaceOnlyFrame = false;
}  // namespace

void CBrenmoor::DrawInterfaceOnlyExtras()
{
    if (g_interfaceOnlyFrame)
        if (CBrenmoor* app = getInstance()) app->DrawDebugOverlay();
}

bool CBrenmoor::RenderInterfaceFrame()
{
    // The interface draws a frame of its own (every visible overlay, the cursor, the screen
    // messages) when it has anything to show; else the frame is the plain clear colour.
    if (CInterfaceAll* ui = CInterfaceAll::instance()) {
        g_interfaceOnlyFrame = true;
        ui->RepaintWindows(nullptr, false, nullptr);
        g_interfaceOnlyFrame = false;
        if (!ui->lastRenderList().empty()) {
            countPresentedFrame();
            return true;
        }
    }
    CMyD3DApplication* application = Engine::getApplication();
    gfx::Device* device = application ? application->m_pd3dDevice : nullptr;
    if (!device) {
        logLine("ERROR", "SceneManager==NULL in CBrenmoor::Render()");
        return false;
    }
    if (gfx::FAILED(device->Clear(0, nullptr, 7, kInterfaceFrameColour, 1.0f, 0)))
        logLine("ERROR", "failed Clear in CBrenmoor::Render");
    if (gfx::FAILED(device->BeginScene())) {
        logLine("ERROR", "failed BeginScene in CBrenmoor::Render");
        return true;  // a lost device: the loop resets it and tries again
    }
    DrawDebugOverlay();
    device->EndScene();
    device->Present();
    countPresentedFrame();
    return true;
}

void CBrenmoor::DrawDebugOverlay() { DevTools_DrawOverlay(); }
