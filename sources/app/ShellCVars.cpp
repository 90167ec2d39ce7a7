/** @file ShellCVars.cpp Registration rows of the level-switching, screenshot and memory-report variables. */
#include "app/ShellCVars.h"

#include "core/config/CVar.h"

namespace shellvars {

// Registers the variables during static initialisation, top to bottom, and keeps the returned
// pointers in globals. Static initialisers in other source files may run earlier and still find
// them null. Defaults are passed as text whatever the type, such as "1000" or "false".
CVar* g_MemoryForDisableAllGrass = CVar_Register("g_MemoryForDisableAllGrass", CVAR_INT, "1000", 32, "");
CVar* g_DisableAllGrass = CVar_Register("g_DisableAllGrass", CVAR_BOOL, "false", 1, "");
CVar* d_mapOnScreenShot = CVar_Register("d_mapOnScreenShot", CVAR_BOOL, "true", 32, "");
CVar* g_mainMenuMap = CVar_Register("g_mainMenuMap", CVAR_STRING, "test.mpa", 1, "main menu map name");
CVar* fadeIn = CVar_Register("fadeIn", CVAR_BOOL, "true", 1, "fade in");
CVar* dumpAllocsCreateTL = CVar_Register("dumpAllocsCreateTL", CVAR_BOOL, "false", 32, "");
CVar* d_guiEditorMessages = CVar_Register("d_guiEditorMessages", CVAR_BOOL, "true", 32, "");

} // namespace shellvars
