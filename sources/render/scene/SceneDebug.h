/** @file SceneDebug.h The scene's debug statistics page, and one-off screen rectangles and thick lines drawn without effects. */
#pragma once

#include "platform/gfx/GfxTypes.h"
#include "render/objects/Polyline.h"
#include "render/device/Texture.h"

class CSceneManager;

namespace rend {

class ImmediateDevice;

/// The texture of the thick screen lines, looked up by this name in the texture container.
constexpr const char* kScreenLineTexture = "Texture_for_lines.bmp";

/**
 * The debug information of one frame, called after the scene is drawn while the statistics
 * display is on: the memory manager's statistics into the groups "memory", "allocs" and
 * "memory/f" (the frame records cleared on every call, shown or not, so they always cover
 * exactly the time since the previous call), the one-frame allocation dump switch, then the
 * profiler table and the statistics panels queued for display. The profiler's selection
 * callbacks are installed on the first call.
 */
void renderSceneDebugInfo();

/// The memory lines and the clearing of the frame records (the first part of renderSceneDebugInfo).
void writeMemoryStatistics();

/**
 * The one-frame allocation dump switch i_allocFrameDump: once switched on it is seen on by
 * two consecutive calls and then switched off again (its change callback told).
 */
void stepAllocFrameDump();

/// One screen rectangle in pixels, with the texture coordinates of its edges.
struct ScreenRect {
    CSceneManager* sceneManager = nullptr;  ///< counts the primitives and gives the fog switch; may be null
    TexturePtr texture;                     ///< empty: a flat, alpha-blended rectangle in the colour
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float uL = 0.0f, uR = 1.0f, vT = 0.0f, vB = 1.0f;
    gfx::D3DCOLOR colour = 0xFFFFFFFFu;
};

/**
 * Draws the rectangle as a two-triangle strip with fog off. A textured one uses the states
 * it finds; an untextured one is alpha-blended without depth test and puts every state it
 * changed back afterwards, so later plain draws do not inherit its blending. Fog comes back
 * on when `fogOn` (the scene's fog) says so.
 */
void drawScreenRect(ImmediateDevice& device, const ScreenRect& r, bool fogOn, ImmediateDrawTally& tally);

/**
 * Draws a thick line from (x0, y0) to (x1, y1) as a textured quad that extends `width`
 * pixels to one side: along +x for a vertical line going down, along +y for a horizontal
 * one, perpendicular to the line always. Nothing is drawn without the line texture.
 */
void drawScreenLine(ImmediateDevice& device, const TexturePtr& lineTexture, float x0, float y0, float x1, float y1,
                    float width, gfx::D3DCOLOR colour, bool fogOn, ImmediateDrawTally& tally);

/// The side offset of a thick line (see drawScreenLine).
void screenLineOffset(float x0, float y0, float x1, float y1, float width, float& dx, float& dy);

} // namespace rend
