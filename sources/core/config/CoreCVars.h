/** @file CoreCVars.h The configuration variables of the core, the GUI toolkit and the renderer. */
#pragma once

#include "core/config/CVar.h"

// Each record is registered during static initialisation (values then are the defaults
// until the configuration files are read). Read them from code that runs after main starts.
namespace cvars {

extern CVar* d_moveGuiEl;
extern CVar* d_moveGuiElIndex;
extern CVar* g_delayKey;
extern CVar* g_delayKeyRepeat;
extern CVar* p_threadPhysics;
extern CVar* d_profilerAvgFrames;
extern CVar* d_profileLoadDepth;
extern CVar* d_showTotalProfileLoadinfo;
extern CVar* d_usedTexturesLogName;
extern CVar* d_assertTexture;
extern CVar* d_logFailedFile;
extern CVar* d_grPerf;
extern CVar* g_fsSizes;
extern CVar* g_wndSizes;
extern CVar* d_noFullScreenAtAll;
extern CVar* d_RefreshRateForced;
extern CVar* r_instancing;
extern CVar* w_lsRender;
extern CVar* w_lsFilter;
extern CVar* w_shDistFactor;
extern CVar* w_shSize;
extern CVar* sl_lightviewSize;
extern CVar* d_memStackDepth;
extern CVar* i_allocFrameDump;
extern CVar* w_visMgrDepth;
extern CVar* w_bgShowSkydome;
extern CVar* d_showLandscapeBorder;
extern CVar* d_noDecals;
extern CVar* d_debugInstNoClear;
extern CVar* d_usedMeshesLogName;
extern CVar* debugShaders;
extern CVar* w_tileSize;
extern CVar* g_lsTexQuality;
extern CVar* g_lsTexMinSz;
extern CVar* w_wtQuality;
extern CVar* showConsole;
extern CVar* consoleLogFName;
extern CVar* consoleCmdListFName;
extern CVar* consoleMode;
extern CVar* d_profile;
extern CVar* d_stats0;
extern CVar* d_stats1;
extern CVar* d_stats2;
extern CVar* d_particleDebug;
extern CVar* d_particleUpdate;
extern CVar* d_particleRender;
extern CVar* r_particlesTexturesNum;
extern CVar* r_particlesFlush;
extern CVar* r_particlesDiscard;

} // namespace cvars

/** Links the registrations into a program that only finds these variables by name. */
void CoreCVars_Register();
