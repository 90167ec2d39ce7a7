/** @file TacticalLevelFace.h The front end's view of the running battle: its HUD's panels and its scene's interface drawing. */
#pragma once

/**
 * Installs the level face of the tactical level: the middle panel's height and the right panel's
 * slide come from the battle's HUD, and the battle's scene draws the interface and the cursor
 * when asked (the final screen over a won battle). Without a running battle every answer is the
 * face's "nothing there". The program calls it once at start-up.
 */
void InstallTacticalLevelFace();
