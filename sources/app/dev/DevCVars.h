/** @file DevCVars.h The configuration variables of the developer tools. */
#pragma once

struct CVar;

namespace cvars {

extern CVar* showSpeedFps;    ///< the speed and frame-rate lines of the overlay
extern CVar* d_mousePosDelta; ///< subtracted from the mouse position the overlay shows; set by F11
extern CVar* d_psName;        ///< the particle system F1 places under the cursor

}  // namespace cvars

/** Links the registrations into a program that only finds these variables by name. */
void DevCVars_Register();
