/** @file GuiDevice.cpp The graphics-layer GUI device and the GUI pass's state cache. */
#include "app/ui/GuiDevice.h"

#include "platform/gfx/Device.h"
#include "render/device/RenderDevice.h"
#include "render/device/Texture.h"

namespace appui {

namespace {
// Not owned: whoever installs a device keeps it alive until setCurrent() replaces it or clears it
// with null.
GuiDevice* g_installed = nullptr;
enum : uint32_t { KIND_RENDER = 0, KIND_STAGE = 1, KIND_SAMPLER = 2 };
}  // namespace

// An installed device wins even when the renderer has one. Otherwise a single shared wrapper is
// returned, which callers must not delete.
GuiDevice* GuiDevice::current()
{
    if (g_installed) return g_installed;
    static GfxGuiDevice global(nullptr);
    if (!rend::g_device) return nullptr;
    // The pointer is refreshed on each call, so the wrapper follows a renderer device that was
    // replaced since the last one.
    global.setDevice(rend::g_device);
    return &global;
}

void GuiDevice::setCurrent(GuiDevice* device) { g_installed = device; }

void GfxGuiDevice::setSamplerState(uint32_t sampler, uint32_t type, uint32_t value)
{
    if (device()) device()->SetSamplerState(sampler, gfx::D3DSAMPLERSTATETYPE(type), value);
}

uint32_t GfxGuiDevice::getSamplerState(uint32_t sampler, uint32_t type) const
{
    // Stays 0 when there is no device to ask.
    uint32_t v = 0;
    if (device()) device()->GetSamplerState(sampler, gfx::D3DSAMPLERSTATETYPE(type), &v);
    return v;
}

gfx::HRESULT GfxGuiDevice::clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil)
{
    // Without a device the frame calls report a failure code instead of crashing, so the caller's
    // FAILED checks cover that case too. The 0 and nullptr clear the whole target rather than a
    // list of rectangles.
    return device() ? device()->Clear(0, nullptr, flags, colour, z, stencil) : gfx::D3DERR_INVALIDCALL;
}

gfx::HRESULT GfxGuiDevice::beginScene() { return device() ? device()->BeginScene() : gfx::D3DERR_INVALIDCALL; }
gfx::HRESULT GfxGuiDevice::endScene() { return device() ? device()->EndScene() : gfx::D3DERR_INVALIDCALL; }
gfx::HRESULT GfxGuiDevice::present() { return device() ? device()->Present() : gfx::D3DERR_INVALIDCALL; }

// --- GuiStateCache

uint32_t GuiStateCache::readDevice(uint32_t kind, uint32_t unit, uint32_t type) const
{
    if (kind == KIND_RENDER) return m_device.getRenderState(type);
    if (kind == KIND_STAGE) return m_device.getTextureStageState(unit, type);
    return m_device.getSamplerState(unit, type);
}

void GuiStateCache::writeDevice(uint32_t kind, uint32_t unit, uint32_t type, uint32_t value)
{
    if (kind == KIND_RENDER) m_device.setRenderState(type, value);
    else if (kind == KIND_STAGE) m_device.setTextureStageState(unit, type, value);
    else m_device.setSamplerState(unit, type, value);
}

void GuiStateCache::set(uint32_t kind, uint32_t unit, uint32_t type, uint32_t value)
{
    // The kind sits above the unit's 16 bits, so equal state numbers of different kinds stay
    // apart: stage 1 gives 0x10001, sampler 0 gives 0x20000. restore() splits the key the same
    // way.
    const Key key{(kind << 16) | unit, type};
    auto it = m_slots.find(key);
    if (it == m_slots.end()) {
        // The device is read once per state, before its first write; a later read would return the
        // interface's own value and lose the scene's.
        const uint32_t original = readDevice(kind, unit, type);
        it = m_slots.emplace(key, Slot{original, original}).first;
    }
    if (it->second.current == value) return;
    it->second.current = value;
    writeDevice(kind, unit, type, value);
    ++m_deviceCalls;
}

void GuiStateCache::renderState(uint32_t state, uint32_t value) { set(KIND_RENDER, 0, state, value); }
void GuiStateCache::stageState(uint32_t stage, uint32_t type, uint32_t value) { set(KIND_STAGE, stage, type, value); }
void GuiStateCache::samplerState(uint32_t sampler, uint32_t type, uint32_t value) { set(KIND_SAMPLER, sampler, type, value); }

// Works like set() for the one vertex format; a flag marks it as saved because any number, 0
// included, may be the device's own value.
void GuiStateCache::fvf(uint32_t value)
{
    if (!m_fvfSaved) {
        m_fvfSaved = true;
        m_fvfOriginal = m_fvfCurrent = m_device.getFVF();
    }
    if (m_fvfCurrent == value) return;
    m_fvfCurrent = value;
    m_device.setFVF(value);
    ++m_deviceCalls;
}

void GuiStateCache::texture(uint32_t stage, const OCC::SmartPtr<CTexture>& texture)
{
    // The flag tells a bound null from nothing bound yet, so the first bind of a null texture
    // still reaches the device. Stages from 2 up are not remembered and go through each time.
    if (stage < 2 && m_textureSet[stage] && m_textures[stage] == texture.get()) return;
    if (stage < 2) {
        m_textureSet[stage] = true;
        m_textures[stage] = texture.get();
    }
    m_device.setTexture(stage, texture);
    ++m_deviceCalls;
}

void GuiStateCache::restore()
{
    for (const auto& [key, slot] : m_slots) {
        // A state that came back to its first value needs no call: original 1, set to 0, then to 1
        // again, is skipped.
        if (slot.current == slot.original) continue;
        writeDevice(key.first >> 16, key.first & 0xFFFF, key.second, slot.original);
    }
    // Emptying the slots makes the next set() read the device anew, and makes the destructor's
    // restore() harmless after an explicit one.
    m_slots.clear();
    if (m_fvfSaved && m_fvfCurrent != m_fvfOriginal) m_device.setFVF(m_fvfOriginal);
    m_fvfSaved = false;
    for (uint32_t stage = 0; stage < 2; ++stage)
        if (m_textureSet[stage] && m_textures[stage]) m_device.setTexture(stage, OCC::SmartPtr<CTexture>());
    m_textureSet[0] = m_textureSet[1] = false;
    m_textures[0] = m_textures[1] = nullptr;
}

}  // namespace appui
