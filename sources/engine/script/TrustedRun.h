/** @file TrustedRun.h Which Lua may end or crash the game: the game's own and its developer's. */
#pragma once

namespace ScriptMgr {

/**
 * While one lives, the Lua that runs is the game's own or its developer's: a line of the developer console or the
 * debug pipe, the start-up script, or text the game itself set to run later (a timer or a message box's button
 * asked for by one of those, or by game code while no script ran). Only then may a script end the game (quit,
 * exit_from_game) or crash it on purpose (crash_app, crash): a map's, a campaign's or a save's script that asks is
 * answered with an error, so no file from anywhere stops the player's game. Nests; per thread.
 */
class TrustedRun {
public:
    TrustedRun();
    ~TrustedRun();
    TrustedRun(const TrustedRun&) = delete;
    TrustedRun& operator=(const TrustedRun&) = delete;
};

/// Inside a TrustedRun.
bool isTrustedRun();
/// Text asked for now, to run later, may run trusted: inside a TrustedRun, or from game code while no script runs.
bool askedByTheGame();

}  // namespace ScriptMgr
