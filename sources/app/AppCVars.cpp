/** @file AppCVars.cpp Registration rows of the shell's variables. */
#include "app/AppCVars.h"

#include "core/config/CVar.h"

namespace cvars {

// Each pointer is filled by a CVar_Register call during static initialisation, with its default
// given as text whatever the type. Rows run top to bottom, but an initialiser in another source
// file may run earlier and still find these pointers null.
CVar* g_ticksBySec = CVar_Register("g_ticksBySec", CVAR_INT, "30", 1, "max ticks by second");
CVar* g_GameHackHotkeys = CVar_Register("g_GameHackHotkeys", CVAR_BOOL, "false", 32, "");
CVar* g_GameCheatCodes = CVar_Register("g_GameCheatCodes", CVAR_BOOL, "false", 32, "");
CVar* g_needSaveOldLogs = CVar_Register("g_needSaveOldLogs", CVAR_BOOL, "false", 1, "need save old logs");
CVar* dumpAllocsInit = CVar_Register("dumpAllocsInit", CVAR_BOOL, "false", 32, "");
CVar* g_NeedDebugPipe = CVar_Register("g_NeedDebugPipe", CVAR_BOOL, "false", 32, "");
CVar* g_updateInBackground = CVar_Register("g_updateInBackground", CVAR_BOOL, "false", 1, "g_updateInBackground");
CVar* wndModeScreen = CVar_Register("wndModeScreen", CVAR_BOOL, "false", 32, "window screen mode");
CVar* start = CVar_Register("start", CVAR_STRING, "editor", 1, "game start mode");
// While this holds its default of false, the Lua globals crash and crash_app raise an error
// instead of a fault.
CVar* d_existHackHotKey = CVar_Register("d_existHackHotKey", CVAR_BOOL, "false", 32, "");
CVar* startmap = CVar_Register("startmap", CVAR_STRING, "", 1, "map to start from");
CVar* g_pathToRes = CVar_Register("g_pathToRes", CVAR_STRING, "", 1, "path to resource files");
CVar* startUpVideo = CVar_Register("startUpVideo", CVAR_BOOL, "true", 1, "need show start up video");

} // namespace cvars

// The empty body matters: in a static library, a reference to this symbol makes the linker keep
// this object file, and the registrations with it.
void AppCVars_Register()
{
    // Referencing this function is enough: the rows above run with the static initialisers.
}
