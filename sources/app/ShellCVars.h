/** @file ShellCVars.h The configuration variables of level switching, screenshots and the memory report. */
#pragma once

struct CVar;

namespace shellvars {

extern CVar* g_MemoryForDisableAllGrass;  ///< MiB below which no grass is drawn
extern CVar* g_DisableAllGrass;
extern CVar* d_mapOnScreenShot;  ///< stamp the map name on screenshots
extern CVar* g_mainMenuMap;      ///< the live map behind the main menu
extern CVar* fadeIn;             ///< fade a started map in
extern CVar* dumpAllocsCreateTL;

} // namespace shellvars

namespace shellvars {
extern CVar* d_guiEditorMessages;  ///< the GUI nudge tool reports each step on screen
}
