/** @file EffectSystem.h Start-up, shut-down, file access and script functions of the effect and draw layer. */
#pragma once

#include <string>

namespace gfx { class EffectDevice; }
namespace ScriptMgr { class ScriptManager; }

namespace rend {

class DrawDevice;

/**
 * Engine start-up of the effect layer, in this order: the devices, the shared
 * effect pool, the global parameter records, the vertex formats and pools,
 * effect files read through the virtual file system, and debug drawing.
 * Shut-down reverses it; a device reset runs the pools' and effects' own steps.
 */
struct EffectSystem {
    static void startup(gfx::EffectDevice* effects, DrawDevice* draws);
    static void shutdown();
    static void onLostDevice();
    static void onResetDevice();
    /** Reads a shader file through the file system: the name as given, then its bare file name. */
    static bool readFile(const std::string& name, std::string& out);
    /** Registers `reloadShaders` (answers 1, or 0 when a technique could not be rebuilt). */
    static void registerScriptFunctions(ScriptMgr::ScriptManager& scripts);
    /** Registers the state dumps "vp" and "ip" of the pools. */
    static void registerStateDumps();
    /** Writes the frame's "techs/f", "dips/f", "tris/f", "vp/f" and "ip/f" lines to a statistics group, then
        resets the counters (once per frame, from the render device's statistics page). */
    static void reportFrameStatistics(int group);
};

} // namespace rend
