/** @file D3DApplication.h The application framework: the window, the display catalogue, the device, its creation, reset and resolution changes. */
#pragma once

#include "render/device/DisplayEnumeration.h"

#include <memory>
#include <string>

/// Framework result codes.
constexpr gfx::HRESULT ErrNoDirect3D = gfx::hr(0x82000001);
constexpr gfx::HRESULT ErrNoCompatibleDevice = gfx::hr(0x82000003);
constexpr gfx::HRESULT ErrMediaNotFound = gfx::hr(0x8200000B);
constexpr gfx::HRESULT ErrResetFailed = gfx::hr(0x8200000C);
constexpr gfx::HRESULT ErrNullReferenceDevice = gfx::hr(0x8200000D);

enum ErrorMessageKind { EMK_WARNING = 0, EMK_MUST_EXIT = 1, EMK_SWITCHED_TO_REF = 2 };

/// One group of chosen settings (windowed or full screen).
struct DeviceSettings {
    AdapterEntry* adapter = nullptr;
    DeviceEntry* device = nullptr;
    FormatCombination* combination = nullptr;
    gfx::D3DDISPLAYMODE displayMode{};
    gfx::D3DFORMAT depthStencilFormat = gfx::D3DFMT_UNKNOWN;
    gfx::D3DMULTISAMPLE_TYPE multisampleType = gfx::D3DMULTISAMPLE_NONE;
    uint32_t multisampleQuality = 0;
    VertexProcessingKind vertexProcessing = VPK_HARDWARE;
    uint32_t presentInterval = 0;
};

/**
 * Owns the game's one window, the display object and the device. Builds the catalogue,
 * chooses the windowed and full-screen settings, creates the device, resets it after loss or on
 * a resolution change, and reports fatal set-up failures in message boxes. It has no event
 * loop: the shell runs it and calls back in.
 */
class CD3DApplication {
public:
    CD3DApplication();
    virtual ~CD3DApplication();
    CD3DApplication(const CD3DApplication&) = delete;
    CD3DApplication& operator=(const CD3DApplication&) = delete;

    virtual gfx::HRESULT acceptDevice(const gfx::D3DCAPS9& caps, uint32_t creationFlags, gfx::D3DFORMAT backBufferFormat);
    virtual gfx::HRESULT prepareScene();
    virtual gfx::HRESULT createDeviceObjects();
    virtual gfx::HRESULT RestoreDeviceObjects();
    virtual gfx::HRESULT InvalidateDeviceObjects();
    virtual gfx::HRESULT DeleteDeviceObjects();
    virtual gfx::HRESULT FinalCleanup();
    /// Window, catalogue, settings and device. The arguments of a Windows start-up are accepted and unused.
    virtual gfx::HRESULT create(void* instance = nullptr, void* windowProcedure = nullptr, int iconId = 101);
    virtual gfx::HRESULT applyWindowStyle();

    gfx::HRESULT changeResolution(int width, int height, int refreshRate, bool toggleFullscreen, bool skipWhenUnchanged);
    gfx::HRESULT resetDevice();
    gfx::HRESULT showErrorMessage(gfx::HRESULT code, ErrorMessageKind kind);
    void Cleanup3DEnvironment();

    bool chooseInitialSettings(gfx::HRESULT& result);
    bool findBestWindowedSettings(bool referenceOnly);
    bool findBestFullscreenSettings();
    void buildPresentParameters();
    gfx::HRESULT createDevice();
    /// Reads the client size of the window again.
    void refreshClientSize();

    /// The message text of a framework or device code (without the kind's suffix).
    static std::string errorText(gfx::HRESULT code);
    /// The one application object, or null.
    static CD3DApplication* instance();
    /// Whether a must-exit box was shown (later boxes are then suppressed).
    static bool fatalErrorShown();
    static void resetFatalErrorShown();

    // Readers outside use these directly, as the shell and renderer do.
    bool active = true;
    DisplayEnumeration enumeration;
    bool settingsWindowed = true;
    DeviceSettings windowedSettings;
    DeviceSettings fullscreenSettings;
    bool windowed = true;
    bool deviceObjectsCreated = false;
    bool deviceObjectsRestored = false;
    int clientWidth = 0, clientHeight = 0;
    gfx::D3DPRESENT_PARAMETERS presentParams{};
    gfx::Window* window = nullptr;
    gfx::Window* focusWindow = nullptr;
    gfx::Direct3D* m_pD3D = nullptr;
    gfx::Device* m_pd3dDevice = nullptr;
    gfx::D3DCAPS9 caps{};
    gfx::D3DSURFACE_DESC backBufferDesc{};
    gfx::RECT windowBounds{}, clientRect{};
    std::string windowTitle = "D3D9 Application";
    int creationWidth = 400, creationHeight = 300;
    bool showCursorWhenFullscreen = false;
    bool clipCursorWhenFullscreen = true;
    bool startFullscreen = false;
    /// The last message box text (boxes print to stderr when headless); for tests.
    std::string lastMessage;

protected:
    /// The display object to enumerate; tests give one that describes another machine.
    virtual gfx::Direct3D* createDirect3D();
    DeviceSettings& currentSettings() { return settingsWindowed ? windowedSettings : fullscreenSettings; }

private:
    std::unique_ptr<gfx::Window> m_ownedWindow;
};

/** The game's application: 1024 × 768, 24-bit depth with 8-bit stencil; its hooks manage the default device states. */
class CMyD3DApplication : public CD3DApplication {
public:
    CMyD3DApplication();
    ~CMyD3DApplication() override;
    gfx::HRESULT prepareScene() override;
    gfx::HRESULT createDeviceObjects() override;
    gfx::HRESULT RestoreDeviceObjects() override;
    gfx::HRESULT InvalidateDeviceObjects() override;
    gfx::HRESULT DeleteDeviceObjects() override;
};

/// Converts UTF-8 into a buffer of `count` wide characters, the last always the terminator.
/// E_INVALIDARG for no text or a count below 1. Any count is safe (the buffer is the caller's).
gfx::HRESULT AnsiToWide(const char* text, int count, wchar_t* out);
