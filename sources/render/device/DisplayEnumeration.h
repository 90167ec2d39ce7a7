/** @file DisplayEnumeration.h The catalogue of what the display adapters can do, built once at start-up. */
#pragma once

#include "platform/gfx/Device.h"

#include <memory>
#include <vector>

enum VertexProcessingKind : uint32_t {
    VPK_SOFTWARE = 0,
    VPK_MIXED = 1,
    VPK_HARDWARE = 2,
    VPK_PURE_HARDWARE = 3,
};

struct DepthMultisampleConflict {
    gfx::D3DFORMAT depthStencilFormat;
    gfx::D3DMULTISAMPLE_TYPE multisampleType;
};

/** One workable adapter format × back-buffer format × windowed choice, with what it allows. */
struct FormatCombination {
    uint32_t adapterOrdinal = 0;
    gfx::D3DDEVTYPE deviceType = gfx::D3DDEVTYPE_HAL;
    gfx::D3DFORMAT adapterFormat = gfx::D3DFMT_UNKNOWN;
    gfx::D3DFORMAT backBufferFormat = gfx::D3DFMT_UNKNOWN;
    bool windowed = false;
    std::vector<gfx::D3DFORMAT> depthStencilFormats;
    std::vector<gfx::D3DMULTISAMPLE_TYPE> multisampleTypes;
    std::vector<uint32_t> multisampleQualities;  ///< parallel to multisampleTypes
    std::vector<DepthMultisampleConflict> conflicts;
    std::vector<VertexProcessingKind> vertexProcessingKinds;
    std::vector<uint32_t> presentIntervals;
};

struct DeviceEntry {
    uint32_t adapterOrdinal = 0;
    gfx::D3DDEVTYPE deviceType = gfx::D3DDEVTYPE_HAL;
    gfx::D3DCAPS9 caps{};
    std::vector<std::unique_ptr<FormatCombination>> combinations;
};

struct AdapterEntry {
    uint32_t adapterOrdinal = 0;
    gfx::D3DADAPTER_IDENTIFIER9 identifier{};
    std::vector<gfx::D3DDISPLAYMODE> displayModes;  ///< ascending (width, height, format, refresh)
    std::vector<std::unique_ptr<DeviceEntry>> devices;
};

uint32_t ColourChannelBits(gfx::D3DFORMAT f);
uint32_t AlphaChannelBits(gfx::D3DFORMAT f);
uint32_t DepthBits(gfx::D3DFORMAT f);
uint32_t StencilBits(gfx::D3DFORMAT f);

/**
 * Adapters → display modes meeting the minimums → device types → format combinations with
 * their depth/stencil formats, multisample types, conflicts, vertex-processing kinds and
 * present intervals, all asked of the display object.
 *
 * Owns: every entry. The display modes of an adapter are sorted in one consistent ascending
 * order, lexicographic in (width, height, format, refresh rate).
 */
class DisplayEnumeration {
public:
    using AcceptCallback = bool (*)(const gfx::D3DCAPS9& caps, VertexProcessingKind kind, gfx::D3DFORMAT backBufferFormat);

    gfx::HRESULT enumerate();

    gfx::Direct3D* d3d = nullptr;
    std::vector<std::unique_ptr<AdapterEntry>> adapters;
    AcceptCallback acceptCallback = nullptr;
    uint32_t minFullscreenWidth = 640;
    uint32_t minFullscreenHeight = 480;
    uint32_t minColourChannelBits = 5;
    uint32_t minAlphaChannelBits = 5;
    uint32_t minDepthBits = 15;
    uint32_t minStencilBits = 0;
    bool usesDepthBuffer = false;
    bool usesMixedVertexProcessing = false;
    bool windowedOnly = false;
    bool fullscreenOnly = false;
    std::vector<gfx::D3DFORMAT> allowedAdapterFormats;

private:
    gfx::HRESULT enumerateDevices(AdapterEntry& adapter, const std::vector<gfx::D3DFORMAT>& adapterFormats);
    gfx::HRESULT enumerateCombinations(DeviceEntry& device, const std::vector<gfx::D3DFORMAT>& adapterFormats);
    void buildDepthStencilList(FormatCombination& c);
    void buildMultisampleList(FormatCombination& c);
    void buildConflictList(FormatCombination& c);
    void buildVertexProcessingList(const DeviceEntry& device, FormatCombination& c);
    void buildPresentIntervalList(const DeviceEntry& device, FormatCombination& c);
};
