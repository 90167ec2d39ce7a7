/** @file FrontEndCVars.h The front end's configuration variables. */
#pragma once

struct CVar;

namespace frontendvars {
extern CVar* creditsSpeed;        ///< pixels the credits rise per frame
extern CVar* g_playMission;       ///< a map that every mission start loads instead of the mission's own
extern CVar* d_noExitToMainMenu;  ///< the in-game menu cannot go back to the main menu
}  // namespace frontendvars
