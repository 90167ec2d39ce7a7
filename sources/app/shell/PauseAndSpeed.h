/** @file PauseAndSpeed.h The pause and game-speed rules of the shell. */
#pragma once

#include <string>

/**
 * What the pause rules ask of and tell the rest of the game. Every answer defaults to "nothing
 * there", so a shell without a menu, a level or sound still pauses correctly.
 */
class PauseHost {
public:
    virtual ~PauseHost() = default;
    virtual bool mainMenuVisible() const { return false; }
    virtual bool modalOverlayOpen() const { return false; }
    /// The current level hears of a pause or resume (the tactical level restores its speed on resume).
    virtual void levelPause(bool /*pause*/) {}
    /// The current level hears of a speed set through setGameSpeed.
    virtual void levelSpeed(int /*speed*/) {}
    /// Pauses (true) or resumes the 3-D sounds; interface sounds go on.
    virtual void pauseWorldSounds(bool /*pause*/) {}
    /// Freezes the screen messages' ageing (true) or lets them age.
    virtual void freezeScreenMessages(bool /*freeze*/) {}
    /// Shows the pause notice (true) or takes it away.
    virtual void showPauseText(bool /*shown*/) {}
};

/**
 * Pause and game speed. The speed N ≥ 1 runs N game steps per frame, 0 none, −N one step every
 * N + 2 frames. Pausing is refused while the main menu shows; a modal dialog outside the main
 * menu counts as a pause, and a game paused under one cannot be resumed until it closes.
 */
class PauseAndSpeed {
public:
    explicit PauseAndSpeed(PauseHost* host = nullptr) : host(host ? host : &noHost) {}
    void setHost(PauseHost* newHost) { host = newHost ? newHost : &noHost; }

    void setPause(bool pause);
    /// Paused, or a modal overlay open while the main menu is hidden.
    bool isPaused() const { return paused || isModalOverlayActive(); }
    /// setPause with the opposite of isPaused; answers isPaused afterwards.
    bool togglePause();
    bool isModalOverlayActive() const { return !host->mainMenuVisible() && host->modalOverlayOpen(); }
    void setGameSpeed(int speed);
    /// Adds delta to the speed (the level is not told); answers the new speed.
    int changeGameSpeed(int delta);

    int getGameSpeed() const { return gameSpeed; }
    bool getPausedFlag() const { return paused; }
    /// Back to the start: running at speed 1 (nothing is told).
    void reset()
    {
        paused = false;
        gameSpeed = 1;
    }

private:
    PauseHost noHost;
    PauseHost* host;
    bool paused = false;
    int gameSpeed = 1;
};
