/** @file CoreCVars.cpp Registration rows of the core, GUI and renderer variables. */
#include "core/config/CoreCVars.h"

namespace cvars {

// Creates the variables during static initialisation and keeps a pointer to each record for direct
// reading. Each row passes the name, the value type, the default as text, the group bits and a
// description; the default is parsed according to the type. Within this file the rows run from top
// to bottom, but their order relative to other source files is not fixed, so another file's static
// initialiser must not rely on these pointers being set. If a name is already registered, the row
// receives the existing record and its own default has no effect.
CVar* d_moveGuiEl = CVar_Register("d_moveGuiEl", CVAR_STRING, "zzz", 32, "");
CVar* d_moveGuiElIndex = CVar_Register("d_moveGuiElIndex", CVAR_INT, "0", 32, "");
CVar* g_delayKey = CVar_Register("g_delayKey", CVAR_INT, "100", 1, "delay for key event");
CVar* g_delayKeyRepeat = CVar_Register("g_delayKeyRepeat", CVAR_INT, "400", 1, "delay for key event repeat");
CVar* p_threadPhysics = CVar_Register("p_threadPhysics", CVAR_BOOL, "true", 1, "calculate physics in another thread");
CVar* d_profilerAvgFrames = CVar_Register("d_profilerAvgFrames", CVAR_INT, "10", 1, "number of frames to average profiler data");
// Group 16 shares no bit with group 1, so CVar_SaveUserConfig leaves this row out. A filter of 48
// (16 + 32) would write the rows of both debug groups.
CVar* d_profileLoadDepth = CVar_Register("d_profileLoadDepth", CVAR_INT, "0", 16, "recursion depth to perform profiling to");
CVar* d_showTotalProfileLoadinfo = CVar_Register("d_showTotalProfileLoadinfo", CVAR_BOOL, "false", 16, "show total load profile times");
CVar* d_usedTexturesLogName = CVar_Register("d_usedTexturesLogName", CVAR_STRING, "", 32, "");
CVar* d_assertTexture = CVar_Register("d_assertTexture", CVAR_STRING, "", 32, "");
CVar* d_logFailedFile = CVar_Register("d_logFailedFile", CVAR_BOOL, "true", 32, "");
// The group number decides what is saved, not the prefix: this d_ variable is in group 1 and so
// goes into the user configuration.
CVar* d_grPerf = CVar_Register("d_grPerf", CVAR_BOOL, "false", 1, "debug graphics performance");
// The three numbers land in value.f[0] to value.f[2] as floats, here 1024, 768 and 0. They are
// saved with three decimals, as 1024.000 768.000 0.000.
CVar* g_fsSizes = CVar_Register("g_fsSizes", CVAR_VEC3, "1024 768 0", 1, "fullscreen window sizes");
CVar* g_wndSizes = CVar_Register("g_wndSizes", CVAR_VEC3, "1024 768 0", 1, "window sizes");
CVar* d_noFullScreenAtAll = CVar_Register("d_noFullScreenAtAll", CVAR_BOOL, "false", 32, "");
// A group 32 variable can still be set by a line in a loaded configuration, but saving the user
// configuration does not write it back.
CVar* d_RefreshRateForced = CVar_Register("d_RefreshRateForced", CVAR_INT, "75", 32, "");
CVar* r_instancing = CVar_Register("r_instancing", CVAR_BOOL, "true", 1, "use hardware instancing when rendering");
CVar* w_lsRender = CVar_Register("w_lsRender", CVAR_BOOL, "true", 1, "need to draw landscape");
CVar* w_lsFilter = CVar_Register("w_lsFilter", CVAR_STRING, "", 1, "landscape filter texture name");
// Saved as 0.200. Text output keeps three decimals, so a finer setting such as 0.2004 comes back
// as 0.200 after saving and loading.
CVar* w_shDistFactor = CVar_Register("w_shDistFactor", CVAR_FLOAT, "0.2", 1, "shadow enabling distance factor");
// Light views of the tactical and strategic sun: width, height, near, far. A zero volume gives an orthographic
// projection full of infinities, so the defaults are a real volume (the shadow fit replaces it every frame).
CVar* w_shSize = CVar_Register("w_shSize", CVAR_VEC4, "1024 1024 10 4096", 1, "shadow sizes: width, height, znear, zfar");
// Starts with the same volume as w_shSize but is a separate record, so setting one leaves the
// other alone. Only w_shSize is in the group that the user configuration saves.
CVar* sl_lightviewSize = CVar_Register("sl_lightviewSize", CVAR_VEC4, "1024 1024 10 4096", 32, "");
CVar* d_memStackDepth = CVar_Register("d_memStackDepth", CVAR_INT, "0", 16, "stack depth to remember for memory allocations");
CVar* i_allocFrameDump = CVar_Register("i_allocFrameDump", CVAR_BOOL, "false", 32, "perform one frame memory allocation dump");
CVar* w_visMgrDepth = CVar_Register("w_visMgrDepth", CVAR_INT, "6", 1, "visibility manager fraction depth");
CVar* w_bgShowSkydome = CVar_Register("w_bgShowSkydome", CVAR_BOOL, "true", 1, "show skydome or not. old feature ");
CVar* d_showLandscapeBorder = CVar_Register("d_showLandscapeBorder", CVAR_BOOL, "false", 32, "");
CVar* d_noDecals = CVar_Register("d_noDecals", CVAR_BOOL, "false", 32, "");
CVar* d_debugInstNoClear = CVar_Register("d_debugInstNoClear", CVAR_BOOL, "false", 32, "");
CVar* d_usedMeshesLogName = CVar_Register("d_usedMeshesLogName", CVAR_STRING, "", 32, "");
// The name is also the key in configuration files. After a rename, a line with the old name counts
// as unknown and is skipped, and the variable keeps its default.
CVar* debugShaders = CVar_Register("debugShaders", CVAR_STRING, "", 1, "shaders reload");
CVar* w_tileSize = CVar_Register("w_tileSize", CVAR_INT, "2", 1, "tile size");
CVar* g_lsTexQuality = CVar_Register("g_lsTexQuality", CVAR_INT, "1", 1, "landscape quality texture size coef");
CVar* g_lsTexMinSz = CVar_Register("g_lsTexMinSz", CVAR_INT, "2", 1, "landscape quality texture min size");
CVar* w_wtQuality = CVar_Register("w_wtQuality", CVAR_INT, "0", 1, "water quality level");
CVar* showConsole = CVar_Register("showConsole", CVAR_BOOL, "false", 1, "show console");
CVar* consoleLogFName = CVar_Register("consoleLogFName", CVAR_STRING, "data\\consoleLog.txt", 1, "");
CVar* consoleCmdListFName = CVar_Register("consoleCmdListFName", CVAR_STRING, "data\\consoleCmdList.txt", 1, "");
CVar* consoleMode = CVar_Register("consoleMode", CVAR_STRING, "modeHistory", 1, "");
CVar* d_profile = CVar_Register("d_profile", CVAR_STRING, "", 16, "name of the profiler node, whose childs will be profiled");
CVar* d_stats0 = CVar_Register("d_stats0", CVAR_STRING, "", 16, "name of the first statistics block to be shown");
CVar* d_stats1 = CVar_Register("d_stats1", CVAR_STRING, "", 16, "name of the second statistics block to be shown");
CVar* d_stats2 = CVar_Register("d_stats2", CVAR_STRING, "", 16, "name of the third statistics block to be shown");
CVar* d_particleDebug = CVar_Register("d_particleDebug", CVAR_BOOL, "false", 1, "debug particles");
CVar* d_particleUpdate = CVar_Register("d_particleUpdate", CVAR_BOOL, "true", 1, "need update particles");
CVar* d_particleRender = CVar_Register("d_particleRender", CVAR_BOOL, "true", 1, "need render particles");
CVar* r_particlesTexturesNum = CVar_Register("r_particlesTexturesNum", CVAR_INT, "8", 1, "Number textures in atlas texture for one dimension");
// The default is 500 times 4, and the default of r_particlesDiscard is 10 times this one. The rows
// pass plain numbers and do not enforce any relation between the two, so consider both when
// changing either.
CVar* r_particlesFlush = CVar_Register("r_particlesFlush", CVAR_INT, "2000", 1, "must be short 4");
CVar* r_particlesDiscard = CVar_Register("r_particlesDiscard", CVAR_INT, "20000", 1, "must be short r_particlesFlush");

} // namespace cvars

// When this code is linked from a static library, the linker may drop an object file that nothing
// refers to, and its initialisers with it. A call from elsewhere keeps the rows in the program, so
// the function has to stay even though its body is empty.
void CoreCVars_Register()
{
    // Referencing this function is enough: the rows above run with the static initialisers.
}
