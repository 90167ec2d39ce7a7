/** @file DisplayEnumeration.cpp Building the display catalogue. */

#include "render/device/DisplayEnumeration.h"

#include <algorithm>
#include <tuple>

using namespace gfx;

// Builds a catalogue of what the machine can display, as a tree of adapters, their devices and the
// format combinations each device supports. enumerate filters and sorts the display modes, then
// passes the surviving formats down to enumerateDevices and enumerateCombinations, which query the
// display object. A branch that ends up with no usable children is dropped, so the entries kept
// can be used for choosing settings. The display object, minimum limits, usage flags and accept
// callback are read during the run and must be set before it.
uint32_t ColourChannelBits(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_R8G8B8: case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: return 8;
    // The narrowest channel counts: R5G6B5 gives 5 despite its six green bits, and R3G3B2 below
    // gives 2.
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: return 5;
    case D3DFMT_A4R4G4B4: case D3DFMT_X4R4G4B4: return 4;
    case D3DFMT_R3G3B2: case D3DFMT_A8R3G3B2: return 2;
    case D3DFMT_A2B10G10R10: case D3DFMT_A2R10G10B10: return 10;
    default: return 0;
    }
}

// Unused X bits are not alpha, so X8R8G8B8 gives 0 and is refused as a back buffer once any alpha
// minimum is set.
uint32_t AlphaChannelBits(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_A8R8G8B8: case D3DFMT_A8R3G3B2: return 8;
    case D3DFMT_A1R5G5B5: return 1;
    case D3DFMT_A4R4G4B4: return 4;
    case D3DFMT_A2B10G10R10: case D3DFMT_A2R10G10B10: return 2;
    default: return 0;
    }
}

uint32_t DepthBits(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_D16: return 16;
    case D3DFMT_D15S1: return 15;
    // Counts depth bits alone, not the 32-bit size of the whole pixel.
    case D3DFMT_D24X8: case D3DFMT_D24S8: case D3DFMT_D24X4S4: return 24;
    case D3DFMT_D32: return 32;
    default: return 0;
    }
}

uint32_t StencilBits(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_D15S1: return 1;
    case D3DFMT_D24S8: return 8;
    case D3DFMT_D24X4S4: return 4;
    default: return 0;
    }
}

HRESULT DisplayEnumeration::enumerate()
{
    if (!d3d) return E_FAIL;
    // Destroys the entries of an earlier run, so pointers into the old catalogue, such as those in
    // DeviceSettings, are invalid from here and must be chosen again.
    adapters.clear();
    // This order carries through to the formats list and so to the order of the combinations.
    allowedAdapterFormats = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10};
    const uint32_t count = d3d->GetAdapterCount();
    for (uint32_t ordinal = 0; ordinal < count; ++ordinal) {
        auto adapter = std::make_unique<AdapterEntry>();
        adapter->adapterOrdinal = ordinal;
        d3d->GetAdapterIdentifier(ordinal, 0, &adapter->identifier);
        std::vector<D3DFORMAT> formats;
        for (D3DFORMAT allowed : allowedAdapterFormats) {
            const uint32_t modes = d3d->GetAdapterModeCount(ordinal, allowed);
            for (uint32_t i = 0; i < modes; ++i) {
                D3DDISPLAYMODE m{};
                // A mode that cannot be read is skipped without failing the whole run.
                if (FAILED(d3d->EnumAdapterModes(ordinal, allowed, i, &m))) continue;
                if (m.Width < minFullscreenWidth || m.Height < minFullscreenHeight || ColourChannelBits(m.Format) < minColourChannelBits)
                    continue;
                adapter->displayModes.push_back(m);
                // A format is noted once, and only if one of its modes passed the limits, so
                // formats with nothing but too-small modes produce no combinations.
                if (std::find(formats.begin(), formats.end(), m.Format) == formats.end()) formats.push_back(m.Format);
            }
        }
        // A strict order, so the choice that takes the last qualifying mode is always the same one.
        std::sort(adapter->displayModes.begin(), adapter->displayModes.end(), [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
            return std::make_tuple(a.Width, a.Height, uint32_t(a.Format), a.RefreshRate) <
                   std::make_tuple(b.Width, b.Height, uint32_t(b.Format), b.RefreshRate);
        });
        // With no formats left, no device gets a combination, and the adapter is dropped just
        // below.
        const HRESULT r = enumerateDevices(*adapter, formats);
        if (FAILED(r)) return r;
        if (!adapter->devices.empty()) adapters.push_back(std::move(adapter));
    }
    return S_OK;
}

HRESULT DisplayEnumeration::enumerateDevices(AdapterEntry& adapter, const std::vector<D3DFORMAT>& formats)
{
    // Hardware comes first and the reference device last, which fixes the order of the adapter's
    // device list.
    for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF}) {
        auto device = std::make_unique<DeviceEntry>();
        device->adapterOrdinal = adapter.adapterOrdinal;
        device->deviceType = type;
        // Failed caps mean this device type is unavailable here; the others are still tried.
        if (FAILED(d3d->GetDeviceCaps(adapter.adapterOrdinal, type, &device->caps))) continue;
        const HRESULT r = enumerateCombinations(*device, formats);
        if (FAILED(r)) return r;
        if (!device->combinations.empty()) adapter.devices.push_back(std::move(device));
    }
    return S_OK;
}

HRESULT DisplayEnumeration::enumerateCombinations(DeviceEntry& device, const std::vector<D3DFORMAT>& formats)
{
    static const D3DFORMAT backBuffers[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10,
                                            D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
    for (D3DFORMAT adapterFormat : formats)
        for (D3DFORMAT bb : backBuffers) {
            if (AlphaChannelBits(bb) < minAlphaChannelBits) continue;
            for (bool windowed : {false, true}) {
                // Each flag removes one of the two modes; with both set, no combination survives.
                if ((!windowed && windowedOnly) || (windowed && fullscreenOnly)) continue;
                if (FAILED(d3d->CheckDeviceType(device.adapterOrdinal, device.deviceType, adapterFormat, bb, windowed))) continue;
                auto c = std::make_unique<FormatCombination>();
                c->adapterOrdinal = device.adapterOrdinal;
                c->deviceType = device.deviceType;
                c->adapterFormat = adapterFormat;
                c->backBufferFormat = bb;
                c->windowed = windowed;
                if (usesDepthBuffer) {
                    buildDepthStencilList(*c);
                    // An empty list rejects the combination only when a depth buffer is wanted;
                    // otherwise it stays empty and is ignored.
                    if (c->depthStencilFormats.empty()) continue;
                }
                buildMultisampleList(*c);
                if (c->multisampleTypes.empty()) continue;
                // Has to follow the depth and multisample lists, because it tests their pairs.
                buildConflictList(*c);
                buildVertexProcessingList(device, *c);
                if (c->vertexProcessingKinds.empty()) continue;
                // Needs no empty check, since the default interval is always added.
                buildPresentIntervalList(device, *c);
                device.combinations.push_back(std::move(c));
            }
        }
    return S_OK;
}

void DisplayEnumeration::buildDepthStencilList(FormatCombination& c)
{
    for (D3DFORMAT f : {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32}) {
        // With minimums of 24 depth and 8 stencil bits only D24S8 passes: D24X4S4 has 4 stencil
        // bits, D24X8 and D32 have none, and the other two are too shallow.
        if (DepthBits(f) < minDepthBits || StencilBits(f) < minStencilBits) continue;
        if (FAILED(d3d->CheckDeviceFormat(c.adapterOrdinal, c.deviceType, c.adapterFormat, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, f))) continue;
        // A format may be supported for the display mode and still not work with this back buffer,
        // so both checks are needed.
        if (FAILED(d3d->CheckDepthStencilMatch(c.adapterOrdinal, c.deviceType, c.adapterFormat, c.backBufferFormat, f))) continue;
        c.depthStencilFormats.push_back(f);
    }
}

void DisplayEnumeration::buildMultisampleList(FormatCombination& c)
{
    // Type 0 means no multisampling and is tested like the rest, so the list normally has at least
    // that entry.
    for (uint32_t t = 0; t <= 16; ++t) {
        uint32_t quality = 0;
        if (SUCCEEDED(d3d->CheckDeviceMultiSampleType(c.adapterOrdinal, c.deviceType, c.backBufferFormat, c.windowed, D3DMULTISAMPLE_TYPE(t), &quality))) {
            c.multisampleTypes.push_back(D3DMULTISAMPLE_TYPE(t));
            // Types and qualities are parallel lists: the same index in both describes one choice,
            // so they must grow together.
            c.multisampleQualities.push_back(quality);
        }
    }
}

void DisplayEnumeration::buildConflictList(FormatCombination& c)
{
    // The types were tested against the back buffer alone. This records the depth formats that
    // fail with the same type, so that a choice can avoid the pair. Without depth formats there
    // are no conflicts.
    for (D3DFORMAT f : c.depthStencilFormats)
        for (D3DMULTISAMPLE_TYPE t : c.multisampleTypes)
            if (FAILED(d3d->CheckDeviceMultiSampleType(c.adapterOrdinal, c.deviceType, f, c.windowed, t, nullptr)))
                c.conflicts.push_back({f, t});
}

void DisplayEnumeration::buildVertexProcessingList(const DeviceEntry& device, FormatCombination& c)
{
    // The callback can veto a kind for this device and back buffer; with no callback set, all
    // offered kinds are accepted.
    auto offer = [&](VertexProcessingKind k) {
        if (!acceptCallback || acceptCallback(device.caps, k, c.backBufferFormat)) c.vertexProcessingKinds.push_back(k);
    };
    if (device.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
        // Pure hardware is offered only within the hardware transform branch, ahead of the plainer
        // kinds, so the list runs from most to least hardware work.
        if (device.caps.DevCaps & D3DDEVCAPS_PUREDEVICE) offer(VPK_PURE_HARDWARE);
        offer(VPK_HARDWARE);
        if (usesMixedVertexProcessing) offer(VPK_MIXED);
    }
    // Software processing needs no capability bit, so the list can be empty only if the callback
    // refuses it too.
    offer(VPK_SOFTWARE);
}

void DisplayEnumeration::buildPresentIntervalList(const DeviceEntry& device, FormatCombination& c)
{
    for (uint32_t i : {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT, D3DPRESENT_INTERVAL_ONE, D3DPRESENT_INTERVAL_TWO,
                       D3DPRESENT_INTERVAL_THREE, D3DPRESENT_INTERVAL_FOUR}) {
        // Direct3D 9 allows intervals of two or more refreshes only in full screen.
        if (c.windowed && (i == D3DPRESENT_INTERVAL_TWO || i == D3DPRESENT_INTERVAL_THREE || i == D3DPRESENT_INTERVAL_FOUR)) continue;
        // The default interval has the value zero, so a capability mask test could never match it
        // and it is let through by name.
        if (i == D3DPRESENT_INTERVAL_DEFAULT || (device.caps.PresentationIntervals & i)) c.presentIntervals.push_back(i);
    }
}
