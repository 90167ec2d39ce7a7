/** @file CBrenmoorDisplay.cpp Display-mode changes with the levels' device objects around them, and screenshots. */
#include "app/CBrenmoor.h"
#include "app/FrontEndHooks.h"

#include "app/Engine.h"
#include "app/ShellCVars.h"
#include "app/ShellLog.h"
#include "app/input/CDirectInput8.h"
#include "app/media/SoundFxFiles.h"
#include "app/shell/ScreenMessage.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "gui/overlays/OverlayManager.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "render/camera/Camera.h"
#include "render/device/D3DApplication.h"
#include "render/device/RenderDevice.h"
#include "render/device/Texture.h"
#include "render/scene/SceneDebug.h"
#include "render/scene/SceneManager.h"

namespace {

// Changes the display mode, refits what depends on the screen size, saves screenshots and draws a
// single picture straight to the screen. A mode change runs in a fixed order: the tactical level
// lets go of its device objects, a plan is made from the request, the profile and the listed
// modes, the application changes or resets the device, and the new client size is then handed to
// mouse, overlays, camera and level. Screenshots read back the presented picture and write it as a
// PNG. The single picture goes through the global render device, with its own clear, scene and
// present.
std::vector<ListedDisplayMode> listedModesOf(const CMyD3DApplication& application)
{
    std::vector<ListedDisplayMode> modes;
    const DeviceSettings& settings = application.windowed ? application.windowedSettings : application.fullscreenSettings;
    // Settings without an adapter give an empty list, which callers also use when there is no
    // application.
    if (!settings.adapter) return modes;
    for (const gfx::D3DDISPLAYMODE& mode : settings.adapter->displayModes)
        modes.push_back({int(mode.Width), int(mode.Height), int(mode.RefreshRate)});
    return modes;
}

} // namespace

bool CBrenmoor::isSupportedResolution(int& width, int& height, int& refreshRate) const
{
    const CMyD3DApplication* application = Engine::getApplication();
    const std::vector<ListedDisplayMode> modes = application ? listedModesOf(*application) : std::vector<ListedDisplayMode>();
    return displaymodes::IsSupportedResolution(modes, width, height, refreshRate);
}

// Carries out a mode request from release to restore. The planning is left to PlanDisplayMode,
// which gets plain facts; this method gathers them and acts on the answer.
void CBrenmoor::SetDisplayMode(DisplayModeRequest request)
{
    CMyD3DApplication* application = Engine::getApplication();
    // This must come before the device is touched: a Direct3D 9 reset fails while resources in the
    // default pool are still held.
    ReleaseDeviceObjects();
    std::wstring storedMode;
    if (activeProfile) storedMode = activeProfile->getWString("_VideoMode", L"");
    // A window is held to the desktop, not to the full-screen mode list.
    displaymodes::WindowFacts window;
    // This is the state after the request, not the present one: a toggle from full screen counts
    // as windowed. The cvar d_noFullScreenAtAll forces a window whatever was asked.
    window.windowed = !application || (request.toggleFullScreen ? !application->windowed : application->windowed) ||
                      cvars::d_noFullScreenAtAll->getBool();
    if (application && application->m_pD3D) {
        gfx::D3DDISPLAYMODE desktop{0, 0, 0, gfx::D3DFMT_UNKNOWN};
        // If the query fails, the desktop size keeps the defaults of WindowFacts.
        if (gfx::SUCCEEDED(application->m_pD3D->GetAdapterDisplayMode(0, &desktop))) {
            window.desktopWidth = int(desktop.Width);
            window.desktopHeight = int(desktop.Height);
        }
    }
    window.askedWidth = int(cvars::g_wndSizes->value.f[0]);
    window.askedHeight = int(cvars::g_wndSizes->value.f[1]);
    // A null stored mode tells the plan that there is no profile, while an empty text means a
    // profile without a saved mode.
    const displaymodes::DisplayModePlan plan = displaymodes::PlanDisplayMode(
        request, IsMainMenuVisible(), activeProfile ? &storedMode : nullptr,
        application ? listedModesOf(*application) : std::vector<ListedDisplayMode>(), window);
    if (plan.storeInProfile) {
        // The front end keeps the mode in the current profile; without one the replacement is only logged.
        const std::wstring modeText = displaymodes::VideoModeText(plan.width, plan.height, plan.refreshRate);
        if (const auto& hook = CurrentFrontEndHooks().storeVideoMode) {
            hook(modeText);
        } else {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "CBrenmoor::SetDisplayMode: the profile's mode becomes \"" << plat::wideToUtf8(modeText) << "\"";
            OCC::LogStream::endl(log);
        }
    }
    if (application) {
        // A plan that only resets keeps the present mode and skips changeResolution; a missing
        // device or a failed reset is then reported as an error that must end the program.
        if (!plan.resetOnly) {
            if (gfx::FAILED(application->changeResolution(plan.width, plan.height, plan.refreshRate,
                                                          request.toggleFullScreen, request.skipIfUnchanged)))
                application->showErrorMessage(ErrResetFailed, EMK_MUST_EXIT);
        } else if (!application->m_pd3dDevice) {
            application->showErrorMessage(ErrResetFailed, EMK_MUST_EXIT);
        } else if (const gfx::HRESULT hr = application->resetDevice(); gfx::FAILED(hr)) {
            // Running out of video memory keeps its own code, so the message can name that cause;
            // other failures are shown as a failed reset.
            application->showErrorMessage(hr == gfx::D3DERR_OUTOFVIDEOMEMORY ? hr : ErrResetFailed,
                                          EMK_MUST_EXIT);
        }
    }
    // Reached after a failed change too, so the level's release is followed by the restore call on
    // each path.
    RestoreDeviceObjects();
}

void CBrenmoor::ReleaseDeviceObjects()
{
    if (GameLevel* level = GetTacticLevel()) level->lostDevice();
}

// Fits the subsystems to the client size after a mode change. Without an application there is no
// size to fit to, and nothing is done.
void CBrenmoor::RestoreDeviceObjects()
{
    CMyD3DApplication* application = Engine::getApplication();
    if (!application) return;
    // The size must be refreshed first, since all the steps below use the two values read from it.
    application->refreshClientSize();
    const int width = application->clientWidth;
    const int height = application->clientHeight;
    // The cursor reaches the whole of the new screen, and only it.
    if (CDirectInput8* input = CDirectInput8::getInstance()) input->fitMouseToNewScreen(float(width), float(height));
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance())
        overlays->setViewportSize(width, height);
    // The height test prevents a division by zero, as with a client area of no height. At 1920 by
    // 1080 the aspect becomes about 1.78.
    if (CSceneManager* scene = GetCurrentSceneManager(); scene && scene->getCamera() && height > 0)
        scene->getCamera()->setAspect(float(width) / float(height));
    if (GameLevel* level = GetTacticLevel()) level->resetDevice();
}

// Returns the path of the written file, or an empty string when there is no device, no readable
// picture or the write fails. The folder is created before any of these checks.
std::string SaveScreenshotOf(gfx::Device* device, const std::string& folder, unsigned tickMs)
{
    plat::createDirectory(folder);
    std::vector<uint8_t> bgra;
    uint32_t width = 0, height = 0;
    if (!device || !device->readPresented(bgra, width, height) || width == 0 || height == 0) return std::string();
    // The callback lets the name be checked against files already on disk.
    const std::string name = displaymodes::ScreenshotFileName(
        folder, tickMs, [](const std::string& path) { return plat::fileExists(path); });
    if (!gfx::writePng(name, width, height, bgra.data())) {
        shell::logLine("ERROR", "CBrenmoor::TakeScreenshot: \"" + name + "\" could not be written");
        return std::string();
    }
    return name;
}

// Saves the presented picture in the "screenshots" folder and returns its path, empty on failure.
// With d_mapOnScreenShot set and a tactical level running, the map's name is added to the screen
// messages first.
std::string CBrenmoor::TakeScreenshot()
{
    // The map's name goes onto the picture itself: drawn now, before the frame is read.
    if (shellvars::d_mapOnScreenShot->getBool() && GetTacticLevel()) {
        if (ScreenMessage* messages = ScreenMessage::getInstance()) {
            messages->addMessage("Map: " + GetCurrentMapName());
            messages->update(0.0f);
        }
    }
    CMyD3DApplication* application = Engine::getApplication();
    // Without an application the null device makes the save return an empty name, so no separate
    // check is needed here.
    const std::string name = SaveScreenshotOf(application ? application->m_pd3dDevice : nullptr, "screenshots", plat::processMs());
    if (name.empty()) return name;
    shell::logLine("MESSAGE", "CBrenmoor::TakeScreenshot: " + name);
    return name;
}

namespace {

void logFailedShowOnScreenCall(gfx::HRESULT result, const char* call)
{
    if (gfx::FAILED(result)) shell::logLine("ERROR", std::string("failed ") + call + " in CBrenmoor::showOnScreen");
}

}  // namespace

void CBrenmoor::showOnScreen(const std::string& name, int width, int height, bool centre, uint32_t colour)
{
    gfx::Device* device = rend::g_device;
    if (!device) return;
    float x = 0.0f, y = 0.0f;
    if (centre) {
        // Starting from the picture's own size makes both offsets zero when there is no window to
        // ask.
        int clientWidth = width, clientHeight = height;
        if (rend::g_window) rend::g_window->clientSize(clientWidth, clientHeight);
        // An 800 by 600 picture in a 1920 by 1080 window starts at 560, 240. A picture larger than
        // the window gets a negative offset and is cut evenly on both sides.
        x = 0.5f * float(clientWidth - width);
        y = 0.5f * float(clientHeight - height);
    }
    // Every step runs even after a failed one: a picture half shown beats a start-up that stops here.
    logFailedShowOnScreenCall(device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER | gfx::D3DCLEAR_STENCIL,
                                            colour, 1.0f, 0),
                              "Clear");
    logFailedShowOnScreenCall(device->BeginScene(), "BeginScene");
    rend::ScreenRect rect;
    // Without a texture container the rectangle is still drawn, with the texture it has by
    // default.
    if (CTextureContainer* textures = CTextureContainer::getInstance()) rect.texture = textures->GetTexture(name);
    rect.x = x;
    rect.y = y;
    rect.width = float(width);
    rect.height = float(height);
    CSceneManager::drawScreenRect(rect);  // coordinates 0 to just under 1: the far edge would wrap
    logFailedShowOnScreenCall(device->EndScene(), "EndScene");
    // Presenting here puts the picture on the screen at once, without waiting for the run loop to
    // draw a frame.
    logFailedShowOnScreenCall(device->Present(), "Present");
}
