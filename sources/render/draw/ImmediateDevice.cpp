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

ImmediateDevice* g_installed = nullptr;

// A state written here is one the default cache does not know about.
void forgetDefaults() { DefaultStateSet::instance().defaultsApplied = false; }

} // namespace

ImmediateDevice* ImmediateDevice::current()
{
    if (g_installed) return g_installed;
    static GfxImmediateDevice global(nullptr);
    if (!g_device) return nullptr;
    global.setDevice(g_device);
    return &global;
}

void ImmediateDevice::setCurrent(ImmediateDevice* device) { g_installed = device; }

void addToFrameStatistics(CSceneManager* sceneManager, const ImmediateDrawTally& tally)
{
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

void GfxImmediateDevice::setTexture(uint32_t stage, const OCC::SmartPtr<CTexture>& texture)
{
    if (device_) device_->SetTexture(stage, texture ? texture->getD3DTexture() : nullptr);
}

bool GfxImmediateDevice::drawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride)
{
    if (!device_) return false;
    return SUCCEEDED(device_->DrawPrimitiveUP(D3DPRIMITIVETYPE(type), primitiveCount, vertices, stride));
}

void GfxImmediateDevice::getViewportSize(float& width, float& height) const
{
    D3DVIEWPORT9 vp{};
    if (device_) device_->GetViewport(&vp);
    width = float(vp.Width);
    height = float(vp.Height);
}

} // namespace rend
