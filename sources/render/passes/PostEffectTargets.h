/** @file PostEffectTargets.h The screen-sized and glow targets of post-processing, the full-screen quad, and the target operations of full-screen passes. */
#pragma once

#include "render/device/Texture.h"

#include <vector>

namespace rend {

constexpr const char* kTempTarget = "TempRT";
constexpr const char* kScreenTarget = "fsRT0";
constexpr const char* kGlowTarget = "GlowRT";
constexpr const char* kParticleTarget = "ParticleRT";
/// The glow chain works at this size whatever the screen size.
constexpr int32_t kGlowTargetSize = 512;

/** One vertex of the full-screen quad: position in normalised device coordinates, one texture coordinate. */
struct ScreenQuadVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(ScreenQuadVertex) == 20, "drawn with a 20-byte stride");

/**
 * The full-screen quad of a W × H viewport, a triangle fan. It is moved half a
 * pixel left and up, so that each pixel centre samples the centre of the texel
 * under it and a copy through the quad is exact.
 */
void fillScreenQuad(ScreenQuadVertex quad[4], uint32_t width, uint32_t height);

/** "TempRT" (512 × 512), appended to `targets`. Always 0. */
gfx::HRESULT createTempTarget(std::vector<TexturePtr>& targets);

/**
 * Reads the device viewport, fills the quad, and creates "fsRT0" and
 * "ParticleRT" anew at the viewport size (their old registrations are dropped)
 * and "GlowRT" (512 × 512, kept when registered); each handle is appended to
 * `targets`. Always 0.
 */
gfx::HRESULT createScreenTargets(std::vector<TexturePtr>& targets, ScreenQuadVertex quad[4]);

/** The registered texture of a target name, empty when none (never loads). */
TexturePtr findTarget(const char* name);

/**
 * The target and draw operations of the shadow pass and the full-screen passes.
 * The default goes to the device; tests put a recorder in its place.
 */
class ScreenPassDevice {
public:
    virtual ~ScreenPassDevice() = default;
    /// Render::BackBufferTarget() binds the back buffer; an empty texture binds nothing.
    virtual void setRenderTarget(CTexture* target);
    /// Render::BackBufferTarget() is the main depth surface, Render::MatchingDepthTexture() the surface of
    /// the current target's size, null none.
    virtual void setDepthTarget(CTexture* target);
    virtual void clear(gfx::D3DCOLOR colour, uint32_t flags);
    /// Back buffer → whole texture, linear filter.
    virtual void copyBackBuffer(CTexture* target);
    /// The back buffer's picture moved into a texture of its size, the back buffer left holding the texture's
    /// (to be drawn over whole); false, nothing moved, when the two do not match.
    virtual bool exchangeBackBuffer(CTexture* target);
    /// Source rectangle → whole destination, linear filter.
    virtual void stretchRect(CTexture* source, const gfx::RECT& sourceRect, CTexture* destination);
    /// One triangle fan of two triangles over the quad (position + one texture coordinate); false when it failed.
    virtual bool drawScreenQuad(const ScreenQuadVertex quad[4]);

    static ScreenPassDevice& current();
    /// Null puts the device's own back.
    static void setCurrent(ScreenPassDevice* device);
};

} // namespace rend
