/** @file UnitEnv.h The state of the shell and of the running level that units read, in one place. */
#pragma once

#include "app/shell/GameMode.h"

class AttrHolder;
class CSceneManager;
class TacticPlayerFace;

/**
 * Units read the application (step time, pause, game mode, debug view) and the tactical level
 * (players, local player, animals player, reveal-all, AI stopped) at many places. These calls
 * answer the "no application" and "no tactical level" cases in one way: step time of the
 * engine's fixed step, not paused, the main menu's game mode, no local player (−1), no players.
 *
 * The game-step counter is the unit manager's own: it advances once per TLUnitManager::update,
 * which runs once per game step, so staggered work spreads over steps as the shell's would.
 */
namespace unitenv {

/// The scene units draw in: the tactical level's, else the application's current one; may be null.
CSceneManager* sceneManager();
/// Seconds of one game step.
float stepTime();
/// Game steps counted by the unit manager.
unsigned stepCounter();
void advanceStepCounter();
/// Back to step 0, as a new battle starts.
void resetStepCounter();
bool isPaused();
/// The application's game mode (units behind the main menu's live map keep no panels and never reload).
GameMode gameMode();
bool isDebugView();
bool isMainMenuVisible();

/// The local player's id; −1 without a tactical level.
int myPlayerId();
/// The player of that id, or null.
TacticPlayerFace* player(int id);
/// The animals' player id; −1 when none.
int animalsPlayerId();
bool isAIStopped();
bool isRevealAll();
/// The unit-id debug value (0: none): the unit of that number sets it back to 0 at its next update,
/// which gives a developer a place to stop when that unit updates.
int& debugUnitId();
bool isEditor();

/// The media configuration ("SoundFX" entries), or null without an application.
const AttrHolder* mediaConfig();

}  // namespace unitenv
