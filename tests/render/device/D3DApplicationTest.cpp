/** @file D3DApplicationTest.cpp Display catalogue and settings choice on described machines; the framework on the real device. */

#include "render/RenderTestDevice.h"

#include "core/config/CVar.h"
#include "render/device/D3DApplication.h"
#include "render/device/DefaultStates.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cstring>

using namespace gfx;

namespace {

/** A machine described by a mode list and a few capabilities. */
class FakeDirect3D : public Direct3D {
public:
    // May hold any formats in any order; the two mode queries below filter it by format, and
    // sorting is left to the enumeration.
    std::vector<D3DDISPLAYMODE> modes;
    // The windowed settings take their display mode from here, whether or not the same mode
    // appears in the list above.
    D3DDISPLAYMODE desktop{1280, 1024, 60, D3DFMT_X8R8G8B8};
    // This is the only depth format the machine can offer, so clearing it leaves the enumeration
    // with no workable combination.
    bool hasD24S8 = true;
    uint32_t devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;

    uint32_t GetAdapterCount() const override { return 1; }
    HRESULT GetAdapterIdentifier(uint32_t, uint32_t, D3DADAPTER_IDENTIFIER9* id) const override
    {
        *id = D3DADAPTER_IDENTIFIER9{};
        std::strcpy(id->Description, "fake adapter");
        return D3D_OK;
    }
    uint32_t GetAdapterModeCount(uint32_t, D3DFORMAT f) const override
    {
        return uint32_t(std::count_if(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& m) { return m.Format == f; }));
    }
    HRESULT EnumAdapterModes(uint32_t, D3DFORMAT f, uint32_t i, D3DDISPLAYMODE* out) const override
    {
        // The index counts only modes of the requested format: && skips i-- when the format
        // differs. For the formats X8, R5, X8 and i = 1, the first entry lowers i to 0, the second
        // leaves it alone and the third is returned.
        for (const auto& m : modes)
            if (m.Format == f && i-- == 0) {
                *out = m;
                return D3D_OK;
            }
        return D3DERR_INVALIDCALL;
    }
    HRESULT GetAdapterDisplayMode(uint32_t, D3DDISPLAYMODE* out) const override
    {
        *out = desktop;
        return D3D_OK;
    }
    HRESULT GetDeviceCaps(uint32_t a, D3DDEVTYPE t, D3DCAPS9* caps) const override
    {
        // Refusing the software type leaves HAL and REF, the two devices the enumeration test
        // expects.
        if (t == D3DDEVTYPE_SW) return D3DERR_NOTAVAILABLE;
        *caps = layerCaps(a, t);
        // Overrides just the device capability bits; the rest of the capabilities come from the
        // Direct3D layer in use.
        caps->DevCaps = devCaps;
        return D3D_OK;
    }
    // Accepts every pairing, so a back buffer format that is absent from the catalogue was left
    // out by the enumeration's own rules.
    HRESULT CheckDeviceType(uint32_t, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, bool) const override { return D3D_OK; }
    HRESULT CheckDeviceFormat(uint32_t, D3DDEVTYPE, D3DFORMAT, uint32_t, D3DRESOURCETYPE, D3DFORMAT f) const override
    {
        return f == D3DFMT_D24S8 && hasD24S8 ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDepthStencilMatch(uint32_t, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) const override { return D3D_OK; }
    HRESULT CheckDeviceMultiSampleType(uint32_t, D3DDEVTYPE, D3DFORMAT, bool, D3DMULTISAMPLE_TYPE ms, uint32_t* q) const override
    {
        // Types 0, 1 and 2 pass (none, non-maskable and two samples), which gives the three
        // multisample types counted below.
        if (ms > 2) return D3DERR_NOTAVAILABLE;
        // The quality pointer is optional in this call, so it is written only when given.
        if (q) *q = 1;
        return D3D_OK;
    }
};

D3DDISPLAYMODE mode(uint32_t w, uint32_t h, uint32_t hz, D3DFORMAT f = D3DFMT_X8R8G8B8) { return {w, h, hz, f}; }

/** The game's framework on a described machine, without a window or device. */
struct Chooser : CMyD3DApplication {
    // Kept under its concrete type so that a test can change the modes and capabilities between
    // two enumerations.
    FakeDirect3D* fake = new FakeDirect3D();
    Chooser()
    {
        // The framework and its enumeration each hold their own pointer to Direct3D; both must
        // lead to the same machine, or the choice would be made from another machine's catalogue.
        m_pD3D = fake;
        enumeration.d3d = fake;
    }
};

}  // namespace

TEST(DisplayEnumeration, KeepsQualifyingModesInOneOrderAndOnlyWorkableCombinations)
{
    Chooser app;
    app.fake->modes = {mode(1280, 1024, 75), mode(800, 600, 60), mode(1024, 768, 85), mode(1024, 768, 60),
                       mode(1024, 768, 60, D3DFMT_R5G6B5), mode(1280, 1024, 60)};
    ASSERT_EQ(app.enumeration.enumerate(), S_OK);
    ASSERT_EQ(app.enumeration.adapters.size(), 1u);
    const AdapterEntry& a = *app.enumeration.adapters[0];
    // 800 × 600 is below the minimum; the rest ascend by width, height, format, refresh rate.
    const std::vector<std::tuple<uint32_t, uint32_t, uint32_t, D3DFORMAT>> expected = {
        {1024, 768, 60, D3DFMT_X8R8G8B8}, {1024, 768, 85, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_R5G6B5},
        {1280, 1024, 60, D3DFMT_X8R8G8B8}, {1280, 1024, 75, D3DFMT_X8R8G8B8}};
    ASSERT_EQ(a.displayModes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& m = a.displayModes[i];
        EXPECT_EQ(std::make_tuple(m.Width, m.Height, m.RefreshRate, m.Format), expected[i]) << i;
    }
    // HAL and REF answer; only 8-bit-alpha back buffers, both windowed and full screen, per adapter format.
    ASSERT_EQ(a.devices.size(), 2u);
    const DeviceEntry& hal = *a.devices[0];
    // Two adapter formats (X8R8G8B8 and R5G6B5), each windowed and full screen, with one back
    // buffer format make 2 · 2 · 1 = 4.
    ASSERT_EQ(hal.combinations.size(), 4u);
    for (const auto& c : hal.combinations) {
        EXPECT_EQ(c->backBufferFormat, D3DFMT_A8R8G8B8);
        ASSERT_EQ(c->depthStencilFormats.size(), 1u);
        EXPECT_EQ(c->depthStencilFormats[0], D3DFMT_D24S8);
        EXPECT_EQ(c->multisampleTypes.size(), 3u);
        // The kinds run from most to least hardware work. Pure hardware is present because the
        // machine sets both capability bits.
        EXPECT_EQ(c->vertexProcessingKinds.front(), VPK_PURE_HARDWARE);
        EXPECT_EQ(c->vertexProcessingKinds.back(), VPK_SOFTWARE);
        EXPECT_NE(std::find(c->presentIntervals.begin(), c->presentIntervals.end(), uint32_t(D3DPRESENT_INTERVAL_DEFAULT)), c->presentIntervals.end());
        for (uint32_t i : c->presentIntervals) {
            // Direct3D 9 allows the intervals of two, three and four refreshes only in full
            // screen, so a windowed combination must not list them.
            if (c->windowed) {
                EXPECT_TRUE(i == D3DPRESENT_INTERVAL_IMMEDIATE || i == D3DPRESENT_INTERVAL_DEFAULT || i == D3DPRESENT_INTERVAL_ONE);
            }
        }
    }

    SCOPED_TRACE("no D24S8: no combination, no device, no adapter");
    app.fake->hasD24S8 = false;
    // Enumerating again replaces the catalogue, so the references a and hal taken from the first
    // pass must not be used from here on.
    ASSERT_EQ(app.enumeration.enumerate(), S_OK);
    EXPECT_TRUE(app.enumeration.adapters.empty());

    SCOPED_TRACE("no hardware transform: software processing only");
    app.fake->hasD24S8 = true;
    // With neither the transform nor the pure device bit set, the hardware, mixed and pure kinds
    // all drop out.
    app.fake->devCaps = 0;
    ASSERT_EQ(app.enumeration.enumerate(), S_OK);
    const auto& kinds = app.enumeration.adapters[0]->devices[0]->combinations[0]->vertexProcessingKinds;
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0], VPK_SOFTWARE);
}

// The choice relies on the order the enumeration sorts into: the last match wins, so a taller mode
// beats a shorter one and, at equal size, the higher refresh rate wins. Only modes in the
// desktop's format count, which is why the 100 Hz R5G6B5 mode loses to 60 Hz. When no mode is 1024
// wide, 1024 × 768 stays in place with refresh rate 0, which Direct3D takes as the adapter's
// default.
TEST(DisplayModeChoice, FullScreenTakesTheLast1024WideModeOfTheAdapterFormat)
{
    const struct { const char* what; std::vector<D3DDISPLAYMODE> modes; bool found; D3DDISPLAYMODE chosen; } cases[] = {
        {"highest refresh of 1024 × 768", {mode(1024, 768, 60), mode(1024, 768, 75), mode(1280, 1024, 85)}, true, mode(1024, 768, 75)},
        {"taller 1024-wide mode comes later", {mode(1024, 768, 60), mode(1024, 1024, 60)}, true, mode(1024, 1024, 60)},
        {"no 1024-wide mode keeps 1024 × 768 at the default rate", {mode(1280, 1024, 60)}, true, mode(1024, 768, 0, D3DFMT_UNKNOWN)},
        {"other formats are skipped", {mode(1024, 768, 60), mode(1024, 768, 100, D3DFMT_R5G6B5)}, true, mode(1024, 768, 60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Chooser app;
        app.fake->modes = c.modes;
        ASSERT_EQ(app.enumeration.enumerate(), S_OK);
        ASSERT_EQ(app.findBestFullscreenSettings(), c.found);
        const D3DDISPLAYMODE& m = app.fullscreenSettings.displayMode;
        EXPECT_EQ(std::make_tuple(m.Width, m.Height, m.RefreshRate, m.Format),
                  std::make_tuple(c.chosen.Width, c.chosen.Height, c.chosen.RefreshRate, c.chosen.Format));
        EXPECT_EQ(app.fullscreenSettings.presentInterval, uint32_t(D3DPRESENT_INTERVAL_IMMEDIATE));
        // Windowed wins when both exist; it takes the desktop mode.
        HRESULT r = S_OK;
        ASSERT_TRUE(app.chooseInitialSettings(r));
        EXPECT_TRUE(app.settingsWindowed);
        // 1280 is the desktop width; it is expected even in the cases whose list has no mode that
        // wide.
        EXPECT_EQ(app.windowedSettings.displayMode.Width, 1280u);
        // The catalogue lists pure hardware first for this machine, yet the chosen settings use
        // plain hardware processing.
        EXPECT_EQ(app.windowedSettings.vertexProcessing, VPK_HARDWARE);
    }
}

TEST(DisplayModeChoice, ModesAllBelowTheMinimumLeaveNoDevice)
{
    Chooser app;
    app.fake->modes = {mode(800, 600, 60), mode(640, 480, 60)};
    ASSERT_EQ(app.enumeration.enumerate(), S_OK);  // an empty catalogue is still a success
    EXPECT_TRUE(app.enumeration.adapters.empty());
    // Starts as success, so the check below proves that the failing call wrote its reason.
    HRESULT r = S_OK;
    EXPECT_FALSE(app.chooseInitialSettings(r));
    EXPECT_EQ(r, ErrNoCompatibleDevice);
}

TEST(D3DApplication, PresentParametersFollowTheModeAndVsync)
{
    Chooser app;
    app.fake->modes = {mode(1024, 768, 60), mode(1024, 768, 75)};
    ASSERT_EQ(app.enumeration.enumerate(), S_OK);
    HRESULT r = S_OK;
    ASSERT_TRUE(app.chooseInitialSettings(r));
    // There is no window to measure, so the client area is filled in by hand. A windowed back
    // buffer takes its width from it and not from the 1280-wide desktop mode.
    app.clientRect = RECT{0, 0, 1024, 768};
    CVar* vsync = CVar_Register("vsyncEnabled", CVAR_BOOL, "false", 32, "vsync");
    // Windowed rows expect a refresh rate of 0, as Direct3D requires for a window; full-screen
    // rows expect 75, the last 1024-wide mode. Vsync changes the interval and also switches the
    // swap effect from discard to copy.
    const struct { bool windowed, vsync; uint32_t width, refresh, interval, swap; } cases[] = {
        {true, false, 1024, 0, D3DPRESENT_INTERVAL_IMMEDIATE, D3DSWAPEFFECT_DISCARD},
        {false, false, 1024, 75, D3DPRESENT_INTERVAL_IMMEDIATE, D3DSWAPEFFECT_DISCARD},
        {true, true, 1024, 0, D3DPRESENT_INTERVAL_ONE, D3DSWAPEFFECT_COPY},
        {false, true, 1024, 75, D3DPRESENT_INTERVAL_ONE, D3DSWAPEFFECT_COPY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "windowed " << c.windowed << " vsync " << c.vsync);
        vsync->value.b = c.vsync;
        // The two flags are set together so that the window state and the chosen set of settings
        // describe the same mode.
        app.windowed = app.settingsWindowed = c.windowed;
        app.buildPresentParameters();
        const auto& p = app.presentParams;
        EXPECT_EQ(p.BackBufferWidth, c.width);
        EXPECT_EQ(p.FullScreen_RefreshRateInHz, c.refresh);
        EXPECT_EQ(p.PresentationInterval, c.interval);
        EXPECT_EQ(p.SwapEffect, c.swap);
        EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D24S8);
        // With this flag the depth contents are undefined after a present, so a frame cannot build
        // on the depth values of the one before.
        EXPECT_EQ(p.Flags, uint32_t(D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL));
        EXPECT_EQ(p.BackBufferFormat, D3DFMT_A8R8G8B8);
    }
    // The variable is registered globally and outlives this test, so it goes back to its default
    // for whatever runs next.
    vsync->value.b = false;
}

TEST(D3DApplication, ErrorBoxesAfterAMustExitOneAreSuppressed)
{
    // The flag is shared by all application objects; one left set by an earlier test would
    // suppress the messages checked here.
    CD3DApplication::resetFatalErrorShown();
    Chooser app;
    // A warning carries the bare text and does not set the flag, so the next error still gets
    // through.
    app.showErrorMessage(D3DERR_OUTOFVIDEOMEMORY, EMK_WARNING);
    EXPECT_EQ(app.lastMessage, "Not enough video memory.");
    // A must-exit error appends the closing sentence and sets the flag that silences later ones.
    app.showErrorMessage(ErrResetFailed, EMK_MUST_EXIT);
    EXPECT_EQ(app.lastMessage, "Could not reset the Direct3D device.\n\nThis sample will now exit.");
    EXPECT_TRUE(CD3DApplication::fatalErrorShown());
    app.showErrorMessage(ErrNoCompatibleDevice, EMK_MUST_EXIT);
    EXPECT_EQ(app.lastMessage, "Could not reset the Direct3D device.\n\nThis sample will now exit.");  // no second box
    EXPECT_EQ(CD3DApplication::errorText(E_FILENOTFOUND), "Could not load required media.");
    // Codes without a text of their own fall back to the generic message.
    EXPECT_EQ(CD3DApplication::errorText(E_INVALIDARG), "Generic application error. Enable\ndebug output for detailed information.");
    CD3DApplication::resetFatalErrorShown();
    wchar_t out[4];
    // The size counts wide characters including the terminator, so 4 leaves room for three
    // letters. Size 0 is refused below because not even the terminator would fit.
    EXPECT_EQ(AnsiToWide("héllo", 4, out), S_OK);
    EXPECT_EQ(std::wstring(out), L"hél");
    EXPECT_EQ(AnsiToWide(nullptr, 4, out), E_INVALIDARG);
    EXPECT_EQ(AnsiToWide("x", 0, out), E_INVALIDARG);
}

TEST(D3DApplication, CreatesTheDeviceAndChangesResolution)
{
    gfx::keepGLDriverLoaded();
    CMyD3DApplication app;
    app.creationWidth = 64;  // small targets keep the software rasteriser quick
    app.creationHeight = 48;
    // Lowers the size filter so that the catalogue does not depend on which modes the display of
    // the test machine offers.
    app.enumeration.minFullscreenWidth = 1;
    app.enumeration.minFullscreenHeight = 1;
    ASSERT_EQ(app.create(), S_OK) << app.lastMessage;
    ASSERT_TRUE(app.m_pd3dDevice);
    EXPECT_TRUE(app.windowed);
    EXPECT_EQ(app.clientWidth, 64);
    EXPECT_EQ(app.backBufferDesc.Width, 64u);
    EXPECT_TRUE(app.deviceObjectsCreated && app.deviceObjectsRestored);
    EXPECT_EQ(DefaultStateSet::instance().device, app.m_pd3dDevice);
    // Direct3D starts this state at 0, so reading 33 shows that creating the device also installed
    // the default states.
    uint32_t v = 0;
    app.m_pd3dDevice->GetRenderState(D3DRS_ALPHAREF, &v);
    EXPECT_EQ(v, 33u);

    // Same size, no toggle: nothing happens.
    app.windowedSettings.displayMode.Width = 64;
    app.windowedSettings.displayMode.Height = 48;
    // The current settings were just set to the created size; otherwise they would still hold the
    // desktop mode from the first choice, and the call would see a change.
    EXPECT_EQ(app.changeResolution(64, 48, -1, false, true), S_OK);
    EXPECT_EQ(app.backBufferDesc.Width, 64u);
    // A windowed change resizes the window and the back buffer with it.
    LogCapture log;
    ASSERT_EQ(app.changeResolution(80, 40, -1, false, true), S_OK);
    EXPECT_TRUE(log.contains("CD3DApplication::changeResolution 80 40 false", "WARNING"));
    EXPECT_TRUE(log.contains("CD3DApplication::changeResolution 80 40 -1 false", "MESSAGE")) << "the mode chosen is no fault";
    EXPECT_EQ(log.count("WARNING"), 1u);
    EXPECT_EQ(app.backBufferDesc.Width, 80u);
    EXPECT_EQ(app.backBufferDesc.Height, 40u);
    EXPECT_TRUE(app.deviceObjectsRestored);

    // Lost, then reset: the hooks drop and install the default states again.
    app.m_pd3dDevice->simulateLostDevice();
    // This result means that the device was lost but can now be reset; until then it cannot
    // present.
    EXPECT_EQ(app.m_pd3dDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Puts a different value in place, so that the 33 read after the reset must have been written
    // again.
    app.m_pd3dDevice->SetRenderState(D3DRS_ALPHAREF, 7);
    ASSERT_EQ(app.resetDevice(), S_OK);
    EXPECT_EQ(app.m_pd3dDevice->TestCooperativeLevel(), D3D_OK);
    app.m_pd3dDevice->GetRenderState(D3DRS_ALPHAREF, &v);
    EXPECT_EQ(v, 33u);

    app.Cleanup3DEnvironment();
    EXPECT_FALSE(app.m_pd3dDevice);
    // The default state set keeps a plain pointer to the device, so the cleanup has to clear it
    // before anything sets a state through it again.
    EXPECT_EQ(DefaultStateSet::instance().device, nullptr);
    EXPECT_FALSE(log.contains("D3DDevice not released!!!"));
}
