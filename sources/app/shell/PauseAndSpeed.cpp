/** @file PauseAndSpeed.cpp Pausing, resuming and changing the game speed. */
#include "app/shell/PauseAndSpeed.h"

void PauseAndSpeed::setPause(bool pause)
{
    if (pause == paused) return;
    if (host->mainMenuVisible()) return;
    // A dialog over a paused game holds the pause until it closes.
    if (host->modalOverlayOpen() && paused) return;
    paused = pause;
    host->levelPause(pause);
    host->pauseWorldSounds(pause);
    host->freezeScreenMessages(pause);
    host->showPauseText(pause);
}

bool PauseAndSpeed::togglePause()
{
    setPause(!isPaused());
    return isPaused();
}

void PauseAndSpeed::setGameSpeed(int speed)
{
    setPause(speed == 0);
    host->levelSpeed(speed);
    gameSpeed = speed;
    // A running speed always runs, even where the pause could not be lifted (the main menu).
    if (speed != 0) paused = false;
}

int PauseAndSpeed::changeGameSpeed(int delta)
{
    gameSpeed += delta;
    setPause(gameSpeed == 0);
    return gameSpeed;
}
