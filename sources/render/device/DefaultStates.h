/** @file DefaultStates.h The render, texture-stage and sampler states every draw starts from, and the world-transform cache. */
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <cstdint>

namespace gfx { class Device; }

/// Marks a list entry without a default; such states are never written.
constexpr uint32_t kStateUndefined = 0x7FFFFFFF;
constexpr int kDefaultStages = 3;

/**
 * The one process-wide set: the installed device (none while a reset runs), the default lists
 * and two flags that let draws which leave the defaults in place cost no device calls.
 */
struct DefaultStateSet {
    gfx::Device* device = nullptr;
    uint32_t renderStates[256];
    uint32_t stageStates[kDefaultStages][64];
    uint32_t samplerStates[kDefaultStages][32];
    gfx::D3DMATRIX world;
    bool defaultsApplied = false;
    bool worldIsIdentity = false;

    static DefaultStateSet& instance();
};

/**
 * Installs the device, rebuilds the lists and applies every default. The flag that says the
 * device already holds the defaults is cleared first: a new or reset device holds none of them.
 */
void InstallDefaultStates(gfx::Device* device);
/// Forgets the device (before a reset); later calls do nothing until the next install.
void ForgetDefaultStatesDevice();
void CopyDefaultStates(uint32_t renderStates[256], uint32_t stage0[64], uint32_t stage1[64], uint32_t stage2[64],
                       uint32_t sampler0[32], uint32_t sampler1[32], uint32_t sampler2[32]);
void SetDeviceRenderState(uint32_t state, uint32_t value);
void SetDeviceTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
/// Writes only when the device's value differs, and then clears "defaults applied".
void SetSamplerStateIfChanged(uint32_t sampler, uint32_t type, uint32_t value);
void ApplyDefaultRenderStates();
void ApplyDefaultTextureStageStates();
void ApplyDefaultSamplerStates();
/// The three apply steps, only when the defaults are not known to be in place.
void RestoreDefaultStates();
void SetWorldTransform(const gfx::D3DMATRIX& m);
void SetWorldIdentity();
