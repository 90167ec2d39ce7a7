/** @file ImmediateDevice.cpp Immediate-data draws on the graphics layer. */
#include "render/draw/ImmediateDevice.h"

#include "platform/gfx/Device.h"
#include "render/device/DefaultStates.h"
#include "render/device/RenderDevice.h"
#include "render/scene/SceneManager.h"
#include "render/device/Texture.h"

using namespace gfx;

namespace rend {

namespace {

// Sends fixed-function states and immediate draws to a graphics device, and puts changed states
// back when a scope ends. ImmediateDevice::current hands out the installed device, or else one
// shared wrapper around g_device. ImmediateStateScope reads a state's old value before it writes
// the new one, and its destructor replays the saved values through the same device. Render, stage
// and sampler writes of GfxImmediateDevice, those of the replay included, also clear the
// defaultsApplied flag of DefaultStateSet.
ImmediateDevice* g_installed = nullptr;

// A state written here is one the default cache does not know about.
void forgetDefaults() { DefaultStateSet::instance().defaultsApplied = false; }

} // namespace

ImmediateDevice* ImmediateDevice::current()
{
    if (g_installed) return g_installed;
    // One wrapper lives for the whole program. It starts without a device, since g_device may not
    // exist yet.
    static GfxImmediateDevice global(nullptr);
    if (!g_device) return nullptr;
    // The wrapper is pointed at g_device again on each call, so a device replaced since the last
    // call is picked up while the returned address stays the same.
    global.setDevice(g_device);
    return &global;
}

// Only the pointer is stored: the caller keeps ownership and must install null before destroying
// the device.
void ImmediateDevice::setCurrent(ImmediateDevice* device) { g_installed = device; }

ImmediateStateScope::~ImmediateStateScope()
{
    // The newest record goes back first. The scope holds a reference to the device, so the device
    // must outlive it.
    for (int i = m_count - 1; i >= 0; --i) {
        const Saved& s = m_saved[i];
        switch (s.kind) {
        case kRender: m_device.setRenderState(s.type, s.value); break;
        case kStage: m_device.setTextureStageState(s.unit, s.type, s.value); break;
        case kSampler: m_device.setSamplerState(s.unit, s.type, s.value); break;
        }
    }
}

bool ImmediateStateScope::remember(Kind kind, uint32_t unit, uint32_t type, uint32_t previous)
{
    // Only the value before the first change counts. If a state goes from 5 to 7 and then to 9,
    // the second call arrives with 7 and is dropped here, so the destructor restores 5.
    for (int i = 0; i < m_count; ++i)
        if (m_saved[i].kind == kind && m_saved[i].unit == unit && m_saved[i].type == type) return true;
    if (m_count == kCapacity) return false;
    m_saved[m_count++] = {kind, unit, type, previous};
    return true;
}

void ImmediateStateScope::renderState(uint32_t state, uint32_t value)
{
    // The old value is read as an argument, before the write below. The result is ignored, so a
    // state that finds no free slot is still set.
    remember(kRender, 0, state, m_device.getRenderState(state));
    m_device.setRenderState(state, value);
}

void ImmediateStateScope::stageState(uint32_t stage, uint32_t type, uint32_t value)
{
    remember(kStage, stage, type, m_device.getTextureStageState(stage, type));
    m_device.setTextureStageState(stage, type, value);
}

void ImmediateStateScope::samplerState(uint32_t sampler, uint32_t type, uint32_t value)
{
    const uint32_t previous = m_device.getSamplerState(sampler, type);
    // An equal value needs neither a write nor one of the limited slots. A record saved earlier
    // for this sampler state stays in place.
    if (previous == value) return;
    remember(kSampler, sampler, type, previous);
    m_device.setSamplerState(sampler, type, value);
}

void addToFrameStatistics(CSceneManager* sceneManager, const ImmediateDrawTally& tally)
{
    // The draw counter is shared by all scene managers, so it grows even when none is given.
    CSceneManager::immediateDrawCalls() += tally.draws;
    if (sceneManager) sceneManager->addPrimitives(tally.primitives);
}

void GfxImmediateDevice::setRenderState(uint32_t state, uint32_t value)
{
    if (!device_) return;
    device_->SetRenderState(D3DRENDERSTATETYPE(state), value);
    forgetDefaults();
}

uint32_t GfxImmediateDevice::getRenderState(uint32_t state) const
{
    // The zero is what the caller gets without a device.
    uint32_t v = 0;
    if (device_) device_->GetRenderState(D3DRENDERSTATETYPE(state), &v);
    return v;
}

void GfxImmediateDevice::setTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    if (!device_) return;
    device_->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(type), value);
    forgetDefaults();
}

uint32_t GfxImmediateDevice::getTextureStageState(uint32_t stage, uint32_t type) const
{
    uint32_t v = 0;
    if (device_) device_->GetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(type), &v);
    return v;
}

uint32_t GfxImmediateDevice::getFVF() const
{
    uint32_t v = 0;
    if (device_) device_->GetFVF(&v);
    return v;
}

void GfxImmediateDevice::setFVF(uint32_t fvf)
{
    if (device_) device_->SetFVF(fvf);
}

void GfxImmediateDevice::setWorldTransform(const D3DMATRIX& world)
{
    if (!device_) return;
    device_->SetTransform(D3DTS_WORLD, &world);
    // Keep the world-transform cache truthful, so a later identity reset is not skipped.
    DefaultStateSet& s = DefaultStateSet::instance();
    s.world = world;
    s.worldIsIdentity = false;
}

void GfxImmediateDevice::setViewTransform(uint32_t type, const D3DMATRIX& matrix)
{
    if (device_) device_->SetTransform(D3DTRANSFORMSTATETYPE(type), &matrix);
}

void GfxImmediateDevice::setSamplerState(uint32_t sampler, uint32_t type, uint32_t value)
{
    if (!device_) return;
    device_->SetSamplerState(sampler, D3DSAMPLERSTATETYPE(type), value);
    forgetDefaults();
}

uint32_t GfxImmediateDevice::getSamplerState(uint32_t sampler, uint32_t type) const
{
    uint32_t v = 0;
    if (device_) device_->GetSamplerState(sampler, D3DSAMPLERSTATETYPE(type), &v);
    return v;
}

void GfxImmediateDevice::setTexture(uint32_t stage, const OCC::SmartPtr<CTexture>& texture)
{
    if (device_) device_->SetTexture(stage, texture ? texture->getD3DTexture() : nullptr);
}

bool GfxImmediateDevice::drawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride)
{
    // A missing device is reported like a refused draw, so a caller can count only draws that were
    // accepted.
    if (!device_) return false;
    return SUCCEEDED(device_->DrawPrimitiveUP(D3DPRIMITIVETYPE(type), primitiveCount, vertices, stride));
}

void GfxImmediateDevice::getViewportSize(float& width, float& height) const
{
    // Zeroed first, so without a device the size comes out as 0 by 0; a caller dividing by it must
    // check.
    D3DVIEWPORT9 vp{};
    if (device_) device_->GetViewport(&vp);
    width = float(vp.Width);
    height = float(vp.Height);
}

} // namespace rend
