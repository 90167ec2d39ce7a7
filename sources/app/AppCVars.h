/** @file AppCVars.h The configuration variables the application shell reads. */
#pragma once

struct CVar;

namespace cvars {

extern CVar* g_ticksBySec;
extern CVar* g_GameHackHotkeys;
extern CVar* g_GameCheatCodes;
extern CVar* g_needSaveOldLogs;
extern CVar* dumpAllocsInit;
extern CVar* g_NeedDebugPipe;
extern CVar* g_updateInBackground;
extern CVar* wndModeScreen;
extern CVar* start;
extern CVar* d_existHackHotKey;
extern CVar* startmap;
extern CVar* g_pathToRes;  ///< kept in the configuration; nothing reads it
extern CVar* startUpVideo;

} // namespace cvars

/** Links the registrations into a program that only finds these variables by name. */
void AppCVars_Register();
