/** @file DefaultStates.cpp The default state lists and their application to the device. */

#include "render/device/DefaultStates.h"

#include "platform/gfx/Device.h"

#include <algorithm>
#include <cstring>

using namespace gfx;

// Keeps one process-wide table of default device states and replays it to the installed device.
// InstallDefaultStates must come first: it builds the lists, resets the cached world matrix and
// applies everything. Afterwards RestoreDefaultStates replays the lists only if the defaults flag
// has been cleared, which the apply functions and a real sampler change do. The world transform is
// cached separately, so repeated matrices cost no device call. While no device is installed, the
// setters and apply functions send nothing.
DefaultStateSet& DefaultStateSet::instance()
{
    // Created on the first call. Until an install runs buildLists, the state lists hold zeros from
    // static storage, not the undefined marker.
    static DefaultStateSet set;
    return set;
}

namespace {

// The arrays are indexed directly by the Direct3D state number, so an added state needs a number
// below the array's size.
void buildLists(DefaultStateSet& s)
{
    // Marking all entries first means a state not listed below is skipped when applying, instead
    // of being written as zero.
    std::fill(std::begin(s.renderStates), std::end(s.renderStates), kStateUndefined);
    for (auto& st : s.stageStates) std::fill(std::begin(st), std::end(st), kStateUndefined);
    for (auto& sa : s.samplerStates) std::fill(std::begin(sa), std::end(sa), kStateUndefined);
    // The alpha test is on by default: with reference 33 and greater-or-equal, a pixel of alpha 32
    // is dropped and one of 33 is drawn. Blending is off, so the blend factors have no effect
    // until a draw enables it.
    const struct { uint32_t state, value; } rs[] = {
        {D3DRS_ZENABLE, 1}, {D3DRS_SHADEMODE, 3}, {D3DRS_ZWRITEENABLE, 1}, {D3DRS_ALPHATESTENABLE, 1},
        {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_ALPHAREF, 33}, {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
        {D3DRS_DITHERENABLE, 0}, {D3DRS_ALPHABLENDENABLE, 0}, {D3DRS_FOGENABLE, 0}, {D3DRS_SPECULARENABLE, 0},
        {D3DRS_STENCILENABLE, 0}, {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF}, {D3DRS_WRAP0, 0}, {D3DRS_WRAP1, 0},
        {D3DRS_CLIPPING, 1}, {D3DRS_LIGHTING, 0}, {D3DRS_AMBIENT, 0xFF020202}, {D3DRS_COLORVERTEX, 1},
        {D3DRS_NORMALIZENORMALS, 0}, {D3DRS_DIFFUSEMATERIALSOURCE, 0}, {D3DRS_EMISSIVEMATERIALSOURCE, 0},
        {D3DRS_COLORWRITEENABLE, 15}, {D3DRS_BLENDOP, D3DBLENDOP_ADD}, {D3DRS_BLENDFACTOR, 0xFFFFFFFF},
        {D3DRS_SRGBWRITEENABLE, 0}, {D3DRS_DEPTHBIAS, 0}, {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
        {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO}, {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
    };
    for (const auto& r : rs) s.renderStates[r.state] = r.value;
    for (int stage = 0; stage < kDefaultStages; ++stage) {
        uint32_t* t = s.stageStates[stage];
        // Stage 0 multiplies the texture by the incoming colour. A disabled colour operation ends
        // the stage chain, so stages 1 and 2 stay idle, with their arguments ready, until a draw
        // enables them.
        t[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        // Alpha comes from the texture alone, so vertex alpha does not reach the alpha test by
        // default.
        t[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the texture coordinate set of its own number.
        t[D3DTSS_TEXCOORDINDEX] = uint32_t(stage);
        t[D3DTSS_TEXTURETRANSFORMFLAGS] = 0;
        t[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        uint32_t* a = s.samplerStates[stage];
        a[D3DSAMP_ADDRESSU] = a[D3DSAMP_ADDRESSV] = a[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        a[D3DSAMP_BORDERCOLOR] = 0xFFFFFFFF;
        a[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        a[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        a[D3DSAMP_MIPFILTER] = D3DTEXF_LINEAR;
        // The device takes float states as raw bits in an integer; a negative bias favours more
        // detailed mip levels.
        a[D3DSAMP_MIPMAPLODBIAS] = 0xBF800000;  // -1.0
        a[D3DSAMP_MAXMIPLEVEL] = 0;
        // Has an effect only once a filter is switched to anisotropic; the filters above are point
        // and linear.
        a[D3DSAMP_MAXANISOTROPY] = 3;
        a[D3DSAMP_SRGBTEXTURE] = 0;
    }
}

}  // namespace

void InstallDefaultStates(Device* device)
{
    DefaultStateSet& s = DefaultStateSet::instance();
    s.device = device;
    s.world = D3DMATRIX::identity();
    // The cache holds identity but the device has not been sent it, so the next SetWorldIdentity
    // must still make its call.
    s.worldIsIdentity = false;
    buildLists(s);
    s.defaultsApplied = false;
    RestoreDefaultStates();
}

void ForgetDefaultStatesDevice() { DefaultStateSet::instance().device = nullptr; }

// The render state buffer is required, while a null stage or sampler buffer is skipped. Copies
// include the undefined marker, so a reader must test for kStateUndefined before using an entry.
void CopyDefaultStates(uint32_t renderStates[256], uint32_t stage0[64], uint32_t stage1[64], uint32_t stage2[64],
                       uint32_t sampler0[32], uint32_t sampler1[32], uint32_t sampler2[32])
{
    const DefaultStateSet& s = DefaultStateSet::instance();
    std::memcpy(renderStates, s.renderStates, sizeof s.renderStates);
    uint32_t* stages[] = {stage0, stage1, stage2};
    uint32_t* samplers[] = {sampler0, sampler1, sampler2};
    for (int i = 0; i < kDefaultStages; ++i) {
        if (stages[i]) std::memcpy(stages[i], s.stageStates[i], sizeof s.stageStates[i]);
        if (samplers[i]) std::memcpy(samplers[i], s.samplerStates[i], sizeof s.samplerStates[i]);
    }
}

void SetDeviceRenderState(uint32_t state, uint32_t value)
{
    if (Device* d = DefaultStateSet::instance().device) d->SetRenderState(D3DRENDERSTATETYPE(state), value);
}

void SetDeviceTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    if (Device* d = DefaultStateSet::instance().device) d->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(type), value);
}

void SetSamplerStateIfChanged(uint32_t sampler, uint32_t type, uint32_t value)
{
    DefaultStateSet& s = DefaultStateSet::instance();
    if (!s.device) return;
    uint32_t current = 0;
    // A failed read is treated like an equal value: nothing is written and the defaults flag stays
    // as it was.
    if (FAILED(s.device->GetSamplerState(sampler, D3DSAMPLERSTATETYPE(type), &current)) || current == value) return;
    s.device->SetSamplerState(sampler, D3DSAMPLERSTATETYPE(type), value);
    s.defaultsApplied = false;
}

void ApplyDefaultRenderStates()
{
    DefaultStateSet& s = DefaultStateSet::instance();
    if (!s.device) return;
    for (uint32_t i = 0; i < 256; ++i)
        if (s.renderStates[i] != kStateUndefined) s.device->SetRenderState(D3DRENDERSTATETYPE(i), s.renderStates[i]);
    // Cleared because this restores just one of the three lists; the other two may still differ
    // from their defaults.
    s.defaultsApplied = false;
}

void ApplyDefaultTextureStageStates()
{
    DefaultStateSet& s = DefaultStateSet::instance();
    if (!s.device) return;
    for (uint32_t st = 0; st < kDefaultStages; ++st)
        for (uint32_t i = 0; i < 64; ++i)
            if (s.stageStates[st][i] != kStateUndefined)
                s.device->SetTextureStageState(st, D3DTEXTURESTAGESTATETYPE(i), s.stageStates[st][i]);
    s.defaultsApplied = false;
}

void ApplyDefaultSamplerStates()
{
    DefaultStateSet& s = DefaultStateSet::instance();
    if (!s.device) return;
    for (uint32_t sa = 0; sa < kDefaultStages; ++sa)
        for (uint32_t i = 0; i < 32; ++i) {
            const uint32_t v = s.samplerStates[sa][i];
            uint32_t current = 0;
            // Skips entries without a default, states the device cannot report and values already
            // in place.
            if (v == kStateUndefined || FAILED(s.device->GetSamplerState(sa, D3DSAMPLERSTATETYPE(i), &current)) || current == v) continue;
            s.device->SetSamplerState(sa, D3DSAMPLERSTATETYPE(i), v);
        }
    s.defaultsApplied = false;
}

void RestoreDefaultStates()
{
    DefaultStateSet& s = DefaultStateSet::instance();
    if (s.defaultsApplied || !s.device) return;
    ApplyDefaultRenderStates();
    ApplyDefaultTextureStageStates();
    ApplyDefaultSamplerStates();
    // Must come last, since each of the three calls above clears the flag; set earlier, it would
    // be lost and the next restore would replay everything.
    s.defaultsApplied = true;
}

void SetWorldTransform(const D3DMATRIX& m)
{
    DefaultStateSet& s = DefaultStateSet::instance();
    // Compares bytes, so 0.0 and -0.0 count as different, which costs no more than a redundant
    // call. On a match the identity flag keeps its value, so passing identity after
    // SetWorldIdentity leaves it true.
    if (std::memcmp(&s.world, &m, sizeof m) == 0) return;
    s.world = m;
    if (s.device) s.device->SetTransform(D3DTS_WORLD, &s.world);
    // Cleared even if the new matrix happens to be identity; the price is one extra call from the
    // next SetWorldIdentity.
    s.worldIsIdentity = false;
}

void SetWorldIdentity()
{
    DefaultStateSet& s = DefaultStateSet::instance();
    if (s.worldIsIdentity) return;
    s.world = D3DMATRIX::identity();
    if (s.device) s.device->SetTransform(D3DTS_WORLD, &s.world);
    // Set even without a device. That is harmless for the next device, because an install clears
    // it again.
    s.worldIsIdentity = true;
}
