/** @file PostTestSupport.h Records the target, copy and full-screen draw operations of the shadow and post passes. */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/EffectNullDevice.h"
#include "render/passes/PostEffectTargets.h"
#include "render/device/RenderDevice.h"

namespace rendtest {

/// The game's shader files by bare name, as the file system answers them (install with rend::Effect::setFileReader).
inline bool readShippedShader(const std::string& name, std::string& out)
{
    // Both kinds of slash are cut, so "Data\Shader\Common.fx" becomes "Common.fx". For a name
    // without a slash, npos + 1 wraps to 0 and the whole name is kept.
    const std::string bare = name.substr(name.find_last_of("\\/") + 1);
    FILE* f = std::fopen((std::string(TARNVALE_SOURCE_DIR) + "/data/Shader/" + bare).c_str(), "rb");
    if (!f) return false;
    // Cleared only once the file is open, so a failed open leaves the caller's text as it was.
    out.clear();
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return true;
}

/** The display object of a machine whose driver cannot sample depth textures. */
class NoDepthTextures : public gfx::Direct3D {
public:
    explicit NoDepthTextures(gfx::Direct3D* real) : real_(real) {}
    uint32_t GetAdapterCount() const override { return 1; }
    gfx::HRESULT GetAdapterDisplayMode(uint32_t adapter, gfx::D3DDISPLAYMODE* out) const override { return real_->GetAdapterDisplayMode(adapter, out); }
    gfx::HRESULT CheckDeviceFormat(uint32_t adapter, gfx::D3DDEVTYPE type, gfx::D3DFORMAT af, uint32_t usage, gfx::D3DRESOURCETYPE rtype, gfx::D3DFORMAT f) const override
    {
        // Only the pair of depth-stencil usage and texture type is refused. A depth format asked
        // for as another resource type still gets the real object's answer.
        if ((usage & gfx::D3DUSAGE_DEPTHSTENCIL) && rtype == gfx::D3DRTYPE_TEXTURE) return gfx::D3DERR_NOTAVAILABLE;
        return real_->CheckDeviceFormat(adapter, type, af, usage, rtype, f);
    }

private:
    // Borrowed, not owned: the real object must outlive this one.
    gfx::Direct3D* real_;
};

/** Records the target operations and which technique each quad was drawn with. */
struct RecordingScreen : rend::ScreenPassDevice {
    // Optional source of the technique labels; while it is null, quads are recorded as "quad ?".
    gfx::EffectNullDevice* effects = nullptr;
    std::vector<std::string> calls;
    bool failDraws = false;

    static std::string name(CTexture* t)
    {
        // The two special targets are recognised by address before getName() is called. A null
        // pointer matching neither is written as "none".
        if (t == rend::Render::BackBufferTarget()) return "back buffer";
        if (t == rend::Render::MatchingDepthTexture()) return "matching depth";
        return t ? t->getName() : "none";
    }
    void setRenderTarget(CTexture* t) override { calls.push_back("target " + name(t)); }
    void setDepthTarget(CTexture* t) override { calls.push_back("depth " + name(t)); }
    void clear(gfx::D3DCOLOR c, uint32_t flags) override
    {
        char line[64];
        // The colour is written as eight hex digits and the flags in decimal: colour 0xFF000000
        // with flags 3 gives "clear FF000000 flags 3".
        std::snprintf(line, sizeof line, "clear %08X flags %u", c, flags);
        calls.push_back(line);
    }
    void copyBackBuffer(CTexture* t) override { calls.push_back("copy back buffer to " + name(t)); }
    bool refuseExchange = false;
    bool exchangeBackBuffer(CTexture* t) override
    {
        // A refused exchange is still recorded, with "refused " in front, so a test can see both
        // the attempt and the fallback that follows it.
        calls.push_back(std::string(refuseExchange ? "refused " : "") + "exchange back buffer with " + name(t));
        return !refuseExchange;
    }
    void stretchRect(CTexture* s, const gfx::RECT& r, CTexture* d) override
    {
        // The size is that of the source rectangle, whose right and bottom edges are exclusive:
        // left 10 and right 50 give a width of 40.
        calls.push_back("stretch " + name(s) + " " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + " to " + name(d));
    }
    bool drawScreenQuad(const rend::ScreenQuadVertex*) override
    {
        // The label stays "?" also when the current program is not in the device's table.
        std::string label = "?";
        if (effects)
            if (auto it = effects->programs.find(effects->currentProgram); it != effects->programs.end()) label = it->second.label;
        calls.push_back("quad " + label);
        // The quad is recorded before failure is reported, so failed draws also appear in `calls`.
        return !failDraws;
    }
};

/** Installs a recorder for its lifetime. */
struct ScreenPassRecording {
    // The global screen device points at this member, so the recording must stay in place while it
    // lives. At its end no device is installed, not the one set before it, so recordings do not
    // nest.
    RecordingScreen screen;
    ScreenPassRecording() { rend::ScreenPassDevice::setCurrent(&screen); }
    ~ScreenPassRecording() { rend::ScreenPassDevice::setCurrent(nullptr); }
};

} // namespace rendtest
