/** @file TacticLevelInstall.h Puts the tactical level into the shell at start-up. */
#pragma once

class CBrenmoor;

/**
 * Installs the tactical level: the shell's maker of tactical levels, the battle camera of the
 * tactical scene manager, the scene's question whether a tactical level exists, the level's
 * configuration variables and the Lua global start_battle (map name), which starts a battle on
 * that map as a mission. Run once after the application object exists and before its start-up.
 */
void InstallTacticLevel(CBrenmoor& app);
