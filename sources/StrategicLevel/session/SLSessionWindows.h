/** @file SLSessionWindows.h The strategic windows of a running campaign and the shell they and science reach. */
#pragma once

#include <memory>

class SLControlWorld;
class SLPlayerDefeatGUI;
class SLSciencePanel;
class SLShellFace;
class SLPlayerGuiFace;

/**
 * While it lives: the game's shell behind science and the strategic windows (the main menu request,
 * the media configuration's videos, interface sounds, hyper-text message boxes), the defeat window
 * opened by a player's death, and the technology window with its research-done message. The windows
 * are made only when the interface has read their overlays (a headless session has none).
 *
 * The session makes it once the players and their sciences exist and drops it before them.
 * Owns: the two faces it installs (uninstalled when it goes) and the windows.
 */
class SLSessionWindows {
public:
    /// `controls`: what the war question of a person's step into a peace zone reaches.
    explicit SLSessionWindows(SLControlWorld& controls);
    ~SLSessionWindows();
    SLSessionWindows(const SLSessionWindows&) = delete;
    SLSessionWindows& operator=(const SLSessionWindows&) = delete;

    SLPlayerDefeatGUI* getDefeatWindow() const { return m_defeat.get(); }
    SLSciencePanel* getSciencePanel() const { return m_science.get(); }
    /// Once a frame, outside every click: the interface changes the game asked for during the last one.
    void frame();

private:
    std::unique_ptr<SLShellFace> m_shell;
    std::unique_ptr<SLPlayerGuiFace> m_playerGui;
    std::unique_ptr<SLPlayerDefeatGUI> m_defeat;
    std::unique_ptr<SLSciencePanel> m_science;
};
