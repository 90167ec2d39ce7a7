/** @file DebugToolsInstall.h Puts the debug visualisers, the debug pipe and the unit debugger into the shell at start-up. */
#pragma once

/**
 * Installs the debug tools: the shell's hooks of the debug manager (the pipe at start-up when
 * the game root's configuration asks for it, the console text and the visualisers every frame,
 * their end at shut-down) and the tactical level's part that makes the unit debugger with the
 * battle's HUD. Run once by the program before its start-up. Every visualiser's registration
 * is referenced here, so a static link keeps them all.
 */
void InstallDebugTools();

/// Whether every visualiser of the program registered (each registration's flag, referenced).
bool DebugVisualizersRegistered();
